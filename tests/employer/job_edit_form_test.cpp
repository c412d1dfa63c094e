// The job editing form: the loaded job in the rows, the choosers the rows open, the job sent back
// on a save (as loaded where untouched, the choosers' codes where changed), a refused save, one save
// at a time and closing only while on top, "保存" before anything is loaded, and the keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "employer/EditJobViewController.h"
#include "employer/ShownJobRows.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace centretest {
namespace {

using base::Json;

// Sets the process's time zone while it lives.
class TimeZone {
  public:
    // The old value is copied into a string before `setenv` runs, because the pointer from
    // `getenv` may not stay valid once the variable changes. `tzset` then makes the C time
    // functions use the new zone.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was not set before is removed again, not left as an empty string, which the
    // C library could read as a zone of its own. The second `tzset` is needed so that later tests
    // format times in the zone they started with.
    ~TimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore the zone a second time, possibly after someone else had set another
    // one.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

  private:
    // Empty means `TZ` was not set at construction, which is different from set to an empty
    // string.
    std::optional<std::string> old_;
};

// A job as the service sends it for editing, every value present.
Json fullJob() {
    // The codes are numbers here and the deadline is a string, while a save sends everything as
    // text. `deadline` has no entry of that name in `kFullJobSent`: its value goes back as
    // `olddeadline`.
    return Json({{"id", 31},
                 {"uid", 2},
                 {"jobs_name", "后端工程师"},
                 {"nature", 3},
                 {"nature_cn", "全职"},
                 {"topclass", 2},
                 {"category", 21},
                 {"subclass", 215},
                 {"category_cn", "Java开发工程师"},
                 {"amount", 3},
                 {"subsite_id", 4},
                 {"district", 104},
                 {"sdistrict", 1041},
                 {"district_cn", "北京/海淀区"},
                 {"wage", 6},
                 {"wage_cn", "8000-12000元/月"},
                 {"education", 5},
                 {"education_cn", "本科"},
                 {"experience", 3},
                 {"experience_cn", "1-3年"},
                 {"contents", "负责服务端开发"},
                 {"add_mode", 1},
                 {"deadline", "1760000000"},
                 {"deadline_days", 30},
                 {"contact", "王经理"},
                 {"telephone", "0571-88886666"},
                 {"email", "hr@acme.example"}});
}

// What an untouched full job goes back as.
const std::map<std::string, std::string> kFullJobSent = {
    {"id", "31"},
    {"add_mode", "1"},
    {"jobs_name", "后端工程师"},
    {"nature", "3"},
    {"nature_cn", "全职"},
    {"topclass", "2"},
    {"category", "21"},
    {"subclass", "215"},
    {"category_cn", "Java开发工程师"},
    {"amount", "3"},
    {"subsite_id", "4"},
    {"district", "104"},
    {"sdistrict", "1041"},
    {"district_cn", "北京/海淀区"},
    {"wage", "6"},
    {"wage_cn", "8000-12000元/月"},
    {"education", "5"},
    {"education_cn", "本科"},
    {"experience", "3"},
    {"experience_cn", "1-3年"},
    {"contents", "负责服务端开发"},
    {"contact", "王经理"},
    {"telephone", "0571-88886666"},
    {"email", "hr@acme.example"},
    {"olddeadline", "1760000000"},
};

// The full job with some members replaced (a null value: the member is null) or left out.
Json jobWith(const std::map<std::string, Json>& changes, const std::vector<std::string>& without = {}) {
    // Changes are applied first and removals second, so a key named in both ends up missing. A
    // null member and a missing member are different inputs for the form, and the cases below use
    // both.
    Json job = fullJob();
    for (const auto& [key, value] : changes) job[key] = value;
    for (const std::string& key : without) job.erase(key);
    return job;
}

// A null pointer or a screen of another kind, the form itself included, gives the empty string, so
// a chooser that failed to open shows up as a mismatch and not as a crash.
std::string kindOf(ui::ViewController* screen) {
    if (dynamic_cast<EduViewController*>(screen)) return "EduViewController";
    if (dynamic_cast<MutableMenuViewController*>(screen)) return "MutableMenuViewController";
    if (dynamic_cast<MutableSubsiteViewController*>(screen)) return "MutableSubsiteViewController";
    if (dynamic_cast<IntruduceViewController*>(screen)) return "IntruduceViewController";
    return "";
}

// Signs in a company user and registers replies under which a load and a save both succeed. A test
// that needs another reply registers it again under the same names before the request is made,
// which for the load means before `openForm`.
class JobEditFormTest : public CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
        // The same two entries answer every `classify` request, whichever row asked. That is why
        // the wage chooser can later offer "兼职" with id 4.
        service.on("classify",
                   Service::status(1, Json::array({Json({{"id", 3}, {"categoryname", "全职"}}),
                                                   Json({{"id", 4}, {"categoryname", "兼职"}})})));
        service.on("edit_jobs", "editjobs", Service::status(1, fullJob()));
        service.on("edit_jobs", "editjobs_save", Service::status(1, fullJob(), "职位修改成功"));
    }
    // The bar's "保存".
    ui::Button& saveButton() { return *stack->getRightBtn().at(0); }
    // The row at a place of the form (the validity row at 5 included), tagged by its place + 1;
    // nullptr when the form has no such place.
    static ui::View* rowAtPlace(EditJobViewController& form, int place) {
        // Only the direct subviews of the scroll view are compared, by tag. Places count the
        // validity row, so the wage row is found at place 6 with tag 7, although the job's own row
        // numbers leave the validity row out.
        ui::ScrollView* scroll = ShownJobRows(form).scrollView();
        if (!scroll) return nullptr;
        for (const auto& v : scroll->subviews())
            if (v->tag() == place + 1) return v.get();
        return nullptr;
    }
    // Taps a row by its title, scrolled into view first.
    void tapRow(ui::View& row) {
        // The row has to be on screen and at rest before the tap. The assertion below ends only
        // this helper when it fails, not the test that called it.
        ShownJobRows::scrollTo(row);
        settle();
        ASSERT_TRUE(tap(testsupport::findIn<ui::Label>(&row)));
    }
    // The id must be set before the form is opened, because opening it sends the load request that
    // carries the id. The stack is new on each call, so the cases of a loop start from the same
    // depth.
    std::shared_ptr<EditJobViewController> openForm(int jid = 31) {
        auto form = ui::make<EditJobViewController>();
        form->setJid(jid);
        newStack();
        stack->setTabBarHidden(true);  // as the job list that opens it does
        return open(form);
    }
    // Loading and saving share the name "edit_jobs" and differ only in the act, so the act has to
    // be compared to tell them apart. `from` is a position taken with `mark()`; requests before it
    // are left out.
    std::vector<RecordedRequest> requests(size_t from, const std::string& act) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : sent(from, "edit_jobs")) {
            if (r.act == act) found.push_back(r);
        }
        return found;
    }
    std::vector<RecordedRequest> saves(size_t from) const { return requests(from, "editjobs_save"); }
};

