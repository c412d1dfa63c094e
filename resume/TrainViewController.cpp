/*
 * Fills, checks and sends the training form, with data_ as the store for what the rows cannot
 * hold. The description lives only there: its row shows just a character count, the editor writes
 * it back through achievementScanf, and checkMore and request read it from there. Agency and
 * course stay in their text fields until request copies them.
 */
#include "resume/TrainViewController.h"

#include "base/OwnedTimer.h"
#include "base/Text.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

// Counts UTF-16 units, so a Chinese character plus an emoji that needs a surrogate pair gives
// "已输入3字".
std::string countText(const std::string& text) {
    return "已输入" + std::to_string(base::text::utf16Length(text)) + "字";
}

}  // namespace

void TrainViewController::setTrain(const T_Training& entry) {
    data_ = entry;
    drawView();
}

void TrainViewController::addRows() {
    schoolField_ = &addField("培训机构", "请输入培训机构名称", true);
    professional_ = &addField("培训课程", "请输入培训课程");
    eduLabel_ = &addChoice("培训内容", "请输入培训内容",
                           base::whileAlive(ui::shared(this), [](TrainViewController& s) { s.selectEdu(); }));
    // The content is checked on its own, after the walk.
    rows().setRequired(*eduLabel_, false);
}

void TrainViewController::showEntry() {
    if (!data_) {
        showPeriod("", "");
        return;
    }
    showPeriod(data_->starttime, data_->endtime);
    schoolField_->setText(data_->agency);
    professional_->setText(data_->course);
    rows().choose(*eduLabel_, countText(data_->description), 0);
}

void TrainViewController::selectEdu() {
    view()->endEditing(true);
    auto stack = myNavigationController();
    if (!stack) return;
    auto editor = ui::make<AchievementViewController>();
    editor->setDelegate(ui::weak(this));
    stack->pushAndDisplayViewController(editor);
    editor->setTitle("培训描述", "请对你的培训内容做一个简短的描述");
    // The description may also come from an earlier visit to the editor, so reopening it continues
    // that text.
    if (data_ && !data_->description.empty()) editor->setContent(data_->description);
}

void TrainViewController::achievementScanf(const std::string& text) {
    // eduLabel_ is null until addRows has run.
    if (!drawn()) return;
    rows().choose(*eduLabel_, countText(text), 0);
    // A new entry gets its record here, so a filled data_ does not prove that an existing entry is
    // being edited.
    if (!data_) data_ = T_Training{};
    data_->description = text;
}

bool TrainViewController::checkMore() {
    if (!data_ || data_->description.empty()) {
        InitData::netAlert("请输入培训内容");
        return false;
    }
    return true;
}

// Reads the fields and login now; the returned function holds only copies and touches no view when
// it runs.
std::function<Outcome()> TrainViewController::request() {
    T_Training record;
    record.starttime = starttime();
    record.endtime = endtime();
    record.todate = todate();
    record.agency = schoolField_->text();
    record.course = professional_->text();
    record.description = data_ ? data_->description : std::string();
    if (data_) record.ID = data_->ID;
    const T_User user = InitData::getUser().value_or(T_User{});
    return [username = user.username, password = user.userpwd, pid = InitData::getPid(), record] {
        return T_Interface().resumeTrainByUsername(username, password, pid, record).outcome;
    };
}
