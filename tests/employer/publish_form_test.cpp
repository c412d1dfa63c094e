// The job publishing form: the choosers each row opens and what they hand back, the checking walk of
// a save, the job as the service receives it, a refused save, one save at a time, and the keyboard.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "employer/PublishViewController.h"
#include "employer/ShownJobRows.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "support/CentreFixture.h"
#include "support/Drawn.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace centretest {
namespace {

// Two entries of every code table.
base::Json codes() {
    // The ids 3 and 4 differ from the list positions 0 and 1, so a row that kept the position
    // instead of the id would fail the tag and request checks.
    return base::Json::array({base::Json({{"id", 3}, {"parentid", 0}, {"categoryname", "全职"}}),
                              base::Json({{"id", 4}, {"parentid", 0}, {"categoryname", "兼职"}})});
}

// The picker or editor class of a screen ("" for any other).
std::string kindOf(ui::ViewController* screen) {
    // A null screen fails each cast too and ends in "", so a comparison with the result reports a
    // mismatch instead of crashing.
    if (dynamic_cast<EduViewController*>(screen)) return "EduViewController";
    if (dynamic_cast<MutableMenuViewController*>(screen)) return "MutableMenuViewController";
    if (dynamic_cast<MutableSubsiteViewController*>(screen)) return "MutableSubsiteViewController";
    if (dynamic_cast<IntruduceViewController*>(screen)) return "IntruduceViewController";
    return "";
}

// Keeps the form's helpers together: open it, fill its rows, read back what was saved. The ASSERT
// checks in the void helpers end just the helper they stand in, not the test, so after a failed
// step later steps still run and may report failures of their own.
class PublishFormTest : public CentreFixture {
  protected:
    void SetUp() override {
        // Overriding SetUp replaces the fixture's version, so it has to be called by hand; the
        // lines after it add to what it prepared.
        CentreFixture::SetUp();
        // The name and password here are the "username" and "userpwd" that the publishing test
        // expects in the saved job.
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
        // The same two codes answer whichever table is asked for, so a wrong table shows up in the
        // recorded request, not in the options listed.
        service.on("classify", Service::status(1, codes()));
    }
    std::shared_ptr<PublishViewController> openForm(int mode = 1) {
        auto form = ui::make<PublishViewController>();
        // The mode is set before the form is opened and goes out with the job as "add_mode".
        form->setMode(mode);
        // A new stack per call lets tests that loop over cases start each one on an empty form,
        // with no values left from the case before.
        newStack();
        stack->setTabBarHidden(true);  // as the screens that open the form do
        return open(form);
    }
    // Types as a person would: tap to focus, type, then return to end the editing. The text goes
    // in at the focused field, so the tap has to succeed first.
    void typeInto(PublishViewController& form, int row, const std::string& text) {
        ASSERT_TRUE(tap(&ShownJobRows(form).field(row)));
        type(text);
        pressReturn();
        settle();
    }
    // Opens the row's single-choice list, ticks the option and confirms.
    void chooseCode(PublishViewController& form, int row, const std::string& option) {
        ASSERT_TRUE(tap(ShownJobRows(form).rowView(row).get()));
        ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
        ASSERT_TRUE(tap(option));
        // Ticking an option does not hand it back by itself; the right button confirms it and
        // closes the list.
        ASSERT_TRUE(tapRightButton());
        settle();
        // The next row can be tapped just when the form is on top again, so a list that stayed
        // open is caught here.
        ASSERT_EQ(top(), &form);
    }
    // Every row filled, except the text rows given (typed as given) and the choosers left out.
    void fill(PublishViewController& form, const std::map<int, std::string>& texts = {},
              const std::set<int>& unchosen = {}) {
        // Default texts by row. A map is walked in ascending row number, whatever order the
        // entries are written in.
        const std::map<int, std::string> typed = {{JobRows::Name, "后端工程师"},
                                                  {JobRows::Amount, "3"},
                                                  {JobRows::Contact, "王经理"},
                                                  {JobRows::Telephone, "0571-88886666"},
                                                  {JobRows::Email, "hr@acme.example"}};
        for (const auto& [row, text] : typed) {
            const auto given = texts.find(row);
            // A given text replaces the default, and an empty one means the row is not touched at
            // all: {Amount, ""} leaves the head count as the form opened it, while {Amount, "0"}
            // types a 0.
            const std::string value = given == texts.end() ? text : given->second;
            if (!value.empty()) typeInto(form, row, value);
        }
        for (int row : {JobRows::Nature, JobRows::Wage, JobRows::Education, JobRows::Experience}) {
            // Wage takes the second code (id 4) and the other three rows the first (id 3), so a
            // wage mixed up with another row shows in the job sent.
            if (!unchosen.count(row)) chooseCode(form, row, row == JobRows::Wage ? "兼职" : "全职");
        }
        // Category, district and description are handed over by calling the form's own callbacks,
        // which spares this helper from walking through those three screens.
        if (!unchosen.count(JobRows::Category))
            form.MutableMenuSelectedId(215, "2.21.215", "Java开发工程师", "技术/IT/软件开发/Java开发工程师");
        if (!unchosen.count(JobRows::District))
            form.subsiteSelectedThisIdString("1.12.121", "杭州/西湖区/文三路");
        // The second argument is the text's length in characters, which the row shows: 7 for these
        // seven.
        if (!unchosen.count(JobRows::Contents)) form.IntruduceGetContent("负责服务端开发", 7);
    }
    // Picks the job saves out of the requests recorded after the mark `from`; requests to the same
    // address with another "act" do not count.
    std::vector<RecordedRequest> saves(size_t from) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : sent(from, "add_jobs")) {
            if (r.act == "save") found.push_back(r);
        }
        return found;
    }
};

