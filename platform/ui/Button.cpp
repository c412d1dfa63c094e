/*
 * Shows a title, an image and a background picked from per-state tables. Setters and state changes
 * lead to refreshContent, which resolves the current values, pushes title and image into two
 * subviews and asks for layout and drawing. layoutSubviews then places those subviews from what
 * they hold, without looking at the state again, while the background has no view and is resolved
 * and painted in draw. The tables are indexed by the low three state bits, so combined states have
 * slots of their own.
 */
#include "ui/Button.h"

#include <algorithm>

#include "gfx/Painter.h"
#include "ui/Debug.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

constexpr double kPressedDarkening = 0.35;
constexpr double kDisabledImageAlpha = 0.5;
constexpr double kSystemPressedAlpha = 0.2;

const Color& systemTint() {
    static const Color tint = Color::rgb(0, 122, 255);
    return tint;
}

// Shrinks a size to fit a box, keeping its proportions.
Size fitInside(Size size, Size box) {
    // An empty box returns the size unshrunk, and an empty size would divide by zero below.
    if (size.isEmpty() || box.width <= 0 || box.height <= 0) return size;
    // The 1.0 prevents enlarging: 40x20 in a 30x30 box scales by 0.75 to 30x15, while 10x10 stays
    // as it is.
    const double scale = std::min({1.0, box.width / size.width, box.height / size.height});
    return {size.width * scale, size.height * scale};
}

}  // namespace

Button::Button(ButtonType type) : type_(type) {
    build();
}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
    build();
}

Button::~Button() = default;

std::shared_ptr<Button> Button::custom(const Rect& frame) {
    return make<Button>(frame, ButtonType::Custom);
}

std::shared_ptr<Button> Button::system(const Rect& frame) {
    return make<Button>(frame, ButtonType::System);
}

// Both subviews must exist before refreshContent, which writes to them without a null check. They
// start hidden and are shown once they have content.
void Button::build() {
    imageView_ = make<ImageView>();
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlign::Center);
    titleLabel_->setLineBreakMode(LineBreak::TruncateMiddle);
    imageView_->setHidden(true);
    titleLabel_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refreshContent();
}

template <class T>
const std::optional<T>& Button::lookup(const PerState<T>& values, unsigned state) {
    state &= 7u;
    // The exact combination wins, then each single flag it contains in the order below, then
    // normal. For highlighted and selected together with only a selected value set, the combined
    // slot and the highlighted one are empty, so the selected value is used. The result refers
    // into the table, so it changes with it.
    if (values[state]) return values[state];
    for (unsigned flag : {unsigned(StateDisabled), unsigned(StateHighlighted), unsigned(StateSelected)}) {
        if ((state & flag) && values[flag]) return values[flag];
    }
    return values[StateNormal];
}

bool Button::hasOwn(const PerState<gfx::Image>& values, unsigned state) const {
    // An image set but empty counts as none, so the automatic darkening or lightening still
    // applies.
    return values[state & 7u].has_value() && !values[state & 7u]->empty();
}

// ---- per-state values

void Button::setTitle(const std::string& title, unsigned state) {
    // An empty title is still a value: set for one state, it hides the title there instead of
    // falling back to the normal one.
    titles_[state & 7u] = title;
    refreshContent();
}

void Button::setTitleColor(const Color& color, unsigned state) {
    titleColors_[state & 7u] = color;
    refreshContent();
}

void Button::setImage(const gfx::Image& image, unsigned state) {
    images_[state & 7u] = image;
    refreshContent();
}

void Button::setBackgroundImage(const gfx::Image& image, unsigned state) {
    backgrounds_[state & 7u] = image;
    refreshContent();
}

std::optional<std::string> Button::title(unsigned state) const {
    return titles_[state & 7u];
}

std::optional<Color> Button::titleColor(unsigned state) const {
    return titleColors_[state & 7u];
}

gfx::Image Button::image(unsigned state) const {
    // Reads the exact slot without fallback; an unset slot and one set to an empty image look the
    // same to the caller.
    return images_[state & 7u].value_or(gfx::Image());
}

gfx::Image Button::backgroundImage(unsigned state) const {
    return backgrounds_[state & 7u].value_or(gfx::Image());
}

std::string Button::currentTitle() const {
    return lookup(titles_, state()).value_or(std::string());
}

Color Button::currentTitleColor() const {
    // A colour set for normal is found for the other states too, so the defaults below, grey for a
    // disabled system button included, apply only when the lookup finds nothing.
    if (const auto& c = lookup(titleColors_, state())) return *c;
    if (type_ == ButtonType::System) return isEnabled() ? systemTint() : Color::gray(0.56);
    return Color::white();
}

gfx::Image Button::currentImage() const {
    return lookup(images_, state()).value_or(gfx::Image());
}

gfx::Image Button::currentBackgroundImage() const {
    return lookup(backgrounds_, state()).value_or(gfx::Image());
}

const Font& Button::titleFont() const {
    return titleLabel_->font();
}

void Button::setTitleFont(const Font& font) {
    titleLabel_->setFont(font);
    // Layout is enough here: the title's size is measured again in layoutSubviews, and no
    // per-state value has changed.
    setNeedsLayout();
}

Label& Button::titleLabel() {
    return *titleLabel_;
}

