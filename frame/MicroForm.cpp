/*
 * Lays out a form as a column of equally high rows in a content view, then fills, checks and reads
 * it by row index. The screen adds rows and bands from the top down, each moving nextY_ on, and
 * calls finish() last. A tap on a chooser row goes through open() to a pushed screen; the answer
 * comes back to Choosers, which updates the row through chosen() and then tells the screen's
 * callback. The content view must be alive while the form is built: its weak pointer is locked
 * without a test.
 */
#include "frame/MicroForm.h"

#include <utility>

#include "base/Text.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

const gfx::Color kGrey = gfx::Color::rgb(235, 235, 235);
constexpr double kBand = 8;
// The input column ends 40 points before the row's right edge, leaving room for the clear button
// or the arrow.
constexpr double kInputWidth = 130;

}  // namespace

std::optional<MicroDistrict> MicroDistrict::parse(const std::string& idPath, const std::string& titlePath) {
    if (idPath.empty()) return std::nullopt;
    MicroDistrict district;
    for (const std::string& part : base::text::split(idPath, ".")) {
        if (district.ids.size() == 3) break;
        district.ids.push_back(base::text::intValue(part));
    }
    district.title = titlePath;
    return district;
}

// The choosers' answers and the fields' Return, held weakly by the screens and fields they serve.
struct MicroForm::Choosers : public subsiteDelegate,
                             public EduDelegate,
                             public IntruduceDelegate,
                             public ui::TextFieldDelegate {
    explicit Choosers(MicroForm& owner) : form(owner) {}
    // The form owns this object, so the reference holds while the weak pointers handed out still
    // lock.
    MicroForm& form;
    Chooser list = Chooser::Validity;  // the list chooser open now
    std::vector<T_category> entries;

    void subsiteSelectedThisIdString(const std::string& idPath, const std::string& titlePath) override {
        auto district = MicroDistrict::parse(idPath, titlePath);
        if (!district) return;
        // The row changes first, so the callback finds the form already showing the new district.
        form.chosen(Chooser::District, district->title);
        if (form.onDistrict) form.onDistrict(*district);
    }
    void selectIndex(int index) override {
        if (index < 0 || size_t(index) >= entries.size()) return;
        // A copy, since openList() replaces the entries when another list arrives.
        const T_category entry = entries[size_t(index)];
        form.chosen(list, entry.c_name, entry.c_id);
        const auto& told = list == Chooser::Experience ? form.onExperience : form.onValidity;
        if (told) told(entry);
    }
    void IntruduceGetContent(const std::string& text, int64_t length) override {
        // The row shows only the count, such as "已输入120字"; the text itself goes to the callback,
        // so text() on this row never returns it.
        form.chosen(Chooser::LongText, "已输入" + std::to_string(length) + "字");
        if (form.onLongText) form.onLongText(text, length);
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }
};

// The screen is held by plain reference and must outlive the form; rowsHigh must be above zero, as
// it divides the height.
MicroForm::MicroForm(SuperViewController& screen, const std::shared_ptr<ui::View>& content, int rowsHigh)
    : screen_(screen),
      content_(content),
      rowHeight_(rowHeight(rowsHigh)),
      answers_(std::make_shared<Choosers>(*this)) {
    content->setBackgroundColor(gfx::Color::white());
}

MicroForm::~MicroForm() = default;

double MicroForm::rowHeight(int rowsHigh) {
    // A height of 568 with 12 rows gives 552 / 12 = 46 points.
    return (InitData::Height() - 16) / rowsHigh;
}

// Leaves rows_ as it is: the caller appends the entry afterwards. Until then rows_.size() is the
// new row's index, and the tag is one more.
std::shared_ptr<ui::View> MicroForm::addRow(const std::string& title) {
    auto content = content_.lock();
    const double width = content->bounds().width();
    const double height = rowHeight_;
    // The new row is added after the rule and covers its lower half, so half a point stays
    // visible. Below a band it melts into the same grey.
    if (!rows_.empty()) {
        // The rule between two rows.
        content->addSubview(ui::makeBox(ui::Rect(15, nextY_ - 0.5, width - 30, 1), {.background = kGrey}));
    }
    auto row = ui::makeBox(ui::Rect(0, nextY_, width, height), {.background = gfx::Color::white()});
    row->setTag(int(rows_.size()) + 1);
    // On a width of 320 the title spans 20 to 150, the input 150 to 280 and the icon 290 to 310.
    row->addSubview(ui::makeLabel(ui::Rect(20, 0, width - kInputWidth - 60, height), title,
                                  {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)}));
    content->addSubview(row);
    nextY_ += height;
    return row;
}

