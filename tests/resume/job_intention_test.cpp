// The job intention editor: an unchanged save, the choosers' results in the record, an empty
// multiple choice, "保存" before the load answered or without a record, and the district codes sent
// after a new district choice.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace resumetest {
namespace {

// Checks the job intention editor from load to save against scripted replies of one service call,
// whose act tells a get from a save. The record built here is what the editor loads; the tests
// then change rows through the choosers, press save and compare the recorded fields with that
// record or with the new choices. The fixture keeps the editor opened last and chooses rows on
// that one, so an editor has to be opened before a row is chosen. Requests are counted from a
// mark, which is moved on where earlier traffic must not count.
base::Json intention(const std::string& wage = "3000-5000") {
    return {{"id", 11},
            {"uid", 3},
            {"current", 2},
            {"current_cn", "在职"},
            {"nature", 5},
            {"nature_cn", "全职"},
            {"subsite_id", 3},
            {"district", 31},
            {"sdistrict", 311},
            {"district_id", "3.31.311"},
            {"district_cn", "杭州/西湖/文三"},
            {"trade", "1"},
            {"trade_cn", "计算机"},
            {"intention_jobs_id", "7.71"},
            {"intention_jobs", "程序员"},
            {"wage", 6},
            {"wage_cn", wage}};
}

using Picks = std::vector<std::pair<std::string, std::string>>;

class JobIntentionTest : public ResumeScreenTest {
  protected:
    std::shared_ptr<IntentionCenterViewController> openEditor(const testsupport::Reply& get) {
        // Only the get reply is the caller's; the save reply is reset to success here, so a test
        // that wants a refusal has to script it after this call.
        service.on("edit_resume_intention", "get", get);
        service.on("edit_resume_intention", "save", Service::status(1));
        auto editor = ui::make<IntentionCenterViewController>();
        editor->setPid(7);
        editor_ = open(editor);
        return editor_;
    }
    // Chooses for row 2 (districts), 3 (industries) or 4 (job functions); the tables below have
    // only padding for rows 0 and 1. An empty list of picks still confirms, with nothing chosen.
    void pickMany(int row, const Picks& picks) {
        ASSERT_TRUE(tap(intentionValue(*editor_, row)));
        auto* choice = dynamic_cast<ChoiceIndustryViewController*>(top());
        ASSERT_NE(choice, nullptr);
        const char* tables[] = {"", "", "district", "QS_trade", "jobs"};
        const char* titles[] = {"", "", "选择地区", "选择行业", "选择职能"};
        const int kinds[] = {0, 0, 0, 1, 2};  // districts, industries, job functions
        EXPECT_EQ(choice->sign(), kinds[row]) << tables[row];
        EXPECT_EQ(choice->title(), titles[row]);
        // What the person reads: the bar and the picks' header name the kind.
        const char* headers[] = {"", "", "已选地区", "已选行业", "已选职能"};
        EXPECT_EQ(testsupport::drawn::barTitle(), titles[row]);
        EXPECT_TRUE(shows(headers[row], choice->view().get()));
        // The picks go straight into the chooser instead of being tapped in its menus, so a test
        // can pass an id that no menu offers.
        for (const auto& [name, id] : picks) choice->MutableMenuSelectedId(0, id, name, name);
        ASSERT_TRUE(tap("确定"));  // the chooser's bar button
        advance(0.5);
    }
    void tapSave() { ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get())); }
    std::vector<RecordedRequest> saves(size_t from) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : sent(from, "edit_resume_intention")) {
            if (r.act == "save") found.push_back(r);
        }
        return found;
    }

    std::shared_ptr<IntentionCenterViewController> editor_;
};

