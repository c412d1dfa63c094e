// The section entry list: loading each section, the empty and failed loads, deleting after a long
// press and a confirmation, the skills' cap and the forms handed an entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/CustomAlertView.h"
#include "frame/LoadFailedNotice.h"
#include "host/HeadlessHost.h"
#include "resume/AddLeisureSkillViewController.h"
#include "resume/EducationArrayViewController.h"
#include "resume/EducationViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/TrainViewController.h"
#include "resume/WordViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

using base::Json;

// Drives the one list screen that serves four kinds of resume section, with the service's replies
// scripted by the tests. A table holds what differs between the sections, and entries() builds
// rows in the shape each one expects. Opening the list sends its load at once, so a reply has to
// be scripted before openList(). Requests are checked by taking a mark() before an action and
// asking sent() for what followed it. Loops over cases return to the root screen before the next
// case, because the stack is shared.
struct Section {
    int type;
    std::string mact;
    std::string idField;
    std::string titleKey;
    std::string form;
};

// The order matters: tests below take index 0 as the skills and index 2 as the education section.
const std::vector<Section> kSections = {
    {3, "edit_resume_skill", "eid", "skill_name", "AddLeisureSkillViewController"},
    {4, "edit_resume_work", "wid", "companyname", "WordViewController"},
    {6, "edit_resume_education", "eid", "school", "EducationViewController"},
    {7, "edit_resume_training", "tid", "agency", "TrainViewController"},
};

Json entries(const Section& s, int count) {
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i) {
        // Ids start at 11, so entry 1 has id 11 and entry 2 has id 12. The delete and row-tap
        // tests rely on these numbers.
        Json row = {{"id", 10 + i}, {s.titleKey, "条目" + std::to_string(i)}};
        if (s.type == 3) {
            row["skill_desc"] = "描述" + std::to_string(i);
        } else {
            // The sections other than skills carry a period in four numbers, which the list is
            // expected to show joined as "2010-9到2012-7".
            row["startyear"] = 2010;
            row["startmonth"] = 9;
            row["endyear"] = 2012;
            row["endmonth"] = 7;
        }
        rows.push_back(row);
    }
    return rows;
}

// What the transport shows when the service does not answer.
const std::string kNoReply = "网络请求超时，请稍后重试!";

class SectionListTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        // Differs from the 99 that openList() passes to the list, so the pid of a request tells
        // which of the two was sent.
        InitData::setPid(7);
    }
    std::shared_ptr<EducationArrayViewController> openList(int type) {
        auto list = ui::make<EducationArrayViewController>();
        list->setPid(99, type);
        return open(list);
    }
    // Returns void because gtest's fatal assertions need it. A failed assertion leaves only this
    // helper, and the calling test runs on.
    void holdOn(const ui::View& view, double seconds) {
        ui::Point centre;
        ASSERT_TRUE(host::HeadlessHost::visibleCenter(view, centre));
        device->touchDown(centre);
        advance(seconds);
        device->touchUp(centre);
        settle();
    }
    // The alert shown, answered; kNoReply: the transport's own, whatever it says.
    void expectAlert(const std::string& expected) {
        // An empty expectation means that no alert may be up. With kNoReply the text is not
        // compared, and the absence of an alert passes too. Whatever is shown gets answered, so it
        // does not stay over the next step.
        if (expected != kNoReply) EXPECT_EQ(alertMessage(), expected);
        if (!alertMessage().empty()) answerAlert("确定");
    }
};

