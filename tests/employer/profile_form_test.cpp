// The company's profile form: the load and the rows it builds, the name that may not be changed, the
// checking walk, the profile as the service receives it, what follows a save, and a form released
// while the keyboard still talks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/EditCompanyViewController.h"
#include "employer/ShownProfileRows.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "support/CentreFixture.h"
#include "support/Drawn.h"
#include "support/StackReading.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

using base::Json;
using Form = EditCompanyViewController;

// The length is relied on: the load test expects the row to read "已输入35字" for this text, so a
// change here needs the new count there too.
const std::string kIntro =
    "我们是一家专注于招聘服务的互联网公司，成立于二〇一〇年，员工三百人。！";  // 35 characters

// The stored profile as the service hands it back. Its codes 5 and 7 are not among those `codes()`
// offers, so a loaded row can only get its wording from the matching `_cn` field. Pass empty
// contents for a company without an introduction.
Json profile(const std::string& contents = kIntro) {
    return Json{{"id", 12},
                {"uid", 2},
                {"companyname", "甲公司"},
                {"nature", 5},
                {"nature_cn", "民营"},
                {"trade", 7},
                {"trade_cn", "互联网"},
                {"scale", 3},
                {"scale_cn", "100-499人"},
                {"district", 1},
                {"sdistrict", 9},
                {"district_cn", "杭州/西湖区"},
                {"address", "文三路1号"},
                {"contents", contents},
                {"contact", "王经理"},
                {"telephone", "0571-1234"},
                {"email", "hr@jia.example"}};
}

// The one reply to each "classify" request, so nature, trade and scale all offer the same two
// entries. That is why a form filled through the choosers sends 4 for all three.
Json codes() {
    return Json::array({Json({{"id", 3}, {"parentid", 0}, {"categoryname", "国企"}}),
                        Json({{"id", 4}, {"parentid", 0}, {"categoryname", "外企"}})});
}

class ProfileFormTest : public CentreFixture {
  protected:
    // The base fixture comes first, then the defaults: a member who has a profile, and the code
    // table. A test that wants the empty form calls `member(false)` before it opens one.
    void SetUp() override {
        CentreFixture::SetUp();
        member(true);
        service.on("classify", Service::status(1, codes()));
    }
    // The profile flag steers the form both ways. With it on, opening asks the service for the
    // profile and saving sends "save"; with it off, nothing is asked, the rows come up empty and
    // saving sends "add".
    void member(bool hasProfile) {
        InitData::setUser(
            T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = hasProfile});
    }
    // The form pushed over a company centre stub, as from the centre's edit button.
    std::shared_ptr<Form> openForm() {
        // The new stack already holds one screen, so with the form on top it counts two
        // controllers. The tests that save rely on this: one left means the form closed, two means
        // another screen took its place.
        newStack();
        stack->setTabBarHidden(true);
        return open(ui::make<Form>());
    }
    // Reads each row's text by index, from the text field of a typed row or the value label of a
    // chosen one. A field's placeholder is not part of its text, so an empty typed row reads "",
    // while an unset chooser row reads its prompt.
    std::array<std::string, Form::kRows> shown(Form& form) const {
        std::array<std::string, Form::kRows> texts;
        const ShownProfileRows rows(form);
        for (int i = 0; i < Form::kRows; ++i) {
            if (auto* f = rows.field(i)) texts[i] = f->text();
            if (auto* l = rows.value(i)) texts[i] = l->text();
        }
        return texts;
    }
    // Replaces the row's text as a person would: tap to focus, empty what was loaded, type, then
    // return to end the editing. Without the emptying, the typed text would join the loaded value.
    void typeInto(Form& form, int row, const std::string& text) {
        ASSERT_TRUE(tap(ShownProfileRows(form).field(row)));
        ShownProfileRows(form).field(row)->setText("");
        type(text);
        pressReturn();
        settle();
    }
    // Fills every row of an empty form, through the choosers and editors.
    void fillAll(Form& form) {
        // Each typed row gets its own caption plus "值", so a value sent under the wrong field name
        // shows up in the comparison.
        for (int row : {Form::Name, Form::Address, Form::Contact, Form::Telephone, Form::Email})
            typeInto(form, row, std::string(Form::caption(row)) + "值");
        // Picks the second entry, code 4, not the first, so a form that merely took the head of
        // the list would be noticed. The right button confirms the choice.
        for (int row : {Form::Nature, Form::Trade, Form::Scale}) {
            ASSERT_TRUE(tap(ShownProfileRows(form).rowView(row)));
            ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
            ASSERT_TRUE(tap("外企"));
            ASSERT_TRUE(tapRightButton());
            settle();
        }
        // The tap only proves that the row opens the district menu. The menu is then dismissed and
        // its answer given straight to the form: "1.9" becomes district 1 and sdistrict 9.
        ASSERT_TRUE(tap(ShownProfileRows(form).rowView(Form::District)));
        ASSERT_NE(dynamic_cast<MutableMenuViewController*>(top()), nullptr);
        stack->dismissViewController();
        settle();
        form.MutableMenuSelectedThisIdString("1.9", "杭州/西湖区");
        // Handled like the district: the editor is opened and dismissed, then the form receives
        // the text along with its length, 2 for "简介".
        ASSERT_TRUE(tap(ShownProfileRows(form).rowView(Form::Contents)));
        ASSERT_NE(dynamic_cast<IntruduceViewController*>(top()), nullptr);
        stack->dismissViewController();
        settle();
        form.IntruduceGetContent("简介", 2);
    }
};

