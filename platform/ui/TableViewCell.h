#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Label;
class ImageView;
class TableView;

enum class TableViewCellStyle {
    Default,   // an image and one text
    Value1,    // text at the left, grey detail right-aligned
    Subtitle,  // text with a smaller detail line under it
};

enum class TableViewCellAccessory { None, DisclosureIndicator, Checkmark };

enum class TableViewCellSelectionStyle {
    None,     // no look while pressed or selected
    Default,  // light grey
    Gray,     // light grey
    Blue,     // blue, with white texts
};

// One row of a table: a white view with a content view that holds its texts and picture (made on
// first use: textLabel, detailTextLabel, imageView), an accessory at the right end, and the table's
// separator line along its bottom. Screens add their own views to the cell or its content view.
// Pressed, it shows the selection look; a tap tells its table, which selects the row. Tables reuse
// cells by their reuse identifier: prepareForReuse() runs before a cell is handed out again.
class TableViewCell : public View {
  public:
    // The default style, no reuse identifier, 320 x 44 points.
    TableViewCell();
    explicit TableViewCell(TableViewCellStyle style, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // What the cell shows; made when first asked for.
    View& contentView() { return *contentView_; }
    Label& textLabel();
    // nullptr in the default style, which has no detail.
    Label* detailTextLabel();
    ImageView& imageView();

    TableViewCellAccessory accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessory type);
    // A view of the screen's in place of the drawn accessory (nullptr: back to the type's).
    const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    // Drawn behind everything (nullptr: the cell's own background colour only); the selected one shows
    // while the cell is pressed or selected (nullptr: the look of the selection style).
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    ViewPtr selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    // Animated: the selection look fades out over 0.3 s when it goes.
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Before the table hands the cell out again: clears the selection and the pressed look.
    virtual void prepareForReuse();

    // The table this cell is a row of, or nullptr.
    TableView* tableView() const;

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    friend class TableView;
    void setSeparator(bool shown, const Color& color, const EdgeInsets& inset);
    void updateSelectionLook(bool animated);
    View* accessoryShown() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessory accessory_ = TableViewCellAccessory::None;
    ViewPtr accessoryView_;
    ViewPtr accessoryMark_;  // the drawn disclosure indicator or check mark
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;  // the screen's, or made for the selection style
    bool customSelectedBackground_ = false;
    ViewPtr separator_;
    EdgeInsets separatorInset_;
    bool selected_ = false;
    bool highlighted_ = false;
    int trackedTouch_ = -1;
};

}  // namespace ui
