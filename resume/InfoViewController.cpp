/*
 * Loads a nine-row personal form, draws it once and sends it back through the same service call
 * that loaded it. The first appearance runs getInfo, whose answer reaches arrived; that copies the
 * record into oldInfo_ and oldInfoID_ and lets drawView prefill the rows from them. A non-null
 * rows_ means the form is drawn, and loading, saving and the date picker test it. Choosers answer
 * later through delegate calls, so selected_ remembers which row the answer belongs to. save reads
 * the rows back through array_.
 */
#include "resume/InfoViewController.h"

#include <utility>

#include "base/Clock.h"
#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "resume/PersonalRows.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

constexpr int kMenTag = 3001;
constexpr int kWomenTag = 3002;

struct RowText {
    const char* label;
    const char* placeholder;
};
// The index here is the row number used throughout: in array_, oldInfo_, oldInfoID_, codeTable and
// the indexes save hands to PersonalRows::read. Moving an entry means changing all of them. Row 1
// has no placeholder because addSexRow takes only its label.
constexpr RowText kRows[9] = {
    {"姓    名", "请输入姓名"},     {"性    别", ""},
    {"出生日期", "请选择出生日期"}, {"最高学历", "请选择学历"},
    {"专业类别", "请选择专业"},     {"工作年限", "请选择工作年限"},
    {"现居住地", "请选择居住地"},   {"联系电话", "请输入联系电话"},
    {"联系邮箱", "请输入邮箱"},
};

// Null marks a row that is not chosen from a code table. selectIndex relies on this to drop an
// answer while selected_ is -1 or 6.
const char* codeTable(int row) {
    switch (row) {
        case 3:
            return "QS_education";
        case 4:
            return "QS_major";
        case 5:
            return "QS_experience";
        default:
            return nullptr;
    }
}

}  // namespace

// The load is asked for only on the first appearance, but the title and button are set on each
// one, since viewCannotBeSee takes the button away.
void InfoViewController::viewCanBeSee() {
    if (!started_) getInfo();
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("个人资料");
    auto save = ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    save->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &InfoViewController::save);
    stack->setRightBtn({save});
}

void InfoViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// The failed notice's tap also comes here, so the guards stand here and not only in viewCanBeSee:
// no second request while one runs, and no reload once the rows are drawn, which would be
// pointless over edited entries.
void InfoViewController::getInfo() {
    started_ = true;
    if (loading_ || rows_) return;
    loading_ = true;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [pid = pid_, username = user.username, password = user.userpwd] {
            // The outcome travels with the record because an empty record alone is ambiguous: it
            // can mean that nothing is stored yet or that the request failed, and arrived treats
            // the two differently.
            Outcome outcome;
            auto record = pid != 0
                              ? T_Interface().resumeUserInfo(username, password, pid, std::nullopt, &outcome)
                              : T_Interface().personalUserInfo(username, password, std::nullopt, &outcome);
            return std::make_pair(std::move(record), outcome.kind);
        },
        [](InfoViewController& s, const std::pair<std::optional<T_Resume>, Outcome::Kind>& got) {
            s.arrived(got.first, got.second);
        });
}

void InfoViewController::arrived(const std::optional<T_Resume>& record, Outcome::Kind outcome) {
    // Cleared before any return, so that a tap on the failed notice can start another load.
    loading_ = false;
    if (rows_) return;
    if (!record && outcome != Outcome::Kind::Done) {
        // No reply, or refused: what the service holds is unknown, so there is nothing to edit yet.
        failed_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
        return;
    }
    // The stored data, or the service's word that none is stored yet.
    failed_.hide();
    // Must come before drawView, which takes its prefilled texts and codes from the arrays set
    // here.
    addInfo(record);
    drawView();
}