TEST_F(ProfileFormTest, LoadBuildsTheRowsOnceItIsKnown) {
    const std::array<std::string, Form::kRows> placeholders = {
        "请输入企业名称",     "请输入企业性质", "请输入企业所属行业", "请输入企业规模", "请输入企业所在地",
        "请输入企业详细地址", "请输入企业介绍", "请输入联系人",       "请输入联系电话", "请输入邮箱"};
    // What `shown()` reads from a form with nothing in it: the prompt for the five chosen rows,
    // nothing for the five typed ones.
    const std::array<std::string, Form::kRows> typedEmpty = {"",
                                                             "请输入企业性质",
                                                             "请输入企业所属行业",
                                                             "请输入企业规模",
                                                             "请输入企业所在地",
                                                             "",
                                                             "请输入企业介绍",
                                                             "",
                                                             "",
                                                             ""};
    std::array<std::string, Form::kRows> full = {"甲公司",      "民营",          "互联网",     "100-499人",
                                                 "杭州/西湖区", "文三路1号",     "已输入35字", "王经理",
                                                 "0571-1234",   "hr@jia.example"};
    std::array<std::string, Form::kRows> noIntro = full;
    // A stored profile with empty contents leaves the row blank: neither the prompt of a form
    // never filled nor a count of zero.
    noIntro[Form::Contents] = "";
    // `asked` is the number of profile requests that opening the form makes. `rows` is compared
    // only when `built` is true, so the failing cases leave it empty.
    struct Case {
        const char* what;
        bool flag;
        Service reply;
        size_t asked;
        std::string alert;
        bool built;
        std::array<std::string, Form::kRows> rows;
    };
    // The "flag off" case is given a full profile on purpose: empty rows there show that no
    // request was made. A success without data also builds empty rows, unlike a refusal, which
    // builds none.
    const std::vector<Case> cases = {
        {"flag off", false, Service::status(1, profile()), 0, "", true, typedEmpty},
        {"full", true, Service::status(1, profile()), 1, "", true, full},
        {"no contents", true, Service::status(1, profile("")), 1, "", true, noIntro},
        // A refusal tells nothing of the stored profile: the rows wait, as for no reply.
        {"refused", true, Service::status(0, nullptr, "无资料"), 1, "无资料", false, {}},
        {"no profile stored", true, Service::status(1, nullptr), 1, "", true, typedEmpty},
        {"no reply",
         true,
         Service::noReply(),
         1,
         InitData::failureMessage(InitData::Failure::NoReply),
         false,
         {}},
    };
    EXPECT_EQ(base::text::utf16Length(kIntro), 35u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        member(c.flag);
        service.on("profile", c.reply);
        // Marked before the form opens, because the load is sent by the opening itself and has to
        // be counted.
        const size_t from = mark();
        auto form = openForm();
        EXPECT_EQ(alertMessage(), c.alert);
        while (alert()) answerAlert("确定");
        const auto asked = sent(from, "profile");
        // This has to be an ASSERT, since `asked[0]` is read below whenever a request was
        // expected.
        ASSERT_EQ(asked.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(asked[0].act, "get");
            EXPECT_EQ(asked[0].field("username"), "acme");
        }
        EXPECT_EQ(testsupport::barTitle(*stack), "编辑企业资料");
        EXPECT_EQ(rightButton(), "保存");
        EXPECT_EQ(ShownProfileRows(*form).built(), c.built);
        if (c.built) {
            EXPECT_EQ(shown(*form), c.rows);
            for (int i = 0; i < Form::kRows; ++i) {
                if (auto* f = ShownProfileRows(*form).field(i)) EXPECT_EQ(f->placeholder(), placeholders[i]);
            }
        }
        // The chosen rows carry their codes as tags. The district row carries the sub-district, 9,
        // not the district, 1.
        if (std::string(c.what) == "full") {
            EXPECT_EQ(ShownProfileRows(*form).value(Form::Nature)->tag(), 5);
            EXPECT_EQ(ShownProfileRows(*form).value(Form::Trade)->tag(), 7);
            EXPECT_EQ(ShownProfileRows(*form).value(Form::Scale)->tag(), 3);
            EXPECT_EQ(ShownProfileRows(*form).value(Form::District)->tag(), 9);
        }
        // The notice and the rows exclude each other: exactly one of them is there after any load.
        EXPECT_EQ(shows(frame::kLoadFailedText, form->view().get()), !c.built);
        if (!c.built) {
            // Nothing came: the rows wait, "保存" sends nothing, and a tap on the notice asks again.
            ASSERT_TRUE(tapRightButton());
            EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
            dismissAlert();
            // Still the one request of the failed load, so the save was stopped before it reached
            // the service.
            EXPECT_EQ(sent(from, "profile").size(), 1u);
            service.on("profile", Service::status(1, profile()));
            ASSERT_TRUE(tap(frame::kLoadFailedText));
            settle();
            EXPECT_FALSE(shows(frame::kLoadFailedText, form->view().get()));
            EXPECT_TRUE(ShownProfileRows(*form).built());
            EXPECT_EQ(shown(*form), full);
            // Two requests: the load that failed and the one made by tapping the notice.
            EXPECT_EQ(sent(from, "profile").size(), 2u);
        }
    }
}

