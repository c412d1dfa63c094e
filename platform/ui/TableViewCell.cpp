/*
 * Builds and lays out one table row: content, accessory, separator and the background shown while
 * the row is pressed or selected. Labels, image view and selection background are made on first
 * need, so a plain row stays light. Setters record state and ask for a layout, and layoutSubviews
 * then works out the frames from the cell's size. The selected and highlighted flags feed one
 * routine that shows or removes the selection background. Touches set the highlight, and a lift
 * inside the cell is passed to the table that directly holds it.
 */
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "gfx/Painter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {

namespace {

// Used at both ends of the row and also between the image and the text.
constexpr double kMargin = 15;
constexpr double kAccessoryGap = 10;
constexpr double kDefaultWidth = 320;
constexpr double kDefaultHeight = 44;
constexpr double kDeselectDuration = 0.3;

const Color kGreySelection = Color::rgb(217, 217, 217);
const Color kBlueSelection = Color::rgb(4, 110, 225);
const Color kValueDetailColor = Color::rgb(142, 142, 147);
const Color kMarkColor = Color::rgb(199, 199, 204);
const Color kCheckColor = Color::rgb(0, 122, 255);

// The drawn accessory: a grey chevron pointing right, or a blue check mark.
class AccessoryMark final : public View {
  public:
    explicit AccessoryMark(TableViewCellAccessory type) : type_(type) {
        setUserInteractionEnabled(false);
        setSize(type == TableViewCellAccessory::Checkmark ? Size(14, 11) : Size(8, 13));
    }
    std::string className() const override { return "AccessoryMark"; }
    TableViewCellAccessory type() const { return type_; }
    void draw(gfx::Painter& painter, const Rect&) override {
        const Size s = size();
        gfx::Path path;
        if (type_ == TableViewCellAccessory::Checkmark) {
            // In the 14 by 11 box the stroke runs (1, 6.05), (5.04, 10), (13, 1). The 1-point
            // inset leaves room for half of the 2-point line.
            path.moveTo({1, s.height * 0.55}).lineTo({s.width * 0.36, s.height - 1}).lineTo({s.width - 1, 1});
            painter.strokePath(path, 2, kCheckColor);
        } else {
            path.moveTo({1, 1}).lineTo({s.width - 1.5, s.height / 2}).lineTo({1, s.height - 1});
            painter.strokePath(path, 2, kMarkColor);
        }
    }

  private:
    TableViewCellAccessory type_;
};

}  // namespace

TableViewCell::TableViewCell() : TableViewCell(TableViewCellStyle::Default) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, kDefaultWidth, kDefaultHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    contentView_ = make<View>(bounds());
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(contentView_);
    separator_ = make<View>();
    separator_->setUserInteractionEnabled(false);
    // Stays hidden until setSeparator is called with shown true.
    separator_->setHidden(true);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// Makes the label on the first call, so merely reading it adds an empty label to the cell. The
// white highlighted colour shows only under the Blue selection style, since updateSelectionLook
// highlights labels for no other.
Label& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = make<Label>();
        textLabel_->setFont(Font::system(17));
        textLabel_->setHighlightedTextColor(Color::white());
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

Label* TableViewCell::detailTextLabel() {
    // Callers must check for null: the Default style has no second label.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailLabel_) {
        detailLabel_ = make<Label>();
        if (style_ == TableViewCellStyle::Value1) {
            detailLabel_->setFont(Font::system(17));
            detailLabel_->setTextColor(kValueDetailColor);
            detailLabel_->setTextAlignment(TextAlign::Right);
        } else {
            detailLabel_->setFont(Font::system(12));
        }
        detailLabel_->setHighlightedTextColor(Color::white());
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_.get();
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = make<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessory type) {
    if (type == accessory_) return;
    // The type is stored even while a custom accessory view hides it, so that
    // setAccessoryView(nullptr) can bring the mark back.
    accessory_ = type;
    if (accessoryMark_) {
        accessoryMark_->removeFromSuperview();
        accessoryMark_.reset();
    }
    if (type != TableViewCellAccessory::None && !accessoryView_) {
        accessoryMark_ = make<AccessoryMark>(type);
        insertSubviewAbove(accessoryMark_, contentView_);
    }
    setNeedsLayout();
}

// A custom view takes the place of the drawn mark. Passing null rebuilds the mark from the stored
// type, or leaves the row without an accessory when that type is None.
void TableViewCell::setAccessoryView(ViewPtr view) {
    if (view == accessoryView_) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryMark_) {
        accessoryMark_->removeFromSuperview();
        accessoryMark_.reset();
    }
    if (accessoryView_) {
        insertSubviewAbove(accessoryView_, contentView_);
    } else if (accessory_ != TableViewCellAccessory::None) {
        accessoryMark_ = make<AccessoryMark>(accessory_);
        insertSubviewAbove(accessoryMark_, contentView_);
    }
    setNeedsLayout();
}