// The placeholder also serves check(), both as the sign of an unfilled row and as the alert's
// text.
ui::TextField& MicroForm::addText(const std::string& title, const std::string& placeholder,
                                  const std::string& first, bool secret, bool editable) {
    auto row = addRow(title);
    const double width = row->bounds().width();
    const double height = row->bounds().height();
    auto field =
        ui::makeTextField(ui::Rect(width - 40 - kInputWidth, 0, kInputWidth, height), placeholder,
                          {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
    field->setText(first);
    field->setSecureTextEntry(secret);
    field->setDelegate(answers_);
    field->setEnabled(editable);
    row->addSubview(field);
    // A row that takes no input has nothing to clear either.
    if (editable) {
        auto clear = ui::makeImageButton(ui::Rect(width - 30, (height - 20) / 2, 20, 20),
                                         gfx::Image::named("cancel.png"));
        std::weak_ptr<ui::TextField> weak = field;
        clear->addTarget(ui::ControlEvent::TouchUpInside, [weak] {
            if (auto f = weak.lock()) f->setText("");
        });
        row->addSubview(clear);
    }
    rows_.push_back({row, field, nullptr, placeholder, {}});
    return *field;
}

// An empty `first` shows the placeholder, which makes check() fail until something is chosen.
ui::Label& MicroForm::addChooser(Chooser kind, const std::string& title, const std::string& placeholder,
                                 const std::string& first) {
    auto row = addRow(title);
    const double width = row->bounds().width();
    const double height = row->bounds().height();
    auto value = ui::makeLabel(ui::Rect(width - 40 - kInputWidth, 0, kInputWidth, height),
                               first.empty() ? placeholder : first,
                               {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
    row->addSubview(value);
    row->addSubview(
        ui::makeImageView(ui::Rect(width - 30, (height - 25) / 2, 20, 25), gfx::Image::named("go.png")));
    // A tap that comes after the form has gone does nothing.
    std::weak_ptr<Choosers> weak = answers_;
    row->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak, kind](ui::GestureRecognizer&) {
            if (auto c = weak.lock()) c->form.open(kind);
        }));
    // Must come before the push_back below: the size now is the index this row is about to get.
    choosers_.emplace_back(kind, rows_.size());
    rows_.push_back({row, nullptr, value, placeholder, {}});
    return *value;
}

// Shows `shown` as it is, even when empty; the placeholder is only for check(). The row is not
// entered in choosers_, so chosen() never changes it.
ui::Label& MicroForm::addValue(const std::string& title, const std::string& placeholder,
                               const std::string& shown, std::function<void()> onTap) {
    auto row = addRow(title);
    const double width = row->bounds().width();
    const double height = row->bounds().height();
    auto value = ui::makeLabel(ui::Rect(width - 40 - kInputWidth, 0, kInputWidth, height), shown,
                               {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right});
    row->addSubview(value);
    if (onTap) {
        row->addSubview(
            ui::makeImageView(ui::Rect(width - 30, (height - 25) / 2, 20, 25), gfx::Image::named("go.png")));
        // The recognizer owns the action, so whatever it captures strongly lives as long as the
        // recognizer does.
        row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [onTap = std::move(onTap)](ui::GestureRecognizer&) { onTap(); }));
    }
    rows_.push_back({row, nullptr, value, placeholder, {}});
    return *value;
}

// A slot takes up an index and a tag like other rows, but has no text of its own and check()
// passes over it.
ui::View& MicroForm::addSlot(const std::string& title) {
    auto row = addRow(title);
    rows_.push_back({row, nullptr, nullptr, {}, {}});
    return *row;
}

// The rule gets the text the row shows and replaces an earlier one. An index past the end is
// ignored, so call this after adding the row.
void MicroForm::require(size_t row, std::function<bool(const std::string&)> holds) {
    if (row < rows_.size()) rows_[row].holds = std::move(holds);
}

// Adds no entry to rows_, so bands do not shift the row indexes.
void MicroForm::addBand() {
    auto content = content_.lock();
    content->addSubview(
        ui::makeBox(ui::Rect(0, nextY_, content->bounds().width(), kBand), {.background = kGrey}));
    nextY_ += kBand;
}