TEST_F(SectionListTest, LoadListsTheCurrentResumeOrOpensTheFormOnlyWhenEmpty) {
    for (const Section& s : kSections) {
        // rows is what the list shows after the load, and form says whether the entry form must
        // have opened on top of it. Only an empty but successful reply opens it; a refusal and a
        // missing reply also give 0 rows but keep the list on top.
        struct Case {
            const char* name;
            Service reply;
            size_t rows;
            bool form;
            std::string alert;
        };
        const std::vector<Case> cases = {
            {"two", Service::status(1, entries(s, 2)), 2, false, ""},
            {"empty", Service::status(1, Json::array()), 0, true, ""},
            {"refused", Service::status(0, nullptr, "简历不存在"), 0, false, "简历不存在"},
            {"no reply", Service::noReply(), 0, false, kNoReply},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(s.mact + " " + c.name);
            service.on(s.mact, "get", c.reply);
            const size_t from = mark();
            auto list = openList(s.type);
            const auto got = sent(from, s.mact);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].act, "get");
            // The current resume's pid is expected, not the 99 handed to the list.
            EXPECT_EQ(got[0].field("pid"), "7");
            EXPECT_EQ(rowsShown(*list), int(c.rows));
            if (c.rows) {
                EXPECT_TRUE(shows("条目1", list->view().get()));
                // Checks the second line of a row: the description for skills, the joined period
                // for the other sections.
                EXPECT_TRUE(shows(s.type == 3 ? "描述2" : "2010-9到2012-7", list->view().get()));
                EXPECT_TRUE(shows("长按可删除", list->view().get()));
            }
            EXPECT_EQ(ui::ClassRegistry::isKindOf(*top(), s.form), c.form) << dump();
            if (!c.form) EXPECT_EQ(top(), list.get());
            expectAlert(c.alert);
            // A failed load pushes nothing and says that it failed; a tap on that tries again.
            if (!c.form && c.rows == 0) {
                EXPECT_TRUE(shows(frame::kLoadFailedText, list->view().get()));
                // The good reply must replace the failing one before the tap, or the retry would
                // fail again. It holds one entry, so the row count moves from 0 to 1.
                service.on(s.mact, "get", Service::status(1, entries(s, 1)));
                ASSERT_TRUE(tap(frame::kLoadFailedText));
                advance(0.5);
                EXPECT_EQ(rowsShown(*list), 1);
                EXPECT_TRUE(shows("条目1", list->view().get()));
            }
            // Back from the form opened for the empty section: the list leaves too.
            if (c.form) {
                // A single dismissal from the form must end at the root, which shows that the
                // empty list did not stay in between.
                stack_->dismissViewController();
                advance(0.5);
                EXPECT_EQ(top(), root.get());
            }
            // Clears whatever is still pushed; after the form case the root is already on top and
            // the loop does nothing.
            while (top() != root.get()) {
                stack_->dismissViewController();
                advance(0.5);
            }
        }
    }
}

TEST_F(SectionListTest, DeleteAsksOnceAndRemovesTheRowOnlyWhenDone) {
    const Section& s = kSections[2];
    service.on(s.mact, "get", Service::status(1, entries(s, 3)));
    auto list = openList(s.type);
    ui::View* row = text("条目1", list->view().get());
    ASSERT_NE(row, nullptr);
    // The finger stays down for 3 seconds, well beyond the 1.2 that bring up the question in the
    // cases below, which gives a repeated question time to appear.
    holdOn(*row, 3.0);
    ASSERT_NE(deleteQuestion(*list), nullptr);
    EXPECT_TRUE(shows("确定要删除当前教育经验吗？"));
    size_t from = mark();
    ASSERT_TRUE(tap("取消"));
    EXPECT_TRUE(sent(from, s.mact).empty());
    // A second question raised by the long hold would still be found here after the first was
    // cancelled.
    EXPECT_EQ(deleteQuestion(*list), nullptr);

    struct Case {
        const char* name;
        Service reply;
        size_t left;
        std::string alert;
    };
    // The successful reply has to come last: it removes entry 1, which every case holds its finger
    // on. The two failures before it must leave all 3 rows.
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "该记录不存在"), 3, "该记录不存在"},
        {"no reply", Service::noReply(), 3, kNoReply},
        {"done", Service::status(1, Json::object()), 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on(s.mact, "delete", c.reply);
        // The row is looked up anew for each case, so no pointer from before an earlier reply is
        // used.
        holdOn(*text("条目1", list->view().get()), 1.2);
        ASSERT_NE(deleteQuestion(*list), nullptr);
        from = mark();
        ASSERT_TRUE(tap("确认"));
        const auto got = sent(from, s.mact);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].act, "delete");
        // Entry 1 has id 10 + 1 = 11, sent under the section's own id field.
        EXPECT_EQ(got[0].field(s.idField), "11");
        EXPECT_EQ(rowsShown(*list), int(c.left));
        expectAlert(c.alert);
    }
    // Each row shows its own entry, and only it.
    settle();
    EXPECT_FALSE(shows("条目1", list->view().get()));
    // Counts how many of the three titles each visible cell holds. A cell left blank would give 0,
    // and one still carrying another entry's title would give 2.
    for (const auto& cell : one<ui::TableView>(list->view().get())->visibleCells()) {
        int titles = 0;
        for (const char* t : {"条目1", "条目2", "条目3"})
            titles += testsupport::findTextIn(t, cell.get()) != nullptr;
        EXPECT_EQ(titles, 1);
    }
}

