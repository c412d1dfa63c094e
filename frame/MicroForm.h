#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/FormRows.h"
#include "records/T_category.h"

class SuperViewController;
namespace ui {
class Label;
class TextField;
class View;
}  // namespace ui

// A district chosen from the branch-site tree: the id path "site.district.subdistrict" split on
// ".", with only the parts present, and the title path.
struct MicroDistrict {
    std::vector<int> ids;  // 1 to 3 parts
    std::string title;
    // Splits an id path; none for an empty path.
    static std::optional<MicroDistrict> parse(const std::string& idPath, const std::string& titlePath);
};

// The rows of the micro-post forms (the micro job post and the micro resume forms): white rows of
// (`Height` − 16) / n points on a grey page (n given by the form), tagged from 1 in row order, each a
// title at the left and its input in a 130-pt area ending 40 pt from the right edge. Text rows have a
// clear button (unless the row takes no input); chooser rows show their value (the placeholder until
// chosen) with an arrow and open their chooser on a tap: the work district (the branch-site tree),
// the validity (the service's "simple" periods), the work experience ("QS_experience") and a long
// text (the text editor). A value row is served by its screen (its own chooser on a tap, or none: a
// plain label), a slot row holds the screen's own controls. An 8-pt band may stand above a row. The
// content view moves up for the keyboard so the field being edited stays above it; the observation
// of the keyboard ends with the form.
//
// The checking walk alerts the first row that fails, with its placeholder, and sends nothing: a text
// row fails empty or showing its placeholder, a chooser or value row showing its placeholder, and any
// row whose text a condition of its own refuses; slot rows are skipped. Main thread; a value member
// of its screen.
class MicroForm {
  public:
    enum class Chooser { District, Validity, LongText, Experience };

    // `screen`: the form's screen (choosers are pushed on its stack); `content`: the view the rows go
    // in, as large as the content area; `rowsHigh`: the n of the row height.
    MicroForm(SuperViewController& screen, const std::shared_ptr<ui::View>& content, int rowsHigh = 11);
    ~MicroForm();
    MicroForm(const MicroForm&) = delete;
    MicroForm& operator=(const MicroForm&) = delete;

    // (`Height` − 16) / rowsHigh.
    static double rowHeight(int rowsHigh = 11);

    // Row adders, top down. `first`: the row's first text ("" leaves the row empty, a chooser row on
    // its placeholder).
    ui::TextField& addText(const std::string& title, const std::string& placeholder, const std::string& first,
                           bool secret = false, bool editable = true);
    ui::Label& addChooser(Chooser kind, const std::string& title, const std::string& placeholder,
                          const std::string& first);
    // A value row the screen serves: shows `shown` as it is; a tap calls `onTap` (none: a plain label
    // without an arrow that takes no tap).
    ui::Label& addValue(const std::string& title, const std::string& placeholder, const std::string& shown,
                        std::function<void()> onTap);
    // A row of the screen's own controls (put in the returned row view); the walk skips it.
    ui::View& addSlot(const std::string& title);
    // A further condition of the walk on a row's text: the row fails when it does not hold.
    void require(size_t row, std::function<bool(const std::string&)> holds);
    // An 8-pt grey band above the next row.
    void addBand();
    // Ends the rows: the page below them stays grey, and keyboard avoidance starts.
    void finish();

    // What the choosers hand back. Each also shows the choice in its row first ("已输入%d字" for a
    // long text); the list choosers (validity, experience) keep the entry's id in the row label's tag.
    std::function<void(const MicroDistrict&)> onDistrict;
    std::function<void(const T_category&)> onValidity;
    std::function<void(const T_category&)> onExperience;
    std::function<void(const std::string& text, int64_t length)> onLongText;
    // The long text the editor opens with ("" for none) and the editor's title.
    std::function<std::string()> longText;
    std::string longTextTitle;

    // The checking walk; true when every row holds a value.
    bool check() const;
    // A row's input text (a chooser's shown text).
    std::string text(size_t row) const;
    size_t count() const { return rows_.size(); }
    // The row views, in order.
    std::vector<std::shared_ptr<ui::View>> rowViews() const;
    ui::TextField* field(size_t row) const;
    ui::Label* value(size_t row) const;
    // How far the rows are moved up for the keyboard now.
    double keyboardOffset() const;

    // Opens a chooser row's chooser, as a tap on it does.
    void open(Chooser kind);

  private:
    struct Row {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::TextField> field;
        std::shared_ptr<ui::Label> value;
        std::string placeholder;
        std::function<bool(const std::string&)> holds;
    };
    struct Choosers;
    std::shared_ptr<ui::View> addRow(const std::string& title);
    void chosen(Chooser kind, const std::string& shown, std::optional<int> code = std::nullopt);
    void openList(Chooser kind);

    SuperViewController& screen_;
    std::weak_ptr<ui::View> content_;
    std::vector<Row> rows_;
    std::vector<std::pair<Chooser, size_t>> choosers_;
    double rowHeight_;
    double nextY_ = 0;
    std::unique_ptr<frame::KeyboardAvoider> avoider_;
    std::shared_ptr<Choosers> answers_;
};
