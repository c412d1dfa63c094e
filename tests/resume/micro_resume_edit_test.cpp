// The micro resume editing form: the load and the rows it fills, the walk (the birth date as a day,
// the password every time, the extension), what the save sends, the birth picker's start, "保存"
// before anything was loaded, and one save at a time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "frame/LoadFailedNotice.h"
#include "resume/EditResumeViewController.h"
#include "resume/MicroResumeFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/DatePicker.h"

namespace resumetest {
namespace {

// Runs the editing form through its whole life: the load by id, the eleven rows it fills, the
// checks before a save, and the request the save sends. Load and save go to
// simple_resume_operation and are told apart by their act, "get" or "save", so most counts go
// through ops() with a mark taken just before the step in question. A good save closes the form by
// itself, while a stopped or refused one leaves it open, and a test that opens several forms in
// turn must dismiss those first.
class MicroResumeEditTest : public MicroResumeTest {
  protected:
    std::shared_ptr<EditResumeViewController> openForm(int mid = 31) {
        auto form = ui::make<EditResumeViewController>();
        form->setMid(mid);
        return open(form);
    }
    std::vector<RecordedRequest> ops(size_t since, const std::string& act) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : sent(since, "simple_resume_operation"))
            if (r.act == act) out.push_back(r);
        return out;
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        // The indexes run down the form: 0 name, 1 sex, 2 birth date, 3 experience, 4 job, 5
        // district, 6 deadline, 7 extension, 8 description, 9 phone, 10 password. The sex row
        // reads as empty because its value is in two buttons, which are checked apart.
        for (size_t i = 0; i < 11; ++i) texts.push_back(row(i));
        return texts;
    }
    // A save that passes the walk: a day picked and the password typed.
    void readyToSave() {
        pickBirth({1996, 4, 2});
        // The "&" is there on purpose: it has to be percent-encoded in the request, so "pw&1" must
        // arrive as "pw%261".
        fill("请输入管理密码", "pw&1");
    }
};

