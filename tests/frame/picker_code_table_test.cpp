// The code-table tree picker: what it asks the service, the rows it shows, and what it reports, pushed
// and embedded, in single and multiple choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/SuperViewController.h"
#include "state/NetAlerts.h"
#include "support/ScreenFixture.h"
#include "support/ScreenReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

using base::Json;
using Scripted = testsupport::Reply;
using testsupport::ScreenFixture;

namespace {

class Form : public SuperViewController {};

// Writes one line per call, tagged by operation, so one reported choice gives three lines: "this",
// "ids" and "id". Tests hold the log in a shared_ptr because open takes the delegate weakly.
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

// Implements only the first operation.
struct FirstOnly : MutableMenuDelegate {
    // The struct can be made because the other two operations have versions in the base; what a
    // picker sends through them leaves no trace here.
    void MutableMenuSelectedThis(int id, const std::string& name) override {
        log.push_back("this " + std::to_string(id) + " " + name);
    }
    std::vector<std::string> log;
};

struct Node {
    int id;
    int parent;
    const char* name;
};

// A successful reply listing the nodes of one level, with each node carrying its parent's id.
Scripted level(const std::vector<Node>& nodes) {
    Json rows = Json::array();
    for (const Node& n : nodes)
        rows.push_back({{"id", n.id}, {"parentid", n.parent}, {"categoryname", n.name}});
    return Scripted::status(1, rows);
}
// A success with no rows: the node was found to have no children. This is not a failure, which
// comes as status 0 or no reply at all.
Scripted none() {
    return Scripted::status(1, Json::array());
}

// The names follow the ids: kJobs1 lists the children of 1 and kJobs11 those of 11, so the path to
// C++ is 1.11.111.
const std::vector<Node> kJobs = {{1, 0, "计算机"}, {2, 0, "销售"}};
const std::vector<Node> kJobs1 = {{11, 1, "软件"}, {12, 1, "硬件"}};
const std::vector<Node> kJobs11 = {{111, 11, "C++"}, {112, 11, "Java"}};
const std::vector<Node> kJobs2 = {{21, 2, "电话销售"}, {22, 2, "渠道销售"}};
const std::vector<Node> kCities = {{5, 0, "北京"}, {6, 0, "上海"}};
const std::vector<Node> kBeijing = {{51, 5, "朝阳"}};
const std::vector<Node> kShanghai = {{61, 6, "浦东"}};
const std::vector<Node> kTrades = {{3, 0, "IT"}, {4, 0, "金融"}};

enum class Use { Pushed, Embedded };

class CodeTablePickerTest : public ScreenFixture {
  protected:
    void SetUp() override {
        stack_ = ui::make<CustomNavigationController>(form_);
        show(stack_);
    }

    // multiple is used for the embedded picker alone; a pushed one stays as made. The two branches
    // also set the delegate and the table name in opposite orders, so either order has to work.
    // The caller must keep the delegate alive.
    std::shared_ptr<MutableMenuViewController> open(const std::string& table, Use use, bool multiple,
                                                    std::weak_ptr<MutableMenuDelegate> delegate) {
        auto picker = ui::make<MutableMenuViewController>();
        if (use == Use::Pushed) {
            picker->setDelegate(std::move(delegate));
            picker->setHanshuName(table);
            stack_->pushAndDisplayViewController(picker);
        } else {
            picker->setHanshuName(table);
            picker->setDelegate(std::move(delegate));
            picker->setCanDuoXuan(multiple);
            picker->setTableViewY(0, 400);
            // Just the picker's view goes into the form; the form stays the top screen.
            form_->view()->addSubview(picker->view());
        }
        // Lets the push finish and the first level arrive before rows are tapped.
        advance(0.5);
        return picker;
    }

    // "row N" taps the row away from its title, "title N" its title, "ok" the bar's "确定".
    void act(MutableMenuViewController& picker, const std::string& action) {
        if (action == "ok") {
            auto buttons = stack_->getRightBtn();
            // A fatal check ends act alone; the caller goes on with its next action.
            ASSERT_EQ(buttons.size(), 1u);
            ASSERT_EQ(buttons[0]->currentTitle(), "确定");
            ASSERT_TRUE(tap(buttons[0].get()));
            advance(0.5);
            return;
        }
        // rfind with position 0 tests whether the text starts with "title ". The number follows
        // that prefix or "row ", hence 6 or 4: "title 1" gives row 1, tapped on its label.
        const bool title = action.rfind("title ", 0) == 0;
        const int row = std::stoi(action.substr(title ? 6 : 4));
        auto cell = cellAt(picker, row);
        ASSERT_NE(cell, nullptr) << action;
        ASSERT_TRUE(tap(title ? static_cast<ui::View*>(cell->label().get()) : cell.get())) << action;
    }