// Greys what is left below the last row; rows that already fill the content leave nothing to grey.
// Anything added later would lie over this filler.
void MicroForm::finish() {
    auto content = content_.lock();
    const ui::Rect bounds = content->bounds();
    if (nextY_ < bounds.height()) {
        content->addSubview(ui::makeBox(ui::Rect(0, nextY_, bounds.width(), bounds.height() - nextY_),
                                        {.background = kGrey}));
    }
    avoider_ = std::make_unique<frame::KeyboardAvoider>(content, screen_.view(), InitData::Height());
}

void MicroForm::open(Chooser kind) {
    // Ends typing before another screen covers the form.
    screen_.view()->endEditing(true);
    auto stack = screen_.myNavigationController();
    if (!stack) return;
    switch (kind) {
        case Chooser::District: {
            auto picker = ui::make<MutableSubsiteViewController>();
            picker->setDelegate(answers_);
            picker->setName("选择地区");  // the list it loads as it comes to the top...
            stack->pushAndDisplayViewController(picker);
            picker->setName("选择地区");  // ...and, now on the stack, the bar's title
            break;
        }
        case Chooser::Validity:
        case Chooser::Experience:
            openList(kind);
            break;
        case Chooser::LongText: {
            auto editor = ui::make<IntruduceViewController>();
            editor->setDelegate(answers_);
            stack->pushAndDisplayViewController(editor);
            editor->setBarTitle(longTextTitle);
            // Without a longText callback, or with an empty text, the editor's content is left
            // untouched.
            const std::string current = longText ? longText() : std::string();
            if (!current.empty()) editor->setContent(current);
            break;
        }
    }
}

// The list of a code table ("simple" periods, "QS_experience"), loaded under the overlay, then
// offered in a single-choice list; a list that did not come opens nothing (told once).
void MicroForm::openList(Chooser kind) {
    std::weak_ptr<Choosers> weak = answers_;
    frame::loadOptions(
        &screen_,
        [table = std::string(kind == Chooser::Experience ? "QS_experience" : "simple")](Outcome* outcome) {
            return frame::readCodeTable(frame::CodeTableReader::Public, table, 0, outcome);
        },
        [weak, kind](SuperViewController& screen, std::vector<T_category> entries) {
            // The load may end after the form or its stack has gone; the entries are then dropped.
            auto c = weak.lock();
            auto stack = screen.myNavigationController();
            if (!c || !stack) return;
            // Set only once the entries are here and before the picker opens, since selectIndex()
            // reads both to turn an index into a choice.
            c->list = kind;
            c->entries = std::move(entries);
            frame::pushCodeTablePicker(*stack, c->entries, c, std::nullopt);
        });
}

// Updates every row of this kind. A given code goes into the label's tag, where the screen can
// read it through value(); without one the tag keeps its old number.
void MicroForm::chosen(Chooser kind, const std::string& shown, std::optional<int> code) {
    for (const auto& [k, row] : choosers_) {
        if (k != kind) continue;
        rows_[row].value->setText(shown);
        if (code) rows_[row].value->setTag(*code);
    }
}

// Stops at the first row that fails, so the user gets one alert at a time, from the top down.
bool MicroForm::check() const {
    for (const Row& row : rows_) {
        if (!row.field && !row.value) continue;  // a slot: its screen checks it
        const std::string shown = row.field ? row.field->text() : row.value->text();
        // A chosen value may be empty (a loaded value that was missing); a typed one may not.
        const bool fails =
            shown == row.placeholder || (row.field && shown.empty()) || (row.holds && !row.holds(shown));
        if (fails) {
            InitData::netAlert(row.placeholder);
            return false;
        }
    }
    return true;
}

// A chooser nobody has used returns its placeholder, so call check() first. A slot or an index
// past the end gives an empty string.
std::string MicroForm::text(size_t row) const {
    if (row >= rows_.size()) return {};
    if (rows_[row].field) return rows_[row].field->text();
    return rows_[row].value ? rows_[row].value->text() : std::string();
}

std::vector<std::shared_ptr<ui::View>> MicroForm::rowViews() const {
    std::vector<std::shared_ptr<ui::View>> views;
    for (const Row& row : rows_) views.push_back(row.view);
    return views;
}

// Null for a row of another kind or an index past the end; the form keeps ownership.
ui::TextField* MicroForm::field(size_t row) const {
    return row < rows_.size() ? rows_[row].field.get() : nullptr;
}

ui::Label* MicroForm::value(size_t row) const {
    return row < rows_.size() ? rows_[row].value.get() : nullptr;
}

// Stays 0 until finish() has made the avoider.
double MicroForm::keyboardOffset() const {
    return avoider_ ? avoider_->offset() : 0;
}
