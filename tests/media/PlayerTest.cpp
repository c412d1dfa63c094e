#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "MediaTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "gfx/Painter.h"
#include "media/Player.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace {

using media::PlayerItemStatus;
namespace fs = std::filesystem;

class PlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        media::resetCaptureStandIn();
        dir_ = new mediatest::TempDir();
        testsupport::MainLoop loop;
        auto rig = mediatest::makeRig();
        mediatest::recordTake(loop, rig, take(), 3.0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path take() { return dir_->path / "take.mp4"; }

    // An item on the take, ready.
    std::shared_ptr<media::PlayerItem> readyItem() {
        auto item = media::PlayerItem::make(media::Asset::withFile(take()));
        loop.settle();
        EXPECT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
        return item;
    }

    testsupport::MainLoop loop;
    static mediatest::TempDir* dir_;
};

mediatest::TempDir* PlayerTest::dir_ = nullptr;

TEST_F(PlayerTest, PlaybackFollowsTheClockThroughPlayPauseSeekAndTheEnd) {
    auto item = media::PlayerItem::make(media::Asset::withURL("file://" + take().string()));
    std::vector<std::string> log;
    auto statusWatch = item->observeStatus([&](PlayerItemStatus status) {
        EXPECT_TRUE(base::isMainThread());
        log.push_back(status == PlayerItemStatus::ReadyToPlay ? "ready" : "other");
    });
    auto rangeWatch = item->observeLoadedTimeRanges([&](const std::vector<media::TimeRange>& ranges) {
        log.push_back("ranges " + std::to_string(ranges.size()));
    });
    EXPECT_EQ(item->status(), PlayerItemStatus::Unknown);
    EXPECT_FALSE(item->duration());
    EXPECT_TRUE(item->loadedTimeRanges().empty());

    auto player = media::Player::make(item);
    const uint64_t observer = player->addPeriodicTimeObserver(1.0, [&](double t) {
        EXPECT_TRUE(base::isMainThread());
        std::ostringstream text;
        text.precision(2);
        text << std::fixed << "tick " << t;
        log.push_back(text.str());
    });
    int ends = 0;
    auto endWatch = base::NotificationCenter::defaultCenter().add(
        media::kPlayerItemDidPlayToEndTimeNotification, nullptr, [&](const base::Notification& note) {
            EXPECT_EQ(note.object, item.get());
            ++ends;
            log.push_back("end");
        });
    loop.settle();
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    const double duration = *item->duration();
    EXPECT_NEAR(duration, 3.0, 1.0 / 30);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    EXPECT_NEAR(item->loadedTimeRanges()[0].duration, duration, 1e-9);

    struct Step {
        const char* action;
        double advance;
        double time;  // expected afterwards
        std::vector<std::string> newLog;
    };
    const std::vector<Step> steps = {
        {"ready", 0, 0, {"ready", "ranges 1"}},
        {"play", 1.0, 1.0, {"tick 1.00"}},
        {"wait", 1.0, 2.0, {"tick 2.00"}},
        {"pause", 1.5, 2.0, {}},
        {"seek 0", 0.5, 0.0, {}},
        {"play", 0.5, 0.5, {}},
        {"wait", duration, duration, {"tick 1.00", "tick 2.00", "tick 3.00", "end"}},
        {"wait", 2.0, duration, {}},
        {"replace none", 1.0, 0.0, {}},
    };
    size_t seen = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        const std::string action = step.action;
        if (action == "play") player->play();
        if (action == "pause") player->pause();
        if (action == "seek 0") {
            bool landed = false;
            player->seek(0, [&](bool finished) { landed = finished; });
            ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
        }
        if (action == "replace none") player->replaceCurrentItem(nullptr);
        loop.advance(step.advance);
        EXPECT_NEAR(player->currentTime(), step.time, 1e-6);
        EXPECT_EQ(std::vector<std::string>(log.begin() + long(seen), log.end()), step.newLog);
        seen = log.size();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0);
    player->removeTimeObserver(observer);
}