TEST_F(JobEditFormTest, LoadedJobFillsTheRowsWithItsTextsCodesAndDeadline) {
    struct Case {
        const char* what;
        const char* zone;
        Json job;
        std::vector<std::string> texts;  // rows 0 to 11 of the job, the validity row apart
        std::vector<int> tags;           // nature, category, district, wage, education, experience, contents
        std::string deadline;
    };
    // The order is that of `coded` below. The codes stay the same in every case, since missing
    // texts or head counts do not touch them. The description has no code, so its tag is 0.
    const std::vector<int> fullTags = {3, 21, 104, 6, 5, 3, 0};
    // The deadline is in seconds since 1970 and is shown in local time as year to second without
    // separators. 1760000000 is 08:53:20 UTC on 9 October 2025: 16:53:20 in Shanghai at +8 and
    // 04:53:20 in New York at -4. A missing or null deadline leaves the prompt text. The
    // description row shows a count, not the text: "负责服务端开发" has 7 characters. A head count of -1
    // shows as empty, but 0 is a real value and shows as "0".
    const std::vector<Case> cases = {
        {"every value",
         "Asia/Shanghai",
         fullJob(),
         {"后端工程师", "全职", "Java开发工程师", "3", "北京/海淀区", "8000-12000元/月", "本科", "1-3年",
          "已输入7字", "王经理", "0571-88886666", "hr@acme.example"},
         fullTags,
         "20251009165320"},
        {"the deadline in another zone",
         "America/New_York",
         fullJob(),
         {"后端工程师", "全职", "Java开发工程师", "3", "北京/海淀区", "8000-12000元/月", "本科", "1-3年",
          "已输入7字", "王经理", "0571-88886666", "hr@acme.example"},
         fullTags,
         "20251009045320"},
        {"texts null or missing",
         "Asia/Shanghai",
         jobWith({{"jobs_name", nullptr},
                  {"nature_cn", nullptr},
                  {"category_cn", nullptr},
                  {"district_cn", nullptr},
                  {"wage_cn", nullptr},
                  {"contents", nullptr},
                  {"contact", nullptr}},
                 {"education_cn", "experience_cn", "telephone", "email"}),
         {"", "", "", "3", "", "", "", "", "", "", "", ""},
         fullTags,
         "20251009165320"},
        {"head count -1, no deadline",
         "Asia/Shanghai",
         jobWith({{"amount", -1}}, {"deadline"}),
         {"后端工程师", "全职", "Java开发工程师", "", "北京/海淀区", "8000-12000元/月", "本科", "1-3年",
          "已输入7字", "王经理", "0571-88886666", "hr@acme.example"},
         fullTags,
         "请输入有效天数"},
        {"head count 0, a null deadline",
         "Asia/Shanghai",
         jobWith({{"amount", 0}, {"deadline", nullptr}}),
         {"后端工程师", "全职", "Java开发工程师", "0", "北京/海淀区", "8000-12000元/月", "本科", "1-3年",
          "已输入7字", "王经理", "0571-88886666", "hr@acme.example"},
         fullTags,
         "请输入有效天数"},
    };
    // The rows that carry a code in the tag of their value view, in the same order as the `tags`
    // of a case.
    const int coded[] = {JobRows::Nature,    JobRows::Category,   JobRows::District, JobRows::Wage,
                         JobRows::Education, JobRows::Experience, JobRows::Contents};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // It must be in place before the form draws the deadline, and it lives to the end of the
        // iteration so that the next case starts from the original zone.
        TimeZone zone(c.zone);
        service.on("edit_jobs", "editjobs", Service::status(1, c.job));
        // Taken before the form opens, since opening is what sends the load counted below.
        const size_t from = mark();
        auto form = openForm(31);
        const auto loads = requests(from, "editjobs");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].field("id"), "31");
        EXPECT_EQ(loads[0].field("username"), "acme");
        EXPECT_EQ(loads[0].field("userpwd"), "pw");
        EXPECT_EQ(testsupport::barTitle(*stack), "修改职位");
        EXPECT_EQ(rightButton(), "保存");
        // Stops here when the rows did not come, before the reader below goes looking for them.
        ASSERT_TRUE(ShownJobRows(*form).drawn());
        const ShownJobRows rows(*form);
        // Runs over the job's own rows, so each `texts` list must hold `JobRows::kCount` entries.
        // The validity row is read separately below.
        for (int row = 0; row < JobRows::kCount; ++row) EXPECT_EQ(rows.text(row), c.texts[row]) << row;
        for (size_t i = 0; i < std::size(coded); ++i) EXPECT_EQ(rows.value(coded[i]).tag(), c.tags[i]) << i;
        ASSERT_NE(rows.validity(), nullptr);
        EXPECT_EQ(rows.validity()->text(), c.deadline);
        // Thirteen rows, tagged by their place: the validity row at 5 moves the wage row and those
        // below it down by one.
        EXPECT_EQ(rows.rowView(JobRows::District)->tag(), 5);
        EXPECT_EQ(rows.validity()->superview()->tag(), 6);
        EXPECT_EQ(rows.rowView(JobRows::Wage)->tag(), 7);
        EXPECT_EQ(rows.rowView(JobRows::Email)->tag(), 13);
        // The form has to leave before the next case replaces the reply and the time zone.
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobEditFormTest, RowsOpenThePublishingChoosersAndTheValidityRowNone) {
    struct Case {
        int formRow;
        const char* screen;  // "" : nothing opens
        std::string title;
    };
    // The first number is a place in the form with the validity row at 5 counted in, so the wage
    // row is 6 here. Places 0, 3 and 10 are typed into directly and open no screen. 13 is one past
    // the last place.
    const std::vector<Case> cases = {
        {0, "", ""},
        {1, "EduViewController", "职位性质分类"},
        {2, "MutableMenuViewController", "职位分类"},
        {3, "", ""},
        {4, "MutableSubsiteViewController", "选择地区"},
        {5, "", ""},
        {6, "EduViewController", "薪资待遇"},
        {7, "EduViewController", "学历要求"},
        {8, "EduViewController", "工作经验"},
        {9, "IntruduceViewController", "职位描述"},
        {10, "", ""},
        {13, "", ""},
    };
    auto form = openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formRow);
        // For place 13 there is no view and nothing is tapped; the check that the form is still on
        // top then holds trivially.
        if (ui::View* row = rowAtPlace(*form, c.formRow)) tapRow(*row);  // the form has 13 places
        if (!*c.screen) {
            EXPECT_EQ(top(), form.get());
            continue;
        }
        // The test stops on a wrong screen, because the steps below go back once and would
        // otherwise act on the form itself.
        ASSERT_EQ(kindOf(top()), c.screen);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        if (auto* editor = dynamic_cast<IntruduceViewController*>(top()))
            EXPECT_EQ(testsupport::findIn<ui::TextView>(editor->view().get())->text(),
                      "负责服务端开发");  // the loaded description
        // Goes back without choosing anything, so the rows keep their loaded values for the cases
        // that follow on the same form.
        stack->returnButtonClicked();
        settle();
        while (alert()) answerAlert("确定");
        // All cases share one form, so the loop must not go on while another screen covers it.
        ASSERT_EQ(top(), form.get());
        EXPECT_EQ(testsupport::barTitle(*stack), "修改职位");
    }
    // A tap on the validity row opens nothing either.
    ASSERT_TRUE(tap(ShownJobRows(*form).validity()->superview()));
    EXPECT_EQ(top(), form.get());
    // A tap on a chooser row does.
    ASSERT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Wage).get()));
    EXPECT_EQ(kindOf(top()), "EduViewController");
    // The choice comes from the shared `classify` reply, so the wage row takes the text "兼职" and,
    // as its tag, the id 4. Both parts must change together, since a save sends the text and the
    // code as separate fields.
    ASSERT_TRUE(tap("兼职"));
    ASSERT_TRUE(tapRightButton());
    settle();
    ASSERT_EQ(top(), form.get());
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Wage), "兼职");
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Wage).tag(), 4);
}

