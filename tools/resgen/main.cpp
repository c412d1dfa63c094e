// Draws every bundled picture and synthesises the chime into a resource folder; optionally writes a
// contact sheet of all pictures.
//
//   kelvaro_resgen <folder> [--threads N] [--sheet <file.png>] [--sheet-1x <file.png>] [--quiet]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Generate.h"

// Exits with 2 for bad arguments, before anything is written, with 1 when a file could not be
// written, and with 0 otherwise.
int main(int argc, char** argv) {
    std::string folder, sheet, sheet1x;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
    // for.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // message.
        if (arg == "--threads" && i + 1 < argc) {
            // atoi yields 0 for text that is not a number, which the max turns into 1.
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else if (arg == "--sheet-1x" && i + 1 < argc) {
            sheet1x = argv[++i];
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            // Only the first bare argument is the folder; a second one leads to the usage message.
            folder = arg;
        } else {
            std::fprintf(
                stderr,
                "usage: %s <folder> [--threads N] [--sheet file.png] [--sheet-1x file.png] [--quiet]\n",
                argv[0]);
            return 2;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "%s: no output folder given\n", argv[0]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto errors = resgen::generate(folder, threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& e : errors) std::fprintf(stderr, "could not write %s\n", e.c_str());
    // Any failed file ends the run here, before the summary and the contact sheets.
    if (!errors.empty()) return 1;
    // Quiet drops only this summary; errors are still printed.
    if (!quiet) {
        std::printf("%zu pictures and 1 sound in %s (%.3f s, %u threads)\n", resgen::catalogue().size(),
                    folder.c_str(), seconds, threads);
    }
    if (!sheet.empty() && !resgen::writeContactSheet(sheet, 2)) {
        std::fprintf(stderr, "could not write %s\n", sheet.c_str());
        return 1;
    }
    if (!sheet1x.empty() && !resgen::writeContactSheet(sheet1x, 1)) {
        std::fprintf(stderr, "could not write %s\n", sheet1x.c_str());
        return 1;
    }
    return 0;
}
