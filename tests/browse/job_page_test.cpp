// The job page: what each kind of member sees and can do, the resume choice, the star, the call
// button and the map button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "account/LoginViewController.h"
#include "browse/MapBigViewController.h"
#include "frame/CustomAlertView.h"
#include "support/Drawn.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

using namespace jobstest;

class JobPageTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        service.on("jobs_show", Service::status(1, jobPage(9)));
        // No favourites by default, so the star starts empty unless a test says otherwise.
        service.on("favorites", favourites({}));
    }
    // Searches all that is on the screen, since the choice does not belong to the page's view. An
    // empty result means that no choice is open. Each button lying directly in the box is listed,
    // so an unexpected one would show up in the comparison.
    std::vector<std::string> titlesOfChoice() {
        std::vector<std::string> titles;
        auto* choice = testsupport::findIn<CustomAlertView>(nullptr);
        if (!choice) return titles;
        for (const auto& v : choice->box()->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v.get())) titles.push_back(b->currentTitle());
        return titles;
    }
    // The page of a job as "jobs_show" sends it, with these members added or replaced.
    std::shared_ptr<DetailJobViewController> openJobWith(const base::Json& members) {
        // Starts from the complete job, so a test names only the members it is about. The reply
        // stays in force for later loads too, until it is set again.
        base::Json job = jobPage(9);
        for (const auto& [key, value] : members.items()) job[key] = value;
        service.on("jobs_show", Service::status(1, job));
        return openJob(9);
    }
    void closePage() {
        stack->dismissViewController();
        settle();
    }
    // The label on the picture's line that begins after it, nearest to it.
    static ui::Label* labelAfter(const ui::View& picture, const ui::View* root) {
        // Window coordinates, because the picture and the labels may lie in different superviews.
        const ui::Rect p = testsupport::drawn::frameInWindow(picture);
        ui::Label* nearest = nullptr;
        for (ui::Label* label : testsupport::findAllIn<ui::Label>(root)) {
            const ui::Rect f = testsupport::drawn::frameInWindow(*label);
            // Skips a label that starts before the picture's right edge, and one that shares no
            // height with it. Touching is not sharing: for a picture from 40 to 50, a label that
            // begins at 50 is on another line.
            if (f.minX() < p.maxX() || f.maxY() <= p.minY() || f.minY() >= p.maxY()) continue;
            // The smallest left edge wins; of two labels that start at the same place, the one
            // found first is kept.
            if (!nearest || f.minX() < testsupport::drawn::frameInWindow(*nearest).minX()) nearest = label;
        }
        return nearest;
    }
    // Where the label's text is drawn along its line, in window coordinates.
    static double textStart(const ui::Label& label) {
        const ui::Rect box = testsupport::drawn::frameInWindow(label);
        // Text wider than its box is cut to the box, so the start can't fall outside it.
        const double width = std::min(testsupport::drawn::textWidth(label), box.width());
        const gfx::TextAlign align = label.layout(box.width()).align;
        // For a box 80 wide at x = 100 and a text 40 wide, the text starts at 120 when centred, at
        // 140 when set to the right and at 100 otherwise.
        if (align == gfx::TextAlign::Center) return box.x() + (box.width() - width) / 2;
        if (align == gfx::TextAlign::Right) return box.maxX() - width;
        return box.x();
    }
    static double textEnd(const ui::Label& label) {
        const ui::Rect box = testsupport::drawn::frameInWindow(label);
        // Uses the same clipped width as the start. In the example above the ends are 160, 180 and
        // 140.
        return textStart(label) + std::min(testsupport::drawn::textWidth(label), box.width());
    }
};