TEST_F(PlayerTest, PlayingAgainAfterTheEndStartsFromTheSeekAndRemovedObserversStayQuiet) {
    auto item = readyItem();
    auto player = media::Player::make(item);
    int ticks = 0;
    const uint64_t observer = player->addPeriodicTimeObserver(1.0, [&](double) { ++ticks; });
    int ends = 0;
    auto endWatch =
        base::NotificationCenter::defaultCenter().add(media::kPlayerItemDidPlayToEndTimeNotification,
                                                      item.get(), [&](const base::Notification&) { ++ends; });
    player->play();
    loop.advance(5);
    EXPECT_EQ(ends, 1);
    player->play();
    loop.advance(1);
    EXPECT_EQ(player->rate(), 0) << "no play past the end";
    EXPECT_EQ(ends, 1);
    bool landed = false;
    player->seek(0, [&](bool finished) { landed = finished; });
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
    player->play();
    player->removeTimeObserver(observer);
    ticks = 0;
    loop.advance(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(ends, 2);
}

// A movie whose length is no whole number of seconds still plays to its very end: the observer of
// whole seconds hears the end time when playback stops there, and the last picture is the one shown.
TEST_F(PlayerTest, PlaybackGoesToTheEndOfAMovieBetweenWholeSeconds) {
    const fs::path file = dir_->path / "short.mp4";
    {
        auto rig = mediatest::makeRig();
        mediatest::recordTake(loop, rig, file, 2.5);
    }
    auto item = media::PlayerItem::make(media::Asset::withFile(file));
    loop.settle();
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    const double duration = *item->duration();
    ASSERT_NEAR(duration, 2.5, 0.05);
    auto player = media::Player::make(item);
    std::vector<double> heard;
    player->addPeriodicTimeObserver(1.0, [&](double t) { heard.push_back(t); });
    int ends = 0;
    auto endWatch = base::NotificationCenter::defaultCenter().add(
        media::kPlayerItemDidPlayToEndTimeNotification, item.get(), [&](const base::Notification&) {
            ++ends;
            EXPECT_FALSE(heard.empty());
            if (!heard.empty()) EXPECT_DOUBLE_EQ(heard.back(), duration) << "heard before the end is posted";
        });
    player->play();
    for (int i = 0; i < 40; ++i) {
        loop.advance(0.1);
        mediatest::runUntil(loop, [] { return true; });
    }
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_DOUBLE_EQ(heard[0], 1.0);
    EXPECT_DOUBLE_EQ(heard[1], 2.0);
    EXPECT_DOUBLE_EQ(heard[2], duration);
    EXPECT_DOUBLE_EQ(player->currentTime(), duration);
}

TEST_F(PlayerTest, ASeekOvertakenByAnotherReportsUnfinished) {
    auto player = media::Player::make(readyItem());
    std::vector<bool> results;
    player->seek(2.0, [&](bool finished) { results.push_back(finished); });
    player->seek(1.0, [&](bool finished) { results.push_back(finished); });
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
}

TEST_F(PlayerTest, AnUnplayableItemFails) {
    std::ofstream(dir_->path / "noise.mp4") << std::string(5000, 'x');
    for (const fs::path& file : {dir_->path / "noise.mp4", dir_->path / "absent.mp4"}) {
        SCOPED_TRACE(file.filename().string());
        auto item = media::PlayerItem::make(media::Asset::withFile(file));
        std::vector<PlayerItemStatus> seen;
        auto watch = item->observeStatus([&](PlayerItemStatus status) { seen.push_back(status); });
        auto player = media::Player::make(item);
        player->play();
        loop.settle();
        EXPECT_EQ(seen, (std::vector<PlayerItemStatus>{PlayerItemStatus::Failed}));
        ASSERT_TRUE(item->error());
        EXPECT_EQ(item->error()->code, media::ErrorCode::InputUnreadable);
        EXPECT_FALSE(item->duration());
        std::optional<bool> landed;
        player->seek(1.0, [&](bool finished) { landed = finished; });
        loop.advance(2);
        EXPECT_EQ(landed, std::optional<bool>(false));
        EXPECT_EQ(player->currentTime(), 0);
    }
    fs::remove(dir_->path / "noise.mp4");
}

TEST_F(PlayerTest, ARemoteMovieIsDownloadedAndProbedWhateverItsName) {
    std::ifstream in(take(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    httplib::Server server;
    server.Get("/files/resume.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    auto good = media::PlayerItem::make(media::Asset::withURL(base + "/files/resume.bin"));
    auto missing = media::PlayerItem::make(media::Asset::withURL(base + "/files/none.mp4"));
    loop.settle();
    server.stop();
    thread.join();

    EXPECT_EQ(good->status(), PlayerItemStatus::ReadyToPlay);
    ASSERT_TRUE(good->duration());
    EXPECT_NEAR(*good->duration(), 3.0, 1.0 / 30);
    EXPECT_TRUE(good->hasVideo());
    EXPECT_TRUE(good->hasAudio());
    EXPECT_EQ(missing->status(), PlayerItemStatus::Failed);
    ASSERT_TRUE(missing->error());
    EXPECT_EQ(missing->error()->code, media::ErrorCode::DownloadFailed);

    // The downloaded copy plays, and goes with its item.
    auto player = media::Player::make(good);
    bool landed = false;
    player->seek(1.0, [&](bool finished) { landed = finished; });
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
    EXPECT_FALSE(player->currentFrame().empty());
    const fs::path copy = good->mediaFile();
    EXPECT_TRUE(fs::exists(copy));
    player.reset();
    good.reset();
    EXPECT_FALSE(fs::exists(copy));
}

// Paints the layer as the renderer would.
gfx::Image paint(ui::View& view) {
    const int w = int(view.bounds().size.width);
    const int h = int(view.bounds().size.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    {
        gfx::Painter painter(cr);
        painter.fillRect(view.bounds(), view.backgroundColor());
        view.draw(painter, view.bounds());
    }
    cairo_destroy(cr);
    gfx::Image image = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// Plays on until the player shows a picture other than `shown`; false if the item ends first. The
// decoder fills its look-ahead on a thread of its own and tells no one when it has a picture; one it
// has is shown at the first tick of the clock that reaches it, however late it came. So the clock
// moves on a frame at a time, and between steps the decoder is given a moment of real time: a slow
// decoder only makes the picture show at a later step, and the test fails only if it decodes nothing
// while the whole item plays.
// `shown` is taken by value: callers pass the player's current frame, which changes under a reference.
bool playsOnPast(testsupport::MainLoop& loop, media::Player& player,
                 gfx::Image shown) {  // NOLINT(performance-unnecessary-value-param)
    while (player.rate() > 0) {
        loop.advance(1.0 / 30);
        if (!(player.currentFrame() == shown)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool reddish(const gfx::Color& c) {
    return c.r() > 0.65 && c.g() < 0.35 && c.b() < 0.35;
}

TEST_F(PlayerTest, TheLayerDrawsTheFrameAtTheClocksTimeFittedOrFilledOnBlack) {
    auto player = media::Player::make(readyItem());
    // A tall layer: fitted, the 4:3 picture leaves black bars above and below; filled, it covers all.
    auto layer = ui::make<media::PlayerLayer>(player);
    layer->setFrame(gfx::Rect(0, 0, 200, 400));
    layer->addSubview(ui::make<ui::View>(gfx::Rect(0, 0, 10, 10)));
    EXPECT_EQ(layer->subviews().size(), 1u);
    EXPECT_EQ(layer->videoGravity(), gfx::ContentMode::AspectFit);

    // The picture at a seek is shown once decoded.
    bool landed = false;
    player->seek(0.5, [&](bool finished) { landed = finished; });
    ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
    const gfx::Image atSeek = player->currentFrame();
    EXPECT_EQ(atSeek.pixelWidth(), 480);
    // Playing, the frames decoded ahead are shown as the clock reaches them.
    player->play();
    EXPECT_TRUE(playsOnPast(loop, *player, atSeek));
    player->pause();

    gfx::Image fitted = paint(*layer);
    const double barHeight = (400 - 200 * 360.0 / 480) / 2;
    EXPECT_EQ(fitted.pixel({100, 10}).r(), 0) << "black bar";
    EXPECT_TRUE(reddish(fitted.pixel({4, barHeight + 4}))) << "the picture's corner mark";

    layer->setVideoGravity(gfx::ContentMode::AspectFill);
    gfx::Image filled = paint(*layer);
    EXPECT_FALSE(reddish(filled.pixel({4, 4}))) << "filled: the corner is cut off";
    EXPECT_GT(filled.pixel({100, 10}).r() + filled.pixel({100, 10}).b(), 0) << "no bar";
}

TEST_F(PlayerTest, DroppingAPlayerWhilePlayingLeavesNothingBehind) {
    auto item = readyItem();
    std::weak_ptr<media::Player> watch;
    {
        auto player = media::Player::make(item);
        watch = player;
        player->addPeriodicTimeObserver(0.5, [](double) { FAIL() << "no tick after the player is gone"; });
        bool landed = false;
        player->seek(0.2, [&](bool finished) { landed = finished; });
        player->play();
        // The decoder has opened the movie and goes on decoding ahead when the player goes.
        ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
    }
    EXPECT_TRUE(watch.expired());
    loop.advance(4);
    loop.settle();
    EXPECT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
}

// As on the phone, the application going to the background stops every player where it is (picture
// and sound); back in front they stay stopped until told to play, and nothing plays meanwhile.
TEST_F(PlayerTest, TheBackgroundStopsEveryPlayerWhereItIsUntilToldToPlayAgain) {
    auto application = std::make_shared<ui::ApplicationDelegate>();
    ui::Application::shared().launch(application);
    auto first = media::Player::make(readyItem());
    auto second = media::Player::make(readyItem());
    auto waiting = media::Player::make(media::PlayerItem::make(media::Asset::withFile(take())));
    first->play();
    second->play();
    waiting->play();  // asked before its item is ready
    loop.advance(1);
    ASSERT_EQ(first->rate(), 1);
    ui::Screen::main().sendDeviceAction(ui::DeviceAction::EnterBackground);
    const double firstAt = first->currentTime(), secondAt = second->currentTime();
    EXPECT_GT(firstAt, 0.5);
    first->play();  // nothing plays while the application is in the background
    loop.settle();
    loop.advance(2);
    for (const auto& player : {first, second, waiting}) EXPECT_EQ(player->rate(), 0);
    EXPECT_DOUBLE_EQ(first->currentTime(), firstAt);
    EXPECT_DOUBLE_EQ(second->currentTime(), secondAt);
    EXPECT_DOUBLE_EQ(waiting->currentTime(), 0);

    ui::Screen::main().sendDeviceAction(ui::DeviceAction::EnterForeground);
    loop.advance(1);
    for (const auto& player : {first, second, waiting}) EXPECT_EQ(player->rate(), 0);
    EXPECT_DOUBLE_EQ(first->currentTime(), firstAt);
    first->play();
    loop.advance(1);
    EXPECT_EQ(first->rate(), 1);
    EXPECT_GT(first->currentTime(), firstAt + 0.5);
    EXPECT_DOUBLE_EQ(second->currentTime(), secondAt);
    ui::Application::shared().reset();
    ui::Screen::main().setDeviceActionHandler(nullptr);
}

// With a window open the sound goes to an SDL audio device (the dummy one here) while the picture
// keeps the clock.
TEST_F(PlayerTest, WithAWindowTheSoundPlaysAlongAndStopsWithThePlayer) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        auto player = media::Player::make(readyItem());
        ASSERT_TRUE(mediatest::runUntil(loop, [&] { return !player->currentFrame().empty(); }));
        player->play();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), Uint32(SDL_INIT_AUDIO));
        // The sound met on the way to the next picture goes to the device.
        EXPECT_TRUE(playsOnPast(loop, *player, player->currentFrame()));
        player->pause();
        bool landed = false;
        player->seek(0, [&](bool finished) { landed = finished; });
        ASSERT_TRUE(mediatest::runUntil(loop, [&] { return landed; }));
        EXPECT_FALSE(player->currentFrame().empty());
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
}

}  // namespace