// The load asks by the resume's pid, 7, but the save must carry the loaded record's own id, 11, in
// the field of the same name.
TEST_F(JobIntentionTest, UnchangedSaveSendsTheLoadedRecordUnderItsOwnId) {
    const size_t start = mark();
    openEditor(Service::status(1, intention()));
    const auto loads = sent(start, "edit_resume_intention");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].act, "get");
    EXPECT_EQ(loads[0].field("pid"), "7");
    EXPECT_EQ(testsupport::barTitle(*stack_), "求职意向");
    tapSave();
    const auto sentSaves = saves(start);
    ASSERT_EQ(sentSaves.size(), 1u);
    // The record's district_id, 3.31.311, is not sent as it stands: the sent district_id takes the
    // record's district, 31, while sdistrict 311 and subsite_id 3 go under their own names.
    const std::vector<std::pair<std::string, std::string>> fields = {{"pid", "11"},
                                                                     {"current", "2"},
                                                                     {"current_cn", "在职"},
                                                                     {"nature", "5"},
                                                                     {"nature_cn", "全职"},
                                                                     {"district_id", "31"},
                                                                     {"sdistrict", "311"},
                                                                     {"subsite_id", "3"},
                                                                     {"district_cn", "杭州/西湖/文三"},
                                                                     {"trade", "1"},
                                                                     {"trade_cn", "计算机"},
                                                                     {"intention_jobs_id", "7.71"},
                                                                     {"intention_jobs", "程序员"},
                                                                     {"wage", "6"},
                                                                     {"wage_cn", "3000-5000"}};
    for (const auto& [name, value] : fields) EXPECT_EQ(sentSaves[0].field(name), value) << name;
    EXPECT_EQ(top(), root.get());
}

TEST_F(JobIntentionTest, ChoicesGoIntoTheRecordAndAnEmptyChoiceIsAskedForAgain) {
    service.on(
        "classify",
        Service::status(1, base::Json::array({{{"id", 8}, {"parentid", 0}, {"categoryname", "面议"}}})));
    auto editor = openEditor(Service::status(1, intention()));
    // A single choice carries its title and its code.
    ASSERT_TRUE(tap(intentionValue(*editor, 5)));
    ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
    EXPECT_EQ(testsupport::barTitle(*stack_), "期望薪水");
    ASSERT_TRUE(tap(text("面议", top()->view().get())));
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    ASSERT_EQ(top(), editor.get());
    // Two trades, then an empty choice of functions.
    pickMany(3, {{"计算机", "1"}, {"金融", "12"}});
    // Several picks become one text with commas between the titles; the codes are joined in the
    // same order, so the save below sends trade 1,12.
    EXPECT_EQ(intentionValue(*editor, 3)->text(), "计算机,金融");
    // An empty choice empties the functions: the save asks for them (the codes of the trades go with
    // the save below).
    pickMany(4, {});
    EXPECT_EQ(intentionValue(*editor, 4)->text(), "请选择职能");
    size_t start = mark();
    tapSave();
    EXPECT_EQ(alertMessage(), "请选择职能");
    answerAlert("确定");
    EXPECT_TRUE(saves(start).empty());
    // The functions must be filled again first, or the next save would stop at the same alert and
    // never reach the service's refusal.
    pickMany(4, {{"程序员", "7.71"}});
    // A refused save keeps the screen and every choice.
    service.on("edit_resume_intention", "save", Service::status(0, nullptr, "期望地区选项无效"));
    tapSave();
    EXPECT_EQ(alertMessage(), "期望地区选项无效");
    answerAlert("确定");
    ASSERT_EQ(top(), editor.get());
    EXPECT_EQ(intentionValue(*editor, 3)->text(), "计算机,金融");
    EXPECT_EQ(intentionValue(*editor, 5)->text(), "面议");
    service.on("edit_resume_intention", "save", Service::status(1));
    // A new mark leaves out the request of the refused save, which would otherwise make the count
    // 2.
    start = mark();
    tapSave();
    const auto sentSaves = saves(start);
    ASSERT_EQ(sentSaves.size(), 1u);
    EXPECT_EQ(sentSaves[0].field("trade"), "1,12");
    EXPECT_EQ(sentSaves[0].field("trade_cn"), "计算机,金融");
    EXPECT_EQ(sentSaves[0].field("wage"), "8");
    EXPECT_EQ(sentSaves[0].field("wage_cn"), "面议");
}

