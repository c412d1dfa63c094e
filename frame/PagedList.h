#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/OwnedTimer.h"
#include "base/Queue.h"
#include "frame/ListRefreshView.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "ui/TableView.h"

namespace frame {

// Where a page begins: the page's index counted from 0, or the number of rows already held.
enum class PageStart { PageIndex, RowOffset };

// What a page request is given.
struct PageQuery {
    int start = 0;  // in the list's PageStart unit
    int size = 10;  // rows asked for
    bool first() const { return start == 0; }
};

// Where a list stands.
enum class ListState {
    Idle,          // nothing asked yet
    LoadingFirst,  // the first page (a reload) is under way
    LoadingNext,   // a further page is under way
    Shown,         // rows show
    Empty,         // the first page came back with no rows: the empty picture shows over the table
    Failed,        // no page has come (no reply, refused): the failed notice shows over the table, and
                   // a tap on it or a pull asks again
};

// The picture an empty list shows: "nodata.png", 138 × 93 points, centred in the content area.
std::shared_ptr<ui::View> noDataView();

namespace detail {
// The parts of a paged list that do not depend on its row type.
struct ListCore {
    explicit ListCore(std::function<void()> retry) : failed(std::move(retry)) {}
    ~ListCore();
    std::weak_ptr<ui::TableView> table;
    std::weak_ptr<ListRefreshView> header, footer;
    std::function<std::shared_ptr<ui::View>()> makeEmptyView = noDataView;
    std::shared_ptr<ui::View> emptyView;
    std::weak_ptr<ui::View> overlayOn;
    LoadFailedNotice failed;
    void showEmpty(bool empty);
    void showFailed(bool shown);
};
}  // namespace detail

// A list of rows that comes in pages, on a TableView. It asks `fetch` for a page on the global queue
// (a blocking request given the start and the page size; nullopt when the request failed) and takes
// the answer on the main queue, only while the list (the screen that holds it) lives. A reload or a
// new fetch (a filter change) cancels what was asked for before it: such a page is dropped when it
// arrives.
//
// After any failure the table and its refresh views stay, so a pull retries, and what shows stays: a
// failed reload keeps the rows (or the empty list the service gave) and the state they had; a failed
// further page leaves the rows and the next start as they were. Only a list that has shown nothing yet
// is left Failed: the failed notice (LoadFailedNotice) shows over its table, and a tap on it asks again.
// A missing reply never shows as an empty list. A first page with no rows shows the empty picture
// over the table (one at most), and the next page with rows takes it away.
//
// Two facts that different lists call "last" are told apart: endOfData() says that no further page
// is asked for (the newest page came back with fewer rows than asked); lastPageWasFull() says that
// the newest page held a whole page of rows.
//
// The screen is the table's data source and reads rows(); the list reloads the table when rows
// change and tells the refresh views how each load ended. Main thread.
//
//   SampleListScreen::SampleListScreen()  // tests/frame/SampleScreens.cpp
//       : list_(kPageSize, frame::PageStart::PageIndex,
//               [](frame::PageQuery q) { return SampleRequests().page(q.start, q.size); }) {}
//   void SampleListScreen::viewDidLoad() {
//       ...
//       list_.attach(table_, header_, footer_);  // told how each load ends; a drag past the top
//       list_.reload();                          // calls reload(), past the bottom loadNextPage()
//   }
template <class Row>
class PagedList {
  public:
    using Page = std::optional<std::vector<Row>>;
    using Fetch = std::function<Page(PageQuery)>;

    PagedList(int pageSize, PageStart start, Fetch fetch)
        : pageSize_(pageSize > 0 ? pageSize : 1),
          start_(start),
          fetch_(std::move(fetch)),
          // The notice goes with the core, which goes with this list: its tap never outlives it.
          core_(std::make_shared<detail::ListCore>([this] { reload(); })) {}
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;
    ~PagedList() = default;

