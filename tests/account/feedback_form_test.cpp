// The feedback form: its checks, what it sends, how it answers the service, Return in the text and
// the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "account/FeekbackViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "gfx/Canvas.h"
#include "host/DeviceProfile.h"
#include "support/ScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace {

using Service = testsupport::Reply;

class FeedbackFormTest : public testsupport::ScreenFixture {
  protected:
    // Puts a new form on top of a stub root, so a stack of one controller means that the form has
    // closed. Each call replaces stack_, which lets a loop open a fresh form per case. The
    // returned pointer keeps the form alive even after it has left the stack.
    std::shared_ptr<FeekbackViewController> openForm() {
        stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
        host(stack_);
        auto form = ui::make<FeekbackViewController>();
        stack_->pushAndDisplayViewController(form);
        settle();
        return form;
    }
    // Fills in the form as a person would; a type of 0 chooses none, empty texts are left empty.
    void fillIn(FeekbackViewController& form, int type, const std::string& content,
                const std::string& contact) {
        if (type != 0) ASSERT_TRUE(tap(tagged(type, form.view().get())));
        if (!content.empty()) {
            ASSERT_TRUE(tap(textOf(form)));
            type_(content);
        }
        if (!contact.empty()) {
            ASSERT_TRUE(tap(field("请输入您的联系方式")));
            type_(contact);
        }
        // The keyboard is up if a text was typed. Return closes it from the text as well as from
        // the contact field, so the caller goes on with the form at rest.
        if (ui::Keyboard::isVisible()) pressReturn();
    }
    // Inside fillIn the int parameter hides the fixture's type(), so typing goes through this
    // second name there.
    void type_(const std::string& typed) { type(typed); }
    // ---- what the form shows
    static constexpr const char* kPrompt = "请输入您的反馈意见(200字以内)";
    ui::TextView* textOf(FeekbackViewController& form) { return one<ui::TextView>(form.view().get()); }
    // The counter under the text, "n/200".
    std::string counterOf(FeekbackViewController& form) {
        // Searching for the fixed part finds the counter whatever number stands before it. The
        // prompt holds a 200 as well, but without the slash.
        const ui::View* counter = testsupport::findTextContainingIn("/200", form.view().get());
        return counter ? testsupport::shownText(*counter) : "(no counter shown)";
    }
    // The tag of the type button shown chosen; 0 when none is.
    int chosenType(FeekbackViewController& form) {
        for (int tag = 1; tag <= 4; ++tag) {
            auto* button = dynamic_cast<ui::Button*>(tagged(tag, form.view().get()));
            if (button && button->isSelected()) return tag;
        }
        return 0;
    }
    // Every alert in turn, each answered.
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        // Answering one alert may bring up the next, so the loop runs until no message is left.
        // The limit of five ends it even if an alert comes back each time.
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(FeedbackFormTest, TypeButtonsStandInCodeOrderAndAChoiceIsNeverCleared) {
    auto form = openForm();
    EXPECT_EQ(testsupport::barTitle(*stack_), "用户反馈");
    const char* names[] = {"意见", "建议", "求助", "投诉"};
    // Starting from 0, the first button has to lie right of 0 and each later one right of its
    // neighbour.
    double lastX = 0;
    for (int tag = 1; tag <= 4; ++tag) {
        ui::View* button = tagged(tag, form->view().get());
        ASSERT_NE(button, nullptr);
        EXPECT_GT(button->frame().x(), lastX);
        lastX = button->frame().x();
        EXPECT_TRUE(shows(names[tag - 1]));
    }
    EXPECT_EQ(chosenType(*form), 0);
    ASSERT_TRUE(tap(tagged(2, form->view().get())));
    EXPECT_EQ(chosenType(*form), 2);
    ASSERT_TRUE(tap(tagged(2, form->view().get())));  // again: still chosen
    EXPECT_EQ(chosenType(*form), 2);
    EXPECT_TRUE(dynamic_cast<ui::Button*>(tagged(2, form->view().get()))->isSelected());
    ASSERT_TRUE(tap(tagged(4, form->view().get())));
    EXPECT_EQ(chosenType(*form), 4);
    EXPECT_FALSE(dynamic_cast<ui::Button*>(tagged(2, form->view().get()))->isSelected());
}

TEST_F(FeedbackFormTest, ChecksRunInOrderAndSendNothing) {
    struct Case {
        int type;
        const char* content;
        const char* contact;
        const char* alert;
    };
    // The rows with several gaps fix the order: with everything missing the type is asked for
    // first, and with both texts missing the content comes before the contact.
    const std::vector<Case> cases = {
        {0, "", "", "请选择反馈类型"},
        {0, "很好用", "13800000000", "请选择反馈类型"},
        {1, "", "13800000000", "反馈内容不能为空"},
        {1, "", "", "反馈内容不能为空"},
        {3, "很好用", "", "联系方式不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        // fillIn leaves empty texts untouched and a choice cannot be tapped away, so a form used
        // before would carry its old entries into this case.
        auto form = openForm();
        fillIn(*form, c.type, c.content, c.contact);
        const size_t start = mark();
        ASSERT_TRUE(tap("提交"));
        // Comparing the whole list also proves that one alert is shown, not one for each gap.
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(receivedSince(start).empty());
        EXPECT_EQ(stack_->topViewController(), form.get());
    }
}

TEST_F(FeedbackFormTest, SendsTheTypeAndTheTextsAsTypedWithoutLimit) {
    service.on("suggest", Service::status(1, base::Json{{"id", 3}}));
    auto form = openForm();
    // Leading and trailing spaces, Chinese and ASCII: 250 UTF-16 units in all.
    std::string content = "  意见 ";
    // The first part is 2 spaces, 2 characters and 1 space, so 5 units; 244 letters and a last
    // space make 250. Counted in UTF-8 bytes it would be 254, as each of the two Chinese
    // characters takes three.
    content += std::string(244, 'a') + " ";
    const std::string contact = " anna@example.com ";
    fillIn(*form, 3, content, contact);
    // The counter runs past its own limit, and the request below carries the full text: 200 is
    // shown to the user but neither cuts nor stops the entry.
    EXPECT_EQ(counterOf(*form), "250/200");
    EXPECT_FALSE(shows(kPrompt, form->view().get()));
    const size_t start = mark();
    ASSERT_TRUE(tap("提交"));
    const auto sent = receivedSince(start);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("infotype"), "3");
    EXPECT_EQ(sent[0].field("feedback"), content);
    EXPECT_EQ(sent[0].field("tel"), contact);
}

TEST_F(FeedbackFormTest, ServiceAnswersCloseTheFormOrKeepEverything) {
    struct Case {
        const char* what;
        Service reply;
        std::vector<std::string> alerts;  // empty first entry: the transport's own alert, any text
        bool closes;
    };
    // Status 1 is not enough to close the form: an id of 0 or a missing id is told as a failure. A
    // refusal brings two alerts in turn, the service's own message and then the form's.
    const std::vector<Case> cases = {
        {"stored as 3", Service::status(1, base::Json{{"id", 3}}), {"反馈成功！"}, true},
        {"id 0", Service::status(1, base::Json{{"id", 0}}), {"反馈失败"}, false},
        {"no id", Service::status(1, base::Json::object()), {"反馈失败"}, false},
        {"refused", Service::status(0, nullptr, "提交太频繁"), {"提交太频繁", "反馈失败"}, false},
        // One failure, one message: the network alert tells it, and no "反馈失败" waits behind it.
        {"no reply", Service::noReply(), {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitData::resetProcessState();  // the transport's alerts are not held back by an earlier case
        service.on("suggest", c.reply);
        auto form = openForm();
        fillIn(*form, 2, "很好用", "13800000000");
        ASSERT_TRUE(tap("提交"));
        const auto seen = alerts();
        // Both lists are walked with one index below, so their lengths have to agree first.
        ASSERT_EQ(seen.size(), c.alerts.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!c.alerts[i].empty()) EXPECT_EQ(seen[i], c.alerts[i]);
        }
        if (c.closes) {
            // The one controller left is the stub root from openForm.
            EXPECT_EQ(stack_->controllers().size(), 1u);
        } else {
            EXPECT_EQ(stack_->topViewController(), form.get());
            EXPECT_EQ(chosenType(*form), 2);
            EXPECT_EQ(textOf(*form)->text(), "很好用");
            EXPECT_EQ(field("请输入您的联系方式")->text(), "13800000000");
        }
    }
}

TEST_F(FeedbackFormTest, ReturnInTheTextClosesTheKeyboardAndAddsNoLine) {
    auto form = openForm();
    ASSERT_TRUE(tap(textOf(*form)));
    type("第一行");
    ASSERT_TRUE(ui::Keyboard::isVisible());
    pressReturn();
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(textOf(*form)->text(), "第一行");
    // 3 and not 4: Return added no line break to the count either.
    EXPECT_EQ(counterOf(*form), "3/200");
    // Emptied again, the placeholder comes back.
    ASSERT_TRUE(tap(textOf(*form)));
    // Return ended the editing, hence the new tap above. Each call removes one character, so the
    // count has to match the three typed at the start.
    for (int i = 0; i < 3; ++i) ui::Screen::main().deleteBackward();
    settle();
    EXPECT_EQ(textOf(*form)->text(), "");
    EXPECT_TRUE(shows(kPrompt, form->view().get()));
    EXPECT_EQ(counterOf(*form), "0/200");
}

// The pixels of an area of the screen, in window points.
std::vector<gfx::Color> pixelsOf(const gfx::Canvas& screen, const ui::Rect& area) {
    std::vector<gfx::Color> out;
    // Samples the middle of each one-point cell, row by row: an edge from 10 to 13 gives 10.5,
    // 11.5 and 12.5. The same area yields the same number and order of pixels, so two shots can be
    // compared with ==.
    for (double y = area.minY() + 0.5; y < area.maxY(); y += 1)
        for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) out.push_back(screen.pixel({x, y}));
    return out;
}

// One pixel is enough, but all three of its channels have to be below 0.6: a light grey of 0.7 or
// a bright red does not count as text.
bool anyText(const std::vector<gfx::Color>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [](const gfx::Color& c) { return c.r() < 0.6 && c.g() < 0.6 && c.b() < 0.6; });
}

