/*
 * Tests the screen that picks entries of a code table from a tree and shows them as chips under a
 * counter. A test scripts "classify", opens the screen with openChoice, and picks by tapping the
 * tree, by calling MutableMenuSelectedId as the tree would, or by letting the "district" table
 * locate the phone. Pressing 确定 through ok() hands the picks to the Catcher, which is set as
 * delegate before the screen opens. The simulator is shared between rounds and is reset in the
 * loops that script it.
 */
#include <optional>
#include <string>
#include <vector>

#include "SpareFixture.h"
#include "core/InitData.h"
#include "frame/ChoiceIndustryViewController.h"
#include "kits/LocationSimulator.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using namespace sparetest;
using kits::LocationEvent;
using kits::LocationSimulator;

struct Node {
    int id;
    const char* name;
};

// The rows say parentid 0 whatever level they stand for; a test that needs two levels tells them
// apart by the parentid of the request.
Service level(const std::vector<Node>& nodes) {
    base::Json rows = base::Json::array();
    for (const Node& n : nodes) rows.push_back({{"id", n.id}, {"parentid", 0}, {"categoryname", n.name}});
    return Service::status(1, rows);
}

// Keeps the last choice and counts the calls, so that a test can tell a choice of nothing from no
// call at all: content is nullopt in both cases.
class Catcher : public MutableChoiceDelegate {
  public:
    void mutableChoiceByContent(const std::optional<std::string>& chosen,
                                const std::optional<std::string>& chosenIds) override {
        ++calls;
        content = chosen;
        ids = chosenIds;
    }
    int calls = 0;
    std::optional<std::string> content, ids;
};

