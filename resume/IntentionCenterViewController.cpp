/*
 * Edits six job-intention rows on top of a loaded record. load fetches the record into resume_,
 * draws the rows on the first success and lets fill show the values. A tap goes through
 * selectThis, which notes the row in selected_ and opens one of two choosers. Single choices come
 * back through selectIndex and live only in the row until saving, while multiple choices come back
 * through mutableChoiceByContent and go into resume_ at once. saveClicked merges both into one
 * record and sends it.
 */
#include "resume/IntentionCenterViewController.h"

#include <cctype>

#include "base/OwnedTimer.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

// For a single-choice row, table names the code table to choose from; for the others it is handed
// to the choice screen through setHanshuName. title heads the chooser, and can differ from the
// row's label.
struct RowText {
    const char* label;
    const char* placeholder;
    const char* table;
    const char* title;
};
// The index is the row number used by array_, selected_, singleChoice and the value list in fill,
// so the order has to match in all of them.
constexpr RowText kRows[6] = {
    {"求职状态", "请选择求职状态", "QS_current", "求职状态"},
    {"工作类型", "请选择工作类型", "QS_jobs_nature", "工作类型"},
    {"地    区", "请选择地区", "district", "选择地区"},
    {"行    业", "请选择行业", "QS_trade", "选择行业"},
    {"职    能", "请选择职能", "jobs", "选择职能"},
    {"期望薪水", "请选择期望薪水", "QS_wage", "期望薪水"},
};

// These rows take one entry with one code and answer through selectIndex. Rows 2, 3 and 4 take
// several entries and answer through mutableChoiceByContent.
bool singleChoice(int row) {
    return row == 0 || row == 1 || row == 5;
}

// The number a part of an id path holds; 0 for a part that is no number or too long to be a code.
int codeOf(const std::string& part) {
    // Nine digits reach at most 999999999, which fits a 32-bit int; a tenth could overflow it.
    if (part.empty() || part.size() > 9) return 0;
    int value = 0;
    for (char c : part) {
        // One character that is no digit voids the whole part, so "12a" gives 0 and not 12. The
        // cast is needed because std::isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        // "305" builds up as 3, 30, 305.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void IntentionCenterViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void IntentionCenterViewController::viewCanBeSee() {
    if (!started_) {
        started_ = true;
        load();
    }
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("求职意向");
    auto save = ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &IntentionCenterViewController::saveClicked);
    stack->setRightBtn({save});
}

void IntentionCenterViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// Reached from the first appearance and from the failed notice's tap; loading_ keeps a second
// request from starting while one runs.
void IntentionCenterViewController::load() {
    if (loading_) return;
    const T_User user = InitData::getUser().value_or(T_User{});
    loading_ = true;
    frame::load(
        this,
        [pid = pid_, username = user.username, password = user.userpwd] {
            // std::nullopt asks for the stored section; saveClicked passes a record to the same
            // method to store one.
            return T_Interface().resumeIntentionByUsername(username, password, pid, std::nullopt);
        },
        [](IntentionCenterViewController& s, std::optional<T_Resume> record) {
            s.loading_ = false;
            if (!record) {
                // No reply, or refused: a record shown before stays; without one there is nothing to
                // choose into, and rows of placeholders would read as a section never filled.
                if (!s.resume_)
                    s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            // The rows are drawn once and only refilled after that. Drawing comes before fill,
            // which needs rows_ and the labels in array_.
            if (!s.rows_) s.drawView();
            s.resume_ = std::move(record);
            s.fill();
        });
}

void IntentionCenterViewController::drawView() {
    const double W = InitData::Width();
    mainContent_ = ui::makeBox(ui::Rect(0, 0, W, InitData::Height()), {});
    view()->insertSubview(mainContent_, 0);
    frame::FormStyle style;
    style.top = 1;
    style.rowHeight = 44;
    style.gap = 1;
    style.inset = 20;
    style.titleWidth = 100;
    style.title = {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)};
    style.value = {gfx::Font::system(13), gfx::Color::rgb(73, 73, 73), gfx::TextAlign::Right};
    rows_ = std::make_unique<frame::FormRows>(*mainContent_, style);
    for (int row = 0; row < 6; ++row) {
        ui::Label& value = rows_->addChoice(
            kRows[row].label, kRows[row].placeholder,
            base::whileAlive(ui::shared(this),
                             [row](IntentionCenterViewController& s) { s.selectThis(row); }));
        // Narrows the value so that it ends left of the arrow: on a 320-point screen it spans 150
        // to 280, and the arrow starts at 284.
        value.setFrame(ui::Rect(W - 40 - 130, value.frame().y(), 130, value.frame().height()));
        array_[row] = &value;
    }
    const auto rowViews = rows_->rowViews();
    for (size_t row = 0; row < rowViews.size(); ++row) {
        rowViews[row]->setTag(400 + static_cast<int>(row));
        rowViews[row]->addSubview(
            ui::makeImageView(ui::Rect(W - 36, 12, 15, 20), gfx::Image::named("go.png")));
    }
}

