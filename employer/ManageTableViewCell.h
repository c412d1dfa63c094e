#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// Told which action of a job's action row was tapped: 0 view, 1 refresh, 2 edit, 3 applications,
// 4 delete.
class ManageTableViewCellDelegate {
  public:
    virtual ~ManageTableViewCellDelegate() = default;
    virtual void managetableViewCellSelected(int action) = 0;
};

// A row of the company's job list (81 high): the job's name with a red badge of its applications,
// a line of facts, the date it was added. The same cell draws the 50-high action row under a job
// (subMenu) and tells its delegate (held weakly) which action was tapped. Call setTitle before
// setNum: the badge sits after the title's text.
class ManageTableViewCell : public ui::TableViewCell {
  public:
    static constexpr double kJobHeight = 81;
    static constexpr double kActionHeight = 50;
    static constexpr int kActions = 5;

    ManageTableViewCell();
    std::string className() const override { return "ManageTableViewCell"; }

    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    // Only the first ten characters show: the date of a "date time" text.
    void setTime(const std::string& text);
    void setNum(int count);
    // Draws the action row: five icons with their captions and buttons tagged 1 to 5.
    void subMenu();

    void setDelegate(std::weak_ptr<ManageTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    ui::Label* title() const { return title_.get(); }
    ui::Label* message() const { return message_.get(); }
    ui::Label* time() const { return time_.get(); }
    ui::Label* num() const { return num_.get(); }
    // The buttons of the action row (nullptr before subMenu).
    ui::Button* actionButton(int action) const;

    static const char* actionCaption(int action);

  private:
    void tapped(int tag);

    std::shared_ptr<ui::Label> title_, message_, time_, num_;
    std::shared_ptr<ui::View> separe_;
    std::shared_ptr<ui::Button> buttons_[kActions];
    std::weak_ptr<ManageTableViewCellDelegate> delegate_;
};
