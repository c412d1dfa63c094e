/*
 * Adds pull-to-refresh at the head and load-more at the foot of a scroll view. When such a view is
 * put into a scroll view, willMoveToSuperview notes the insets and starts the observers; offset
 * changes then reach scrolled, which picks the next state from the position and from whether the
 * user is dragging. The base setState stores the state and tells the delegate, and the overrides
 * add captions, arrow, indicator and insets. While a view is Loading it ignores scrolling, so that
 * state has to be ended from elsewhere once the load is done.
 */
#include "frame/KSRefreshView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/ActivityIndicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const ui::TextStyle kCaption{gfx::Font::system(16), gfx::Color::darkGray(), gfx::TextAlign::Center};

std::shared_ptr<ui::Label> makeCaption(const std::string& text) {
    // The caption covers the whole refresh view, so the constructors add the arrow and the
    // indicator after it to lie on top.
    auto label = ui::makeLabel(ui::Rect(0, 0, InitData::AllWidth(), KSRefreshView::kHeight), text, kCaption);
    label->setAutoresizingMask(ui::FlexibleWidth);
    return label;
}

std::shared_ptr<ui::ActivityIndicator> makeIndicator(ui::Point center) {
    auto indicator = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    // The size has to be final before the centre is set.
    indicator->sizeToFit();
    indicator->setCenter(center);
    indicator->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    return indicator;
}

}  // namespace

// ---- KSRefreshView

KSRefreshView::KSRefreshView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::FlexibleWidth);
}

// The state is stored before the delegate hears of it. The overrides call this first and change
// their look afterwards.
void KSRefreshView::setState(int state) {
    state_ = state;
    if (auto delegate = delegate_.lock()) delegate->refreshViewDidChangeState(*this, state);
}

void KSRefreshView::willMoveToSuperview(ui::View* newSuperview) {
    // Old observations go first, so that a move from one scroll view to another leaves nothing
    // listening to the former.
    offsetObservation_.reset();
    sizeObservation_.reset();
    auto* scroll = dynamic_cast<ui::ScrollView*>(newSuperview);
    if (!scroll) {
        // Taken out (or put into something that does not scroll): nothing to watch.
        if (!newSuperview) target_.reset();
        return;
    }
    target_ = std::static_pointer_cast<ui::ScrollView>(scroll->shared_from_this());
    // Copied when the view is added, and later insets are computed from this copy. Insets the host
    // sets afterwards are not counted in, so they should be in place before the view is added.
    originalInsets_ = scroll->contentInset();
    observe(*scroll);
}

void KSRefreshView::tellLoading() {
    // The delegate may take this view out of its scroll view while it loads.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->refreshViewDidLoading(*this);
}

void KSRefreshView::animateInset(const ui::EdgeInsets& inset, std::function<void()> done) {
    auto scroll = target_.lock();
    // Without a scroll view nothing is animated and done is not called.
    if (!scroll) return;
    ui::View::animate(
        0.3, [scroll, inset] { scroll->setContentInset(inset); },
        [done = std::move(done)] {
            if (done) done();
        });
}

// ---- KSHeadRefreshView

KSHeadRefreshView::KSHeadRefreshView()
    : KSRefreshView(ui::Rect(0, -kHeight, InitData::AllWidth(), kHeight)) {}

void KSHeadRefreshView::observe(ui::ScrollView& scroll) {
    // The observer holds this view weakly, so the registration does not keep it alive.
    offsetObservation_ =
        scroll.observeContentOffset([weak = std::weak_ptr<ui::View>(weak_from_this())](ui::ScrollView& s) {
            if (auto self = weak.lock())
                static_cast<KSHeadRefreshView&>(*self).scrolled(s.contentOffset().y, s.isDragging());
        });
}

void KSHeadRefreshView::scrolled(double y, bool dragging) {
    const int now = state();
    if (now == Loading) return;
    // T is the resting top inset and F the view's own negative y. Supposing T = 20 and F = -60,
    // the list rests at y = -20, Pulling covers -80 < y < -20 and Armed begins below -80. At
    // exactly -80 a drag keeps the state it has.
    const double T = targetViewOriginalEdgeInsets().top;
    const double F = frame().y();
    // The first step that changes the state ends the handling of this offset.
    auto step = [&](bool matches, int to) {
        if (!matches || to == now) return false;
        setState(to);
        return true;
    };
    // Letting go while Armed starts the load, wherever the offset is. Letting go while Pulling
    // matches nothing until the list has sprung back to -T, which gives Idle.
    if (step(!dragging && now == Armed, Loading)) return;
    if (step(F - T < y && y < -T && dragging, Pulling)) return;
    // Armed is reached from Pulling alone, so a drag has to report an offset inside the band
    // first.
    if (step(y < F - T && dragging && now == Pulling, Armed)) return;
    step(y >= -T && now != Idle, Idle);
}

// ---- KSFootRefreshView

KSFootRefreshView::KSFootRefreshView() : KSRefreshView(ui::Rect(0, 0, InitData::AllWidth(), kHeight)) {}

