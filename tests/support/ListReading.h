#pragma once
// Reading a list as a person reads it: how many rows a table shows, and the texts of a two-line row
// (the cell the lists of jobs, resumes, applications and records draw).
#include <cstddef>
#include <string>

#include "frame/CollectionTableViewCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace testsupport {

// The rows the table shows in a section, as it last asked its data source (0 for no such section).
inline size_t rowsShown(ui::TableView& table, int section = 0) {
    return size_t(table.numberOfRows(section));
}

// What a two-line row shows: the title, the line under it, and the time and the value at its right;
// "" for a part the row does not show (or when the cell is not such a row).
struct ListRowTexts {
    std::string title, message, time, value;
};
inline ListRowTexts listRowTexts(const ui::TableViewCell* cell) {
    ListRowTexts out;
    const auto* row = dynamic_cast<const CollectionTableViewCell*>(cell);
    if (!row) return out;
    const auto textOf = [](const ui::Label* label) {
        return label && !label->isHidden() ? label->text() : std::string();
    };
    out.title = textOf(row->title());
    out.message = textOf(row->message());
    out.time = textOf(row->time());
    out.value = textOf(row->value());
    return out;
}

}  // namespace testsupport