    // The picker's table and the cell of a row in view (none for a row out of view).
    static ui::TableView* table(MutableMenuViewController& picker) {
        return testsupport::tableIn(picker.view().get());
    }
    static std::shared_ptr<MutableMenuTableViewCell> cellAt(MutableMenuViewController& picker, int row) {
        ui::TableView* shown = table(picker);
        if (!shown) return nullptr;
        return std::dynamic_pointer_cast<MutableMenuTableViewCell>(shown->cellForRow(ui::IndexPath(0, row)));
    }
    static int rowCount(MutableMenuViewController& picker) {
        ui::TableView* shown = table(picker);
        return shown ? testsupport::shownRowCount(*shown) : 0;
    }
    // Each row as it shows: "title:level".
    std::vector<std::string> shown(MutableMenuViewController& picker) {
        std::vector<std::string> out;
        for (int row = 0; row < rowCount(picker); ++row) {
            const ui::TableViewCell* cell = rowCell(*table(picker), row);
            out.push_back(testsupport::treeRowTitle(cell) + ":" +
                          std::to_string(testsupport::treeRowLevel(cell)));
        }
        return out;
    }

    // Lists the classify requests received since the mark as "table/parent": "jobs/11" asks for
    // the children of 11, "jobs/0" for the top level. A missing field reads "?".
    std::vector<std::string> asked(size_t since) const {
        std::vector<std::string> out;
        for (const auto& r : receivedSince(since))
            if (r.mact == "classify")
                out.push_back(r.field("categorytype").value_or("?") + "/" +
                              r.field("parentid").value_or("?"));
        return out;
    }

