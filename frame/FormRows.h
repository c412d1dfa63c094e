#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/Make.h"

namespace ui {
class Button;
class GestureRecognizer;
class Label;
class TextField;
}  // namespace ui

namespace frame {

// How the rows of a form look: white rows on the screen's background, each a title at the left and
// one control after it.
struct FormStyle {
    double top = 10;  // first row's y in the container
    double rowHeight = 40;
    double gap = 1;     // between rows (the background shows through as a rule)
    double inset = 10;  // left and right padding inside a row
    double titleWidth = 80;
    ui::TextStyle title{gfx::Font::system(15), gfx::Color::rgb(80, 80, 80)};
    ui::TextStyle value{gfx::Font::system(15), gfx::Color::black()};
    gfx::Color placeholderColor = gfx::Color::rgb(170, 170, 170);
    gfx::Color rowBackground = gfx::Color::white();
};

// What Return does in a form's text fields.
enum class ReturnKey {
    NextRow,  // the next text row takes the keyboard; the last one closes it
    Close,    // closes the keyboard
};

// A column of form rows in a container view, and the checking walk of a save. A row is a title and
// one control: a text field, a value label that shows its placeholder until a value is chosen (then
// it keeps the chosen code in its tag) and opens a chooser when its row is tapped, or a button that
// opens a picker and shows the choice as its title. Main thread.
//
//   void SampleFormScreen::viewDidLoad() {  // tests/frame/SampleScreens.cpp
//       ...
//       rows_ = std::make_unique<frame::FormRows>(*container_, frame::FormStyle{.top = top_});
//       name_ = &rows_->addField("姓名", "请输入姓名");
//       education_ = &rows_->addChoice(
//           "学历", "请选择学历",
//           base::whileAlive(ui::shared(this), [](SampleFormScreen& s) { s.chooseEducation(); }));
//   }
//   void SampleFormScreen::save() {
//       if (!rows_->check()) return;  // the first empty row was alerted
//       ...
//   }
class FormRows {
  public:
    explicit FormRows(ui::View& container, FormStyle style = {});
    FormRows(const FormRows&) = delete;
    FormRows& operator=(const FormRows&) = delete;

    // Each add places the row below the last and returns its control. `message` is what the checking
    // walk alerts when the row is empty (the placeholder when none is given).
    ui::TextField& addField(std::string title, std::string placeholder, std::string message = {});
    ui::Label& addChoice(std::string title, std::string placeholder, std::function<void()> onTap,
                         std::string message = {});
    ui::Button& addButton(std::string title, const std::string& placeholder, std::function<void()> onTap,
                          std::string message = {});
    // Leaves a row out of the checking walk (an optional entry). `control` is what an add returned.
    void setRequired(const ui::View& control, bool required);

    // Shows a chosen value in a choice row and keeps its code in the label's tag.
    void choose(ui::Label& value, std::string text, int code);
    // Shows the placeholder again (code 0).
    void clearChoice(ui::Label& value);
    // Whether a row still shows nothing chosen or typed.
    bool isEmpty(const ui::View& control) const;

    // The checking walk: the rows in order; the first required row that is empty or still shows its
    // placeholder is alerted (the standard alert, with the row's message) and false is returned. True
    // when every required row holds a value. Nothing else happens either way.
    bool check() const;

    void setReturnKey(ReturnKey key) { returnKey_ = key; }
    // The y below the last row (where a save button goes).
    double bottom() const { return nextY_; }
    size_t count() const { return rows_.size(); }
    // The row views, in order.
    std::vector<std::shared_ptr<ui::View>> rowViews() const;

  private:
    enum class Kind { Field, Choice, Button };
    struct Row {
        Kind kind;
        std::shared_ptr<ui::View> row;
        std::shared_ptr<ui::View> control;
        std::string placeholder;
        std::string message;
        bool required = true;
    };
    Row& addRow(Kind kind, std::string title, std::string placeholder, std::string message);
    ui::Rect controlFrame() const;
    void returnPressed(const ui::TextField& field);
    const Row* rowOf(const ui::View& control) const;

    std::weak_ptr<ui::View> container_;
    FormStyle style_;
    std::vector<Row> rows_;
    double nextY_;
    ReturnKey returnKey_ = ReturnKey::NextRow;
    std::shared_ptr<FormRows*> self_ = std::make_shared<FormRows*>(this);  // weak handle for actions
};

// Keeps the field being edited above the keyboard by moving the form's container: when the keyboard
// shows or changes frame (a tap or Tab on another field while it is up), the container rests high
// enough for the field's bottom to be above the keyboard's top (content height − keyboard height),
// and higher still, as far as the field's top stays in view, to bring the text inputs below it above
// the keyboard too (a finger cannot tap an input the keyboard covers); it moves in a 0.3-s animation
// and goes back when the keyboard hides. Positions are measured from the screen's view with the
// container at rest and scrolled content where it shows, so moving from one field to the next while
// the keyboard is up never leaves the new field under it. Fields outside the container are left
// alone. A tap on the container outside its controls ends editing. Main thread; a value member of
// the screen.
class KeyboardAvoider {
  public:
    static constexpr double kDuration = 0.3;
    // `contentHeight`: the height the screen's content may use (InitData::Height() in the
    // application's forms).
    KeyboardAvoider(const std::shared_ptr<ui::View>& container, const std::shared_ptr<ui::View>& screenView,
                    double contentHeight);
    ~KeyboardAvoider();
    KeyboardAvoider(const KeyboardAvoider&) = delete;
    KeyboardAvoider& operator=(const KeyboardAvoider&) = delete;

    // How far the container is moved up now (0 at rest).
    double offset() const { return offset_; }

  private:
    void keyboardShows(double keyboardHeight);
    void keyboardHides();
    void moveTo(double offset);

    std::weak_ptr<ui::View> container_;
    std::weak_ptr<ui::View> screenView_;
    double contentHeight_;
    double restY_ = 0;
    double offset_ = 0;
    base::NotificationCenter::Token show_, change_, hide_;
    std::shared_ptr<ui::GestureRecognizer> tapOutside_;
};

}  // namespace frame
