// The seeded person completes a resume on the stand-in service: the job intention saved with a new
// district and the self-evaluation written, then the overview shows both sections filled and a
// higher completeness; an education entry and a work entry with its duties saved from the overview's
// empty rows, the work entry listed, edited and deleted, an end before the start refused by the
// service with the form keeping the entry; a spare-time skill saved, listed and deleted.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "host/HeadlessHost.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "resume/AchievementViewController.h"
#include "resume/AddLeisureSkillViewController.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/EducationArrayViewController.h"
#include "resume/EducationViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/SelfEvaluationViewController.h"
#include "resume/WordViewController.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

// Fixture for tests that fill resume sections by tapping through the forms the overview opens. A
// test checks its result twice: on the screen that is left showing, and by reading the record back
// through T_Interface, so a form that closes without storing anything is still caught.
class SectionsStandInTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
        InitData::setPid(1);
    }
    void TearDown() override {
        ResumeScreenTest::TearDown();
        standIn.reset();
    }
    // Finds a section's row by its tag: 201 intention, 202 self-evaluation, 203 spare-time skill,
    // 204 work, 206 education. It searches the view on each call, so a row rebuilt after a save is
    // found as it now stands.
    ui::View* row(ChangeResumeViewController& overview, int tag) {
        return testsupport::findTagIn(tag, overview.view().get());
    }
    std::string status(ChangeResumeViewController& overview, int tag) {
        // The longer word goes first because it contains the shorter one: under a partial match,
        // trying "完整" first would report an incomplete section as complete.
        for (const char* s : {"不完整", "完整"}) {
            if (shows(s, row(overview, tag))) return s;
        }
        // Neither word found gives an empty string, which equals neither expected status and so
        // fails the comparison.
        return "";
    }
    // The resume's record shows: its title in the title field.
    bool recordShows(ChangeResumeViewController& overview) {
        auto* title = testsupport::findIn<ui::TextField>(overview.view().get());
        return title && !title->text().empty();
    }
    // The completeness the bar's label reads ("40%": 40); -1 when none shows.
    int percentShown(ChangeResumeViewController& overview) {
        ui::View* label = testsupport::findTextContainingIn("%", overview.view().get());
        // stoi reads the leading digits and stops at the percent sign. The label therefore has to
        // begin with its number; text before it would make stoi throw.
        return label ? std::stoi(testsupport::shownText(*label)) : -1;
    }

    // The form's date row: the picker opened, the day chosen, the picker closed.
    void pickDate(ui::ViewController&, ui::Label* row, const ui::DatePicker::Day& day) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and its later checks may fail as a consequence.
        ASSERT_TRUE(tap(row));
        ASSERT_NE(datePickerShown(), nullptr);
        chooseDate(*datePickerShown(), day);
        // The tap outside closes the picker, so that the next row tapped is the form's and not
        // something under an open picker.
        tapBesideDatePicker();
    }
    // The duties the work form keeps: what its long-text editor opens with.
    std::string dutiesKept(WordViewController& work) {
        // ASSERT needs a function returning void, so a failure is reported through the returned
        // marker text, which then shows up in the caller's comparison.
        if (!tap(labelBeside(work, "工作职责"))) return "<no editor>";
        auto* text = testsupport::findIn<ui::TextView>(top()->view().get());
        // The text is copied before the editor is dismissed, since the view it belongs to may go
        // with it. Leaving without the right button saves nothing, so looking does not alter the
        // form.
        std::string kept = text ? text->text() : "<no editor>";
        stack_->dismissViewController();
        advance(0.5);
        return kept;
    }
    void typeInto(ui::View* input, const std::string& text) {
        // type() takes no target, so this tap must first give the input the focus. Text is added
        // to what the input already holds; nothing is cleared.
        ASSERT_TRUE(tap(input));
        type(text);
        pressReturn();
        settle();
    }
    // Presses the first bar button of whichever screen is on top: it saves on the education and
    // work forms and confirms in the education level list and the duties editor. The half second
    // lets the screen change finish before the caller looks at top().
    void tapRightButton() {
        ASSERT_FALSE(stack_->getRightBtn().empty());
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
    }
    // A long press in simulated time: the clock is advanced between touch down and touch up, so
    // the hold lasts exactly the seconds given without any real waiting.
    void holdOn(const ui::View& view, double seconds) {
        ui::Point centre;
        ASSERT_TRUE(host::HeadlessHost::visibleCenter(view, centre));
        device->touchDown(centre);
        advance(seconds);
        device->touchUp(centre);
        settle();
    }
    // Null when another kind of screen is on top, so callers assert on the result. The pointer
    // owns nothing and is good only while that screen exists.
    template <class T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }

    // Held by pointer so that it can be built after the base's SetUp and released at a chosen
    // point in TearDown.
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(SectionsStandInTest, IntentionAndSelfEvaluationFilledShowOnTheOverview) {
    // The person's second resume has no self-evaluation yet.
    InitData::setPid(2);
    // Read before any screen opens: it supplies the site whose districts are offered and the old
    // district that the new one must differ from.
    const auto loaded = T_Interface().resumeIntentionByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(loaded);
    // Another district of the resume's site.
    const auto districts = ITF_Other().getDistrictBySubsiteID(loaded->subsite_id, 0);
    ASSERT_TRUE(districts);
    // The loop has no break, so the last differing district wins: for ids 5, 6, 7 with 7 stored, 6
    // is taken. An s_id still at 0 afterwards means that none was found.
    T_Subsite district;
    for (const T_Subsite& d : *districts) {
        if (d.s_id != loaded->district) district = d;
    }
    ASSERT_NE(district.s_id, 0);

    auto overview = open(ui::make<ChangeResumeViewController>());
    ASSERT_TRUE(recordShows(*overview));
    EXPECT_EQ(status(*overview, 202), "不完整");
    // Taken before either section is edited, as the baseline for the comparison at the end.
    const int before = percentShown(*overview);

    // The intention, with a new district.
    ASSERT_TRUE(tap(row(*overview, 201)));
    advance(0.5);
    auto* hope = dynamic_cast<IntentionCenterViewController*>(top());
    ASSERT_NE(hope, nullptr);
    ASSERT_TRUE(tap(intentionValue(*hope, 2)));
    auto* choice = dynamic_cast<ChoiceIndustryViewController*>(top());
    ASSERT_NE(choice, nullptr);
    // Locating the phone picks the district it is in; take that pick out and choose another.
    advance(0.5);
    auto* chips = one<MeSelectedView>(choice->view().get());
    ASSERT_NE(chips, nullptr);
    // Tag 1 is looked up again on each pass, so it is always a chip still present. The bound of 3
    // ends the loop when a tap removes nothing, and the check after it then reports the failure.
    for (int left = 3; left > 0 && chips->selectedCount() > 0; --left)
        ASSERT_TRUE(tap(tagged(1, chips)));  // its delete button
    ASSERT_EQ(chips->selectedCount(), 0);
    // Hands the choice straight to the chooser's callback instead of tapping through its lists.
    // The second argument joins the site and district ids with a dot, for example "2.15" for site
    // 2 and district 15; the last is the full name, expected later in district_cn.
    choice->MutableMenuSelectedId(district.s_id,
                                  std::to_string(loaded->subsite_id) + "." + std::to_string(district.s_id),
                                  district.s_sitename, "北京/" + district.s_sitename);
    ASSERT_TRUE(tap("确定"));  // the chooser's bar button
    advance(0.5);
    // The chooser's button only hands the choice back to the intention form; this second button
    // saves that form.
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    // An empty message means that no alert is showing, and the overview on top means that the form
    // closed itself after saving.
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());
    const auto stored = T_Interface().resumeIntentionByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->district, district.s_id);
    EXPECT_EQ(stored->district_cn, "北京/" + district.s_sitename);
    // Changing the district must leave the site as it was.
    EXPECT_EQ(stored->subsite_id, loaded->subsite_id);

    // The self-evaluation.
    ASSERT_TRUE(tap(row(*overview, 202)));
    advance(0.5);
    auto* self = dynamic_cast<SelfEvaluationViewController*>(top());
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(tap(one<ui::TextView>(self->view().get())));
    // The characters &, = and % separate or escape fields in form-encoded requests. Sent unescaped
    // they would cut the text short or garble it, so the exact match on the stored text at the end
    // proves the round trip.
    type("a&&b=c% 认真负责");
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());

    EXPECT_EQ(status(*overview, 201), "完整");
    EXPECT_EQ(status(*overview, 202), "完整");
    EXPECT_GT(percentShown(*overview), before);
    const auto text = T_Interface().PersonalSpecialtyByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->specialty, "a&&b=c% 认真负责");
}

