/*
 * Drives the shared image loader against a loopback server and checks what the views show, how
 * many requests reached the server, and what the memory and disk caches hold. Tests register pages
 * on server_, point views or buttons at their addresses, and let loop_ settle so that answers are
 * delivered before the checks; checks made before settling cover what the loader does at once. The
 * loader is one shared object, so the fixture gives each test a fresh data folder and resets the
 * loader on both sides of it. Pictures are flat colours, so one sampled pixel tells which one
 * arrived.
 */
#include "kits/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Paths.h"
#include "gfx/Canvas.h"
#include "loopback_pages.h"
#include "support/MainLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {

using kits::ImageLoader;
using kitstest::LoopbackPages;

// With the default side a picture has 8 x 8 = 64 pixels, which at four bytes each gives the 256
// bytes the memory test counts in.
std::string pngOf(const gfx::Color& color, int side = 8) {
    gfx::Canvas canvas({double(side), double(side)});
    canvas.painter().fillRect({0, 0, double(side), double(side)}, color);
    return canvas.pngData();
}

// A delay holds the answer back, so a test can act while the download is still under way or make
// one address answer after another.
LoopbackPages::Page picture(const gfx::Color& color, double delay = 0) {
    return {200, pngOf(color), "image/png", delay};
}

// The point lies inside the 8 x 8 pictures. Callers compare the result with near(), so a small
// rounding in encoding or decoding does not matter.
gfx::Color colourOf(const gfx::Image& image) {
    return image.pixel({1, 1});
}

class ImageLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kelvaro-loader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The folder is switched before the reset, so the loader starts again with this test's
        // empty folder in place.
        base::paths::setDataFolder(folder_);
        kits::resetImageLoader();
        placeholder_ = gfx::Canvas({4, 4}).image();
    }
    void TearDown() override {
        // Work still under way must end before the loader is reset and the folder removed, or a
        // late answer could reach the next test or write into a deleted folder.
        loop_.settle();
        kits::resetImageLoader();
        base::paths::setDataFolder({});
        std::filesystem::remove_all(folder_);
    }

    ImageLoader& loader() { return ImageLoader::shared(); }

    // Runs the main queue until the condition holds (the global queue works meanwhile); fails after
    // a few seconds of real time.
    template <class F>
    void waitUntil(F condition) {
        // The run can also end because time ran out, so the condition is evaluated once more
        // afterwards; it must therefore have no side effects.
        loop_.runUntil(condition);
        ASSERT_TRUE(condition());
    }

    testsupport::MainLoop loop_;
    LoopbackPages server_;
    std::filesystem::path folder_;
    gfx::Image placeholder_;
};

