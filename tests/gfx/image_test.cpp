#include "gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/Paths.h"
#include "gfx/Canvas.h"
#include "support/TempFolder.h"

using namespace gfx;
namespace fs = std::filesystem;

namespace {

Image solid(Size size, const Color& color, double scale = 1) {
    Canvas c(size, scale);
    c.painter().fillRect({0, 0, size.width, size.height}, color);
    return c.image();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A resource folder of its own for each test; the previous one comes back afterwards.
class ResourceFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testsupport::makeTempFolder("gfx_res");
        ASSERT_FALSE(root_.empty());
        base::paths::setResources(root_);
        Image::clearCache();
    }
    void TearDown() override {
        base::paths::setResources({});
        Image::clearCache();
        fs::remove_all(root_);
    }
    fs::path root_;
};

}  // namespace

TEST_F(ResourceFolder, NamedImagesResolveNamesAndScales) {
    // Pixel sizes tell the files apart.
    writeFile(root_ / "icon@2x.png", solid({40, 40}, Color::red()).pngData());
    writeFile(root_ / "icon.png", solid({20, 20}, Color::blue()).pngData());
    writeFile(root_ / "photo.jpg", solid({30, 20}, Color::green()).jpegData(0.9));
    writeFile(root_ / "badge@2x.png", solid({24, 12}, Color::red()).pngData());
    writeFile(root_ / "closes.png", solid({16, 16}, Color::red()).pngData());
    writeFile(root_ / "butColor.jpeg", solid({8, 8}, Color::red()).jpegData(0.8));
    writeFile(root_ / "guide/page1@2x.png", solid({64, 100}, Color::red()).pngData());
    writeFile(root_ / "broken.png", "not a picture");
    writeFile(root_ / "v1.5.png", solid({10, 10}, Color::red()).pngData());

    struct Case {
        const char* name;
        Size points;
        double scale;
    } cases[] = {
        {"icon", {20, 20}, 2},      // @2x preferred
        {"icon.png", {20, 20}, 2},  // ... also for a name with its extension
        {"icon@2x", {20, 20}, 2},   {"icon@2x.png", {20, 20}, 2},
        {"photo", {30, 20}, 1},                                 // bare name finds the JPEG
        {"photo.jpg", {30, 20}, 1}, {"badge.png", {12, 6}, 2},  // only the @2x file exists
        {"badge", {12, 6}, 2},      {"closes.png", {16, 16}, 1},
        {"butColor", {8, 8}, 1},    {"guide/page1", {32, 50}, 2},
        {"v1.5", {10, 10}, 1},                                 // a dot in a bare name is not an extension
        {"missing", {0, 0}, 1},     {"photo.png", {0, 0}, 1},  // the extension given is the one looked for
        {"broken", {0, 0}, 1},      {"", {0, 0}, 1},
        {"../outside", {0, 0}, 1},  {"/etc/passwd", {0, 0}, 1},
    };
    for (const auto& c : cases) {
        Image img = Image::named(c.name);
        EXPECT_EQ(img.size(), c.points) << c.name;
        EXPECT_EQ(img.empty(), c.points.width == 0) << c.name;
        if (!img.empty()) EXPECT_EQ(img.scale(), c.scale) << c.name;
    }
    EXPECT_TRUE(Image::named("icon").pixel({5, 5}).near(Color::red()));
    // Repeated lookups share one decoded picture.
    EXPECT_EQ(Image::named("icon"), Image::named("icon"));
}

TEST_F(ResourceFolder, AFolderThatDeclaresItsScaleReadsPlainPicturesAtIt) {
    writeFile(root_ / "tab.png", solid({40, 40}, Color::red()).pngData());
    writeFile(root_ / "banner@2x.png", solid({20, 10}, Color::red()).pngData());
    writeFile(root_ / "pic.png", solid({6, 6}, Color::red()).pngData());
    writeFile(root_ / Image::kFolderScaleFile, "2\n");
    EXPECT_EQ(Image::named("tab").size(), Size(20, 20));
    EXPECT_EQ(Image::named("tab.png").scale(), 2);
    EXPECT_EQ(Image::named("banner@2x").size(), Size(10, 5));
    // A scale file that says nothing sane leaves plain pictures at 1.
    for (const char* text : {"banana", "0", "-2", "1e9"}) {
        writeFile(root_ / Image::kFolderScaleFile, text);
        Image::clearCache();
        EXPECT_EQ(Image::named("pic").scale(), 1) << text;
    }
}

