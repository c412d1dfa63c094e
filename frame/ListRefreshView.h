#pragma once

namespace frame {

// What a paged list asks of a pull-to-refresh view, header or footer, of either kind the screens use.
// The view itself starts its refreshing action when the list is pulled past its edge (the screen
// wires that action to PagedList::reload() or loadNextPage()); the list then tells it how the load
// ended. Every method does nothing by default.
class ListRefreshView {
  public:
    virtual ~ListRefreshView() = default;
    // Shows the loading state and starts the view's action (lists whose first load starts by putting
    // their head view into the loading state).
    virtual void beginRefreshing() {}
    // The load ended (loaded or failed): back to the resting state, ready for the next pull.
    virtual void endRefreshing() {}
    // The load ended and there is no further page: the footer shows so, and a pull no longer starts
    // its action.
    virtual void endRefreshingWithNoMoreData() { endRefreshing(); }
    // Paging starts over (a reload): a pull starts the footer's action again.
    virtual void resetNoMoreData() {}
};

}  // namespace frame
