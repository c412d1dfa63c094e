// The person's resume list: loading, the wrapping pages, the card actions and their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/ColloctionViewController.h"
#include "account/ShieldingViewController.h"
#include "base/Clock.h"
#include "frame/CustomAlertView.h"
#include "frame/CutImageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/Preview1ViewController.h"
#include "gfx/Image.h"
#include "resume/ResumeCenterView.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "support/Drawn.h"
#include "support/ScreenStub.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

namespace resumetest {
namespace {

// The ids 11, 12 and 13 are the pids the tests expect back in requests and opened screens. With
// the two end copies, the pages of kTwo run 12, 11, 12, 11 and those of kThree run 13, 11, 12, 13,
// 11.
const std::vector<Row> kOne = {{11, "一号简历"}};
const std::vector<Row> kTwo = {{11, "一号简历"}, {12, "二号简历"}};
const std::vector<Row> kThree = {{11, "一号简历"}, {12, "二号简历", 2}, {13, "三号简历"}};

// Stands in for the creation form under its registered name, so "创建" can be followed by name
// without building the real form. TheResumeScreensAreMadeByName tells a real screen from this one
// by its ScreenStub base.
class CreateStub : public ScreenStub {};

// Drives the list against a scripted service: a test sets a reply with service.on, opens the list,
// and reads what was asked through mark and sent. The helpers address cards by page, not by
// resume: with n resumes there are n + 2 pages, where page 0 copies the last resume and page n + 1
// the first.
class ResumeListTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        // Adds the stub only while the name is free, so a registration already there is kept.
        if (!ui::ClassRegistry::isRegistered("CreateResumeViewController"))
            ui::ClassRegistry::add<CreateStub>("CreateResumeViewController");
    }
    // The reply has to be set before the screen opens, because opening sends the "resume_list"
    // request. Calling service.on afterwards affects the next load, as
    // EveryReturnLoadsTheListAgain uses it.
    std::shared_ptr<ResumeCenterViewController> openList(const std::vector<Row>& rows) {
        service.on("resume_list", Service::status(1, resumeRows(rows)));
        return open(ui::make<ResumeCenterViewController>());
    }
    // ---- the list as it shows
    // The pages: the scroll view on the screen's own view.
    static ui::ScrollView& scrollOf(ResumeCenterViewController& list) {
        // Looks at direct subviews only, so a scroll view nested deeper is not taken for the
        // pages.
        for (const auto& v : list.view()->subviews())
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(v.get())) return *scroll;
        // The result is a reference, so a list without pages cannot be reported as null. Call
        // this, and the helpers built on it, only for a list that has cards.
        throw std::logic_error("the list shows no pages");
    }
    // Cards come in page order, copies included, so index 0 is the copy of the last resume and
    // index 1 the first resume's own card.
    static std::vector<ResumeCenterView*> cards(ResumeCenterViewController& list) {
        return resumeCards(list);
    }
    // Null when the list shows no dots; currentPage turns that into 0, the other callers expect
    // dots to be there.
    static ui::PageControl* dots(ResumeCenterViewController& list) {
        return testsupport::findIn<ui::PageControl>(list.view().get());
    }
    // The resume the page dots mark (0 without dots).
    static int currentPage(ResumeCenterViewController& list) {
        return dots(list) ? dots(list)->currentPage() : 0;
    }
    // The page the scroll view rests on.
    static int pageShown(ResumeCenterViewController& list) {
        // Rounds to the nearest page, so an offset of 2.9 widths counts as page 3. The screen's
        // own index turns over elsewhere between two pages, see
        // PagesWrapAroundAndTheIndexStaysInTheList.
        const auto& scroll = scrollOf(list);
        return static_cast<int>(std::lround(scroll.contentOffset().x / scroll.frame().width()));
    }
    static ResumeCenterView& cardShown(ResumeCenterViewController& list) {
        return *cards(list)[pageShown(list)];
    }
    static std::vector<std::string> titlesByPage(ResumeCenterViewController& list) {
        std::vector<std::string> out;
        for (const auto* card : cards(list)) out.push_back(card->titleLabel()->text());
        return out;
    }
    // Taps the action button above the label on the card shown.
    bool press(ResumeCenterViewController& list, const std::string& label) {
        // The order is the rule here: a label's position is its offset from kActionTagBase. "刷新简历"
        // stands at 2, the same number the refresh test passes to butClicked.
        static const std::vector<std::string> kLabels = {"编辑简历", "预览简历", "刷新简历",
                                                         "隐私设置", "屏蔽企业", "删除简历"};
        for (size_t i = 0; i < kLabels.size(); ++i) {
            // The tag is looked up under the card shown, because the cards repeat the same tags
            // and a search of the whole list could hit another page's button.
            if (kLabels[i] == label)
                return tap(tagged(ResumeCenterView::kActionTagBase + i, &cardShown(list)));
        }
        // A misspelt label fails the test by name here, instead of looking like a button that did
        // not react.
        ADD_FAILURE() << "no action " << label;
        return false;
    }
    // Moves the offset as a scroll in progress would, and takes fractions of a page. It does not
    // report that scrolling ended, so a copy at either end stays in place until a test calls an
    // end-of-scroll handler itself.
    void toPage(ResumeCenterViewController& list, double pages) {
        auto& scroll = scrollOf(list);
        scroll.setContentOffset(ui::Point(pages * scroll.frame().width(), 0));
        settle();
    }
};

