/*
 * Draws the rows two micro resume forms share, gathers their values and saves them once. A
 * subclass calls drawCommonRows, which creates form_, and until then save only calls notDrawn.
 * Some choosers write into resume_ through callbacks while other values stay in the rows, so
 * collectRows copies resume_ and lays the row values over it. A successful save posts a
 * notification and asks leave_ to close the form.
 */
#include "resume/MicroResumeForm.h"

#include <utility>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/OwnedTimer.h"
#include "base/Text.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TextField.h"

namespace {

// Counted from 0. It holds only while drawCommonRows adds the birth date as the third row, after
// the name and the sex.
constexpr size_t kBirthRow = 2;

}  // namespace

void MicroResumeForm::viewCanBeSee() {
    // The subclass hook runs first and regardless of the stack, before the title and button are
    // set.
    appeared();
    leave_.shown(*this);  // saved while covered: it closes now that it is back on top
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle(title_);
    auto button =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "保存", {gfx::Font::system(14), gfx::Color::white()});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &MicroResumeForm::save);
    stack->setRightBtn({button});
}

void MicroResumeForm::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// The order of the calls below fixes the row numbers 0 to 5 that collectRows reads by. `loaded` is
// used only during this call; no callback keeps the pointer.
void MicroResumeForm::drawCommonRows(int rowsHigh, const T_Resume* loaded) {
    content_ = ui::makeBox(ui::Rect(0, 0, InitData::Width(), InitData::Height()), {});
    view()->addSubview(content_);
    form_ = std::make_unique<MicroForm>(*this, content_, rowsHigh);
    // Picks one text field of the loaded record, or an empty string when there is none.
    const auto first = [loaded](const std::string T_Resume::*field) {
        return loaded ? (*loaded).*field : std::string();
    };

    form_->addText("姓    名", "请输入姓名", first(&T_Resume::fullname));

    // The sex row's label is spaced as the name row's, and reads "姓    别" as the form has always shown it.
    ui::View& sexRow = form_->addSlot("姓    别");
    const double width = sexRow.bounds().width();
    // Centres the 20-point buttons in the row: a height of 44 gives 12.
    const double top = (sexRow.bounds().height() - 20) / 2;
    sex_.add(sexRow, ui::Rect(width - 106, top, 50, 20), kMenTag, ui::Rect(width - 55, top, 50, 20),
             kWomenTag);
    // Any loaded sex other than 1 selects the women button. Without a record neither is selected,
    // and save then asks for one.
    if (loaded) sex_.select(loaded->sex == 1 ? 1 : 2);

    // Only a day shows as loaded (the service may answer an age): anything else asks for a day, as
    // the walk does.
    const bool loadedDay = loaded && InitData::dateFromUserDateString(loaded->birthdate).has_value();
    form_->addValue("出生日期", "请选择出生日期", loadedDay ? loaded->birthdate : "请选择出生日期",
                    base::whileAlive(ui::shared(this), [](MicroResumeForm& s) { s.openDatePicker(); }));
    // Judges the shown text itself, so the placeholder put in as the value above fails the walk
    // just as an age would.
    form_->require(kBirthRow, [](const std::string& shown) {
        return InitData::dateFromUserDateString(shown).has_value();
    });

    ui::Label& experience =
        form_->addChooser(MicroForm::Chooser::Experience, "工作经验", "请选择工作经验", std::string());
    form_->addText("意向职位", "请输入意向职位", first(&T_Resume::intention_jobs));
    ui::Label& district =
        form_->addChooser(MicroForm::Chooser::District, "意向地区", "请选择意向地区", std::string());
    if (loaded) {
        // A loaded value shows as it is, a missing one empty.
        experience.setText(loaded->experience_cn);
        // collectRows sends this tag as the experience code, so a loaded text shown without it
        // would go out with the wrong code.
        experience.setTag(loaded->experience);
        district.setText(loaded->district_cn);
    }

    // The district row shows only a title, and collectRows does not read it, so these ids reach
    // the service only through resume_. At least one id is expected. Capturing bare `this` relies
    // on form_, which holds the callbacks, being owned by this object.
    form_->onDistrict = [this](const MicroDistrict& chosen) {
        resume_.subsite_id = chosen.ids[0];
        if (chosen.ids.size() > 1) resume_.district = chosen.ids[1];
        if (chosen.ids.size() > 2) resume_.sdistrict = chosen.ids[2];
        resume_.district_cn = chosen.title;
    };
    form_->onExperience = [this](const T_category& entry) {
        resume_.experience = entry.c_id;
        resume_.experience_cn = entry.c_name;
    };
    form_->onLongText = [this](const std::string& text, int64_t) { resume_.specialty = text; };
    form_->longText = [this] { return resume_.specialty; };
    form_->longTextTitle = "自我描述";
}

double MicroResumeForm::birthPickerStart() const {
    return CoveredDatePicker::startFor(form_ ? form_->text(kBirthRow) : std::string());
}

void MicroResumeForm::openDatePicker() {
    view()->endEditing(true);
    datePicker_.open(*view(), view()->bounds(), ui::Rect(0, 100, InitData::Width(), 216), birthPickerStart(),
                     ui::shared(this), &MicroResumeForm::spaceClicked);
}

// Runs on a tap beside the picker and from save. The picker is closed before anything is tested,
// so it goes away even when there is no day to take over.
void MicroResumeForm::spaceClicked() {
    const auto day = datePicker_.close();
    if (!day || !form_) return;
    if (ui::Label* row = form_->value(kBirthRow)) row->setText(*day);
}

void MicroResumeForm::save() {
    if (!form_) {
        notDrawn();  // nothing to send
        return;
    }
    // leave_ stays requested after a successful save made while the form was covered, which keeps
    // the same notice from being sent again before it closes.
    if (saving_ || leave_.requested()) return;  // one save at a time, none once saved
    view()->endEditing(true);
    // Taken over before the walk, so that a day still in the open picker counts as chosen.
    if (datePicker_.isOpen()) spaceClicked();
    if (!sex_.chosen()) {
        InitData::netAlert("请选择性别");
        return;
    }
    if (!form_->check()) return;
    saving_ = true;
    frame::load(
        this,
        [id = saveId(), record = collect()] { return ITF_Other().simpleResumeOperationByID(id, record); },
        [](MicroResumeForm& s, const std::optional<T_Resume>& done) {
            s.saving_ = false;
            if (done) s.saved();  // none: the request has alerted, every value stays
        });
}

void MicroResumeForm::saved() {
    // Posted at once, even if closing has to wait until the form is back on top.
    base::NotificationCenter::defaultCenter().post(changes::kMicroResumeSaved, nullptr, {{"id", saveId()}});
    leave_.request(*this, [](SuperViewControllerDelegate& stack) { stack.dismissViewController(); });
}

// Needs form_ drawn, which save makes sure of before calling collect. Whatever has no row read
// here, such as the district ids and the long text, comes from resume_.
T_Resume MicroResumeForm::collectRows(size_t validityRow, size_t phoneRow, size_t emailRow) const {
    T_Resume record = resume_;
    record.fullname = form_->text(0);
    record.sex = sex_.sex();
    record.sex_cn = sex_.sexCn();
    record.birthdate = form_->text(kBirthRow);
    record.experience = form_->value(3)->tag();
    record.experience_cn = form_->text(3);
    record.intention_jobs = form_->text(4);
    record.tpl = base::text::intValue(form_->text(validityRow));
    record.telephone = form_->text(phoneRow);
    record.email = form_->text(emailRow);
    return record;
}
