/*
 * Builds and reads the personal-data rows of a form, keeping no state beyond the form's width and
 * row height. A form makes a section first, adds rows to the `FormRows` it gets back, then has
 * `mark` decorate the finished row views. `read` goes the other way and copies the controls into a
 * record, so it depends on the row order and control types the form built.
 */
#include "resume/PersonalRows.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

frame::FormStyle PersonalRows::formStyle(double top) const {
    frame::FormStyle style;
    style.top = top;
    style.rowHeight = rowHeight;
    style.gap = 1;
    style.inset = 30;
    style.titleWidth = 100;
    style.title = {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)};
    style.value = {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right};
    return style;
}

std::unique_ptr<frame::FormRows> PersonalRows::addSection(ui::View& content, std::string heading, double top,
                                                          double headingHeight) const {
    const ui::TextStyle style{gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)};
    content.addSubview(
        ui::makeLabel(ui::Rect(20, top, width - 40, headingHeight), std::move(heading), style));
    // The rows start where the heading ends: top 10 and a heading 30 high give 40.
    return std::make_unique<frame::FormRows>(content, formStyle(top + headingHeight));
}

ui::TextField& PersonalRows::addField(frame::FormRows& rows, std::string title, std::string placeholder,
                                      std::string message) const {
    ui::TextField& f = rows.addField(std::move(title), std::move(placeholder), std::move(message));
    auto clear = ui::Button::custom(ui::Rect(width - 40, (rowHeight - 40) / 2, 40, 40));
    clear->setImage(gfx::Image::named("cancel.png"));
    // The button holds the field weakly, so a tap after the field is gone does nothing.
    clear->addTarget(ui::ControlEvent::TouchUpInside, [weak = std::weak_ptr<ui::View>(f.shared_from_this())] {
        if (auto field = std::static_pointer_cast<ui::TextField>(weak.lock())) field->setText("");
    });
    // Only the width changes: on a form 320 wide, a field at x 130 becomes 150 wide and ends at
    // 280, where the button starts.
    f.setFrame(ui::Rect(f.frame().x(), f.frame().y(), width - 40 - f.frame().x(), f.frame().height()));
    if (ui::View* rowView = f.superview()) rowView->addSubview(clear);
    return f;
}

void PersonalRows::addSexRow(frame::FormRows& rows, std::string title) const {
    // The row serves for its title and its place in the row order, so the value is neither
    // required nor visible and a tap has no action.
    ui::Label& value = rows.addChoice(std::move(title), "", {});
    rows.setRequired(value, false);
    value.setHidden(true);
}

ui::Label& PersonalRows::addChooser(frame::FormRows& rows, std::string title, std::string placeholder,
                                    std::function<void()> onTap, std::string message) const {
    ui::Label& value =
        rows.addChoice(std::move(title), std::move(placeholder), std::move(onTap), std::move(message));
    value.setFrame(ui::Rect(value.frame().x(), value.frame().y(), width - 40 - value.frame().x(),
                            value.frame().height()));
    return value;
}

void PersonalRows::mark(const std::vector<std::shared_ptr<ui::View>>& rowViews, size_t firstChooser,
                        size_t lastChooser) const {
    for (size_t row = 0; row < rowViews.size(); ++row) {
        rowViews[row]->addSubview(
            ui::makeImageView(ui::Rect(20, (rowHeight - 10) / 2, 10, 10), gfx::Image::named("asterisk.png")));
        // Both ends count: 3 and 6 give arrows to rows 3, 4, 5 and 6. The arrow starts 35 points
        // from the right edge, inside the 40 that `addChooser` leaves free.
        if (row >= firstChooser && row <= lastChooser)
            rowViews[row]->addSubview(ui::makeImageView(ui::Rect(width - 35, (rowHeight - 20) / 2, 20, 20),
                                                        gfx::Image::named("go.png")));
    }
}

void PersonalRows::read(const std::array<ui::View*, 9>& controls, const SexPair& sex, Choosers at,
                        T_Resume& record) {
    // The casts are unchecked, so the slot asked for has to hold a non-null control of that very
    // kind.
    const auto text = [&](int row) { return static_cast<ui::TextField*>(controls[size_t(row)])->text(); };
    const auto label = [&](int row) { return static_cast<ui::Label*>(controls[size_t(row)]); };
    record.fullname = text(0);
    record.sex = sex.sex();
    record.sex_cn = sex.sexCn();
    record.birthdate = label(2)->text();
    // A chooser's label carries the code in its tag and the name in its text; with `at.experience`
    // 3, both come from `controls[3]`.
    record.experience = label(at.experience)->tag();
    record.experience_cn = label(at.experience)->text();
    record.residence = label(at.residence)->tag();
    record.residence_cn = label(at.residence)->text();
    record.education = label(at.education)->tag();
    record.education_cn = label(at.education)->text();
    record.major = label(at.major)->tag();
    record.major_cn = label(at.major)->text();
    record.telephone = text(7);
    record.email = text(8);
}