    std::shared_ptr<Form> form_ = ui::make<Form>();
    std::shared_ptr<CustomNavigationController> stack_;
};

// The replies are served in the order listed, so they must match the requests that the actions
// cause. rows left empty is not checked; reported left empty means that nothing may be reported.
struct Case {
    const char* name;
    const char* table;
    Use use;
    bool multiple;
    std::vector<Scripted> replies;
    std::vector<std::string> actions;
    std::vector<std::string> requests;
    std::vector<std::string> rows;
    std::vector<std::string> reported;
    bool pickerOnTop;
};

TEST_F(CodeTablePickerTest, TapsAskReportAndLeaveTheRows) {
    // The dotted ids in the "id" line get one closing .0 in multiple choice when the path stops
    // short of the table's depth: three parts for jobs, two for district, one for a flat table. So
    // 11 gives 1.11.0 and 2 gives 2.0, while 1.11.112, 5.51 and 3 stay as they are. The "ids" line
    // and a pushed single choice carry no .0.
    const std::vector<Case> cases = {
        {"jobs, three levels, pushed",
         "jobs",
         Use::Pushed,
         false,
         {level(kJobs), level(kJobs1), level(kJobs11)},
         {"row 0", "row 1", "row 2", "ok"},
         {"jobs/0", "jobs/1", "jobs/11"},
         {"计算机:0", "软件:1", "C++:2", "Java:2", "硬件:1", "销售:0"},
         {"this 111 C++", "ids 1.11.111 计算机/软件/C++", "id 111 1.11.111 C++ 计算机/软件/C++"},
         false},
        {"jobs leaf, embedded multiple choice: at once, no .0 on three parts",
         "jobs",
         Use::Embedded,
         true,
         {level(kJobs), level(kJobs1), level(kJobs11)},
         {"row 0", "row 1", "row 3"},
         {"jobs/0", "jobs/1", "jobs/11"},
         {"计算机:0", "软件:1", "C++:2", "Java:2", "硬件:1", "销售:0"},
         {"this 112 Java", "ids 1.11.112 计算机/软件/Java", "id 112 1.11.112 Java 计算机/软件/Java"},
         false},
        {"jobs category by its title: .0 in the third only",
         "jobs",
         Use::Embedded,
         true,
         {level(kJobs), level(kJobs1)},
         {"row 0", "title 1"},
         {"jobs/0", "jobs/1"},
         {"计算机:0", "软件:1", "硬件:1", "销售:0"},
         {"this 11 软件", "ids 1.11 计算机/软件", "id 11 1.11.0 软件 计算机/软件"},
         false},
        {"jobs class without categories, multiple choice",
         "jobs",
         Use::Embedded,
         true,
         {level(kJobs), none()},
         {"row 1"},
         {"jobs/0", "jobs/2"},
         {"计算机:0", "销售:0"},
         {"this 2 销售", "ids 2 销售", "id 2 2.0 销售 销售"},
         false},
        {"district city without districts, pushed single choice",
         "district",
         Use::Pushed,
         false,
         {level(kCities), none()},
         {"row 0", "ok"},
         {"district/0", "district/5"},
         {"北京:0", "上海:0"},
         {"this 5 北京", "ids 5 北京", "id 5 5 北京 北京"},
         false},
        {"district city without districts, multiple choice",
         "district",
         Use::Embedded,
         true,
         {level(kCities), none()},
         {"row 0"},
         {"district/0", "district/5"},
         {"北京:0", "上海:0"},
         {"this 5 北京", "ids 5 北京", "id 5 5.0 北京 北京"},
         false},
        {"district leaf, multiple choice: two parts stay",
         "district",
         Use::Embedded,
         true,
         {level(kCities), level(kBeijing)},
         {"row 0", "row 1"},
         {"district/0", "district/5"},
         {"北京:0", "朝阳:1", "上海:0"},
         {"this 51 朝阳", "ids 5.51 北京/朝阳", "id 51 5.51 朝阳 北京/朝阳"},
         false},
        {"flat table: no child request",
         "QS_trade",
         Use::Pushed,
         false,
         {level(kTrades)},
         {"row 1", "ok"},
         {"QS_trade/0"},
         {"IT:0", "金融:0"},
         {"this 4 金融", "ids 4 金融", "id 4 4 金融 金融"},
         false},
        {"choose, open another node, confirm: the choice stands",
         "district",
         Use::Pushed,
         false,
         {level(kCities), level(kShanghai), level(kBeijing)},
         {"row 1", "row 2", "row 0", "ok"},
         {"district/0", "district/6", "district/5"},
         {"北京:0", "朝阳:1", "上海:0", "浦东:1"},
         {"this 61 浦东", "ids 6.61 上海/浦东", "id 61 6.61 浦东 上海/浦东"},
         false},
        {"closing the last node at the end of the list",
         "jobs",
         Use::Pushed,
         false,
         {level(kJobs), level(kJobs2)},
         {"row 1", "row 1"},
         {"jobs/0", "jobs/2"},
         {"计算机:0", "销售:0"},
         {},
         true},
        {"确定 with nothing chosen",
         "jobs",
         Use::Pushed,
         false,
         {level(kJobs)},
         {"ok"},
         {"jobs/0"},
         {},
         {},
         false},
        {"a title tapped three times reports twice",
         "QS_trade",
         Use::Embedded,
         true,
         {level(kTrades)},
         {"title 0", "title 0", "title 0"},
         {"QS_trade/0"},
         {"IT:0", "金融:0"},
         {"this 3 IT", "ids 3 IT", "id 3 3 IT IT", "this 3 IT", "ids 3 IT", "id 3 3 IT IT"},
         false},
        {"refused top level: empty list, 确定 pops",
         "jobs",
         Use::Pushed,
         false,
         {Scripted::status(0)},
         {"ok"},
         {"jobs/0"},
         {},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.sequence("classify", "", c.replies);
        // Taken before open, since the request for the top level goes out in there.
        const size_t start = mark();
        auto log = std::make_shared<Log>();
        auto picker = open(c.table, c.use, c.multiple, log);
        // Row numbers count the rows shown at that moment. In the three-level jobs case row 0
        // opens 计算机 and puts 软件 at 1, row 1 opens 软件 and puts C++ at 2, so row 2 chooses C++ and
        // "ok" reports 1.11.111.
        for (const std::string& a : c.actions) act(*picker, a);
        EXPECT_EQ(asked(start), c.requests);
        if (!c.rows.empty()) {
            EXPECT_EQ(shown(*picker), c.rows);
        }
        EXPECT_EQ(log->log, c.reported);
        EXPECT_EQ(stack_->topViewController() == picker.get(), c.pickerOnTop);
        if (c.use == Use::Embedded) {
            // No bar button and no mark left behind; the host stays on top.
            EXPECT_TRUE(stack_->getRightBtn().empty());
            // A cell may be missing when out of view, and an open node can still show its arrow
            // image. So the image's frame is compared with that of the choice mark, which the
            // arrow does not share.
            for (int row = 0; row < rowCount(*picker); ++row) {
                auto cell = cellAt(*picker, row);
                if (cell && cell->imgView())
                    EXPECT_NE(cell->imgView()->frame(), ui::Rect(InitData::Width() - 50, 5, 30, 30));
            }
            // The form is shared by the cases, so a view left in it would lie under or over the
            // next picker.
            picker->view()->removeFromSuperview();
        } else if (!c.pickerOnTop) {
            // Popped: the bar keeps no button that would reach the picker.
            EXPECT_TRUE(stack_->getRightBtn().empty());
        } else {
            // This case ends with the picker still on top. It has to go, because the stack drops a
            // push of the class already on top and the next pushed picker would not be shown.
            stack_->returnButtonClicked();
            advance(0.5);
        }
    }
}

TEST_F(CodeTablePickerTest, AChildLevelThatDidNotComeIsNoChoiceOfItsParentAndATapAsksAgain) {
    struct FailCase {
        const char* name;
        Use use;
        Scripted failure;
        std::string told;  // the one alert
    };
    const std::string noReply = NetAlerts::failureMessage(NetAlerts::Failure::NoReply);
    // In this order: the network alert of a failure shows at most once in 10 seconds.
    const std::vector<FailCase> cases = {
        {"pushed, no reply", Use::Pushed, Scripted::noReply(), noReply},
        {"embedded, no reply again at once", Use::Embedded, Scripted::noReply(), frame::kLoadFirstText},
        {"pushed, refused", Use::Pushed, Scripted::status(0, nullptr, "代码表不存在"), "代码表不存在"},
        {"embedded, refused without a message", Use::Embedded, Scripted::status(0), frame::kLoadFirstText},
    };
    // The second case follows the first within those 10 seconds, so the no-reply alert is held
    // back and the text that asks to load first is expected instead.
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The middle reply fails the request for 北京's districts and the third answers the repeated
        // tap.
        service.sequence("classify", "", {level(kCities), c.failure, level(kBeijing)});
        auto log = std::make_shared<Log>();
        auto picker = open("district", c.use, true, log);
        act(*picker, "row 0");
        // 北京 is not taken for a city without districts: nothing is chosen or reported, the rows stay.
        EXPECT_EQ(alertMessage(), c.told);
        answerAlert("确定");
        EXPECT_EQ(alertMessage(), "");  // told once
        EXPECT_TRUE(log->log.empty());
        // The inner parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        EXPECT_EQ(shown(*picker), (std::vector<std::string>{"北京:0", "上海:0"}));
        // A tap on it asks again, and the districts that come open under it.
        act(*picker, "row 0");
        EXPECT_EQ(shown(*picker), (std::vector<std::string>{"北京:0", "朝阳:1", "上海:0"}));
        EXPECT_TRUE(log->log.empty());
        if (c.use == Use::Pushed) {
            act(*picker, "ok");  // nothing was chosen: nothing to report
            EXPECT_TRUE(log->log.empty());
            EXPECT_EQ(stack_->topViewController(), form_.get());
        } else {
            picker->view()->removeFromSuperview();
        }
    }
}

TEST_F(CodeTablePickerTest, TappableTitlesFollowTheTableInMultipleChoice) {
    struct TitleCase {
        const char* table;
        bool multiple;
        std::vector<Scripted> replies;
        std::vector<std::string> actions;
        std::vector<bool> tappable;  // per shown row
    };
    // In multiple choice a title can be tapped where its node may itself be chosen: each shown
    // title in district and in the flat table, but in jobs not those of the top level. With 计算机
    // open, the four jobs rows are top, category, category, top, hence false, true, true, false.
    // In single choice no title is tappable.
    const std::vector<TitleCase> cases = {
        {"jobs", true, {level(kJobs), level(kJobs1)}, {"row 0"}, {false, true, true, false}},
        {"district", true, {level(kCities), level(kBeijing)}, {"row 0"}, {true, true, true}},
        {"QS_trade", true, {level(kTrades)}, {}, {true, true}},
        {"jobs", false, {level(kJobs), level(kJobs1)}, {"row 0"}, {false, false, false, false}},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.multiple ? " multiple" : " single"));
        service.sequence("classify", "", c.replies);
        // Nothing holds this log after the statement, and open takes it weakly; the test reads no
        // reports, so none is needed.
        auto picker = open(c.table, Use::Embedded, c.multiple, std::make_shared<Log>());
        for (const std::string& a : c.actions) act(*picker, a);
        ASSERT_EQ(size_t(rowCount(*picker)), c.tappable.size());
        for (size_t row = 0; row < c.tappable.size(); ++row) {
            auto cell = cellAt(*picker, static_cast<int>(row));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->label()->isUserInteractionEnabled(), c.tappable[row]) << row;
        }
        picker->view()->removeFromSuperview();
    }
}

