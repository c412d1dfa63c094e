#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "gfx/Image.h"

namespace resgen {

// Every bundled picture is drawn at 2 pixels per point.
inline constexpr double kScale = 2;
inline constexpr double kJpegQuality = 0.92;
inline constexpr const char* kSoundFile = "glass.wav";

// Draws one picture at kScale.
gfx::Image render(const Picture& picture);

// Writes every picture of the catalogue and the chime into `folder` (created when missing), on up to
// `threads` threads, each file replaced whole (written aside, then renamed). Picture and sound files
// below the folder that the catalogue no longer makes are removed, so a renamed picture leaves no
// stale copy behind. Returns one message per failure; empty when everything was written.
std::vector<std::string> generate(const std::filesystem::path& folder, unsigned threads);

// All pictures on one page, each on the colour of the surface it sits on, with its file name below;
// drawn at `scale` pixels per point (1 shows how the pictures look at 1x, 2 at 2x).
bool writeContactSheet(const std::filesystem::path& file, double scale);

}  // namespace resgen
