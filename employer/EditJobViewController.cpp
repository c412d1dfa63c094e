/*
 * Loads one job of the logged-in company, fills the job rows with it and sends the changed job
 * back. The first showing starts getInfo(), which leads to addInfo() or to the failed notice;
 * save() checks and collects the rows, and saved() makes the form leave once the service has taken
 * the job. Having rows is the sign that a job was loaded: without them choosing and saving do
 * nothing to the job, and with them no further load starts. The job's id must be set before the
 * form is shown, as the load reads it then.
 */
#include "employer/EditJobViewController.h"

#include "base/Json.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Company.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);

}  // namespace

EditJobViewController::EditJobViewController() = default;
EditJobViewController::~EditJobViewController() = default;

void EditJobViewController::viewDidLoad() {
    view()->setBackgroundColor(kBackground);
}

void EditJobViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    if (leave_.shown(*this)) return;  // saved while covered: it leaves now that it is back on top
    stack->setBarTitle("修改职位");
    saveBut_ = ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    saveBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &EditJobViewController::save);
    saveBut_->setEnabled(!saving_);
    stack->setRightBtn({saveBut_});
    if (!hasRows()) getInfo();
}

void EditJobViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void EditJobViewController::getInfo() {
    // One request at a time, and none once rows stand, so a reload cannot replace what has been
    // entered.
    if (loading_ || hasRows()) return;
    loading_ = true;
    const T_User user = InitData::getUser().value_or(T_User{});
    // The request works on copies of the user and the id, with nullopt in the job's place to read;
    // save() passes a job there to store it.
    frame::load(
        this, [user, jid = jid_] { return ITF_Company().editJobsByUser(user, jid, std::nullopt); },
        [](EditJobViewController& s, std::optional<T_AddJob> job) {
            s.loading_ = false;
            if (s.hasRows()) return;
            if (!job) {
                // The request has alerted; no rows stand on a job that did not come.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.addInfo(*job);
        });
}

void EditJobViewController::addInfo(const T_AddJob& job) {
    job_ = job;
    // The rows have to be drawn before they can be filled, and the deadline text is set after
    // load().
    drawRows(true, kBackground);
    editableRows().load(job);
    rows().validity()->setText(deadlineText(job));
}

// An empty deadline, or one that dateFromNum() cannot turn into a date, gives the prompt for the
// number of days.
std::string EditJobViewController::deadlineText(const T_AddJob& job) {
    if (job.olddeadline.empty()) return "请输入有效天数";
    const auto seconds = InitData::dateFromNum(base::Json(job.olddeadline));
    return seconds ? InitData::stringFromDate(*seconds) : "请输入有效天数";
}

void EditJobViewController::selectedThis(int row) {
    if (!hasRows()) return;
    // A number that matches no job row opens nothing.
    if (const auto jobRow = rows().rowAt(row)) openChooser(*jobRow);
}

void EditJobViewController::save() {
    if (!hasRows()) {
        // Nothing loaded, nothing to send: a load that failed says so (its notice loads again).
        if (!loading_) InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (saving_ || leave_.requested()) return;  // one save at a time, none once saved
    view()->endEditing(true);
    // Checked before collecting and before saving_ is set, so a refused entry leaves the form
    // ready for the next tap.
    if (!rows().check()) return;
    const T_AddJob job = rows().collect();
    saving_ = true;
    if (saveBut_) saveBut_->setEnabled(false);
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [user, jid = jid_, job] { return ITF_Company().editJobsByUser(user, jid, job); },
        [](EditJobViewController& s, const std::optional<T_AddJob>& saved) { s.saved(saved); });
}

// Whatever the result, the button works again; after a success leave_ holds the request that makes
// save() refuse.
void EditJobViewController::saved(const std::optional<T_AddJob>& job) {
    saving_ = false;
    if (saveBut_) saveBut_->setEnabled(true);
    if (!job) return;  // the request has alerted; every row stays
    leave_.request(*this, [](SuperViewControllerDelegate& stack) { stack.dismissViewController(); });
}
