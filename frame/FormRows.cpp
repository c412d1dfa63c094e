/*
 * Builds a column of titled form rows inside a container view, checks on save that the required
 * ones are filled, and moves the container so that the keyboard does not cover the field being
 * edited. The add methods go through addRow, which places the row and records it in rows_, and
 * then attach their control to that record. setRequired, clearChoice and isEmpty find a row by the
 * address of its control, so callers pass back the very object an add returned. KeyboardAvoider
 * works apart from the rows: keyboard notifications lead to keyboardShows or keyboardHides, and
 * both move the container through moveTo.
 */
#include "frame/FormRows.h"

#include <algorithm>

#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace frame {

// The container is held weakly, so the rows do not keep the view alive. nextY_ reads style_.top,
// which relies on style_ being declared before nextY_ in the class.
FormRows::FormRows(ui::View& container, FormStyle style)
    : container_(container.weak_from_this()), style_(std::move(style)), nextY_(style_.top) {}

// The row comes back with a null control. The calling add must set it before it returns, because
// check() dereferences the control. The reference points into rows_ and the next push_back may
// invalidate it, so it must not be kept beyond that add.
FormRows::Row& FormRows::addRow(Kind kind, std::string title, std::string placeholder, std::string message) {
    const auto container = container_.lock();
    const double width = container ? container->bounds().width() : 0;
    Row row{kind,
            ui::makeBox(ui::Rect(0, nextY_, width, style_.rowHeight), {.background = style_.rowBackground}),
            nullptr, std::move(placeholder), std::move(message)};
    ui::Rect area = row.row->bounds().inset(ui::EdgeInsets(0, style_.inset, 0, style_.inset));
    row.row->addSubview(ui::makeLabel(ui::takeLeft(area, style_.titleWidth), std::move(title), style_.title));
    // With the default style the rows start at y 10, 51 and 92: the height of 40 plus the gap of
    // 1. bottom() therefore includes a gap after the last row.
    nextY_ += style_.rowHeight + style_.gap;
    if (container) container->addSubview(row.row);
    rows_.push_back(std::move(row));
    return rows_.back();
}

ui::Rect FormRows::controlFrame() const {
    const auto container = container_.lock();
    const double width = container ? container->bounds().width() : 0;
    // In a container 320 wide with the default style the area starts as x 10, width 300; takeLeft
    // then cuts off the title's 80 and leaves x 90, width 220. The max keeps the width from going
    // negative when the container is gone or narrower than both insets.
    ui::Rect area(style_.inset, 0, std::max(0.0, width - 2 * style_.inset), style_.rowHeight);
    ui::takeLeft(area, style_.titleWidth);
    return area;
}

ui::TextField& FormRows::addField(std::string title, std::string placeholder, std::string message) {
    // The placeholder is copied here and moved on the next line: the row needs its own copy as the
    // fallback message for check().
    Row& row = addRow(Kind::Field, std::move(title), placeholder, std::move(message));
    auto field = ui::makeTextField(controlFrame(), std::move(placeholder), style_.value);
    field->setPlaceholderColor(style_.placeholderColor);
    // The action reaches the form through a weak reference to self_ instead of a plain this. A
    // field can outlive the form object in the view tree, and a Return pressed then does nothing.
    field->addTarget(ui::ControlEvent::EditingDidEndOnExit,
                     [weak = std::weak_ptr<FormRows*>(self_)](ui::Control& control) {
                         if (auto self = weak.lock())
                             (*self)->returnPressed(static_cast<ui::TextField&>(control));
                     });
    row.row->addSubview(field);
    row.control = field;
    return *field;
}

ui::Label& FormRows::addChoice(std::string title, std::string placeholder, std::function<void()> onTap,
                               std::string message) {
    Row& row = addRow(Kind::Choice, std::move(title), placeholder, std::move(message));
    auto value = ui::makeLabel(controlFrame(), std::move(placeholder), style_.value);
    value->setTextColor(style_.placeholderColor);
    row.row->addSubview(value);
    // The whole row takes the tap.
    row.row->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer& tap) {
            // Other gesture states are ignored, so one tap opens the chooser once; an empty onTap
            // leaves the row without an action.
            if (tap.state() == ui::GestureState::Ended && onTap) onTap();
        }));
    row.control = value;
    return *value;
}

