#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where the service script lives and the client key sent with every request. The default points at
// the local stand-in service; the data folder's "service.conf" (lines "service=http://host:port" and
// "phonekey=NNNNNN"; "#" starts a comment) and the host's --service option override it.
struct ServiceConfig {
    static constexpr std::string_view kDefaultHost = "127.0.0.1:8620";
    static constexpr std::string_view kDefaultPhonekey = "520831";
    static constexpr std::string_view kScriptPath = "/sphone/index.php";
    static constexpr std::string_view kFileName = "service.conf";

    std::string service = "http://" + std::string(kDefaultHost);  // scheme, host and port
    std::string phonekey = std::string(kDefaultPhonekey);

    // The script's URL: service + "/sphone/index.php".
    std::string scriptUrl() const;
    // The host name of `service` (no scheme, port or path).
    std::string host() const;

    // "host:port" or "http://host:port" (a trailing "/" is dropped) to a service base URL; empty for
    // text that is no http or https address.
    static std::string normaliseServiceUrl(std::string_view text);
    static bool isValidPhonekey(std::string_view text);

    // Applies the lines of a configuration text; each line it cannot use is described in `problems`
    // and changes nothing.
    void apply(std::string_view text, std::vector<std::string>& problems);
    // Applies <folder>/service.conf when it exists.
    void applyFile(const std::filesystem::path& folder, std::vector<std::string>& problems);

    // The Weibo open API's user lookup, asked with GET; process-wide, so tests can point it at the
    // stand-in service.
    static constexpr std::string_view kDefaultWeiboUserShowUrl = "https://api.weibo.com/2/users/show.json";
    static std::string weiboUserShowUrl();
    static void setWeiboUserShowUrl(std::string url);
};
