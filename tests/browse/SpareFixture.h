#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "frame/CustomNavigationController.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace sparetest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// The application's screens by name and a stack of its own under a tab bar, as on the phone, and
// ways to act on the spare-time and company lists.
class SpareFixture : public testsupport::TabStackFixture {
  protected:
    // The empty-list picture (138 × 93) among the view's subviews, nullptr when none is there.
    static ui::ImageView* picture(const ui::View& view) {
        ui::ImageView* found = nullptr;
        int count = 0;
        for (const auto& v : view.subviews()) {
            auto* image = dynamic_cast<ui::ImageView*>(v.get());
            if (image && image->size() == ui::Size(138, 93)) {
                found = image;
                ++count;
            }
        }
        EXPECT_LE(count, 1) << "one picture at most";
        return found;
    }
    // Whether the empty-list picture shows among the view's subviews.
    static bool pictureShows(const ui::View& view) { return picture(view) != nullptr; }
    // Scrolls to the end and pulls up past it; the footer starts its load.
    void pullForMore(ui::TableView& table) {
        table.setContentOffset(table.maxContentOffset());
        settle();
        pullUp(table, 200);
        advance(1);
    }
    void pullToReload(ui::TableView& table) {
        table.setContentOffset(table.minContentOffset());
        settle();
        pullDown(table, 200);
        advance(1);
    }
};

}  // namespace sparetest
