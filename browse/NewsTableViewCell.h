#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A news row: "[type]title" on one line, the message in up to three lines below it, the picture at
// the left when the item has one (read from the picture cache off the main thread, and set only while
// the cell still shows that item), and a rule at the foot.
class NewsTableViewCell : public ui::TableViewCell {
  public:
    static constexpr double kHeight = 90;
    NewsTableViewCell();
    std::string className() const override { return "NewsTableViewCell"; }

    // `image`: the picture's address, none for an item without one.
    void setType(const std::string& type, const std::string& title, const std::string& message,
                 const std::optional<std::string>& image);

    ui::Label& titleLabel() const { return *title_; }
    ui::Label& messageLabel() const { return *message_; }
    // The picture's view; nullptr for an item without a picture.
    ui::ImageView* picture() const { return picture_.get(); }

  private:
    std::shared_ptr<ui::Label> title_, message_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::View> rule_;
    // Changes with every setType: a picture read for an earlier item is not set.
    std::shared_ptr<int> shown_ = std::make_shared<int>(0);
};
