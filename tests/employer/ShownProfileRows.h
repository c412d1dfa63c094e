#pragma once
// The rows of the company profile form as a person reads them: each row found by the caption it
// shows (EditCompanyViewController::caption), its value view after the caption (the text field of a
// text row, the value label of a chooser row) and the clear button of a text row.
#include "employer/EditCompanyViewController.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

class ShownProfileRows {
  public:
    explicit ShownProfileRows(EditCompanyViewController& form) : form_(form) {}

    // Whether the rows are drawn.
    bool built() const { return rowView(EditCompanyViewController::Name) != nullptr; }
    ui::View* rowView(int row) const {
        ui::View* caption =
            testsupport::findTextIn(EditCompanyViewController::caption(row), form_.view().get());
        return caption ? caption->superview() : nullptr;
    }
    // The text field of a text row, the value label of a chooser row (nullptr otherwise).
    ui::TextField* field(int row) const { return dynamic_cast<ui::TextField*>(valueView(row)); }
    ui::Label* value(int row) const { return dynamic_cast<ui::Label*>(valueView(row)); }
    ui::Button* clearButton(int row) const {
        ui::View* r = rowView(row);
        if (!r) return nullptr;
        for (const auto& v : r->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(v.get())) return button;
        return nullptr;
    }

  private:
    ui::View* valueView(int row) const {
        ui::View* r = rowView(row);
        if (!r) return nullptr;
        const auto& parts = r->subviews();
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            if (dynamic_cast<ui::Label*>(parts[i].get())) return parts[i + 1].get();
        return nullptr;
    }

    EditCompanyViewController& form_;
};
