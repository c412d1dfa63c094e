/*
 * Header and footer strips that follow a scroll view, feed its movement to a PullRefreshMachine
 * and show the resulting state as text, arrow and spinner. Joining a scroll view starts two
 * observations; offset changes pass through scrolled to the machine, whose listener, stateChanged,
 * updates the look and the inset and queues the action when a refresh starts. The subclasses
 * supply the text, the position, the pull distance and the extra inset wanted. addedInset_ holds
 * the strip's own share of the content inset, which keeps it apart from the share set by others.
 */
#include "kits/RefreshViews.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Queue.h"
#include "gfx/Painter.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"

namespace kits {

namespace {

constexpr double kArrowWidth = 14;
constexpr double kArrowHeight = 30;
constexpr double kFlipSeconds = 0.2;
constexpr double kInsetSeconds = 0.25;

const gfx::Color kTextColor = gfx::Color::gray(0.45);

// A grey arrow pointing down (the transform turns it): a shaft the full height and a head at the
// bottom.
class ArrowView final : public ui::View {
  public:
    ArrowView() : View(ui::Rect(0, 0, kArrowWidth, kArrowHeight)) { setUserInteractionEnabled(false); }
    std::string className() const override { return "RefreshArrow"; }
    void draw(gfx::Painter& painter, const ui::Rect&) override {
        const ui::Size s = size();
        const gfx::Color color = kTextColor;
        const double mid = s.width / 2;
        painter.strokeLine({mid, 1}, {mid, s.height - 2}, 2, color);
        gfx::Path head;
        head.moveTo({1, s.height - 9}).lineTo({mid, s.height - 1}).lineTo({s.width - 1, s.height - 9});
        painter.strokePath(head, 2, color);
    }
};

ui::Transform turned(bool up) {
    return up ? ui::Transform::rotation(std::numbers::pi) : ui::Transform::identity();
}

}  // namespace

// ---- RefreshView

RefreshView::RefreshView(Edge edge, RefreshAction action)
    : View(ui::Rect(0, 0, 320, kHeight)), edge_(edge), action_(std::move(action)) {
    setAutoresizingMask(ui::FlexibleWidth);
}

RefreshView::~RefreshView() = default;

void RefreshView::didMake() {
    label_ = ui::make<ui::Label>();
    label_->setFont(gfx::Font::system(13));
    label_->setTextColor(kTextColor);
    label_->setTextAlignment(gfx::TextAlign::Center);
    addSubview(label_);
    arrow_ = ui::make<ArrowView>();
    addSubview(arrow_);
    spinner_ = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    addSubview(spinner_);
    // The machine only lives as long as this view: capturing this is safe.
    machine_.setListener([this](State from, State to) { stateChanged(from, to); });
    // The listener hears only real changes, so the first look is set here. Equal states make
    // stateChanged skip the animation, the inset and the action.
    stateChanged(State::Idle, State::Idle);
}

const std::string& RefreshView::text() const {
    return label_->text();
}

void RefreshView::layoutSubviews() {
    const ui::Size s = size();
    label_->setFrame(ui::Rect(0, 0, s.width, s.height));
    const ui::Point mark(s.width / 2 - 80, s.height / 2);
    arrow_->setCenter(mark);
    spinner_->sizeToFit();
    spinner_->setCenter(mark);
}

void RefreshView::willMoveToSuperview(ui::View* newSuperview) {
    if (auto scroll = scroll_.lock(); scroll && newSuperview != scroll.get()) {
        // The observations go before the inset is given back, so that change is not reported to a
        // strip that is leaving.
        offsetObservation_.reset();
        sizeObservation_.reset();
        setInset(*scroll, 0);  // a view taken away while refreshing gives its room back
        scroll_.reset();
    }
}

void RefreshView::didMoveToSuperview() {
    auto* scroll = dynamic_cast<ui::ScrollView*>(superview());
    // Being added again to the same scroll view keeps the running observations instead of starting
    // a second pair.
    if (!scroll || scroll_.lock().get() == scroll) return;
    scroll_ = std::static_pointer_cast<ui::ScrollView>(scroll->shared_from_this());
    offsetObservation_ = scroll->observeContentOffset([this](ui::ScrollView& s) { scrolled(s); });
    sizeObservation_ = scroll->observeContentSize([this](ui::ScrollView& s) { contentChanged(s); });
    // Places the strip at once rather than at the first change of content.
    contentChanged(*scroll);
}

void RefreshView::endRefreshing() {
    machine_.endRefreshing();
}

// The inset without this strip's share: with inset.top at 80 and addedInset_ at 60, the header
// gets 20. Pull distances are measured against this, so they do not shift when the strip makes
// room for itself.
double RefreshView::baseInset(const ui::ScrollView& scroll) const {
    const ui::EdgeInsets& inset = scroll.contentInset();
    return (edge_ == Edge::Top ? inset.top : inset.bottom) - addedInset_;
}

void RefreshView::scrolled(ui::ScrollView& scroll) {
    if (adjusting_) return;
    place(scroll);
    machine_.update(pullDistance(scroll), scroll.isDragging());
}

void RefreshView::contentChanged(ui::ScrollView& scroll) {
    place(scroll);
    // The room wanted can depend on the content height, so it is worked out again, for instance
    // when new rows fill a short list while the footer is refreshing.
    updateInset();
}

void RefreshView::updateInset() {
    if (auto scroll = scroll_.lock()) setInset(*scroll, wantedInset(*scroll));
}

void RefreshView::setInset(ui::ScrollView& scroll, double added) {
    // Only the difference from the present share is applied, so changes made to the inset by
    // others survive: going from 60 to 90 adds 30. An unchanged share ends here, without starting
    // an animation.
    if (std::fabs(added - addedInset_) < 1e-9) return;
    ui::EdgeInsets inset = scroll.contentInset();
    (edge_ == Edge::Top ? inset.top : inset.bottom) += added - addedInset_;
    addedInset_ = added;
    // The change moves the offset; that move is ours, not a pull.
    adjusting_ = true;
    if (scroll.isDragging() || scroll.isDecelerating()) {
        scroll.setContentInset(inset);
    } else {
        // This relies on the block running before animate returns: it captures inset and scroll by
        // reference, and adjusting_ is cleared right after it.
        ui::View::animate(kInsetSeconds, [&] { scroll.setContentInset(inset); });
    }
    adjusting_ = false;
}

void RefreshView::stateChanged(State from, State to) {
    label_->setText(textFor(to));
    const bool busy = to == State::Refreshing;
    if (busy) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
    arrow_->setHidden(busy || to == State::NoMoreData);
    // The arrow points away from the content until a release would refresh.
    const bool ready = to == State::ReadyToRefresh;
    // The header's arrow points down and turns up once ready; the footer's points up and turns
    // down.
    const ui::Transform arrowTurn = turned(edge_ == Edge::Top ? ready : !ready);
    if (from == to) {
        arrow_->setTransform(arrowTurn);
    } else {
        auto arrow = arrow_;
        ui::View::animate(kFlipSeconds, [arrow, arrowTurn] { arrow->setTransform(arrowTurn); });
    }
    if (from == to) return;
    updateInset();
    if (to == State::Refreshing) {
        ++refreshCount_;
        // The action is queued, not called, so the state change and the scroll callback that led
        // to it finish first, and an action may call endRefreshing at once. It is dropped if the
        // view has been destroyed by then, but not if the view was merely taken off the list.
        base::mainQueue().async([weak = std::weak_ptr<ui::View>(weak_from_this()), action = action_] {
            if (!weak.lock()) return;
            if (action) action();
        });
    }
}

// ---- header

RefreshHeader::RefreshHeader(RefreshAction action) : RefreshView(Edge::Top, std::move(action)) {}

std::shared_ptr<RefreshHeader> RefreshHeader::make(RefreshAction action) {
    return ui::make<RefreshHeader>(std::move(action));
}

std::string RefreshHeader::textFor(State state) const {
    switch (state) {
        case State::ReadyToRefresh:
            return "释放更新";
        case State::Refreshing:
            return "加载中...";
        default:
            return "下拉刷新";
    }
}

double RefreshHeader::pullDistance(const ui::ScrollView& scroll) const {
    // At rest the offset is minus the base inset. With a base of 20, an offset of -80 is a pull of
    // 60, and an offset of 0 gives -20, which the machine treats as no pull.
    return -(scroll.contentOffset().y + baseInset(scroll));
}

void RefreshHeader::place(ui::ScrollView& scroll) {
    // The strip sits just above the content's origin, so it comes into sight only when the list is
    // pulled down or the inset makes room.
    setFrame(ui::Rect(0, -kHeight, scroll.size().width, kHeight));
}

double RefreshHeader::wantedInset(const ui::ScrollView&) const {
    return state() == State::Refreshing ? kHeight : 0;
}

// ---- footer

RefreshFooter::RefreshFooter(RefreshAction action) : RefreshView(Edge::Bottom, std::move(action)) {}

std::shared_ptr<RefreshFooter> RefreshFooter::make(RefreshAction action) {
    return ui::make<RefreshFooter>(std::move(action));
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    machine().endRefreshingWithNoMoreData();
}

void RefreshFooter::resetNoMoreData() {
    machine().resetNoMoreData();
}

std::string RefreshFooter::textFor(State state) const {
    switch (state) {
        case State::ReadyToRefresh:
            return "释放加载更多";
        case State::Refreshing:
            return "加载中...";
        case State::NoMoreData:
            return "已无更多数据";
        default:
            return "上拉加载更多";
    }
}

// The strip follows the content, or lies at the bottom of the visible area when the content is
// shorter. For a list 600 high with a top inset of 20 and no base inset below, content of 300 puts
// it at 580 and content of 1000 at 1000.
double RefreshFooter::stripTop(const ui::ScrollView& scroll) const {
    const double visible = scroll.size().height - scroll.contentInset().top - baseInset(scroll);
    return std::max(scroll.contentSize().height, visible);
}

double RefreshFooter::pullDistance(const ui::ScrollView& scroll) const {
    // An empty list reports no pull, so dragging it cannot start loading more; place hides the
    // strip as well.
    if (scroll.contentSize().height <= 0) return 0;
    // The offset at which the content's end (or, for short content, its top) rests.
    const double restingEnd = stripTop(scroll) + baseInset(scroll) - scroll.size().height;
    // For a list 600 high without insets and content of 1000, the end rests at offset 400, so an
    // offset of 460 is a pull of 60.
    return scroll.contentOffset().y - restingEnd;
}

void RefreshFooter::place(ui::ScrollView& scroll) {
    setHidden(scroll.contentSize().height <= 0);
    setFrame(ui::Rect(0, stripTop(scroll), scroll.size().width, kHeight));
}

double RefreshFooter::wantedInset(const ui::ScrollView& scroll) const {
    if (scroll.contentSize().height <= 0) return 0;
    // The room also stays in NoMoreData, so the closing text remains in reach below the content.
    if (state() != State::Refreshing && state() != State::NoMoreData) return 0;
    // Room for the strip, and for the gap above it when the content is shorter than the list.
    return kHeight + (stripTop(scroll) - scroll.contentSize().height);
}

}  // namespace kits
