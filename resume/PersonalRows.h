#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/FormRows.h"
#include "records/T_Resume.h"
#include "resume/SexPair.h"

namespace ui {
class Label;
class TextField;
class View;
}  // namespace ui

// The personal-data rows that resume creation and the basic information form share, on a form
// `width` points wide with rows `rowHeight` high: text rows with a clear button, a sex row holding the
// screen's SexPair, chooser rows with an arrow, and the required mark on every row.
struct PersonalRows {
    double width = 0;
    double rowHeight = 0;

    // The forms' rows from `top`: titles 100 points wide at x 30, 14-pt grey; values 13-pt,
    // right-aligned; a point between rows.
    frame::FormStyle formStyle(double top) const;
    // A group of rows in `content` under its grey 13-pt heading ("基本信息", "联系方式"): the heading
    // at `top`, `headingHeight` high, across the form less 20 points each side; the rows below it.
    std::unique_ptr<frame::FormRows> addSection(ui::View& content, std::string heading, double top,
                                                double headingHeight) const;

    // A text row whose clear button at the right edge empties it; the field ends where the button
    // begins.
    ui::TextField& addField(frame::FormRows& rows, std::string title, std::string placeholder,
                            std::string message = {}) const;
    // The sex row: its value label hidden and left out of the checking walk (the sex buttons go in
    // the row; the screen checks them).
    void addSexRow(frame::FormRows& rows, std::string title) const;
    // A chooser row whose value ends 40 points from the right edge, before its arrow.
    ui::Label& addChooser(frame::FormRows& rows, std::string title, std::string placeholder,
                          std::function<void()> onTap, std::string message = {}) const;
    // The required mark at the left of every row, the arrow at the right of rows `firstChooser` to
    // `lastChooser`.
    void mark(const std::vector<std::shared_ptr<ui::View>>& rowViews, size_t firstChooser,
              size_t lastChooser) const;

    // Where the four code-table choosers stand among rows 3 to 6 (each form has its own order).
    struct Choosers {
        int experience, residence, education, major;
    };
    // What the rows hold, into `record`: the name field (row 0), the sex, the birth date (row 2), the
    // choosers' texts and codes, the phone (row 7) and e-mail (row 8) fields. `controls` as the forms
    // keep them: text fields in rows 0, 7 and 8, value labels in rows 2 to 6.
    static void read(const std::array<ui::View*, 9>& controls, const SexPair& sex, Choosers at,
                     T_Resume& record);
};
