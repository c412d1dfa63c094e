#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"

// What the resource checks compare: the names the code asks for, the names the application is known
// to need (names.txt), and the files the generator made.
namespace resourcecheck {

// A picture name the code asks for, and where.
struct Use {
    std::string name;
    std::filesystem::path file;
    int line = 0;
};

// Every name written as one string literal in a call `Image::named("...")` (gfx::Image::named,
// ui::Image::named, or Image::named under a using-declaration), spaces and line breaks allowed around
// the literal. A call whose argument is built at run time is not seen: write picture names whole.
std::vector<Use> namesAskedIn(std::string_view text, const std::filesystem::path& file = {});
// The same over the C++ sources of the tree below `root`: every folder except tests, tools, bench,
// fuzz, scripts, resources, build folders and hidden ones.
std::vector<Use> namesAskedInTree(const std::filesystem::path& root);

// The file that answers a name: the name itself when it ends in ".png" or ".jpg", else name + ".png".
std::string fileForName(std::string_view name);

struct Listed {
    std::string name;
    gfx::Size size;  // points
};
// names.txt: every picture the application needs.
std::vector<Listed> listedNames();
// not_yet_asked.txt: listed pictures no code asks for yet.
std::set<std::string> notYetAsked();

// The source tree's root.
std::filesystem::path sourceRoot();
// Picture files (.png, .jpg) below a folder, as paths relative to it.
std::set<std::string> pictureFiles(const std::filesystem::path& folder);

// The names among `names` whose file (fileForName) is missing below `folder` or is not a picture that
// decodes.
std::vector<std::string> missingPictures(const std::vector<std::string>& names,
                                         const std::filesystem::path& folder);

// A bundled picture by name, read at 2 pixels per point as every bundled picture is drawn.
gfx::Image bundled(std::string_view name);

}  // namespace resourcecheck
