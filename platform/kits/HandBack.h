#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the login kits share: the URLs an outside application opens to return to this one, and the
// sign-in sheet the simulators show when no outcome is scripted.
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

// One account the sign-in sheet offers: its row, the password its field starts with (a demo
// account's, filled in as a login page would) and the line shown under the field while it is chosen.
struct SheetAccount {
    std::string label;
    std::string password;
    std::string note;
};
// The provider's verdict on one try: none when it said yes (the sheet goes away), else the message
// the sheet shows, keeping the user's entries for another try. False when the sheet no longer waits
// for it (cancelled meanwhile): a yes then counts for nothing.
using SheetVerdict = std::function<bool(const std::optional<std::string>& refusal)>;

// Shows the sign-in sheet "<title>" in the key window: one row per account (the first chosen until
// another row is tapped), the password field, and the buttons "授权" and "取消". "授权" calls `attempt`
// with the chosen account's index and the password typed, and waits for its verdict; "取消" removes
// the sheet and calls `cancelled` (an answer still on its way is then dropped). The sheet moves up
// above the keyboard while the field is edited. With no key window `cancelled` runs on the next
// turn.
void showSignInSheet(
    const std::string& title, const std::vector<SheetAccount>& accounts,
    std::function<void(int chosen, const std::string& password, SheetVerdict verdict)> attempt,
    std::function<void()> cancelled);

}  // namespace kits::handback
