#pragma once
#include <functional>

namespace kits {

// The states of a pull-to-refresh view, with the moves between them. It knows nothing of views: its
// owner tells it how far the list is pulled past its edge and whether a finger holds it, and it says
// when a refresh starts. Shared by every refresh view of the system (headers and footers alike).
//
//   Idle -- pulled past the edge --> Pulling -- pulled past the threshold --> ReadyToRefresh
//   ReadyToRefresh -- pulled back under it --> Pulling -- pulled back to the edge --> Idle
//   ReadyToRefresh -- released --> Refreshing -- endRefreshing --> Idle
//   any -- endRefreshingWithNoMoreData --> NoMoreData -- resetNoMoreData --> Idle
//
// A pull that is released before the threshold goes back to Idle; a list moving on its own (a bounce,
// a flick) never starts a refresh. While refreshing or out of data, pulls change nothing.
class PullRefreshMachine {
  public:
    enum class State { Idle, Pulling, ReadyToRefresh, Refreshing, NoMoreData };
    using Listener = std::function<void(State from, State to)>;

    // `threshold`: the pull (points past the edge) that must be exceeded to refresh on release.
    explicit PullRefreshMachine(double threshold = 54);

    State state() const { return state_; }
    double threshold() const { return threshold_; }
    void setThreshold(double threshold) { threshold_ = threshold; }
    bool isRefreshing() const { return state_ == State::Refreshing; }

    // Told after every move of the list. Returns true when this move started a refresh (a release
    // past the threshold).
    bool update(double pull, bool dragging);
    // Starts a refresh without a pull; false (and nothing changes) while refreshing or out of data.
    bool beginRefreshing();
    // Back to Idle after a refresh; false when none was under way.
    bool endRefreshing();
    // Ends any refresh and stops every later pull from starting one.
    void endRefreshingWithNoMoreData();
    // Leaves the no-more-data state (a no-op in any other state).
    void resetNoMoreData();

    // Hears every change of state, after it happened.
    void setListener(Listener listener) { listener_ = std::move(listener); }

  private:
    void moveTo(State state);
    State state_ = State::Idle;
    double threshold_;
    Listener listener_;
};

}  // namespace kits