TEST_F(JobPageTest, EachKindOfMemberGetsItsBarAndItsAnswers) {
    struct Case {
        Member who;
        bool bar;
        std::string applied;    // what a tap on apply leads to: "login", an alert text or "choice"
        std::string collected;  // the same for the star: "login", an alert text or "kept"
    };
    // A member without a type is treated as a person. Only a company loses the bar, and it gets a
    // refusal in place of each action.
    const std::vector<Case> cases = {
        {Member::Guest, true, "login", "login"},
        {Member::Person, true, "choice", "kept"},
        {Member::Untyped, true, "choice", "kept"},
        {Member::Company, false, "该种用户不能申请职位", "该种用户不能收藏职位"},
    };
    service.on("user_apply_jobs", "app",
               Service::status(1, base::Json::array({{{"id", 31}, {"title", "我的简历"}}})));
    service.on("user_favorites_job", Service::status(1, {{"did", 77}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.who));
        logIn(c.who);
        auto page = openJob(9);
        ASSERT_TRUE(page->job());
        EXPECT_TRUE(shows("前端工程师", page->view().get()));
        // The bar takes its height from the scrolling content. Without the bar the content fills
        // the whole height.
        EXPECT_EQ(content(*page)->frame().height(),
                  InitData::Height() - (c.bar ? DetailJobViewController::kBarHeight : 0));
        EXPECT_EQ(applyButton(*page) != nullptr, c.bar);
        EXPECT_EQ(collectButton(*page) != nullptr, c.bar);
        if (!c.bar) {
            // A company has no bar; one that logs in while the page shows the bar is still refused.
            stack->dismissViewController();
            settle();
            logIn(Member::Guest);
            // Opened as a guest so that the bar exists. The company then logs in without the page
            // being opened again, and the refusal has to come from the tap itself.
            page = openJob(9);
            logIn(c.who);
        }

        // Apply.
        size_t from = mark();
        ASSERT_TRUE(tap(applyButton(*page)));
        settle();
        if (c.applied == "login") {
            auto* login = dynamic_cast<LoginViewController*>(top());
            ASSERT_NE(login, nullptr);
            EXPECT_EQ(login->sign(), 1);
            // The login comes before any request: a guest's tap must send nothing.
            EXPECT_TRUE(receivedSince(from).empty());
            stack->dismissViewController();
            settle();
        } else if (c.applied == "choice") {
            EXPECT_EQ(titlesOfChoice(), std::vector<std::string>{"我的简历"});
            // The button counts as selected as soon as the choice is open, before a resume is
            // picked.
            EXPECT_TRUE(applyButton(*page)->isSelected());
            // Picking the resume also takes the choice off the screen, so that the star can be
            // tapped next.
            ASSERT_TRUE(tap("我的简历"));
        } else {
            EXPECT_EQ(alertMessage(), c.applied);
            answerAlert("确定");
            EXPECT_TRUE(receivedSince(from).empty());
        }

        // Collect.
        from = mark();
        ASSERT_TRUE(tap(collectButton(*page)));
        settle();
        if (c.collected == "login") {
            auto* login = dynamic_cast<LoginViewController*>(top());
            ASSERT_NE(login, nullptr);
            EXPECT_EQ(login->sign(), 1);
            EXPECT_TRUE(receivedSince(from).empty());
            stack->dismissViewController();
            settle();
            // Leaving the login screen without logging in must not fill the star.
            EXPECT_FALSE(collectButton(*page)->isSelected());
        } else if (c.collected == "kept") {
            // Written with this-> because the variable being declared has the same name and hides
            // the fixture's method.
            const auto sent = this->sent(from, "user_favorites_job");
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].field("jid"), "9");
            EXPECT_TRUE(collectButton(*page)->isSelected());
        } else {
            EXPECT_EQ(alertMessage(), c.collected);
            answerAlert("确定");
            EXPECT_TRUE(receivedSince(from).empty());
        }
        // Whichever way the two taps went, the page must be on top again, as the dismissal below
        // removes just one screen.
        EXPECT_EQ(top(), page.get());
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobPageTest, ApplicationSendsTheChosenResumeAndAFailureAllowsAnotherTry) {
    logIn(Member::Person);
    // Two resumes, so that the id sent shows whether the choice was followed.
    service.on("user_apply_jobs", "app",
               Service::status(1, base::Json::array({{{"id", 31}, {"title", "销售简历"}},
                                                     {{"id", 32}, {"title", "技术简历"}}})));
    service.on("user_apply_jobs", "app_save", Service::status(0, nullptr, "已经申请过了"));
    auto page = openJob(9);
    size_t from = mark();
    ASSERT_TRUE(tap(applyButton(*page)));
    EXPECT_EQ(titlesOfChoice(), (std::vector<std::string>{"销售简历", "技术简历"}));
    // The second resume is picked, so a page that always sent the first would send 31 and fail.
    ASSERT_TRUE(tap("技术简历"));
    auto sent = this->sent(from, "user_apply_jobs");
    // One application takes two requests: the first fetches the resumes for the choice, the second
    // sends the resume chosen with the job.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].act, "app");
    EXPECT_EQ(sent[1].act, "app_save");
    EXPECT_EQ(sent[1].field("rid"), "32");
    EXPECT_EQ(sent[1].field("jid"), "9");
    EXPECT_EQ(alertMessage(), "已经申请过了");
    answerAlert("确定");
    // The failed application leaves the button ready: the next tap starts over.
    EXPECT_FALSE(applyButton(*page)->isSelected());
    // Only the answer to the saving is replaced; the list of resumes stays as set above.
    service.on("user_apply_jobs", "app_save", Service::status(1, base::Json::array()));
    from = mark();
    ASSERT_TRUE(tap(applyButton(*page)));
    ASSERT_TRUE(tap("销售简历"));
    sent = this->sent(from, "user_apply_jobs");
    // Two requests again: the resumes are fetched anew for the second try and not kept from the
    // first.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field("rid"), "31");
    // After a success the button stays selected and changes its title, whereas the failure above
    // put it back.
    EXPECT_TRUE(applyButton(*page)->isSelected());
    EXPECT_EQ(applyButton(*page)->currentTitle(), "已申请该职位");
    // Applied: further taps ask nothing.
    from = mark();
    ASSERT_TRUE(tap(applyButton(*page)));
    EXPECT_TRUE(receivedSince(from).empty());
}

