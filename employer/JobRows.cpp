/*
 * Builds the rows of a job form and keeps the job being filled in. The state lives in two places:
 * job_ holds the category, district and description choices, while names, count and contact texts
 * sit in the fields and the other codes in the label tags. load fills both, the choosers change
 * one or the other, and collect lays the rows' values over a copy of job_. check must pass before
 * collect, which would otherwise take placeholders and unreadable counts as values.
 */
#include "employer/JobRows.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Text.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace {

struct RowText {
    const char* title;
    const char* placeholder;
};
// Indexed by JobRows::Row, so the order must follow that enum. The placeholder is also what check
// compares the shown text with, so changing one here changes both.
constexpr RowText kRows[JobRows::kCount] = {
    {"职位名称", "请输入职位名称"}, {"职位性质", "请选择职位性质"}, {"职位类别", "请选择招聘职位"},
    {"招聘人数", "请输入人数"},     {"工作地区", "请选择工作地区"}, {"薪资待遇", "请选择薪资待遇"},
    {"学历要求", "请选择学历"},     {"工作经验", "请选择工作经验"}, {"职位描述", "请输入职位描述"},
    {"联系人", "请输入联系人"},     {"联系电话", "请输入联系电话"}, {"联系邮箱", "请输入邮箱"},
};
const gfx::Color kSeparator = gfx::Color::rgb(235, 235, 235);
const gfx::Color kTitleGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Color kValueGrey = gfx::Color::rgb(73, 73, 73);

// A whole number of the text, none when it is not one or does not fit.
std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t value = 0;
    // from_chars stops at the first character that doesn't fit: "12a" ends before the "a" and is
    // refused by the end test, and "3000000000" exceeds int32_t and gives an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A code of an id path; a part that is no number counts as 0.
int32_t code(const std::string& part) {
    return wholeNumber(part).value_or(0);
}

}  // namespace

// This split also decides whether values_ holds a text field or a label, which field() and value()
// rely on for their casts.
bool JobRows::isTextRow(int row) {
    return row == Name || row == Amount || row == Contact || row == Telephone || row == Email;
}

const char* JobRows::title(int row) {
    return kRows[row].title;
}
const char* JobRows::placeholder(int row) {
    return kRows[row].placeholder;
}

JobRows::JobRows(ui::View& container, std::function<void(int row)> onChoose, bool validityRow) {
    const double width = InitData::Width();
    double y = 0;
    // One copy of the callback is shared by the tap handlers of all chooser rows.
    auto shared = std::make_shared<std::function<void(int)>>(std::move(onChoose));
    const ui::Rect valueFrame(width - 40 - 130, 0, 130, kRowHeight);
    const ui::Rect markFrame(width - 40, 10, 20, 20);
    const ui::TextStyle valueStyle{gfx::Font::system(13), kValueGrey, gfx::TextAlign::Right};
    // A row with its separator, mark and title; a band before the education, description and contact
    // rows, a thin line before the others.
    auto addRow = [&](int index, const char* title, bool band) {
        // A band takes 5 of height and pushes the row down; the thin line is laid over the last
        // unit of the row above and takes none.
        if (band) {
            container.addSubview(ui::makeBox(ui::Rect(0, y, width, 5), {.background = kSeparator}));
            y += 5;
        } else {
            container.addSubview(ui::makeBox(ui::Rect(15, y - 1, width - 30, 1), {.background = kSeparator}));
        }
        auto row = ui::makeBox(ui::Rect(0, y, width, kRowHeight), {.background = gfx::Color::white()});
        row->setTag(index + 1);
        row->addSubview(ui::makeImageView(ui::Rect(20, 15, 10, 10), gfx::Image::named("asterisk.png")));
        row->addSubview(
            ui::makeLabel(ui::Rect(30, 0, 100, kRowHeight), title, {gfx::Font::system(14), kTitleGrey}));
        container.addSubview(row);
        y += kRowHeight;
        return row;
    };
    for (int i = 0; i < kCount; ++i) {
        // The validity row is added just before the wage row. Setting validity_ here, before
        // formIndex is called for the wage row below, is what makes that row and the later ones
        // move down by one.
        if (validityRow && i == Wage) {
            // Read-only: no arrow, no tap.
            auto row = addRow(kValidityIndex, "有效时间", false);
            validity_ = ui::makeLabel(valueFrame, "请输入有效天数", valueStyle);
            row->addSubview(validity_);
        }
        auto row = addRow(formIndex(i), kRows[i].title, i == Education || i == Contents || i == Contact);
        if (isTextRow(i)) {
            auto field =
                ui::makeTextField(valueFrame, kRows[i].placeholder,
                                  {gfx::Font::system(13), gfx::Color::black(), gfx::TextAlign::Right});
            if (i == Amount) field->setKeyboardType(ui::KeyboardType::NumberPad);
            // Return closes the keyboard.
            field->addTarget(ui::ControlEvent::EditingDidEndOnExit, [](ui::Control&) {});
            row->addSubview(field);
            auto clearBut = ui::makeImageButton(markFrame, {});
            clearBut->setImage(gfx::Image::named("cancel.png"));
            // Held weakly so that the button's handler does not keep the field alive.
            std::weak_ptr<ui::TextField> weakField = field;
            clearBut->addTarget(ui::ControlEvent::TouchUpInside, [weakField](ui::Control&) {
                if (auto f = weakField.lock()) f->setText("");
            });
            row->addSubview(clearBut);
            values_[i] = field;
        } else {
            auto label = ui::makeLabel(valueFrame, kRows[i].placeholder, valueStyle);
            row->addSubview(label);
            row->addSubview(ui::makeImageView(markFrame, gfx::Image::named("go.png")));
            row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
                [shared, i](ui::GestureRecognizer&) { (*shared)(i); }));
            values_[i] = label;
        }
        rows_[i] = row;
    }
    // Twelve rows of 40 and three bands of 5 give 495, or 535 with the validity row.
    bottom_ = y;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(&container)) scroll->setContentSize({width, y});
}