TEST_F(ProfileFormTest, NameIsReadOnlyWhenNotEditableAndOffersNoClearButton) {
    // When the test calls `setEditable`, relative to the reply that builds the rows. A form never
    // told anything has an editable name.
    enum When { Before, After, Never };
    struct Case {
        const char* what;
        When when;
        bool editable;
    };
    const std::vector<Case> cases = {
        {"NO before the load", Before, false},
        {"NO after the load", After, false},
        {"YES", After, true},
        {"not called", Never, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reply is held for half a second so that the "Before" case can call `setEditable`
        // while no rows exist yet. The setting must survive until they are built.
        service.on("profile", Service::slow(0.5, Service::status(1, profile())));
        newStack();
        auto form = ui::make<Form>();
        stack->pushAndDisplayViewController(form);
        if (c.when == Before) form->setEditable(c.editable);
        advance(1);
        settle();
        ASSERT_TRUE(ShownProfileRows(*form).built());
        if (c.when == After) form->setEditable(c.editable);
        ui::TextField* name = ShownProfileRows(*form).field(Form::Name);
        EXPECT_EQ(name->isEnabled(), c.editable);
        // The row is reached through its clear button's superview, which works for the read-only
        // name too, although no button is found in that row.
        const ui::View* row = ShownProfileRows(*form).clearButton(Form::Name)->superview();
        EXPECT_TRUE(shows("甲公司", row));
        if (c.editable) {
            ASSERT_TRUE(tap(ShownProfileRows(*form).clearButton(Form::Name)));
        } else {
            EXPECT_EQ(testsupport::findIn<ui::Button>(row), nullptr);  // nothing to clear it with
        }
        EXPECT_EQ(name->text(), c.editable ? "" : "甲公司");
        ASSERT_TRUE(tap(ShownProfileRows(*form).clearButton(Form::Address)));  // only its own row
        EXPECT_EQ(ShownProfileRows(*form).field(Form::Address)->text(), "");
        EXPECT_EQ(ShownProfileRows(*form).field(Form::Contact)->text(), "王经理");
    }
}

// A read-only name longer than its row ends in "…"; a name that fits shows whole.
TEST_F(ProfileFormTest, ReadOnlyNameShowsWholeOrEndsInAnEllipsis) {
    // Names of 11 and 22 characters, which take 33 and 66 bytes in UTF-8. The limit of 40 further
    // down counts bytes, so only the shorter one must show whole.
    for (const std::string name :
         {"北京凯瓦罗科技有限公司", "北京凯瓦罗科技有限公司上海浦东新区第二分公司"}) {
        SCOPED_TRACE(name);
        Json loaded = profile();
        loaded["companyname"] = name;
        service.on("profile", Service::status(1, loaded));
        newStack();
        auto form = ui::make<Form>();
        stack->pushAndDisplayViewController(form);
        form->setEditable(false);
        advance(1);
        ASSERT_TRUE(ShownProfileRows(*form).built());
        const ui::View* row = ShownProfileRows(*form).clearButton(Form::Name)->superview();
        auto* shown = dynamic_cast<const ui::Label*>(testsupport::findTextContainingIn("北京凯瓦罗", row));
        ASSERT_NE(shown, nullptr);
        // The label keeps the full name as its text in both cases; any shortening happens only
        // when it is drawn.
        EXPECT_EQ(shown->text(), name);
        EXPECT_TRUE(testsupport::drawn::cutLabels(row).empty())
            << testsupport::drawn::describe(testsupport::drawn::cutLabels(row));
        // It keeps clear of the caption on its left.
        EXPECT_TRUE(testsupport::drawn::textEndsBefore(*dynamic_cast<const ui::Label*>(text("企业名称", row)),
                                                       *shown));
        if (name.size() < 40) EXPECT_TRUE(testsupport::drawn::wholeTextShows(*shown));
        stack->dismissViewController();
        settle();
    }
}

TEST_F(ProfileFormTest, SaveAlertsTheFirstMissingRow) {
    // Without a stored profile the rows are built empty at once, so the checking walk starts at
    // the first row.
    member(false);
    auto form = openForm();
    const size_t from = mark();
    // Row by row: each save alerts the next row still missing.
    const std::vector<std::pair<int, std::string>> steps = {
        {Form::Name, "请输入企业名称"},       {Form::Nature, "请输入企业性质"},
        {Form::Trade, "请输入企业所属行业"},  {Form::Scale, "请输入企业规模"},
        {Form::District, "请输入企业所在地"}, {Form::Address, "请输入企业详细地址"},
        {Form::Contents, "请输入企业介绍"},   {Form::Contact, "请输入联系人"},
        {Form::Telephone, "请输入联系电话"},  {Form::Email, "请输入邮箱"},
    };
    // The order of the steps is the order in which the form checks. Each turn saves, reads the
    // alert for the first row still missing, then fills just that row so the next save gets one
    // further.
    for (const auto& [row, message] : steps) {
        SCOPED_TRACE(message);
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), message);
        answerAlert("确定");
        if (Form::isTextRow(row)) {
            typeInto(*form, row, "值");
        } else if (row == Form::District) {
            ASSERT_TRUE(tap(ShownProfileRows(*form).rowView(Form::District)));
            stack->dismissViewController();
            settle();
            form->MutableMenuSelectedThisIdString("1", "杭州");  // one part: only the row's text
            EXPECT_EQ(ShownProfileRows(*form).value(Form::District)->text(), "杭州");
            EXPECT_EQ(form->company()->district, 0);
        } else if (row == Form::Contents) {
            // An empty introduction handed back by the editor counts as given: the next save goes
            // on to ask for the contact.
            form->IntruduceGetContent("", 0);
        } else {
            ASSERT_TRUE(tap(ShownProfileRows(*form).rowView(row)));
            ASSERT_TRUE(tap("国企"));
            ASSERT_TRUE(tapRightButton());
            settle();
        }
    }
    // Each of the ten saves ended in an alert, and the form is not saved again once the last row
    // is filled.
    EXPECT_TRUE(sent(from, "profile").empty());
}