TEST_F(JobIntentionTest, SaveWaitsForTheLoadAndWithoutARecordSendsNothing) {
    // "保存" while the section loads sends nothing.
    service.on("edit_resume_intention", "get", Service::status(1, intention("")));
    // Opened by hand because openEditor comes back with the load already answered, and the press
    // has to come before that.
    auto early = ui::make<IntentionCenterViewController>();
    early->setPid(7);
    size_t start = mark();
    stack_->pushAndDisplayViewController(early);
    // The action is sent with no time passed since the push, so the get is still open; the wait
    // after it lets the load finish and would also bring out a save sent too early.
    stack_->getRightBtn().at(0)->sendActions(ui::ControlEvent::TouchUpInside);
    advance(0.5);
    EXPECT_TRUE(saves(start).empty());
    // A record without a wage: the row shows its placeholder and is asked for.
    EXPECT_EQ(intentionValue(*early, 5)->text(), "请选择期望薪水");
    // The loaded record still has the wage code 6, so it is the missing wage_cn that makes the
    // editor ask.
    tapSave();
    EXPECT_EQ(alertMessage(), "请选择期望薪水");
    answerAlert("确定");
    stack_->dismissViewController();
    advance(0.5);

    // No record: no rows of placeholders, but the failed notice; "保存" sends nothing (never a save
    // for resume 0) and says the section must be loaded first; the notice asks for it again.
    auto editor = openEditor(Service::status(0, nullptr, "简历不存在"));
    EXPECT_EQ(intentionValue(*editor, 0), nullptr);
    EXPECT_TRUE(shows(frame::kLoadFailedText, editor->view().get()));
    // This mark comes after the failed load and stays in force past the tap on the notice, so the
    // list read there holds just the repeated get.
    start = mark();
    tapSave();
    EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
    answerAlert("确定");
    EXPECT_EQ(top(), editor.get());
    EXPECT_TRUE(sent(start, "edit_resume_intention").empty());
    // The reply has to be changed before the tap, since the tap asks for the section again and the
    // old reply would fail once more.
    service.on("edit_resume_intention", "get", Service::status(1, intention()));
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    const auto asked = sent(start, "edit_resume_intention");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].act, "get");
    EXPECT_FALSE(shows(frame::kLoadFailedText, editor->view().get()));
    ASSERT_NE(intentionValue(*editor, 5), nullptr);
    EXPECT_EQ(intentionValue(*editor, 5)->text(), "3000-5000");
}

TEST_F(JobIntentionTest, NewDistrictChoiceSendsItsOwnCodes) {
    struct Case {
        std::string ids;
        std::string district, sdistrict;
    };
    // Of the first pick's dotted parts, the second becomes district_id and the third sdistrict:
    // 4.13.130,3.31 gives 13 and 130, and the pick after the comma is ignored. A part that is
    // missing, not a number or as large as 99999999999 counts as 0 on its own, so 3.99999999999.5
    // gives 0 but keeps the 5.
    const std::vector<Case> cases = {
        {"3.12", "12", "0"}, {"3.12.0", "12", "0"}, {"4.13.130,3.31", "13", "130"},
        {"x.y.z", "0", "0"}, {"3", "0", "0"},       {"3.99999999999.5", "0", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        openEditor(Service::status(1, intention()));
        pickMany(2, {{"宁波/江北", c.ids}});
        EXPECT_EQ(intentionValue(*editor_, 2)->text(), "宁波/江北");
        const size_t start = mark();
        tapSave();
        const auto sentSaves = saves(start);
        ASSERT_EQ(sentSaves.size(), 1u);
        EXPECT_EQ(sentSaves[0].field("district_cn"), "宁波/江北");
        EXPECT_EQ(sentSaves[0].field("district_id"), c.district);
        EXPECT_EQ(sentSaves[0].field("sdistrict"), c.sdistrict);
        // The first part is not taken over: even for 4.13.130 the subsite stays the loaded
        // record's 3.
        EXPECT_EQ(sentSaves[0].field("subsite_id"), "3");
    }
}

}  // namespace
}  // namespace resumetest