// With the validity row, wage (5) sits at place 6 and e-mail (11) at 12, while district (4) stays
// at 4. Without it, row and place are the same.
int JobRows::formIndex(int row) const {
    return validity_ && row >= Wage ? row + 1 : row;
}

// The reverse of formIndex: with the validity row, place 6 gives wage (5), place 12 gives e-mail
// (11) and place 13 gives none.
std::optional<int> JobRows::rowAt(int index) const {
    if (validity_ && index == kValidityIndex) return std::nullopt;
    const int row = validity_ && index > kValidityIndex ? index - 1 : index;
    if (row < 0 || row >= kCount) return std::nullopt;
    return row;
}

ui::View& JobRows::valueView(int row) const {
    return *values_[row];
}
// The cast is unchecked: the row must be a text row here, and a chooser row in value() below.
ui::TextField& JobRows::field(int row) const {
    return static_cast<ui::TextField&>(*values_[row]);
}
ui::Label& JobRows::value(int row) const {
    return static_cast<ui::Label&>(*values_[row]);
}

std::string JobRows::text(int row) const {
    return isTextRow(row) ? field(row).text() : value(row).text();
}

void JobRows::chooseCode(int row, const std::string& name, int code) {
    // Category, district and description have setters of their own that write into job_; a code
    // put in their tags would not reach collect.
    if (isTextRow(row) || row == Category || row == District || row == Contents) return;
    value(row).setText(name);
    value(row).setTag(code);
}

void JobRows::chooseCategory(const std::string& idPath, const std::string& name) {
    // "3.12.40" gives topclass 3, category 12 and subclass 40; "3.12" gives subclass 0, so no
    // level of an earlier choice remains.
    const auto parts = base::text::split(idPath, ".");
    job_.topclass = parts.size() > 0 ? code(parts[0]) : 0;
    job_.category = parts.size() > 1 ? code(parts[1]) : 0;
    job_.subclass = parts.size() > 2 ? code(parts[2]) : 0;
    job_.category_cn = name;
    value(Category).setText(name);
}

void JobRows::chooseDistrict(const std::string& idPath, const std::string& namePath) {
    const auto parts = base::text::split(idPath, ".");
    // "7.2" sets subsite_id 7 and district 2 and leaves sdistrict as it was.
    job_.subsite_id = code(parts[0]);
    if (parts.size() >= 2) job_.district = code(parts[1]);
    if (parts.size() >= 3) job_.sdistrict = code(parts[2]);
    job_.district_cn = namePath;
    value(District).setText(namePath);
}

void JobRows::setContents(const std::string& text, long length) {
    job_.contents = text;
    // The row shows only the length; the text itself is in job_.
    value(Contents).setText("已输入" + std::to_string(length) + "字");
}

void JobRows::load(const T_AddJob& job) {
    job_ = job;
    field(Name).setText(job.jobs_name);
    // A negative count is shown as an empty field, so check stops at it until a number is typed.
    field(Amount).setText(job.amount < 0 ? std::string() : std::to_string(job.amount));
    field(Contact).setText(job.contact);
    field(Telephone).setText(job.telephone);
    field(Email).setText(job.email);
    const struct {
        int row;
        // A reference into the job passed in, valid only during this call.
        const std::string& text;
        int32_t code;
    } coded[] = {
        {Nature, job.nature_cn, job.nature},          {Category, job.category_cn, job.category},
        {District, job.district_cn, job.district},    {Wage, job.wage_cn, job.wage},
        {Education, job.education_cn, job.education}, {Experience, job.experience_cn, job.experience},
    };
    // The tags matter for nature, wage, education and experience, which collect reads back;
    // category and district come from job_ instead.
    for (const auto& c : coded) {
        value(c.row).setText(c.text);
        value(c.row).setTag(c.code);
    }
    // Counted in UTF-16 units. An empty description leaves the row blank, which check treats as
    // missing.
    value(Contents).setText(job.contents.empty()
                                ? std::string()
                                : "已输入" + std::to_string(base::text::utf16Length(job.contents)) + "字");
    value(Contents).setTag(0);
}

void JobRows::clear(int row) {
    if (isTextRow(row)) field(row).setText("");
}

bool JobRows::check() const {
    for (int i = 0; i < kCount; ++i) {
        const std::string shown = text(i);
        // The count must pass both tests, because digits alone may still be too large for int32_t.
        const bool badCount = i == Amount && (!InitData::judgeInt(shown) || !wholeNumber(shown));
        if (badCount || shown.empty() || shown == kRows[i].placeholder) {
            InitData::netAlert(kRows[i].placeholder);
            return false;
        }
    }
    return true;
}

T_AddJob JobRows::collect() const {
    // Starting from job_ keeps what no row shows, such as the id of a loaded job, along with the
    // category, district and description.
    T_AddJob job = job_;
    job.jobs_name = text(Name);
    job.nature = value(Nature).tag();
    job.nature_cn = text(Nature);
    job.amount = wholeNumber(text(Amount)).value_or(0);
    job.wage = value(Wage).tag();
    job.wage_cn = text(Wage);
    job.education = value(Education).tag();
    job.education_cn = text(Education);
    job.experience = value(Experience).tag();
    job.experience_cn = text(Experience);
    job.contact = text(Contact);
    job.telephone = text(Telephone);
    job.email = text(Email);
    return job;
}