// The form has to keep the codes it loaded and not only the texts it shows: the category row shows
// one name, yet three ids go back for it. Each entry of `kFullJobSent` is compared, so a field
// that was dropped or blanked on the way fails under its own name.
TEST_F(JobEditFormTest, UntouchedSaveSendsBackWhatWasLoadedAndTheFormCloses) {
    auto form = openForm();
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    const auto got = saves(from);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].field("username"), "acme");
    EXPECT_EQ(got[0].field("userpwd"), "pw");
    for (const auto& [name, value] : kFullJobSent) EXPECT_EQ(got[0].field(name), value) << name;
    EXPECT_FALSE(alert());
    // The opener and the form make two controllers. One left means the form removed itself and
    // nothing below it.
    EXPECT_EQ(stack->controllers().size(), 1u);  // back on the screen that opened it
}

TEST_F(JobEditFormTest, ChosenCategoryAndDistrictReplaceTheirCodesTheRestStaysAsLoaded) {
    struct Case {
        const char* what;
        // The first string is a path of ids joined by dots, from the widest level to the
        // narrowest. The second is the name shown in the row. `nullopt` leaves that row untouched.
        std::optional<std::pair<std::string, std::string>> category, district;  // id path, name
        std::map<std::string, std::string> sent;                                // over the loaded job
    };
    // The two choosers treat a short path differently. A category path resets the levels it lacks,
    // so "3.31" sends subclass 0 and "3" sends category 0 as well. A district path of one part
    // replaces the site only, and the loaded 104 and 1041 are still sent. With three parts,
    // "1.12.121" fills site 1, district 12 and sdistrict 121.
    const std::vector<Case> cases = {
        {"category of three levels",
         std::pair<std::string, std::string>{"3.31.312", "销售代表"},
         std::nullopt,
         {{"topclass", "3"}, {"category", "31"}, {"subclass", "312"}, {"category_cn", "销售代表"}}},
        {"category of two levels",
         std::pair<std::string, std::string>{"3.31", "销售"},
         std::nullopt,
         {{"topclass", "3"}, {"category", "31"}, {"subclass", "0"}, {"category_cn", "销售"}}},
        {"category of one level",
         std::pair<std::string, std::string>{"3", "销售类"},
         std::nullopt,
         {{"topclass", "3"}, {"category", "0"}, {"subclass", "0"}, {"category_cn", "销售类"}}},
        {"district of one part: the site only",
         std::nullopt,
         std::pair<std::string, std::string>{"1", "杭州"},
         {{"subsite_id", "1"}, {"district", "104"}, {"sdistrict", "1041"}, {"district_cn", "杭州"}}},
        {"district of three parts",
         std::nullopt,
         std::pair<std::string, std::string>{"1.12.121", "杭州/西湖区/文三路"},
         {{"subsite_id", "1"},
          {"district", "12"},
          {"sdistrict", "121"},
          {"district_cn", "杭州/西湖区/文三路"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save is refused on purpose: the form then stays open, and the request it sent can
        // still be examined.
        service.on("edit_jobs", "editjobs_save", Service::status(0, nullptr, "不再修改"));
        auto form = openForm();
        // The chooser's callback is called directly with a path and a name, which tests paths of
        // each length without a chooser screen that would have to offer them.
        if (c.category) form->MutableMenuSelectedId(0, c.category->first, c.category->second, "x");
        if (c.district) form->subsiteSelectedThisIdString(c.district->first, c.district->second);
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), "不再修改");
        answerAlert("确定");
        const auto got = saves(from);
        ASSERT_EQ(got.size(), 1u);
        // Starts from what an untouched job sends and overwrites only the fields named by the
        // case. Everything else is thereby checked to be unchanged, so a category choice that
        // disturbed the district codes would fail here.
        std::map<std::string, std::string> expected = kFullJobSent;
        for (const auto& [name, value] : c.sent) expected[name] = value;
        for (const auto& [name, value] : expected) EXPECT_EQ(got[0].field(name), value) << name;
        EXPECT_EQ(top(), form.get());
        // The refused form is still on the stack and has to be removed by hand before the next
        // case opens its own.
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobEditFormTest, SaveAlertsTheFirstRowTheLoadedJobLacks) {
    struct Case {
        const char* what;
        Json job;
        std::string alert;  // "" : the job is sent
    };
    // Empty, null and missing texts all count as lacking. When two values are missing, the alert
    // names the row that comes first in the form: experience stands before e-mail, so "请选择工作经验" is
    // expected. A head count of -1 counts as not entered. The last case has an empty alert, which
    // means the job is sent.
    const std::vector<Case> cases = {
        {"no name", jobWith({{"jobs_name", ""}}), "请输入职位名称"},
        {"no nature text", jobWith({{"nature_cn", nullptr}}), "请选择职位性质"},
        {"head count -1", jobWith({{"amount", -1}}), "请输入人数"},
        {"no district text", jobWith({{"district_cn", ""}}), "请选择工作地区"},
        {"no description", jobWith({}, {"contents"}), "请输入职位描述"},
        {"no e-mail and no experience", jobWith({{"email", ""}, {"experience_cn", ""}}), "请选择工作经验"},
        {"no deadline: the validity row is not walked", jobWith({}, {"deadline"}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("edit_jobs", "editjobs", Service::status(1, c.job));
        auto form = openForm();
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        // Either the alert or the request is expected, not both: a job that lacks a value must not
        // reach the service.
        EXPECT_EQ(saves(from).size(), c.alert.empty() ? 1u : 0u);
        if (!c.alert.empty()) {
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_EQ(top(), form.get());
            stack->dismissViewController();
        } else {
            // The field is still sent when the job had no deadline, with an empty value. A request
            // without the field would not compare equal to the empty string.
            EXPECT_EQ(saves(from)[0].field("olddeadline"), "");
            EXPECT_EQ(stack->controllers().size(), 1u);
        }
        settle();
    }
    // The description editor returning once fills the row, also with no text.
    service.on("edit_jobs", "editjobs", Service::status(1, jobWith({}, {"contents"})));
    auto form = openForm();
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Contents), "");
    // Stands in for the editor handing back its result: the text and its length, 4 characters. The
    // row then shows the count "已输入4字", and the text itself is seen only in the request.
    form->IntruduceGetContent("负责测试", 4);
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Contents), "已输入4字");
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    ASSERT_EQ(saves(from).size(), 1u);
    // This job was loaded without a description, so the value sent can only come from the
    // callback. It also shows that the row no longer counts as lacking.
    EXPECT_EQ(saves(from)[0].field("contents"), "负责测试");
}

