#include "frame/ScreenLoad.h"

namespace frame::detail {

void overlayShow(ui::View& view) {
    InitData::isLoading(&view);
}

void overlayDone(bool shown, const std::weak_ptr<ui::View>& covered) {
    if (!shown) return;
    if (auto view = covered.lock()) {
        InitData::haveLoaded(view.get());
        return;
    }
    // The screen went with the overlay on its view: stop the overlay unless another view took it.
    const auto overlay = InitData::loadingView();
    if (overlay && !overlay->superview()) InitData::haveLoaded(nullptr);
}

void overlayOff(const std::weak_ptr<ui::View>& covered) {
    const auto overlay = InitData::loadingView();
    if (auto view = covered.lock()) {
        if (overlay && overlay->superview() == view.get()) {
            InitData::haveLoaded(view.get());
        } else {
            view->setUserInteractionEnabled(true);
        }
        return;
    }
    if (overlay && !overlay->superview()) InitData::haveLoaded(nullptr);
}

void LoadsState::overlayUp(const std::shared_ptr<ui::View>& view) {
    InitData::isLoading(view.get());
    covered = view;
    ++overlaid;
}

void LoadsState::overlayEnded() {
    if (overlaid > 0 && --overlaid == 0) overlayOff(covered);
}

bool LoadsState::wanted(const std::weak_ptr<LoadsState>& state, uint64_t round, bool overlaid) {
    const auto alive = state.lock();
    if (!alive || alive->round != round) return false;
    if (overlaid) alive->overlayEnded();
    return true;
}

void LoadsState::cancel() {
    ++round;
    exchanges->cancel();
    exchanges = std::make_shared<base::http::Cancel>();
    if (overlaid == 0) return;
    overlaid = 0;
    if (base::isMainThread() && !covered.expired()) {
        overlayOff(covered);
    } else {
        // Going with the view it covers (the overlay is still among that view's subviews), or off the
        // main thread: on the next turn, once that view is gone.
        base::mainQueue().async([covered = covered] { overlayOff(covered); });
    }
}

}  // namespace frame::detail
