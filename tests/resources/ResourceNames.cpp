/*
 * Collects the picture names that the source tree asks for and the picture files that exist, so
 * that tests can compare the two. One side scans source text for Image::named calls with a literal
 * name, the other walks a picture folder; fileForName links them by turning a name into a file
 * name. Two text lists under tests/resources supply listed names with two numbers each and names
 * not yet asked for.
 */
#include "ResourceNames.h"

#include <fstream>
#include <sstream>

#include "base/Paths.h"

namespace resourcecheck {
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text, so callers see no error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits each line into words. Empty lines and lines starting with # are dropped, and so are lines
// of blanks only, so a returned row has at least one word; notYetAsked relies on that when it
// takes row[0].
std::vector<std::vector<std::string>> listFile(const char* name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readText(sourceRoot() / "tests" / "resources" / name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace

// Works on plain text without parsing C++, so a call inside a comment counts too. Blanks and line
// breaks may stand around the parenthesis and the name.
std::vector<Use> namesAskedIn(std::string_view text, const fs::path& file) {
    static constexpr std::string_view kCall = "Image::named";
    std::vector<Use> uses;
    for (size_t at = text.find(kCall); at != std::string_view::npos; at = text.find(kCall, at + 1)) {
        size_t i = at + kCall.size();
        auto skip = [&] {
            while (i < text.size() && isSpace(text[i])) ++i;
        };
        skip();
        if (i >= text.size() || text[i] != '(') continue;
        ++i;
        skip();
        if (i >= text.size() || text[i] != '"') continue;
        std::string name;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
            // A backslash takes the next character as it is, so an escaped quote does not end the
            // name.
            if (text[i] == '\\' && i + 1 < text.size()) {
                name += text[++i];
            } else if (text[i] == '"') {
                closed = true;
                ++i;
                break;
            } else if (text[i] == '\n') {
                // A literal cannot run over a line end, so the name stays unclosed and the match
                // is dropped below.
                break;
            } else {
                name += text[i];
            }
        }
        if (!closed) continue;
        skip();
        if (i >= text.size() || text[i] != ')') continue;  // built at run time: not a whole name
        // Lines count from 1, and the number is that of the call's start, even when the name
        // stands on a later line.
        int line = 1;
        for (size_t k = 0; k < at; ++k) line += text[k] == '\n';
        uses.push_back({name, file, line});
    }
    return uses;
}

std::vector<Use> namesAskedInTree(const fs::path& root) {
    // These folders are left out only directly under the root; a folder named tools deeper down is
    // still scanned.
    static const std::set<std::string> skipped = {"tests", "tools", "bench", "fuzz", "scripts", "resources"};
    std::vector<Use> uses;
    std::error_code ec;
    // Passing ec keeps the walk from throwing. An error when opening or advancing ends it, and the
    // uses found so far are returned.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory(ec)) {
            const bool topLevel = it.depth() == 0;
            if (leaf.starts_with(".") || leaf.starts_with("build") || (topLevel && skipped.count(leaf))) {
                // Must happen before the iterator advances, because that is when it would enter
                // the folder.
                it.disable_recursion_pending();
            }
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
        auto found = namesAskedIn(readText(it->path()), fs::relative(it->path(), root, ec));
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

// The match is case-sensitive and needs something before the ending: "a.jpg" stays as it is,
// "logo" becomes "logo.png" and "a.gif" becomes "a.gif.png".
std::string fileForName(std::string_view name) {
    auto endsWith = [&](std::string_view tail) {
        return name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail;
    };
    if (endsWith(".png") || endsWith(".jpg")) return std::string(name);
    return std::string(name) + ".png";
}

std::vector<Listed> listedNames() {
    std::vector<Listed> out;
    for (const auto& row : listFile("names.txt")) {
        // Rows without exactly three words are skipped, but std::stod throws if the second or
        // third word does not start with a number.
        if (row.size() != 3) continue;
        out.push_back({row[0], {std::stod(row[1]), std::stod(row[2])}});
    }
    return out;
}

std::set<std::string> notYetAsked() {
    std::set<std::string> out;
    // Only the first word counts, so the rest of the line can hold a remark.
    for (const auto& row : listFile("not_yet_asked.txt")) out.insert(row[0]);
    return out;
}

fs::path sourceRoot() {
#ifdef KELVARO_SOURCE_DIR
    return fs::path(KELVARO_SOURCE_DIR);
#else
#error "KELVARO_SOURCE_DIR must name the source tree (resources/CMakeLists.txt defines it)"
#endif
}

std::set<std::string> pictureFiles(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file(ec) && (ext == ".png" || ext == ".jpg")) {
            // Paths are relative to the folder and use forward slashes on each platform, so the
            // results can be compared as text.
            out.insert(fs::relative(it->path(), folder, ec).generic_string());
        }
    }
    return out;
}

// A picture counts as present only if its file exists and loads into a non-empty image. The result
// keeps the order and spelling of the names passed in, without the added .png.
std::vector<std::string> missingPictures(const std::vector<std::string>& names, const fs::path& folder) {
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        const fs::path file = folder / fileForName(name);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec) || gfx::Image::fromFile(file).empty()) missing.push_back(name);
    }
    return missing;
}

// Returns the named image with scale 2. An empty image is handed back before its surface is
// touched, and one already at scale 2 needs no rewrapping.
gfx::Image bundled(std::string_view name) {
    gfx::Image image = gfx::Image::named(name);
    if (image.empty() || image.scale() == 2) return image;
    return gfx::Image::fromSurface(image.cairoSurface(), 2);
}

}  // namespace resourcecheck
