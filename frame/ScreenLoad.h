#pragma once
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/Queue.h"
#include "core/InitData.h"
#include "ui/Make.h"
#include "ui/ViewController.h"

// Requests bound to their screen. A screen's load is one call: the shared loading overlay covers the
// screen (or not), the blocking request runs on the global queue and returns its result, then on the
// main queue the overlay comes down and the result is applied, only while the screen still lives.
// The screen is held weakly meanwhile: a screen popped during its request is simply gone and its
// result dropped. Rows and fields change in `apply`, on the main queue, and nowhere else.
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
    base::globalQueue().async([weak = std::move(weak), covered = std::move(covered), shown,
                               request = std::move(request), apply = std::move(apply)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            request();
            base::mainQueue().async([weak, covered, shown, apply = std::move(apply)]() mutable {
                detail::overlayDone(shown, covered);
                if (auto self = weak.lock()) apply(*self);
            });
        } else {
            auto result = std::make_shared<std::optional<Result>>(request());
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

}  // namespace frame
