/*
 * Shows choice sheets in a window's overlay and takes them away again. showInView() builds the
 * views, lists the sheet in sheets() and slides the panel up; a tap goes through buttonTapped() to
 * finish(), which unlists the sheet, gives the answer and slides the panel down. Dismissal in code
 * takes the same path without the answer, and willMoveToWindow() covers removal from outside. The
 * flags shown_ and leaving_ tell these paths apart, and build() and layoutSubviews() must agree on
 * the order of the panel's subviews.
 */
#include "ui/ActionSheet.h"

#include <algorithm>
#include <utility>

#include "base/Queue.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Debug.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kGroupRadius = 4;
constexpr double kTitlePadding = 14;
// A rule lies over the top edge of the button after it, so its thickness is not added to the
// group's height.
constexpr double kRule = 0.5;
const Color kCover = Color(0, 0, 0, 0.4);
const Color kGroup = Color::gray(0.97);
const Color kRuleColor = Color::rgb(219, 219, 223);
const Color kTitleColor = Color::rgb(143, 142, 148);
const Color kTint = Color::rgb(0, 122, 255);
const Color kDestructive = Color::rgb(255, 59, 48);

std::vector<std::shared_ptr<ActionSheet>>& sheets() {
    // Never deleted, so the list stays usable while other statics are destroyed at exit. It holds
    // strong references: a sheet on screen needs no other owner.
    static auto* const shown = new std::vector<std::shared_ptr<ActionSheet>>();
    return *shown;
}

// May drop the last reference to the sheet, so a member function that calls this must hold its own
// first.
void forget(const ActionSheet* sheet) {
    auto& s = sheets();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& p) { return p.get() == sheet; }), s.end());
}

}  // namespace

