// The spare-time skill form: its layout, the name checked before anything is sent, what a save sends
// for a new and an edited skill, how it answers the service, and the moves of the form while the
// description is edited.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/CustomNavigationController.h"
#include "gfx/Canvas.h"
#include "host/DeviceProfile.h"
#include "resume/AddLeisureSkillViewController.h"
#include "resume/ResumeScreens.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

using base::Json;

const std::string kHint = AddLeisureSkillViewController::kHint;

class SkillFormTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        InitData::setPid(7);
        T_Subsite site;
        site.s_id = 5;
        site.s_sitename = "北京";
        InitData::setSubsite(site);
    }
    // Made, handed a skill before and / or after the push, pushed.
    std::shared_ptr<AddLeisureSkillViewController> openForm(const std::optional<T_Skill>& before,
                                                            const std::optional<T_Skill>& after = {}) {
        auto form = ui::make<AddLeisureSkillViewController>();
        if (before) form->setSkill(*before);
        open(form);
        if (after) form->setSkill(*after);
        return form;
    }
    // ---- the form as it shows
    static ui::TextField* nameField(AddLeisureSkillViewController& form) {
        return testsupport::findIn<ui::TextField>(form.view().get());
    }
    static ui::TextView* description(AddLeisureSkillViewController& form) {
        return testsupport::findIn<ui::TextView>(form.view().get());
    }
    static ui::Button* saveButton(AddLeisureSkillViewController& form) {
        return dynamic_cast<ui::Button*>(testsupport::findTextIn("保存", form.view().get()));
    }
    // The white card behind the name and the description (a button without a title that takes no
    // touches).
    static ui::Button* card(AddLeisureSkillViewController& form) {
        for (ui::Button* b : testsupport::findAllIn<ui::Button>(form.view().get()))
            if (b->currentTitle().empty()) return b;
        return nullptr;
    }
    // Where "保存" shows on the screen now, as drawn (its orange), moving or not: the middle of the
    // orange down the screen at its left end.
    std::optional<ui::Point> saveShownAt() {
        const gfx::Canvas& screen = device->render();
        std::optional<double> top, bottom;
        for (double y = 0.5; y < screen.size().height; y += 1) {
            const gfx::Color p = screen.pixel(ui::Point(30, y));
            const bool orange = std::abs(p.r() - 251 / 255.0) < 0.02 && std::abs(p.g() - 86 / 255.0) < 0.02 &&
                                std::abs(p.b() - 64 / 255.0) < 0.02;
            if (orange && !top) top = y;
            if (orange) bottom = y;
            if (!orange && top) break;
        }
        if (!top) return std::nullopt;
        return ui::Point(160, (*top + *bottom) / 2);
    }
    // A save under way: the loading overlay covers the form.
    bool saving() const { return shows("正在加载数据..."); }
    void typeName(AddLeisureSkillViewController& form, const std::string& text) {
        ASSERT_TRUE(tap(nameField(form)));
        type(text);
        pressReturn();
        settle();
    }
    void typeDescription(AddLeisureSkillViewController& form, const std::string& text) {
        ASSERT_TRUE(tap(description(form)));
        type(text);
        touchOutside();
    }
    // A touch on the form's free left margin, away from every control and from the keyboard.
    void touchOutside() {
        const ui::Point point(5, 200);
        device->touchDown(point);
        device->touchUp(point);
        advance(1);
    }
    void saveTapped(AddLeisureSkillViewController& form) {
        ASSERT_TRUE(tap(saveButton(form)));
        advance(0.5);
    }
    void back() {
        while (top() != root.get()) {
            stack_->dismissViewController();
            advance(0.5);
        }
    }
    // A new stack on a phone of this height.
    void phoneOf(double height) {
        stack_.reset();
        settle();
        device.reset();
        device = std::make_unique<host::HeadlessHost>(host::DeviceProfile{.screenSize = {320, height}});
        InitData::initData();
        root = ui::make<RootScreen>();
        stack_ = ui::make<CustomNavigationController>(root);
        show(stack_);
    }
};

T_Skill stored(int id, const std::string& name, const std::string& desc) {
    T_Skill s;
    s.ID = id;
    s.skill_name = name;
    s.skill_desc = desc;
    return s;
}

