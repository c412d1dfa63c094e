#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/FormRows.h"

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
};