// Looking a resource picture up reads only its header: the pixels are decoded the first time it is
// drawn, once however often it is drawn, and a screen that never shows it never pays for it.
TEST_F(ResourceFolder, NamedPicturesAreDecodedWhenFirstDrawn) {
    std::string png = solid({40, 20}, Color::red()).pngData();
    writeFile(root_ / "wide@2x.png", png);
    writeFile(root_ / "photo.jpg", solid({30, 10}, Color::blue()).jpegData(0.9));
    std::string damaged = png;  // a sound header, its pixel data overwritten
    for (size_t i = 40; i < damaged.size() - 12; ++i) damaged[i] = '\x55';
    writeFile(root_ / "damaged.png", damaged);

    struct Case {
        const char* name;
        Size points;
        Color drawn;  // the colour in the middle of the box it is drawn in
    } cases[] = {
        {"wide", {20, 10}, Color::red()},
        {"photo", {30, 10}, Color::blue()},
        {"damaged", {40, 20}, Color::white()},  // its size kept, nothing drawn
    };
    for (const auto& c : cases) {
        const uint64_t before = Image::decodeCount();
        Image img = Image::named(c.name);
        EXPECT_EQ(img.size(), c.points) << c.name;
        EXPECT_FALSE(img.empty()) << c.name;
        EXPECT_EQ(Image::decodeCount(), before) << c.name << ": decoded on look-up";

        Canvas canvas({60, 30}, 2);
        canvas.painter().fillRect({0, 0, 60, 30}, Color::white());
        for (int times = 0; times < 2; ++times)
            canvas.painter().drawImage(Image::named(c.name), {0, 0, 60, 30});
        EXPECT_TRUE(canvas.image().pixel({30, 15}).near(c.drawn, 0.02)) << c.name;
        EXPECT_EQ(Image::decodeCount(), before + 1) << c.name;
        EXPECT_EQ(img.pixelWidth(), int(c.points.width * img.scale())) << c.name;
    }
    // A picture drawn outside the visible part is not decoded either.
    const uint64_t before = Image::decodeCount();
    Image::clearCache();
    Canvas canvas({60, 30}, 2);
    canvas.painter().drawImage(Image::named("wide"), {100, 100, 20, 10});
    EXPECT_EQ(Image::decodeCount(), before);
}

TEST(Image, PngAndJpegRoundTripsKeepSizeAndColour) {
    const Color colour = Color::rgb(247, 54, 61);
    struct Case {
        bool jpeg;
        double quality;
        double scale;
        double tolerance;
    } cases[] = {
        {false, 0, 1, 0},           {false, 0, 2, 0},           {true, 0.9, 1, 6 / 255.0},
        {true, 0.5, 2, 10 / 255.0}, {true, 0.0, 1, 30 / 255.0},
    };
    for (const auto& c : cases) {
        Image original = solid({33, 17}, colour, c.scale);
        std::string bytes = c.jpeg ? original.jpegData(c.quality) : original.pngData();
        ASSERT_FALSE(bytes.empty());
        Image back = Image::fromData(bytes, c.scale);
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back.size(), original.size());
        EXPECT_EQ(back.pixelWidth(), original.pixelWidth());
        Color got = back.pixel({16, 8});
        EXPECT_TRUE(got.near(colour, c.tolerance))
            << (c.jpeg ? "jpeg " : "png ") << int(got.r8()) << "," << int(got.g8()) << "," << int(got.b8());
    }
    // Translucency survives PNG; JPEG lays it on white.
    Image half = solid({4, 4}, Color::black().withAlpha(0.5));
    EXPECT_NEAR(Image::fromData(half.pngData()).pixel({1, 1}).a(), 0.5, 0.01);
    Color onWhite = Image::fromData(half.jpegData(1)).pixel({1, 1});
    EXPECT_EQ(onWhite.a(), 1.0);
    EXPECT_NEAR(onWhite.r(), 0.5, 0.03);

    // Lower quality gives fewer bytes for a detailed picture.
    Canvas noise({64, 64}, 1);
    std::mt19937 random(7);
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2)
            noise.painter().fillRect({double(x), double(y), 2, 2},
                                     Color::rgb(random() % 256, random() % 256, random() % 256));
    EXPECT_LT(noise.image().jpegData(0.2).size(), noise.image().jpegData(0.95).size());
}