View* TableViewCell::accessoryShown() const {
    if (accessoryView_) return accessoryView_.get();
    return accessoryMark_.get();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    if (style == selectionStyle_) return;
    selectionStyle_ = style;
    // The built-in background gets its colour only when it is made, so a style change drops it and
    // the next selection makes one in the new colour. A custom view is kept.
    if (!customSelectedBackground_ && selectedBackgroundView_) {
        selectedBackgroundView_->removeFromSuperview();
        selectedBackgroundView_.reset();
    }
    updateSelectionLook(false);
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts it beneath everything, including a selection background already showing.
        insertSubview(backgroundView_, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // With null the flag clears, and updateSelectionLook goes back to making a built-in background
    // when one is needed.
    customSelectedBackground_ = selectedBackgroundView_ != nullptr;
    updateSelectionLook(false);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected == selected_) return;
    selected_ = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateSelectionLook(animated);
}

// Brings the look in line with both flags: either one shows the background, and it goes only when
// both are clear. Callers set the flags first, because the fade's completion reads them too.
void TableViewCell::updateSelectionLook(bool animated) {
    const bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    const bool whiteText = on && selectionStyle_ == TableViewCellSelectionStyle::Blue;
    if (textLabel_) textLabel_->setHighlighted(whiteText);
    if (detailLabel_) detailLabel_->setHighlighted(whiteText);
    if (on) {
        if (!selectedBackgroundView_) {
            selectedBackgroundView_ = make<View>();
            selectedBackgroundView_->setBackgroundColor(
                selectionStyle_ == TableViewCellSelectionStyle::Blue ? kBlueSelection : kGreySelection);
        }
        // The cell may be selected again in the middle of a fade, or may have changed size since
        // the background last showed. Stopping the animation and resetting frame and alpha makes
        // it appear at once at full strength.
        View::performWithoutAnimation([&] {
            selectedBackgroundView_->removeAllAnimations();
            selectedBackgroundView_->setFrame(bounds());
            selectedBackgroundView_->setAlpha(1);
            selectedBackgroundView_->setUserInteractionEnabled(false);
            if (selectedBackgroundView_->superview() != this) {
                // Order from the bottom: background view, selection background, then the content.
                if (backgroundView_ && backgroundView_->superview() == this)
                    insertSubviewAbove(selectedBackgroundView_, backgroundView_);
                else
                    insertSubview(selectedBackgroundView_, 0);
            }
        });
        return;
    }
    if (!selectedBackgroundView_ || selectedBackgroundView_->superview() != this) return;
    // Outside a window nobody would see a fade, so the background is removed at once.
    if (!animated || !window()) {
        selectedBackgroundView_->removeFromSuperview();
        return;
    }
    // The completion may run after the cell is gone, so it holds the cell weakly. The background
    // is held strongly, which keeps the fading view alive even if the cell has since replaced it.
    const std::weak_ptr<View> weakCell = weak_from_this();
    const ViewPtr look = selectedBackgroundView_;
    View::animate(
        kDeselectDuration, [look] { look->setAlpha(0); },
        [weakCell, look](bool) {
            auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
            // Selected or pressed again during the fade: the background is in use and must stay.
            if (!cell || cell->selected_ || cell->highlighted_) return;
            // The view may have moved to another parent meanwhile, so it is removed only from this
            // cell. Alpha returns to 1 for the next showing.
            if (look->superview() == cell.get()) look->removeFromSuperview();
            look->setAlpha(1);
        });
}

void TableViewCell::setSeparator(bool shown, const Color& color, const EdgeInsets& inset) {
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
    // Only the inset affects frames; colour and visibility need no new layout.
    if (inset != separatorInset_) {
        separatorInset_ = inset;
        setNeedsLayout();
    }
}

// Clears touch and selection state only. Text, image and accessory keep their old values, so
// whoever fills the cell must set them again.
void TableViewCell::prepareForReuse() {
    trackedTouch_ = -1;
    // The flags are written directly because setSelected(false) returns early when the flag is
    // already false, which would leave a background that is still fading out. The call below
    // removes it at once.
    highlighted_ = false;
    selected_ = false;
    updateSelectionLook(false);
}

TableView* TableViewCell::tableView() const {
    // Looks at the direct parent only; a cell nested in another view counts as having no table.
    return dynamic_cast<TableView*>(superview());
}

