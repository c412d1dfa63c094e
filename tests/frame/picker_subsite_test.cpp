// The district and company-attribute picker: the list each name loads, opening branch sites into
// their districts, and what it reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "frame/CustomNavigationController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableSubsiteViewController.h"
#include "frame/SuperViewController.h"
#include "state/NetAlerts.h"
#include "support/ScreenFixture.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

using base::Json;
using testsupport::ScreenFixture;
using Scripted = testsupport::Reply;

namespace {

// Scripts the service's replies, pushes a picker whose name selects the list, and drives it with
// short text actions. Afterwards the tests compare the requests that were sent, the rows on show
// and the delegate's log, all written as plain strings. One stack serves a whole test, so every
// pass of a loop has to end with its picker popped. Failed loads are kept apart from empty ones
// throughout, because the picker treats the two differently.
class Form : public SuperViewController {};
class Other : public SuperViewController {};

// All three callbacks write to one list, so comparing it also checks their order and that none
// came twice.
struct Log : subsiteDelegate {
    void subsiteSelectedThis(int id, const std::string& name) override {
        log.push_back("this " + std::to_string(id) + " " + name);
    }
    void subsiteSelectedThisIdString(const std::string& ids, const std::string& titles) override {
        log.push_back("ids " + ids + " " + titles);
    }
    void subsiteSelectedId(int id, const std::string& ids, const std::string& name,
                           const std::string& titles) override {
        log.push_back("id " + std::to_string(id) + " " + ids + " " + name + " " + titles);
    }
    std::vector<std::string> log;
};

struct Node {
    int id;
    int parent;  // for a branch site: not 0 when it has districts
    const char* name;
};

// Builds a successful reply that keeps the nodes in the order given. The picker's row numbers in
// the tests rely on that order.
Scripted rows(const std::vector<Node>& nodes) {
    Json data = Json::array();
    for (const Node& n : nodes)
        data.push_back({{"id", n.id}, {"parentid", n.parent}, {"categoryname", n.name}});
    return Scripted::status(1, data);
}
// A successful reply with no entries, which is not the same as a failure: a branch site answered
// this way becomes the choice itself.
Scripted none() {
    return Scripted::status(1, Json::array());
}

// The first two sites have a parent other than 0, so a tap on them asks for districts. The third
// has 0 and is chosen directly, without a request.
const std::vector<Node> kSites = {{3, 1, "杭州"}, {4, 1, "宁波"}, {5, 0, "舟山"}};
const std::vector<Node> kHangzhou = {{31, 3, "西湖"}};
const std::vector<Node> kNingbo = {{41, 4, "海曙"}, {42, 4, "江北"}};
// A district whose id is also a branch site's.
const std::vector<Node> kNingboSameIds = {{3, 4, "镇海"}};
const std::vector<Node> kSizes = {{1, 0, "少于50人"}, {2, 0, "50-150人"}};
const std::vector<Node> kNatures = {{7, 0, "国企"}, {8, 0, "民营"}};

// One scripted run. Replies are used up in order, and the actions follow the small language that
// act() reads.
struct Case {
    const char* name;
    const char* source;
    std::vector<Scripted> sites;     // "classify_company_district", in order
    std::vector<Scripted> classify;  // "classify"
    std::vector<std::string> actions;
    // Written in the form that asked() produces, in the order the requests were received.
    std::vector<std::string> requests;
    // Rows as they stand after the last action, written as "title:level". They are read even when
    // the picker has already been popped.
    std::vector<std::string> shown;
    std::vector<std::string> reported;
    bool pickerOnTop;
};

class SubsitePickerTest : public ScreenFixture {
  protected:
    void SetUp() override {
        stack_ = ui::make<CustomNavigationController>(ui::make<Form>());
        show(stack_);
    }
    // Performs one action: "ok" taps the bar button, "row N" taps a whole cell, and "title N" taps
    // only the label inside it. N counts the rows on show at that moment, from 0, so opening a
    // site shifts the numbers of the rows below it.
    void act(MutableSubsiteViewController& picker, const std::string& action) {
        if (action == "ok") {
            auto buttons = stack_->getRightBtn();
            ASSERT_EQ(buttons.size(), 1u);
            ASSERT_TRUE(tap(buttons[0].get()));
            advance(0.5);
            return;
        }
        // A match at position 0 means the action starts with "title ". The number follows after 6
        // characters there and after 4 for "row ", so "row 3" gives 3.
        const bool title = action.rfind("title ", 0) == 0;
        const int row = std::stoi(action.substr(title ? 6 : 4));
        ui::TableView* table = testsupport::tableIn(picker.view().get());
        ASSERT_NE(table, nullptr) << action;
        // The cast gives null both when there is no cell for the row and when the cell is of
        // another class. The check below stops either before the label is read.
        auto cell =
            std::dynamic_pointer_cast<MutableMenuTableViewCell>(table->cellForRow(ui::IndexPath(0, row)));
        ASSERT_NE(cell, nullptr) << action;
        // The label and the cell are different types, so one branch is cast to the common base to
        // let the conditional compile.
        ASSERT_TRUE(tap(title ? static_cast<ui::View*>(cell->label().get()) : cell.get())) << action;
        advance(0.5);
    }
    // Describes each request received since the mark as one line, such as
    // "classify_company_district district parentid 4". A missing categorytype shows as "-".
    std::vector<std::string> asked(size_t since) const {
        std::vector<std::string> out;
        for (const auto& r : receivedSince(since)) {
            std::string line = r.mact + " " + r.field("categorytype").value_or("-");
            // Optional fields are added only when they were sent. A subsite_id that a case does
            // not expect therefore makes the comparison fail.
            if (auto p = r.field("parentid")) line += " parentid " + *p;
            if (auto s = r.field("subsite_id")) line += " subsite_id " + *s;
            out.push_back(line);
        }
        return out;
    }
    // How many rows the picker shows, and each as it shows: "title:level".
    static int rowCount(MutableSubsiteViewController& picker) {
        ui::TableView* table = testsupport::tableIn(picker.view().get());
        // A picker without a table counts as having no rows, so callers need no check of their
        // own.
        return table ? testsupport::shownRowCount(*table) : 0;
    }
    std::vector<std::string> shownRows(MutableSubsiteViewController& picker) {
        std::vector<std::string> out;
        for (int row = 0; row < rowCount(picker); ++row) {
            const ui::TableViewCell* cell = rowCell(*testsupport::tableIn(picker.view().get()), row);
            out.push_back(testsupport::treeRowTitle(cell) + ":" +
                          std::to_string(testsupport::treeRowLevel(cell)));
        }
        return out;
    }
    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(SubsitePickerTest, NamesLoadTheirListsAndTapsReport) {
    const std::string top = "classify_company_district subsite";
    // In the third case, row 1 opens 宁波 and row 3 picks 江北. Opening 杭州 at row 0 then inserts 西湖
    // above, which moves 江北 to row 4, yet id 42 is still reported: the choice follows the entry
    // and not its row number. In the case with a shared id, 镇海 has id 3 like 杭州, and its path must
    // still be 4.3.
    const std::vector<Case> cases = {
        {"company size",
         "公司规模",
         {},
         {rows(kSizes)},
         {"row 1", "ok"},
         {"classify QS_scale"},
         {"少于50人:0", "50-150人:0"},
         {"this 2 50-150人", "ids 2 50-150人", "id 2 2 50-150人 50-150人"},
         false},
        {"company nature",
         "公司性质",
         {},
         {rows(kNatures)},
         {"row 0", "ok"},
         {"classify QS_company_type"},
         {"国企:0", "民营:0"},
         {"this 7 国企", "ids 7 国企", "id 7 7 国企 国企"},
         false},
        {"a district, then another branch site opened above it",
         "选择地区",
         {rows(kSites), rows(kNingbo), rows(kHangzhou)},
         {},
         {"row 1", "row 3", "row 0", "ok"},
         {top, "classify_company_district district parentid 4",
          "classify_company_district district parentid 3"},
         {"杭州:0", "西湖:1", "宁波:0", "海曙:1", "江北:1", "舟山:0"},
         {"this 42 江北", "ids 4.42 宁波/江北", "id 42 4.42 江北 宁波/江北"},
         false},
        {"a branch site without districts is the choice",
         "选择地区",
         {rows(kSites), none()},
         {},
         {"row 0", "ok"},
         {top, "classify_company_district district parentid 3"},
         {"杭州:0", "宁波:0", "舟山:0"},
         {"this 3 杭州", "ids 3 杭州", "id 3 3 杭州 杭州"},
         false},
        {"a plain branch site is a leaf",
         "选择地区",
         {rows(kSites)},
         {},
         {"row 2", "ok"},
         {top},
         {"杭州:0", "宁波:0", "舟山:0"},
         {"this 5 舟山", "ids 5 舟山", "id 5 5 舟山 舟山"},
         false},
        {"closing the last open branch site at the end of the list",
         "选择地区",
         {rows({{3, 1, "杭州"}, {4, 1, "宁波"}}), rows(kNingbo)},
         {},
         {"row 1", "row 1"},
         {top, "classify_company_district district parentid 4"},
         {"杭州:0", "宁波:0"},
         {},
         true},
        {"a branch site's title reports and pops at once",
         "选择地区",
         {rows(kSites)},
         {},
         {"title 0"},
         {top},
         {"杭州:0", "宁波:0", "舟山:0"},
         {"this 3 杭州", "ids 3 杭州", "id 3 3 杭州 杭州"},
         false},
        {"a district sharing a branch site's id keeps its own branch site",
         "选择地区",
         {rows(kSites), rows(kNingboSameIds)},
         {},
         {"row 1", "row 2", "ok"},
         {top, "classify_company_district district parentid 4"},
         {"杭州:0", "宁波:0", "镇海:1", "舟山:0"},
         {"this 3 镇海", "ids 4.3 宁波/镇海", "id 3 4.3 镇海 宁波/镇海"},
         false},
        {"an unknown name asks nothing", "公司地址", {}, {}, {"ok"}, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies are scripted only where a case has them. The unknown name has none, and its
        // empty request list shows that nothing was asked.
        if (!c.sites.empty()) service.sequence("classify_company_district", "", c.sites);
        if (!c.classify.empty()) service.sequence("classify", "", c.classify);
        // The mark is taken before the picker exists, so requests of earlier cases are left out
        // and the very first load is counted.
        const size_t start = mark();
        auto log = std::make_shared<Log>();
        auto picker = ui::make<MutableSubsiteViewController>();
        picker->setDelegate(log);
        picker->setName(c.source);
        // Before the push, setting the name leaves the picker's own title empty.
        EXPECT_EQ(picker->title(), "");
        stack_->pushAndDisplayViewController(picker);
        advance(0.5);
        for (const std::string& a : c.actions) act(*picker, a);
        EXPECT_EQ(asked(start), c.requests);
        // The test's own reference keeps the picker alive after the pop, so its rows can still be
        // read.
        EXPECT_EQ(shownRows(*picker), c.shown);
        EXPECT_EQ(log->log, c.reported);
        EXPECT_EQ(stack_->topViewController() == picker.get(), c.pickerOnTop);
        // A case that ends with the picker still open has to pop it here, or the next one would be
        // pushed on top of it and the button check below would fail.
        if (c.pickerOnTop) {
            stack_->returnButtonClicked();
            advance(0.5);
        }
        EXPECT_TRUE(stack_->getRightBtn().empty());
    }
}

TEST_F(SubsitePickerTest, NaturesAndSizesThatDidNotComeAreNoEmptyListAndATapOnTheNoticeAsksAgain) {
    struct FailCase {
        const char* name;
        const char* source;
        Scripted failure;
        std::vector<Node> rows;
        std::vector<std::string> shown;
    };
    const std::vector<FailCase> cases = {
        {"sizes, no reply", "公司规模", Scripted::noReply(), kSizes, {"少于50人:0", "50-150人:0"}},
        {"natures, refused",
         "公司性质",
         Scripted::status(0, Json::array(), "无"),
         kNatures,
         {"国企:0", "民营:0"}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first load gets the failure and the second gets the rows, so the list can fill only
        // if the tap on the notice sends a new request.
        service.sequence("classify", "", {c.failure, rows(c.rows)});
        auto picker = ui::make<MutableSubsiteViewController>();
        picker->setName(c.source);
        stack_->pushAndDisplayViewController(picker);
        advance(0.5);
        while (!alertMessage().empty()) answerAlert("确定");
        // No rows alone would look like an empty list. The notice beside it is what tells the user
        // that the load failed.
        EXPECT_EQ(rowCount(*picker), 0);
        EXPECT_TRUE(shows(frame::kLoadFailedText, picker->view().get())) << dump(picker->view().get());
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        settle();
        EXPECT_FALSE(shows(frame::kLoadFailedText, picker->view().get()));
        EXPECT_EQ(shownRows(*picker), c.shown);
        stack_->returnButtonClicked();
        advance(0.5);
    }
}

TEST_F(SubsitePickerTest, DistrictsThatDidNotComeAreNoChoiceOfTheirBranchSiteAndATapAsksAgain) {
    struct FailCase {
        const char* name;
        Scripted failure;
        std::string told;  // the one alert
    };
    // The order of these cases matters. The second expects a different text because the first has
    // only just shown the network alert.
    const std::vector<FailCase> cases = {
        {"no reply", Scripted::noReply(), NetAlerts::failureMessage(NetAlerts::Failure::NoReply)},
        {"no reply again at once: the network alert waits", Scripted::noReply(), frame::kLoadFirstText},
        {"refused: the read's own alert", Scripted::status(0, nullptr, "无区县"), "无区县"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three replies for three requests: the sites load, the first tap on 宁波 fails, and the
        // second tap brings its districts.
        service.sequence("classify_company_district", "", {rows(kSites), c.failure, rows(kNingbo)});
        auto log = std::make_shared<Log>();
        auto picker = ui::make<MutableSubsiteViewController>();
        picker->setDelegate(log);
        picker->setName("选择地区");
        stack_->pushAndDisplayViewController(picker);
        advance(0.5);
        act(*picker, "row 1");
        EXPECT_EQ(alertMessage(), c.told);
        answerAlert("确定");
        EXPECT_EQ(alertMessage(), "");  // told once
        // A failed load must not count as a site without districts. That would have reported the
        // site as chosen.
        EXPECT_TRUE(log->log.empty());
        EXPECT_EQ(stack_->topViewController(), picker.get());
        EXPECT_EQ(shownRows(*picker), (std::vector<std::string>{"杭州:0", "宁波:0", "舟山:0"}));
        // The failure leaves the site closed but still able to open, so the same tap asks again
        // and puts the two districts below it.
        act(*picker, "row 1");
        EXPECT_EQ(shownRows(*picker),
                  (std::vector<std::string>{"杭州:0", "宁波:0", "海曙:1", "江北:1", "舟山:0"}));
        // Opening a site is not choosing it, so confirming now pops the picker with the log still
        // empty.
        act(*picker, "ok");  // nothing was chosen: nothing to report
        EXPECT_TRUE(log->log.empty());
        EXPECT_EQ(stack_->topViewController(), stack_->controllers().front().get());
    }
}

TEST_F(SubsitePickerTest, OnlyTheNameChoosesTheList) {
    const size_t start = mark();
    auto picker = ui::make<MutableSubsiteViewController>();
    // The title is a text that would select a list if it were given as the name. Given as a title
    // it must send no request.
    picker->setTitle("公司规模");
    stack_->pushAndDisplayViewController(picker);
    advance(0.5);
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(rowCount(*picker), 0);
    // On the stack, the name goes to the bar as well.
    picker->setName("公司规模");
    EXPECT_EQ(testsupport::barTitle(*stack_), "公司规模");
}

TEST_F(SubsitePickerTest, ListLoadsEachTimeThePickerComesBackToTheTop) {
    service.sequence("classify", "", {rows(kSizes)});
    const size_t start = mark();
    auto picker = ui::make<MutableSubsiteViewController>();
    picker->setName("公司规模");
    stack_->pushAndDisplayViewController(picker);
    advance(0.5);
    stack_->pushAndDisplayViewController(ui::make<Other>());
    advance(0.5);
    // While another screen is on top, the bar must not show the picker's button. It has to be back
    // once the picker returns.
    EXPECT_TRUE(stack_->getRightBtn().empty());
    stack_->returnButtonClicked();
    advance(0.5);
    // One request comes from the first appearance and one from the return to the top.
    EXPECT_EQ(receivedSince(start).size(), 2u);
    EXPECT_EQ(stack_->getRightBtn().size(), 1u);
    // Two rows and not four: the second load must not add its entries to those of the first.
    EXPECT_EQ(rowCount(*picker), 2);
}

}  // namespace
