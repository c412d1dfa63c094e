/*
 * Shows one child controller at a time under a bar of buttons, one for each child's TabBarItem. A
 * tap runs from the button through the bar's onTap_ to tapped, which asks the delegate and then
 * calls show; selection from code goes to show directly. show keeps the controller's index, the
 * bar's highlighted button and the child view in step, and copes with children that switch tabs
 * from within their appearance calls. In the other direction, a changed item calls onChange_,
 * which refreshes its button. The bar holds items by raw pointer, so it must let go of them before
 * their controllers are gone.
 */
#include "ui/TabBarController.h"

#include <cmath>

#include "gfx/Painter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace ui {

namespace {

const Color kDefaultTitleColor = Color::gray(0.57);
const Color kDefaultSelectedTitleColor = Color::rgb(0, 122, 255);
const Color kBarColor = Color::gray(0.97);
const Color kHairlineColor = Color::gray(0.7);
constexpr double kTitleFontSize = 10;
constexpr double kTitleBottomMargin = 3;

// One tab of the bar: the item's image above its title, in the normal or the selected look.
class TabBarButton final : public Control {
  public:
    // The item is not owned and has to outlive the button's use of it.
    explicit TabBarButton(TabBarItem* item) : item_(item) {}
    std::string className() const override { return "TabBarButton"; }

    void build() {
        imageView_ = make<ImageView>();
        addSubview(imageView_);
        titleLabel_ = make<Label>();
        titleLabel_->setTextAlignment(TextAlign::Center);
        addSubview(titleLabel_);
        refresh();
    }

    void refresh() {
        const bool selected = isSelected();
        imageView_->setImage(selected ? item_->selectedImage() : item_->image());
        titleLabel_->setText(item_->title());
        titleLabel_->setFont(item_->titleFont());
        titleLabel_->setTextColor(item_->titleColor(selected ? StateSelected : StateNormal));
        setNeedsLayout();
    }

    void layoutSubviews() override {
        const Rect b = bounds();
        Rect imageArea = b;
        if (!item_->title().empty()) {
            // Rounded up so the title gets whole points. With a 49 point bar and a line of 11.9,
            // the title takes 12 points from y = 34, and the image gets the 34 above it.
            const double line = std::ceil(item_->titleFont().lineHeight());
            titleLabel_->setFrame(Rect(0, b.height() - kTitleBottomMargin - line, b.width(), line));
            imageArea = Rect(0, 0, b.width(), std::max(0.0, b.height() - kTitleBottomMargin - line));
        }
        titleLabel_->setHidden(item_->title().empty());
        const Size natural = imageView_->image().size();
        // A picture that fits keeps its natural size in the centre; a larger one in either
        // direction is scaled down with its proportions kept.
        const bool fits = natural.width <= imageArea.width() && natural.height <= imageArea.height();
        imageView_->setContentMode(fits ? ContentMode::Center : ContentMode::AspectFit);
        imageView_->setFrame(imageArea);
    }

  protected:
    void stateDidChange() override {
        Control::stateDidChange();
        // The state can change before build() has made the subviews, and refresh() needs both of
        // them.
        if (imageView_) refresh();
    }

