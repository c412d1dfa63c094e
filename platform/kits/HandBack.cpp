/*
 * Builds and takes apart the URLs with which a provider application hands control back, and shows
 * a sign-in sheet standing in for that provider. The sheet's controls share one SheetState:
 * choosing an account fills the password field, the grant button passes the typed password to the
 * caller's attempt function, and the verdict given back either closes the sheet or shows the
 * refusal and allows another try. The controls own the state while the state refers to the views
 * weakly, so taking the cover down lets both go.
 */
#include "kits/HandBack.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace kits::handback {

namespace {

// The digit's value, or -1 for anything else, which percentDecode uses to recognise a broken
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr double kRowStep = 42;  // an account row and the gap below it

}  // namespace

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes. A space
// becomes "%20" and a plus "%2B", which percentDecode turns back exactly even though it reads a
// bare plus as a space.
std::string percentEncode(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // The unsigned copy matters for bytes from 0x80 up: a negative char is not a valid
        // argument to isalnum and would index kHex below zero.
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

// Never fails: a percent sign without two hex digits after it is kept as it stands, so "%4" and
// "%zz" come out unchanged, while "%2F" becomes a slash.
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
    // Without a question mark q is npos, and substr then takes everything.
    const std::string_view before = rest.substr(0, q);
    url.host = std::string(before.substr(0, before.find('/')));
    if (q == std::string_view::npos) return url;
    std::string_view query = rest.substr(q + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t amp = query.find('&');
        // Pairs are split before they are decoded, so an escaped ampersand or equals sign stays
        // part of its value. Empty pairs, as in "a=1&&b=2", are skipped.
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            // Only the first equals sign divides, so "k=a=b" has the value "a=b"; a name without
            // one gets an empty value.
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

// Only the query is escaped; scheme and host go in as given and must already be fit for a URL. The
// order of the pairs is kept, and an empty list leaves no question mark.
std::string build(const std::string& scheme, const std::string& host,
                  const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url = scheme + "://" + host;
    for (size_t i = 0; i < query.size(); ++i) {
        url += i == 0 ? "?" : "&";
        url += percentEncode(query[i].first) + "=" + percentEncode(query[i].second);
    }
    return url;
}

// The strings are copied into the block because it runs after this call has returned, when the
// caller's may be gone.
void returnToApplication(const std::string& url, const std::string& sourceApplication) {
    base::mainQueue().async(
        [url, sourceApplication] { ui::Application::shared().handleOpenURL(url, sourceApplication); });
}

namespace {

// What the sheet's controls share while it is up. Return in the password field puts the keyboard
// away.
struct SheetState : ui::TextFieldDelegate {
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }

    std::vector<SheetAccount> accounts;
    // Index into accounts and, equally, into rows: both are filled in the same order, and mark and
    // choose rely on that.
    int chosen = 0;
    bool waiting = false;  // a try is with the provider
    // Set once and never cleared; the buttons and a late verdict test it before doing anything.
    bool closed = false;
    std::function<void(int, const std::string&, SheetVerdict)> attempt;
    std::function<void()> cancelled;
    std::weak_ptr<ui::View> cover;
    std::weak_ptr<ui::View> sheet;
    std::weak_ptr<ui::TextField> password;
    std::weak_ptr<ui::Label> note;
    std::weak_ptr<ui::Button> grant;
    std::vector<std::weak_ptr<ui::Button>> rows;
    double sheetHeight = 0;
    base::NotificationCenter::Token keyboardShows;
    base::NotificationCenter::Token keyboardHides;

    void showNote(const std::string& text, bool refusal) {
        if (const auto label = note.lock()) {
            label->setText(text);
            label->setTextColor(refusal ? gfx::Color::rgb(220, 50, 50) : gfx::Color::rgb(150, 150, 150));
        }
    }
    // Redraws all rows from chosen, so the previous choice loses its mark without being
    // remembered.
    void mark() {
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto row = rows[i].lock();
            if (!row) continue;
            const bool on = static_cast<int>(i) == chosen;
            row->setTitle((on ? "● " : "○ ") + accounts[i].label);
            row->setBackgroundColor(on ? gfx::Color::rgb(232, 241, 255) : gfx::Color::rgb(246, 246, 246));
        }
    }
    // Ignored while a try is under way, so the selection on screen stays the account being
    // checked. Otherwise the account's own password replaces whatever was typed, and its note
    // replaces any earlier refusal.
    void choose(int index) {
        if (waiting) return;
        chosen = index;
        mark();
        if (const auto field = password.lock()) field->setText(accounts[static_cast<size_t>(index)].password);
        showNote(accounts[static_cast<size_t>(index)].note, false);
    }
    // The cover ends above the keyboard (whose keys then take their touches) and the sheet at its foot.
    void fit(double keyboardHeight) {
        const auto shown = cover.lock();
        const auto panel = sheet.lock();
        if (!shown || !panel || !shown->superview()) return;
        const ui::Rect area = shown->superview()->bounds();
        // Never less than the sheet itself, so on a short screen the sheet keeps its full height
        // and may reach under the keyboard. With a 294-point sheet, a 568-point area and a
        // 216-point keyboard, the cover is 352 high and the sheet starts at 58.
        const double height = std::max(sheetHeight, area.height() - keyboardHeight);
        shown->setFrame(ui::Rect(0, 0, area.width(), height));
        panel->setFrame(ui::Rect(0, height - sheetHeight, area.width(), sheetHeight));
    }
    // The keyboard tokens are given up before the field resigns, so that the keyboard going away
    // is not answered with a new layout of a sheet that is leaving.
    void close() {
        closed = true;
        keyboardShows.reset();
        keyboardHides.reset();
        if (const auto field = password.lock()) field->resignFirstResponder();
        if (const auto shown = cover.lock()) shown->removeFromSuperview();
    }
};

}  // namespace

