/*
 * Shows either the guide pages or a splash ad, and both end in nextPage. For the pages, the timer
 * and the scroll position share one page number: runTimePage raises it and turns the page, while
 * scrollViewDidScroll works it out again from the offset. The ad is loaded first, and its
 * one-second timer starts only when the picture is put up.
 */
#include "app/GuideViewController.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/GuidePages.h"
#include "base/Settings.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Apply.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

void GuideViewController::loadView() {
    SuperViewController::loadView();
    view()->setBackgroundColor(ui::Color::white());
}

double GuideViewController::pageHeight() const {
    return myNavigationController() ? InitData::Height() : InitData::AllHeight();
}

void GuideViewController::viewCanBeSee() {
    if (type_ == 0) showPages();
}

void GuideViewController::viewCannotBeSee() {
    timer_.stop();
}

void GuideViewController::settype(int type) {
    type_ = type;
    if (type_ == 0) {
        showPages();
    } else {
        showAd();
    }
}

void GuideViewController::showPages() {
    height_ = float(pageHeight());
    // The pages laid out the time before are replaced, not piled up.
    if (mainView_) mainView_->removeFromSuperview();
    mainView_ =
        guide::makePages(InitData::Width(), height_,
                         base::whileAlive(ui::shared(this), [](GuideViewController& s) { s.nextPage(); }));
    mainView_->setDelegate(ui::shared(this));
    view()->addSubview(mainView_);
    timer_.every(5.0, [this] { runTimePage(); });
}

void GuideViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = scrollView.frame().width();
    // Without a width there is no page to work out, and the division below would be by zero.
    if (w <= 0) return;
    // The number at rest is one below the zero-based page. With w = 320, offset 0 gives
    // floor(-0.33) = -1, offset 320 gives floor(0.67) = 0 and offset 640 gives 1.
    currentPage_ = int(std::floor((scrollView.contentOffset().x - w / 3) / w));
}

// The number is raised before turnPage because turnPage scrolls to it. The scroll then sets it
// back by one, so the next tick finds the page already in view and only raises the number again.
// That is why pages 2 and 3 last two ticks each, and the guide ends on the tick that finds 2.
void GuideViewController::runTimePage() {
    const int page = currentPage_;
    currentPage_ = page + 1;
    if (page < 2) {
        turnPage();
    } else {
        nextPage();
    }
}

void GuideViewController::turnPage() {
    if (!mainView_) return;
    const double width = InitData::Width();
    mainView_->scrollRectToVisible(ui::Rect(currentPage_ * width, 0, width, height_), false);
}

// Shared end of the enter area, the page timer and the ad. The timer stops first, so no later tick
// can end the screen a second time.
void GuideViewController::nextPage() {
    timer_.stop();
    base::Settings& settings = base::settings();
    // Type 1 stores "2" whatever the setting held before. In the remaining case the screen leaves
    // its stack, and without a stack nothing happens.
    if (settings.getString("welcome") == "1" || type_ == 1) {
        settings.set("welcome", "2");
    } else if (auto stack = myNavigationController()) {
        stack->dismissViewController();
    }
}

// ---- the splash ad

void GuideViewController::showAd() {
    struct Ad {
        bool found = false;
        std::optional<std::string> picture;
    };
    frame::load(
        this,
        [] {
            // When no branch site is chosen, the ad of site 1 is asked for.
            const auto site = InitData::getSubsite();
            Ad ad;
            if (auto record = ITF_Apply().getAds(site ? site->s_id : 1)) {
                ad.found = true;
                ad.picture = DealCacheController().getImageData(record->img_path);
            }
            return ad;
        },
        [](GuideViewController& s, Ad ad) {
            // No ad record ends the screen at once. A record whose picture could not be had still
            // goes on, with an empty image, and lasts its one tick.
            if (!ad.found) {
                s.nextPage();
                return;
            }
            s.addAds(ad.picture ? gfx::Image::fromData(*ad.picture) : gfx::Image());
        });
}

void GuideViewController::addAds(const gfx::Image& image) {
    height_ = float(pageHeight());
    view()->addSubview(ui::makeImageView(ui::Rect(0, 0, InitData::Width(), height_), image));
    // A repeating timer serves as a single delay here, since nextPage stops it on the first tick.
    timer_.every(1.0, [this] { nextPage(); });
}