TEST_F(PublishFormTest, ChooserRowsOpenTheirPickersTitledAndSetUp) {
    struct Case {
        int row;
        const char* screen;
        std::string title;
        std::string table;  // the code table asked for; "" : none
    };
    // An empty table skips the code list checks. The category row has one because its screen is
    // checked separately, against the "jobs" table.
    const std::vector<Case> cases = {
        {JobRows::Nature, "EduViewController", "职位性质分类", "QS_jobs_nature"},
        {JobRows::Category, "MutableMenuViewController", "职位分类", ""},
        {JobRows::District, "MutableSubsiteViewController", "选择地区", ""},
        {JobRows::Wage, "EduViewController", "薪资待遇", "QS_wage"},
        {JobRows::Education, "EduViewController", "学历要求", "QS_education"},
        {JobRows::Experience, "EduViewController", "工作经验", "QS_experience"},
        {JobRows::Contents, "IntruduceViewController", "职位描述", ""},
    };
    // One form serves every case, so a case has to end with the form on top and its own title and
    // button back.
    auto form = openForm();
    EXPECT_EQ(testsupport::barTitle(*stack), "发布职位");
    EXPECT_EQ(rightButton(), "发布");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Marked before the tap: the choosers share the "classify" address, and without a fresh
        // mark a request of an earlier row could satisfy this one.
        const size_t from = mark();
        ASSERT_TRUE(tap(ShownJobRows(*form).rowView(c.row).get()));
        // The checks below read the chooser's own title and view, so a wrong screen ends the test
        // here.
        ASSERT_EQ(kindOf(top()), c.screen);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        EXPECT_NE(rightButton(), "发布");  // the form's button left with it
        if (!c.table.empty()) {
            bool asked = false;
            // One request has to carry both the right table and parent 0. Further requests to the
            // same address do no harm, as the results are joined with "or".
            for (const auto& r : sent(from, "classify"))
                asked |= r.field("categorytype") == c.table && r.field("parentid") == "0";
            EXPECT_TRUE(asked);
            EXPECT_EQ(testsupport::choiceOptionsIn(top()->view().get()),
                      std::vector<std::string>({"全职", "兼职"}));
        }
        if (dynamic_cast<MutableMenuViewController*>(top())) {
            // It lists the jobs' code table.
            bool listed = false;
            for (const auto& r : sent(from, "classify")) listed |= r.field("categorytype") == "jobs";
            EXPECT_TRUE(listed);
        }
        if (dynamic_cast<MutableSubsiteViewController*>(top()))
            EXPECT_EQ(testsupport::barTitle(*stack), "选择地区");
        // Leaves without choosing anything. Alerts still up are then answered one after another,
        // so that none stands between this case and the next tap.
        stack->returnButtonClicked();
        settle();
        while (alert()) answerAlert("确定");
        ASSERT_EQ(top(), form.get());
        EXPECT_EQ(testsupport::barTitle(*stack), "发布职位");
        EXPECT_EQ(rightButton(), "发布");
    }
    // A text row is no chooser.
    ASSERT_TRUE(tap(text("职位名称")));
    // The tap may start editing, but no screen may open above the form.
    EXPECT_EQ(top(), form.get());
}

