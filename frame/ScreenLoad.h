#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/Http.h"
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
//   void JobListScreen::viewCanBeSee() {
//       frame::load(this, [query = query_] { return ITF_Other().searchJobs(query); },
//                   [](JobListScreen& s, std::optional<std::vector<T_Job>> jobs) { s.show(jobs); });
//   }
//
// `request` runs on a worker thread: it captures values (a copy of the query), never the screen.
// The few requests that run on the main thread stay plain synchronous calls.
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
};
}  // namespace detail

template <class Screen, class Request, class Apply>
void load(Screen* screen, Overlay overlay, Request request, Apply apply) {
    static_assert(std::is_base_of_v<ui::ViewController, Screen>, "load() binds a request to a screen");
    using Result = std::invoke_result_t<Request&>;
    std::weak_ptr<Screen> weak = ui::weak(screen);
    std::weak_ptr<ui::View> covered;
    if (overlay == Overlay::Shown) {
        covered = screen->view();
        detail::overlayShow(*screen->view());
    }
    const bool shown = overlay == Overlay::Shown;
    auto cancel = std::make_shared<base::http::Cancel>(std::weak_ptr<const void>(weak));
    base::globalQueue().async([weak = std::move(weak), covered = std::move(covered), shown,
                               cancel = std::move(cancel), request = std::move(request),
                               apply = std::move(apply)]() mutable {
        const auto run = [&] {
            const base::http::CancelScope scope(cancel);
            return request();
        };
        if constexpr (std::is_void_v<Result>) {
            run();
            base::mainQueue().async([weak, covered, shown, apply = std::move(apply)]() mutable {
                detail::overlayDone(shown, covered);
                if (auto self = weak.lock()) apply(*self);
            });
        } else {
            auto result = std::make_shared<std::optional<Result>>(run());
            base::mainQueue().async([weak, covered, shown, result, apply = std::move(apply)]() mutable {
                detail::overlayDone(shown, covered);
                if (auto self = weak.lock()) apply(*self, std::move(**result));
            });
        }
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
//   void CompanyListScreen::reload() {
//       loads_.restart(this, frame::Overlay::None, [f = filters_] { return ITF_Other().companies(f, 0); },
//                      [](CompanyListScreen& s, std::optional<std::vector<T_Company>> rows) { s.show(rows);
//                      });
//   }
//   void CompanyListScreen::nextPage() {  // beside the first page, cancelled by the next reload
//       loads_.start(this, frame::Overlay::None, [f = filters_, page = page_ + 1] { ... }, ...);
//   }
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
        run(covered, std::move(request), Bound<Owner, Apply>{ui::weak(owner), std::move(apply)});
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
    template <class Owner, class Apply>
    struct Bound {
        std::weak_ptr<Owner> owner;
        Apply apply;
        template <class... Result>
        void operator()(Result&&... result) {
            if (auto self = owner.lock()) apply(*self, std::forward<Result>(result)...);
        }
    };

    template <class Request, class Apply>
    void run(const std::shared_ptr<ui::View>& covered, Request request, Apply apply) {
        using Result = std::invoke_result_t<Request&>;
        if (covered) state_->overlayUp(covered);
        base::globalQueue().async([state = std::weak_ptr<detail::LoadsState>(state_), round = state_->round,
                                   cancel = state_->exchanges, overlaid = bool(covered),
                                   request = std::move(request), apply = std::move(apply)]() mutable {
            // Applied only in its own round: a cancelled load's overlay came down when it was cancelled.
            auto current = [state, round, overlaid]() -> std::shared_ptr<detail::LoadsState> {
                auto alive = state.lock();
                if (!alive || alive->round != round) return nullptr;
                if (overlaid) alive->overlayEnded();
                return alive;
            };
            const auto run = [&] {
                const base::http::CancelScope scope(cancel);
                return request();
            };
            if constexpr (std::is_void_v<Result>) {
                run();
                base::mainQueue().async([current, apply = std::move(apply)]() mutable {
                    if (current()) apply();
                });
            } else {
                auto result = std::make_shared<std::optional<Result>>(run());
                base::mainQueue().async([current, result, apply = std::move(apply)]() mutable {
                    if (current()) apply(std::move(**result));
                });
            }
        });
    }

    std::shared_ptr<detail::LoadsState> state_ = std::make_shared<detail::LoadsState>();
};

}  // namespace frame