ImageView& Button::imageView() {
    return *imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(ContentAlignment alignment) {
    hAlign_ = alignment;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool on) {
    dimWhenHighlighted_ = on;
    refreshContent();
}

void Button::setAdjustsImageWhenDisabled(bool on) {
    dimWhenDisabled_ = on;
    refreshContent();
}

void Button::stateDidChange() {
    refreshContent();
    Control::stateDidChange();
}

void Button::refreshContent() {
    const unsigned s = state();
    const std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(title.empty());
    const gfx::Image img = currentImage();
    imageView_->setImage(img);
    imageView_->setHidden(img.empty());
    const bool pressed = (s & StateHighlighted) != 0;
    // Only a custom button darkens; a system button fades instead, further down. The plain
    // highlighted slot decides, so an image that came from the normal slot is darkened.
    const bool darken = pressed && dimWhenHighlighted_ && !hasOwn(images_, StateHighlighted);
    imageView_->setDarkening(darken && type_ == ButtonType::Custom ? kPressedDarkening : 0);
    const bool lighten = !isEnabled() && dimWhenDisabled_ && !hasOwn(images_, StateDisabled);
    imageView_->setImageAlpha(lighten ? kDisabledImageAlpha : 1);
    // A system button fades its content while pressed, unless it has a pressed look of its own.
    const bool fade = type_ == ButtonType::System && pressed && !titleColors_[StateHighlighted];
    titleLabel_->setAlpha(fade ? kSystemPressedAlpha : 1);
    imageView_->setAlpha(fade ? kSystemPressedAlpha : 1);
    setNeedsLayout();
    // The background is painted by the button itself, so changing the subviews alone would leave
    // the old one on screen.
    setNeedsDisplay();
}

// ---- layout

Size Button::sizeThatFits(Size) const {
    const gfx::Image img = currentImage();
    const std::string title = currentTitle();
    Size content;
    if (!img.empty()) content = img.size();
    if (!title.empty()) {
        const Size t = measureText(title, titleLabel_->font());
        // Image and title stand side by side, so widths add up and the taller one sets the height.
        // An image of 20x20, a title of 40x18 and content insets of 5 on each side give 70x30.
        // Title and image insets are not counted.
        content.width += t.width;
        content.height = std::max(content.height, t.height);
    }
    content.width += contentInsets_.left + contentInsets_.right;
    content.height += contentInsets_.top + contentInsets_.bottom;
    const gfx::Image bg = currentBackgroundImage();
    if (!bg.empty()) {
        // Compared after the insets are added: the background is a minimum for the whole button
        // and gets no padding.
        content.width = std::max(content.width, bg.size().width);
        content.height = std::max(content.height, bg.size().height);
    }
    return content;
}

void Button::layoutSubviews() {
    const Rect content = bounds().inset(contentInsets_);
    // Taken from the subviews, where refreshContent has put the values for the current state.
    const gfx::Image img = imageView_->image();
    const Rect imageArea = content.inset(imageInsets_);
    const Size imageSize = img.empty() ? Size() : fitInside(img.size(), imageArea.size);
    const Rect titleArea = content.inset(titleInsets_);
    Size titleSize;
    if (!titleLabel_->text().empty()) {
        titleSize = measureText(titleLabel_->text(), titleLabel_->font());
        // The image takes its width first and the title gets the rest: an area 100 wide beside an
        // image 30 wide leaves 70. The floor of 0 avoids a negative width when the image fills the
        // area.
        titleSize.width = std::min(titleSize.width, std::max(0.0, titleArea.width() - imageSize.width));
        if (titleArea.height() > 0) titleSize.height = std::min(titleSize.height, titleArea.height());
    }
    const double total = imageSize.width + titleSize.width;
    // Fill has no case of its own and is placed like Center, here and in shiftX.
    double x = content.midX() - total / 2;
    if (hAlign_ == ContentAlignment::Left) x = content.minX();
    if (hAlign_ == ContentAlignment::Right) x = content.maxX() - total;

    // Each inset moves its part within the content rectangle: by half the difference for centred
    // content, by the leading or trailing inset for content on one side.
    auto shiftX = [&](const EdgeInsets& e) {
        switch (hAlign_) {
            case ContentAlignment::Left:
                return e.left;
            case ContentAlignment::Right:
                return -e.right;
            default:
                // For centred content, a left inset of 10 with a right one of 0 moves the part by
                // 5, and equal insets do not move it.
                return (e.left - e.right) / 2;
        }
    };
    auto placeY = [&](double height, const EdgeInsets& e) {
        // In a content area 44 high from 0, a part 18 high with a top inset of 4 starts at 22 - 9
        // + 2 = 15.
        return content.midY() - height / 2 + (e.top - e.bottom) / 2;
    };
    imageView_->setFrame(Rect(x + shiftX(imageInsets_), placeY(imageSize.height, imageInsets_),
                              imageSize.width, imageSize.height));
    // The title starts from the unshifted image edge, so image insets do not push it along; each
    // part moves by its own insets.
    titleLabel_->setFrame(Rect(x + imageSize.width + shiftX(titleInsets_),
                               placeY(titleSize.height, titleInsets_), titleSize.width, titleSize.height));
}

void Button::draw(gfx::Painter& painter, const Rect&) {
#ifndef NDEBUG
    // A title squeezed to no width is skipped by the drawing: it is checked here.
    if (!titleLabel_->isHidden() && !(titleLabel_->bounds().width() > 0))
        debug::detail::checkDrawnLabel(*titleLabel_);
#endif
    const gfx::Image bg = currentBackgroundImage();
    if (bg.empty()) return;
    const unsigned s = state();
    // Follows the same rules as the image in refreshContent but asks the background table, so a
    // highlighted image alone does not stop the background from darkening.
    const bool darken = (s & StateHighlighted) && dimWhenHighlighted_ && type_ == ButtonType::Custom &&
                        !hasOwn(backgrounds_, StateHighlighted);
    const bool lighten = !isEnabled() && dimWhenDisabled_ && !hasOwn(backgrounds_, StateDisabled);
    ImageView::drawImage(painter, bg, bounds(), ContentMode::ScaleToFill, lighten ? kDisabledImageAlpha : 1,
                         darken ? kPressedDarkening : 0);
}

}  // namespace ui