  private:
    TabBarItem* item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace

// ---- item

TabBarItem::TabBarItem() : font_(gfx::Font::system(kTitleFontSize)) {}

void TabBarItem::changed() {
    if (onChange_) {
        // Runs a copy, because the call may lead to onChange_ being replaced or cleared, which
        // would destroy the function while it runs.
        const auto notify = onChange_;
        notify();
    }
}

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(gfx::Image image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(gfx::Image image) {
    selectedImage_ = std::move(image);
    changed();
}

Color TabBarItem::titleColor(unsigned state) const {
    // Tests the bit, so a combined state that includes StateSelected counts as selected.
    if (state & StateSelected) return selectedColor_.value_or(kDefaultSelectedTitleColor);
    return normalColor_.value_or(kDefaultTitleColor);
}

void TabBarItem::setTitleColor(const Color& color, unsigned state) {
    if (state & StateSelected)
        selectedColor_ = color;
    else
        normalColor_ = color;
    changed();
}

void TabBarItem::setTitleFont(const gfx::Font& font) {
    font_ = font;
    changed();
}

// ---- bar

TabBar::TabBar(const Rect& frame) : View(frame) {
    setBackgroundColor(kBarColor);
}

void TabBar::setBackgroundImage(gfx::Image image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

Control* TabBar::itemButton(size_t index) const {
    return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

void TabBar::setItems(const std::vector<TabBarItem*>& items) {
    // The old items must still be alive here. Clearing them before the new handlers are set lets
    // an item appear in both the old and the new list.
    for (TabBarItem* item : items_) item->onChange_ = nullptr;
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    items_ = items;
    // The new buttons start unselected, so the caller has to select a tab again afterwards.
    selected_ = -1;
    const std::weak_ptr<View> weakBar = weak_from_this();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = make<TabBarButton>(items_[i]);
        button->build();
        button->addTarget(ControlEvent::TouchUpInside, [this, weakBar, i] {
            const auto bar = weakBar.lock();  // the action may drop the bar's last holder
            if (bar && onTap_) {
                // A copy again, since the tap may end in onTap_ being cleared.
                const auto tap = onTap_;
                tap(int(i));
            }
        });
        std::weak_ptr<TabBarButton> weakButton = button;
        // The item holds its button weakly, so a change after the button is gone does nothing.
        items_[i]->onChange_ = [weakButton] {
            if (auto b = weakButton.lock()) b->refresh();
        };
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(int(i) == index);
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) return;
    const Rect b = bounds();
    const double width = b.width() / double(buttons_.size());
    // Rounds the shared edges rather than the widths, so the buttons meet without gaps and fill
    // the bar. Three buttons over 320 points have edges at 0, 107, 213 and 320, giving widths of
    // 107, 106 and 107.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(Rect(std::round(width * double(i)), 0,
                                   std::round(width * double(i + 1)) - std::round(width * double(i)),
                                   b.height()));
}

void TabBar::draw(gfx::Painter& painter, const Rect&) {
    const Rect b = bounds();
    if (!backgroundImage_.empty()) painter.drawImage(backgroundImage_, b, ContentMode::ScaleToFill);
    painter.fillRect(Rect(b.x(), b.y(), b.width(), 0.5), kHairlineColor);
}

// ---- controller

TabBarController::TabBarController() {
    const Rect screen = Screen::main().bounds();
    // Made here and not in loadView, so tabBar() and the items work before the view is loaded.
    // loadView fits the frame to the real view.
    tabBar_ = make<TabBar>(Rect(0, screen.height() - TabBar::kHeight, screen.width(), TabBar::kHeight));
    tabBar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    tabBar_->onTap_ = [this](int index) { tapped(index); };
}

TabBarController::~TabBarController() {
    // The bar is shared and may outlive the controller, while this callback holds a bare this.
    tabBar_->onTap_ = nullptr;
    tabBar_->setItems({});  // the items go with the children
}

void TabBarController::loadView() {
    setView(make<View>(Screen::main().bounds()));
    tabBar_->setFrame(
        Rect(0, view()->bounds().height() - TabBar::kHeight, view()->bounds().width(), TabBar::kHeight));
    view()->addSubview(tabBar_);
    if (selected_ >= 0) {
        const int index = selected_;
        // show() returns early for the index already selected, so the selection is cleared to make
        // it place the child chosen before the view existed.
        selected_ = -1;
        show(index);
    }
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> controllers) {
    // Takes the current child off screen, with its appearance calls, while tabs_ still holds it.
    show(-1);
    for (const auto& old : tabs_) old->removeFromParentViewController();
    tabs_.clear();
    for (auto& c : controllers) {
        // The last test skips a controller listed twice, as its first entry has just made it a
        // child. Children kept from the old list pass, because they were removed above.
        if (!c || c.get() == this || c->presentingViewController() || c->parentViewController() == this)
            continue;
        addChildViewController(c);
        tabs_.push_back(std::move(c));
    }
    // Comes before show(), since setItems resets the bar's selection and makes the buttons that
    // show() marks.
    refreshItems();
    show(tabs_.empty() ? -1 : 0);
}

void TabBarController::refreshItems() {
    std::vector<TabBarItem*> items;
    items.reserve(tabs_.size());
    for (const auto& c : tabs_) items.push_back(&c->tabBarItem());
    tabBar_->setItems(items);
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ >= 0 ? tabs_[size_t(selected_)].get() : nullptr;
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || size_t(index) >= tabs_.size()) return;
    show(index);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].get() == controller) return show(int(i));
    }
}

void TabBarController::show(int index) {
    if (index == selected_) return;
    // Both children are held by shared pointers because their callbacks may change tabs_.
    const ViewControllerPtr old = selected_ >= 0 ? tabs_[size_t(selected_)] : nullptr;
    const ViewControllerPtr next = index >= 0 ? tabs_[size_t(index)] : nullptr;
    // Set before any callback, so a nested show() starts from the new state. The comparisons with
    // index below then reveal that such a call took place.
    selected_ = index;
    tabBar_->setSelectedIndex(index);
    if (!isViewLoaded()) return;  // the view shows the selected child when it is built

    const bool showing = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    // Leaves the old view alone when it has moved to another parent, or when a nested choice made
    // the old child the selected one again.
    const auto putAway = [&] {
        if (old && old->isViewLoaded() && old->view()->superview() == view().get() &&
            old.get() != selectedViewController())
            old->view()->removeFromSuperview();
    };
    // A child told it goes or comes may choose another tab itself: that newer choice stands, and the
    // tab it passed over is neither shown nor told it appears.
    if (showing && old) old->beginAppearanceTransition(false, false);
    if (selected_ != index) {
        putAway();
        // The old child was told it is going and still needs the matching end, unless a nested
        // choice came back to it and so drives its appearance itself.
        if (showing && old && old.get() != selectedViewController()) old->endAppearanceTransition();
        return;
    }
    if (showing && next) next->beginAppearanceTransition(true, false);
    if (selected_ != index) {
        putAway();
        if (showing && old && old.get() != selectedViewController()) old->endAppearanceTransition();
        return;
    }
    putAway();
    if (next) {
        const ViewPtr& shown = next->view();
        shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        shown->setFrame(view()->bounds());
        // Inserted below the bar, as the child fills the whole view and would otherwise cover it.
        view()->insertSubviewBelow(shown, tabBar_.get());
    }
    if (showing && old) old->endAppearanceTransition();
    // Only a controller that has fully appeared completes the new child's transition here; while
    // it is still appearing, the child has had just the begin call.
    if (appearance() == Appearance::Appeared && next) next->endAppearanceTransition();
}

void TabBarController::tapped(int index) {
    if (index < 0 || size_t(index) >= tabs_.size()) return;
    // Keeps this controller alive through delegate and child callbacks that may drop its last
    // holder.
    const auto keep = weak_from_this().lock();
    const ViewControllerPtr chosen = tabs_[size_t(index)];
    const auto d = delegate_.lock();
    if (d && !d->shouldSelectViewController(*this, *chosen)) return;
    show(index);
    // Also reached when the tapped tab was selected already, where show() did nothing.
    if (d) d->didSelectViewController(*this, *chosen);
}

}  // namespace ui