ActionSheet::ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
    // The order of the pushes fixes the indices: with a destructive title, two others and a cancel
    // title they are 0, 1 and 2, and 3. Only the destructive and cancel titles are skipped when
    // empty.
    if (!destructiveButtonTitle.empty()) {
        hasDestructive_ = true;
        buttonTitles_.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
    if (!cancelButtonTitle.empty()) {
        hasCancel_ = true;
        buttonTitles_.push_back(std::move(cancelButtonTitle));
    }
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

ActionSheet::~ActionSheet() = default;

int ActionSheet::addButtonWithTitle(std::string title) {
    const auto at = hasCancel_ ? buttonTitles_.end() - 1 : buttonTitles_.end();
    // Taken before the insert, which may invalidate the iterator. With one other button and a
    // cancel button, the new title gets index 1 and cancel moves to 2.
    const int index = int(at - buttonTitles_.begin());
    buttonTitles_.insert(at, std::move(title));
    return index;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : std::string();
}

int ActionSheet::indexOfButtonWithTitle(const std::string& title) const {
    const auto it = std::find(buttonTitles_.begin(), buttonTitles_.end(), title);
    return it == buttonTitles_.end() ? -1 : int(it - buttonTitles_.begin());
}

Button* ActionSheet::buttonAtIndex(int index) const {
    // Checked against the buttons that build() made, not against the titles.
    if (!shown_ || index < 0 || size_t(index) >= buttons_.size()) return nullptr;
    return buttons_[size_t(index)].get();
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    // Returns a copy, so a caller can dismiss sheets while walking it.
    return sheets();
}

std::shared_ptr<ActionSheet> ActionSheet::topSheet() {
    const auto& s = sheets();
    return s.empty() ? nullptr : s.back();
}

// ---- showing and leaving

void ActionSheet::showInView(View& view) {
    // A sheet that is still sliding away cannot be shown again until its slide has ended and
    // cleared leaving_.
    if (shown_ || leaving_) return;
    Window* window = view.window() ? view.window() : Screen::main().keyWindow();
    if (!window) return;
    build();
    View& overlay = window->overlay();
    setFrame(overlay.bounds());
    // Below any alert in the overlay.
    const auto& subs = overlay.subviews();
    // Without an alert this finds the end, and the sheet goes on top. With an older sheet and then
    // an alert in the overlay the index is 1, between the two.
    const auto alert = std::find_if(subs.begin(), subs.end(),
                                    [](const ViewPtr& v) { return dynamic_cast<AlertView*>(v.get()); });
    overlay.insertSubview(shared_from_this(), size_t(alert - subs.begin()));
    shown_ = true;
    sheets().push_back(std::static_pointer_cast<ActionSheet>(shared_from_this()));
    // Lays out now, while leaving_ is false, so that the panel's frame is its resting place and
    // can serve as the target of the slide.
    layoutIfNeeded();
    const Rect target = panel_->frame();
    // The start, just below the bottom edge with a clear cover, is set without animation so that
    // only the way up is animated.
    performWithoutAnimation([&] {
        panel_->setFrame(Rect(target.x(), bounds().height(), target.width(), target.height()));
        dim_->setAlpha(0);
    });
    animate(kSlideDuration, [&] {
        panel_->setFrame(target);
        dim_->setAlpha(1);
    });
}

void ActionSheet::finish(int buttonIndex, bool tellDelegate, bool animated) {
    // The list may hold the only reference, and forget() drops it; this one keeps the sheet alive
    // through the callbacks.
    const auto keep = std::static_pointer_cast<ActionSheet>(shared_from_this());
    shown_ = false;
    leaving_ = true;
    forget(this);
    setUserInteractionEnabled(false);
    // Taken out before the callbacks run, so the handler and whatever it holds are released when
    // finish() returns, also when nobody is told.
    auto handler = std::exchange(onButton_, nullptr);
    if (tellDelegate) {
        if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
        if (handler) handler(buttonIndex);
    }
    // The copy of `keep` carries the sheet through the animation. leaving_ is cleared only after
    // the removal, and from then on the sheet can be shown again.
    const auto done = [keep] {
        keep->removeFromSuperview();
        keep->leaving_ = false;
        keep->setUserInteractionEnabled(true);
    };
    // Tested after the callbacks, which may have taken the sheet off screen; with no window there
    // is nothing to slide in.
    if (!animated || !window()) {
        done();
        return;
    }
    animate(
        kSlideDuration,
        [&] {
            const Rect f = panel_->frame();
            panel_->setFrame(Rect(f.x(), bounds().height(), f.width(), f.height()));
            dim_->setAlpha(0);
        },
        [done] { done(); });
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!shown_) return;
    // With tellDelegate false, finish() passes the index to no one.
    finish(buttonIndex, false, animated);
}

void ActionSheet::setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "action sheet delegate");
}

void ActionSheet::buttonTapped(int index) {
    // finish() clears shown_ at once, so a second tap during the slide gives no second answer.
    if (!shown_) return;
    finish(index, true, true);
}

void ActionSheet::willMoveToWindow(Window* newWindow) {
    // Goes on only for a shown sheet that loses its window; the removal at the end of finish()
    // comes with shown_ already false.
    if (newWindow || !shown_ || leaving_) return;
    // Taken off screen from outside (its window went away): over, silently. Released on the next
    // turn, once this removal is done.
    shown_ = false;
    auto keep = shared_from_this();
    forget(this);
    base::releaseOnNextTurn(std::move(keep));
}

// ---- building and layout

