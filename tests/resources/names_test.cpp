/*
 * Checks that four things agree: the picture names found in the C++ sources, the list in
 * names.txt, the exceptions in not_yet_asked.txt and the files in the generated folder. The first
 * tests pin down the helpers on small inputs with known answers: the scan, the mapping from name
 * to file, and the search for missing pictures. The last three run those helpers over the real
 * tree in both directions, from list and code to files, and from files back to list and code.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "ResourceNames.h"
#include "base/Paths.h"
#include "gfx/Color.h"

namespace {

namespace fs = std::filesystem;
using namespace resourcecheck;

// Returns at most the first n bytes. gcount trims the buffer to what was read, so a shorter file
// gives its whole content and one that cannot be opened gives an empty string.
std::string head(const fs::path& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::vector<std::string> names(const std::vector<Use>& uses) {
    std::vector<std::string> out;
    out.reserve(uses.size());
    for (const Use& u : uses) out.push_back(u.name);
    return out;
}

TEST(ResourceNames, TheScanSeesNamesWrittenWholeInImageNamedCalls) {
    struct Case {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {R"(auto a = gfx::Image::named("go.png");)", {"go.png"}},
        {R"(view->setImage(ui::Image::named( "返回按钮" ));)", {"返回按钮"}},
        {"Image::named(\n    \"KSRefresh.bundle/arrow.png\"\n)", {"KSRefresh.bundle/arrow.png"}},
        {R"(Image::named("a"); Image::named("b@2x");)", {"a", "b@2x"}},
        // Built at run time, or not a picture: not seen.
        {R"(Image::named("yindaoye" + std::to_string(i)))", {}},
        {R"(Image::named(name))", {}},
        {R"(gfx::Font::named("Helvetica", 14); host::DeviceProfile::named("320x568");)", {}},
        {R"(static Image named(std::string_view name);)", {}},
        {R"(Image::named("unclosed)", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(namesAskedIn(c.text)), c.found) << c.text;

    const auto uses = namesAskedIn("int x;\n\nauto i = gfx::Image::named(\"go.png\");\n", "screen/Row.cpp");
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].line, 3);
    EXPECT_EQ(uses[0].file, "screen/Row.cpp");
}

TEST(ResourceNames, NamesAnswerToFilesAsTheLoaderLooksForThem) {
    const std::map<std::string, std::string> cases = {
        {"go.png", "go.png"},
        {"color.jpg", "color.jpg"},
        {"default1", "default1.png"},
        {"返回按钮", "返回按钮.png"},
        {"red_search@2x", "red_search@2x.png"},
        {"KSRefresh.bundle/arrow.png", "KSRefresh.bundle/arrow.png"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(fileForName(name), file) << name;
}

TEST(ResourceNames, AMissingPictureIsReportedByItsName) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kelvaro-res-" + std::to_string(::getpid()));
    fs::create_directories(folder / "KSRefresh.bundle");
    // One mebibyte is the reading limit here; the bytes must be a whole picture, because the two
    // good copies have to decode.
    const std::string png = head(base::paths::resources() / "go.png", 1 << 20);
    ASSERT_FALSE(png.empty()) << "the generated folder is missing: " << base::paths::resources();
    for (const char* file : {"go.png", "KSRefresh.bundle/arrow.png", "broken.png"}) {
        std::ofstream(folder / file, std::ios::binary)
            << (std::string(file) == "broken.png" ? "not a png" : png);
    }
    // Names come back as asked for and in that order: default1, not default1.png. broken.png
    // exists but does not decode, so it counts as missing.
    EXPECT_EQ(missingPictures({"go.png", "KSRefresh.bundle/arrow.png", "default1", "broken.png", "返回按钮"},
                              folder),
              (std::vector<std::string>{"default1", "broken.png", "返回按钮"}));
    fs::remove_all(folder);
}

TEST(ResourceNames, EveryListedPictureIsMadeAtTwoPixelsPerPoint) {
    const fs::path folder = base::paths::resources();
    const auto listed = listedNames();
    // An unread list would be empty and let every loop below pass.
    ASSERT_GE(listed.size(), 130u) << "names.txt was not read";
    std::vector<std::string> all;
    all.reserve(listed.size());
    for (const Listed& l : listed) all.push_back(l.name);
    for (const std::string& name : missingPictures(all, folder)) ADD_FAILURE() << "missing picture: " << name;

    for (const Listed& l : listed) {
        const fs::path file = folder / fileForName(l.name);
        const bool jpeg = file.extension() == ".jpg";
        // A JPEG is matched on three bytes because its fourth varies; a PNG needs all four. A
        // missing file gives an empty string and fails either way.
        const std::string magic = head(file, 4);
        EXPECT_TRUE(jpeg ? magic.starts_with("\xFF\xD8\xFF") : magic == "\x89PNG")
            << l.name << " is not a " << (jpeg ? "JPEG" : "PNG");
        const gfx::Image image = gfx::Image::fromFile(file, 2);
        if (image.empty()) continue;  // reported above
        // A picture listed as 25 by 25 points must be 50 by 50 pixels.
        EXPECT_EQ(image.pixelWidth(), int(l.size.width * 2)) << l.name;
        EXPECT_EQ(image.pixelHeight(), int(l.size.height * 2)) << l.name;
        EXPECT_FALSE(gfx::Image::named(l.name).empty()) << "the loader does not find " << l.name;
    }
}

TEST(ResourceNames, EveryNameTheCodeAsksForIsMade) {
    const auto uses = namesAskedInTree(sourceRoot());
    // The start-up metrics read the theme picture's proportions: the scan must at least see that.
    EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const Use& u) { return u.name == "罗亚罗浮宫"; }));
    for (const Use& u : uses) {
        EXPECT_FALSE(gfx::Image::named(u.name).empty()) << "missing picture: " << u.name << " (asked for at "
                                                        << u.file.generic_string() << ":" << u.line << ")";
    }
}

TEST(ResourceNames, EveryMadePictureIsListedAndAskedFor) {
    std::set<std::string> listedFiles, listed;
    for (const Listed& l : listedNames()) {
        listed.insert(l.name);
        listedFiles.insert(fileForName(l.name));
    }
    // Asked, waiting and made are all compared as files, since code may write default1 where the
    // folder holds default1.png.
    std::set<std::string> asked;
    for (const Use& u : namesAskedInTree(sourceRoot())) asked.insert(fileForName(u.name));
    std::set<std::string> waiting;
    for (const std::string& name : notYetAsked()) {
        EXPECT_TRUE(listed.count(name)) << "not_yet_asked.txt names an unknown picture: " << name;
        waiting.insert(fileForName(name));
    }

    const auto made = pictureFiles(base::paths::resources());
    EXPECT_FALSE(made.empty());
    for (const std::string& file : made) {
        EXPECT_TRUE(listedFiles.count(file)) << "made but not needed by the application: " << file;
        EXPECT_TRUE(asked.count(file) || waiting.count(file))
            << "no code asks for " << file << " (and it is not in not_yet_asked.txt)";
    }
}

}  // namespace
