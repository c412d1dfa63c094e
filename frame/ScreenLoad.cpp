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

}  // namespace frame::detail