TEST_F(SectionsStandInTest, EducationAndWorkEntriesAreSavedListedEditedAndDeleted) {
    // The person's second resume has no entries yet.
    InitData::setPid(2);
    auto overview = open(ui::make<ChangeResumeViewController>());
    ASSERT_TRUE(recordShows(*overview));
    // Both sections must start empty: an empty row opens the entry form directly, while a filled
    // one opens the list of entries, as the work row does further down.
    EXPECT_EQ(status(*overview, 206), "不完整");
    EXPECT_EQ(status(*overview, 204), "不完整");

    // Education, from the empty row.
    ASSERT_TRUE(tap(row(*overview, 206)));
    advance(0.5);
    auto* edu = topAs<EducationViewController>();
    ASSERT_NE(edu, nullptr);
    pickDate(*edu, labelBeside(*edu, "开始时间"), {2010, 9, 1});
    pickDate(*edu, labelBeside(*edu, "结束时间"), {2014, 7, 1});
    typeInto(fieldBeside("学    校", edu->view().get()), "北京交通大学");
    ASSERT_TRUE(tap(labelBeside(*edu, "学    历")));
    advance(0.5);
    ASSERT_NE(topAs<EduViewController>(), nullptr);
    // The list is on top now, so the option is searched in its view and not in the form's. The tap
    // only marks it; the bar button takes it back to the form.
    ASSERT_TRUE(tap(text("本科", top()->view().get())));
    tapRightButton();
    ASSERT_EQ(top(), edu);
    typeInto(fieldBeside("专    业", edu->view().get()), "通信工程");
    tapRightButton();
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());
    EXPECT_EQ(status(*overview, 206), "完整");
    const auto schools = T_Interface().resumeEducationByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(schools.outcome);
    ASSERT_EQ(schools.entries.size(), 1u);
    EXPECT_EQ(schools.entries[0].school, "北京交通大学");
    EXPECT_EQ(schools.entries[0].speciality, "通信工程");
    EXPECT_EQ(schools.entries[0].education_cn, "本科");
    // The stored date keeps year and month only, with no leading zero: 2010-09-01 becomes
    // "2010-9". The form's own rows show the full padded date.
    EXPECT_EQ(schools.entries[0].starttime, "2010-9");
    EXPECT_EQ(schools.entries[0].endtime, "2014-7");

    // Work with its duties, from the empty row; the end first picked before the start.
    ASSERT_TRUE(tap(row(*overview, 204)));
    advance(0.5);
    auto* work = topAs<WordViewController>();
    ASSERT_NE(work, nullptr);
    pickDate(*work, labelBeside(*work, "开始时间"), {2016, 7, 1});
    // The form accepts this end although it lies eighteen months before the start; the order is
    // judged only when the entry is saved.
    pickDate(*work, labelBeside(*work, "结束时间"), {2015, 1, 1});
    typeInto(fieldBeside("公    司", work->view().get()), "北京华兴科技有限公司");
    ASSERT_TRUE(tap(labelBeside(*work, "职    位")));
    advance(0.5);
    // The position is given to the form's callback directly, so the menu it came from has to be
    // dismissed by hand.
    work->MutableMenuSelectedThis(12, "软件工程师");
    stack_->dismissViewController();
    advance(0.5);
    ASSERT_EQ(top(), work);
    ASSERT_TRUE(tap(labelBeside(*work, "工作职责")));
    advance(0.5);
    auto* duties = topAs<AchievementViewController>();
    ASSERT_NE(duties, nullptr);
    typeInto(one<ui::TextView>(duties->view().get()), "负责支付接口的开发");
    tapRightButton();
    ASSERT_EQ(top(), work);
    // The count is in characters, not bytes: the nine characters typed take 27 bytes in UTF-8. It
    // also shows that the Return pressed after typing added nothing to the text.
    EXPECT_EQ(labelBeside(*work, "工作职责")->text(), "已输入9字");
    tapRightButton();
    EXPECT_EQ(alertMessage(), "结束时间不能早于开始时间");
    answerAlert("确定");
    // Refused: the form and every entry stay.
    ASSERT_EQ(top(), work);
    EXPECT_EQ(labelBeside(*work, "开始时间")->text(), "2016-07-01");
    EXPECT_EQ(labelBeside(*work, "结束时间")->text(), "2015-01-01");
    EXPECT_EQ(fieldBeside("公    司", work->view().get())->text(), "北京华兴科技有限公司");
    EXPECT_EQ(labelBeside(*work, "职    位")->text(), "软件工程师");
    // The row shows only the count, so the editor is opened again to see that the text itself
    // survived the refusal.
    EXPECT_EQ(dutiesKept(*work), "负责支付接口的开发");
    EXPECT_TRUE(
        T_Interface().resumeWorkByUsername("demo_person", "demo123", 2, std::nullopt).entries.empty());
    // Only the end date is corrected. The save that follows succeeds with the company, position
    // and duties left over from the refused attempt.
    pickDate(*work, labelBeside(*work, "结束时间"), {2019, 6, 30});
    tapRightButton();
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());
    EXPECT_EQ(status(*overview, 204), "完整");
    auto jobs = T_Interface().resumeWorkByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_EQ(jobs.entries.size(), 1u);
    EXPECT_EQ(jobs.entries[0].companyName, "北京华兴科技有限公司");
    EXPECT_EQ(jobs.entries[0].jobs, "软件工程师");
    EXPECT_EQ(jobs.entries[0].achievements, "负责支付接口的开发");
    EXPECT_EQ(jobs.entries[0].starttime, "2016-7");
    EXPECT_EQ(jobs.entries[0].endtime, "2019-6");
    // Kept to show that the later edit changes this same entry instead of adding a second one.
    const int workId = jobs.entries[0].ID;

    // Listed.
    ASSERT_TRUE(tap(row(*overview, 204)));
    advance(0.5);
    auto* list = topAs<EducationArrayViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(rowsShown(*list), 1);
    EXPECT_TRUE(shows("北京华兴科技有限公司", list->view().get()));
    EXPECT_TRUE(shows("2016-7到2019-6", list->view().get()));

    // Edited: the company's new name, by the entry's id.
    ASSERT_TRUE(tap("北京华兴科技有限公司"));
    advance(0.5);
    work = topAs<WordViewController>();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(fieldBeside("公    司", work->view().get())->text(), "北京华兴科技有限公司");
    ASSERT_TRUE(tap(fieldBeside("公    司", work->view().get())));
    // Six deletions from the end take "科技有限公司" off the ten-character name and leave "北京华兴", to
    // which "集团" is added.
    for (int i = 0; i < 6; ++i) ui::Screen::main().deleteBackward();
    type("集团");
    pressReturn();
    settle();
    EXPECT_EQ(fieldBeside("公    司", work->view().get())->text(), "北京华兴集团");
    tapRightButton();
    EXPECT_EQ(alertMessage(), "");
    // An entry opened from the list returns to the list, not to the overview. The list stayed on
    // the stack beneath the form, so the earlier pointer still holds.
    ASSERT_EQ(top(), list);
    EXPECT_TRUE(shows("北京华兴集团", list->view().get()));
    jobs = T_Interface().resumeWorkByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_EQ(jobs.entries.size(), 1u);
    EXPECT_EQ(jobs.entries[0].ID, workId);
    EXPECT_EQ(jobs.entries[0].companyName, "北京华兴集团");
    // The edit touched only the company, so the duties must come back unchanged instead of being
    // blanked by the save.
    EXPECT_EQ(jobs.entries[0].achievements, "负责支付接口的开发");

    // Deleted after a long press and the confirmation.
    ui::View* row = text("北京华兴集团", list->view().get());
    ASSERT_NE(row, nullptr);
    holdOn(*row, 1.5);
    // The hold only raises the question; the entry is deleted by the confirming tap that follows.
    ASSERT_NE(deleteQuestion(*list), nullptr);
    ASSERT_TRUE(tap("确认"));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(rowsShown(*list), 0);
    EXPECT_FALSE(shows("北京华兴集团", list->view().get()));
    EXPECT_TRUE(
        T_Interface().resumeWorkByUsername("demo_person", "demo123", 2, std::nullopt).entries.empty());
    // The education entry is untouched.
    EXPECT_EQ(
        T_Interface().resumeEducationByUsername("demo_person", "demo123", 2, std::nullopt).entries.size(),
        1u);
}

