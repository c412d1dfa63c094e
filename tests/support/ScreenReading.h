#pragma once
// Reading a screen as a person does, beside ViewFinder: a button of the bar that shows, and a table's
// rows as its cells show them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/T_Subsite.h"
#include "ui/View.h"

namespace ui {
class Button;
class TableView;
class TableViewCell;
}  // namespace ui

namespace testsupport {

// The button with this title on the frontmost navigation bar that shows (a picker's "确定", a form's
// "保存"); nullptr when none shows.
ui::Button* barButtonIn(std::string_view title, const ui::View* root = nullptr);

// How many rows the table shows in its first section.
int shownRowCount(ui::TableView& table);
// The table a screen shows (a tree picker's list); nullptr when none shows.
ui::TableView* tableIn(const ui::View* root);

// A row of a tree picker (the code-table and branch-site pickers) as its cell shows it: the title, and
// its depth read from the title's indent (25 points a level, the top level at 25). "" and -1 for a
// cell of another kind or none.
std::string treeRowTitle(const ui::TableViewCell* cell);
int treeRowLevel(const ui::TableViewCell* cell);
// The id a tree picker's row stands for, kept in its cell's tag (a code-table entry's or a branch
// site's id); 0 for none.
int treeRowId(const ui::TableViewCell* cell);
// The branch site on the first row of a branch-site picker under the root: the id its cell keeps and
// the name it shows (what the settings keep of a site); none while no row shows.
std::optional<T_Subsite> firstSiteIn(const ui::View* root);

// The options a single-choice list shows, top down: the text of each of its rows.
std::vector<std::string> choiceOptionsIn(const ui::View* root);

}  // namespace testsupport
