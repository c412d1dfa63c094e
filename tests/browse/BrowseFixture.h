#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/Json.h"
#include "base/Queue.h"
#include "frame/CustomNavigationController.h"
#include "frame/SuperViewController.h"
#include "kits/WebView.h"
#include "support/ScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace browsetest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// A screen pushed onto the application's stack class above a plain root, as the screens that open
// it would push it.
class BrowseFixture : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ui::Application::shared().reset();
        kits::WebView::reset();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        kits::WebView::reset();
    }

    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
        host(stack_);
        stack_->pushAndDisplayViewController(screen);
        settle();
        advance(1);  // the push and the refresh views' insets land
        return screen;
    }
    ui::ViewController* top() const { return stack_ ? stack_->topViewController() : nullptr; }
    std::vector<std::shared_ptr<ui::Button>> rightButtons() const { return stack_->getRightBtn(); }
    // Scrolls the list near its end and drags it up past the end, as a person asking for more
    // would; the pull-up view starts loading as the list springs back (0.1 s later).
    void pullPastEnd(ui::ScrollView& scroll) {
        scroll.setContentOffset({0, std::max(0.0, scroll.maxContentOffset().y - 100)});
        settle();
        pullUp(scroll, 300);
        advance(0.1);
    }
    // Pulls the list down past its top and lets go: the pull-down view starts loading.
    void pullToReload(ui::ScrollView& scroll) {
        pullDown(scroll, 300);
        advance(0.5);
    }
    // The list a screen shows (the first table in its view, front to back) and its number of rows.
    ui::TableView& listOf(ui::ViewController& screen) { return *one<ui::TableView>(screen.view().get()); }
    size_t rowsOf(ui::ViewController& screen) { return size_t(listOf(screen).numberOfRows(0)); }
    // Taps the row that shows the text.
    bool tapRow(std::string_view shown) {
        ui::View* label = text(shown);
        return label && tap(label->superview());
    }
    // Pictures come on their own queue, which settling does not wait for: runs the loop until the
    // condition holds (a failure after a few seconds of real time).
    template <class Condition>
    void waitFor(Condition done) {
        loop.runUntil(done);
        settle();
        EXPECT_TRUE(done()) << "still waiting";
    }
    // Lets every picture asked for so far arrive (or fail).
    // Every worker of the picture queue takes a marker that waits for the others: once all of them
    // run, every earlier picture is done.
    void waitForPictures() {
        struct Markers {
            std::mutex mutex;
            std::condition_variable allStarted;
            int started = 0;
        };
        auto markers = std::make_shared<Markers>();
        const auto all = [markers] { return markers->started == base::kPictureQueueThreads; };
        for (int i = 0; i < base::kPictureQueueThreads; ++i) {
            base::pictureQueue().async([markers, all] {
                std::unique_lock lock(markers->mutex);
                ++markers->started;
                markers->allStarted.notify_all();
                markers->allStarted.wait_for(lock, std::chrono::seconds(60), all);
            });
        }
        {
            std::unique_lock lock(markers->mutex);
            // A bound for a busy machine: the workers' earlier pictures may take a while.
            if (!markers->allStarted.wait_for(lock, std::chrono::seconds(60), all))
                ADD_FAILURE() << "the picture queue's earlier work did not end within 60 s";
        }
        settle();
    }
    // Every alert in turn, each answered.
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }
    // The requests of one operation since a mark.
    std::vector<RecordedRequest> sent(size_t since, const std::string& mact) const {
        std::vector<RecordedRequest> out;
        for (auto& r : receivedSince(since)) {
            if (r.mact == mact) out.push_back(r);
        }
        return out;
    }
    static std::string value(const RecordedRequest& r, const std::string& name) {
        return r.field(name).value_or("<none>");
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

}  // namespace browsetest
