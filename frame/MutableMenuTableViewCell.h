#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// Hears a tap on a row's tappable title: the row and the title's new toggle state.
class MutableMenuCellDelegate {
  public:
    virtual ~MutableMenuCellDelegate() = default;
    virtual void getSelectedCell(int row, bool selected) = 0;
};

// A row of the tree pickers: the node's name as a title indented 25 points per level, a separator,
// and on the right either the check mark of the chosen row or the arrow of an open node. The title
// takes no touches until it is made tappable; it is then a toggle that tells the delegate each flip.
// The cell's tag holds the node's id.
class MutableMenuTableViewCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 40;

    MutableMenuTableViewCell();

    // Builds the title button and the separator; white background.
    void setTitle(const std::string& title);
    std::string getTitle() const;
    // The title's indent: level = x / 25 (whole part), the title at x + 25.
    void setTitleX(double x);
    // true: the check mark; false: takes away the mark or arrow shown.
    void setChance(bool chosen);
    // The open arrow ("down.png") or the closed one ("up.png").
    void setOpen(bool open);
    // Keeps the row and makes the title a tappable toggle.
    void setCanSelectedByIndex(int row);

    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int index() const { return index_; }
    void setDelegate(std::weak_ptr<MutableMenuCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::Button>& label() const { return label_; }
    // The check mark or the arrow, whichever was set last; null when none.
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }

  private:
    void titleTapped();
    void showImage(const std::string& name, const ui::Rect& frame, double alpha);

    std::shared_ptr<ui::Button> label_;
    std::shared_ptr<ui::ImageView> imgView_;
    int index_ = 0;
    int level_ = 0;
    std::weak_ptr<MutableMenuCellDelegate> delegate_;
};