void KSFootRefreshView::observe(ui::ScrollView& scroll) {
    const std::weak_ptr<ui::View> weak = weak_from_this();
    // The size observer places the foot, and scrolled compares offsets with that place.
    sizeObservation_ = scroll.observeContentSize([weak](ui::ScrollView& s) {
        if (auto self = weak.lock())
            static_cast<KSFootRefreshView&>(*self).contentSizeChanged(s.contentSize().height);
    });
    offsetObservation_ = scroll.observeContentOffset([weak](ui::ScrollView& s) {
        if (auto self = weak.lock())
            static_cast<KSFootRefreshView&>(*self).scrolled(s.contentOffset().y, s.isDragging());
    });
}

void KSFootRefreshView::contentSizeChanged(double height) {
    auto scroll = targetView();
    if (!scroll) return;
    // Content that just fits counts as too short as well. A hidden foot also ignores offsets in
    // scrolled.
    setHidden(height <= scroll->frame().height());
    ui::Rect f = frame();
    // The foot goes below the content, at least kHeight down. With an original bottom inset of 0
    // and content 900 high, y is 900.
    f.origin.y = targetViewOriginalEdgeInsets().bottom + std::max(height, kHeight);
    setFrame(f);
}

void KSFootRefreshView::scrolled(double y, bool dragging) {
    const int now = state();
    if (isHidden() || isLastPage_ || now == Loading) return;
    auto scroll = targetView();
    if (!scroll) return;
    // v is the content position at the lower edge of the visible part. Supposing a kHeight of 60,
    // a foot at 900 and a scroll view 500 high, an offset of 420 gives v = 920 and Pulling; from
    // an offset of 460 on, v is at least 960 and the pull becomes Armed.
    const double v = y + scroll->frame().height();
    const double F = frame().y();
    auto step = [&](bool matches, int to) {
        if (!matches || to == now) return false;
        setState(to);
        return true;
    };
    if (step(!dragging && now == Armed, Loading)) return;
    if (step(F < v && v < F + kHeight && dragging, Pulling)) return;
    if (step(v >= F + kHeight && dragging && now == Pulling, Armed)) return;
    step(v <= F && now != Idle && now != Loading, Idle);
}

// ---- KSDefaultHeadRefreshView

KSDefaultHeadRefreshView::KSDefaultHeadRefreshView() {
    titleLabel_ = makeCaption("下拉刷新");
    arrowImageView_ =
        ui::makeImageView(ui::Rect(20, 10, 18, 36), gfx::Image::named("KSRefresh.bundle/arrow.png"));
    // The indicator takes the arrow's place: the centre of the frame above is x 29, y 28. The two
    // are therefore not meant to show together.
    indicatorView_ = makeIndicator(arrowImageView_->center());
    addSubview(titleLabel_);
    addSubview(arrowImageView_);
    addSubview(indicatorView_);
}

std::shared_ptr<KSDefaultHeadRefreshView> KSDefaultHeadRefreshView::make(
    std::weak_ptr<KSRefreshViewDelegate> delegate) {
    auto view = ui::make<KSDefaultHeadRefreshView>();
    view->setDelegate(std::move(delegate));
    return view;
}

void KSDefaultHeadRefreshView::setState(int state) {
    KSHeadRefreshView::setState(state);
    auto scroll = targetView();
    const ui::EdgeInsets original = targetViewOriginalEdgeInsets();
    switch (state) {
        case Idle:
        case Pulling: {
            titleLabel_->setText("下拉刷新");
            indicatorView_->stopAnimating();
            if (scroll) {
                // Starts from the current inset and replaces the top alone, because a foot view
                // may have changed the bottom.
                ui::EdgeInsets inset = scroll->contentInset();
                inset.top = original.top;
                setScrollViewContentInset(inset);
            }
            rotateArrow(0, state == Idle);
            break;
        }
        case Armed:
            titleLabel_->setText("松开刷新");
            rotateArrow(static_cast<float>(std::numbers::pi), false);
            break;
        case Loading: {
            titleLabel_->setText("加载中...");
            indicatorView_->startAnimating();
            if (scroll) {
                ui::EdgeInsets inset = scroll->contentInset();
                // Makes room for the view while it loads: an original top of 20 and a frame y of
                // -60 give 80.
                inset.top = original.top + std::abs(frame().y());
                setScrollViewContentInset(inset);
            }
            // Hides the arrow at once, since the indicator is already turning in the same place;
            // the animation after it then turns the arrow back unseen.
            arrowImageView_->setAlpha(0);
            rotateArrow(0, true);
            // Comes last, so a delegate that ends the load right away and sets a new state is not
            // overruled by the steps above.
            tellLoading();
            break;
        }
        default:
            break;
    }
}

void KSDefaultHeadRefreshView::rotateArrow(float angle, bool hide) {
    auto arrow = arrowImageView_;
    ui::View::animate(0.2, [arrow, angle, hide] {
        arrow->setTransform(ui::Transform::rotation(angle));
        arrow->setAlpha(hide ? 0 : 1);
    });
}