// Both arrays are emptied first, so a missing record leaves each row on its placeholder with code
// 0.
void InfoViewController::addInfo(const std::optional<T_Resume>& record) {
    oldInfo_ = {};
    oldInfoID_ = {};
    if (!record) return;
    const T_Resume& r = *record;
    oldInfo_ = {r.fullname,      r.sex_cn,       r.birthdate, r.education_cn, r.major_cn,
                r.experience_cn, r.residence_cn, r.telephone, r.email};
    // The order is that of kRows. Zeros stand at rows 0, 2, 7 and 8, which have a text but no
    // code; row 3, for example, pairs education_cn with education.
    oldInfoID_ = {0, r.sex, 0, r.education, r.major, r.experience, r.residence, 0, 0};
}

void InfoViewController::drawView() {
    const double W = InitData::Width();
    const double H = InitData::Height();
    // The nine rows share what is left of the screen height after 99 points: a height of 567 gives
    // (567 - 99) / 9 = 52 each.
    const double rowHeight = (H - 99) / 9;
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    mainContent_ = ui::makeBox(ui::Rect(0, 0, W, H), {});
    view()->insertSubview(mainContent_, 0);

    const PersonalRows personal{W, rowHeight};
    rows_ = personal.addSection(*mainContent_, "基本信息", 0, 30);

    // Adds one text row to the given section and records it in array_ under its kRows index. An
    // empty stored text is skipped, which leaves the placeholder showing.
    const auto field = [&](frame::FormRows& rows, int row) -> ui::TextField& {
        ui::TextField& f = personal.addField(rows, kRows[row].label, kRows[row].placeholder);
        array_[row] = &f;
        if (!oldInfo_[row].empty()) f.setText(oldInfo_[row]);
        return f;
    };
    // Rows are added strictly in kRows order, because rowViews[1] below is taken to be the sex
    // row.
    field(*rows_, 0);
    personal.addSexRow(*rows_, kRows[1].label);
    for (int row = 2; row <= 6; ++row) {
        ui::Label& value = personal.addChooser(
            *rows_, kRows[row].label, kRows[row].placeholder,
            base::whileAlive(ui::shared(this), [row](InfoViewController& s) { s.selectSubMenu(row); }));
        array_[row] = &value;
        // The loaded text, keeping the loaded code.
        if (!oldInfo_[row].empty()) rows_->choose(value, oldInfo_[row], oldInfoID_[row]);
    }

    // Placed from the bottom of the first section, so all of that section's rows have to be added
    // before this.
    contact_ = personal.addSection(*mainContent_, "联系方式", rows_->bottom(), 30);
    field(*contact_, 7).setKeyboardType(ui::KeyboardType::NumberPad);
    field(*contact_, 8).setKeyboardType(ui::KeyboardType::EmailAddress);
    rows_->setReturnKey(frame::ReturnKey::Close);
    contact_->setReturnKey(frame::ReturnKey::Close);

    const auto rowViews = rows_->rowViews();
    sex_.add(*rowViews[1], ui::Rect(W - 106, (rowHeight - 40) / 2, 55, 40), kMenTag,
             ui::Rect(W - 55, (rowHeight - 40) / 2, 55, 40), kWomenTag);
    // array_ holds mixed views: text fields at 0, 7 and 8, this button at 1 and labels at 2 to 6.
    // The casts to ui::Label elsewhere are therefore valid only for rows 2 to 6.
    array_[1] = sex_.menBut();
    // Prefill of the sex: "男" the men button, any other text the women button, none without a text.
    if (oldInfo_[1] == "男") {
        sex_.select(1);
    } else if (!oldInfo_[1].empty()) {
        sex_.select(2);
    }

    // Both sections are joined in kRows order, so the tags run from 1 for the name to 9 for the
    // e-mail.
    std::vector<std::shared_ptr<ui::View>> all = rowViews;
    for (const auto& v : contact_->rowViews()) all.push_back(v);
    for (size_t row = 0; row < all.size(); ++row) all[row]->setTag(static_cast<int>(row) + 1);
    personal.mark(all, 2, 6);
    // The avoider's tokens end its keyboard observation when the screen goes.
    avoider_ = std::make_unique<frame::KeyboardAvoider>(mainContent_, view(), H);
}