TEST_F(JobPageTest, StarStartsFilledOnlyForOneOfTheFirstTenFavourites) {
    logIn(Member::Person);
    struct Case {
        std::vector<int> favourites;
        bool filled;
    };
    // The job is number 9: among the favourites, missing from them, and with no favourites at all.
    for (const Case& c : std::vector<Case>{{{3, 9}, true}, {{3, 4}, false}, {{}, false}}) {
        service.on("favorites", favourites(c.favourites));
        const size_t from = mark();
        auto page = openJob(9);
        const auto asked = sent(from, "favorites");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("username"), "anna");
        // Only the ten rows from offset 0 are asked for, so the star of a job further down the
        // list starts empty.
        EXPECT_EQ(asked[0].field("start"), "0");
        EXPECT_EQ(asked[0].field("row"), "10");
        EXPECT_EQ(collectButton(*page)->isSelected(), c.filled);
        stack->dismissViewController();
        settle();
    }
    // A guest asks nothing.
    logIn(Member::Guest);
    const size_t from = mark();
    openJob(9);
    EXPECT_TRUE(sent(from, "favorites").empty());
}

TEST_F(JobPageTest, CallDialsOnlyTheCompanysMobileNumber) {
    struct Case {
        const char* what;
        Service reply;
        std::vector<std::string> alerts;
        std::string dialled;
    };
    // A reply without a usable number gives one alert. A failed lookup gives two, first the
    // service's message and then the page's own.
    const std::vector<Case> cases = {
        {"mobile", Service::status(1, companyPage(21, "13800138000")), {}, "tel://13800138000"},
        {"landline", Service::status(1, companyPage(21, "010-88886666")), {"无法拨打联系电话！"}, ""},
        {"empty", Service::status(1, companyPage(21, "")), {"无法拨打联系电话！"}, ""},
        {"failed", Service::status(0, nullptr, "没有该企业"), {"没有该企业", "无法拨打联系电话！"}, ""},
    };
    // Calling needs no login, unlike applying and the star.
    logIn(Member::Guest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("company_show", c.reply);
        auto page = openJob(9);
        // The opened URLs pile up over the cases, as nothing here resets them, so each case
        // compares with the count before its own tap.
        const size_t urls = ui::Application::shared().openedURLs().size();
        const size_t from = mark();
        ASSERT_TRUE(tap(callButton(*page)));
        const auto asked = sent(from, "company_show");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("id"), "21");
        EXPECT_EQ(asked[0].field("jid"), "9");
        // The alerts come one after another: the second can be read only when the first has been
        // answered.
        for (const auto& alert : c.alerts) {
            EXPECT_EQ(alertMessage(), alert);
            answerAlert("确定");
        }
        // An empty text means that no alert is left, so a surplus one fails here.
        EXPECT_EQ(alertMessage(), "");
        const auto& opened = ui::Application::shared().openedURLs();
        if (c.dialled.empty()) {
            EXPECT_EQ(opened.size(), urls);
        } else {
            ASSERT_EQ(opened.size(), urls + 1);
            EXPECT_EQ(opened.back(), c.dialled);
        }
        // A company found is kept; a failed lookup is asked again by the next tap.
        const size_t again = mark();
        ASSERT_TRUE(tap(callButton(*page)));
        while (!alertMessage().empty()) answerAlert("确定");
        // The landline and the empty number also ask nothing again: the company was found, only
        // its number can't be dialled. The name is made a string because comparing two const char*
        // would compare addresses.
        EXPECT_EQ(sent(again, "company_show").size(), std::string(c.what) == "failed" ? 1u : 0u);
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobPageTest, MapShowsTheJobsOwnPlaceElseTheCompanysOnceKnown) {
    // Both coordinates are removed altogether, which is not the same as sending zeros.
    base::Json placeless = jobPage(9);
    placeless.erase("map_x");
    placeless.erase("map_y");
    struct Case {
        const char* what;
        base::Json job;
        bool callFirst;
        kits::Coordinate place;
    };
    // The two places differ, so the result tells whose was used, and the job's own wins even when
    // the company is known. The coordinates are exact as floats and can be compared exactly.
    const std::vector<Case> cases = {
        {"the job's place", jobPage(9), false, {float(39.75), float(116.5)}},
        {"the job's place, the company known", jobPage(9), true, {float(39.75), float(116.5)}},
        {"no place, the company known", placeless, true, {float(39.5), float(116.25)}},
        {"no place at all", placeless, false, {0, 0}},
    };
    service.on("company_show", Service::status(1, companyPage(21)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("jobs_show", Service::status(1, c.job));
        auto page = openJob(9);
        if (c.callFirst) {
            // The tap is made for its side effect: the call fetches the company, and the page
            // keeps it for the map button.
            ASSERT_TRUE(tap(callButton(*page)));
        }
        ASSERT_TRUE(tap(mapButton(*page)));
        auto* map = dynamic_cast<MapBigViewController*>(top());
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isJob());
        // In the last case the service could name the company's place, yet the map opens at 0, 0:
        // the map button itself does not look the company up.
        EXPECT_EQ(map->center().latitude, c.place.latitude);
        EXPECT_EQ(map->center().longitude, c.place.longitude);
        // Two screens go, the map and then the page under it, so each case opens its own page.
        stack->dismissViewController();
        stack->dismissViewController();
        settle();
    }
}

