/*
 * Reads the service address and the phonekey from name=value text and takes addresses apart.
 * applyFile loads the file of a folder and passes its text to apply, which checks each setting
 * before storing it and collects complaints instead of stopping. A rejected setting leaves the
 * earlier value in place, so several files can be applied one after another. The user-show address
 * is separate: one value for the whole process, behind its own lock.
 */
#include "core/ServiceConfig.h"

#include <mutex>

#include "base/Files.h"
#include "base/Text.h"

std::string ServiceConfig::scriptUrl() const {
    return service + std::string(kScriptPath);
}

// Cuts scheme, path, user part and port off in that order; the user part goes before the port
// because it may hold a colon itself.
std::string ServiceConfig::host() const {
    std::string_view rest = service;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find('/'));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {  // [::1]:8620
        const size_t close = rest.find(']');
        // For [::1]:8620 the closing bracket is at 4, so three characters from 1 give ::1.
        return std::string(rest.substr(1, close == std::string_view::npos ? rest.size() : close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

std::string ServiceConfig::normaliseServiceUrl(std::string_view text) {
    std::string url = base::text::trim(text);
    if (url.find("://") == std::string::npos) url = "http://" + url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    const bool http = url.rfind("http://", 0) == 0;
    const bool https = url.rfind("https://", 0) == 0;
    const size_t hostStart = http ? 7 : 8;
    if ((!http && !https) || url.size() <= hostStart) return {};
    for (char c : url) {
        // The cast keeps bytes from 0x80 up from counting as negative, and so as control
        // characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return {};
    }
    return url;
}

bool ServiceConfig::isValidPhonekey(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void ServiceConfig::apply(std::string_view text, std::vector<std::string>& problems) {
    const std::vector<std::string> lines = base::text::split(text, "\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = base::text::trim(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // Splits at the first equals sign, so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back(where + "expected name=value, got \"" + line + "\"");
            continue;
        }
        const std::string name = base::text::trim(std::string_view(line).substr(0, eq));
        const std::string value = base::text::trim(std::string_view(line).substr(eq + 1));
        if (name == "service") {
            std::string url = normaliseServiceUrl(value);
            if (url.empty()) {
                problems.push_back(where + "\"" + value + "\" is no http address");
            } else {
                service = std::move(url);
            }
        } else if (name == "phonekey") {
            if (!isValidPhonekey(value)) {
                problems.push_back(where + "phonekey must be six digits, got \"" + value + "\"");
            } else {
                phonekey = value;
            }
        } else {
            problems.push_back(where + "unknown setting \"" + name + "\"");
        }
    }
}

void ServiceConfig::applyFile(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    const std::filesystem::path file = folder / std::string(kFileName);
    std::error_code error;
    // A missing file is no problem: the settings stay as they are.
    if (!std::filesystem::exists(file, error)) return;
    const auto text = base::files::read(file);
    if (!text) {
        problems.push_back(file.string() + ": cannot be read");
        return;
    }
    std::vector<std::string> found;
    apply(*text, found);
    for (std::string& problem : found) problems.push_back(file.string() + ", " + problem);
}

namespace {
std::mutex weiboMutex;
// Callers hold weiboMutex while they use the returned reference.
std::string& weiboUserShow() {
    static std::string url(ServiceConfig::kDefaultWeiboUserShowUrl);
    return url;
}
}  // namespace

std::string ServiceConfig::weiboUserShowUrl() {
    std::lock_guard lock(weiboMutex);
    return weiboUserShow();
}

void ServiceConfig::setWeiboUserShowUrl(std::string url) {
    std::lock_guard lock(weiboMutex);
    weiboUserShow() = std::move(url);
}