TEST_F(SectionsStandInTest, SpareTimeSkillIsSavedListedAndDeleted) {
    InitData::setPid(2);
    auto overview = open(ui::make<ChangeResumeViewController>());
    ASSERT_TRUE(recordShows(*overview));
    EXPECT_EQ(status(*overview, 203), "不完整");

    ASSERT_TRUE(tap(row(*overview, 203)));
    advance(0.5);
    auto* form = topAs<AddLeisureSkillViewController>();
    ASSERT_NE(form, nullptr);
    // Unlike the education and work forms this one has no bar button, so it is saved with the
    // button inside its view and tapRightButton() cannot be used.
    EXPECT_TRUE(stack_->getRightBtn().empty());
    typeInto(testsupport::findIn<ui::TextField>(form->view().get()), "摄影");
    // The untouched hint goes as an empty description, which the service refuses; the form stays.
    ASSERT_TRUE(tap(text("保存", form->view().get())));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "请填写技能描述");
    answerAlert("确定");
    ASSERT_EQ(top(), form);
    // The refusal must not cost the person the name already typed; the second save relies on it,
    // as only the description is added.
    EXPECT_EQ(testsupport::findIn<ui::TextField>(form->view().get())->text(), "摄影");
    ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(form->view().get())));
    type("周末可拍婚礼和活动");
    // Editing is ended through the view here, not with Return as typeInto does.
    form->view()->endEditing(true);
    advance(1);
    ASSERT_TRUE(tap(text("保存", form->view().get())));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());
    EXPECT_EQ(status(*overview, 203), "完整");
    const auto skills =
        T_Interface().resumeUserLeisureSkillByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(skills.outcome);
    ASSERT_EQ(skills.entries.size(), 1u);
    EXPECT_EQ(skills.entries[0].skill_name, "摄影");
    // Equal to the typed text alone, so the hint shown in the empty field did not slip into the
    // description.
    EXPECT_EQ(skills.entries[0].skill_desc, "周末可拍婚礼和活动");

    // Listed, then deleted.
    ASSERT_TRUE(tap(row(*overview, 203)));
    advance(0.5);
    // The screen that lists work entries also lists skills, so the row count, long press and
    // delete question work the same way here.
    auto* list = topAs<EducationArrayViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(rowsShown(*list), 1);
    EXPECT_TRUE(shows("摄影", list->view().get()));
    EXPECT_TRUE(shows("周末可拍婚礼和活动", list->view().get()));
    holdOn(*text("摄影", list->view().get()), 1.5);
    ASSERT_NE(deleteQuestion(*list), nullptr);
    EXPECT_TRUE(shows("确定要删除该条闲余技能吗？"));
    ASSERT_TRUE(tap("确认"));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(rowsShown(*list), 0);
    EXPECT_TRUE(T_Interface()
                    .resumeUserLeisureSkillByUsername("demo_person", "demo123", 2, std::nullopt)
                    .entries.empty());
}

}  // namespace
}  // namespace resumetest
