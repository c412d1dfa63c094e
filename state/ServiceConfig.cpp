/*
 * Turns configuration text into a service address and a client key, and derives the script URL and
 * the bare host name from them. An address read from a setting is normalised before it is kept, so
 * scriptUrl can join the path by plain concatenation without doubling a slash. The Weibo lookup
 * address stands apart from these objects: it is one string for the whole process, behind its own
 * lock.
 */
#include "state/ServiceConfig.h"

#include <mutex>

#include "base/NameValueFile.h"
#include "base/Text.h"

std::string ServiceConfig::scriptUrl() const {
    return service + std::string(kScriptPath);
}

std::string ServiceConfig::host() const {
    std::string_view rest = service;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    // The path is cut off before the user part is looked for, so an "@" inside a path is not taken
    // for the end of a user name.
    rest = rest.substr(0, rest.find('/'));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {  // [::1]:8620
        const size_t close = rest.find(']');
        // For "[::1]:8620" the bracket closes at index 4, so the three characters from index 1
        // give "::1".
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
    base::readNameValueLines(text, problems, [&](const base::NameValue& setting) {
        const auto& [name, value, where] = setting;
        if (name == "service") {
            // Held in a local first, so a refused address leaves the current service as it was.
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
    });
}

void ServiceConfig::applyFile(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    base::applyNameValueFile(
        folder / std::string(kFileName), problems,
        [this](std::string_view text, std::vector<std::string>& found) { apply(text, found); });
}

namespace {
std::mutex weiboMutex;
std::string& weiboUserShow() {
    static std::string url(ServiceConfig::kDefaultWeiboUserShowUrl);
    return url;
}
}  // namespace

std::string ServiceConfig::weiboUserShowUrl() {
    // The string is copied out under the lock, so no caller holds a reference to text that another
    // thread may replace.
    std::lock_guard lock(weiboMutex);
    return weiboUserShow();
}

void ServiceConfig::setWeiboUserShowUrl(std::string url) {
    std::lock_guard lock(weiboMutex);
    weiboUserShow() = std::move(url);
}