TEST_F(PublishFormTest, ChosenValuesShowInTheirRows) {
    auto form = openForm();
    chooseCode(*form, JobRows::Wage, "兼职");
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Wage).text(), "兼职");
    // The label's tag holds the code's id, 4, and not its position in the list, 1. The save sends
    // that id as "wage".
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Wage).tag(), 4);
    // With two entries the valid positions are 0 and 1, so 2 and -1 are the nearest ones outside
    // on either side.
    form->selectIndex(2);  // outside the list: nothing changes
    form->selectIndex(-1);
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Wage).text(), "兼职");
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Wage).tag(), 4);

    // The category row shows the entry's own name, the district row the whole path.
    form->MutableMenuSelectedId(215, "2.21.215", "Java开发工程师", "技术/IT/软件开发/Java开发工程师");
    // A path of two parts is enough here; the row shows the names exactly as handed over.
    form->subsiteSelectedThisIdString("1.12", "杭州/西湖区");
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Category).text(), "Java开发工程师");
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::District).text(), "杭州/西湖区");

    // The description: its count, and the text handed back to the editor next time.
    ASSERT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Contents).get()));
    auto* editor = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(testsupport::findIn<ui::TextView>(editor->view().get())->text(), "");
    // Handed over while the editor is still open. An empty description is shown as a count of 0,
    // not as an untouched row.
    form->IntruduceGetContent("", 0);
    stack->dismissViewController();
    settle();
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Contents).text(), "已输入0字");
    form->IntruduceGetContent("五个字的话", 5);
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Contents).text(), "已输入5字");
    ASSERT_TRUE(tap(ShownJobRows(*form).rowView(JobRows::Contents).get()));
    // Looked up again because the first editor was dismissed; the old pointer must not be used
    // after that.
    editor = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(testsupport::findIn<ui::TextView>(editor->view().get())->text(), "五个字的话");
    stack->dismissViewController();
    settle();

    // The clear button empties only its own row.
    typeInto(*form, JobRows::Name, "销售");
    // The second text row is filled as well, so that a button clearing the wrong row, or both,
    // would be noticed.
    typeInto(*form, JobRows::Contact, "李");
    // The clear button is found by its place, the fourth subview of the row. Adding or reordering
    // subviews in the row means changing this index.
    const auto& clearName = ShownJobRows(*form).rowView(JobRows::Name)->subviews()[3];
    ASSERT_TRUE(tap(clearName.get()));
    EXPECT_EQ(ShownJobRows(*form).field(JobRows::Name).text(), "");
    EXPECT_EQ(ShownJobRows(*form).field(JobRows::Contact).text(), "李");
}