TEST_F(JobEditFormTest, RefusedSaveKeepsEveryRowAndOneSaveRunsAtATime) {
    // The delay leaves time for a second tap and for the check of the button while the first save
    // is still running.
    service.on("edit_jobs", "editjobs_save", Service::slow(1, Service::status(0, nullptr, "请填写联系电话")));
    auto form = openForm();
    // The contact is edited first, so that the refusal is tested against a value that differs from
    // the loaded one. The typed "2" lands after the existing text and gives "王经理2".
    ASSERT_TRUE(tap(&ShownJobRows(*form).field(JobRows::Contact)));
    type("2");
    pressReturn();
    settle();
    // The texts are taken after the edit and before the save; a form that reloaded the job after
    // the refusal would lose the edit and differ from them.
    std::vector<std::string> before;
    before.reserve(JobRows::kCount);
    for (int row = 0; row < JobRows::kCount; ++row) before.push_back(ShownJobRows(*form).text(row));
    const size_t from = mark();
    device->tap(saveButton());
    device->tap(saveButton());  // a quick second tap while the first save runs
    // Checked before time moves on, while the reply is still outstanding.
    EXPECT_FALSE(saveButton().isEnabled());
    // Long enough for the delayed reply to arrive and the alert to come up.
    advance(1.5);
    EXPECT_EQ(saves(from).size(), 1u);
    EXPECT_EQ(alertMessage(), "请填写联系电话");
    answerAlert("确定");
    EXPECT_EQ(top(), form.get());
    for (int row = 0; row < JobRows::kCount; ++row)
        EXPECT_EQ(ShownJobRows(*form).text(row), before[row]) << row;
    EXPECT_EQ(ShownJobRows(*form).text(JobRows::Contact), "王经理2");
    // The button must come back after a refusal, or the user could not correct the form and try
    // again.
    EXPECT_TRUE(saveButton().isEnabled());

    // Accepted: two taps still send one save, and the form closes once.
    service.on("edit_jobs", "editjobs_save", Service::slow(1, Service::status(1, fullJob())));
    device->tap(saveButton());
    device->tap(saveButton());
    advance(1.5);
    // Counted from the same mark as before: one refused save and one accepted save make 2,
    // although the button was tapped four times.
    EXPECT_EQ(saves(from).size(), 2u);
    EXPECT_EQ(saves(from)[1].field("contact"), "王经理2");
    // A form that closed twice would also have taken the screen below it away.
    EXPECT_EQ(stack->controllers().size(), 1u);
    settle();  // gone from the stack: nothing more
    EXPECT_EQ(saves(from).size(), 2u);
    EXPECT_EQ(stack->controllers().size(), 1u);
}