TEST_F(CodeTablePickerTest, PushedChoiceShowsOneMarkAndTheOpenArrow) {
    // The third reply answers for 上海. The tap on 朝阳 before it must not ask anything, or it would
    // take this reply.
    service.sequence("classify", "", {level(kCities), level(kBeijing), none()});
    auto log = std::make_shared<Log>();
    auto picker = open("district", Use::Pushed, false, log);
    act(*picker, "row 0");
    // The lambda hides the fixture's function of the same name and fixes the picker, so the call
    // inside has to name the class.
    auto cellAt = [&](int row) { return CodeTablePickerTest::cellAt(*picker, row); };
    ASSERT_NE(cellAt(0)->imgView(), nullptr);  // the open arrow
    // The arrow and the choice mark are both read through imgView and are told apart by frame: 45
    // from the right edge and 25 wide here, 50 and 30 for the mark below.
    EXPECT_EQ(cellAt(0)->imgView()->frame(), ui::Rect(InitData::Width() - 45, 7, 25, 25));
    EXPECT_DOUBLE_EQ(cellAt(0)->imgView()->alpha(), 0.7);
    EXPECT_EQ(cellAt(1)->label()->frame().x(), 50);
    // The tag carries the node's id, 51 for 朝阳.
    EXPECT_EQ(cellAt(1)->tag(), 51);
    act(*picker, "row 1");
    ASSERT_NE(cellAt(1)->imgView(), nullptr);
    EXPECT_EQ(cellAt(1)->imgView()->frame(), ui::Rect(InitData::Width() - 50, 5, 30, 30));
    act(*picker, "row 2");  // 上海 has no districts: it is the choice
    // A single choice moves: marking 上海 takes the mark off 朝阳.
    EXPECT_EQ(cellAt(1)->imgView(), nullptr);
    ASSERT_NE(cellAt(2)->imgView(), nullptr);
    // The choice is what "确定" reports: its id path.
    act(*picker, "ok");
    ASSERT_FALSE(log->log.empty());
    EXPECT_NE(std::find(log->log.begin(), log->log.end(), "ids 6 上海"), log->log.end()) << log->log.size();
}

TEST_F(CodeTablePickerTest, DelegateHearsOnlyWhatItImplements) {
    service.sequence("classify", "", {level(kTrades)});
    auto first = std::make_shared<FirstOnly>();
    auto picker = open("QS_trade", Use::Pushed, false, first);
    act(*picker, "row 0");
    act(*picker, "ok");
    // The same choice would give three lines with Log; here the exact list shows that the first
    // operation is called once and the others pass without a trace.
    EXPECT_EQ(first->log, std::vector<std::string>({"this 3 IT"}));
}

TEST_F(CodeTablePickerTest, BackLeavesWithoutReportAndTakesTheButton) {
    service.sequence("classify", "", {level(kTrades)});
    auto log = std::make_shared<Log>();
    auto picker = open("QS_trade", Use::Pushed, false, log);
    // Something is chosen first, so the empty log shows that back discards a choice and not that
    // there was none.
    act(*picker, "row 0");
    stack_->returnButtonClicked();
    advance(0.5);
    EXPECT_TRUE(log->log.empty());
    EXPECT_EQ(stack_->topViewController(), form_.get());
    EXPECT_TRUE(stack_->getRightBtn().empty());
}

}  // namespace