// Shows resume_ in the rows. The three multiple-choice rows get code 0, because their ids are kept
// as strings in resume_ and are never read back from the row.
void IntentionCenterViewController::fill() {
    if (!rows_ || !resume_) return;
    const T_Resume& r = *resume_;
    const std::pair<const std::string*, int> values[6] = {
        {&r.current_cn, r.current}, {&r.nature_cn, r.nature}, {&r.district_cn, 0},
        {&r.trade_cn, 0},           {&r.intention_jobs, 0},   {&r.wage_cn, r.wage}};
    for (int row = 0; row < 6; ++row) {
        const auto& [text, code] = values[row];
        if (text->empty()) {
            // An empty text puts the row back to unchosen instead of choosing an empty value.
            rows_->clearChoice(*array_[row]);
        } else {
            rows_->choose(*array_[row], *text, code);
        }
    }
}

void IntentionCenterViewController::selectThis(int row) {
    auto stack = myNavigationController();
    // Without the loaded section there is nothing to write a choice into (and no row shows).
    if (!stack || row < 0 || row >= 6 || loading_ || !resume_) return;
    // Noted before a chooser opens, since the answer arrives later and carries no row of its own.
    selected_ = row;
    if (!singleChoice(row)) {
        auto screen = ui::ClassRegistry::make("ChoiceIndustryViewController");
        if (!screen) return;
        // The screen is made by its registered name, so its type is checked before it is used as a
        // choice screen. One of another type would still be pushed, but without a delegate to
        // answer to.
        if (auto* choice = dynamic_cast<ChoiceIndustryViewController*>(screen.get())) {
            choice->setDelegate(ui::weak(this));
            choice->setHanshuName(kRows[row].table);
        }
        screen->setTitle(kRows[row].title);
        stack->pushAndDisplayViewController(screen);
        return;
    }
    // Fills options_ with the table's entries; selectIndex looks the chosen index up there.
    frame::chooseFromCodeTable(this, kRows[row].table, &IntentionCenterViewController::options_,
                               std::string(kRows[row].title));
}

// Writes the text and code into the row only. resume_ learns of them when saveClicked reads the
// label's text and tag.
void IntentionCenterViewController::selectIndex(int index) {
    if (!singleChoice(selected_) || index < 0 || index >= static_cast<int>(options_.size())) return;
    rows_->choose(*array_[selected_], options_[index].c_name, options_[index].c_id);
}

// Puts the picked names and ids into resume_ as well as the row, because a label has room for one
// code and not for a list of ids. An answer while selected_ is not 2, 3 or 4 is dropped.
void IntentionCenterViewController::mutableChoiceByContent(const std::optional<std::string>& picked,
                                                           const std::optional<std::string>& pickedIds) {
    if (!resume_ || !rows_ || (selected_ != 2 && selected_ != 3 && selected_ != 4)) return;
    const std::string content = picked.value_or("");
    const std::string ids = pickedIds.value_or("");
    // A choice confirmed with nothing picked empties the row, so that saving asks for it again.
    const std::string names = content.empty() ? "" : content;
    // The ids go together with the names, so the record never holds ids for a row that shows
    // nothing.
    const std::string idList = content.empty() ? "" : ids;
    T_Resume& r = *resume_;
    if (selected_ == 2) {
        r.district_cn = names;
        r.districtIdString = idList;
        // The codes sent follow the first district chosen: its path is site.district[.sdistrict].
        const auto parts = base::text::split(base::text::split(idList, ",")[0], ".");
        // "3.25.7,3.26" is cut to its first path "3.25.7", giving district 25 and sdistrict 7.
        // With "3.25" alone sdistrict is 0, so a code from an earlier choice does not linger. The
        // leading site part is not stored.
        r.district = parts.size() > 1 ? codeOf(parts[1]) : 0;
        r.sdistrict = parts.size() > 2 ? codeOf(parts[2]) : 0;
    } else if (selected_ == 3) {
        r.trade_cn = names;
        r.tradeIdString = idList;
    } else {
        r.intention_jobs = names;
        r.intention_jobs_id_string = idList;
    }
    if (names.empty()) {
        rows_->clearChoice(*array_[selected_]);
    } else {
        rows_->choose(*array_[selected_], names, 0);
    }
}

void IntentionCenterViewController::saveClicked() {
    // Only once the section came, and never twice at once.
    if (loading_ || saving_) return;
    if (!resume_ || !rows_) {
        // Alerts only if the load was asked for and has ended without a section; a running load
        // returned above.
        if (started_) InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (!rows_->check()) return;
    // Starts from the loaded record so that fields without a row go back unchanged, and the
    // multiple choices already written into resume_ go along.
    T_Resume record = *resume_;
    // The tag carries the code given to choose, by fill for a loaded value or by selectIndex for a
    // new one.
    record.current = array_[0]->tag();
    record.current_cn = array_[0]->text();
    record.nature = array_[1]->tag();
    record.nature_cn = array_[1]->text();
    record.wage = array_[5]->tag();
    record.wage_cn = array_[5]->text();
    // Kept before the answer is known, so that after a refused save resume_ still agrees with what
    // the rows show.
    resume_ = record;
    const T_User user = InitData::getUser().value_or(T_User{});
    saving_ = true;
    frame::load(
        this,
        [username = user.username, password = user.userpwd, record] {
            return T_Interface().resumeIntentionByUsername(username, password, record.ID, record);
        },
        [](IntentionCenterViewController& s, const std::optional<T_Resume>& saved) {
            s.saving_ = false;
            if (!saved) return;  // refused or unanswered: the choices stay
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
        });
}