TEST_F(FeedbackFormTest, NineLinesOfTextStayInTheirBoxAboveTheCounter) {
    auto form = openForm();
    advance(1);  // the form slides in
    ui::TextView* text = textOf(*form);
    ASSERT_NE(text, nullptr);
    // In window points, as pixelsOf reads the whole screen. The areas are fixed here and read
    // again with the keyboard up, which works because the text alone does not move the form while
    // no field's place is recorded.
    const ui::Rect box = text->convertRect(text->bounds(), nullptr);
    const double width = form->view()->bounds().width();
    // The types above the box and the gap under it, as they show before typing.
    const ui::Rect types(0, box.minY() - 60, width, 60), gap(0, box.maxY(), width, 10);
    const auto typesBefore = pixelsOf(device->render(), types);
    const auto gapBefore = pixelsOf(device->render(), gap);

    ASSERT_TRUE(tap(text));
    // Typed without Return, which would close the keyboard, so the lines come from wrapping alone.
    for (int line = 0; line < 10; ++line) type("反馈的内容写满一整行，再写一行的文字。");
    advance(1);  // the keyboard slides in
    // If the text had not scrolled, the two comparisons below would pass without proving that the
    // box clips it.
    ASSERT_GT(text->contentOffset(), 0) << "the text is longer than its box";
    EXPECT_TRUE(pixelsOf(device->render(), types) == typesBefore) << "the text is drawn over the types";
    EXPECT_TRUE(pixelsOf(device->render(), gap) == gapBefore) << "the text is drawn under the box";
    // The other half of the proof: a box that drew nothing at all would pass the two checks above.
    EXPECT_TRUE(anyText(pixelsOf(device->render(), box.inset(2, 10)))) << "the text shows in its box";

    // With the counter taken away, its strip at the bottom of the box shows no text.
    auto* counter = const_cast<ui::View*>(testsupport::findTextContainingIn("/200", form->view().get()));
    ASSERT_NE(counter, nullptr);
    const ui::Rect counterFrame = counter->convertRect(counter->bounds(), nullptr);
    counter->setHidden(true);
    // From the counter's top to 2 points above the box's lower edge, and 2 points in from either
    // side, so the box's outline is not sampled.
    const ui::Rect strip(box.minX() + 2, counterFrame.minY(), box.width() - 4,
                         box.maxY() - 2 - counterFrame.minY());
    EXPECT_FALSE(anyText(pixelsOf(device->render(), strip))) << "the text runs under the counter";
}