// What a download leaves: the picture or the placeholder, and what the caches hold afterwards.
TEST_F(ImageLoaderTest, DownloadOutcomes) {
    struct Case {
        const char* name;
        LoopbackPages::Page page;
        bool shows;  // the picture replaces the placeholder, and is cached in memory and on disk
    };
    // The 500 page carries a valid picture, so only its status can reject it, while the later
    // cases answer 200 and must be rejected by their bytes. Forty bytes of a PNG cover the 8-byte
    // signature and the 25-byte header chunk, then break off inside the next chunk: it looks like
    // a PNG but has no pixels.
    const Case cases[] = {
        {"a png picture", picture(gfx::Color::red()), true},
        {"a jpeg picture", {200, gfx::Canvas({8, 8}).image().jpegData(0.9), "image/jpeg"}, true},
        {"a 404 page", {404, "<html>missing</html>", "text/html"}, false},
        {"a 500 with picture bytes", {500, pngOf(gfx::Color::blue()), "image/png"}, false},
        {"a body that is no picture", {200, "GIF89a? no, just text", "image/png"}, false},
        {"an empty body", {200, "", "image/png"}, false},
        {"a truncated png", {200, pngOf(gfx::Color::green()).substr(0, 40), "image/png"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path for each case keeps hit counts and cache entries apart. The JPEG is served as
        // /case1.png, so the ending of the address does not match its content.
        const std::string path = "/case" + std::to_string(n++) + ".png";
        server_.serve(path, c.page);
        const std::string url = server_.url(path);
        auto view = ui::make<ui::ImageView>(ui::Rect(0, 0, 40, 40));
        loader().setImage(*view, url, placeholder_);
        EXPECT_EQ(view->image(), placeholder_) << "the placeholder shows at once";
        loop_.settle();
        EXPECT_EQ(view->image() != placeholder_, c.shows);
        EXPECT_EQ(!loader().cachedImage(url).empty(), c.shows);
        EXPECT_EQ(std::filesystem::exists(ImageLoader::diskFile(url)), c.shows);
        EXPECT_EQ(loader().pendingURL(*view), "") << "the view stops waiting either way";
        // Asking again: a cached picture costs no request; a failure is tried again.
        auto again = ui::make<ui::ImageView>(ui::Rect(0, 0, 40, 40));
        loader().setImage(*again, url, placeholder_);
        loop_.settle();
        // A success stays at one hit because the second view is served from the cache; a failure
        // leaves nothing behind, so the second view causes hit number two.
        EXPECT_EQ(server_.hits(path), c.shows ? 1 : 2);
    }
}

TEST_F(ImageLoaderTest, MemoryHitShowsAtOnceWithoutARequest) {
    server_.serve("/a.png", picture(gfx::Color::red()));
    auto first = ui::make<ui::ImageView>();
    loader().setImage(*first, server_.url("/a.png"), placeholder_);
    loop_.settle();
    // Without this the comparison below could pass with both views still on the placeholder.
    ASSERT_NE(first->image(), placeholder_);

    auto second = ui::make<ui::ImageView>();
    loader().setImage(*second, server_.url("/a.png"), placeholder_);
    // Checked before the loop runs again, so the picture has to be set within the setImage call
    // itself.
    EXPECT_EQ(second->image(), first->image()) << "no placeholder flash for a picture in memory";
    loop_.settle();
    EXPECT_EQ(server_.hits("/a.png"), 1);
}

TEST_F(ImageLoaderTest, DiskHitAfterARestartAndNeverUnderDocuments) {
    server_.serve("/d.png", picture(gfx::Color::blue()));
    const std::string url = server_.url("/d.png");
    auto view = ui::make<ui::ImageView>();
    loader().setImage(*view, url, placeholder_);
    loop_.settle();
    ASSERT_TRUE(std::filesystem::exists(ImageLoader::diskFile(url)));
    // Both sides are resolved the same way, because a temporary folder may be reached through a
    // symbolic link and the prefixes would then differ in spelling.
    const auto file = std::filesystem::weakly_canonical(ImageLoader::diskFile(url));
    const auto documents = std::filesystem::weakly_canonical(base::paths::documents());
    const auto caches = std::filesystem::weakly_canonical(base::paths::caches());
    // rfind with position 0 can only match at the start, so a result of 0 means the file lies
    // under that folder and anything else means it does not.
    EXPECT_NE(file.string().rfind(documents.string(), 0), 0u) << file;
    EXPECT_EQ(file.string().rfind(caches.string(), 0), 0u) << file;

    kits::resetImageLoader();  // a new launch: memory is empty
    EXPECT_TRUE(loader().cachedImage(url).empty());
    auto after = ui::make<ui::ImageView>();
    loader().setImage(*after, url, placeholder_);
    // A disk hit, unlike a memory hit, arrives later through the loop, so the placeholder shows
    // first.
    EXPECT_EQ(after->image(), placeholder_);
    loop_.settle();
    EXPECT_TRUE(colourOf(after->image()).near(gfx::Color::blue()));
    EXPECT_EQ(server_.hits("/d.png"), 1) << "read from disk, not fetched again";

    // A damaged file is fetched again rather than kept.
    kits::resetImageLoader();
    // Memory was emptied just before, so the loader has to turn to this damaged file; the hit
    // count then rises from 1 to 2.
    ASSERT_TRUE(base::files::writeAtomically(ImageLoader::diskFile(url), "rubbish"));
    auto third = ui::make<ui::ImageView>();
    loader().setImage(*third, url, placeholder_);
    loop_.settle();
    EXPECT_TRUE(colourOf(third->image()).near(gfx::Color::blue()));
    EXPECT_EQ(server_.hits("/d.png"), 2);
}

TEST_F(ImageLoaderTest, ViewsAskingForOneAddressShareOneDownload) {
    server_.serve("/shared.png", picture(gfx::Color::green(), 0.2));
    auto a = ui::make<ui::ImageView>();
    auto b = ui::make<ui::ImageView>();
    auto button = ui::Button::custom(ui::Rect(0, 0, 40, 40));
    loader().setImage(*a, server_.url("/shared.png"), placeholder_);
    loader().setImage(*b, server_.url("/shared.png"), placeholder_);
    loader().setBackgroundImage(*button, server_.url("/shared.png"), ui::StateNormal, placeholder_);
    // Three requests, two from views and one from a button, count as a single fetch because they
    // name the same address.
    EXPECT_EQ(loader().activeFetches(), 1u);
    EXPECT_EQ(button->backgroundImage(ui::StateNormal), placeholder_);
    loop_.settle();
    EXPECT_EQ(server_.hits("/shared.png"), 1);
    EXPECT_TRUE(colourOf(a->image()).near(gfx::Color::green()));
    EXPECT_EQ(b->image(), a->image());
    EXPECT_EQ(button->backgroundImage(ui::StateNormal), a->image());
}

TEST_F(ImageLoaderTest, AReusedViewNeverShowsTheAddressItLeft) {
    // The old address answers last: its picture must not land on the view that moved on.
    server_.serve("/old.png", picture(gfx::Color::red(), 0.3));
    server_.serve("/new.png", picture(gfx::Color::blue()));
    auto cell = ui::make<ui::ImageView>();
    auto other = ui::make<ui::ImageView>();
    loader().setImage(*cell, server_.url("/old.png"), placeholder_);
    loader().setImage(*other, server_.url("/old.png"), placeholder_);
    // This replaces what cell waits for but leaves the old download running for other. The new
    // picture answers first and the old one 0.3 later, when it must reach other alone.
    loader().setImage(*cell, server_.url("/new.png"), placeholder_);
    EXPECT_EQ(cell->image(), placeholder_);
    loop_.settle();
    EXPECT_TRUE(colourOf(cell->image()).near(gfx::Color::blue()));
    EXPECT_TRUE(colourOf(other->image()).near(gfx::Color::red())) << "the other view still wanted it";

    // Moving on to an address that fails keeps the placeholder, not the picture shown before.
    loader().setImage(*cell, server_.url("/missing.png"), placeholder_);
    loop_.settle();
    EXPECT_EQ(cell->image(), placeholder_);
}

TEST_F(ImageLoaderTest, ButtonBackgroundsPerStateAreIndependent) {
    server_.serve("/n.png", picture(gfx::Color::red(), 0.1));
    server_.serve("/h.png", picture(gfx::Color::blue()));
    auto button = ui::Button::custom(ui::Rect(0, 0, 40, 40));
    // The normal picture is the slower one, so it lands after the highlighted one. A wait kept per
    // button instead of per state would lose it to the second call.
    loader().setBackgroundImage(*button, server_.url("/n.png"), ui::StateNormal, placeholder_);
    loader().setBackgroundImage(*button, server_.url("/h.png"), ui::StateHighlighted, placeholder_);
    loop_.settle();
    EXPECT_TRUE(colourOf(button->backgroundImage(ui::StateNormal)).near(gfx::Color::red()));
    EXPECT_TRUE(colourOf(button->backgroundImage(ui::StateHighlighted)).near(gfx::Color::blue()));
}

TEST_F(ImageLoaderTest, CancelKeepsThePlaceholder) {
    server_.serve("/slow.png", picture(gfx::Color::red(), 0.2));
    server_.serve("/kept.png", picture(gfx::Color::green(), 0.2));
    // Cancelled before its download started: no view wants it, so it is not made at all.
    auto view = ui::make<ui::ImageView>();
    auto gone = ui::make<ui::ImageView>();
    loader().setImage(*view, server_.url("/slow.png"), placeholder_);
    loader().setImage(*gone, server_.url("/slow.png"), placeholder_);
    // The loop has not run since the two requests, so nothing has started. One view withdraws by
    // cancelling and the other by being destroyed, which leaves the address with no one waiting.
    loader().cancel(*view);
    EXPECT_EQ(loader().pendingURL(*view), "");
    gone.reset();
    loop_.settle();
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(server_.hits("/slow.png"), 0);

    // Cancelled while downloading: the view keeps its placeholder; the picture is still cached.
    loader().setImage(*view, server_.url("/kept.png"), placeholder_);
    // Waiting for the running count makes sure the cancel meets a download already under way,
    // which the page's delay keeps open.
    waitUntil([&] { return loader().runningFetches() == 1; });
    loader().cancel(*view);
    loop_.settle();
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(server_.hits("/kept.png"), 1);
    EXPECT_FALSE(loader().cachedImage(server_.url("/kept.png")).empty());
}

TEST_F(ImageLoaderTest, AnEmptyAddressShowsThePlaceholderAndFetchesNothing) {
    auto view = ui::make<ui::ImageView>();
    loader().setImage(*view, "", placeholder_);
    EXPECT_EQ(view->image(), placeholder_);
    // Read before the loop runs: an empty address does not even register a fetch.
    EXPECT_EQ(loader().activeFetches(), 0u);
    loader().setImage(*view, "not a url at all", placeholder_);
    loop_.settle();
    EXPECT_EQ(view->image(), placeholder_);
}

TEST_F(ImageLoaderTest, MemoryStaysWithinItsBoundDroppingTheLeastRecentlyUsed) {
    // Each 8 x 8 picture costs 256 bytes of pixels.
    loader().setMemoryLimit(3 * 256);
    const gfx::Color colours[] = {gfx::Color::red(), gfx::Color::green(), gfx::Color::blue(),
                                  gfx::Color::white()};
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (int i = 0; i < 3; ++i) {
        server_.serve("/m" + std::to_string(i), picture(colours[i]));
        views.push_back(ui::make<ui::ImageView>());
        loader().setImage(*views.back(), server_.url("/m" + std::to_string(i)), placeholder_);
        // Settling after each picture fixes the order of arrival, so m0 is the oldest entry and m2
        // the newest.
        loop_.settle();
    }
    EXPECT_EQ(loader().memoryCost(), 3u * 256);
    // The lookup itself counts as a use. The order from oldest is now m1, m2, m0, so when m3
    // raises the total to 1024 against a limit of 768, m1 is the one to go.
    EXPECT_FALSE(loader().cachedImage(server_.url("/m0")).empty());  // m0 is now the most recent
    server_.serve("/m3", picture(colours[3]));
    loader().setImage(*views[0], server_.url("/m3"), placeholder_);
    loop_.settle();
    EXPECT_EQ(loader().memoryCost(), 3u * 256);
    EXPECT_TRUE(loader().cachedImage(server_.url("/m1")).empty()) << "the least recently used left";
    EXPECT_FALSE(loader().cachedImage(server_.url("/m0")).empty());
    EXPECT_FALSE(loader().cachedImage(server_.url("/m3")).empty());

    // A picture larger than the whole bound still shows, from disk next time.
    loader().setMemoryLimit(100);
    // Lowering the limit takes effect at once: at 256 bytes each, not even one of the held
    // pictures fits into 100.
    EXPECT_LE(loader().memoryCost(), 100u);
    auto big = ui::make<ui::ImageView>();
    server_.serve("/big.png", picture(gfx::Color::red()));
    loader().setImage(*big, server_.url("/big.png"), placeholder_);
    loop_.settle();
    EXPECT_NE(big->image(), placeholder_);
    EXPECT_TRUE(loader().cachedImage(server_.url("/big.png")).empty());
}

TEST_F(ImageLoaderTest, AFewFetchesRunAtOnceAndOnesNoLongerWantedAreDropped) {
    // Four more than may run together, so some are certain to be waiting when the limit is
    // reached.
    const size_t count = ImageLoader::kMaxRunning + 4;
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (size_t i = 0; i < count; ++i) {
        const std::string path = "/p" + std::to_string(i);
        server_.serve(path, picture(gfx::Color::green(), 0.3));
        views.push_back(ui::make<ui::ImageView>());
        loader().setImage(*views.back(), server_.url(path), placeholder_);
    }
    // Once the disk has been looked at, six downloads run and the others wait.
    waitUntil([&] { return loader().runningFetches() == ImageLoader::kMaxRunning; });
    EXPECT_EQ(loader().runningFetches(), ImageLoader::kMaxRunning);
    // Active fetches include the waiting ones, while running fetches are only those holding one of
    // the limited places.
    EXPECT_EQ(loader().activeFetches(), count);
    // The last view moves on before its turn came: its old address is never fetched.
    server_.serve("/other", picture(gfx::Color::blue()));
    loader().setImage(*views.back(), server_.url("/other"), placeholder_);
    loop_.settle();
    EXPECT_EQ(server_.hits("/p" + std::to_string(count - 1)), 0);
    EXPECT_TRUE(colourOf(views.back()->image()).near(gfx::Color::blue()));
    // The bound leaves out the last view, which moved to another address; each of the others must
    // have been fetched exactly once.
    for (size_t i = 0; i + 1 < count; ++i) {
        EXPECT_EQ(server_.hits("/p" + std::to_string(i)), 1);
        EXPECT_TRUE(colourOf(views[i]->image()).near(gfx::Color::green())) << i;
    }
    // Both counts must return to zero, the dropped fetch included, or its place would stay taken.
    EXPECT_EQ(loader().activeFetches(), 0u);
    EXPECT_EQ(loader().runningFetches(), 0u);
}

}  // namespace
