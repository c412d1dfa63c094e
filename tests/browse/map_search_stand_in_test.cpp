// The map search against the stand-in service with its seeded data: a search at the phone's position
// (the centre of the first seeded branch site) pins the jobs found around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JobPageFixture.h"
#include "browse/JobListViewController.h"
#include "browse/MapBigViewController.h"
#include "browse/MapSearchViewController.h"
#include "kits/LocationSimulator.h"
#include "kits/MapAnnotation.h"
#include "kits/MapView.h"
#include "support/StandIn.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;

class MapSearchStandInTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        kits::LocationSimulator::shared().reset();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    void TearDown() override {
        JobPageFixture::TearDown();
        standIn.reset();
    }
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(MapSearchStandInTest, ASearchAtTheSitesCentrePinsItsJobs) {
    ensureStack();
    auto screen = ui::make<MapSearchViewController>();
    stack->pushAndDisplayViewController(screen);
    settle();
    advance(1);
    ASSERT_NE(testsupport::findTextContainingIn("中心位置:", screen->view().get()), nullptr);
    ASSERT_TRUE(tap("搜索"));
    settle();
    auto* big = dynamic_cast<MapBigViewController*>(top());
    ASSERT_NE(big, nullptr);
    // A pin a job, and the centre's own; the list button lists the same jobs.
    size_t jobPins = 0;
    for (const auto& a : one<kits::MapView>(big->view().get())->annotations())
        if (a->title() != "您的位置") ++jobPins;
    ASSERT_GT(jobPins, 0u);
    ASSERT_EQ(stack->getRightBtn().size(), 1u);
    ASSERT_TRUE(tap(stack->getRightBtn()[0].get()));
    auto* list = dynamic_cast<JobListViewController*>(top());
    ASSERT_NE(list, nullptr);
    auto* rows = testsupport::findIn<ui::TableView>(list->view().get());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(size_t(rows->numberOfRows(0)), jobPins);
}

}  // namespace