// The contact field's lower edge ends 280 pt below the screen view's top.
TEST_F(FeedbackFormTest, KeyboardMovesTheFormUpJustEnoughOnAShortScreen) {
    struct Case {
        const char* what;
        double screenHeight;
    };
    for (const Case& c : {Case{"320 x 480", 480}, Case{"320 x 568", 568}}) {
        SCOPED_TRACE(c.what);
        // The old host has to be gone before the new one is built; the assignment alone would
        // construct the second while the first still exists.
        device.reset();
        device =
            std::make_unique<host::HeadlessHost>(host::DeviceProfile{.screenSize = {320, c.screenHeight}});
        // Runs after the new device is in place, since the expected move is worked out from
        // InitData::Height().
        InitData::initData();
        auto form = openForm();
        // The keyboard's height less the room under the field. If the keyboard were 250 and the
        // height 460, 180 would be left below 280 and the form would move up by 70. A negative
        // result means that there is room enough and becomes 0.
        const int raw =
            static_cast<int>(ui::Keyboard::kHeight) - (static_cast<int>(InitData::Height()) - 280);
        const int expected = std::max(0, raw);
        ASSERT_TRUE(tap(field("请输入您的联系方式")));
        advance(1);
        EXPECT_EQ(form->view()->frame().y(), -expected);
        // These two lines keep the cases on different sides of the limit; without them both could
        // pass with an expected move of 0.
        if (c.screenHeight == 480) EXPECT_GT(expected, 0);
        if (c.screenHeight == 568) EXPECT_EQ(expected, 0);
        pressReturn();
        advance(1);
        EXPECT_EQ(form->view()->frame().y(), 0);
        // The fixture's hold on the stack ends here and form's at the end of the round, both
        // before the next round replaces the device.
        stack_.reset();
        settle();
    }
}

