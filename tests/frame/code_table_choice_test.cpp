// Choosing one entry of a flat code table: the form waits for the table under the overlay, the
// single-choice picker lists its names, and the entry chosen comes back as an index into what the
// form kept.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "frame/CodeTableChoice.h"
#include "frame/CustomNavigationController.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/NavigationBarView.h"
#include "state/NetAlerts.h"
#include "support/ScreenFixture.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

using Service = testsupport::Reply;

// A form with one code-table row: it keeps the table's entries and shows the entry chosen.
class CodeForm : public SuperViewController, public EduDelegate {
  public:
    void viewCanBeSee() override {
        if (auto stack = myNavigationController()) stack->setBarTitle("表单");
    }
    void choose(std::optional<std::string> barTitle) {
        // The table's entries land in codes_ through the member pointer, and the index later
        // reported to selectIndex counts into that same list.
        frame::chooseFromCodeTable(this, "QS_education", &CodeForm::codes_, std::move(barTitle));
    }
    void selectIndex(int index) override {
        // Name and id are joined so that one string checks both: with ids 5 and 7, index 1 gives
        // "博士 7". The index must lie within codes_, so an empty picker has to report none.
        chosen.push_back(codes_[static_cast<size_t>(index)].c_name + " " +
                         std::to_string(codes_[static_cast<size_t>(index)].c_id));
    }
    std::vector<std::string> chosen;

  private:
    std::vector<T_category> codes_;
};

class CodeTableChoiceTest : public testsupport::ScreenFixture {
  protected:
    // The form is the root of a new stack, so stack_ still holds it after a picker above it is
    // popped.
    std::shared_ptr<CodeForm> openForm() {
        stack_ = ui::make<CustomNavigationController>(ui::make<CodeForm>());
        show(stack_);
        return std::dynamic_pointer_cast<CodeForm>(stack_->controllers().front());
    }
    static Service table(const std::vector<std::pair<int, std::string>>& entries) {
        base::Json rows = base::Json::array();
        for (const auto& [id, name] : entries)
            rows.push_back({{"id", id}, {"parentid", 0}, {"categoryname", name}});
        return Service::status(1, rows);
    }
    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(CodeTableChoiceTest, ThePickerListsTheTableAndTheFormHearsTheEntryChosen) {
    struct Case {
        const char* what;
        std::optional<std::string> barTitle;
        std::string shownTitle;
    };
    // Without a title of its own the picker leaves the bar as the form set it in viewCanBeSee.
    for (const Case& c : {Case{"with a bar title", "学历", "学历"}, Case{"without", std::nullopt, "表单"}}) {
        SCOPED_TRACE(c.what);
        // The ids differ from the positions 0 and 1, so an id passed where an index belongs would
        // be noticed.
        service.on("classify", table({{5, "硕士"}, {7, "博士"}}));
        auto form = openForm();
        // Marked before the choice starts, so the requests counted below belong to this choice
        // alone: exactly one.
        const size_t from = mark();
        form->choose(c.barTitle);
        // The form waits under the overlay for the table.
        EXPECT_EQ(InitData::loadingView()->superview(), form->view().get());
        // The overlay has to be checked before this, since settling lets the reply in and takes
        // the overlay away.
        settle();
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        const auto asked = receivedSince(from);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].mact, "classify");
        EXPECT_EQ(asked[0].field("categorytype"), "QS_education");
        EXPECT_EQ(asked[0].field("parentid"), "0");

        ASSERT_NE(dynamic_cast<EduViewController*>(stack_->topViewController()), nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack_), c.shownTitle);
        EXPECT_TRUE(shows("硕士", stack_->topViewController()->view().get()));
        ASSERT_TRUE(tap(text("博士", stack_->topViewController()->view().get())));
        // The choice is confirmed with the bar's right button, and the half second after it lets
        // the picker close.
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
        EXPECT_EQ(stack_->topViewController(), form.get());
        EXPECT_EQ(form->chosen, std::vector<std::string>{"博士 7"});
    }
}

TEST_F(CodeTableChoiceTest, ATableThatDidNotComeOpensNothingIsToldOnceAndTheNextTapAsksAgain) {
    const std::string noReply = NetAlerts::failureMessage(NetAlerts::Failure::NoReply);
    struct Case {
        const char* what;
        Service reply;
        bool network;
        std::string told;  // the one alert
    };
    // In this order: the network alert of a failure shows at most once in 10 seconds.
    const std::vector<Case> cases = {
        {"no reply: the network alert", Service::noReply(), true, noReply},
        {"no reply again at once: the network alert waits, the form says it", Service::noReply(), true,
         frame::kLoadFirstText},
        {"no network", table({{5, "硕士"}}), false, NetAlerts::failureMessage(NetAlerts::Failure::NoNetwork)},
        {"refused with the service's message", Service::status(0, nullptr, "无数据"), true, "无数据"},
        {"refused without one", Service::status(0), true, frame::kLoadFirstText},
    };
    // One form serves all the cases, so the alert timing and the stack carry over from case to
    // case, and each round has to end back on the form.
    auto form = openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("classify", c.reply);
        network->set(c.network);
        form->choose("学历");
        settle();
        // Nothing opens: no empty list to confirm, and the form stays as it was.
        EXPECT_EQ(stack_->topViewController(), form.get());
        EXPECT_EQ(testsupport::barTitle(*stack_), "表单");
        EXPECT_EQ(alertMessage(), c.told);
        answerAlert("确定");
        EXPECT_EQ(alertMessage(), "");  // told once
        EXPECT_TRUE(form->chosen.empty());

        // The next tap asks again, and the table that comes opens.
        network->set(true);
        service.on("classify", table({{5, "硕士"}}));
        form->choose("学历");
        settle();
        ASSERT_NE(dynamic_cast<EduViewController*>(stack_->topViewController()), nullptr);
        EXPECT_EQ(alertMessage(), "");
        // Confirmed without tapping a name, the picker reports its first entry.
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
        EXPECT_EQ(form->chosen, std::vector<std::string>{"硕士 5"});
        // Emptied for the next round, which expects no choice after its failed load.
        form->chosen.clear();
    }
}

TEST_F(CodeTableChoiceTest, OnlyTheServicesEmptyTableOpensAnEmptyPickerAndAPoppedFormOpensNone) {
    // Status 1 with no rows is a success, unlike the status 0 replies above, so the picker opens
    // with nothing to choose.
    service.on("classify", Service::status(1, base::Json::array()));
    auto form = openForm();
    form->choose("学历");
    settle();
    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(dynamic_cast<EduViewController*>(stack_->topViewController()), nullptr);
    EXPECT_TRUE(testsupport::choiceOptionsIn(stack_->topViewController()->view().get()).empty());
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(stack_->topViewController(), form.get());
    // Confirming an empty picker closes it without calling selectIndex, which would otherwise
    // index into an empty list.
    EXPECT_TRUE(form->chosen.empty());

    // A form popped while the table loaded is gone, and nothing opens.
    service.on("classify", Service::slow(0.2, table({{5, "硕士"}})));
    {
        // The test's own pointer ends with this block, so the form isn't kept alive by it when the
        // stack dismisses the form.
        auto popped = ui::make<CodeForm>();
        stack_->pushAndDisplayViewController(popped);
        advance(0.5);
        popped->choose("学历");
    }
    stack_->dismissViewController();
    settle();
    // The reply was delayed by 0.2 s; this second makes sure its time has passed after the form
    // was dismissed.
    advance(1);
    EXPECT_EQ(stack_->topViewController(), form.get());
    EXPECT_EQ(stack_->controllers().size(), 1u);
}

}  // namespace