TEST_F(SkillFormTest, LayoutHasItsOutletsAndTheHintAndNoBarButtons) {
    auto form = openForm(std::nullopt);
    EXPECT_EQ(testsupport::barTitle(*stack_), "闲余技能");
    EXPECT_TRUE(stack_->getRightBtn().empty());
    EXPECT_EQ(form->view()->frame(), ui::Rect(0, 0, InitData::AllWidth(), InitData::AllHeight()));
    const double W = InitData::AllWidth();
    EXPECT_EQ(card(*form)->frame(), ui::Rect(15, 15, W - 30, 200));
    EXPECT_FALSE(card(*form)->isUserInteractionEnabled());
    EXPECT_EQ(card(*form)->frame().y(), 15);
    EXPECT_EQ(card(*form)->frame().height(), 200);
    EXPECT_EQ(nameField(*form)->frame(), ui::Rect(25, 25, W - 50, 36));
    EXPECT_EQ(nameField(*form)->placeholder(), "技能名称");
    EXPECT_EQ(description(*form)->frame(), ui::Rect(25, 67, W - 50, 138));
    EXPECT_EQ(saveButton(*form)->frame(), ui::Rect(15, 235, W - 30, 40));
    EXPECT_TRUE(shows("保存", form->view().get()));
    // The hint, in light grey, until the description is edited.
    EXPECT_EQ(description(*form)->text(), kHint);
    EXPECT_EQ(description(*form)->textColor(), gfx::Color::lightGray());
    EXPECT_EQ(form->editedSkill(), T_Skill{});
}

TEST_F(SkillFormTest, SaveChecksTheNameThenSendsTheSkillAsNewOrByItsId) {
    service.on("edit_resume_skill", Service::status(1, Json{{"id", 30}}));
    struct Case {
        const char* name;
        std::optional<T_Skill> handed;  // after the push, as the section list does
        std::optional<std::string> typedName, typedDescription;
        std::string alert;  // "": sent
        std::string act, eid, skillName, skillDesc;
    };
    const std::vector<Case> cases = {
        {"new, empty name, untouched", std::nullopt, std::nullopt, std::nullopt, "请填写技能名称", "", "", "",
         ""},
        {"new, empty name, typed", std::nullopt, std::nullopt, "周末有空", "请填写技能名称", "", "", "", ""},
        {"new, name, untouched", std::nullopt, "钢琴", std::nullopt, "", "add", "", "钢琴", ""},
        {"new, name, typed", std::nullopt, "钢琴", "已过十级", "", "add", "", "钢琴", "已过十级"},
        {"edited nameless, untouched", stored(8, "", ""), std::nullopt, std::nullopt, "请填写技能名称", "",
         "", "", ""},
        {"edited nameless, typed", stored(8, "", ""), std::nullopt, "周末有空", "请填写技能名称", "", "", "",
         ""},
        {"edited, name, untouched", stored(8, "钢琴", ""), std::nullopt, std::nullopt, "", "save", "8",
         "钢琴", ""},
        {"edited, name, typed", stored(8, "钢琴", ""), std::nullopt, "已过十级", "", "save", "8", "钢琴",
         "已过十级"},
        {"edited, its description untouched", stored(8, "钢琴", "八级"), std::nullopt, std::nullopt, "",
         "save", "8", "钢琴", "八级"},
        {"edited, only the description changed", stored(8, "钢琴", "八级"), std::nullopt, "，九级", "",
         "save", "8", "钢琴", "八级，九级"},
        {"edited, name cleared", stored(8, "钢", "八级"), std::nullopt, std::nullopt, "请填写技能名称", "",
         "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm(std::nullopt, c.handed);
        if (c.typedName) typeName(*form, *c.typedName);
        if (std::string(c.name) == "edited, name cleared") {
            ASSERT_TRUE(tap(nameField(*form)));
            ui::Screen::main().deleteBackward();
            pressReturn();
            settle();
        }
        if (c.typedDescription) typeDescription(*form, *c.typedDescription);
        const size_t from = mark();
        saveTapped(*form);
        const auto got = sent(from, "edit_resume_skill");
        if (!c.alert.empty()) {
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(top(), form.get());
            EXPECT_FALSE(saving());
        } else {
            EXPECT_EQ(alertMessage(), "");
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].act, c.act);
            EXPECT_EQ(got[0].field("eid"), c.eid.empty() ? std::nullopt : std::optional<std::string>(c.eid));
            EXPECT_EQ(got[0].field("skill_name"), c.skillName);
            EXPECT_EQ(got[0].field("skill_desc"), c.skillDesc);
            EXPECT_EQ(got[0].field("subsite_id"), "5");
            EXPECT_EQ(got[0].field("pid"), "7");
            EXPECT_EQ(got[0].field("username"), "anna");
            EXPECT_NE(top(), form.get());
        }
        back();
    }
}

