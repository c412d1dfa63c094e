#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kits/PullRefresh.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Label;
class ActivityIndicator;
}  // namespace ui

namespace kits {

// What a refresh view runs when a pull starts a refresh.
using RefreshAction = std::function<void()>;

// The common part of the pull-to-refresh header and footer: a strip of the list's width with a text,
// an arrow and a spinner, attached to a scroll view through its header or footer slot. It watches the
// scroll view's offset and content size and drives a PullRefreshMachine. When a refresh starts, it
// keeps its strip in view by opening the scroll view's inset on its edge and runs the action on the
// main queue (one turn later); the screen ends the refresh when its load is done.
class RefreshView : public ui::View {
  public:
    using State = PullRefreshMachine::State;
    static constexpr double kHeight = 54;

    ~RefreshView() override;

    State state() const { return machine_.state(); }
    bool isRefreshing() const { return machine_.isRefreshing(); }
    // Ends the refresh: the strip leaves the inset again and the view is idle.
    void endRefreshing();

    // The text shown now, and the parts (for tests and looks).
    const std::string& text() const;
    ui::Label& label() { return *label_; }
    ui::View& arrow() { return *arrow_; }
    ui::ActivityIndicator& spinner() { return *spinner_; }
    // How much the view has added to its edge of the scroll view's inset.
    double addedInset() const { return addedInset_; }
    // The action runs (refreshes started so far, for tests).
    int refreshCount() const { return refreshCount_; }

    void layoutSubviews() override;
    void willMoveToSuperview(ui::View* newSuperview) override;
    void didMoveToSuperview() override;

  protected:
    enum class Edge { Top, Bottom };
    RefreshView(Edge edge, RefreshAction action);
    void didMake() override;

    PullRefreshMachine& machine() { return machine_; }
    // The text of each state.
    virtual std::string textFor(State state) const = 0;
    // How far the list is pulled past this view's edge (points; 0 or less when it is not).
    virtual double pullDistance(const ui::ScrollView& scroll) const = 0;
    // Where the strip goes in the scroll view's content, and whether it shows at all.
    virtual void place(ui::ScrollView& scroll) = 0;
    // The inset the strip needs on its edge in the current state.
    virtual double wantedInset(const ui::ScrollView& scroll) const = 0;
    // The inset on this view's edge without what the view added.
    double baseInset(const ui::ScrollView& scroll) const;
    ui::ScrollView* scrollView() const { return scroll_.lock().get(); }
    // Opens or closes the inset to what the state needs (animated when the list is at rest).
    void updateInset();

  private:
    void stateChanged(State from, State to);
    void scrolled(ui::ScrollView& scroll);
    void contentChanged(ui::ScrollView& scroll);
    void setInset(ui::ScrollView& scroll, double added);

    Edge edge_;
    RefreshAction action_;
    PullRefreshMachine machine_{kHeight};
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> arrow_;
    std::shared_ptr<ui::ActivityIndicator> spinner_;
    std::weak_ptr<ui::ScrollView> scroll_;
    ui::ScrollObservation offsetObservation_;
    ui::ScrollObservation sizeObservation_;
    double addedInset_ = 0;
    int refreshCount_ = 0;
    bool adjusting_ = false;
};

// The pull-down header: above the list's first row; pulled down past its height and let go, it
// refreshes. Texts: "下拉刷新", "释放更新", "加载中...".
class RefreshHeader : public RefreshView {
  public:
    explicit RefreshHeader(RefreshAction action);
    static std::shared_ptr<RefreshHeader> make(RefreshAction action);
    std::string className() const override { return "RefreshHeader"; }

  protected:
    std::string textFor(State state) const override;
    double pullDistance(const ui::ScrollView& scroll) const override;
    void place(ui::ScrollView& scroll) override;
    double wantedInset(const ui::ScrollView& scroll) const override;
};

// The pull-up footer: below the list's last row (hidden while the list has no content); pulled up
// past its height and let go, it loads more. It can end a load in the no-more-data state, where it
// shows "已无更多数据" at the end of the list and pulls no longer start it, and leave that state again.
// Texts: "上拉加载更多", "释放加载更多", "加载中...", "已无更多数据".
class RefreshFooter : public RefreshView {
  public:
    explicit RefreshFooter(RefreshAction action);
    static std::shared_ptr<RefreshFooter> make(RefreshAction action);
    std::string className() const override { return "RefreshFooter"; }

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    bool hasNoMoreData() const { return state() == State::NoMoreData; }

  protected:
    std::string textFor(State state) const override;
    double pullDistance(const ui::ScrollView& scroll) const override;
    void place(ui::ScrollView& scroll) override;
    double wantedInset(const ui::ScrollView& scroll) const override;

  private:
    // The top of the strip in content coordinates: under the content, or at the bottom of the
    // visible area when the content is shorter.
    double stripTop(const ui::ScrollView& scroll) const;
};

}  // namespace kits