void ActionSheet::build() {
    // Walks a copy, because each removal changes the list of subviews. Starting afresh lets a
    // sheet be shown more than once.
    for (const auto& sub : std::vector<ViewPtr>(subviews())) sub->removeFromSuperview();
    buttons_.clear();
    dim_ = make<View>(Rect());
    dim_->setBackgroundColor(kCover);
    addSubview(dim_);
    panel_ = make<View>(Rect());
    addSubview(panel_);

    // Must be the panel's first subview: layoutSubviews() finds the group by that place, and the
    // cancel button's box as the second.
    auto group = make<View>(Rect());
    group->setBackgroundColor(kGroup);
    group->setCornerRadius(kGroupRadius);
    group->setClipsToBounds(true);
    panel_->addSubview(group);
    if (!title_.empty()) {
        auto label = make<Label>(Rect());
        label->setText(title_);
        label->setFont(gfx::Font::system(13));
        label->setTextColor(kTitleColor);
        label->setTextAlignment(gfx::TextAlign::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreak::WordWrap);
        group->addSubview(label);
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        const bool cancel = i == cancelButtonIndex();
        auto button = Button::custom();
        button->setTitle(buttonTitles_[size_t(i)]);
        const Color color = i == destructiveButtonIndex() ? kDestructive : kTint;
        button->setTitleColor(color);
        button->setTitleColor(color.withAlpha(0.3), StateHighlighted);
        button->setTitleFont(cancel ? gfx::Font::boldSystem(20) : gfx::Font::system(20));
        // The sheet owns its buttons, so a strong capture here would be a cycle that keeps both
        // alive.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this(), i] {
            if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock())) self->buttonTapped(i);
        });
        if (cancel) {
            auto own = make<View>(Rect());
            own->setBackgroundColor(Color::white());
            own->setCornerRadius(kGroupRadius);
            own->setClipsToBounds(true);
            own->addSubview(button);
            panel_->addSubview(own);
        } else {
            // The rule goes in just before its button, since layoutSubviews() walks the group in
            // this order.
            auto rule = make<View>(Rect());
            rule->setBackgroundColor(kRuleColor);
            group->addSubview(rule);
            group->addSubview(button);
        }
        // Pushed for both kinds of button, so that a position in buttons_ equals the button's
        // index.
        buttons_.push_back(button);
    }
    setNeedsLayout();
}

void ActionSheet::layoutSubviews() {
    // There is no panel before the first build().
    if (!panel_) return;
    const Size area = bounds().size;
    dim_->setFrame(bounds());
    const double width = area.width - 2 * kMargin;

    // The first group: title, then rule and button for each button but the cancel button.
    View& group = *panel_->subviews().front();
    double y = 0;
    bool first = true;
    // Stacks from the top, with y as the next free edge. A title 16 high gives y = 16 + 28 = 44;
    // the first button then takes 44 to 88 and the second 88 to 132.
    for (const auto& sub : group.subviews()) {
        if (auto* label = dynamic_cast<Label*>(sub.get())) {
            const double h = label->sizeThatFits(Size(width - 2 * kTitlePadding, 0)).height;
            label->setFrame(Rect(kTitlePadding, kTitlePadding, width - 2 * kTitlePadding, h));
            y = h + 2 * kTitlePadding;
            first = false;
        } else if (dynamic_cast<Button*>(sub.get())) {
            sub->setFrame(Rect(0, y, width, kButtonHeight));
            y += kButtonHeight;
        } else {
            // Without a title the first rule would lie on the group's top edge, so it gets no
            // height.
            sub->setFrame(Rect(0, y, width, first ? 0 : kRule));
            first = false;
        }
    }
    const double groupHeight = y;
    double panelHeight = kMargin;
    // A sheet with only a cancel button has an empty group, which is hidden and takes no room in
    // the panel.
    group.setHidden(groupHeight <= 0);
    if (groupHeight > 0) {
        group.setFrame(Rect(kMargin, kMargin, width, groupHeight));
        panelHeight += groupHeight + kMargin;
    }
    // One other button, no title and a cancel button give a panel of 8 + 44 + 8 + 44 + 8 = 112.
    if (panel_->subviews().size() > 1) {
        View& own = *panel_->subviews()[1];
        own.setFrame(Rect(kMargin, panelHeight, width, kButtonHeight));
        own.subviews().front()->setFrame(Rect(0, 0, width, kButtonHeight));
        panelHeight += kButtonHeight + kMargin;
    }
    // While sliding away the panel stays where the animation takes it.
    const double top = leaving_ ? area.height : area.height - panelHeight;
    panel_->setFrame(Rect(0, top, area.width, panelHeight));
}

}  // namespace ui