TEST_F(ProfileFormTest, FirstProfileIsAddedAndACentreTakesTheFormsPlace) {
    member(false);
    // The delay keeps the first save pending while the second tap arrives.
    service.on("profile", Service::slow(0.5, Service::status(1, Json::object())));
    service.on("company_index", Service::status(1, Json({{"profile", 1}, {"companyname", "甲"}})));
    auto form = openForm();
    fillAll(*form);
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    // The result is not asserted, since it does not matter whether the button takes the tap, only
    // that a single request results.
    tapRightButton();  // a second tap while saving sends nothing
    advance(1);
    settle();
    const auto got = sent(from, "profile");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "add");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"companyname", "企业名称值"},
        {"nature", "4"},
        {"nature_cn", "外企"},
        {"trade", "4"},
        {"trade_cn", "外企"},
        {"scale", "4"},
        {"scale_cn", "外企"},
        {"district", "1"},
        {"sdistrict", "9"},
        {"district_cn", "杭州/西湖区"},
        {"address", "详细地址值"},
        {"contents", "简介"},
        {"contact", "联系人值"},
        {"telephone", "联系电话值"},
        {"email", "联系邮箱值"},
    };
    // Codes are compared as text, the way they travel in the request, and each goes along with its
    // wording in the `_cn` field.
    for (const auto& [name, value] : expected) EXPECT_EQ(got[0].field(name), value) << name;
    ASSERT_NE(dynamic_cast<CompanyCenterViewController*>(top()), nullptr);
    EXPECT_EQ(stack->controllers().size(), 2u);  // in the form's place
    ASSERT_TRUE(InitData::getUser());
    EXPECT_TRUE(InitData::getUser()->profile);
    // Dropping the state held in memory forces the next `getUser` to read the settings, which
    // shows that the new flag was stored and not just set.
    InitData::resetProcessState();  // read back from the settings
    ASSERT_TRUE(InitData::getUser());
    EXPECT_TRUE(InitData::getUser()->profile);
}