void KSDefaultHeadRefreshView::setScrollViewContentInset(const ui::EdgeInsets& inset) {
    const std::weak_ptr<ui::View> weak = weak_from_this();
    const double top = inset.top;
    animateInset(inset, [weak, top] {
        auto self = std::static_pointer_cast<KSDefaultHeadRefreshView>(weak.lock());
        // The state may have changed during the 0.3 seconds of the animation. The arrow fades only
        // if the view is still Idle and the inset went back to the original top, so a new pull
        // keeps its arrow.
        if (!self || self->state() != Idle || top != self->targetViewOriginalEdgeInsets().top) return;
        auto arrow = self->arrowImageView_;
        ui::View::animate(0.2, [arrow] { arrow->setAlpha(0); });
    });
}

// ---- KSDefaultFootRefreshView

KSDefaultFootRefreshView::KSDefaultFootRefreshView() {
    indicatorView_ = makeIndicator(ui::Point(InitData::AllWidth() / 2, 30));
    titleLabel_ = makeCaption("加载更多数据");
    addSubview(titleLabel_);
    addSubview(indicatorView_);
    // Stays hidden until contentSizeChanged finds content higher than the scroll view.
    setHidden(true);
}

std::shared_ptr<KSDefaultFootRefreshView> KSDefaultFootRefreshView::make(
    std::weak_ptr<KSRefreshViewDelegate> delegate) {
    auto view = ui::make<KSDefaultFootRefreshView>();
    view->setDelegate(std::move(delegate));
    return view;
}

void KSDefaultFootRefreshView::setState(int state) {
    // After the last page state changes are dropped whole: nothing is stored and the delegate
    // hears nothing.
    if (isLastPage_) return;
    KSFootRefreshView::setState(state);
    auto scroll = targetView();
    const ui::EdgeInsets original = targetViewOriginalEdgeInsets();
    switch (state) {
        case Idle:
        case Pulling:
            titleLabel_->setText("加载更多数据");
            indicatorView_->stopAnimating();
            if (scroll) {
                ui::EdgeInsets inset = original;
                inset.bottom = original.bottom + 55;
                animateInset(inset);
            }
            break;
        case Armed:
            titleLabel_->setText("松开刷新");
            break;
        case Loading:
            titleLabel_->setText("");
            indicatorView_->startAnimating();
            if (scroll) {
                ui::EdgeInsets inset = scroll->contentInset();
                // This is kHeight more than the bottom inset of the Idle state, so the foot stays
                // in view during the load and the room is taken back afterwards.
                inset.bottom = original.bottom + kHeight + 55;
                animateInset(inset);
            }
            tellLoading();
            break;
        default:
            break;
    }
}

void KSDefaultFootRefreshView::setIsLastPage(bool last) {
    if (last) {
        storeState(Idle);  // no delegate message, no inset animation
        titleLabel_->setText("已无更新的数据");
        indicatorView_->stopAnimating();
        if (auto scroll = targetView()) {
            ui::EdgeInsets inset = scroll->contentInset();
            inset.bottom = targetViewOriginalEdgeInsets().bottom + kHeight;
            scroll->setContentInset(inset);
        }
    } else {
        // Going back to more pages changes the caption and the flag; the state and the insets stay
        // as they are.
        titleLabel_->setText("加载更多数据");
    }
    isLastPage_ = last;
}

// ---- KSAutoFootRefreshView

std::shared_ptr<KSAutoFootRefreshView> KSAutoFootRefreshView::make(
    std::weak_ptr<KSRefreshViewDelegate> delegate) {
    auto view = ui::make<KSAutoFootRefreshView>();
    view->setDelegate(std::move(delegate));
    return view;
}

void KSAutoFootRefreshView::setState(int state) {
    if (isLastPage_) return;
    // One pull is one load: a pull that goes on from pulling to armed to loading while its page is
    // on the way starts no second load of the same page.
    const bool loadUnderway = this->state() == Pulling || this->state() == Armed || this->state() == Loading;
    // Past the default look: its captions, insets and load message are replaced here, not added to.
    KSFootRefreshView::setState(state);  // NOLINT(bugprone-parent-virtual-call): as said above
    // Pulling, Armed and Loading share one look here, because the load starts as soon as the pull
    // begins.
    switch (state) {
        case Idle:
            titleLabel_->setText("加载更多数据");
            indicatorView_->stopAnimating();
            break;
        case Pulling:
        case Armed:
        case Loading:
            titleLabel_->setText("");
            indicatorView_->startAnimating();
            if (auto scroll = targetView()) {
                ui::EdgeInsets inset = scroll->contentInset();
                inset.bottom = targetViewOriginalEdgeInsets().bottom + kHeight;
                animateInset(inset);
            }
            // Going from Idle to Pulling tells the delegate to load; the steps on to Armed and
            // Loading find loadUnderway true and do not. After a return to Idle the next pull
            // loads again.
            if (!loadUnderway) tellLoading();
            break;
        default:
            break;
    }
}