void showSignInSheet(
    const std::string& title, const std::vector<SheetAccount>& accounts,
    std::function<void(int chosen, const std::string& password, SheetVerdict verdict)> attempt,
    std::function<void()> cancelled) {
    ui::Window* window = ui::Screen::main().keyWindow();
    // With no window to show the sheet in, or no account to offer, the request counts as
    // cancelled. The caller hears of it through the queue, not from inside this call.
    if (!window || accounts.empty()) {
        base::mainQueue().async([cancelled = std::move(cancelled)] {
            if (cancelled) cancelled();
        });
        return;
    }
    auto state = std::make_shared<SheetState>();
    state->accounts = accounts;
    state->attempt = std::move(attempt);
    state->cancelled = std::move(cancelled);

    // Everything below the rows is placed from their number. Two accounts give rowsBottom 162, the
    // field at 164, the note at 208, the buttons at 236 and a sheet height of 294.
    const double rowsBottom = 78 + static_cast<double>(accounts.size()) * kRowStep;
    const double fieldY = rowsBottom + 2;
    const double noteY = fieldY + 44;
    const double buttonsY = noteY + 28;
    state->sheetHeight = buttonsY + 42 + 16;
    const ui::Rect area = window->bounds();
    // A dim cover that takes every touch, with the sheet at the bottom.
    auto cover = ui::make<ui::View>(area);
    cover->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    auto sheet =
        ui::make<ui::View>(ui::Rect(0, area.height() - state->sheetHeight, area.width(), state->sheetHeight));
    sheet->setBackgroundColor(gfx::Color::white());
    cover->addSubview(sheet);
    state->cover = cover;
    state->sheet = sheet;

    auto heading = ui::make<ui::Label>(ui::Rect(15, 16, area.width() - 30, 24));
    heading->setText(title);
    heading->setFont(gfx::Font::boldSystem(17));
    heading->setTextColor(gfx::Color::rgb(40, 40, 40));
    heading->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(heading);

    auto who = ui::make<ui::Label>(ui::Rect(15, 50, area.width() - 30, 20));
    who->setText("选择要授权的账号");
    who->setFont(gfx::Font::system(14));
    who->setTextColor(gfx::Color::rgb(90, 90, 90));
    who->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(who);

    // For callbacks that must not keep the state alive. The keyboard observers belong to the state
    // through its tokens, so a strong reference there would be a cycle.
    const std::weak_ptr<SheetState> weakState = state;
    for (size_t i = 0; i < accounts.size(); ++i) {
        auto row = ui::Button::custom(
            ui::Rect(15, 78 + static_cast<double>(i) * kRowStep, area.width() - 30, kRowStep - 6));
        row->setTitleColor(gfx::Color::rgb(40, 40, 40));
        row->setCornerRadius(5);
        row->addTarget(ui::ControlEvent::TouchUpInside, [weakState, i] {
            if (const auto s = weakState.lock()) s->choose(static_cast<int>(i));
        });
        state->rows.push_back(row);
        sheet->addSubview(row);
    }

    auto passwordLabel = ui::make<ui::Label>(ui::Rect(15, fieldY, 44, 36));
    passwordLabel->setText("密码");
    passwordLabel->setFont(gfx::Font::system(15));
    passwordLabel->setTextColor(gfx::Color::rgb(60, 60, 60));
    sheet->addSubview(passwordLabel);
    auto field = ui::make<ui::TextField>(ui::Rect(59, fieldY, area.width() - 74, 36));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setSecureTextEntry(true);
    field->setPlaceholder("请输入密码");
    field->setFont(gfx::Font::system(15));
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setDelegate(state);
    sheet->addSubview(field);
    state->password = field;

    // Under the field: what the chosen account's password is, or why the provider said no.
    auto note = ui::make<ui::Label>(ui::Rect(15, noteY, area.width() - 30, 18));
    note->setFont(gfx::Font::system(12));
    note->setTextAlignment(ui::TextAlign::Center);
    sheet->addSubview(note);
    state->note = note;

    // The 45 is three gaps of 15: left, middle and right. An area 320 wide gives buttons of 137.5,
    // the second starting at 167.5 and ending at 305.
    const double buttonWidth = (area.width() - 45) / 2;
    auto cancel = ui::Button::custom(ui::Rect(15, buttonsY, buttonWidth, 42));
    cancel->setTitle("取消");
    cancel->setTitleColor(gfx::Color::rgb(80, 80, 80));
    cancel->setBackgroundColor(gfx::Color::rgb(236, 236, 236));
    cancel->setCornerRadius(5);
    auto grant = ui::Button::custom(ui::Rect(30 + buttonWidth, buttonsY, buttonWidth, 42));
    grant->setTitle("授权");
    grant->setTitleColor(gfx::Color::white());
    grant->setBackgroundColor(gfx::Color::rgb(30, 120, 255));
    grant->setCornerRadius(5);
    sheet->addSubview(cancel);
    sheet->addSubview(grant);
    state->grant = grant;

    // The controls keep the state alive as long as the sheet is up.
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [state] {
        // Waiting is not tested here: cancelling during a try is allowed, and the verdict that
        // comes later finds the sheet closed.
        if (state->closed) return;
        state->close();
        // Moved out before it is called, so it can run once at most; the sheet is already down by
        // then.
        if (auto done = std::exchange(state->cancelled, nullptr)) done();
    });
    grant->addTarget(ui::ControlEvent::TouchUpInside, [state] {
        // One try at a time: a second tap is ignored until the verdict is in.
        if (state->closed || state->waiting) return;
        const auto input = state->password.lock();
        const std::string typed = input ? input->text() : std::string();
        if (typed.empty()) {
            state->showNote("请输入密码", true);
            return;
        }
        // Set before attempt is called, because the verdict is only accepted while waiting is true
        // and may be given before attempt returns.
        state->waiting = true;
        if (const auto button = state->grant.lock()) button->setTitle("授权中…");
        state->showNote("正在验证账号…", false);
        const std::weak_ptr<SheetState> weak = state;
        // The verdict takes no refusal for success and a text for the reason. It returns true when
        // the sheet took the answer, and false when the sheet is gone, was cancelled or has
        // already had an answer for the try.
        state->attempt(state->chosen, typed, [weak](const std::optional<std::string>& refusal) {
            const auto s = weak.lock();
            if (!s || s->closed || !s->waiting) return false;
            s->waiting = false;
            if (!refusal) {
                s->close();
                return true;
            }
            // The sheet stays up with the typed password in place, and the button is ready for
            // another try.
            if (const auto button = s->grant.lock()) button->setTitle("授权");
            s->showNote(*refusal, true);
            return true;
        });
    });

    state->keyboardShows = base::NotificationCenter::defaultCenter().add(
        ui::kKeyboardWillShowNotification, nullptr, [weakState](const base::Notification& n) {
            const auto s = weakState.lock();
            const auto change = ui::KeyboardChange::from(n);
            // The notification may carry no readable keyboard change, in which case the layout is
            // left alone.
            if (s && change) s->fit(change->endFrame.height());
        });
    state->keyboardHides = base::NotificationCenter::defaultCenter().add(
        ui::kKeyboardWillHideNotification, nullptr, [weakState](const base::Notification&) {
            if (const auto s = weakState.lock()) s->fit(0);
        });
    // Needs the rows, the field and the note in place, since it fills all three. Done before the
    // cover joins the window, so the sheet first appears with the first account selected.
    state->choose(0);
    // From here the overlay's hold on the cover keeps the sheet's views, and through the buttons
    // the state, alive after this function returns.
    window->overlay().addSubview(cover);
}

}  // namespace kits::handback
