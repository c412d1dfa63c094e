#pragma once
#include <filesystem>

namespace testsupport {

// A new empty folder under the system's temporary folder, named "<stem>-XXXXXX"; fails the test and
// gives an empty path when it cannot be made. The caller removes it.
std::filesystem::path makeTempFolder(const char* stem);

// A folder made by makeTempFolder, removed with its contents when this ends.
class TempFolder {
  public:
    explicit TempFolder(const char* stem) : path_(makeTempFolder(stem)) {}
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
