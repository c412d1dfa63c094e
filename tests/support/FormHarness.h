#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "AppHarness.h"

namespace ui {
class TextField;
class TextView;
}  // namespace ui

// Form helpers for tests, on top of AppHarness: typing into text inputs as a person does (tap to
// focus, then keys), and answering alerts and action sheets by their button titles. Each action
// settles the app afterwards; the bool forms fail the test (with a dump) when what they need is not
// on screen.
namespace testsupport {

// ---- text inputs
// The frontmost visible text field (search bars' fields included) with this placeholder, or nullptr.
ui::TextField* findField(const AppHarness& app, std::string_view placeholder);
// Taps the input unless it is already first responder; true when it is first responder afterwards.
bool focus(AppHarness& app, ui::View& input);
// Focuses the input, then types the text key by key: one user-perceived character per key, as on the
// phone's keyboard (a delegate sees each character as its own change). To send a whole word at once,
// as an input method commits it, use AppHarness::type after focusing.
bool typeInto(AppHarness& app, std::string_view placeholder, const std::string& text);
bool typeInto(AppHarness& app, ui::TextField& field, const std::string& text);
bool typeInto(AppHarness& app, ui::TextView& view, const std::string& text);
// Types key by key into whatever is first responder.
void typeKeys(AppHarness& app, const std::string& text);
bool keyboardShown();

// ---- alerts and action sheets
// Taps the button with this title on the alert on screen.
bool answerAlert(AppHarness& app, std::string_view buttonTitle);
// Taps the button with this title on the topmost action sheet.
bool answerActionSheet(AppHarness& app, std::string_view buttonTitle);
// The alert on screen when there is one, else the topmost sheet.
bool answer(AppHarness& app, std::string_view buttonTitle);
// The title and message of the alert on screen ("" when none).
std::string alertTitle();
std::string alertMessage();
// Alerts shown and queued.
size_t alertCount();
size_t actionSheetCount();

}  // namespace testsupport