ui::Button& FormRows::addButton(std::string title, const std::string& placeholder,
                                std::function<void()> onTap, std::string message) {
    Row& row = addRow(Kind::Button, std::move(title), placeholder, std::move(message));
    ui::TextStyle style = style_.value;
    style.color = style_.placeholderColor;
    // The row counts as empty while the button's current title equals this placeholder, so a
    // picker marks the row as filled by changing the title.
    auto button = ui::makeButton(controlFrame(), placeholder, style);
    button->setContentHorizontalAlignment(ui::ContentAlignment::Left);
    button->addTarget(ui::ControlEvent::TouchUpInside, std::move(onTap));
    row.row->addSubview(button);
    row.control = button;
    return *button;
}

// Matches by address; a control that belongs to no row changes nothing.
void FormRows::setRequired(const ui::View& control, bool required) {
    for (Row& row : rows_) {
        if (row.control.get() == &control) row.required = required;
    }
}

// The text is what marks the row as filled. The code plays no part in isEmpty, so 0 can be a real
// choice, while a text equal to the placeholder still counts as empty.
void FormRows::choose(ui::Label& value, std::string text, int code) {
    value.setText(std::move(text));
    value.setTextColor(style_.value.color);
    value.setTag(code);
}

void FormRows::clearChoice(ui::Label& value) {
    if (const Row* row = rowOf(value)) {
        value.setText(row->placeholder);
        value.setTextColor(style_.placeholderColor);
        value.setTag(0);
    }
}

const FormRows::Row* FormRows::rowOf(const ui::View& control) const {
    for (const Row& row : rows_) {
        if (row.control.get() == &control) return &row;
    }
    return nullptr;
}

bool FormRows::isEmpty(const ui::View& control) const {
    const Row* row = rowOf(control);
    // A control without a row is reported as not empty.
    if (!row) return false;
    std::string shown;
    // The casts are unchecked. They hold because each add method pairs its kind with one control
    // type.
    switch (row->kind) {
        case Kind::Field:
            shown = static_cast<const ui::TextField&>(control).text();
            break;
        case Kind::Choice:
            shown = static_cast<const ui::Label&>(control).text();
            break;
        case Kind::Button:
            shown = static_cast<const ui::Button&>(control).currentTitle();
            break;
    }
    // A field keeps its typed text apart from its placeholder, so typing the very words of the
    // hint counts as filled. Choice and button rows show the placeholder as their own text, so
    // there an equal text means that nothing was chosen.
    return shown.empty() || (row->kind != Kind::Field && shown == row->placeholder);
}

bool FormRows::check() const {
    for (const Row& row : rows_) {
        if (!row.required || !isEmpty(*row.control)) continue;
        InitData::netAlert(row.message.empty() ? row.placeholder : row.message);
        return false;
    }
    return true;
}

std::vector<std::shared_ptr<ui::View>> FormRows::rowViews() const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const Row& row : rows_) out.push_back(row.row);
    return out;
}

// The flag is set after the test, so the field itself is passed over and the first visible text
// row below it takes the focus. With fields in rows 0 and 2 and a choice in row 1, Return in row 0
// goes to row 2, and Return in row 2 ends the loop without a move.
void FormRows::returnPressed(const ui::TextField& field) {
    if (returnKey_ == ReturnKey::Close) return;  // the field resigns after this
    bool after = false;
    for (const Row& row : rows_) {
        if (after && row.kind == Kind::Field && row.control->isVisibleOnScreen()) {
            row.control->becomeFirstResponder();
            return;
        }
        if (row.control.get() == &field) after = true;
    }
}

// ---- keyboard avoidance

KeyboardAvoider::KeyboardAvoider(const std::shared_ptr<ui::View>& container,
                                 const std::shared_ptr<ui::View>& screenView, double contentHeight)
    : container_(container),
      screenView_(screenView),
      contentHeight_(contentHeight),
      restY_(container ? container->frame().y() : 0) {
    // The handlers below capture a plain this, so the object has to stay at its address while they
    // are registered.
    auto& center = base::NotificationCenter::defaultCenter();
    const auto shows = [this](const base::Notification& n) {
        if (auto change = ui::KeyboardChange::from(n)) keyboardShows(change->endFrame.height());
    };
    show_ = center.add(ui::kKeyboardWillShowNotification, nullptr, shows);
    change_ =
        center.add(ui::kKeyboardWillChangeFrameNotification, nullptr, [shows](const base::Notification& n) {
            // A change that takes the keyboard below the screen is its hiding, told by will-hide.
            if (auto change = ui::KeyboardChange::from(n);
                change && change->endFrame.y() < ui::Keyboard::hiddenFrame().y())
                shows(n);
        });
    hide_ = center.add(ui::kKeyboardWillHideNotification, nullptr,
                       [this](const base::Notification&) { keyboardHides(); });
    if (container) {
        // Taps on controls stay theirs: a recogniser above a control does not watch them.
        tapOutside_ =
            std::make_shared<ui::TapGestureRecognizer>([weak = container_](ui::GestureRecognizer& tap) {
                if (tap.state() != ui::GestureState::Ended) return;
                if (auto view = weak.lock()) view->endEditing(true);
            });
        tapOutside_->setCancelsTouchesInView(false);
        container->addGestureRecognizer(tapOutside_);
    }
}

