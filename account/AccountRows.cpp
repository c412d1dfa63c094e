/*
 * Builds the rows, buttons and page background that the account forms share, and hands back the
 * controls the caller has to wire. The two row builders differ in what they cut from the left of
 * the row, a picture or a title; finishRow then fills what remains with the field and its clear
 * button. Every piece is added to the parent passed in, and the returned pointers are further
 * owners. Handlers made here hold weak pointers, so they keep no view alive.
 */
#include "account/AccountRows.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace accountrows {

namespace {

const gfx::Color kRed = gfx::Color::rgb(251, 86, 64);
const gfx::Color kText = gfx::Color::rgb(53, 53, 53);

FieldRow finishRow(const std::shared_ptr<ui::View>& row, gfx::Rect area, const std::string& placeholder,
                   bool secure, bool clear, double rightSpace) {
    FieldRow made;
    made.row = row;
    // Space is cut from the right in order: first the caller's reserve, then 40 pt for the clear
    // button, and the field takes the rest. Swapping the cuts would put the clear button under the
    // code button.
    ui::takeRight(area, rightSpace);
    if (clear) {
        gfx::Rect box = ui::takeRight(area, 40);
        // The 20 pt picture sits in the middle of its 40 pt strip; in a 45 pt row its y is (45 -
        // 20) / 2 = 12.5.
        made.clear = ui::makeImageButton(gfx::Rect(box.x() + 10, box.y() + (box.height() - 20) / 2, 20, 20),
                                         gfx::Image::named("cancel.png"));
        row->addSubview(made.clear);
    }
    made.field = ui::makeTextField(area, placeholder, {gfx::Font::system(14), kText});
    made.field->setSecureTextEntry(secure);
    row->addSubview(made.field);
    if (made.clear) {
        made.clear->addTarget(ui::ControlEvent::TouchUpInside,
                              [field = std::weak_ptr<ui::TextField>(made.field)] {
                                  // If the field is already gone the tap does nothing.
                                  if (auto f = field.lock()) f->setText("");
                              });
    }
    return made;
}

}  // namespace

gfx::Color pageColor() {
    return gfx::Color::rgb(235, 235, 235);
}

FieldRow addFieldRow(ui::View& parent, const gfx::Rect& frame, const std::string& picture,
                     const std::string& placeholder, bool secure, bool clear, double rightSpace) {
    auto row = ui::makeBox(frame, {.background = gfx::Color::white()});
    parent.addSubview(row);
    // Starts at 0, 0 and not at the frame's origin, because the subviews are placed in the row's
    // own coordinates.
    gfx::Rect area(0, 0, frame.width(), frame.height());
    gfx::Rect left = ui::takeLeft(area, 45, 5);
    if (!picture.empty()) {
        row->addSubview(ui::makeImageView(gfx::Rect(left.x() + 12, (frame.height() - 21) / 2, 21, 21),
                                          gfx::Image::named(picture)));
    }
    return finishRow(row, area, placeholder, secure, clear, rightSpace);
}

FieldRow addTitledRow(ui::View& parent, const gfx::Rect& frame, const std::string& title,
                      const std::string& placeholder, bool secure, bool clear, double rightSpace) {
    auto row = ui::makeBox(frame, {.background = gfx::Color::white()});
    parent.addSubview(row);
    gfx::Rect area(15, 0, frame.width() - 15, frame.height());
    row->addSubview(ui::makeLabel(ui::takeLeft(area, 70, 5), title, {gfx::Font::system(14), kText}));
    return finishRow(row, area, placeholder, secure, clear, rightSpace);
}

std::shared_ptr<ui::Button> addRedButton(ui::View& parent, const gfx::Rect& frame, const std::string& title) {
    auto button =
        ui::makeButton(frame, title, {gfx::Font::boldSystem(16), gfx::Color::white(), gfx::TextAlign::Center},
                       {.background = kRed, .cornerRadius = 8});
    parent.addSubview(button);
    return button;
}

CodeButton addCodeButton(ui::View& row, double width) {
    const gfx::Rect bounds = row.bounds();
    // In a row 320 wide a width of 100 puts the area at x = 220. The row should have been made
    // with the same width as rightSpace, or its field runs under the button.
    const gfx::Rect area(bounds.width() - width, 0, width, bounds.height());
    row.addSubview(ui::makeBox(gfx::Rect(area.x(), 8, 1, bounds.height() - 16), {.background = pageColor()}));
    CodeButton made;
    made.label = ui::makeLabel(area, "获取验证码", {gfx::Font::system(14), kRed, gfx::TextAlign::Center});
    row.addSubview(made.label);
    // Added after the label so that it lies on top and takes the taps.
    made.button = ui::makeButton(area, "");
    row.addSubview(made.button);
    return made;
}

void addBackgroundTap(ui::View& view) {
    auto space = ui::makeButton(view.bounds(), "");
    space->addTarget(ui::ControlEvent::TouchUpInside,
                     [weak = std::weak_ptr<ui::View>(view.shared_from_this())] {
                         if (auto v = weak.lock()) v->endEditing(true);
                     });
    // Index 0 puts it below the other subviews, so fields and buttons still get their own taps.
    view.insertSubview(space, 0);
}

void preparePage(ui::View& page) {
    page.setBackgroundColor(pageColor());
    addBackgroundTap(page);
}

}  // namespace accountrows