TEST_F(PublishFormTest, SaveAlertsTheFirstMissingRowWithItsPlaceholder) {
    struct Case {
        const char* what;
        std::map<int, std::string> texts;
        std::set<int> unchosen;
        std::string alert;   // "" : the job is sent
        std::string amount;  // as sent
    };
    // An empty alert means the job goes out and its amount is compared; in the other cases the
    // amount is not looked at. A count of "0" is an entry, but 99999999999, beyond a 32-bit int,
    // is treated as missing. Text equal to the row's placeholder counts as empty. When contact and
    // experience are both missing, the experience alert wins, so the walk reaches that row first.
    const std::vector<Case> cases = {
        {"everything", {}, {}, "", "3"},
        {"head count 0", {{JobRows::Amount, "0"}}, {}, "", "0"},
        {"head count empty", {{JobRows::Amount, ""}}, {}, "请输入人数", ""},
        // The count's number pad takes digits only: what else is typed never reaches the row.
        {"head count typed with a space", {{JobRows::Amount, " 1"}}, {}, "", "1"},
        {"head count typed with a sign", {{JobRows::Amount, "-1"}}, {}, "", "1"},
        {"head count typed with a letter", {{JobRows::Amount, "1a"}}, {}, "", "1"},
        {"head count typed with letters only", {{JobRows::Amount, "ab"}}, {}, "请输入人数", ""},
        {"head count too large", {{JobRows::Amount, "99999999999"}}, {}, "请输入人数", ""},
        {"name empty", {{JobRows::Name, ""}}, {}, "请输入职位名称", ""},
        {"name is the placeholder", {{JobRows::Name, "请输入职位名称"}}, {}, "请输入职位名称", ""},
        {"e-mail is the placeholder", {{JobRows::Email, "请输入邮箱"}}, {}, "请输入邮箱", ""},
        {"nature not chosen", {}, {JobRows::Nature}, "请选择职位性质", ""},
        {"category not chosen", {}, {JobRows::Category}, "请选择招聘职位", ""},
        {"district not chosen", {}, {JobRows::District}, "请选择工作地区", ""},
        {"description not written", {}, {JobRows::Contents}, "请输入职位描述", ""},
        {"the first of two", {{JobRows::Contact, ""}}, {JobRows::Experience}, "请选择工作经验", ""},
    };
    // The service refuses even a complete job, so the form stays open in every case and the last
    // check of the loop holds for both branches.
    service.on("add_jobs", Service::status(0, nullptr, "不再发布"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = openForm();
        fill(*form, c.texts, c.unchosen);
        // Marked after the filling, so what is read back belongs to the tap on "发布".
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        const auto sentJobs = saves(from);
        if (!c.alert.empty()) {
            EXPECT_EQ(alertMessage(), c.alert);
            EXPECT_TRUE(sentJobs.empty());
        } else {
            // The service's own words show that the job got past the form's checks; a missing row
            // would have raised its placeholder instead.
            EXPECT_EQ(alertMessage(), "不再发布");
            // Stops here unless there is exactly one save, as the next line reads the first
            // element.
            ASSERT_EQ(sentJobs.size(), 1u);
            EXPECT_EQ(sentJobs[0].field("amount"), c.amount);
        }
        answerAlert("确定");
        EXPECT_EQ(top(), form.get());
    }
}

TEST_F(PublishFormTest, PublishedJobReachesTheServiceAsFilledAndTheFormCloses) {
    service.on("add_jobs", Service::status(1, base::Json({{"pid", 41}}), "职位发布成功"));
    // Mode 2 and not the default 1, so a form that ignored its mode would send the wrong
    // "add_mode".
    auto form = openForm(2);
    fill(*form);
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    const auto sentJobs = saves(from);
    ASSERT_EQ(sentJobs.size(), 1u);
    // The id paths are split at the dots: "2.21.215" goes out as topclass 2, category 21, subclass
    // 215, and "1.12.121" as subsite_id 1, district 12, sdistrict 121. The category's name is the
    // entry's own, the district's the whole path. The chosen codes go out twice, as id and as
    // name.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"username", "acme"},
        {"userpwd", "pw"},
        {"add_mode", "2"},
        {"jobs_name", "后端工程师"},
        {"nature", "3"},
        {"nature_cn", "全职"},
        {"topclass", "2"},
        {"category", "21"},
        {"subclass", "215"},
        {"category_cn", "Java开发工程师"},
        {"amount", "3"},
        {"district", "12"},
        {"sdistrict", "121"},
        {"district_cn", "杭州/西湖区/文三路"},
        {"subsite_id", "1"},
        {"wage", "4"},
        {"wage_cn", "兼职"},
        {"education", "3"},
        {"education_cn", "全职"},
        {"experience", "3"},
        {"experience_cn", "全职"},
        {"contents", "负责服务端开发"},
        {"contact", "王经理"},
        {"telephone", "0571-88886666"},
        {"email", "hr@acme.example"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(sentJobs[0].field(name), value) << name;
    // A published job closes the form without an alert, unlike a refused one.
    EXPECT_FALSE(alert());
    EXPECT_EQ(stack->controllers().size(), 1u);  // back on the screen that opened it
}

// The head count's number pad takes digits only, whatever keyboard types into it: letters, signs and
// emoji typed on the window's keys or pasted never reach the field, so the count a person sees filled
// is the count sent.
TEST_F(PublishFormTest, TheHeadCountTakesDigitsOnlyFromAnyKeyboard) {
    service.on("add_jobs", Service::status(1, base::Json({{"pid", 41}}), "职位发布成功"));
    auto form = openForm();
    // Every other row is filled, so the save at the end depends on the head count alone.
    fill(*form, {{JobRows::Amount, ""}});
    ui::TextField& amount = ShownJobRows(*form).field(JobRows::Amount);
    ASSERT_TRUE(tap(&amount));
    // The digits 1, 2 and 5 stay and the letter, sign and emoji drop out, which leaves "125".
    for (const char* key : {"1", "2", "a", "-", "5", "😀"}) type(key);
    EXPECT_EQ(testsupport::shownText(amount), "125");
    // A pasted text is filtered character by character and not refused whole: the 0 is kept and
    // "125" becomes "1250".
    type("人 0");  // pasted
    EXPECT_EQ(testsupport::shownText(amount), "1250");
    pressReturn();
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    EXPECT_EQ(alertMessage(), "");
    const auto sentJobs = saves(from);
    ASSERT_EQ(sentJobs.size(), 1u);
    EXPECT_EQ(sentJobs[0].field("amount"), "1250");
}

// A job title longer than its row's field scrolls whole while it is typed, the caret at its end in
// sight, and once typed shows its start ending in "…", not a character cut at the field's edge.
TEST_F(PublishFormTest, ALongTitleShowsItsStartEndingInAnEllipsisOnceTyped) {
    auto form = openForm();
    const std::string title = "高级软件开发工程师（支付与结算后端方向）";
    ui::TextField& name = ShownJobRows(*form).field(JobRows::Name);
    ASSERT_TRUE(tap(&name));
    type(title);
    // Read while the field is still being edited. The view follows the caret at the end, so it is
    // the start of the title that is out of sight.
    auto line = testsupport::drawn::fieldLine(name);
    EXPECT_EQ(line.text, title);
    EXPECT_TRUE(line.cutAtLeft);
    EXPECT_FALSE(line.cutAtRight);
    EXPECT_LE(name.caretRect().maxX(), name.textRect().maxX());
    pressReturn();
    // Measured again, since the drawn line changes once editing ends.
    line = testsupport::drawn::fieldLine(name);
    EXPECT_TRUE(testsupport::drawn::showsStartEndingInEllipsis(line, title)) << line.text;
    // The ellipsis belongs to the drawing alone; the field's text is still the full title.
    EXPECT_EQ(name.text(), title);
}

TEST_F(PublishFormTest, CategoryAndDistrictPathsOfEveryLength) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> categories, districts;  // id path, name, in order
        std::map<std::string, std::string> sent;
    };
    // Category parts missing from the path go out as 0, also after a longer choice: "2.21.215"
    // followed by "3" gives topclass 3, category 0, subclass 0. A district keeps the parts that a
    // shorter path does not give: "1.12.121" followed by "5.51" gives subsite_id 5, district 51,
    // sdistrict 121. With "5" alone the other two are 0.
    const std::vector<Case> cases = {
        {"category of one level",
         {{"2", "技术"}},
         {{"1.12.121", "杭州/西湖区/文三路"}},
         {{"topclass", "2"}, {"category", "0"}, {"subclass", "0"}, {"category_cn", "技术"}}},
        {"category of two levels",
         {{"2.21", "软件开发"}},
         {{"1.12.121", "a"}},
         {{"topclass", "2"}, {"category", "21"}, {"subclass", "0"}, {"category_cn", "软件开发"}}},
        {"a shorter category after a longer one",
         {{"2.21.215", "开发"}, {"3", "销售"}},
         {{"1.12.121", "a"}},
         {{"topclass", "3"}, {"category", "0"}, {"subclass", "0"}, {"category_cn", "销售"}}},
        {"district of one part after three",
         {{"2.21.215", "开发"}},
         {{"1.12.121", "杭州/西湖区/文三路"}, {"5", "宁波"}},
         {{"subsite_id", "5"}, {"district", "12"}, {"sdistrict", "121"}, {"district_cn", "宁波"}}},
        {"district of two parts after three",
         {{"2.21.215", "开发"}},
         {{"1.12.121", "a/b/c"}, {"5.51", "宁波/海曙区"}},
         {{"subsite_id", "5"}, {"district", "51"}, {"sdistrict", "121"}, {"district_cn", "宁波/海曙区"}}},
        {"district of one part only",
         {{"2.21.215", "开发"}},
         {{"5", "宁波"}},
         {{"subsite_id", "5"}, {"district", "0"}, {"sdistrict", "0"}}},
    };
    service.on("add_jobs", Service::status(0, nullptr, "不再发布"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = openForm();
        // Category and district are left out because the case hands over its own paths; a default
        // choice made first would affect what a shorter path leaves behind.
        fill(*form, {}, {JobRows::Category, JobRows::District});
        // The entry id is passed as 0 throughout, yet the ids expected are those of the path: the
        // job is built from the path, not from this number.
        for (const auto& [ids, name] : c.categories) form->MutableMenuSelectedId(0, ids, name, "x/" + name);
        // Handed over in the order listed, since several cases are about what a second choice does
        // to the first.
        for (const auto& [ids, names] : c.districts) form->subsiteSelectedThisIdString(ids, names);
        const size_t from = mark();
        ASSERT_TRUE(tapRightButton());
        answerAlert("确定");
        const auto sentJobs = saves(from);
        ASSERT_EQ(sentJobs.size(), 1u);
        for (const auto& [name, value] : c.sent) EXPECT_EQ(sentJobs[0].field(name), value) << name;
    }
}

TEST_F(PublishFormTest, RefusedSaveKeepsEveryEntryAndOneSaveRunsAtATime) {
    service.on("add_jobs", Service::status(0, nullptr, "发布职位数量已达上限"));
    auto form = openForm();
    fill(*form);
    std::vector<std::string> before;
    before.reserve(JobRows::kCount);
    // Taken before the save, to be compared row by row after the refusal.
    for (int row = 0; row < JobRows::kCount; ++row) before.push_back(ShownJobRows(*form).text(row));
    const size_t from = mark();
    ui::Button& publish = *stack->getRightBtn().at(0);
    // Tapped on the device with no settling afterwards, so the save is still running when the
    // button is checked and tapped again.
    device->tap(publish);
    EXPECT_FALSE(publish.isEnabled());
    device->tap(publish);  // a quick second tap while the first save runs
    settle();
    // Counted after everything has settled, so a second save that was merely delayed would show up
    // too.
    EXPECT_EQ(saves(from).size(), 1u);
    EXPECT_EQ(alertMessage(), "发布职位数量已达上限");
    answerAlert("确定");
    EXPECT_EQ(top(), form.get());
    for (int row = 0; row < JobRows::kCount; ++row)
        EXPECT_EQ(ShownJobRows(*form).text(row), before[row]) << row;
    // The visible text alone would not reveal a lost id, so the tag of a chosen row is checked as
    // well.
    EXPECT_EQ(ShownJobRows(*form).value(JobRows::Nature).tag(), 3);
    EXPECT_TRUE(stack->getRightBtn().at(0)->isEnabled());
    ASSERT_TRUE(tapRightButton());  // "发布" works again
    // Still counted from the first mark: the refused save plus this one make two.
    EXPECT_EQ(saves(from).size(), 2u);
    answerAlert("确定");
}

TEST_F(PublishFormTest, FieldLowOnTheFormIsMovedAboveTheKeyboardAndBack) {
    auto form = openForm();
    ASSERT_TRUE(tap(&ShownJobRows(*form).field(JobRows::Email)));
    // Gives the form time to finish moving before its position is read.
    advance(0.5);
    // The scroll view's whole frame is shifted up, so its y turns negative; once the keyboard is
    // gone it has to be exactly 0 again.
    EXPECT_LT(ShownJobRows(*form).scrollView()->frame().y(), 0);
    type("a@b.cn");  // still shows and takes the typing
    EXPECT_EQ(ShownJobRows(*form).field(JobRows::Email).text(), "a@b.cn");
    pressReturn();
    advance(0.5);
    EXPECT_EQ(ShownJobRows(*form).scrollView()->frame().y(), 0);

    // The form gone, keyboard changes reach nothing of it.
    std::weak_ptr<PublishViewController> gone = form;
    // The test gives up its own reference first; otherwise the form would outlive its dismissal
    // and the weak pointer could not expire.
    form.reset();
    stack->dismissViewController();
    settle();
    EXPECT_TRUE(gone.expired());
}

// With the keyboard up, every text row below the one being edited still shows above the keyboard, so a
// finger can tap it (ScreenFixture::tap refuses a field the keyboard covers), and focus moved on
// without a tap (Tab in the window) brings the new field above the keyboard too.
TEST_F(PublishFormTest, WithTheKeyboardUpTheNextRowsCanBeTappedAndTyped) {
    auto form = openForm();
    // Compares the view's bottom edge with the keyboard's top edge, both in window coordinates,
    // where y grows downwards.
    const auto aboveKeyboard = [](const ui::View& v) {
        return v.convertRect(v.bounds(), nullptr).maxY() <= ui::Keyboard::shownFrame().y();
    };
    const std::vector<std::pair<int, std::string>> rows = {{JobRows::Name, "后端工程师"},
                                                           {JobRows::Amount, "3"},
                                                           {JobRows::Contact, "王经理"},
                                                           {JobRows::Telephone, "88886666"},
                                                           {JobRows::Email, "hr@acme.cn"}};
    // Return is not pressed between the rows, so the keyboard stays up and each field is reached
    // while another is being edited.
    for (const auto& [row, text] : rows) {
        SCOPED_TRACE(text);
        ui::TextField& field = ShownJobRows(*form).field(row);
        ASSERT_TRUE(tap(&field));
        advance(0.5);
        EXPECT_TRUE(field.isFirstResponder());
        EXPECT_TRUE(aboveKeyboard(field));
        type(text);
        EXPECT_EQ(field.text(), text);
    }
    // Focus moved back up without a tap, then down again.
    for (int row : {JobRows::Name, JobRows::Email}) {
        ui::TextField& field = ShownJobRows(*form).field(row);
        ASSERT_TRUE(field.becomeFirstResponder());
        advance(0.5);
        EXPECT_TRUE(aboveKeyboard(field));
        // Going from the e-mail row back to the name, the form has to come down again: a field
        // pushed out above the window would pass the keyboard check but fail this one.
        EXPECT_GE(field.convertRect(field.bounds(), nullptr).minY(), 0);
    }
    // A text typed in the first loop is still there after focus has moved around.
    EXPECT_EQ(ShownJobRows(*form).field(JobRows::Contact).text(), "王经理");
}

}  // namespace
}  // namespace centretest
