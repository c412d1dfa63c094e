/*
 * Turns name=value text into trimmed settings and collects problems instead of stopping at the
 * first. The two functions can be nested: applyNameValueFile loads a file and hands its text to a
 * callback, which may run readNameValueLines on it. A problem then gets its line number first and
 * the file's path in front of that.
 */
#include "base/NameValueFile.h"

#include "base/Files.h"
#include "base/Text.h"

namespace base {

void readNameValueLines(std::string_view text, std::vector<std::string>& problems,
                        const std::function<void(const NameValue& setting)>& take) {
    const std::vector<std::string> lines = text::split(text, "\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = text::trim(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        std::string where = "line " + std::to_string(i + 1) + ": ";
        // Only the first '=' splits: "a = b=c" gives the name "a" and the value "b=c". A line "=x"
        // passes with an empty name, which is left for `take` to judge.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back(where.append("expected name=value, got \"").append(line).append("\""));
            continue;
        }
        take(NameValue{text::trim(std::string_view(line).substr(0, eq)),
                       text::trim(std::string_view(line).substr(eq + 1)), std::move(where)});
    }
}

void applyNameValueFile(
    const std::filesystem::path& file, std::vector<std::string>& problems,
    const std::function<void(std::string_view text, std::vector<std::string>& found)>& apply) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    const auto text = files::read(file);
    if (!text) {
        problems.push_back(file.string() + ": cannot be read");
        return;
    }
    // Collected apart, so that the path goes only before this file's problems and not before those
    // already in `problems`.
    std::vector<std::string> found;
    apply(*text, found);
    for (std::string& problem : found) problems.push_back(file.string() + ": " + problem);
}

}  // namespace base