KeyboardAvoider::~KeyboardAvoider() {
    // The container may outlive this object and would otherwise keep the recogniser.
    if (auto container = container_.lock()) container->removeGestureRecognizer(tapOutside_.get());
}

// Works out the offset afresh from resting positions instead of adding to the present one. A
// repeated notification for the same field and keyboard thus gives the same offset, which moveTo
// ignores.
void KeyboardAvoider::keyboardShows(double keyboardHeight) {
    const auto container = container_.lock();
    const auto screen = screenView_.lock();
    if (!container || !screen || !container->window()) return;
    ui::View* field = container->window()->firstResponderView();
    if (!field || !field->isDescendantOf(container.get()) || !field->isDescendantOf(screen.get())) return;
    // The frame tells the resting place only while the container is at rest. Once it is moved up,
    // its y is already reduced by offset_, and reading it here would make the shifts add up.
    if (offset_ == 0) restY_ = container->frame().y();
    // A view's y within the screen's view, with the container where it rests (scrolled content
    // counted where it shows).
    const auto yAtRest = [&](const ui::View& view) {
        double y = 0;
        for (const ui::View* v = &view; v && v != screen.get(); v = v->superview()) {
            // Sums the y values up the parent chain. A parent scrolled by 30 has bounds that begin
            // at 30, and that much is taken off again.
            y += v == container.get() ? restY_ : v->frame().y();
            if (const ui::View* up = v->superview(); up && up != screen.get()) y -= up->bounds().y();
        }
        return y;
    };
    // With a contentHeight_ of 480 and a keyboard of 216 the limit is 264, so a field from 250 to
    // 290 needs an offset of 26.
    const double visibleBottom = contentHeight_ - keyboardHeight;  // the keyboard's top
    const double fieldY = yAtRest(*field);
    // The field itself above the keyboard ...
    double offset = fieldY + field->frame().height() - visibleBottom;
    // ... and the text inputs below it too, as far as the field stays in view: a finger cannot reach
    // an input under the keyboard, so the next one must show to be tapped.
    double lowest = fieldY + field->frame().height();
    std::vector<ui::View*> views;
    ui::collectViews(*container, views);
    for (ui::View* v : views) {
        const bool input = dynamic_cast<ui::TextField*>(v) || dynamic_cast<ui::TextView*>(v);
        if (input && v->canBecomeFirstResponder() && v->isVisibleOnScreen())
            lowest = std::max(lowest, yAtRest(*v) + v->frame().height());
    }
    // In the same case another input ending at 372 asks for 108. The min caps that at the field's
    // own y, 250, where its top would meet the top of the screen's view; the max keeps the field's
    // own 26 as the least.
    offset = std::max(offset, std::min(lowest - visibleBottom, fieldY));
    // A field well above the keyboard gives a negative offset, which would push the container
    // below its resting place.
    moveTo(std::max(0.0, offset));
}

// Asks for no window or first responder, unlike keyboardShows, so the container returns even when
// the field has already given up the focus.
void KeyboardAvoider::keyboardHides() {
    if (offset_ != 0) moveTo(0);
}

void KeyboardAvoider::moveTo(double offset) {
    const auto container = container_.lock();
    if (!container || offset == offset_) return;
    // Recorded before the animation, so offset() and the next notification see the target and not
    // a position on the way.
    offset_ = offset;
    const ui::Rect frame = container->frame();
    ui::View::animate(kDuration, [&] {
        // Measured from restY_ and not from the current frame: going from an offset of 26 to 108
        // ends at restY_ - 108.
        container->setFrame(ui::Rect(frame.x(), restY_ - offset, frame.width(), frame.height()));
    });
}

}  // namespace frame
