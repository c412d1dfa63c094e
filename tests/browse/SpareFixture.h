#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenRegistry.h"
#include "base/Json.h"
#include "frame/CustomNavigationController.h"
#include "support/ScreenFixture.h"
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

// The application's screens by name and a stack of its own under a tab bar, as on the phone.
class SpareFixture : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ui::ClassRegistry::clear();
        registerScreens();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        settle();
        window.reset();
        tabBar.reset();
        stack.reset();
        ui::ClassRegistry::clear();
    }

    // A window holding a tab bar with one stack on `root` (a stand-in when none is given).
    std::shared_ptr<CustomNavigationController> newStack(ui::ViewControllerPtr root = nullptr) {
        if (!root) root = ui::make<ScreenStub>("首页");
        stack = ui::make<CustomNavigationController>(root);
        tabBar = ui::make<ui::TabBarController>();
        tabBar->setViewControllers({ui::make<ui::NavigationController>(stack)});
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(tabBar);
        settle();
        return stack;
    }
    // Pushes the screen (on a new stack when there is none) and lets its loads finish.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        if (!stack) newStack();
        stack->pushAndDisplayViewController(screen);
        settle();
        return screen;
    }

    // The requests of one operation since the mark.
    std::vector<RecordedRequest> sent(size_t since, const std::string& mact) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : receivedSince(since))
            if (r.mact == mact) out.push_back(r);
        return out;
    }
    void dismissAlert() {
        if (!alertMessage().empty()) answerAlert("确定");
    }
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

    std::shared_ptr<CustomNavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabBar;
    std::shared_ptr<ui::Window> window;
};

}  // namespace sparetest
