#pragma once
#include <memory>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_ShieldCompany.h"
#include "ui/TableView.h"

namespace ui {
class Label;
class TextField;
class View;
}  // namespace ui

// "设置屏蔽企业": the company keywords (at most 5) one resume is hidden from. Lists them, adds one
// typed keyword at a time ("添加", then "确定"), and deletes a keyword after a long press on its row
// and a confirmation. The list lives on the service.
class ShieldingViewController : public SuperViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public CustomAlertViewDelegate,
                                public frame::ShieldListEntry {
  public:
    static constexpr int kMaxKeywords = 5;
    static constexpr int kAlertTag = 1001;
    static constexpr double kCellHeight = 40;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The resume; loads its list the first time. Before the push.
    void setPid(int pid) override;
    int pid() const { return pid_; }

    void customAlertViewbuttonClicked(int index) override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    bool isTyping() const { return textFieldView_ != nullptr; }
    // "添加": the typing row, unless the list is full.
    void addShield();
    // "确定": sends the keyword typed.
    void sure();
    // The clear button of the typing row.
    void clearBut();
    // A row's long press: asks whether to delete its keyword (once per press).
    void longPressToDo(ui::View& cell);

    void drawView();
    void deleteContent(int index);
    void showRightButton();
    // Makes the list when it first holds keywords, reloads it and places it `top` from the top.
    void showList(double top);
    void placeTable(double top);
    void takeList(std::optional<std::vector<T_ShieldCompany>> list);

    int pid_ = 0;
    bool loaded_ = false;
    std::vector<T_ShieldCompany> array_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> textFieldView_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::View> viewLeft_, viewRight_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::weak_ptr<ui::View> selected_;
};
