/*
 * Builds a search bar from a text field and an optional cancel button, and reports what happens in
 * them to a single delegate. didMake creates the field, and the text, placeholder, focus and
 * layout methods use it without a null check, so it must have run before any of them. Begin, end
 * and return arrive through the field's delegate adapter, while text changes and cancel taps
 * arrive through control targets.
 */
#include "ui/SearchBar.h"

#include <algorithm>

#include "gfx/Painter.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/TextField.h"

namespace ui {

void SearchBar::setDelegate(std::weak_ptr<SearchBarDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "search bar delegate");
}

namespace {

const Color kBarColor = Color::rgb(201, 201, 206);
const Color kGlyph = Color::rgb(142, 142, 147);
const Color kTint = Color::rgb(0, 122, 255);
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kCancelWidth = 52;

// The magnifier drawn at the left of the field.
class MagnifierView final : public View {
  public:
    MagnifierView() : View(Rect(0, 0, 26, 20)) { setUserInteractionEnabled(false); }
    std::string className() const override { return "Magnifier"; }
    void draw(gfx::Painter& painter, const Rect& rect) override {
        (void)rect;
        painter.strokeEllipse(Rect(8, 4, 9, 9), 1.5, kGlyph);
        // The ring's centre is (12.5, 8.5) and its radius 4.5, so the handle starts about 4.24
        // from the centre, under the ring's stroke, and leaves no gap.
        painter.strokeLine(Point(15.5, 11.5), Point(19.5, 15.5), 1.5, kGlyph);
    }
};

}  // namespace

// Hands the field's questions and news to the bar's delegate.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
  public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField& field) override {
        (void)field;
        // With no delegate set, editing may begin.
        const auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField& field) override {
        (void)field;
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    void textFieldDidEndEditing(TextField& field) override {
        (void)field;
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldReturn(TextField& field) override {
        (void)field;
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        // The answer is the same with or without a delegate, and nothing here gives up first
        // responder.
        return false;
    }

  private:
    SearchBar& bar_;  // the bar owns this object
};

SearchBar::SearchBar() = default;

SearchBar::SearchBar(const Rect& frame) : View(frame) {}

SearchBar::~SearchBar() = default;

// The setup is here and not in the constructors because weak_from_this yields an empty pointer
// until a shared_ptr owns the bar, and the handlers would then return without telling the
// delegate.
void SearchBar::didMake() {
    setBackgroundColor(kBarColor);
    field_ = make<TextField>(Rect());
    field_->setBackgroundColor(Color::white());
    field_->setCornerRadius(5);
    field_->setClipsToBounds(true);
    field_->setFont(gfx::Font::system(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(ViewMode::WhileEditing);
    field_->setLeftView(make<MagnifierView>());
    field_->setLeftViewMode(ViewMode::Always);
    fieldDelegate_ = std::make_shared<FieldDelegate>(*this);
    field_->setDelegate(fieldDelegate_);
    // The capture is weak because a shared pointer would close a cycle from bar to field to
    // handler and back, which would keep the bar alive.
    field_->addTarget(ControlEvent::EditingChanged, [weak = weak_from_this()](Control& control) {
        auto self = std::static_pointer_cast<SearchBar>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate())
            d->searchBarTextDidChange(*self, static_cast<TextField&>(control).text());
    });
    addSubview(field_);
}

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(std::string text) {
    field_->setText(std::move(text));
}

const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}

void SearchBar::setPlaceholder(std::string placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

void SearchBar::setShowsCancelButton(bool shows) {
    if (shows == showsCancel_) return;
    showsCancel_ = shows;
    // The button is made on the first show only; later calls just hide or reveal it, so its target
    // is added once.
    if (shows && !cancel_) {
        cancel_ = Button::custom();
        cancel_->setTitle("取消");
        cancel_->setTitleColor(kTint);
        cancel_->setTitleColor(kTint.withAlpha(0.3), StateHighlighted);
        cancel_->setTitleFont(gfx::Font::system(15));
        cancel_->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
            auto self = std::static_pointer_cast<SearchBar>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate()) d->searchBarCancelButtonClicked(*self);
        });
        addSubview(cancel_);
    }
    if (cancel_) cancel_->setHidden(!shows);
    // The field's right edge depends on whether the button shows.
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const {
    return field_->isFirstResponder();
}

// In a 320 by 44 bar the field is 28 high at y 8 and 304 wide, or 260 with the button, which then
// starts at 268 where the field ends. A bar 30 high shrinks the field to 22, and the clamps to 0
// keep tiny bars from giving negative sizes.
void SearchBar::layoutSubviews() {
    const Size size = bounds().size;
    const double right = showsCancel_ ? kCancelWidth : kMargin;
    const double height = std::max(std::min(kFieldHeight, size.height - 8), 0.0);
    field_->setFrame(
        Rect(kMargin, (size.height - height) / 2, std::max(size.width - kMargin - right, 0.0), height));
    if (cancel_) cancel_->setFrame(Rect(size.width - kCancelWidth, 0, kCancelWidth, size.height));
}

}  // namespace ui
