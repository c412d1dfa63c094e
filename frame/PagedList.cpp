#include "frame/PagedList.h"

#include "core/InitData.h"
#include "ui/ImageView.h"

namespace frame {

std::shared_ptr<ui::View> noDataView() {
    constexpr double kWidth = 138, kHeight = 93;
    auto view = ui::make<ui::ImageView>(
        gfx::Rect((InitData::Width() - kWidth) / 2, (InitData::Height() - kHeight) / 2, kWidth, kHeight));
    view->setImage(gfx::Image::named("nodata.png"));
    return view;
}

namespace detail {

ListCore::~ListCore() {
    if (emptyView) emptyView->removeFromSuperview();
}

void ListCore::showFailed(bool shown) {
    if (!shown) {
        failed.hide();
        return;
    }
    const auto shownTable = table.lock();
    if (!shownTable) return;
    // Inside the table, so a drag that starts on it still pulls the list.
    failed.show(*shownTable, LoadFailedNotice::centredIn(shownTable->bounds()));
}

void ListCore::showEmpty(bool empty) {
    if (!empty) {
        if (emptyView) emptyView->removeFromSuperview();
        emptyView = nullptr;
        return;
    }
    if (emptyView && emptyView->superview()) return;  // one at a time
    const auto shown = table.lock();
    if (!shown || !shown->superview()) return;
    emptyView = makeEmptyView ? makeEmptyView() : nullptr;
    if (!emptyView) return;
    emptyView->setUserInteractionEnabled(false);  // a pull on the table still retries
    shown->superview()->insertSubviewAbove(emptyView, shown.get());
}

}  // namespace detail

}  // namespace frame
