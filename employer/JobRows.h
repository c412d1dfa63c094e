#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "records/T_AddJob.h"
#include "ui/Make.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

// The twelve rows of a job form, top to bottom in a container (a scroll view): name, nature,
// category, head count, district, wage, education, experience, description, contact, telephone and
// e-mail. Text rows hold a text field and a clear button; chooser rows hold a value label that shows
// its placeholder until a value is chosen (the chosen code then sits in the label's tag) and open
// their chooser when tapped. The category, district and description choices go straight into the
// job being built. Every row is required; a row's placeholder is also what is alerted when it is
// missing. The editing form shows a loaded job in them, with a read-only validity row between the
// district and the wage rows. Main thread.
class JobRows {
  public:
    static constexpr int kCount = 12;
    enum Row {
        Name = 0,
        Nature,
        Category,
        Amount,
        District,
        Wage,
        Education,
        Experience,
        Contents,
        Contact,
        Telephone,
        Email
    };
    static constexpr double kRowHeight = 40;
    // Where the validity row sits in a form that has it.
    static constexpr int kValidityIndex = 5;

    // Builds the rows in `container` from y 0 and sets its content height when it scrolls.
    // `onChoose` gets the row index of a tapped chooser row. With `validityRow`, the read-only
    // "有效时间" row sits at form index 5 and the rows from the wage on come one lower.
    JobRows(ui::View& container, std::function<void(int row)> onChoose, bool validityRow = false);
    JobRows(const JobRows&) = delete;
    JobRows& operator=(const JobRows&) = delete;

    static bool isTextRow(int row);
    static const char* title(int row);
    static const char* placeholder(int row);

    // The value view of a row: its text field (text rows) or its value label (chooser rows).
    ui::View& valueView(int row) const;
    ui::TextField& field(int row) const;  // text rows only
    ui::Label& value(int row) const;      // chooser rows only
    // What the row shows (typed text, chosen value, or the chooser's placeholder).
    std::string text(int row) const;
    const std::shared_ptr<ui::View>& rowView(int row) const { return rows_[row]; }
    double bottom() const { return bottom_; }
    // The validity row's value label; none in a form without it.
    ui::Label* validity() const { return validity_.get(); }
    // A row's place in the form (its view's tag less one), and the row at a place of the form (none
    // for the validity row or outside the form).
    int formIndex(int row) const;
    std::optional<int> rowAt(int formIndex) const;

    // Shows a loaded job: its texts in the rows (an empty text shows as empty, also in a chooser
    // row), its codes in the chooser rows' tags (nature, category, district, wage, education,
    // experience), a negative head count as empty, the description as its length. The job becomes
    // the one the choosers change and collect() starts from.
    void load(const T_AddJob& job);

    // A single-choice result for a coded row (nature, wage, education, experience).
    void chooseCode(int row, const std::string& name, int code);
    // The category tree's choice: its id path ("top.category.sub"; a shorter path leaves the missing
    // levels 0) and the entry's own name.
    void chooseCategory(const std::string& idPath, const std::string& name);
    // The district chooser's choice: its id path ("site.district.sdistrict", one to three parts;
    // a missing part keeps its value) and its name path.
    void chooseDistrict(const std::string& idPath, const std::string& namePath);
    // The description editor's text and its length.
    void setContents(const std::string& text, long length);
    // Empties a text row's field.
    void clear(int row);

    // The checking walk: the first row that is missing (empty, still its placeholder, or a head count
    // that is no whole number) is alerted with its placeholder and false is returned.
    bool check() const;
    // The job with the rows' values copied in (names, codes, texts, head count) over what the
    // choosers already set. Call after a passing check().
    T_AddJob collect() const;
    // The job as the choosers left it.
    const T_AddJob& job() const { return job_; }

  private:
    std::array<std::shared_ptr<ui::View>, kCount> rows_;
    std::array<std::shared_ptr<ui::View>, kCount> values_;
    std::shared_ptr<ui::Label> validity_;
    T_AddJob job_;
    double bottom_ = 0;
};
