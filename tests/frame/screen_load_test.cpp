// Requests bound to their screen: the result is applied on the main queue while the screen lives,
// and dropped with no trace when the screen went during the request.
#include <gtest/gtest.h>

#include "base/Queue.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/Form.h"
#include "net/Reply.h"
#include "net/Request.h"
#include "support/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/Make.h"

using Service = testsupport::Reply;
using testsupport::ScreenFixture;

namespace {

class TitleRequest : public Request {
  public:
    std::optional<std::string> title() const {
        const Reply reply = post(Form("sample_title"));
        if (!reply.passes(Test::StatusNotZero, Alert::OnFailure)) return std::nullopt;
        return reply.data().value("title", std::string());
    }
};

// Loads its title when made; counts the results it applied.
class TitleScreen : public ui::ViewController {
  public:
    TitleScreen(frame::Overlay overlay, int* applied) : overlay_(overlay), applied_(applied) {}
    void viewDidLoad() override {
        frame::load(
            this, overlay_, [] { return TitleRequest().title(); },
            [](TitleScreen& s, std::optional<std::string> title) {
                EXPECT_TRUE(base::isMainThread());
                s.shown = title.value_or("");
                ++*s.applied_;
            });
    }
    std::string shown;

  private:
    frame::Overlay overlay_;
    int* applied_;
};

// The screen under the loading one.
class RootScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        auto button =
            ui::makeButton(ui::Rect(20, 400, 280, 40), "返回首页", {}, {.background = ui::Color::gray(0.5)});
        button->addTarget(ui::ControlEvent::TouchUpInside, [this] { ++taps; });
        view()->addSubview(button);
    }
    int taps = 0;
};

class ScreenLoadTest : public ScreenFixture {};

TEST_F(ScreenLoadTest, ResultIsAppliedOnTheMainQueueAndTheOverlayComesDown) {
    service.on("sample_title", Service::status(1, {{"title", "招聘会"}}));
    for (const auto overlay : {frame::Overlay::Shown, frame::Overlay::None}) {
        int applied = 0;
        auto screen = show(ui::make<TitleScreen>(overlay, &applied));
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(screen->shown, "招聘会");
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    }
}

TEST_F(ScreenLoadTest, OverlayCoversTheScreenWhileTheRequestRuns) {
    service.on("sample_title", Service::slow(0.3, Service::status(1, {{"title", "招聘会"}})));
    show(ui::make<RootScreen>());
    int applied = 0;
    auto screen = ui::make<TitleScreen>(frame::Overlay::Shown, &applied);
    stack()->pushViewController(screen, false);
    loop.runUntilIdle();
    EXPECT_EQ(InitData::loadingView()->superview(), screen->view().get());
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    settle();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
}

TEST_F(ScreenLoadTest, ScreenPoppedDuringItsRequestIsReleasedAndItsResultDropped) {
    service.on("sample_title", Service::slow(0.3, Service::status(1, {{"title", "招聘会"}})));
    auto root = show(ui::make<RootScreen>());
    int applied = 0;
    auto screen = ui::make<TitleScreen>(frame::Overlay::Shown, &applied);
    std::weak_ptr<TitleScreen> weak = screen;
    stack()->pushViewController(screen, false);
    loop.runUntilIdle();
    screen.reset();
    stack()->popViewController(false);
    loop.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the request must not keep its screen";

    settle();  // the reply arrives for a screen that is gone
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_TRUE(tap("返回首页"));  // nothing left covering the screen below
    EXPECT_EQ(root->taps, 1);
}

}  // namespace