TEST_F(FeedbackFormTest, TheTextAloneUsesTheLastRecordedFieldPlace) {
    device.reset();
    // The 480 point screen is the one on which the test above expects a move. At 568 the recorded
    // place would give 0, and the last check could not tell the two taps apart.
    device = std::make_unique<host::HeadlessHost>(host::DeviceProfile{.screenSize = {320, 480}});
    InitData::initData();
    auto form = openForm();
    ASSERT_TRUE(tap(textOf(*form)));  // nothing recorded yet: no move
    advance(1);
    EXPECT_EQ(form->view()->frame().y(), 0);
    pressReturn();
    // This tap records the field's place, and the record outlasts the keyboard: the same tap on
    // the text that left the form still at first now moves it up.
    ASSERT_TRUE(tap(field("请输入您的联系方式")));
    pressReturn();
    advance(1);
    ASSERT_TRUE(tap(textOf(*form)));  // the contact field's place is reused
    advance(1);
    EXPECT_LT(form->view()->frame().y(), 0);
}

TEST_F(FeedbackFormTest, KeyboardNotificationsAfterTheFormIsGoneReachNothing) {
    // Watches the form without keeping it alive. The inner scope drops the local pointer and
    // stack_.reset() the stack, so expired() proves that nothing else still owns the form.
    std::weak_ptr<FeekbackViewController> gone;
    {
        auto form = openForm();
        gone = form;
        stack_->dismissViewController();
    }
    stack_.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    base::UserInfo info{{ui::kKeyboardFrameEndUserInfoKey, ui::Keyboard::shownFrame()},
                        {ui::kKeyboardFrameBeginUserInfoKey, ui::Keyboard::hiddenFrame()},
                        {ui::kKeyboardAnimationDurationUserInfoKey, 0.25}};
    // No check follows the posts: the test passes by getting through them. An observer left
    // registered would be called here for a form that no longer exists.
    for (const char* name : {ui::kKeyboardWillChangeFrameNotification, ui::kKeyboardWillShowNotification,
                             ui::kKeyboardWillHideNotification}) {
        base::NotificationCenter::defaultCenter().post(name, nullptr, info);
    }
    settle();
}

}  // namespace
