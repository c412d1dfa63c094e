#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/CustomNavigationController.h"
#include "support/ScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/Label.h"

namespace videotest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// Stands in for the resume overview, the screen the video screens lead back to.
class OverviewHost : public ScreenStub {
  public:
    OverviewHost() : ScreenStub("简历概况") {}
};

// Screens of the video road on a navigation stack over the overview's stub, a member logged in,
// the videos folder of the data folder, and waits for work that runs in real time (the capture's
// encoding, the re-encode, loading a movie).
class VideoScreenFixture : public testsupport::ScreenFixture {
  protected:
    VideoScreenFixture();
    ~VideoScreenFixture() override;

    // A stack of the resume list's stub, the host and the screen.
    void openOnHost(const ui::ViewControllerPtr& screen);
    CustomNavigationController& stack() const { return *stack_; }
    ui::ViewController* top() const { return stack_ ? stack_->topViewController() : nullptr; }
    template <class T>
    T* topAs() const {
        return dynamic_cast<T*>(top());
    }
    bool hostIsTop() const { return dynamic_cast<OverviewHost*>(top()) != nullptr; }
    size_t depth() const { return stack_ ? stack_->controllers().size() : 0; }

    // Runs the main queue and due timers (the clock stands still) until `done` holds; false when
    // `realSeconds` of real time pass first.
    bool waitFor(const std::function<bool()>& done, double realSeconds = 120);

    // <data>/Documents/videos, made.
    static std::filesystem::path videos();
    // The names of the files in the videos folder, sorted.
    static std::vector<std::string> videoFiles();
    // A movie of the simulated camera, `seconds` long, written to `file`.
    bool recordMovie(const std::filesystem::path& file, double seconds);

    std::shared_ptr<CustomNavigationController> stack_;
};

}  // namespace videotest
