// The seeded person completes a resume on the stand-in service: the job intention saved with a new
// district and the self-evaluation written, then the overview shows both sections filled and a
// higher completeness.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "browse/ChoiceIndustryViewController.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"
#include "resume/ChangeResumeViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/SelfEvaluationViewController.h"
#include "service/Service.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

class SectionsStandInTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        std::filesystem::create_directories(data.path() / "stand-in");
        service::Config config;
        config.port = 0;
        config.dataDir = data.path() / "stand-in";
        config.seed = true;
        config.logToStderr = false;
        config.pwhashOps = 1;
        config.pwhashMem = 8192;
        config.threads = 4;
        config.clock = [this] { return serviceClock.load(); };
        standIn = std::make_unique<service::Service>(config);
        standIn->start();
        InitData::setServiceUrl(standIn->baseUrl());
        InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
        InitData::setPid(1);
    }
    void TearDown() override {
        ResumeScreenTest::TearDown();
        if (standIn) standIn->stop();
        standIn.reset();
    }
    std::string status(ChangeResumeViewController& overview, int tag) {
        for (const char* s : {"不完整", "完整"}) {
            if (shows(s, overview.row(tag))) return s;
        }
        return "";
    }

    std::atomic<int64_t> serviceClock{1760000000};
    std::unique_ptr<service::Service> standIn;
};

TEST_F(SectionsStandInTest, IntentionAndSelfEvaluationFilledShowOnTheOverview) {
    // The person's second resume has no self-evaluation yet.
    InitData::setPid(2);
    const auto loaded = T_Interface().resumeIntentionByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(loaded);
    // Another district of the resume's site.
    const auto districts = ITF_Other().getDistrictBySubsiteID(loaded->subsite_id, 0);
    ASSERT_TRUE(districts);
    T_Subsite district;
    for (const T_Subsite& d : *districts) {
        if (d.s_id != loaded->district) district = d;
    }
    ASSERT_NE(district.s_id, 0);

    auto overview = open(ui::make<ChangeResumeViewController>());
    ASSERT_TRUE(overview->resCom());
    EXPECT_EQ(status(*overview, 202), "不完整");
    const int before = overview->resCom()->complete_precent;

    // The intention, with a new district.
    ASSERT_TRUE(tap(overview->row(201)));
    advance(0.5);
    auto* hope = dynamic_cast<IntentionCenterViewController*>(top());
    ASSERT_NE(hope, nullptr);
    ASSERT_TRUE(tap(hope->valueLabel(2)));
    auto* choice = dynamic_cast<ChoiceIndustryViewController*>(top());
    ASSERT_NE(choice, nullptr);
    // Locating the phone picks the district it is in; take that pick out and choose another.
    advance(0.5);
    while (choice->count() > 0) choice->deleteItem(0);
    choice->MutableMenuSelectedId(district.s_id,
                                  std::to_string(loaded->subsite_id) + "." + std::to_string(district.s_id),
                                  district.s_sitename, "北京/" + district.s_sitename);
    choice->saveClicked();
    advance(0.5);
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());
    const auto stored = T_Interface().resumeIntentionByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->district, district.s_id);
    EXPECT_EQ(stored->district_cn, "北京/" + district.s_sitename);
    EXPECT_EQ(stored->subsite_id, loaded->subsite_id);

    // The self-evaluation.
    ASSERT_TRUE(tap(overview->row(202)));
    advance(0.5);
    auto* self = dynamic_cast<SelfEvaluationViewController*>(top());
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(tap(self->area()->textView().get()));
    type("a&&b=c% 认真负责");
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), overview.get());

    EXPECT_EQ(status(*overview, 201), "完整");
    EXPECT_EQ(status(*overview, 202), "完整");
    EXPECT_GT(overview->resCom()->complete_precent, before);
    const auto text = T_Interface().PersonalSpecialtyByUsername("demo_person", "demo123", 2, std::nullopt);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->specialty, "a&&b=c% 认真负责");
}

}  // namespace
}  // namespace resumetest
