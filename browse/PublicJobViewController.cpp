/*
 * Runs the form that publishes a micro job post or edits one. An id below 1 draws a blank form at
 * once; otherwise load() fetches the post and the form is drawn from it. Typed texts stay in the
 * form's rows until save() reads them by index, while the choosers write into job_ through
 * callbacks. save() joins the two, sends the result, tells listeners and closes the screen.
 */
#include "browse/PublicJobViewController.h"

#include <string>
#include <utility>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

// A negative number gives an empty text, while 0 gives "0".
std::string number(int value) {
    return value < 0 ? std::string() : std::to_string(value);
}

}  // namespace

void PublicJobViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    content_ = ui::makeBox(ui::Rect(0, 0, InitData::Width(), InitData::Height()), {});
    view()->addSubview(content_);
}

void PublicJobViewController::viewCanBeSee() {
    if (!asked_) {
        // Set before either path, so coming back to this screen keeps the form and what was typed
        // in it.
        asked_ = true;
        if (mid_ < 1) {
            drawView(false);
        } else {
            load();
        }
    }
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("发布微招聘");
    auto button =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &PublicJobViewController::save);
    stack->setRightBtn({button});
}

void PublicJobViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void PublicJobViewController::load() {
    frame::load(
        this, [id = mid_] { return ITF_Other().simpleZhaopinOperationByID(id, std::nullopt); },
        [](PublicJobViewController& s, std::optional<T_AddJob> job) {
            // Once a form stands, another reply must not draw a new one over what the user has
            // typed.
            if (s.form_) return;
            if (!job) {
                // The request has alerted; no rows stand on a post that did not come.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.job_ = std::move(*job);
            s.drawView(true);
        });
}

// The order of the rows is tied to save(), which reads them by index: 0 to 2 are company, job name
// and number of places, 3 to 5 the choosers, 6 to 8 contact, telephone and password. The bands
// take no index. A row added or moved here needs the same change there.
void PublicJobViewController::drawView(bool editing) {
    form_ = std::make_unique<MicroForm>(*this, content_);
    // A new post starts with blank rows even where job_ holds a default, such as a number that
    // would show as "0".
    auto first = [editing](std::string text) { return editing ? std::move(text) : std::string(); };
    const T_AddJob& job = job_;
    form_->addText("公司名称", "请输入企业名称", first(job.companyname));
    form_->addText("职位名称", "职位名称", first(job.jobs_name));
    form_->addText("招聘人数", "请输入招聘人数", first(number(job.amount)));
    form_->addChooser(MicroForm::Chooser::District, "工作地区", "请选择工作地区", first(job.district_cn));
    form_->addChooser(MicroForm::Chooser::Validity, "有效期", "请选择有效期", first(number(job.days)));
    // The row tells only the length, while the text itself stays in job_. The count is in UTF-16
    // units: three Chinese characters count 3, an emoji outside the basic plane 2.
    form_->addChooser(MicroForm::Chooser::LongText, "任职要求", "请填写任职要求",
                      editing && !job.contents.empty()
                          ? "已输入" + std::to_string(base::text::utf16Length(job.contents)) + "个字"
                          : std::string());
    form_->addBand();
    form_->addText("联系人", "请填写联系人", first(job.contact));
    form_->addText("联系电话", "请填写联系电话", first(job.telephone), false, !editing || job.demo == 1);
    form_->addBand();
    // The password travels in the email field of the record, both here and in save().
    form_->addText("管理密码", "请输入管理密码", first(job.email), true);
    form_->finish();

    form_->longTextTitle = "任职要求";
    form_->longText = [this] { return job_.contents; };
    // A choice goes into job_ as soon as it is made, which is why save() starts from job_ and lays
    // only the typed rows over it.
    form_->onDistrict = [this](const MicroDistrict& district) {
        job_.subsite_id = district.ids[0];
        if (district.ids.size() > 1) job_.district = district.ids[1];
        if (district.ids.size() > 2) job_.sdistrict = district.ids[2];
        job_.district_cn = district.title;
    };
    form_->onValidity = [this](const T_category& period) { job_.days = period.c_id; };
    form_->onLongText = [this](const std::string& text, int64_t) { job_.contents = text; };
}

void PublicJobViewController::save() {
    if (!form_) {
        // Nothing loaded, nothing to send: the post must come first (the notice loads it again).
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    // Editing ends before the check and the reads below, so they do not run on a field that is
    // still being typed in.
    view()->endEditing(true);
    if (!form_->check()) return;
    T_AddJob job = job_;
    job.companyname = form_->text(0);
    job.jobs_name = form_->text(1);
    job.amount = base::text::intValue(form_->text(2));
    job.contact = form_->text(6);
    job.telephone = form_->text(7);
    job.email = form_->text(8);
    job_ = job;
    // The request holds its own copy of the job, so a choice made while it runs changes job_ but
    // not what is sent.
    frame::load(
        this, [id = mid_, job] { return ITF_Other().simpleZhaopinOperationByID(id, job); },
        [](PublicJobViewController& s, const std::optional<T_AddJob>& done) {
            if (!done) return;  // alerted; the form keeps its values
            // Posted before the screen closes, so a listener beneath can know of the save by the
            // time it shows again. The id lets it tell its own post from others; for a new post it
            // is the value below 1 that this screen was opened with.
            base::NotificationCenter::defaultCenter().post(changes::kMicroJobSaved, nullptr,
                                                           {{"id", s.mid_}});
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
        });
}
