#pragma once
#include <filesystem>

namespace testsupport {

// A new empty folder under the system's temporary folder, named "<stem>-XXXXXX"; fails the test and
// gives an empty path when it cannot be made. The caller removes it.
std::filesystem::path makeTempFolder(const char* stem);

}  // namespace testsupport
