/*
 * Builds the form for one work entry and turns it into a send request. Two of its rows open
 * another screen; selected_ remembers which row was tapped, and the answer comes back through that
 * screen's delegate method. The full duties text lives in data_, as its row shows only a character
 * count, while the other values are read from the form when request() is called.
 */
#include "resume/WordViewController.h"

#include "base/OwnedTimer.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

// The length is in UTF-16 units, so a character outside the basic plane, such as most emoji,
// counts as two.
std::string countText(const std::string& text) {
    return "已输入" + std::to_string(base::text::utf16Length(text)) + "字";
}

}  // namespace

void WordViewController::setWork(const T_Work& entry) {
    data_ = entry;
    drawView();
}

void WordViewController::addRows() {
    auto self = ui::shared(this);
    schoolField_ = &addField("公    司", "请输入公司", true);
    funcLabel_ = &addChoice("职    位", "请选择职能",
                            base::whileAlive(self, [](WordViewController& s) { s.selectEdu(3); }));
    eduLabel_ = &addChoice("工作职责", "请输入工作职责",
                           base::whileAlive(self, [](WordViewController& s) { s.selectEdu(4); }));
    // The duties are checked on their own, after the walk.
    rows().setRequired(*eduLabel_, false);
}

void WordViewController::showEntry() {
    if (!data_) {
        showPeriod("", "");
        return;
    }
    showPeriod(data_->starttime, data_->endtime);
    schoolField_->setText(data_->companyName);
    if (!data_->jobs.empty()) rows().choose(*funcLabel_, data_->jobs, 0);
    rows().choose(*eduLabel_, countText(data_->achievements), 0);
}

void WordViewController::selectEdu(int row) {
    view()->endEditing(true);
    auto stack = myNavigationController();
    if (!stack) return;
    // 3 stands for the position row and 4 for the duties row; each delegate method drops an answer
    // that arrives while the other row is selected.
    selected_ = row;
    if (row == 3) {
        auto menu = ui::make<MutableMenuViewController>();
        menu->setDelegate(ui::weak(this));
        menu->setHanshuName("jobs");
        stack->pushAndDisplayViewController(menu);
        return;
    }
    auto editor = ui::make<AchievementViewController>();
    editor->setDelegate(ui::weak(this));
    stack->pushAndDisplayViewController(editor);
    if (data_ && !data_->achievements.empty()) editor->setContent(data_->achievements);
}

void WordViewController::MutableMenuSelectedThis(int id, const std::string& name) {
    if (selected_ != 3 || !drawn()) return;
    rows().choose(*funcLabel_, name, id);
}

void WordViewController::achievementScanf(const std::string& text) {
    if (selected_ != 4 || !drawn()) return;
    rows().choose(*eduLabel_, countText(text), 0);
    // A new entry has no data_ until its duties arrive, so one is made here to hold them.
    if (!data_) data_ = T_Work{};
    data_->achievements = text;
}

bool WordViewController::checkMore() {
    if (!data_ || data_->achievements.empty()) {
        InitData::netAlert("请输入工作职责");
        return false;
    }
    return true;
}

std::function<Outcome()> WordViewController::request() {
    T_Work record;
    record.starttime = starttime();
    record.endtime = endtime();
    record.todate = todate();
    record.companyName = schoolField_->text();
    record.jobs = funcLabel_->text();
    record.achievements = data_ ? data_->achievements : std::string();
    if (data_) record.ID = data_->ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    // The function holds copies, so running it later touches neither the form nor its labels.
    return [username = user.username, password = user.userpwd, pid = InitData::getPid(), record] {
        return T_Interface().resumeWorkByUsername(username, password, pid, record).outcome;
    };
}
