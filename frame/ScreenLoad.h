#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/Http.h"
#include "base/OwnedTimer.h"
#include "base/Queue.h"
#include "core/InitData.h"
#include "ui/Make.h"
#include "ui/ViewController.h"

// Requests bound to their screen. A screen's load is one call: the shared loading overlay covers the
// screen (or not), the blocking request runs on the global queue and returns its result, then on the
// main queue the overlay comes down and the result is applied, only while the screen still lives.
// The screen is held weakly meanwhile: a screen popped during its request is simply gone and its
// result dropped; the exchange it waits for is cut then (once its request has gone out whole), so the
// worker is free at once. Rows and fields change in `apply`, on the main queue, and nowhere else.
//
//   void RecruitmentDetailViewController::load() {
//       frame::load(this, [id = rid_] { return ITF_Other().jobfairShowByID(id); },
//                   [](RecruitmentDetailViewController& s, std::optional<T_Jobfair> fair) {
//                       if (fair) s.jobfair_ = std::move(fair);
//                       s.drawView();
//                   });
//   }
//
// `request` runs on a worker thread: it captures values (a copy of the query), never the screen.
// `load` and `Loads` take one road (detail::send, on base::postAndReply), and so does work that is no
// screen's (a sheet's photo, the application's lookup); the requests a screen makes on the main thread
// on purpose are the named cases of net/MainThreadRequest.h.
namespace frame {

enum class Overlay { Shown, None };

namespace detail {
// Takes the overlay down from the screen's view when it still covers it; when the screen went with
// the overlay on it, only stops the overlay's spinner (nothing else is covered by it).
void overlayDone(bool shown, const std::weak_ptr<ui::View>& covered);
void overlayShow(ui::View& view);
// The overlay rule of cancellable loads: the overlay comes off `covered` only when it is still there
// (another screen may have taken it meanwhile: then `covered` is only made touchable again); when
// `covered` went, the spinner stops unless another view took the overlay.
void overlayOff(const std::weak_ptr<ui::View>& covered);

// What the replies of one `Loads` hold weakly: the round they were started in and the overlay.
struct LoadsState {
    uint64_t round = 0;
    int overlaid = 0;                 // loads of this round under way that put the overlay up
    std::weak_ptr<ui::View> covered;  // the view they put it on
    // What cuts the exchanges of this round's loads; a new one each round.
    std::shared_ptr<base::http::Cancel> exchanges = std::make_shared<base::http::Cancel>();
    void overlayUp(const std::shared_ptr<ui::View>& view);
    void overlayEnded();  // one of them ended: the last one takes it down
    void cancel();        // a new round: its exchanges are cut, the overlay comes down now
    // Whether a reply of `round` is still wanted (the loads live and were not cancelled since); a
    // wanted reply's part of the overlay (`overlaid`) ends here. A cancelled load's overlay came down
    // when it was cancelled.
    static bool wanted(const std::weak_ptr<LoadsState>& state, uint64_t round, bool overlaid);
};

// The road of every load: `request` on the global queue, its exchanges cut once `cancel` is, then
// `reply` with its result on the main queue.
template <class Request, class Reply>
void send(std::shared_ptr<base::http::Cancel> cancel, Request request, Reply reply) {
    base::postAndReply(
        [cancel = std::move(cancel), request = std::move(request)]() mutable {
            const base::http::CancelScope scope(cancel);
            return request();
        },
        std::move(reply));
}
}  // namespace detail

template <class Screen, class Request, class Apply>
void load(Screen* screen, Overlay overlay, Request request, Apply apply) {
    static_assert(std::is_base_of_v<ui::ViewController, Screen>, "load() binds a request to a screen");
    const bool shown = overlay == Overlay::Shown;
    std::weak_ptr<ui::View> covered;
    if (shown) {
        covered = screen->view();
        detail::overlayShow(*screen->view());
    }
    const std::shared_ptr<Screen> owner = ui::shared(screen);
    // The exchange is cut once the screen has gone.
    detail::send(
        std::make_shared<base::http::Cancel>(std::weak_ptr<const void>(owner)), std::move(request),
        [shown, covered, apply = base::whileAlive(owner, std::move(apply))](auto&&... result) mutable {
            detail::overlayDone(shown, covered);
            apply(std::forward<decltype(result)>(result)...);
        });
}

// With the loading overlay.
template <class Screen, class Request, class Apply>
void load(Screen* screen, Request request, Apply apply) {
    load(screen, Overlay::Shown, std::move(request), std::move(apply));
}

// The loads of one screen that it can cancel while it lives: a member of the screen (or of the view
// or list that loads), as a weak pointer factory is. Each load runs as `load` does: the request on the
// global queue, its result applied on the main queue while the owner lives. Besides, `cancelAll()`
// drops the results of every load under way, `restart` does that and starts one (the latest load is
// the one applied), and the member going with its owner drops them all. A dropped load's exchange is
// cut at once (once its request has gone out whole): its worker is free for the next load.
//
// The overlay: loads started with it cover the owner's view (a screen's view, or the view itself)
// until the last of them ends or is cancelled; it then comes off that view only when it still covers
// it (another screen may have taken it: then the view is only made touchable again). A reply that is
// no longer wanted never touches the overlay.
//
//   void CompanyListViewController::requestData() {  // the first page: the pages asked before are dropped
//       loads_.restart(
//           this, frame::Overlay::None,
//           [f = filters_] {
//               return ITF_Other().searchCompanyListByCitycategory(f.area, f.industry, f.nature,
//                                                                  f.scale, 0, f.key);
//           },
//           [](CompanyListViewController& s, std::optional<std::vector<T_CompanyList>> rows) {
//               if (!rows) return;  // no reply is no empty list: what shows stays (LoadFailedNotice)
//               s.sourceArrayM_ = std::move(*rows);
//               s.view_->setSourceArr(s.sourceArrayM_);
//               s.view_->tableView()->reloadData();
//           });
//   }
//   // A further page, beside the others, with `loads_.start` and the same arguments.
//
// Main thread.
class Loads {
  public:
    Loads() = default;
    ~Loads() { cancelAll(); }
    Loads(const Loads&) = delete;
    Loads& operator=(const Loads&) = delete;

