// The map search against the stand-in service with its seeded data: a search at the phone's position
// (the centre of the first seeded branch site) pins the jobs found around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JobPageFixture.h"
#include "StandInService.h"
#include "browse/MapBigViewController.h"
#include "browse/MapSearchViewController.h"
#include "kits/LocationSimulator.h"
#include "kits/MapAnnotation.h"

namespace {

using namespace jobstest;

class MapSearchStandInTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        kits::LocationSimulator::shared().reset();
        standIn = std::make_unique<browsetest::StandInService>(data.path() / "stand-in");
    }
    void TearDown() override {
        JobPageFixture::TearDown();
        standIn.reset();
    }
    std::unique_ptr<browsetest::StandInService> standIn;
};

TEST_F(MapSearchStandInTest, ASearchAtTheSitesCentrePinsItsJobs) {
    ensureStack();
    auto screen = ui::make<MapSearchViewController>();
    stack->pushAndDisplayViewController(screen);
    settle();
    advance(1);
    ASSERT_NE(screen->centreLabel(), nullptr);
    ASSERT_TRUE(tap(screen->searchButton()));
    settle();
    auto* big = dynamic_cast<MapBigViewController*>(top());
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(big->array().has_value());
    ASSERT_FALSE(big->array()->empty());
    // A pin a job, and the centre's own.
    size_t jobPins = 0;
    for (const auto& a : big->mapView()->annotations())
        if (a->title() != MapBigViewController::kCentreTitle) ++jobPins;
    EXPECT_EQ(jobPins, big->array()->size());
}

}  // namespace
