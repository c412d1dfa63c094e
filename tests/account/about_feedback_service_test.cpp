// The about screen and the feedback form against the stand-in service, started in-process on a new
// store: what the service keeps and what the screens show of it.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "account/AboutUsViewController.h"
#include "account/FeekbackViewController.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "service/Service.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/Make.h"
#include "ui/TextView.h"

namespace {

namespace fs = std::filesystem;

// Runs real screens against a service with a database on disk, so a test can compare what was
// typed or shown with the rows themselves.
class StandInServiceTest : public testsupport::AppScreenFixture {
  protected:
    StandInServiceTest()
        : service_(std::make_unique<testsupport::StandIn>(
              fs::path(), testsupport::StandInOptions{.clock = std::nullopt})),
          folder_(service_->folder()) {
        // The about screen shows this version in its header line, where the last test looks for
        // it.
        base::settings().set("version", "v1.0");
    }
    ~StandInServiceTest() override {
        // Work still under way is finished while the service can answer; only then is it stopped.
        settle();
        service_.reset();
    }

    // Each call builds a new stack with a stub as its root, so a screen that closes itself leaves
    // exactly one controller behind.
    template <class Screen>
    std::shared_ptr<Screen> open() {
        stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
        host(stack_);
        auto screen = ui::make<Screen>();
        stack_->pushAndDisplayViewController(screen);
        settle();
        return screen;
    }

    // Must stay declared before folder_: members are initialised in declaration order, and folder_
    // is read from the service.
    std::unique_ptr<testsupport::StandIn> service_;
    fs::path folder_;
    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(StandInServiceTest, FeedbackIsStoredAsTypedAndTheFormCloses) {
    auto form = open<FeekbackViewController>();
    // The tag of the tapped choice is also the number stored as its kind, so tag 4 must come back
    // as infotype 4.
    ASSERT_TRUE(tap(tagged(4, form->view().get())));
    ASSERT_TRUE(tap(one<ui::TextView>(form->view().get())));
    // The spaces at both ends are deliberate: the stored text must still have them.
    type(" 职位信息过期了 ");
    ASSERT_TRUE(tap(field("请输入您的联系方式")));
    type("13800000000");
    pressReturn();
    ASSERT_TRUE(tap("提交"));
    EXPECT_EQ(alertMessage(), "反馈成功！");
    answerAlert("确定");
    // Only the root stub is left, so the form has closed.
    EXPECT_EQ(stack_->controllers().size(), 1u);

    SQLite::Database db(folder_ / "kelvaro.db", SQLite::OPEN_READONLY);
    // The newest row is taken, so rows that were in the table before do not matter.
    SQLite::Statement row(db, "SELECT infotype, feedback, tel FROM feedback ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getInt(), 4);
    EXPECT_EQ(row.getColumn(1).getString(), " 职位信息过期了 ");
    EXPECT_EQ(row.getColumn(2).getString(), "13800000000");
}

TEST_F(StandInServiceTest, FeedbackBeyondTheAddresssShareIsRefusedAndTheFormKeepsWhatWasTyped) {
    // The first service is stopped before the next one is built; a plain assignment would have
    // both alive for a moment.
    service_.reset();
    service_ = std::make_unique<testsupport::StandIn>(
        fs::path(),
        testsupport::StandInOptions{.clock = std::nullopt, .configure = [](service::Config& config) {
                                        config.feedbackPerAddressHour = 1;
                                    }});
    // The new service has its own folder, and the database check at the end must read that one.
    folder_ = service_->folder();
    // Fills in and submits a new form on a new stack. It uses EXPECT throughout because ASSERT
    // macros return without a value and cannot stand in a lambda that returns the form.
    auto send = [&](const std::string& text) {
        auto form = open<FeekbackViewController>();
        EXPECT_TRUE(tap(tagged(2, form->view().get())));
        EXPECT_TRUE(tap(one<ui::TextView>(form->view().get())));
        type(text);
        EXPECT_TRUE(tap(field("请输入您的联系方式")));
        type("13800000000");
        pressReturn();
        EXPECT_TRUE(tap("提交"));
        return form;
    };
    // With a limit of one an hour, this first message uses up the whole share.
    send("第一条反馈");
    EXPECT_EQ(alertMessage(), "反馈成功！");
    answerAlert("确定");

    // The address's second one within the hour: the service's refusal, then the form's own, and the
    // form stays with everything typed for a later try.
    auto form = send("第二条反馈");
    EXPECT_EQ(alertMessage(), "反馈次数过多，请一小时后再试");
    ASSERT_TRUE(answerAlert("确定"));
    EXPECT_EQ(alertMessage(), "反馈失败");
    ASSERT_TRUE(answerAlert("确定"));
    // The form is still on top of the stack, where the successful one had left.
    EXPECT_EQ(stack_->controllers().back(), form);
    EXPECT_EQ(one<ui::TextView>(form->view().get())->text(), "第二条反馈");
    EXPECT_EQ(field("请输入您的联系方式")->text(), "13800000000");
    const auto* chosen = dynamic_cast<const ui::Control*>(tagged(2, form->view().get()));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isSelected());
    SQLite::Database db(folder_ / "kelvaro.db", SQLite::OPEN_READONLY);
    // The refusal must come before anything is written: the second text has no row at all.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM feedback WHERE feedback = '第二条反馈'").getInt(), 0);
}

TEST_F(StandInServiceTest, AboutScreenShowsTheServicesData) {
    auto about = open<AboutUsViewController>();
    // The site name, then the version.
    const ui::View* title = testsupport::findTextContainingIn("v1.0", about->view().get());
    ASSERT_NE(title, nullptr);
    // The title contains "v1.0" and is longer than those four characters, so something, the site
    // name, stands beside the version.
    EXPECT_GT(testsupport::shownText(*title).size(), std::string("v1.0").size());
    EXPECT_TRUE(shows(service_->baseUrl() + "/", about->view().get()));
    SQLite::Database db(folder_ / "kelvaro.db", SQLite::OPEN_READONLY);
    SQLite::Statement tel(db, "SELECT value FROM setting WHERE name = 'tel'");
    // The phone number is compared only when the store holds one; without a row or with an empty
    // value there is nothing to look for.
    if (tel.executeStep() && !tel.getColumn(0).getString().empty())
        EXPECT_TRUE(shows(tel.getColumn(0).getString(), about->view().get()));
}

}  // namespace
