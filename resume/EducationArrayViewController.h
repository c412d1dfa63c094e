#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_Education.h"
#include "records/T_Skill.h"
#include "records/T_Training.h"
#include "records/T_Work.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// What a row of the section list reports: a long press, with the cell's tag (its row + 2100).
class EducationTableViewCellDelegate {
  public:
    virtual ~EducationTableViewCellDelegate() = default;
    virtual void longPressToDo(int tag) = 0;
};

// One entry of a resume section: its title, a second line, the arrow and a long press that reports
// once per build.
class EducationTableViewCell : public ui::TableViewCell {
  public:
    EducationTableViewCell();

    void setDelegate(std::weak_ptr<EducationTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Builds the row; type 3 (skills) shows `start` alone (the description), others "start到end".
    void setTitle(const std::string& title, const std::string& start, const std::string& end, int type);
    void longPressToDo();
    bool sign() const { return sign_; }

  private:
    std::weak_ptr<EducationTableViewCellDelegate> delegate_;
    bool sign_ = false;
};

// The entries of one section of the current resume (3 spare-time skills, 4 work, 6 education,
// 7 training): reloaded each time it is the top screen, added to from "添加", edited from a row,
// deleted after a long press and a confirmation.
class EducationArrayViewController : public SuperViewController,
                                     public frame::ResumeSectionEntry,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public EducationTableViewCellDelegate,
                                     public CustomAlertViewDelegate {
  public:
    using Entry = std::variant<T_Skill, T_Work, T_Education, T_Training>;
    static constexpr double kRowHeight = 55;
    static constexpr int kFirstTag = 2100;
    static constexpr int kMaxSkills = 5;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void setPid(int pid, int type) override;
    int pid() const { return pid_; }
    int type() const { return type_; }

    void longPressToDo(int tag) override;
    void customAlertViewbuttonClicked(int index) override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    struct Listed;
    void getArray();
    void nextPage(Listed listed);
    void drawView();
    void deleteContent(int row);
    void pushForm(const std::optional<Entry>& entry);
    void showAddButton();
    // "添加": the form for a new entry (a sixth skill is refused).
    void add();

    int pid_ = 0;
    int type_ = 0;
    int loads_ = 0;
    int currentIndex_ = -1;
    // The empty section opened its form: back from it, still empty, the list leaves too.
    bool formForEmpty_ = false;
    bool failed_ = false;
    bool onTop_ = false;
    // The entries as last loaded, less those deleted since; none before a load.
    std::optional<std::vector<Entry>> array_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> holdHintView_;
    std::shared_ptr<ui::View> selectBack_;
    std::shared_ptr<CustomAlertView> alert_;
    frame::LoadFailedNotice notice_{[this] { getArray(); }};
};
