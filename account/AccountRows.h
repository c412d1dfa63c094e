#pragma once
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The pieces the account forms are made of: white 45-pt rows with a picture at the left, a field and
// a "cancel.png" button at the right that empties the field; the wide rounded red button; the code
// button (a red label under a transparent button).
namespace accountrows {

inline constexpr double kRowHeight = 45;

struct FieldRow {
    std::shared_ptr<ui::View> row;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> clear;  // nullptr when the row has none
};

// The page colour of the forms (235, 235, 235).
gfx::Color pageColor();
// A white row in `parent` holding the picture (none when empty), a field with the placeholder and,
// when `clear`, a clear button that empties the field. `width` is the row's; the field leaves room
// for `rightSpace` points at the right (the code button).
FieldRow addFieldRow(ui::View& parent, const gfx::Rect& frame, const std::string& picture,
                     const std::string& placeholder, bool secure, bool clear = true, double rightSpace = 0);
// A white row with a title at the left instead of a picture.
FieldRow addTitledRow(ui::View& parent, const gfx::Rect& frame, const std::string& title,
                      const std::string& placeholder, bool secure, bool clear = true, double rightSpace = 0);
// The rounded (radius 8) red button with a white title.
std::shared_ptr<ui::Button> addRedButton(ui::View& parent, const gfx::Rect& frame, const std::string& title);
// The code button at the right end of a row: the label (in the red of the forms) and the
// transparent button over it, behind a thin divider.
struct CodeButton {
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> button;
};
CodeButton addCodeButton(ui::View& row, double width);
// A transparent control under everything that ends editing when the background is tapped.
void addBackgroundTap(ui::View& view);
// An account form's page: the page colour, and the background tap.
void preparePage(ui::View& page);

}  // namespace accountrows