// Only the service's empty list is "no resume"; a list that did not come (refused, no reply) says the
// load failed.
TEST_F(ResumeListTest, LoadShowsCardsOrTheEmptyState) {
    struct Case {
        const char* name;
        Service reply;
        size_t cards;
        std::vector<std::string> titles;
        bool profileAfter;
        // Kept apart from the card count, since an empty list and a failed load both have 0 cards
        // but must show different texts.
        bool failed = false;
    };
    const std::vector<Case> cases = {
        {"one resume", Service::status(1, resumeRows(kOne)), 3, {"一号简历", "一号简历", "一号简历"}, true},
        {"three resumes",
         Service::status(1, resumeRows(kThree)),
         5,
         {"三号简历", "一号简历", "二号简历", "三号简历", "一号简历"},
         true},
        {"an empty list", Service::status(1, base::Json::array()), 0, {}, false},
        {"status 0", Service::status(0, nullptr, "没有简历"), 0, {}, false, true},
        {"no reply", Service::noReply(), 0, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = *InitData::getUser();
        // Cleared before each load, so a true value afterwards can only come from this load
        // finding resumes, not from the case before.
        user.profile = false;
        InitData::setUser(user);
        service.on("resume_list", c.reply);
        const size_t start = mark();
        auto list = open(ui::make<ResumeCenterViewController>());
        const auto asked = sent(start, "resume_list");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("username"), "anna");
        EXPECT_EQ(asked[0].field("userpwd"), "secret");
        EXPECT_EQ(cards(*list).size(), c.cards);
        EXPECT_EQ(titlesByPage(*list), c.titles);
        EXPECT_EQ(shows("您还没有简历", list->view().get()), c.cards == 0 && !c.failed);
        EXPECT_EQ(shows(frame::kLoadFailedText, list->view().get()), c.failed);
        EXPECT_EQ(profile(), c.profileAfter);
        // The loading overlay must be gone and touches restored after a failed load as well, or
        // the screen would stay blocked.
        EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
        EXPECT_TRUE(list->view()->isUserInteractionEnabled());
        if (c.cards) {
            // The list opens on page 1, the first resume's own card, because page 0 is a copy of
            // the last.
            EXPECT_EQ(pageShown(*list), 1);
            EXPECT_EQ(dots(*list)->numberOfPages(), static_cast<int>(c.cards) - 2);
            // The dots' width grows by 35 for each resume less 20: 35 * 1 - 20 = 15 for one
            // resume, 35 * 3 - 20 = 85 for three.
            EXPECT_EQ(dots(*list)->frame().width(), 35.0 * (c.cards - 2) - 20);
            EXPECT_EQ(cardShown(*list).updateLabel()->text(), "刷新时间   2026-02-01");
            EXPECT_EQ(cardShown(*list).creatLabel()->text(), "创建时间   2026-01-01");
            EXPECT_EQ(cardShown(*list).haveApplyLa()->text(), "111");
        }
        // Answers the alert a failed load may raise, so that it does not lie over the next case's
        // list.
        if (!alertMessage().empty()) answerAlert("确定");
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(ResumeListTest, EveryReturnLoadsTheListAgain) {
    auto list = openList(kOne);
    // Set after the first load, so the new titles and the four pages can only come from a second
    // request. The screen pushed next merely covers the list; closing it must cause exactly one
    // load.
    service.on("resume_list", Service::status(1, resumeRows(kTwo)));
    const size_t start = mark();
    stack_->pushAndDisplayViewController(ui::make<RootScreen>());
    advance(0.5);
    stack_->dismissViewController();
    advance(0.5);
    EXPECT_EQ(sent(start, "resume_list").size(), 1u);
    EXPECT_EQ(titlesByPage(*list),
              (std::vector<std::string>{"二号简历", "一号简历", "二号简历", "一号简历"}));
    EXPECT_EQ(currentPage(*list), 0);
}

TEST_F(ResumeListTest, AStaleOrAbandonedLoadLeavesTheOverlayAlone) {
    // A list popped while it loads: the screen under it has taken the overlay since.
    service.on("resume_list", Service::slow(0.3, Service::status(1, resumeRows(kOne))));
    stack_->pushAndDisplayViewController(ui::make<ResumeCenterViewController>());
    settle();
    stack_->dismissViewController();
    // The root screen claims the shared overlay while the popped list's reply is still 0.3 s away.
    // That reply lands within the next second and must not take the overlay from its new owner.
    InitData::isLoading(root->view());
    advance(1.0);
    EXPECT_EQ(InitData::loadingView()->superview(), root->view().get());
    InitData::haveLoaded(root->view());

    // Two loads of one list: the newer reply is shown, the older one dropped when it comes later.
    service.on("resume_list", Service::slow(0.5, Service::status(1, resumeRows(kOne))));
    const size_t start = mark();
    auto list = ui::make<ResumeCenterViewController>();
    stack_->pushAndDisplayViewController(list);
    // Waits until the first request has reached the service. Were the reply swapped earlier, the
    // first load could get the quick kTwo answer and there would be no older reply to drop.
    service.awaitCount(start + 1);
    service.on("resume_list", Service::status(1, resumeRows(kTwo)));
    // Calls the appearance hook by hand to start a second load of the same list. Its reply comes
    // at once, the first one's 0.5 s after its request, so the replies arrive in reverse order.
    list->viewCanBeSee();
    settle();
    EXPECT_EQ(sent(start, "resume_list").size(), 2u);
    EXPECT_EQ(InitData::loadingView()->superview(), nullptr);
    EXPECT_EQ(titlesByPage(*list),
              (std::vector<std::string>{"二号简历", "一号简历", "二号简历", "一号简历"}));
}

TEST_F(ResumeListTest, PagesWrapAroundAndTheIndexStaysInTheList) {
    struct Case {
        std::vector<Row> rows;
        double page;  // content offset in card widths
        int index;
    };
    // The index turns over one part in n + 2 past a page, not halfway. Two resumes make four
    // pages, so the turn is at a quarter: 1.2 is still index 0 and 1.25 is index 1. Three make
    // five pages, so 1.19 gives 0 and 1.2 gives 1. Page 0 maps to the last index and page n + 1
    // back to 0.
    const std::vector<Case> cases = {
        {kOne, 1, 0},     {kOne, 0, 0},      {kOne, 2, 0},     {kTwo, 1, 0},   {kTwo, 1.2, 0},
        {kTwo, 1.25, 1},  {kTwo, 2.2, 1},    {kTwo, 2.25, 0},  {kTwo, 0, 1},   {kTwo, 0.25, 0},
        {kTwo, 3, 0},     {kThree, 1.19, 0}, {kThree, 1.2, 1}, {kThree, 3, 2}, {kThree, 0, 2},
        {kThree, 0.1, 2}, {kThree, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows.size()) + " resumes at page " + std::to_string(c.page));
        auto list = openList(c.rows);
        toPage(*list, c.page);
        EXPECT_EQ(currentPage(*list), c.index);
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(ResumeListTest, ComingToRestOnACopyJumpsToItsCard) {
    for (const auto* rows : {&kOne, &kTwo, &kThree}) {
        const int n = static_cast<int>(rows->size());
        for (const bool decelerated : {true, false}) {
            SCOPED_TRACE(std::to_string(n) + (decelerated ? " after a deceleration" : " after a drag"));
            auto list = openList(*rows);
            auto& scroll = scrollOf(*list);
            // Reports the end of scrolling the way the scroll view would. A drag that ends with
            // false has no deceleration after it, so both branches mean the pages are at rest and
            // must jump alike.
            const auto rest = [&] {
                if (decelerated) {
                    list->scrollViewDidEndDecelerating(scroll);
                } else {
                    list->scrollViewDidEndDragging(scroll, false);
                }
                settle();
            };
            toPage(*list, 0);
            rest();
            // From page 0 the view jumps to page n, the last resume's own card; from page n + 1 it
            // jumps to page 1. With three resumes that is 0 to 3 and 4 to 1, and the index stays
            // that of the resume already seen.
            EXPECT_EQ(pageShown(*list), n);
            EXPECT_EQ(currentPage(*list), n - 1);
            toPage(*list, n + 1);
            rest();
            EXPECT_EQ(pageShown(*list), 1);
            EXPECT_EQ(currentPage(*list), 0);
            // A drag that goes on decelerating jumps only when it comes to rest.
            toPage(*list, 0);
            // True says a deceleration follows. Jumping now would shift the pages under a moving
            // scroll, so page 0 must still be showing.
            list->scrollViewDidEndDragging(scroll, true);
            EXPECT_EQ(pageShown(*list), 0);
            stack_->dismissViewController();
            advance(0.5);
        }
    }
}

TEST_F(ResumeListTest, ActionsOpenTheirScreensForTheResumeShown) {
    // Resting on the copy of the last resume (page 0): the actions work on that resume.
    auto list = openList(kThree);
    toPage(*list, 0);
    ASSERT_EQ(currentPage(*list), 2);

    ASSERT_TRUE(press(*list, "编辑简历"));
    // The overview finds its resume through the shared InitData pid, so the tap must set it to 13,
    // the resume behind the copy, before that screen opens.
    EXPECT_EQ(InitData::getPid(), 13);
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "ChangeResumeViewController"));
    // Removes both the opened screen and the list, which leaves the root screen for the next list.
    stack_->popViewControllers(2);
    advance(0.5);

    struct Case {
        const char* press;
        int type;  // the record list's kind; -1: the shielding list
        int pid;
    };
    const std::vector<Case> cases = {
        {"屏蔽企业", -1, 13},
        {"111", 0, 11},
        {"112", 1, 11},
        {"113", 2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        auto shown = openList(kThree);
        // The shielding case works from the copy on page 0 and so expects pid 13. The counter
        // cases stay on page 1, the first resume, and expect pid 11.
        if (c.type < 0) {
            toPage(*shown, 0);
            ASSERT_TRUE(press(*shown, c.press));
            auto* shielding = dynamic_cast<ShieldingViewController*>(top());
            ASSERT_NE(shielding, nullptr);
            EXPECT_EQ(shielding->pid(), c.pid);
        } else {
            // The counter buttons sit right above their figures.
            const ui::View* figure = text(c.press, &cardShown(*shown));
            ASSERT_NE(figure, nullptr);
            const ui::Rect f = figure->frame();
            ui::View* button = nullptr;
            for (const auto& v : figure->superview()->subviews()) {
                // The counter button is found by its place: same left edge as the figure, and its
                // bottom edge exactly on the figure's top. A change in the card's layout that
                // parts the two breaks this search.
                if (dynamic_cast<ui::Button*>(v.get()) && v->frame().x() == f.x() &&
                    v->frame().maxY() == f.y())
                    button = v.get();
            }
            ASSERT_TRUE(tap(button));
            auto* records = dynamic_cast<ColloctionViewController*>(top());
            ASSERT_NE(records, nullptr);
            EXPECT_EQ(records->type(), c.type);
            EXPECT_EQ(records->pid(), c.pid);
        }
        stack_->popViewControllers(2);
        advance(0.5);
    }

    auto again = openList(kThree);
    ASSERT_TRUE(press(*again, "预览简历"));
    auto* preview = dynamic_cast<Preview1ViewController*>(top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pid(), 11);
    // The preview shows the resume's title in the bar (and keeps none of its own).
    EXPECT_EQ(testsupport::drawn::barTitle(), "一号简历");
}

TEST_F(ResumeListTest, RefreshShowsTodayOnEveryCardOfTheResumeOrItsRefusal) {
    struct Case {
        const char* name;
        Service reply;
        bool dated;
        // "*" stands for some alert whose wording is not checked; an empty string means that no
        // alert may show.
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"done", Service::status(1, nullptr, "刷新成功"), true, ""},
        {"refused", Service::status(0, nullptr, "今天已经刷新过了"), false, "今天已经刷新过了"},
        {"no reply", Service::noReply(), false, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList(kTwo);
        toPage(*list, 0);  // the copy of the second resume
        // The delay holds the reply back long enough to see the waiting text and the blocked
        // touches; the advance of 0.5 s below then lets it land.
        service.on("refresh_resume", Service::slow(0.3, c.reply));
        const size_t start = mark();
        list->butClicked(2);  // the refresh button, checked before its reply lands
        EXPECT_TRUE(shows("正在刷新简历...", list->view().get()));
        EXPECT_FALSE(list->view()->isUserInteractionEnabled());
        // The view around the list is blocked too, so it has to be released separately when the
        // refresh ends or the list is left.
        EXPECT_FALSE(list->view()->superview()->isUserInteractionEnabled());
        advance(0.5);
        const auto asked = sent(start, "refresh_resume");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pid"), "12");
        EXPECT_EQ(asked[0].field("username"), "anna");
        EXPECT_TRUE(list->view()->isUserInteractionEnabled());
        EXPECT_TRUE(list->view()->superview()->isUserInteractionEnabled());
        const std::string today =
            "刷新时间   " + InitData::stringFromUserDate(static_cast<int64_t>(base::now()));
        const std::string before = "刷新时间   2026-02-02";
        // Pages 0 and 2 are the copy and the own card of resume 12, and both must take the new
        // date. Page 1 belongs to resume 11 and keeps its own.
        for (int page : {0, 2})
            EXPECT_EQ(cards(*list)[page]->updateLabel()->text(), c.dated ? today : before);
        EXPECT_EQ(cards(*list)[1]->updateLabel()->text(), "刷新时间   2026-02-01");
        if (c.alert == "*") {
            EXPECT_FALSE(alertMessage().empty());
        } else {
            EXPECT_EQ(alertMessage(), c.alert);
        }
        if (!alertMessage().empty()) answerAlert("确定");
        if (c.dated) {
            // The confirmation box appears only after an accepted refresh and goes by itself,
            // being gone 2.1 s later. After a refusal or no reply the check below finds no box
            // without waiting.
            ASSERT_NE(refreshBox(*list), nullptr);
            EXPECT_TRUE(shows("刷新简历", refreshBox(*list)));
            EXPECT_EQ(refreshBox(*list)->frame().width(), 96);
            advance(2.1);
        }
        EXPECT_EQ(refreshBox(*list), nullptr);
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(ResumeListTest, VisibilityChangesEveryCardOfTheResumeWhenAccepted) {
    struct Case {
        const char* choice;
        Service reply;
        std::string display;
        std::string own;   // the resume's own card, set to "?" before
        std::string copy;  // its copy, showing "公开" before
    };
    const std::vector<Case> cases = {
        {"保密", Service::status(1, nullptr), "2", "保密", "保密"},
        {"公开", Service::status(1, nullptr), "1", "公开", "公开"},
        {"保密", Service::status(0, nullptr, "设置失败"), "2", "?", "公开"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + c.own);
        auto list = openList(kTwo);
        // Without this mark the "公开" case would prove nothing, as the card shows "公开" from the
        // start. The "?" gives way to the choice when the service accepts and stays when it
        // refuses.
        cards(*list)[1]->setPrivacySetTitle("?");  // the resume's own card, changed only by an answer
        toPage(*list, 3);                          // the copy of the first resume
        service.on("resume_set_display", c.reply);
        const size_t start = mark();
        ASSERT_TRUE(press(*list, "隐私设置"));
        auto* alert = one<CustomAlertView>(list->view().get());
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(shows("隐私设置", alert));
        ASSERT_TRUE(tap(text(c.choice, alert)));
        advance(0.5);
        const auto asked = sent(start, "resume_set_display");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pid"), "11");
        EXPECT_EQ(asked[0].field("act"), "set");
        EXPECT_EQ(asked[0].field("display"), c.display);
        EXPECT_EQ(cards(*list)[1]->privacySetButton()->currentTitle(), c.own);
        // Page 3 is the copy the choice was made on, page 1 the same resume's own card. Page 2
        // shows the other resume, which must stay "公开".
        EXPECT_EQ(cards(*list)[3]->privacySetButton()->currentTitle(), c.copy);
        EXPECT_EQ(cards(*list)[2]->privacySetButton()->currentTitle(), "公开");
        if (!alertMessage().empty()) answerAlert("确定");
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(ResumeListTest, DeleteRemovesTheCardAndShowsItsNeighbour) {
    struct Case {
        const char* name;
        double page;
        Service reply;
        std::string pid;
        std::vector<std::string> titles;
        int index;
    };
    // After a deletion the index stays where it was, so the next resume moves into view: deleting
    // 12 at index 1 shows 13. Deleting the last one, 13 at index 2, has no next, so the index
    // drops to 1 and shows 12. A refusal leaves all five pages as they were.
    const std::vector<Case> cases = {
        {"first", 1, Service::status(1, nullptr), "11", {"三号简历", "二号简历", "三号简历", "二号简历"}, 0},
        {"middle", 2, Service::status(1, nullptr), "12", {"三号简历", "一号简历", "三号简历", "一号简历"}, 1},
        {"last", 3, Service::status(1, nullptr), "13", {"二号简历", "一号简历", "二号简历", "一号简历"}, 1},
        {"refused",
         2,
         Service::status(0, nullptr, "删除失败"),
         "12",
         {"三号简历", "一号简历", "二号简历", "三号简历", "一号简历"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList(kThree);
        toPage(*list, c.page);
        service.on("delete_resume", c.reply);
        const size_t start = mark();
        ASSERT_TRUE(press(*list, "删除简历"));
        auto* alert = one<CustomAlertView>(list->view().get());
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(shows("确定要删除当前简历吗？", alert));
        ASSERT_TRUE(tap(text("确认", alert)));
        advance(0.5);
        const auto asked = sent(start, "delete_resume");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pid"), c.pid);
        EXPECT_EQ(titlesByPage(*list), c.titles);
        EXPECT_EQ(currentPage(*list), c.index);
        // Own cards start at page 1, so page and index must differ by one after the pages are
        // rebuilt.
        EXPECT_EQ(pageShown(*list), c.index + 1);
        EXPECT_EQ(dots(*list)->numberOfPages(), static_cast<int>(c.titles.size()) - 2);
        EXPECT_EQ(dots(*list)->currentPage(), c.index);
        EXPECT_EQ(alertMessage(), "");
        // The card is taken out of the list already held; a deletion must not ask for the list
        // again.
        EXPECT_EQ(sent(start, "resume_list").size(), 0u);
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(ResumeListTest, CancelledDeleteSendsNothing) {
    auto list = openList(kTwo);
    const size_t start = mark();
    ASSERT_TRUE(press(*list, "删除简历"));
    ASSERT_TRUE(tap(text("取消", one<CustomAlertView>(list->view().get()))));
    advance(0.5);
    // Counts requests of every kind, not just deletions.
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(cards(*list).size(), 4u);
}

// A plain 37 by 41 picture at 4 bytes a pixel, so a row is 148 bytes. The tests recognise it on a
// card by its width of 37. The pixel buffer is static, so the pointer handed over stays valid
// after the return.
gfx::Image croppedPhoto() {
    static const std::vector<uint8_t> pixels(37 * 41 * 4, 0x80);
    return gfx::Image::fromPixels(37, 41, 37 * 4, pixels.data());
}

TEST_F(ResumeListTest, CroppedPhotoGoesUpForTheResumeShownWhenCropped) {
    struct Case {
        const char* name;
        Service reply;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"accepted", Service::status(1, nullptr), true},
        {"refused", Service::status(0, nullptr, "上传失败"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = openList(kTwo);
        toPage(*list, 2);
        // Holds the button of the card that was tapped, to see whether that same card takes the
        // picture.
        ui::Button& photo = *cardShown(*list).picture();
        ASSERT_TRUE(tap(&photo));
        ASSERT_NE(dynamic_cast<CutImageViewController*>(top()), nullptr);
        service.on("avatar_photo", c.reply);
        const size_t start = mark();
        // The crop screen is still on top at this point, so the upload has to start from the list
        // while it is covered.
        list->getCutImage(croppedPhoto());  // the crop screen reports before it closes
        settle();
        const auto asked = sent(start, "avatar_photo");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pid"), "12");
        EXPECT_EQ(asked[0].field("act"), "photo");
        EXPECT_EQ(photo.currentImage().pixelWidth() == 37, c.shown);
        if (!alertMessage().empty()) answerAlert("确定");
        stack_->popViewControllers(2);
        advance(0.5);
    }

    // The list reloads while the photo goes up: the photo still goes to the resume it was cropped for.
    auto list = openList(kTwo);
    toPage(*list, 2);
    ASSERT_TRUE(tap(cardShown(*list).picture().get()));
    service.on("avatar_photo", Service::slow(0.3, Service::status(1, nullptr)));
    // Closing the crop screen makes the list load again, and this reply replaces both resumes with
    // one new resume, 21, while the upload is still 0.3 s from its answer.
    service.on("resume_list", Service::status(1, resumeRows({{21, "新简历"}})));
    const size_t start = mark();
    list->getCutImage(croppedPhoto());
    stack_->dismissViewController();
    advance(0.5);
    const auto asked = sent(start, "avatar_photo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("pid"), "12");
    EXPECT_EQ(titlesByPage(*list), (std::vector<std::string>{"新简历", "新简历", "新简历"}));
    // The accepted photo belongs to resume 12, which is no longer listed, so it must not land on
    // the card now shown.
    EXPECT_NE(cardShown(*list).picture()->currentImage().pixelWidth(), 37);
    EXPECT_TRUE(list->view()->isUserInteractionEnabled());
}

TEST_F(ResumeListTest, CardsShowTheirResumesPhotoFromTheImageCache) {
    service.onGet("/photo/12.png", Service::raw(croppedPhoto().pngData()));
    base::Json rows = resumeRows(kTwo);
    // Only the second row gets a photo address, so the first resume's card shows that a photo does
    // not spill over to its neighbour.
    rows[1]["photo_img"] = service.baseUrl() + "/photo/12.png";
    service.on("resume_list", Service::status(1, rows));
    auto list = open(ui::make<ResumeCenterViewController>());
    // The photo is fetched off the main thread (the fixture fails a blocking call there) and shows
    // when it comes.
    const auto photoShown = [&](size_t page) {
        return cards(*list)[page]->picture()->currentImage().pixelWidth() == 37;
    };
    // Waits for both cards of the resume, since the copy on page 0 and the own card on page 2 each
    // have to receive the fetched picture.
    loop.runUntil([&] { return photoShown(0) && photoShown(2); });
    settle();
    // Pages 0 and 2 show the second resume's photo (37 pixels wide); the first one keeps the sample
    // picture.
    EXPECT_EQ(cards(*list)[0]->picture()->currentImage().pixelWidth(), 37);
    EXPECT_EQ(cards(*list)[2]->picture()->currentImage().pixelWidth(), 37);
    EXPECT_NE(cards(*list)[1]->picture()->currentImage().pixelWidth(), 37);
}

TEST_F(ResumeListTest, LeavingDuringARefreshGivesTouchesBackAndDropsItsReply) {
    auto list = openList(kTwo);
    service.on("refresh_resume", Service::slow(0.3, Service::status(1, nullptr)));
    list->butClicked(2);
    ui::View* content = list->view()->superview();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->isUserInteractionEnabled());
    std::weak_ptr<ResumeCenterViewController> gone = list;
    stack_->returnButtonClicked();
    // Drops the test's own reference, so that the weak pointer can tell whether anything else
    // still holds the screen.
    list.reset();
    // Touches must come back on leaving, before the reply lands; the blocked view outlives the
    // list and would otherwise stay dead under the next screen.
    EXPECT_TRUE(content->isUserInteractionEnabled());
    advance(0.5);
    // Checked after the late reply has had time to arrive: the pending refresh must neither keep
    // the screen alive for good nor disturb the root screen.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(top(), root.get());
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
}

TEST_F(ResumeListTest, TheResumeScreensAreMadeByName) {
    for (const char* name : {"ResumeCenterViewController", "CreateResumeViewController"}) {
        SCOPED_TRACE(name);
        registerAppScreens();  // the test's own stubs forgotten
        auto screen = ui::ClassRegistry::make(name);
        ASSERT_NE(screen, nullptr);
        // A stub would also satisfy the null check above, so this makes sure the real screen was
        // built.
        EXPECT_EQ(dynamic_cast<ScreenStub*>(screen.get()), nullptr);
    }
}

TEST_F(ResumeListTest, LimitsOfOneAndThreeResumes) {
    auto single = openList(kOne);
    const size_t start = mark();
    ASSERT_TRUE(press(*single, "删除简历"));
    // With a single resume the refusal comes at once: no question is asked and no request is sent.
    EXPECT_EQ(alertMessage(), "只有一份简历， 不可删除！");
    answerAlert("确定");
    EXPECT_TRUE(receivedSince(start).empty());
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "CreateResumeViewController"));
    // The first dismissal closes the creation form, the second the list under it.
    stack_->dismissViewController();
    advance(0.5);
    stack_->dismissViewController();
    advance(0.5);

    auto three = openList(kThree);
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    EXPECT_EQ(alertMessage(), "最多可以创建3份简历！");
    answerAlert("确定");
    // At three resumes the limit is told by the alert alone, and the list stays on top with no
    // form opened.
    EXPECT_EQ(top(), three.get());

    // The empty state's picture creates too.
    stack_->dismissViewController();
    advance(0.5);
    auto none = openList({});
    ASSERT_TRUE(tap(one<ui::Button>(none->view().get())));
    EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), "CreateResumeViewController"));
}

}  // namespace
}  // namespace resumetest