TEST(Image, BadInputGivesAnEmptyPicture) {
    std::string png = solid({10, 10}, Color::red()).pngData();
    std::string jpeg = solid({10, 10}, Color::red()).jpegData(0.8);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "<html>error</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut short", png.substr(0, png.size() / 2)},
        {"jpeg header only", jpeg.substr(0, 4)},
    };
    for (const auto& c : cases) {
        Image img = Image::fromData(c.bytes);
        EXPECT_TRUE(img.empty()) << c.what;
    }
    // A header too short to hold a size declares none (the picture caches ask before decoding).
    for (size_t length : {0, 3, 8, 9, 23})
        EXPECT_FALSE(Image::declaredPixelSize(png.substr(0, length))) << length;
    EXPECT_EQ(Image::declaredPixelSize(png), (std::pair{10, 10}));
    // A PNG claiming an enormous size is refused before decoding.
    std::string huge = png;
    huge[16] = '\x7f';
    EXPECT_TRUE(Image::fromData(huge).empty());

    Image none;
    EXPECT_EQ(none.size(), Size(0, 0));
    EXPECT_TRUE(none.pngData().empty());
    EXPECT_TRUE(none.jpegData(0.5).empty());
    EXPECT_EQ(none.pixel({0, 0}), Color::clear());
    EXPECT_TRUE(none.cropped({0, 0, 5, 5}).empty());
    EXPECT_TRUE(none.resized({5, 5}).empty());
    EXPECT_TRUE(Image::fromFile("/no/such/file.png").empty());
}

TEST(Image, FilesCropsAndResizes) {
    Canvas two({20, 10}, 2);
    two.painter().fillRect({0, 0, 10, 10}, Color::red());
    two.painter().fillRect({10, 0, 10, 10}, Color::blue());
    Image img = two.image();

    const fs::path dir = testsupport::makeTempFolder("gfx_img");
    ASSERT_FALSE(dir.empty());
    writeFile(fs::path(dir) / "pair@2x.png", img.pngData());
    Image loaded = Image::fromFile(fs::path(dir) / "pair@2x.png");
    EXPECT_EQ(loaded.scale(), 2);  // from the name
    EXPECT_EQ(loaded.size(), Size(20, 10));
    EXPECT_EQ(Image::fromFile(fs::path(dir) / "pair@2x.png", 1).size(), Size(40, 20));
    fs::remove_all(dir);

    Image right = img.cropped({10, 0, 10, 10});
    EXPECT_EQ(right.size(), Size(10, 10));
    EXPECT_TRUE(right.pixel({5, 5}).near(Color::blue()));
    EXPECT_EQ(img.cropped({15, 5, 100, 100}).size(), Size(5, 5));  // clipped to the picture
    EXPECT_TRUE(img.cropped({30, 0, 5, 5}).empty());

    Image small = img.resized({10, 5}, 1);
    EXPECT_EQ(small.pixelWidth(), 10);
    EXPECT_EQ(small.pixelHeight(), 5);
    EXPECT_TRUE(small.pixel({1, 2}).near(Color::red(), 0.05));
    EXPECT_TRUE(small.pixel({8, 2}).near(Color::blue(), 0.05));
}
