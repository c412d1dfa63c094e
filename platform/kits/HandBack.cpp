#include "kits/HandBack.h"

#include <cctype>
#include <memory>
#include <utility>

#include "base/Queue.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace kits::handback {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr double kSheetHeight = 176;
constexpr double kRowStep = 42;  // an account row and the gap below it

}  // namespace

std::string percentEncode(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::optional<URL> parse(std::string_view text) {
    const size_t sep = text.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    URL url;
    for (const char ch : text.substr(0, sep)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        url.scheme.push_back(char(std::tolower(c)));
    }
    std::string_view rest = text.substr(sep + 3);
    const size_t q = rest.find('?');
    const std::string_view before = rest.substr(0, q);
    url.host = std::string(before.substr(0, before.find('/')));
    if (q == std::string_view::npos) return url;
    std::string_view query = rest.substr(q + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            const std::string name = percentDecode(pair.substr(0, eq));
            const std::string value = eq == std::string_view::npos ? "" : percentDecode(pair.substr(eq + 1));
            url.query.emplace(name, value);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return url;
}

std::string build(const std::string& scheme, const std::string& host,
                  const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url = scheme + "://" + host;
    for (size_t i = 0; i < query.size(); ++i) {
        url += i == 0 ? "?" : "&";
        url += percentEncode(query[i].first) + "=" + percentEncode(query[i].second);
    }
    return url;
}

void returnToApplication(const std::string& url, const std::string& sourceApplication) {
    base::mainQueue().async(
        [url, sourceApplication] { ui::Application::shared().handleOpenURL(url, sourceApplication); });
}

void showAuthorizationSheet(const std::string& title, const std::string& account,
                            std::function<void(bool authorised)> done) {
    showAuthorizationSheet(title, std::vector<std::string>{account},
                           [done = std::move(done)](int chosen) { done(chosen >= 0); });
}

void showAuthorizationSheet(const std::string& title, const std::vector<std::string>& accounts,
                            std::function<void(int chosen)> done) {
    ui::Window* window = ui::Screen::main().keyWindow();
    if (!window || accounts.empty()) {
        base::mainQueue().async([done = std::move(done)] { done(-1); });
        return;
    }
    const bool several = accounts.size() > 1;
    const double rowsHeight = several ? static_cast<double>(accounts.size()) * kRowStep : 0;
    const double sheetHeight = kSheetHeight + rowsHeight;
    const ui::Rect area = window->bounds();
    // A dim cover that takes every touch, with the sheet at the bottom.
    auto cover = ui::make<ui::View>(area);
    cover->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    auto sheet = ui::make<ui::View>(ui::Rect(0, area.height() - sheetHeight, area.width(), sheetHeight));
    sheet->setBackgroundColor(gfx::Color::white());
    cover->addSubview(sheet);

    auto heading = ui::make<ui::Label>(ui::Rect(15, 16, area.width() - 30, 24));
    heading->setText(title);
    heading->setFont(gfx::Font::boldSystem(17));
    heading->setTextColor(gfx::Color::rgb(40, 40, 40));
    heading->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(heading);

    auto who = ui::make<ui::Label>(ui::Rect(15, 50, area.width() - 30, 20));
    who->setText(several ? "选择要授权的演示账号" : "演示账号：" + accounts.front());
    who->setFont(gfx::Font::system(14));
    who->setTextColor(gfx::Color::rgb(90, 90, 90));
    who->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(who);

    // One row per account when there are several; the chosen one is marked.
    auto chosen = std::make_shared<int>(0);
    auto rows = std::make_shared<std::vector<std::weak_ptr<ui::Button>>>();
    const auto mark = [accounts, chosen, rows] {
        for (size_t i = 0; i < rows->size(); ++i) {
            const auto row = (*rows)[i].lock();
            if (!row) continue;
            const bool on = static_cast<int>(i) == *chosen;
            row->setTitle((on ? "● " : "○ ") + accounts[i]);
            row->setBackgroundColor(on ? gfx::Color::rgb(232, 241, 255) : gfx::Color::rgb(246, 246, 246));
        }
    };
    if (several) {
        for (size_t i = 0; i < accounts.size(); ++i) {
            auto row = ui::Button::custom(
                ui::Rect(15, 78 + static_cast<double>(i) * kRowStep, area.width() - 30, kRowStep - 6));
            row->setTitleColor(gfx::Color::rgb(40, 40, 40));
            row->setCornerRadius(5);
            row->addTarget(ui::ControlEvent::TouchUpInside, [chosen, mark, i] {
                *chosen = static_cast<int>(i);
                mark();
            });
            rows->push_back(row);
            sheet->addSubview(row);
        }
        mark();
    }

    // Below the rows, clear of the last one.
    auto note = ui::make<ui::Label>(ui::Rect(15, 74 + rowsHeight + (several ? 6 : 0), area.width() - 30, 18));
    note->setText("授权后应用将获得该账号的昵称和标识");
    note->setFont(gfx::Font::system(12));
    note->setTextColor(gfx::Color::rgb(150, 150, 150));
    note->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(note);

    const double buttonWidth = (area.width() - 45) / 2;
    auto cancel = ui::Button::custom(ui::Rect(15, 110 + rowsHeight, buttonWidth, 42));
    cancel->setTitle("取消");
    cancel->setTitleColor(gfx::Color::rgb(80, 80, 80));
    cancel->setBackgroundColor(gfx::Color::rgb(236, 236, 236));
    cancel->setCornerRadius(5);
    auto grant = ui::Button::custom(ui::Rect(30 + buttonWidth, 110 + rowsHeight, buttonWidth, 42));
    grant->setTitle("授权");
    grant->setTitleColor(gfx::Color::white());
    grant->setBackgroundColor(gfx::Color::rgb(30, 120, 255));
    grant->setCornerRadius(5);
    sheet->addSubview(cancel);
    sheet->addSubview(grant);

    // The choice is made once: the first tap on a button removes the sheet and answers.
    auto answer = std::make_shared<std::function<void(int)>>(std::move(done));
    const std::weak_ptr<ui::View> weakCover = cover;
    const auto choose = [answer, weakCover](int index) {
        if (!*answer) return;
        auto callback = std::exchange(*answer, nullptr);
        if (const auto shown = weakCover.lock()) shown->removeFromSuperview();
        callback(index);
    };
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [choose] { choose(-1); });
    grant->addTarget(ui::ControlEvent::TouchUpInside, [choose, chosen] { choose(*chosen); });
    window->overlay().addSubview(cover);
}

}  // namespace kits::handback