// The five-skill limit counts the skills the service gave: before its list has come, "添加" opens no
// form and says why; once a tap on the notice brought the list, the limit holds.
TEST_F(SectionListTest, AddBeforeTheSkillsCameCannotPassTheLimit) {
    const Section& skill = kSections[0];
    // With no reply the list has no skills to count, which is different from a service that
    // answered with none.
    service.on(skill.mact, "get", Service::noReply());
    auto list = openList(3);
    expectAlert(kNoReply);
    ASSERT_FALSE(stack_->getRightBtn().empty());
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(top(), list.get());
    // Both halves matter: the list is still on top, so no form was pushed, and the alert gives the
    // reason.
    EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
    answerAlert("确定");
    // Five entries reach the limit exactly, so the next tap on the button must be refused for the
    // count and no longer for the missing load.
    service.on(skill.mact, "get", Service::status(1, entries(skill, 5)));
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    advance(0.5);
    EXPECT_EQ(rowsShown(*list), 5);
    ASSERT_FALSE(stack_->getRightBtn().empty());
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(alertMessage(), "闲余技能不能超过五条");
}

TEST_F(SectionListTest, AddAndRowTapOpenTheFormWithItsEntry) {
    // Skills: a fifth is refused with the system alert.
    struct Case {
        int skills;
        bool form;
    };
    const Section& skill = kSections[0];
    // The two sides of the limit: with 4 skills listed the form opens for one more, with 5 it does
    // not.
    for (const Case& c : std::vector<Case>{{4, true}, {5, false}}) {
        SCOPED_TRACE(c.skills);
        service.on(skill.mact, "get", Service::status(1, entries(skill, c.skills)));
        auto list = openList(3);
        ASSERT_FALSE(stack_->getRightBtn().empty());
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
        EXPECT_EQ(ui::ClassRegistry::isKindOf(*top(), skill.form), c.form);
        EXPECT_EQ(alertMessage(), c.form ? "" : "闲余技能不能超过五条");
        if (!c.form) {
            ASSERT_NE(alert(), nullptr);
            EXPECT_EQ(alert()->title(), "提醒");
        }
        // The bar keeps no "添加" under the form or the refusal.
        EXPECT_TRUE(stack_->getRightBtn().empty());
        // The alert is answered before the list is dismissed, so it does not stay up into the next
        // part.
        if (!c.form) answerAlert("确定");
        while (top() != root.get()) {
            stack_->dismissViewController();
            advance(0.5);
        }
    }
    for (const Section& s : kSections) {
        SCOPED_TRACE(s.mact);
        service.on(s.mact, "get", Service::status(1, entries(s, 2)));
        auto list = openList(s.type);
        // The second entry is tapped, not the first, so a form that was given the first row's
        // entry whatever the tap would fail.
        ASSERT_TRUE(tap("条目2"));
        advance(0.5);
        ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), s.form)) << alertMessage() << dump();
        // The form on top decides which field must hold the tapped title. The casts are tried in
        // turn, and the last branch asserts its own, so an unknown form cannot pass unnoticed.
        if (auto* form = dynamic_cast<EducationViewController*>(top())) {
            EXPECT_EQ(fieldBeside("学    校", form->view().get())->text(), "条目2");
        } else if (auto* work = dynamic_cast<WordViewController*>(top())) {
            EXPECT_EQ(fieldBeside("公    司", work->view().get())->text(), "条目2");
        } else if (auto* train = dynamic_cast<TrainViewController*>(top())) {
            EXPECT_EQ(fieldBeside("培训机构", train->view().get())->text(), "条目2");
        } else {
            auto* leisure = dynamic_cast<AddLeisureSkillViewController*>(top());
            ASSERT_NE(leisure, nullptr);
            // The id has to travel with the texts: entry 2 carries 10 + 2 = 12.
            EXPECT_EQ(leisure->editedSkill().ID, 12);
            EXPECT_EQ(testsupport::findIn<ui::TextField>(leisure->view().get())->text(), "条目2");
            EXPECT_EQ(testsupport::findIn<ui::TextView>(leisure->view().get())->text(), "描述2");
        }
        while (top() != root.get()) {
            stack_->dismissViewController();
            advance(0.5);
        }
    }
}

}  // namespace
}  // namespace resumetest