// Row 2 opens the date picker over this screen, row 6 pushes the menu screen, and rows 3 to 5 go
// to a code table. The last two record selected_ before the chooser opens, so that its answer
// finds the right row.
void InfoViewController::selectSubMenu(int row) {
    view()->endEditing(true);
    auto stack = myNavigationController();
    if (!stack) return;
    if (row == 2) {
        openDatePicker();
        return;
    }
    if (row == 6) {
        selected_ = 6;
        auto menu = ui::make<MutableMenuViewController>();
        menu->setDelegate(ui::weak(this));
        menu->setHanshuName("district");
        stack->pushAndDisplayViewController(menu);
        return;
    }
    const char* table = codeTable(row);
    if (!table) return;
    selected_ = row;
    frame::chooseFromCodeTable(this, table, &InfoViewController::subMenuArray_);
}

// The index counts into subMenuArray_, the list given to the chooser. A non-null code table limits
// selected_ to 3, 4 or 5, whose array_ entries are labels.
void InfoViewController::selectIndex(int index) {
    if (!codeTable(selected_) || index < 0 || index >= static_cast<int>(subMenuArray_.size())) return;
    const T_category& entry = subMenuArray_[index];
    rows_->choose(*static_cast<ui::Label*>(array_[selected_]), entry.c_name, entry.c_id);
}

// Ignored unless the residence row was the last one to open a chooser. array_[6] is set only after
// rows_ exists, so testing it covers rows_ too.
void InfoViewController::MutableMenuSelectedThis(int id, const std::string& name) {
    if (selected_ != 6 || !array_[6]) return;
    rows_->choose(*static_cast<ui::Label*>(array_[6]), name, id);
}

void InfoViewController::openDatePicker() {
    // The shown date, a year alone taken as its first of January; anything unreadable starts today.
    double start = base::now();
    if (rows_ && !rows_->isEmpty(*array_[2])) {
        std::string shown = static_cast<ui::Label*>(array_[2])->text();
        // A text under six characters is taken as a bare year: "1990" becomes "1990-01-01", while
        // "1990-05-20" stays as it is.
        if (shown.size() < 6) shown += "-01-01";
        if (const auto seconds = InitData::dateFromUserDateString(shown))
            start = static_cast<double>(*seconds);
    }
    datePicker_.open(*view(), view()->bounds(), ui::Rect(0, 110, InitData::Width(), 216), start,
                     ui::shared(this), &InfoViewController::spaceClicked);
}

void InfoViewController::spaceClicked() {
    // A date has no code, hence the 0. When close gives no day the row keeps its text.
    if (const auto day = datePicker_.close()) rows_->choose(*static_cast<ui::Label*>(array_[2]), *day, 0);
}

void InfoViewController::save() {
    // Nothing to save before the form is drawn (the stored data did not come: say so), nor while a
    // save runs.
    if (!rows_) {
        // Silent while the first load is still running; the alert is for a load that has ended
        // without drawing the form.
        if (started_ && !loading_) InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (saving_) return;
    view()->endEditing(true);
    if (!sex_.chosen()) {
        InitData::netAlert("请选择性别");
        return;
    }
    // The contact rows are checked only once the first section passes.
    if (!rows_->check() || !contact_->check()) return;
    // A picker still open holds a day that is not in its row yet, so it is taken over before the
    // rows are read.
    if (datePicker_.isOpen()) spaceClicked();
    T_Resume record;
    PersonalRows::read(array_, sex_, {.experience = 5, .residence = 6, .education = 3, .major = 4}, record);
    const T_User user = InitData::getUser().value_or(T_User{});
    saving_ = true;
    frame::load(
        this,
        [pid = pid_, username = user.username, password = user.userpwd, record] {
            // Passing the record makes this call a save; getInfo passes std::nullopt to the same
            // two methods to read.
            if (pid != 0) return T_Interface().resumeUserInfo(username, password, pid, record);
            return T_Interface().personalUserInfo(username, password, record);
        },
        [](InfoViewController& s, const std::optional<T_Resume>& saved) {
            // Cleared whatever the answer, since a refused save must leave the button usable for
            // another try.
            s.saving_ = false;
            if (!saved) return;  // refused or unanswered: the entries stay
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
        });
}
