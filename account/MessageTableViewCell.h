#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class MessageTableViewCell;

// Hears of a message row's delete button (the list does not use it).
class MessageTableViewCellDelegate {
  public:
    virtual ~MessageTableViewCellDelegate() = default;
    virtual void messageCellDelete(MessageTableViewCell& cell) { (void)cell; }
};

// A site message row: a title, one line of the message, the date at the right, a state text, and a
// grey band under them that parts the rows. Each setter makes its label the first time and only
// changes its text after that, so a reused cell holds one label of each.
class MessageTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    MessageTableViewCell() = default;
    std::string className() const override { return "MessageTableViewCell"; }

    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    void setTime(const std::string& text);
    void setState(const std::string& text);

    ui::Label* title() const { return title_.get(); }
    ui::Label* message() const { return message_.get(); }
    ui::Label* time() const { return time_.get(); }
    ui::Label* state() const { return state_.get(); }
    const std::shared_ptr<ui::Button>& delet() const { return delet_; }
    void setDelegate(std::weak_ptr<MessageTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    std::shared_ptr<ui::Label> title_, message_, time_, state_;
    std::shared_ptr<ui::View> band_;
    std::shared_ptr<ui::Button> delet_;
    std::weak_ptr<MessageTableViewCellDelegate> delegate_;
};
