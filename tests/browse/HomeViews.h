#pragma once
// The home tab as a person sees it: the page (the scroll view laid over the view last), the carousel
// on it, the banner under it while one shows, the search box and the branch-site button in the bar.
#include "browse/RootViewController.h"
#include "frame/BMAdScrollView.h"
#include "frame/Carousel.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace homeviews {

inline ui::ScrollView* page(RootViewController& home) {
    const auto& views = home.view()->subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(it->get())) return scroll;
    return nullptr;
}
inline Carousel* carousel(RootViewController& home) {
    return testsupport::findIn<Carousel>(page(home));
}
// The banner under the page, nullptr while none shows.
inline BMAdScrollView* banner(RootViewController& home) {
    for (const auto& v : home.view()->subviews())
        if (auto* b = dynamic_cast<BMAdScrollView*>(v.get())) return b;
    return nullptr;
}
inline ui::TextField* searchBox(RootViewController& home) {
    return testsupport::findIn<ui::TextField>(page(home));
}
// The bar's branch-site button, by its picture.
inline ui::Button* siteButton() {
    return testsupport::findButtonWithImageIn("subsite");
}

}  // namespace homeviews
