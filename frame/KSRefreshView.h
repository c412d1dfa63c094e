#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frame/ListRefreshView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class ActivityIndicator;
class ImageView;
class Label;
}  // namespace ui

class KSRefreshView;

// Hears of a refresh view's state changes and when its loading should start. Both do nothing by
// default.
class KSRefreshViewDelegate {
  public:
    virtual ~KSRefreshViewDelegate() = default;
    virtual void refreshViewDidChangeState(KSRefreshView&, int) {}
    // The view entered the loading state: the receiver starts the load (compare the view with the
    // scroll view's header() and footer() to tell a reload from a next page).
    virtual void refreshViewDidLoading(KSRefreshView&) {}
};

// What the pull-down and pull-up views share: their state (1 idle, 2 pulling, 3 armed, 4 loading; 0
// until the first change), the scroll view they watch and the insets it had when they were attached,
// and the delegate. Attached through ui::ScrollView::setHeader / setFooter: when the view moves into a
// scroll view it records that view's content inset and starts watching it; leaving it ends the watch.
// The scroll view and the delegate are held weakly; the scroll view owns its refresh views.
//
// A paged list drives it as a frame::ListRefreshView: beginRefreshing is state 4, endRefreshing state
// 1; a pull-up view ends with no more data by going to state 1 and then onto its last page.
class KSRefreshView : public ui::View, public frame::ListRefreshView {
  public:
    enum State { Idle = 1, Pulling = 2, Armed = 3, Loading = 4 };
    static constexpr double kHeight = 60;

    int state() const { return state_; }
    // Stores the state and tells the delegate; the looks then update themselves.
    virtual void setState(int state);

    std::shared_ptr<ui::ScrollView> targetView() const { return target_.lock(); }
    void setTargetView(const std::shared_ptr<ui::ScrollView>& view) { target_ = view; }
    const ui::EdgeInsets& targetViewOriginalEdgeInsets() const { return originalInsets_; }
    void setTargetViewOriginalEdgeInsets(const ui::EdgeInsets& insets) { originalInsets_ = insets; }

    std::shared_ptr<KSRefreshViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KSRefreshViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void willMoveToSuperview(ui::View* newSuperview) override;

    void beginRefreshing() override { setState(Loading); }
    void endRefreshing() override { setState(Idle); }

  protected:
    explicit KSRefreshView(const ui::Rect& frame);
    virtual void observe(ui::ScrollView& scroll) = 0;
    // Sends refreshViewDidLoading to the delegate.
    void tellLoading();
    // Animates the target view's content inset (0.3 s); `done` runs when it lands.
    void animateInset(const ui::EdgeInsets& inset, std::function<void()> done = {});
    // Stores a state without telling anyone.
    void storeState(int state) { state_ = state; }

    ui::ScrollObservation offsetObservation_;
    ui::ScrollObservation sizeObservation_;

  private:
    int state_ = 0;
    std::weak_ptr<ui::ScrollView> target_;
    std::weak_ptr<KSRefreshViewDelegate> delegate_;
    ui::EdgeInsets originalInsets_;
};

// The pull-down view: above the list, (0, -60, screen width, 60). Pulled more than 60 points while
// dragging (after being seen pulled less) it arms; let go armed, it loads.
class KSHeadRefreshView : public KSRefreshView {
  public:
    KSHeadRefreshView();
    std::string className() const override { return "KSHeadRefreshView"; }
    // Runs the state machine for a new content offset.
    void scrolled(double y, bool dragging);

  protected:
    void observe(ui::ScrollView& scroll) override;
};

// The pull-up view: under the list's content, hidden while the content is not taller than the list.
// Pulled past its top by 60 points while dragging it arms; let go armed, it loads. On its last page it
// ignores pulls and setState until setIsLastPage(false).
class KSFootRefreshView : public KSRefreshView {
  public:
    KSFootRefreshView();
    std::string className() const override { return "KSFootRefreshView"; }
    bool isLastPage() const { return isLastPage_; }
    virtual void setIsLastPage(bool last) { isLastPage_ = last; }
    void scrolled(double y, bool dragging);
    void contentSizeChanged(double height);

    void endRefreshingWithNoMoreData() override {
        setState(Idle);
        setIsLastPage(true);
    }
    void resetNoMoreData() override { setIsLastPage(false); }

  protected:
    void observe(ui::ScrollView& scroll) override;
    bool isLastPage_ = false;
};

// The pull-down look: an arrow, a spinner and a caption ("下拉刷新", "松开刷新", "加载中...").
class KSDefaultHeadRefreshView : public KSHeadRefreshView {
  public:
    KSDefaultHeadRefreshView();
    // Made with a delegate (held weakly).
    static std::shared_ptr<KSDefaultHeadRefreshView> make(std::weak_ptr<KSRefreshViewDelegate> delegate = {});
    std::string className() const override { return "KSDefaultHeadRefreshView"; }
    void setState(int state) override;

    ui::Label& titleLabel() { return *titleLabel_; }
    ui::ImageView& arrowImageView() { return *arrowImageView_; }
    ui::ActivityIndicator& indicatorView() { return *indicatorView_; }

    // Turns the arrow by `angle` and fades it out (hide) or in, over 0.2 s.
    void rotateArrow(float angle, bool hide);
    void setScrollViewContentInset(const ui::EdgeInsets& inset);

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImageView_;
    std::shared_ptr<ui::ActivityIndicator> indicatorView_;
};

// The pull-up look: a spinner and a caption ("加载更多数据", "松开刷新", "已无更新的数据"). Starts hidden.
class KSDefaultFootRefreshView : public KSFootRefreshView {
  public:
    KSDefaultFootRefreshView();
    static std::shared_ptr<KSDefaultFootRefreshView> make(std::weak_ptr<KSRefreshViewDelegate> delegate = {});
    std::string className() const override { return "KSDefaultFootRefreshView"; }
    void setState(int state) override;
    // True: idle at once (no delegate message), "已无更新的数据", the bottom inset opened by 60 at once.
    // False: the caption "加载更多数据" only.
    void setIsLastPage(bool last) override;

    ui::Label& titleLabel() { return *titleLabel_; }
    ui::ActivityIndicator& indicatorView() { return *indicatorView_; }

  protected:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ActivityIndicator> indicatorView_;
};

// A pull-up view that starts loading as soon as the list is pulled past its end: pulling, armed and
// loading all show the spinner and keep the view in sight. The delegate hears refreshViewDidLoading
// once per load, when the view leaves its rest; the screen ends the load with setState(1).
class KSAutoFootRefreshView : public KSDefaultFootRefreshView {
  public:
    static std::shared_ptr<KSAutoFootRefreshView> make(std::weak_ptr<KSRefreshViewDelegate> delegate = {});
    std::string className() const override { return "KSAutoFootRefreshView"; }
    void setState(int state) override;
};
