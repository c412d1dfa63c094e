#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The small settings files of the data folder, written one setting to a line as `name=value`
// (core's service.conf, the location simulator's location.conf).
namespace base {

// One setting: its name and value, both trimmed, and "line N: ", the start of a problem about it.
struct NameValue {
    std::string name;
    std::string value;
    std::string where;
};

// Reads the settings of `text`: blank lines and lines that start with '#' are passed over; a line
// without '=' adds "line N: expected name=value, got "…"" to `problems`; `take` is given the others
// in order and adds to `problems` what it finds wrong with them.
void readNameValueLines(std::string_view text, std::vector<std::string>& problems,
                        const std::function<void(const NameValue& setting)>& take);

// Hands the text of `file` to `apply` when there is such a file (none: nothing happens), and adds each
// problem it finds to `problems` after the file's path and ": ". A file that cannot be read is a
// problem of its own ("<file>: cannot be read").
void applyNameValueFile(
    const std::filesystem::path& file, std::vector<std::string>& problems,
    const std::function<void(std::string_view text, std::vector<std::string>& found)>& apply);

}  // namespace base
