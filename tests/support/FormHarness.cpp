/*
 * Drives a form through the simulated device: gives an input the keyboard by tapping it, sends
 * text to it in single characters, and answers alerts and action sheets by tapping a button found
 * by its title. Both typeInto forms that take an input go through focus and then typeKeys, and
 * send no key when focus fails; the placeholder form finds the field first. The answering
 * functions look at the topmost alert or sheet and pass its button to one shared tap helper.
 * Nothing is remembered between calls, so each one reads what the ui classes show at that moment.
 */
#include "FormHarness.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"

namespace testsupport {

namespace {

// The text split into user-perceived characters, first to last.
std::vector<std::string> characters(std::string text) {
    // Characters are peeled off the end and put in at the front, which keeps reading order. With
    // "ab", start 1 gives {"b"} and leaves "a"; start 0 then gives {"a", "b"} and leaves nothing.
    // An empty text gives an empty list.
    std::vector<std::string> out;
    while (!text.empty()) {
        const size_t start = ui::textinput::lastCharacterStart(text);
        out.insert(out.begin(), text.substr(start));
        text.resize(start);
    }
    return out;
}

bool tapButton(AppHarness& app, ui::Button* button, std::string_view what, std::string_view title) {
    // The callers pass on what buttonAtIndex returned without checking it, so a title that matched
    // no button is reported here.
    if (!button) {
        ADD_FAILURE() << what << " has no button \"" << title << "\"\n" << app.dump();
        return false;
    }
    return app.tap(button);
}

}  // namespace

ui::TextField* findField(const AppHarness& app, std::string_view placeholder) {
    for (ui::TextField* field : app.findAll<ui::TextField>()) {
        // The placeholder must match exactly, and the first match in findAll's order wins when
        // several fields share it.
        if (field->placeholder() == placeholder) return field;
    }
    return nullptr;
}

bool focus(AppHarness& app, ui::View& input) {
    // The result of the tap is not used. What counts is whether the input is first responder
    // afterwards, which the next check decides.
    if (!input.isFirstResponder()) app.tap(&input);
    if (!input.isFirstResponder()) {
        ADD_FAILURE() << input.className() << " did not take the keyboard\n" << app.dump();
        return false;
    }
    return true;
}

void typeKeys(AppHarness& app, const std::string& text) {
    for (const std::string& key : characters(text)) {
        app.host().typeText(key);
        // Settling after each key lets the work one character sets off finish before the next
        // arrives.
        app.settle();
    }
}

bool typeInto(AppHarness& app, std::string_view placeholder, const std::string& text) {
    ui::TextField* field = findField(app, placeholder);
    if (!field) {
        ADD_FAILURE() << "no text field shows the placeholder \"" << placeholder << "\"\n" << app.dump();
        return false;
    }
    return typeInto(app, *field, text);
}

bool typeInto(AppHarness& app, ui::TextField& field, const std::string& text) {
    if (!focus(app, field)) return false;
    typeKeys(app, text);
    return true;
}

bool typeInto(AppHarness& app, ui::TextView& view, const std::string& text) {
    if (!focus(app, view)) return false;
    typeKeys(app, text);
    return true;
}

bool keyboardShown() {
    return ui::Keyboard::isVisible();
}

bool answerAlert(AppHarness& app, std::string_view buttonTitle) {
    const auto alert = ui::AlertView::topAlert();
    if (!alert) {
        ADD_FAILURE() << "no alert is shown\n" << app.dump();
        return false;
    }
    const int index = alert->indexOfButtonWithTitle(std::string(buttonTitle));
    return tapButton(app, alert->buttonAtIndex(index), "the alert \"" + alert->title() + "\"", buttonTitle);
}

bool answerActionSheet(AppHarness& app, std::string_view buttonTitle) {
    const auto sheet = ui::ActionSheet::topSheet();
    if (!sheet) {
        ADD_FAILURE() << "no action sheet is shown\n" << app.dump();
        return false;
    }
    const int index = sheet->indexOfButtonWithTitle(std::string(buttonTitle));
    return tapButton(app, sheet->buttonAtIndex(index), "the action sheet", buttonTitle);
}

bool answer(AppHarness& app, std::string_view buttonTitle) {
    // An alert goes before a sheet. With neither up, the failure reported is the one about the
    // missing action sheet.
    return ui::AlertView::topAlert() ? answerAlert(app, buttonTitle) : answerActionSheet(app, buttonTitle);
}

std::string alertTitle() {
    const auto alert = ui::AlertView::topAlert();
    return alert ? alert->title() : std::string();
}

std::string alertMessage() {
    const auto alert = ui::AlertView::topAlert();
    return alert ? alert->message() : std::string();
}

size_t alertCount() {
    return ui::AlertView::visibleAlerts().size();
}

size_t actionSheetCount() {
    return ui::ActionSheet::visibleSheets().size();
}

}  // namespace testsupport