void TableViewCell::layoutSubviews() {
    const Size s = size();
    double contentWidth = s.width;
    if (View* accessory = accessoryShown()) {
        const Size a = accessory->size();
        accessory->setFrame(
            Rect(s.width - kMargin - a.width, std::round((s.height - a.height) / 2), a.width, a.height));
        // With a width of 320 and the 8-point chevron, the accessory starts at 297 and the content
        // is 320 - 15 - 8 - 10 = 287 wide.
        contentWidth = std::max(0.0, s.width - kMargin - a.width - kAccessoryGap);
    }
    contentView_->setFrame(Rect(0, 0, contentWidth, s.height));
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this)
        selectedBackgroundView_->setFrame(bounds());
    // One device pixel: 0.5 points at scale 2. The inner max keeps a scale below 1 from thickening
    // the line.
    const double line = 1.0 / std::max(1.0, Screen::main().scale());
    separator_->setFrame(Rect(separatorInset_.left, s.height - line,
                              std::max(0.0, s.width - separatorInset_.left - separatorInset_.right), line));
    // Views added later would otherwise cover the line.
    if (separator_->superview() == this) bringSubviewToFront(separator_.get());

    double x = kMargin;
    if (imageView_ && !imageView_->image().empty()) {
        Size is = imageView_->image().size();
        // Tall images shrink to the row height with their proportions kept; small ones are not
        // enlarged. A 60 by 88 image in a 44-point row becomes 30 by 44, and the text then starts
        // at 15 + 30 + 15 = 60.
        if (is.height > s.height && is.height > 0) is = Size(is.width * s.height / is.height, s.height);
        imageView_->setFrame(Rect(kMargin, std::round((s.height - is.height) / 2), is.width, is.height));
        x = kMargin + is.width + kMargin;
    } else if (imageView_) {
        // An image view without an image takes no room, so the text starts at the plain margin.
        imageView_->setFrame(Rect(kMargin, s.height / 2, 0, 0));
    }
    const double available = std::max(0.0, contentWidth - x - kMargin);
    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, available, s.height));
            break;
        case TableViewCellStyle::Value1: {
            double detailWidth = 0;
            // The detail text is served first and the main text gets the rest. With x 15, 257
            // available and a detail 60 wide, the detail starts at 212 and the main text is 257 -
            // 60 - 10 = 187 wide.
            if (detailLabel_ && !detailLabel_->text().empty())
                detailWidth = std::min(available, detailLabel_->sizeThatFits(Size()).width);
            if (detailLabel_)
                detailLabel_->setFrame(Rect(x + available - detailWidth, 0, detailWidth, s.height));
            if (textLabel_) {
                const double gap = detailWidth > 0 ? kAccessoryGap : 0;
                textLabel_->setFrame(Rect(x, 0, std::max(0.0, available - detailWidth - gap), s.height));
            }
            break;
        }
        case TableViewCellStyle::Subtitle: {
            const double textHeight = textLabel_ ? textLabel_->sizeThatFits(Size()).height : 0;
            const double detailHeight = detailLabel_ ? detailLabel_->sizeThatFits(Size()).height : 0;
            // Centres the two labels as one block: heights 20 and 15 in a 44-point row give a top
            // of 5, with the detail at 25.
            const double top = std::round((s.height - textHeight - detailHeight) / 2);
            if (textLabel_) textLabel_->setFrame(Rect(x, top, available, textHeight));
            if (detailLabel_) detailLabel_->setFrame(Rect(x, top + textHeight, available, detailHeight));
            break;
        }
    }
}

// ---- touches: a press shows the selection look; a tap selects the row

void TableViewCell::touchesBegan(const Touch& touch) {
    TableView* table = tableView();
    if (!table) {
        View::touchesBegan(touch);
        return;
    }
    // One finger at a time: further touches are ignored until the tracked one ends or is
    // cancelled.
    if (trackedTouch_ >= 0) return;
    // Tracked even when selection is off, so a tap still reaches cellTapped.
    trackedTouch_ = touch.id;
    if (table->allowsSelection()) setHighlighted(true);
}

void TableViewCell::touchesMoved(const Touch& touch) {
    if (touch.id != trackedTouch_) {
        if (!tableView()) View::touchesMoved(touch);
        return;
    }
    // Leaving the cell clears the highlight and coming back does not restore it, yet a lift inside
    // still counts as a tap, because touchesEnded tests only the final position.
    if (!bounds().contains(touch.locationIn(this))) setHighlighted(false);
}

void TableViewCell::touchesEnded(const Touch& touch) {
    if (touch.id != trackedTouch_) {
        if (!tableView()) View::touchesEnded(touch);
        return;
    }
    trackedTouch_ = -1;
    // Holds the cell until this method returns, since handling the tap may make the table let go
    // of it.
    const auto keep = weak_from_this().lock();
    setHighlighted(false);
    TableView* table = tableView();
    if (table && bounds().contains(touch.locationIn(this))) table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const Touch& touch) {
    if (touch.id != trackedTouch_) {
        if (!tableView()) View::touchesCancelled(touch);
        return;
    }
    // Ends the press as touchesEnded does, but without reporting a tap.
    trackedTouch_ = -1;
    setHighlighted(false);
}

}  // namespace ui
