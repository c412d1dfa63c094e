#pragma once
// The rows of a job form (publishing or editing) as a person reads them: each row found by the title
// it shows (JobRows::title), its value view after the title: the text field of a text row, the value
// label of a chooser row; the read-only validity row by its title "有效时间".
#include <memory>
#include <string>

#include "employer/JobRows.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class ShownJobRows {
  public:
    explicit ShownJobRows(ui::ViewController& form) : form_(form) {}

    // The form's scroll view, which holds the rows; nullptr before they are drawn.
    ui::ScrollView* scrollView() const { return testsupport::findIn<ui::ScrollView>(form_.view().get()); }
    // Scrolls the form so that the row shows.
    static void scrollTo(ui::View& row) {
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(row.superview()))
            scroll->scrollRectToVisible(row.frame(), false);
    }
    // Whether the rows are drawn.
    bool drawn() const { return rowNamed(JobRows::title(JobRows::Name)) != nullptr; }

    std::shared_ptr<ui::View> rowView(int row) const { return rowNamed(JobRows::title(row)); }
    ui::View& valueView(int row) const { return *valueOf(rowView(row)); }
    ui::TextField& field(int row) const { return dynamic_cast<ui::TextField&>(valueView(row)); }
    ui::Label& value(int row) const { return dynamic_cast<ui::Label&>(valueView(row)); }
    // What the row shows: the typed text of a text row, the value of a chooser row.
    std::string text(int row) const {
        return JobRows::isTextRow(row) ? field(row).text() : value(row).text();
    }
    // The validity row's value; nullptr in a form without it.
    ui::Label* validity() const { return dynamic_cast<ui::Label*>(valueOf(rowNamed("有效时间"))); }

  private:
    // The row whose title label shows `title` (held by its container, as the form holds it).
    std::shared_ptr<ui::View> rowNamed(const char* title) const {
        ui::ScrollView* scroll = scrollView();
        ui::View* caption = scroll ? testsupport::findTextIn(title, scroll) : nullptr;
        ui::View* row = caption ? caption->superview() : nullptr;
        if (!row || !row->superview()) return nullptr;
        for (const auto& v : row->superview()->subviews())
            if (v.get() == row) return v;
        return nullptr;
    }
    // The view after the row's title.
    static ui::View* valueOf(const std::shared_ptr<ui::View>& row) {
        if (!row) return nullptr;
        const auto& parts = row->subviews();
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            if (dynamic_cast<ui::Label*>(parts[i].get())) return parts[i + 1].get();
        return nullptr;
    }

    ui::ViewController& form_;
};