TEST_F(ProfileFormTest, ChangedProfileIsSavedAndTheFormCloses) {
    // "get" and "save" are answered separately here, so the save can be refused while the load
    // succeeds.
    service.on("profile", "get", Service::status(1, profile()));
    auto form = openForm();
    const size_t from = mark();
    service.on("profile", "save", Service::status(0, nullptr, "保存失败"));
    typeInto(*form, Form::Contact, "李经理");
    ASSERT_TRUE(tapRightButton());
    EXPECT_EQ(alertMessage(), "保存失败");
    answerAlert("确定");
    EXPECT_EQ(top(), form.get());  // refused: the entries stay
    EXPECT_EQ(ShownProfileRows(*form).field(Form::Contact)->text(), "李经理");

    service.on("profile", "save", Service::status(1, Json::object()));
    ASSERT_TRUE(tapRightButton());
    settle();
    // The load came before the mark, so these two are the refused save and the accepted one. The
    // second carries the untouched fields as well, not only the changed contact.
    const auto got = sent(from, "profile");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].act, "save");
    EXPECT_EQ(got[1].field("contact"), "李经理");
    EXPECT_EQ(got[1].field("contents"), kIntro);
    EXPECT_EQ(got[1].field("sdistrict"), "9");
    // Only the screen beneath is left. Unlike a first profile, a changed one brings up no company
    // centre.
    EXPECT_EQ(stack->controllers().size(), 1u);  // closed
}

TEST_F(ProfileFormTest, SaveThatLandsUnderAnotherScreenLeavesOnlyOnceBackOnTop) {
    member(false);
    // The reply takes a second, long enough to push another screen over the form while the save is
    // under way.
    service.on("profile", Service::slow(1, Service::status(1, Json::object())));
    service.on("company_index", Service::status(1, Json({{"profile", 1}})));
    auto form = openForm();
    fillAll(*form);
    ASSERT_TRUE(tapRightButton());
    stack->pushAndDisplayViewController(ui::make<ScreenStub>("其他"));
    advance(2);
    settle();
    ASSERT_NE(dynamic_cast<ScreenStub*>(top()), nullptr);  // the form did not leave from under it
    // The member's flag is updated as soon as the save lands, even though the form is still
    // waiting underneath.
    EXPECT_TRUE(InitData::getUser()->profile);
    stack->dismissViewController();
    // Back on top, the form gets time to make the exchange it put off. The count is two again: the
    // first screen and the centre.
    advance(1);
    settle();
    ASSERT_NE(dynamic_cast<CompanyCenterViewController*>(top()), nullptr);
    EXPECT_EQ(stack->controllers().size(), 2u);
}

TEST_F(ProfileFormTest, ReleasedFormIgnoresTheKeyboard) {
    member(false);
    std::weak_ptr<Form> gone;
    {
        // The inner scope drops the test's own reference, so after the dismissal nothing but a
        // leftover owner could keep the form alive.
        auto form = openForm();
        gone = form;
        stack->dismissViewController();
        settle();
    }
    settle();
    EXPECT_TRUE(gone.expired());
    // A keyboard 216 points high sliding up from the bottom edge of a 568-point screen, so its top
    // ends at 568 - 216 = 352.
    base::Notification n{ui::kKeyboardWillShowNotification, nullptr, {}};
    n.userInfo[ui::kKeyboardFrameBeginUserInfoKey] = ui::Rect(0, 568, 320, 216);
    n.userInfo[ui::kKeyboardFrameEndUserInfoKey] = ui::Rect(0, 352, 320, 216);
    n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey] = 0.25;
    // No expectation follows: the test passes if the post reaches no handler of the released form
    // and the run simply goes on.
    base::NotificationCenter::defaultCenter().post(n.name, nullptr, n.userInfo);
    settle();
}

}  // namespace
}  // namespace centretest