TEST_F(SkillFormTest, AFormIsDoneOnlyWhenTheServiceTookTheSkill) {
    struct Case {
        const char* name;
        Service reply;
        bool popped;
        std::string alert;  // "?": the transport's own, whatever it says
    };
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "技能名称不能超过20个字"), false, "技能名称不能超过20个字"},
        {"refused silently", Service::status(0, nullptr, ""), false, "保存失败"},
        {"no reply", Service::noReply(), false, "?"},
        {"done", Service::status(1, Json{{"id", 8}}), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitData::resetProcessState();  // the transport's alerts are not held back by an earlier case
        service.on("edit_resume_skill", c.reply);
        auto form = openForm(std::nullopt, stored(8, "钢琴", "八级"));
        typeDescription(*form, "，九级");
        const size_t from = mark();
        // A second "保存" while the first save runs sends nothing more.
        saveButton(*form)->sendActions(ui::ControlEvent::TouchUpInside);
        EXPECT_TRUE(saving());
        saveButton(*form)->sendActions(ui::ControlEvent::TouchUpInside);
        advance(0.5);
        EXPECT_EQ(sent(from, "edit_resume_skill").size(), 1u);
        EXPECT_EQ(top() != form.get(), c.popped);
        if (c.alert == "?") EXPECT_NE(alertMessage(), "");
        if (c.alert != "?") EXPECT_EQ(alertMessage(), c.alert);
        if (!alertMessage().empty()) answerAlert("确定");
        if (!c.popped) {
            // Every entry stays for another try.
            EXPECT_EQ(nameField(*form)->text(), "钢琴");
            EXPECT_EQ(description(*form)->text(), "八级，九级");
            EXPECT_EQ(form->editedSkill().ID, 8);
            EXPECT_FALSE(saving());
            service.on("edit_resume_skill", Service::status(1, Json{{"id", 8}}));
            const size_t again = mark();
            saveTapped(*form);
            EXPECT_EQ(sent(again, "edit_resume_skill").size(), 1u);
            EXPECT_NE(top(), form.get());
        }
        back();
    }
}

TEST_F(SkillFormTest, TheEditedSkillBelongsToItsFormAndMayComeBeforeThePush) {
    service.on("edit_resume_skill", Service::status(1, Json{{"id", 30}}));
    // Edited, then a new form: the new one adds.
    auto edited = openForm(std::nullopt, stored(8, "钢琴", "八级"));
    size_t from = mark();
    saveTapped(*edited);
    ASSERT_EQ(sent(from, "edit_resume_skill").size(), 1u);
    EXPECT_EQ(sent(from, "edit_resume_skill")[0].field("eid"), "8");
    auto fresh = openForm(std::nullopt);
    EXPECT_EQ(nameField(*fresh)->text(), "");
    EXPECT_EQ(description(*fresh)->text(), kHint);
    typeName(*fresh, "吉他");
    from = mark();
    saveTapped(*fresh);
    auto got = sent(from, "edit_resume_skill");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "add");
    EXPECT_EQ(got[0].field("eid"), std::nullopt);
    back();

    // Handed before the push: shown, and saved by its id.
    auto early = openForm(stored(9, "象棋", "业余二段"));
    EXPECT_EQ(nameField(*early)->text(), "象棋");
    EXPECT_EQ(description(*early)->text(), "业余二段");
    EXPECT_EQ(description(*early)->textColor(), gfx::Color::black());
    from = mark();
    saveTapped(*early);
    got = sent(from, "edit_resume_skill");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "save");
    EXPECT_EQ(got[0].field("eid"), "9");
    EXPECT_EQ(got[0].field("skill_desc"), "业余二段");
}

TEST_F(SkillFormTest, TheHintLeavesWhileTheDescriptionIsEditedAndComesBackWhenEmpty) {
    auto form = openForm(std::nullopt);
    ui::TextView& desc = *description(*form);
    ASSERT_TRUE(tap(&desc));
    EXPECT_EQ(desc.text(), "");
    EXPECT_EQ(desc.textColor(), gfx::Color::black());
    touchOutside();
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(desc.text(), kHint);
    EXPECT_EQ(desc.textColor(), gfx::Color::lightGray());
    typeDescription(*form, "会做饭");
    EXPECT_EQ(desc.text(), "会做饭");
    EXPECT_EQ(desc.textColor(), gfx::Color::black());
    // Typed text is kept when the edit starts again.
    ASSERT_TRUE(tap(&desc));
    EXPECT_EQ(desc.text(), "会做饭");
    touchOutside();
}

