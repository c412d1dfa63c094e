/*
 * Makes temporary folders for tests and removes them when their owner ends.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace testsupport {

std::filesystem::path makeTempFolder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return {};
    }
    return pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