TEST_F(JobEditFormTest, SaveThatLandsUnderAnotherScreenClosesTheFormOnlyOnceBackOnTop) {
    // The reply must come late enough for another screen to be pushed before it lands.
    service.on("edit_jobs", "editjobs_save", Service::slow(1, Service::status(1, fullJob())));
    auto form = openForm();
    device->tap(saveButton());
    // Another screen comes over the form while the save runs.
    stack->pushAndDisplayViewController(ui::make<EduViewController>());
    // Moves past the delay, so the success arrives while the form is covered.
    advance(2);
    ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);  // the form did not pop the screen over it
    // The opener, the form and the screen above it. The form has to remember that it should close
    // and not remove whatever happens to be on top.
    EXPECT_EQ(stack->controllers().size(), 3u);
    stack->dismissViewController();
    // Gives the form, now on top again, time to carry out the close it had put off.
    advance(1);
    EXPECT_EQ(stack->controllers().size(), 1u);  // back on top, it left, and only it
    // Counted from the start of the test: coming back on top closes the form but does not send the
    // job again.
    EXPECT_EQ(saves(0).size(), 1u);
}

// A job that did not come draws no rows but the failed notice: "保存" sends nothing (it says the job
// must be loaded first) and a tap on the notice loads again.
TEST_F(JobEditFormTest, SaveBeforeALoadSendsNothingAndTheNoticeLoadsAgain) {
    // `failure` is the reply to the first load, and `alert` is the service's message that is
    // expected on the screen.
    struct Case {
        const char* what;
        Service failure;
        std::string alert;
    };
    // Two ways to end up without a job: a refusal, and a reply that reports success but carries no
    // data. Both have to be treated as a failed load, and both show the message of the reply.
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "职位不存在或无权操作"), "职位不存在或无权操作"},
        {"no job data", Service::status(1, nullptr, "出错了"), "出错了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("edit_jobs", "editjobs", c.failure);
        // Taken before opening, so the counts below include the load made by the form itself.
        const size_t from = mark();
        auto form = openForm();
        EXPECT_EQ(alertMessage(), c.alert);
        answerAlert("确定");
        // No rows may be drawn from a failed load, as a save from empty rows could overwrite the
        // real job.
        EXPECT_FALSE(ShownJobRows(*form).drawn());
        EXPECT_TRUE(shows(frame::kLoadFailedText, form->view().get()));
        EXPECT_EQ(rightButton(), "保存");

        // "保存" sends nothing, not even the load: it says the job must be loaded first.
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
        answerAlert("确定");
        EXPECT_TRUE(saves(from).empty());
        // Still only the load from opening the form, so "保存" did not quietly start another.
        EXPECT_EQ(requests(from, "editjobs").size(), 1u);
        EXPECT_FALSE(ShownJobRows(*form).drawn());

        // The notice loads again: a second tap during the load starts no second one, and the rows come.
        service.on("edit_jobs", "editjobs", Service::slow(1, Service::status(1, fullJob())));
        // The search is limited to the form's own view, so that the same text elsewhere on the
        // screen cannot be tapped by mistake.
        ui::View* notice = text(frame::kLoadFailedText, form->view().get());
        ASSERT_NE(notice, nullptr);
        device->tap(*notice);
        device->tap(*notice);  // a quick second tap while it loads
        advance(1.5);
        EXPECT_TRUE(saves(from).empty());
        // One load from opening and one from the notice; the quick second tap added none.
        EXPECT_EQ(requests(from, "editjobs").size(), 2u);
        ASSERT_TRUE(ShownJobRows(*form).drawn());
        // The notice must go once the rows are there, otherwise a tap on it could load over edits
        // already made.
        EXPECT_FALSE(shows(frame::kLoadFailedText, form->view().get()));
        EXPECT_EQ(ShownJobRows(*form).text(JobRows::Name), "后端工程师");
        EXPECT_EQ(top(), form.get());
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobEditFormTest, FieldLowOnTheFormIsMovedAboveTheKeyboardAndBack) {
    auto form = openForm();
    // The e-mail row is the last of the thirteen, so it is the one most certain to lie under the
    // keyboard.
    ASSERT_TRUE(tap(&ShownJobRows(*form).field(JobRows::Email)));
    advance(0.5);
    // The frame of the whole scroll view moves up; this is not its content offset. With the
    // keyboard gone, the frame must return to exactly 0.
    EXPECT_LT(ShownJobRows(*form).scrollView()->frame().y(), 0);
    pressReturn();
    advance(0.5);
    EXPECT_EQ(ShownJobRows(*form).scrollView()->frame().y(), 0);

    // The form gone, its keyboard observation goes with it.
    std::weak_ptr<EditJobViewController> gone = form;
    // Drops the test's own reference, and the dismissal drops the one held by the stack. If an
    // observer kept a strong reference to the form, the weak pointer would not expire.
    form.reset();
    stack->dismissViewController();
    settle();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace centretest