// While the description is edited the card grows to 230 and the form moves up by 81 points of a
// 568-point screen; a keyboard that would still cover "保存" (its bottom 15 + 230 + 20 + 40 = 305)
// moves it up by 216 − (Height − 305) instead. Ending the edit brings back 200 and y 0.
TEST_F(SkillFormTest, EditingTheDescriptionMovesTheFormTheNameNever) {
    struct Case {
        double allHeight;
        double y;
    };
    // The keyboard would cover "保存" by 96, by 8, and not at all (−91: the form stays where the edit
    // put it).
    const std::vector<Case> cases = {
        {480, -96},  // Height 425
        {568, -8},   // Height 513
        {667, -81 * 667.0 / 568},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allHeight);
        phoneOf(c.allHeight);
        ASSERT_EQ(InitData::AllHeight(), c.allHeight);
        auto form = openForm(std::nullopt);

        // The name alone never moves it.
        ASSERT_TRUE(tap(nameField(*form)));
        ASSERT_TRUE(ui::Keyboard::isVisible());
        type("钢琴");
        advance(1);
        EXPECT_EQ(form->view()->frame().y(), 0);
        EXPECT_EQ(card(*form)->frame().height(), 200);

        // Name to description (the keyboard stays): moved.
        ASSERT_TRUE(tap(description(*form)));
        advance(1);
        EXPECT_EQ(card(*form)->frame().height(), 230);
        EXPECT_EQ(card(*form)->frame().height(), 230);
        EXPECT_EQ(saveButton(*form)->frame().maxY(), 305);
        EXPECT_EQ(description(*form)->frame().maxY(), 15 + 230 - 10);
        EXPECT_NEAR(form->view()->frame().y(), c.y, 1e-9);

        // Description to name (on a short phone the name is under the bar now): back, and the name
        // keeps it there.
        ASSERT_TRUE(nameField(*form)->becomeFirstResponder());
        advance(1);
        EXPECT_EQ(form->view()->frame().y(), 0);
        EXPECT_EQ(card(*form)->frame().height(), 200);
        EXPECT_EQ(saveButton(*form)->frame().maxY(), 275);
        pressReturn();
        advance(1);
        EXPECT_EQ(form->view()->frame().y(), 0);

        // From no keyboard straight into the description, then a touch outside.
        ASSERT_TRUE(tap(description(*form)));
        advance(1);
        EXPECT_NEAR(form->view()->frame().y(), c.y, 1e-9);
        touchOutside();
        EXPECT_FALSE(ui::Keyboard::isVisible());
        EXPECT_EQ(form->view()->frame().y(), 0);
        EXPECT_EQ(card(*form)->frame().height(), 200);
        back();
    }
}

// The form slides while the keyboard comes and goes; a finger that comes down on "保存" where it shows
// then saves with that one tap, however the form moves on before the finger lifts.
TEST_F(SkillFormTest, ATapOnSaveWhileTheFormSlidesSavesAtOnce) {
    service.on("edit_resume_skill", Service::status(1, Json{{"id", 30}}));
    struct Case {
        const char* name;
        double allHeight;
        bool keyboardGoes;  // the description was being edited and a touch outside ends it; else
                            // the description has just been tapped
    };
    const std::vector<Case> cases = {
        {"while the keyboard comes", 667, false},
        {"while the keyboard goes", 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phoneOf(c.allHeight);
        auto form = openForm(std::nullopt);
        typeName(*form, "钢琴");
        ASSERT_TRUE(tap(description(*form)));
        if (c.keyboardGoes) {
            type("十级");
            advance(1);
            const ui::Point outside(5, 200);
            device->touchDown(outside);
            device->touchUp(outside);
        }
        ASSERT_TRUE(form->view()->isAnimating());
        advance(0.1);  // a third of the way
        const std::optional<ui::Point> shown = saveShownAt();
        ASSERT_TRUE(shown);
        const size_t from = mark();
        device->touchDown(*shown);
        advance(0.1);
        device->touchUp(*shown);
        advance(1);
        EXPECT_EQ(sent(from, "edit_resume_skill").size(), 1u);
        EXPECT_NE(top(), form.get());
        back();
    }
}

TEST_F(SkillFormTest, KeyboardNewsAfterTheFormIsGoneReachNothing) {
    std::weak_ptr<AddLeisureSkillViewController> gone;
    {
        auto form = openForm(std::nullopt);
        gone = form;
        back();
    }
    settle();
    ASSERT_TRUE(gone.expired());
    // Another input brings the keyboard up and down.
    auto other = ui::makeTextField(ui::Rect(0, 0, 100, 30), "x");
    root->view()->addSubview(other);
    ASSERT_TRUE(tap(other.get()));
    pressReturn();
    settle();
}

}  // namespace
}  // namespace resumetest
