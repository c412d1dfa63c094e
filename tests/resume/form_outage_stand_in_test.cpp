// The seeded person's forms that load what the service holds before editing it, opened as the
// application opens them while the stand-in service is stopped: none shows empty rows or takes a
// save that would go over the stored data; each says that the load failed, and once the service is
// back a tap on that notice brings the stored data, which saves back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/UserCenterViewController.h"
#include "frame/LoadFailedNotice.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/EditResumeViewController.h"
#include "resume/InfoViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/MicroResumeViewController.h"
#include "resume/SelfEvaluationViewController.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

class FormOutageTest : public centretest::CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
        InitData::setPid(1);
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }
    void dismissAlerts() {
        for (int i = 0; i < 5 && !alertMessage().empty(); ++i) answerAlert("确定");
    }
    // Whether the form shows the stored value: as a label's or a text view's text, or typed in a field
    // (where a long one ends in "…" at rest).
    bool showsValue(const std::string& value, const ui::View* root) const {
        if (shows(value, root)) return true;
        for (auto* f : testsupport::findAllIn<ui::TextField>(root)) {
            if (f->text() == value) return true;
        }
        return false;
    }
    std::string stored(const std::string& sql) const {
        const auto values = standIn->column(sql);
        return values.empty() ? std::string() : values[0];
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

// Where each form is opened from: the screen that opens it (loaded while the service answered) and
// the tap that opens it there.
enum class Opener { MemberCentre, Overview, MicroResume };

TEST_F(FormOutageTest, AFormOpenedInAnOutageTakesNoSaveAndLoadsTheStoredDataOnceTheServiceIsBack) {
    const std::string micro = stored("SELECT id FROM simple_resume ORDER BY id LIMIT 1");
    ASSERT_FALSE(micro.empty());
    struct Case {
        const char* name;
        Opener opener;
        int row;               // the opener's row that opens the form (the bar's right button: 0)
        std::string sql;       // a value the form shows, as the service stores it
        const char* rowTitle;  // a row title that shows only with the form's rows
        bool saveAsLoaded;     // "保存" goes through without any change
    };
    const std::vector<Case> cases = {
        {"personal information", Opener::MemberCentre, 200, "SELECT realname FROM personal WHERE uid = 1",
         "姓    名", true},
        {"basic information", Opener::Overview, 200, "SELECT fullname FROM resume WHERE id = 1", "姓    名",
         true},
        {"job intention", Opener::Overview, 201, "SELECT intention_jobs FROM resume WHERE id = 1", "求职状态",
         true},
        {"self-evaluation", Opener::Overview, 202, "SELECT specialty FROM resume WHERE id = 1", nullptr,
         true},
        // Its save wants the management password typed: the stored values showing is enough here.
        {"micro resume", Opener::MicroResume, 0, "SELECT uname FROM simple_resume WHERE id = " + micro,
         "管理密码", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = stored(c.sql);
        ASSERT_FALSE(before.empty());

        // The opener, loaded while the service answers.
        newStack();
        ui::ViewControllerPtr opener;
        if (c.opener == Opener::MemberCentre) {
            opener = open(ui::make<UserCenterViewController>());
        } else if (c.opener == Opener::Overview) {
            opener = open(ui::make<ChangeResumeViewController>());
        } else {
            auto page = ui::make<MicroResumeViewController>();
            page->setMID(std::atoi(micro.c_str()));
            opener = open(page);
        }
        ASSERT_EQ(alertMessage(), "");

        // The service stops; the form opened now gets nothing back.
        standIn->stop();
        if (c.row == 0) {
            ASSERT_TRUE(tapRightButton());
        } else {
            ASSERT_TRUE(tap(tagged(c.row, opener->view().get())));
        }
        dismissAlerts();
        ui::ViewController* form = top();
        ASSERT_NE(form, opener.get());
        const ui::View* shown = form->view().get();
        EXPECT_TRUE(shows(frame::kLoadFailedText, shown));
        // No rows to fill in: nothing that would read as data never entered, nothing to type over.
        EXPECT_EQ(testsupport::findIn<ui::TextField>(shown), nullptr);
        EXPECT_EQ(testsupport::findIn<ui::TextView>(shown), nullptr);
        if (c.rowTitle) EXPECT_FALSE(shows(c.rowTitle, shown));

        // Back, before the form loaded again: "保存" still sends nothing over the stored data.
        standIn->restart();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
        dismissAlerts();
        EXPECT_EQ(top(), form);
        EXPECT_EQ(stored(c.sql), before);

        // A tap on the notice loads the stored data into the form.
        if (!tap(frame::kLoadFailedText)) {
            ADD_FAILURE() << "no failed notice to tap";
            continue;
        }
        EXPECT_EQ(alertMessage(), "");
        EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
        EXPECT_TRUE(showsValue(before, shown)) << dump(shown);
        if (c.rowTitle) EXPECT_TRUE(shows(c.rowTitle, shown));
        if (!c.saveAsLoaded) continue;
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(top(), opener.get());
        EXPECT_EQ(stored(c.sql), before);
    }
}

}  // namespace
}  // namespace resumetest