TEST_F(JobPageTest, FieldsShowAsReceivedWithNothingMadeUp) {
    // Nothing but the two ids is sent, so any other value on the page would have to come from the
    // app itself.
    service.on("jobs_show", Service::status(1, {{"id", 9}, {"company_id", 21}}));
    auto page = openJob(9);
    ASSERT_TRUE(page->job());
    // The first three are plausible sample values, the last is what formatting a missing text can
    // leave behind. None may be seen.
    for (const char* invented : {"销售管理", "2015-04-08", "3000-5000元/月", "(null)"})
        EXPECT_FALSE(shows(invented, page->view().get())) << invented;
    // A missing count of views reads as 0, and a missing contact leaves only the caption.
    EXPECT_TRUE(shows("浏览0次", page->view().get()));
    EXPECT_TRUE(shows("联系人：", page->view().get()));
}

// The clock of the info line shows the day the job was published, as the service sends it; a job
// without one shows nothing there rather than a made-up day.
TEST_F(JobPageTest, InfoLineShowsTheDayTheJobWasPublishedBesideTheClock) {
    struct Case {
        const char* what;
        base::Json members;
        std::string shown;
    };
    // A null day must end up like a missing one, as an empty text, and must not make the load
    // fail.
    const std::vector<Case> cases = {
        {"a day", {{"addtime", "2026-12-08"}}, "2026-12-08"},
        {"none", base::Json::object(), ""},
        {"null", {{"addtime", nullptr}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = openJobWith(c.members);
        ASSERT_TRUE(page->job());
        EXPECT_EQ(page->job()->addtime, c.shown);
        ui::ImageView* clock = testsupport::findImageIn("watch.png", page->view().get());
        ASSERT_NE(clock, nullptr);
        // The label is found by where it stands, not by its text, since the text is empty in two
        // of the cases. It has to exist in all three.
        ui::Label* day = labelAfter(*clock, page->view().get());
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(), c.shown);
        if (!c.shown.empty()) {
            // The day must not be shortened to fit the space between the two pictures.
            EXPECT_TRUE(testsupport::drawn::wholeTextShows(*day));
            // Beside the clock, before the views.
            ui::ImageView* eye = testsupport::findImageIn("eye.png", page->view().get());
            ASSERT_NE(eye, nullptr);
            EXPECT_TRUE(testsupport::drawn::textEndsBefore(*day, *eye));
        }
        EXPECT_FALSE(shows("2015-04-08", page->view().get()));
        closePage();
    }
}

// The title reads whole on as many lines as it needs; the certified badge follows 5 pt after the end
// of its last line, on that line and within the screen; the info line and all below move down by
// the lines past the first. The first line sits where a title of one line always did: centred on the
// 20-pt row at 10 pt, the badge 5 pt down that row and the clock at 40 pt.
TEST_F(JobPageTest, TitleWrapsAndTheCertifiedBadgeFollowsTheEndOfItsLastLine) {
    // Long enough to need more than one line, and without a line break of its own, so all the
    // breaks come from wrapping.
    const std::string longTitle = "高级前端开发工程师（负责大型电商平台移动端与桌面端的页面开发和维护）";
    struct Case {
        std::string title;
        int audit;
        bool oneLine;
    };
    const Case cases[] = {
        {"会计", 1, true},
        {"会计", 0, true},
        {longTitle, 1, false},
        {longTitle, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + (c.audit ? ", certified" : ""));
        auto page = openJobWith({{"jobs_name", c.title}, {"company_audit", c.audit}});
        // Searched by the whole title, so the label must hold it uncut even where it is drawn on
        // several lines.
        auto* label = dynamic_cast<ui::Label*>(testsupport::findTextIn(c.title, page->view().get()));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(testsupport::drawn::wholeTextShows(*label));
        // What is drawn, in the page's coordinates (the label's and the others' superview).
        const ui::Rect box = label->frame();
        // Laid out again at the label's real width and given its real height, so the lines
        // examined are the ones that the label has room for.
        gfx::TextLayout drawn = label->layout(box.width());
        drawn.height = box.height();
        std::string read = drawn.shownText();
        // Wrapping puts line breaks into the text read back. With these taken out it must equal
        // the title, which shows that nothing was cut or replaced by dots.
        std::erase(read, '\n');
        EXPECT_EQ(read, c.title);
        EXPECT_EQ(drawn.lineCount() == 1, c.oneLine) << drawn.lineCount() << " lines";
        const double top = box.y() + (box.height() - drawn.metrics().rawHeight) / 2;
        const ui::Rect first = drawn.caretRect(0).offset(box.x(), top);
        // The position is counted in bytes, as size() gives it. The caret after the last character
        // marks where the title ends and on which line.
        const ui::Rect end = drawn.caretRect(c.title.size()).offset(box.x(), top);
        EXPECT_EQ(box.x(), 15);
        // The first line keeps its centre at 20, the middle of the row from 10 to 30, however many
        // lines follow.
        EXPECT_NEAR(first.midY(), 20, 0.5);
        ui::ImageView* clock = testsupport::findImageIn("watch.png", page->view().get());
        ASSERT_NE(clock, nullptr);
        EXPECT_NEAR(clock->frame().y() - end.minY(), 40 - first.minY(), 0.5);
        if (c.oneLine) EXPECT_EQ(clock->frame().y(), 40);

        ui::ImageView* badge = testsupport::findImageIn("attestation.png", page->view().get());
        ASSERT_EQ(badge != nullptr, c.audit > 0);
        if (badge) {
            const ui::Rect b = badge->frame();
            EXPECT_NEAR(b.minX(), end.x() + 5, 1);
            // The badge moves down by the same distance from its place at 15, so it stays with the
            // last line and not with the first.
            EXPECT_NEAR(b.minY() - end.minY(), 15 - first.minY(), 0.5);
            // Keeps the margin of 15 at the right edge; the half point allows for rounding.
            EXPECT_LE(b.maxX(), InitData::Width() - 15 + 0.5);
            // With one line everything is known exactly: the left margin of 15, the width of the
            // text and a gap of 5 give the badge's x.
            if (c.oneLine) EXPECT_EQ(b, ui::Rect(15 + testsupport::drawn::textWidth(*label) + 5, 15, 10, 10));
        }
        // Looks at all the labels of the page, since moving the lower parts down must not cut any
        // of their texts.
        EXPECT_TRUE(testsupport::drawn::cutLabels(page->view().get()).empty())
            << testsupport::drawn::describe(testsupport::drawn::cutLabels(page->view().get()));
        closePage();
    }
}

// "申请职位" is the title of a button: centred in the button's area.
TEST_F(JobPageTest, ApplyTitleIsCentredInItsButton) {
    logIn(Member::Person);
    auto page = openJob(9);
    ui::Button* apply = applyButton(*page);
    ASSERT_NE(apply, nullptr);
    // The title gets its place when the button is laid out, so this has to come before anything is
    // measured.
    apply->layoutIfNeeded();
    const ui::Label& title = apply->titleLabel();
    ASSERT_EQ(title.text(), "申请职位");
    const ui::Rect area = testsupport::drawn::frameInWindow(*apply);
    // The middle of the drawn text is measured, not that of the label. A label as wide as the
    // button would be centred even with its text at the left.
    const double middle = (textStart(title) + textEnd(title)) / 2;
    EXPECT_NEAR(middle, area.midX(), 1);
}

// A failed load leaves a page that says so; a tap on that loads again.
TEST_F(JobPageTest, FailedLoadLeavesABlankPageThatLoadsAgainWhenTapped) {
    service.on("jobs_show", Service::status(0, nullptr, "职位不存在"));
    // Taken before the page opens, so the count of two further down covers both the failed load
    // and the retry.
    size_t from = mark();
    auto page = openJob(9);
    EXPECT_EQ(alertMessage(), "职位不存在");
    // The alert has to be answered before the page under it can be tapped.
    answerAlert("确定");
    // With no job there is neither content nor bar, so nothing can be applied for; only the cover
    // remains.
    EXPECT_FALSE(page->job());
    EXPECT_EQ(content(*page), nullptr);
    EXPECT_EQ(applyButton(*page), nullptr);
    ASSERT_NE(retryCover(*page), nullptr);
    // Set before the tap, because the tap sends the request at once.
    service.on("jobs_show", Service::status(1, jobPage(9)));
    ASSERT_TRUE(tap(retryCover(*page)));
    const auto asked = sent(from, "jobs_show");
    ASSERT_EQ(asked.size(), 2u);
    // The retry asks for the same job, so the page has kept its id through the failure.
    EXPECT_EQ(asked[1].field("id"), "9");
    EXPECT_TRUE(page->job());
    EXPECT_EQ(retryCover(*page), nullptr);
    EXPECT_TRUE(shows("前端工程师", page->view().get()));
}

}  // namespace
