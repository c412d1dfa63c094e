#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the login kits share: the URLs an outside application opens to return to this one, and the
// small authorisation sheet the stand-ins show when no outcome is scripted.
namespace kits::handback {

std::string percentEncode(std::string_view text);
// "%XX" escapes and "+" (a space) decoded; a malformed escape is kept as it is.
std::string percentDecode(std::string_view text);

struct URL {
    std::string scheme;  // lower case
    std::string host;
    std::map<std::string, std::string> query;  // decoded
};
// "scheme://host?name=value&..." (the path, if any, is ignored); none without "scheme://".
std::optional<URL> parse(std::string_view url);
std::string build(const std::string& scheme, const std::string& host,
                  const std::vector<std::pair<std::string, std::string>>& query);

// Opens the URL in this application as the other application would: on the main queue, one turn
// later, through ui::Application's open-URL hand-back.
void returnToApplication(const std::string& url, const std::string& sourceApplication);

// Shows the sheet "<title>" with the demo account and the buttons "授权" and "取消" in the key window,
// and calls `done` with the choice (true: authorised) once one is tapped; the sheet goes away. With
// no key window `done` gets false on the next turn.
void showAuthorizationSheet(const std::string& title, const std::string& account,
                            std::function<void(bool authorised)> done);
// The same sheet offering several accounts, one row each; the first is chosen until another row is
// tapped. `done` gets the chosen account's index, or -1 when cancelled.
void showAuthorizationSheet(const std::string& title, const std::vector<std::string>& accounts,
                            std::function<void(int chosen)> done);

}  // namespace kits::handback