    // The table the rows show in and its refresh views (each may be null), held weakly.
    void attach(const std::shared_ptr<ui::TableView>& table, std::weak_ptr<ListRefreshView> header = {},
                std::weak_ptr<ListRefreshView> footer = {}) {
        core_->table = table;
        core_->header = std::move(header);
        core_->footer = std::move(footer);
    }
    // Covers this view with the loading overlay while a first page loads (none by default).
    void setOverlayOn(const std::shared_ptr<ui::View>& view) { core_->overlayOn = view; }
    // What shows over the table when the first page is empty (noDataView by default; null: nothing).
    void setEmptyView(std::function<std::shared_ptr<ui::View>()> make) {
        core_->makeEmptyView = std::move(make);
    }
    // Lists whose footer asks for the next page `delaySeconds` after the pull. The request itself
    // runs on the global queue, as every page does: the window never waits for it.
    void setNextPageDelay(double delaySeconds) { nextPageDelay_ = delaySeconds; }
    // Told after every change of rows or state (counts, titles).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Asks for the first page again; whatever is under way is dropped when it arrives.
    void reload() { request(true); }
    // A new way to fetch (a filter or keyword change), then the first page.
    void reload(Fetch fetch) {
        fetch_ = std::move(fetch);
        request(true);
    }
    // Asks for the next page, unless a load is under way, paging has reached the end of the data, or
    // nothing is shown yet (then the first page is asked for).
    void loadNextPage() {
        if (state_ == ListState::LoadingFirst || state_ == ListState::LoadingNext) return;
        if (state_ == ListState::Idle || state_ == ListState::Failed || state_ == ListState::Empty) {
            request(true);
            return;
        }
        if (endOfData_) {
            if (auto footer = core_->footer.lock()) footer->endRefreshingWithNoMoreData();
            return;
        }
        request(false);
    }

    const std::vector<Row>& rows() const { return rows_; }
    ListState state() const { return state_; }
    bool endOfData() const { return endOfData_; }
    bool lastPageWasFull() const { return lastPageWasFull_; }
    int pageSize() const { return pageSize_; }
    // Pages taken since the last reload.
    int pagesLoaded() const { return pages_; }
    // Changes rows in place (a row deleted or edited by the screen); the table reloads.
    template <class Change>
    void edit(Change change) {
        change(rows_);
        if (auto table = core_->table.lock()) table->reloadData();
        changed();
    }

  private:
    void request(bool first) {
        if (first) loads_.cancelAll();
        PageQuery query{0, pageSize_};
        if (!first) query.start = start_ == PageStart::PageIndex ? pages_ : int(rows_.size());
        state_ = first ? ListState::LoadingFirst : ListState::LoadingNext;
        pendingNext_.cancel();  // a reload replaces a next page still waiting
        changed();
        if (!first && nextPageDelay_) {
            pendingNext_ = base::DelayedCall(*nextPageDelay_, [this, query] { fetch(query, false); });
            return;
        }
        fetch(query, first);
    }

    // The request on the global queue (it blocks), the page applied on the main queue while this list
    // lives; a first page covers its overlay view meanwhile.
    void fetch(PageQuery query, bool first) {
        loads_.start(
            first ? core_->overlayOn.lock() : nullptr,
            [fetch = fetch_, query] { return fetch ? fetch(query) : Page{}; },
            [this, first](Page page) { apply(std::move(page), first); });
    }

    void apply(Page page, bool first) {
        const auto header = core_->header.lock();
        const auto footer = core_->footer.lock();
        if (header) header->endRefreshing();
        if (!page) {
            // Failed: everything stays as it was, so a pull asks again. Before any page came, the
            // list says that it failed, never that it is empty.
            const bool shownBefore = answered_ == ListState::Shown || answered_ == ListState::Empty;
            state_ = shownBefore ? answered_ : ListState::Failed;
            core_->showFailed(!shownBefore);
            if (footer) footer->endRefreshing();
            changed();
            return;
        }
        const int got = int(page->size());
        if (first) {
            rows_ = std::move(*page);
            pages_ = 1;
        } else {
            rows_.insert(rows_.end(), std::make_move_iterator(page->begin()),
                         std::make_move_iterator(page->end()));
            ++pages_;
        }
        endOfData_ = got < pageSize_;
        lastPageWasFull_ = got == pageSize_;
        state_ = rows_.empty() ? ListState::Empty : ListState::Shown;
        answered_ = state_;
        core_->showFailed(false);
        core_->showEmpty(state_ == ListState::Empty);
        // The table shows the new rows before the footer hears of them: a footer that moves the
        // table's inset lays the rows out, asking for each row it shows by index.
        if (auto table = core_->table.lock()) table->reloadData();
        if (footer) {
            if (first) footer->resetNoMoreData();
            if (endOfData_)
                footer->endRefreshingWithNoMoreData();
            else
                footer->endRefreshing();
        }
        changed();
    }

    void changed() {
        if (onChange_) onChange_();
    }

    const int pageSize_;
    const PageStart start_;
    Fetch fetch_;
    std::function<void()> onChange_;
    std::vector<Row> rows_;
    ListState state_ = ListState::Idle;
    ListState answered_ = ListState::Idle;  // the state the last page that came left
    int pages_ = 0;
    bool endOfData_ = false;
    bool lastPageWasFull_ = false;
    std::shared_ptr<detail::ListCore> core_;
    std::optional<double> nextPageDelay_;
    base::DelayedCall pendingNext_;  // cancelled with the list
    Loads loads_;                    // cancelled with the list
};

}  // namespace frame
