// The code-table tree picker against the stand-in service and its seeded "jobs" table: three levels
// opened by taps, and the seeded ids and names reported.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "service/Service.h"
#include "support/ScreenFixture.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/Make.h"

using testsupport::ScreenFixture;
namespace fs = std::filesystem;

namespace {

class Form : public SuperViewController {};

struct Log : MutableMenuDelegate {
    void MutableMenuSelectedThis(int id, const std::string& name) override {
        log.push_back("this " + std::to_string(id) + " " + name);
    }
    void MutableMenuSelectedThisIdString(const std::string& ids, const std::string& titles) override {
        log.push_back("ids " + ids + " " + titles);
    }
    void MutableMenuSelectedId(int id, const std::string& ids, const std::string& name,
                               const std::string& titles) override {
        log.push_back("id " + std::to_string(id) + " " + ids + " " + name + " " + titles);
    }
    std::vector<std::string> log;
};

class SeededJobsPickerTest : public ScreenFixture {
  protected:
    SeededJobsPickerTest()
        : stand_in_(std::make_unique<testsupport::StandIn>(
              fs::path(), testsupport::StandInOptions{.clock = 1700000000, .threads = 2})) {}
    ~SeededJobsPickerTest() override {
        settle();
        stand_in_.reset();
    }

    // Taps the row that shows the name, scrolled into view first.
    void tapRow(MutableMenuViewController& picker, const std::string& name) {
        // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper,
        // so the calling test goes on to its next line.
        ui::TableView* table = testsupport::tableIn(picker.view().get());
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < testsupport::shownRowCount(*table); ++row) {
            ui::TableViewCell* cell = rowCell(*table, row);
            if (testsupport::treeRowTitle(cell) != name) continue;
            ASSERT_TRUE(tap(cell));
            return;
        }
        FAIL() << "no row " << name;
    }

    std::unique_ptr<testsupport::StandIn> stand_in_;
};

TEST_F(SeededJobsPickerTest, ThreeLevelsReportTheSeededIdsAndNames) {
    auto stack = ui::make<CustomNavigationController>(ui::make<Form>());
    show(stack);
    auto log = std::make_shared<Log>();
    auto picker = ui::make<MutableMenuViewController>();
    picker->setDelegate(log);
    picker->setHanshuName("jobs");
    stack->pushAndDisplayViewController(picker);
    advance(0.5);
    ASSERT_NE(testsupport::tableIn(picker->view().get()), nullptr);
    ASSERT_GT(testsupport::shownRowCount(*testsupport::tableIn(picker->view().get())), 0);
    // Each tap depends on the one before it, since a child row is found by title only once its
    // parent has been opened.
    tapRow(*picker, "技术/IT");
    tapRow(*picker, "软件开发");
    tapRow(*picker, "C++开发工程师");
    auto buttons = stack->getRightBtn();
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_TRUE(tap(buttons[0].get()));
    advance(0.5);
    // The dotted ids run from the top level down to the chosen leaf: 2, then 21, then 215. Titles
    // are joined with "/", and the first title contains a slash itself, so three levels read as
    // four pieces.
    EXPECT_EQ(log->log, std::vector<std::string>({
                            "this 215 C++开发工程师",
                            "ids 2.21.215 技术/IT/软件开发/C++开发工程师",
                            "id 215 2.21.215 C++开发工程师 技术/IT/软件开发/C++开发工程师",
                        }));
    EXPECT_EQ(stack->topViewController(), stack->controllers().front().get());
}

}  // namespace