TEST_F(MicroResumeEditTest, TheLoadFillsTheRowsOrDrawsNothing) {
    base::Json missing = {{"id", 31}};
    struct Case {
        const char* name;
        Service reply;
        std::optional<std::vector<std::string>> rows;  // none: no form
        // The women's button is expected to be the opposite of this, so a record that names no sex
        // is expected to show "女" selected.
        bool men = false;
        // The single entry "<any>" asks for one alert whatever its words, for the case where no
        // reply comes and the service gave no text.
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {"a full record",
         Service::status(1, microResume(1)),
         // The age the service answers is no day: the birth row asks for one.
         std::vector<std::string>{"李明", "", "请选择出生日期", "1-3年", "叉车司机", "济南/历下区",
                                  "2026-06-30", "0", "已输入4字", "13800000000", ""},
         true,
         {}},
        {"women",
         Service::status(1, microResume(2)),
         std::vector<std::string>{"李明", "", "请选择出生日期", "1-3年", "叉车司机", "济南/历下区",
                                  "2026-06-30", "0", "已输入4字", "13800000000", ""},
         false,
         {}},
        {"missing values show empty",
         Service::status(1, missing),
         std::vector<std::string>{"", "", "请选择出生日期", "", "", "", "", "0", "", "", ""},
         false,
         {}},
        {"refused",
         Service::status(0, nullptr, "该微简历不存在或已删除"),
         std::nullopt,
         false,
         {"该微简历不存在或已删除"}},
        {"no reply", Service::noReply(), std::nullopt, false, {"<any>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("simple_resume_operation", "get", c.reply);
        const size_t start = mark();
        auto form = openForm();
        // Kept in a variable because reading the alerts empties them, and both branches below need
        // the same list.
        const auto seen = alerts();
        if (c.alerts.size() == 1 && c.alerts[0] == "<any>") {
            EXPECT_EQ(seen.size(), 1u);
        } else {
            EXPECT_EQ(seen, c.alerts);
        }
        // One load is expected for the refused and the unanswered case too: the form doesn't try
        // again by itself.
        const auto loads = ops(start, "get");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(value(loads[0], "id"), "31");
        EXPECT_EQ(testsupport::barTitle(*stack_), "编辑微简历");
        ASSERT_EQ(rightButtons().size(), 1u);
        EXPECT_EQ(rightButtons()[0]->title(ui::StateNormal), "保存");
        if (!c.rows) {
            EXPECT_TRUE(rowViewsOf(*form).empty());
            // A failed load leaves no content view at all, not a form with empty rows; the save
            // button in the bar is there either way.
            EXPECT_EQ(contentOf(*form), nullptr);
        } else {
            ASSERT_NE(contentOf(*form), nullptr);
            // The description row shows a count in place of the text, in characters and not bytes:
            // "持证上岗" gives 4.
            EXPECT_EQ(rows(), *c.rows);
            EXPECT_EQ(sexButton(*form, "男")->isSelected(), c.men);
            EXPECT_EQ(sexButton(*form, "女")->isSelected(), !c.men);
            const auto views = rowViewsOf(*form);
            ASSERT_EQ(views.size(), 11u);
            // The row's value carries the id of the chosen experience as its tag: 3 for "1-3年", 0
            // when the record has none. The 3 is also what an untouched save sends as
            // "experience".
            EXPECT_EQ(rowValue(*views[3])->tag(), c.rows->at(3).empty() ? 0 : 3);
            // Eleven rows share the screen's height less 16. A height of 676 would give 660 / 11 =
            // 60 for each.
            EXPECT_NEAR(views[0]->frame().height(), (InitData::Height() - 16) / 11, 1e-6);
            // The deadline row opens nothing.
            ASSERT_TRUE(tap(views[6]));
            EXPECT_EQ(top(), form.get());
        }
        stack_->dismissViewController();
        advance(0.5);
    }
}

// Each case starts from the same loaded record and changes only what it names, so the alert
// belongs to that one difference. The untouched form lacks both the day and the password and asks
// for the day, which shows that the birth date is checked before the password.
TEST_F(MicroResumeEditTest, TheWalkWantsADayThePasswordAndAnExtension) {
    struct Case {
        const char* name;
        bool pickDay;
        std::string password;
        // No value leaves the loaded "0", which passes and extends nothing; an empty string clears
        // the field, and that stops the save.
        std::optional<std::string> extension;  // typed in place of "0"
        bool women = false;                    // switched from men
        std::string alert;                     // "" sends the save
        std::string days, sex, sexCn;
    };
    const Case cases[] = {
        {"untouched: the age is no day", false, "", std::nullopt, false, "请选择出生日期", "", "", ""},
        {"with a day: the password", true, "", std::nullopt, false, "请输入管理密码", "", "", ""},
        {"the extension cleared", true, "pw&1", "", false, "请输入延长时间", "", "", ""},
        {"the extension typed", true, "pw&1", "15", false, "", "15", "1", "男"},
        {"leading digits of the extension", true, "pw&1", "15天", false, "", "15", "1", "男"},
        {"nothing extended", true, "pw&1", std::nullopt, false, "", "0", "1", "男"},
        {"the sex switched", true, "pw&1", std::nullopt, true, "", "0", "2", "女"},
    };
    service.on("simple_resume_operation", "get", Service::status(1, microResume(1)));
    service.on("simple_resume_operation", "save", Service::status(1, {{"id", 31}}, "保存成功"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        if (c.pickDay) pickBirth({1996, 4, 2});
        if (!c.password.empty()) fill("请输入管理密码", c.password);
        // The extension field is found by the "0" the load put in it, so this works only while
        // nothing else has been typed there.
        if (c.extension) fill("0", *c.extension);
        if (c.women) chooseSex(false);
        // Marked after the rows are filled, so that the form's load isn't taken for something the
        // save tap sent.
        const size_t start = mark();
        tapSave();
        advance(0.5);
        if (!c.alert.empty()) {
            EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
            // Looks at requests of every kind, so a check that fails must come before anything is
            // sent.
            EXPECT_TRUE(receivedSince(start).empty());
            EXPECT_EQ(top(), form.get());
            // The stopped form is still on the stack and would keep the next case's form from
            // opening. The cases that save need no dismissal, as their form has closed itself.
            stack_->dismissViewController();
            advance(0.5);
            continue;
        }
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto saves = ops(start, "save");
        ASSERT_EQ(saves.size(), 1u);
        const auto& s = saves[0];
        EXPECT_EQ(value(s, "id"), "31");
        // The digits at the front are what counts: "15天" is sent as 15, and the untouched "0" goes
        // out as 0 instead of being left out.
        EXPECT_EQ(value(s, "days"), c.days);
        EXPECT_EQ(value(s, "validity"), "<none>");
        EXPECT_EQ(value(s, "sex"), c.sex);
        // The code and its text must change together: switching to women sends 2 with "女".
        EXPECT_EQ(value(s, "sex_cn"), c.sexCn);
        EXPECT_EQ(value(s, "birthday"), "1996-04-02");
        EXPECT_EQ(value(s, "pwd"), "pw%261");
        EXPECT_EQ(top(), root.get());
    }
}

TEST_F(MicroResumeEditTest, AnUntouchedSaveSendsWhatWasLoadedAndTheSiteOnlyWhenChosen) {
    struct Case {
        const char* name;
        // The ids joined by dots, then the titles joined by slashes; without a pair the district
        // stays as loaded.
        std::optional<std::pair<std::string, std::string>> district;  // chosen again
        std::optional<std::string> description;                       // written again
        // Only the fields a case is about. They are looked up by name, while the check of all the
        // names and their order follows on its own.
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"nothing chosen again",
         std::nullopt,
         std::nullopt,
         {{"uname", "李明"},
          {"experience", "3"},
          {"experience_cn", "1-3年"},
          {"category", "叉车司机"},
          {"district", "7"},
          {"sdistrict", "8"},
          {"district_cn", "济南"},
          {"sdistrict_cn", "历下区"},
          {"detailed", "持证上岗"},
          {"tel", "13800000000"},
          {"subsite_id", "0"}}},
        {"the district chosen again",
         std::pair<std::string, std::string>{"2.21.22", "青岛/市南区/香港中路"},
         "会开叉车",
         {{"district", "21"},
          {"sdistrict", "22"},
          {"district_cn", "青岛"},
          {"sdistrict_cn", "市南区"},
          {"detailed", "会开叉车"},
          {"subsite_id", "2"}}},
    };
    service.on("simple_resume_operation", "get", Service::status(1, microResume(1)));
    service.on("simple_resume_operation", "save", Service::status(1, {{"id", 31}}, "保存成功"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        // The ids are taken apart by place: "2.21.22" gives site 2, district 21 and sdistrict 22.
        // Of the titles the first two are sent, "青岛" and "市南区", and the third is not. With nothing
        // chosen again the loaded 7 and 8 go back and the site is 0.
        if (c.district) chooseDistrict(c.district->first, c.district->second);
        if (c.description) {
            describe(*c.description);
            EXPECT_EQ(row(8), "已输入4字");
            // Writing the description must change its own row only; the extension stands right
            // above it.
            EXPECT_EQ(row(7), "0");
        }
        // Even a save that changes nothing needs the day and the password, since the load supplies
        // neither.
        readyToSave();
        const size_t start = mark();
        tapSave();
        advance(0.5);
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto saves = ops(start, "save");
        ASSERT_EQ(saves.size(), 1u);
        for (const auto& [name, expected] : c.expected) EXPECT_EQ(value(saves[0], name), expected) << name;
        // The fields in the service's order: the id after the act, `days` in place of `validity`.
        std::vector<std::string> names;
        for (const auto& [name, v] : saves[0].fields) names.push_back(name);
        const std::vector<std::string> order = {
            "mact",         "phonekey",   "act",           "id",       "uname",    "sex",       "sex_cn",
            "birthday",     "experience", "experience_cn", "category", "district", "sdistrict", "district_cn",
            "sdistrict_cn", "detailed",   "tel",           "pwd",      "days",     "subsite_id"};
        // The whole list is compared, so a field added, dropped or moved fails here. subsite_id is
        // sent in both cases, as 0 when no district was chosen.
        EXPECT_EQ(names, order);
    }
}

TEST_F(MicroResumeEditTest, TheBirthPickerStartsOnTheDayTheRowShows) {
    struct Case {
        const char* age;    // what the service answers as "age"
        std::string shown;  // the birth row
        std::string start;  // "" today
    };
    // Only a day shows; anything else (an age, a bare year) shows the placeholder, as the walk asks
    // for a day.
    for (const Case& c : std::vector<Case>{{"1990-05-06", "1990-05-06", "1990-05-06"},
                                           {"1990", "请选择出生日期", ""},
                                           {"28", "请选择出生日期", ""},
                                           {"abc", "请选择出生日期", ""}}) {
        SCOPED_TRACE(c.age);
        base::Json notice = microResume(1);
        // The birth row is filled from "age", so this one value decides both the row's text and
        // the day the picker opens on.
        notice["age"] = c.age;
        service.on("simple_resume_operation", "get", Service::status(1, notice));
        auto form = openForm();
        EXPECT_EQ(row(2), c.shown);
        ASSERT_TRUE(tap(rowTitled("出生日期")));
        ASSERT_NE(datePickerShown(), nullptr);
        // An empty start means today. Otherwise the text is parsed, and the result is dereferenced
        // directly, so a start given in the table has to be a full valid day.
        const double expected =
            c.start.empty() ? base::now() : static_cast<double>(*InitData::dateFromUserDateString(c.start));
        // Both times are cut to their day, so the moments that pass between opening the picker and
        // reading the clock make no difference.
        EXPECT_EQ(InitData::stringFromUserDate(static_cast<int64_t>(datePickerShown()->date())),
                  InitData::stringFromUserDate(static_cast<int64_t>(expected)));
        // A picked day is where the picker opens the next time.
        chooseDate(*datePickerShown(), {1993, 8, 9});
        // Closes the picker, after which the row must hold the picked day, padded to two digits:
        // {1993, 8, 9} becomes "1993-08-09".
        tapBesideDatePicker();
        EXPECT_EQ(row(2), "1993-08-09");
        ASSERT_TRUE(tap(rowTitled("出生日期")));
        EXPECT_EQ(InitData::stringFromUserDate(static_cast<int64_t>(datePickerShown()->date())),
                  "1993-08-09");
        // The picker is closed before its form is dismissed, so that it isn't left open for the
        // next case.
        tapBesideDatePicker();
        stack_->dismissViewController();
        advance(0.5);
    }
}

// A notice that did not come draws no form but the failed notice: "保存" sends nothing (it says the
// notice must be loaded first) and a tap on the notice loads again.
TEST_F(MicroResumeEditTest, SaveBeforeALoadSendsNothingAndTheNoticeLoadsAgain) {
    service.sequence("simple_resume_operation", "get",
                     {Service::status(0, nullptr, "网络繁忙"), Service::status(1, microResume(1))});
    auto form = openForm();
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    ASSERT_EQ(contentOf(*form), nullptr);
    EXPECT_TRUE(shows(frame::kLoadFailedText, form->view().get()));
    // This mark is kept across the refused save tap and the second load. The counts below
    // therefore also show that the early tap is not remembered and sent once the notice has come.
    size_t start = mark();
    tapSave();
    advance(0.5);
    EXPECT_EQ(alerts(), std::vector<std::string>{frame::kLoadFirstText});
    EXPECT_TRUE(receivedSince(start).empty());
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_TRUE(ops(start, "save").empty());
    EXPECT_EQ(ops(start, "get").size(), 1u);
    ASSERT_NE(contentOf(*form), nullptr);
    // The notice has to go when the form is drawn, or a tap meant for the form could load again.
    EXPECT_FALSE(shows(frame::kLoadFailedText, form->view().get()));
    EXPECT_EQ(row(0), "李明");
    // Drawn: no further load, coming back to the top included.
    start = mark();
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    advance(0.5);
    stack_->dismissViewController();
    advance(0.5);
    EXPECT_TRUE(ops(start, "get").empty());
    // The button leaves the bar with the covered form and must come back exactly once.
    EXPECT_EQ(rightButtons().size(), 1u);

    // Without a notice to edit, nothing is asked at all (the form above closed first: the stack
    // drops a second screen of the top's class).
    stack_->dismissViewController();
    advance(0.5);
    start = mark();
    auto none = openForm(0);
    // Makes sure the form without an id did open; otherwise the save tap and the empty counts
    // below would say nothing about it.
    ASSERT_EQ(top(), none.get());
    tapSave();
    advance(0.5);
    // Id 0 is treated apart from a failed load: there the save tap says the notice must be loaded
    // first, here it stays silent.
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(contentOf(*none), nullptr);
}

TEST_F(MicroResumeEditTest, ARefusedSaveKeepsTheFormAndASecondTapSendsNothing) {
    service.on("simple_resume_operation", "get", Service::status(1, microResume(1)));
    service.on("simple_resume_operation", "save", Service::status(0, nullptr, "管理密码错误"));
    auto below = ui::make<ScreenStub>();
    // A screen of its own under the form shows how many screens a save closes: closing one ends on
    // this stub, closing two would reach the root.
    stack_->pushAndDisplayViewController(below);
    advance(0.5);
    auto form = openForm();
    readyToSave();
    fill("0", "15");
    size_t start = mark();
    tapSave();
    advance(0.5);
    EXPECT_EQ(alerts(), std::vector<std::string>{"管理密码错误"});
    EXPECT_EQ(ops(start, "save").size(), 1u);
    ASSERT_EQ(top(), form.get());
    // Typed values outlast the refusal; a form that loaded again would show "0" here and ask for
    // the birth date.
    EXPECT_EQ(row(7), "15");
    EXPECT_EQ(row(2), "1996-04-02");

    // The reply takes 0.3 seconds, which keeps the first save running when the second tap arrives.
    service.on("simple_resume_operation", "save",
               Service::slow(0.3, Service::status(1, {{"id", 31}}, "保存成功")));
    start = mark();
    const auto save = rightButtons().at(0);
    // Both taps go straight to the button with no time advanced between them, so the second always
    // falls within the first save.
    save->sendActions(ui::ControlEvent::TouchUpInside);
    save->sendActions(ui::ControlEvent::TouchUpInside);
    // Long enough for the slow reply and for the form to close after it.
    advance(1);
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_EQ(ops(start, "save").size(), 1u);
    EXPECT_EQ(top(), below.get());
}

}  // namespace
}  // namespace resumetest
