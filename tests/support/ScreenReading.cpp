/*
 * Answers questions about a screen by searching the view tree under a root and casting what it
 * finds to concrete view classes. A failed search or cast gives an empty value (null, "", -1, 0 or
 * nullopt) instead of failing the test, so callers must check the result. firstSiteIn combines the
 * table lookup, the row count and the per-cell readers.
 */
#include "support/ScreenReading.h"

#include "frame/EduViewController.h"
#include "frame/MutableMenuTableViewCell.h"
#include "frame/NavigationBarView.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace testsupport {

ui::Button* barButtonIn(std::string_view title, const ui::View* root) {
    for (auto* bar : findAllIn<NavigationBarView>(root)) {
        if (bar->alpha() <= 0) continue;
        for (ui::View* shown : findAllTextIn(title, bar)) {
            // Text matches can be views other than buttons, so the search goes on past those.
            if (auto* button = dynamic_cast<ui::Button*>(shown)) return button;
        }
        // The first bar with alpha above 0 decides: a title missing there is not looked for on
        // later bars.
        return nullptr;
    }
    return nullptr;
}

int shownRowCount(ui::TableView& table) {
    return table.numberOfSections() > 0 ? table.numberOfRows(0) : 0;
}

ui::TableView* tableIn(const ui::View* root) {
    return findIn<ui::TableView>(root);
}

std::string treeRowTitle(const ui::TableViewCell* cell) {
    auto* row = dynamic_cast<const MutableMenuTableViewCell*>(cell);
    return row && row->label() ? row->label()->currentTitle() : std::string();
}

int treeRowLevel(const ui::TableViewCell* cell) {
    auto* row = dynamic_cast<const MutableMenuTableViewCell*>(cell);
    if (!row || !row->label()) return -1;
    // A label at x = 75 gives (75 - 25) / 25 = 2; the cast drops any fraction.
    return static_cast<int>((row->label()->frame().x() - 25) / 25);
}

int treeRowId(const ui::TableViewCell* cell) {
    return dynamic_cast<const MutableMenuTableViewCell*>(cell) ? cell->tag() : 0;
}

std::optional<T_Subsite> firstSiteIn(const ui::View* root) {
    ui::TableView* table = tableIn(root);
    if (!table || shownRowCount(*table) == 0) return std::nullopt;
    const auto cell = table->cellForRow(ui::IndexPath{0, 0});
    // A null cell fails this cast too, so it also ends in nullopt.
    if (!dynamic_cast<const MutableMenuTableViewCell*>(cell.get())) return std::nullopt;
    return T_Subsite{.s_id = treeRowId(cell.get()), .s_sitename = treeRowTitle(cell.get())};
}

std::vector<std::string> choiceOptionsIn(const ui::View* root) {
    std::vector<std::string> out;
    // Row tags are read upwards from kRowTagBase, and the first tag without a view or label ends
    // the list.
    for (int tag = EduViewController::kRowTagBase;; ++tag) {
        ui::View* row = findTagIn(tag, root);
        ui::Label* label = row ? findIn<ui::Label>(row) : nullptr;
        if (!label) break;
        out.push_back(label->text());
    }
    return out;
}

}  // namespace testsupport
