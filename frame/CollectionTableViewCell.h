#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

// A two-line list row: a title and a message at the left, a time and a value at the right, and a
// separator under them. Each label is made by its first setter; on a cell used again for another
// row (`ui::dequeue`) the setter changes its text. Title and message take their width from the
// cell's width when the setter runs (320 before a table lays the cell out), time and value sit
// against the right edge of the content width. A title or message ends, with an ellipsis, before the
// text at the right of its line begins (laid out with the cell).
class CollectionTableViewCell : public ui::TableViewCell {
  public:
    CollectionTableViewCell() = default;
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "CollectionTableViewCell"; }

    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    void setTime(const std::string& text);
    void setValue(const std::string& text);
    // 0 grey, 1 orange, 2 red; anything else (or no label yet) changes nothing.
    void setTimeColorType(int type);
    void setValueColorType(int type);
    // 1 swaps the places of the time and the value (both must exist); anything else does nothing.
    void setStyle(int style);

    // nullptr until its setter has run.
    ui::Label* title() const { return title_.get(); }
    ui::Label* message() const { return message_.get(); }
    ui::Label* time() const { return time_.get(); }
    ui::Label* value() const { return value_.get(); }
    ui::View* separator() const { return separator_.get(); }

    void layoutSubviews() override;

  private:
    // The left label ends before the text of the right label on its line begins; `width` is the
    // most it takes.
    void endBeforeTheRightText(ui::Label& left, double width) const;

    std::shared_ptr<ui::Label> title_, message_, time_, value_;
    std::shared_ptr<ui::View> separator_;
    double titleWidth_ = 0, messageWidth_ = 0;
};