class CodeTableChoiceTest : public SpareFixture {
  protected:
    // A sign of 0 means that setSign is not called and the screen keeps its own value. The
    // delegate is whatever catcher holds at this moment, so a test that wants a fresh one has to
    // replace it first. The final advance gives the load, and the locating of the "district"
    // table, time to end.
    std::shared_ptr<ChoiceIndustryViewController> openChoice(const std::string& table, int sign) {
        auto choice = ui::make<ChoiceIndustryViewController>();
        choice->setHanshuName(table);
        if (sign) choice->setSign(sign);
        choice->setDelegate(catcher);
        newStack();
        open(choice);
        advance(1);
        return choice;
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT here leaves this helper
    // only; the test itself goes on.
    void ok() {
        const auto buttons = stack->getRightBtn();
        ASSERT_EQ(buttons.size(), 1u);
        ASSERT_EQ(buttons[0]->currentTitle(), "确定");
        ASSERT_TRUE(tap(buttons[0].get()));
    }
    // The strip of chips the picks show in.
    MeSelectedView* chips(ChoiceIndustryViewController& choice) {
        return one<MeSelectedView>(choice.view().get());
    }
    // The counter at the right of the header ("1/3  收起").
    ui::Label* counter(ChoiceIndustryViewController& choice) {
        // Found by the fixed part of its text, slash, limit and two spaces, because the number
        // before it and the word after it change.
        return dynamic_cast<ui::Label*>(testsupport::findTextContainingIn("/3  ", choice.view().get()));
    }
    // How many picks the counter says there are.
    int count(ChoiceIndustryViewController& choice) {
        auto* label = counter(choice);
        // stoi stops at the slash, so "2/3  收起" gives 2. A missing counter gives -1, which cannot
        // be mistaken for zero picks.
        return label ? std::stoi(label->text()) : -1;
    }
    // The part of the screen under the header and the chips that holds the tree.
    static ui::View* content(ChoiceIndustryViewController& choice) {
        // Starts at the table and climbs until the parent is the screen's own view, so the result
        // is the direct subview whose frame the screen moves. Gives nullptr when there is no
        // table.
        ui::View* tree = testsupport::findIn<ui::TableView>(choice.view().get());
        while (tree && tree->superview() != choice.view().get()) tree = tree->superview();
        return tree;
    }
    // Taps the delete button of chip `index`.
    void deleteChip(ChoiceIndustryViewController& choice, int index) {
        // The delete buttons are tagged from 1, so chip 0 has tag 1.
        ASSERT_TRUE(tap(tagged(index + 1, chips(choice))));
    }
    std::shared_ptr<Catcher> catcher = std::make_shared<Catcher>();
};

// The picks keep their order, stop at three, and refuse a name already picked even when its id
// differs. With sign 1 the content is made of the names, "软件", and not of the paths, "计算机/软件".
TEST_F(CodeTableChoiceTest, PicksAreAtMostThreeNeverRepeatedAndDeletable) {
    struct Pick {
        const char* name;
        const char* ids;
        const char* titles;
    };
    struct Case {
        const char* what;
        std::vector<Pick> picks;
        // Indices into the chips as they stand at that moment: {0, 0} deletes the first chip and
        // then the one that moved into its place.
        std::vector<int> deletes;
        // nullopt when nothing was ever picked, but an empty string when there were picks and the
        // last one was deleted.
        std::optional<std::string> content, ids;
        const char* counter;
    };
    const Case cases[] = {
        {"nothing picked", {}, {}, std::nullopt, std::nullopt, "0/3  展开"},
        {"a fourth pick is ignored",
         {{"IT", "3", "IT"}, {"金融", "4", "金融"}, {"教育", "5", "教育"}, {"医疗", "6", "医疗"}},
         {},
         "IT,金融,教育",
         "3,4,5",
         "3/3  收起"},
        {"the same name in another branch is refused",
         {{"软件", "1.11.0", "计算机/软件"}, {"软件", "2.21.0", "通信/软件"}},
         {},
         "软件",
         "1.11.0",
         "1/3  收起"},
        {"the middle one deleted",
         {{"IT", "3", "IT"}, {"金融", "4", "金融"}, {"教育", "5", "教育"}},
         {1},
         "IT,教育",
         "3,5",
         "2/3  收起"},
        {"every pick deleted", {{"IT", "3", "IT"}, {"金融", "4", "金融"}}, {0, 0}, "", "", "0/3  收起"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("classify", level({{3, "IT"}, {4, "金融"}}));
        // Replaced before the screen opens, so that calls starts from 0 and no earlier choice
        // lingers.
        catcher = std::make_shared<Catcher>();
        auto choice = openChoice("QS_trade", 1);
        EXPECT_EQ(testsupport::barTitle(*stack), "选择行业");
        EXPECT_TRUE(shows("已选行业", choice->view().get()));
        // Calls the delegate method of the tree directly, so a pick need not be in the scripted
        // tree, which has IT and 金融 only.
        for (const Pick& p : c.picks) choice->MutableMenuSelectedId(0, p.ids, p.name, p.titles);
        for (int index : c.deletes) deleteChip(*choice, index);
        ASSERT_NE(counter(*choice), nullptr);
        EXPECT_EQ(counter(*choice)->text(), c.counter);
        // The chips and the counter have to agree after picks and deletions alike.
        EXPECT_EQ(chips(*choice)->selectedCount(), count(*choice));
        ok();
        EXPECT_EQ(catcher->calls, 1);
        EXPECT_EQ(catcher->content, c.content);
        EXPECT_EQ(catcher->ids, c.ids);
        EXPECT_EQ(stack->controllers().size(), 1u);  // closed
    }
}

TEST_F(CodeTableChoiceTest, ATapOnALeafOfTheTreePicksItAndTheContentMovesUnderTheChips) {
    service.on("classify", level({{3, "IT"}, {4, "金融"}}));
    auto choice = openChoice("QS_trade", 1);
    ASSERT_TRUE(tap(text("金融", content(*choice))));
    ASSERT_EQ(chips(*choice)->selectedItem(), std::vector<std::string>{"金融"});
    // 40 for the header and 60 for the strip of chips.
    EXPECT_EQ(content(*choice)->frame().y(), 40 + 60);
    EXPECT_EQ(content(*choice)->frame().height(), InitData::Height() - 100);
    tap(counter(*choice));  // collapse
    EXPECT_EQ(counter(*choice)->text(), "1/3  展开");
    // Collapsed, the content rises by 59 to 41, just under the header; opening the strip puts it
    // back at 100.
    EXPECT_EQ(content(*choice)->frame().y(), 41);
    tap(counter(*choice));
    EXPECT_EQ(counter(*choice)->text(), "1/3  收起");
    EXPECT_EQ(content(*choice)->frame().y(), 100);
}

// The simulated address lies in 北京, 东城区. The city is looked up in the top level first, then the
// district in the level below it, and the ids are joined with a dot: 4 and 42 give "4.42". A
// district that is not listed leaves the city alone as the pick, and so does an empty list of
// districts.
TEST_F(CodeTableChoiceTest, LocatingPicksTheDistrictNamedInTheAddress) {
    struct Case {
        const char* what;
        std::vector<Node> top, below;
        std::optional<std::string> chip, ids;
        std::optional<Service> belowReply = std::nullopt;  // in place of `below`
    };
    const Case cases[] = {
        {"city and district",
         {{5, "上海"}, {4, "北京"}},
         {{41, "海淀区"}, {42, "东城区"}},
         "您当前的位置：北京/东城区",
         "4.42"},
        {"city only", {{5, "上海"}, {4, "北京"}}, {{41, "海淀区"}}, "您当前的位置：北京", "4"},
        {"no match", {{5, "上海"}}, {}, std::nullopt, std::nullopt},
        {"a city the service gives no districts", {{4, "北京"}}, {}, "您当前的位置：北京", "4"},
        // Districts that did not come are no pick of the whole city.
        {"districts refused", {{4, "北京"}}, {}, std::nullopt, std::nullopt, Service::status(0)},
        {"districts with no reply", {{4, "北京"}}, {}, std::nullopt, std::nullopt, Service::noReply()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationSimulator::shared().reset();
        // The tree's own load and the lookup run side by side: answer by the level asked for.
        service.respond(
            "classify", "",
            [top = level(c.top), below = c.belowReply.value_or(level(c.below))](const RecordedRequest& r) {
                // A request without parentid counts as one for the top level; a request with
                // another parent gets the lower level.
                return r.field("parentid").value_or("0") == "0" ? top : below;
            });
        catcher = std::make_shared<Catcher>();
        auto choice = openChoice("district", 0);
        while (!alertMessage().empty()) answerAlert("确定");
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        EXPECT_TRUE(choice->view()->isUserInteractionEnabled());
        if (c.chip) {
            ASSERT_EQ(chips(*choice)->selectedItem(), std::vector<std::string>{*c.chip});
        } else {
            EXPECT_EQ(count(*choice), 0);
        }
        ok();
        EXPECT_EQ(catcher->ids, c.ids);
    }
}

TEST_F(CodeTableChoiceTest, AFailedLocatingGivesTheScreenBack) {
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    // Refused geocoding belongs here too: on this screen it ends the locating, and the overlay
    // comes down.
    const Case cases[] = {
        {"location error",
         [] {
             LocationSimulator::shared().scriptLocationEvents(
                 {LocationEvent::failure(kits::LocationErrorCode::LocationUnknown)});
         }},
        {"no permission", [] { LocationSimulator::shared().setPermissionGranted(false); }},
        {"geocoding error", [] { LocationSimulator::shared().scriptGeoCodeError(kits::SearchNetworkError); }},
        {"geocoding refused", [] { LocationSimulator::shared().scriptGeoCodeRefusal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationSimulator::shared().reset();
        // Has to run before the screen opens, because opening the "district" table starts the
        // locating by itself, without a tap.
        c.script();
        service.on("classify", level({{4, "北京"}}));
        auto choice = openChoice("district", 0);
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        EXPECT_TRUE(choice->view()->isUserInteractionEnabled());
        EXPECT_EQ(count(*choice), 0);
        // The tree takes taps again.
        EXPECT_TRUE(tap(text("北京", content(*choice))));
        EXPECT_EQ(count(*choice), 1);
    }
}

TEST_F(CodeTableChoiceTest, ADistrictOfIdOnePickedFromTheTreeIsNoLocatedPick) {
    LocationSimulator::shared().setPermissionGranted(false);  // no located pick meanwhile
    service.on("classify", level({{4, "北京"}}));
    auto choice = openChoice("district", 0);
    // The id is a plain "1" and the path has two levels. The chip has to show that path as given,
    // without the "您当前的位置：" that a located pick carries.
    choice->MutableMenuSelectedId(1, "1", "朝阳区", "北京/朝阳区");
    EXPECT_EQ(chips(*choice)->selectedItem(), std::vector<std::string>{"北京/朝阳区"});
    ok();  // the pick is the district's path, without the located prefix
    EXPECT_EQ(catcher->content, "北京/朝阳区");
}

// The title is set and no sign is given, so sign stays 0. That makes the header read 已选地区 and the
// chip and the content carry the whole path instead of the name.
TEST_F(CodeTableChoiceTest, ATitleOtherThanIndustryOrFunctionMakesTheKindPaths) {
    service.on("classify", level({{3, "IT"}}));
    auto choice = ui::make<ChoiceIndustryViewController>();
    choice->setHanshuName("jobs");
    choice->setTitle("意向职位");
    EXPECT_EQ(choice->sign(), 0);
    EXPECT_TRUE(testsupport::findTextIn("已选地区", choice->view().get()));
    choice->setDelegate(catcher);
    newStack();
    open(choice);
    choice->MutableMenuSelectedId(11, "1.11.0", "软件", "计算机/软件");
    EXPECT_EQ(chips(*choice)->selectedItem(), std::vector<std::string>{"计算机/软件"});
    ok();
    EXPECT_EQ(catcher->content, "计算机/软件");
}

}  // namespace