    // Starts a load beside those under way. `owner` is a screen or a view, held weakly; `apply` is
    // given it and the result.
    template <class Owner, class Request, class Apply>
    void start(Owner* owner, Overlay overlay, Request request, Apply apply) {
        static_assert(std::is_base_of_v<ui::ViewController, Owner> || std::is_base_of_v<ui::View, Owner>,
                      "a load is bound to a screen or a view");
        std::shared_ptr<ui::View> covered;
        if (overlay == Overlay::Shown) {
            if constexpr (std::is_base_of_v<ui::ViewController, Owner>)
                covered = owner->view();
            else
                covered = ui::shared(static_cast<ui::View*>(owner));
        }
        run(covered, std::move(request), base::whileAlive(ui::shared(owner), std::move(apply)));
    }
    // Cancels every load under way, then starts this one.
    template <class Owner, class Request, class Apply>
    void restart(Owner* owner, Overlay overlay, Request request, Apply apply) {
        cancelAll();
        start(owner, overlay, std::move(request), std::move(apply));
    }
    // For an owner that is not a screen or a view (a list a screen keeps): `apply` is given the result
    // only, while these loads live and the load is not cancelled; `overlayOn` (may be null) is covered
    // meanwhile.
    template <class Request, class Apply>
    void start(const std::shared_ptr<ui::View>& overlayOn, Request request, Apply apply) {
        run(overlayOn, std::move(request), std::move(apply));
    }
    // Drops the results of every load under way; the overlay they put up comes down now.
    void cancelAll() { state_->cancel(); }

  private:
    template <class Request, class Apply>
    void run(const std::shared_ptr<ui::View>& covered, Request request, Apply apply) {
        if (covered) state_->overlayUp(covered);
        detail::send(state_->exchanges, std::move(request),
                     [state = std::weak_ptr<detail::LoadsState>(state_), round = state_->round,
                      overlaid = bool(covered), apply = std::move(apply)](auto&&... result) mutable {
                         if (detail::LoadsState::wanted(state, round, overlaid))
                             apply(std::forward<decltype(result)>(result)...);
                     });
    }

    std::shared_ptr<detail::LoadsState> state_ = std::make_shared<detail::LoadsState>();
};

}  // namespace frame
