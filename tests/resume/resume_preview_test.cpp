// The drawing of a resume shared by the person's preview and the company's view: sections, geometry
// on two screen heights, the video player, the photo and the load.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ResumePreviewFixture.h"
#include "base/NotificationCenter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/VideoPlayerView.h"
#include "gfx/Image.h"
#include "media/Player.h"
#include "support/Drawn.h"
#include "support/ScreenStub.h"
#include "support/ViewFinder.h"
#include "ui/ImageView.h"
#include "ui/Slider.h"
#include "ui/TabBarController.h"

namespace previewtest {
namespace {

using Strings = std::vector<std::string>;

// Draws the same resume JSON in the person's layout and the company's and checks where the two
// agree and where they differ. A test changes a copy of the full resume, opens it with openWith
// and reads the result back from the view tree as section texts, frames and content height. The
// company flag picks the expected values. The player tests add a video address and follow the
// player as it grows, shrinks, is emptied and is replaced, with the resume moving under it. Cases
// share the stack and the service, so each dismisses its screens and settles before the next.
class ResumePreviewTest : public PreviewFixture {};

// Runs every contact value with every skill value in both layouts, 2 x 5 x 4 = 40 screens, and
// compares the complete list of sections, so an extra, absent or misplaced section fails too.
TEST_F(ResumePreviewTest, SectionsFollowContactSkillsAndLists) {
    struct Contact {
        const char* what;
        Json value;  // discarded: the member is left out
        bool personShows, companyShows;
        Strings lines;
    };
    // A discarded value marks a member to be erased. Null cannot serve for that, because a member
    // that is present but null is a case of its own.
    const Json missing = Json(Json::value_t::discarded);
    // The person's preview shows the contact section as soon as a telephone member exists, even an
    // empty one. The company's needs a number in it. A plain text in place of the object shows the
    // section in neither.
    const std::vector<Contact> contacts = {
        {"none", missing, false, false, {}},
        {"a text", "下载后可见", false, false, {}},
        {"no telephone", {{"email", "a@b.cn"}}, false, false, {}},
        {"empty telephone",
         {{"telephone", ""}, {"email", "a@b.cn"}},
         true,
         false,
         {"联系电话:", "", "Email:", "a@b.cn"}},
        {"a number",
         {{"telephone", "13900000000"}, {"email", "a@b.cn"}},
         true,
         true,
         {"联系电话:", "13900000000", "Email:", "a@b.cn"}},
    };
    struct Skills {
        const char* what;
        Json value;
        bool shows;
        Strings lines;
    };
    // Only null hides the skills section. A missing member or an empty list still draws the title
    // with nothing under it, and an entry without a name keeps its name line with an empty value.
    const std::vector<Skills> skills = {
        {"null", nullptr, false, {}},
        {"missing", missing, true, {}},
        {"empty", Json::array(), true, {}},
        {"one nameless",
         Json::array({{{"skill_desc", "会修车"}}}),
         true,
         {"技能名称：", "", "技能详情：", "会修车"}},
    };
    int round = 0;
    for (bool company : {false, true}) {
        for (const Contact& contact : contacts) {
            for (const Skills& skill : skills) {
                // Alternates the lists instead of doubling the number of screens. With four skill
                // values the pairing is fixed: null and empty meet filled lists, missing and
                // nameless meet empty ones. Adding or removing a skill case changes that pairing.
                const bool filled = round++ % 2 == 0;
                SCOPED_TRACE(std::string(company ? "company" : "person") + ", contact " + contact.what +
                             ", skills " + skill.what + (filled ? ", filled lists" : ", empty lists"));
                Json data = fullResume();
                if (contact.value.is_discarded()) {
                    data.erase("contact");
                } else {
                    data["contact"] = contact.value;
                }
                if (skill.value.is_discarded()) {
                    data.erase("skill");
                } else {
                    data["skill"] = skill.value;
                }
                if (!filled) {
                    // Three forms of nothing, an empty array, a missing member and null, which
                    // must all end in the same placeholder line.
                    data["education"] = Json::array();
                    data.erase("work");
                    data["training"] = nullptr;
                }
                auto screen = openWith(company, data);
                std::vector<Strings> expected;
                // The expected sections are built in drawing order. Each is a list that starts
                // with the title, followed by its lines.
                if (company ? contact.companyShows : contact.personShows) {
                    expected.push_back({"  联系方式"});
                    expected.back().insert(expected.back().end(), contact.lines.begin(), contact.lines.end());
                }
                expected.push_back({"  求职意向", "工作性质：", "全职", "期望行业：", "会计", "期望地点：",
                                    "深圳", "期望薪资：", "3000-5000", "目标职能：", "出纳"});
                if (skill.shows) {
                    expected.push_back({"  闲余技能"});
                    expected.back().insert(expected.back().end(), skill.lines.begin(), skill.lines.end());
                }
                expected.push_back({"  自我评价", "踏实"});
                if (filled) {
                    expected.push_back({"  教育经历", "2001-9到2004-7  深大"});
                    expected.push_back({"  工作经验", "2005-1到至今  华兴|会计", "负责账目"});
                    expected.push_back({"  培训经历", "2006-3到2006-6  新东方|英语", "口语"});
                } else {
                    expected.push_back({"  教育经历", kNothingLeft});
                    expected.push_back({"  工作经验", kNothingLeft});
                    expected.push_back({"  培训经历", kNothingLeft});
                }
                EXPECT_EQ(sections(*screen), expected);
                stack->dismissViewController();
                settle();
            }
        }
    }
}

// Checks the block at the top of the resume and the self-evaluation when members of "info" are
// missing or empty.
TEST_F(ResumePreviewTest, PersonalBlockShowsWhatThePersonGave) {
    struct Case {
        const char* what;
        Json info;  // members changed in the full resume's "info"
        std::string residence, personal, evaluation;
    };
    const Json missing = Json(Json::value_t::discarded);
    // The residence reads "上海" with or without a district and is an empty text once both are gone,
    // while the line with sex, age, education and experience stays the same. An empty and a
    // missing self-evaluation give the same placeholder.
    const std::vector<Case> cases = {
        {"both places", {}, "上海", "男|24岁|本科|2年", "踏实"},
        {"no district", {{"district_cn", missing}}, "上海", "男|24岁|本科|2年", "踏实"},
        {"no residence, no district",
         {{"district_cn", missing}, {"residence", missing}},
         "",
         "男|24岁|本科|2年",
         "踏实"},
        {"empty self-evaluation", {{"specialty", ""}}, "上海", "男|24岁|本科|2年", kNothingLeft},
        {"no self-evaluation", {{"specialty", missing}}, "上海", "男|24岁|本科|2年", kNothingLeft},
    };
    for (bool company : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(company ? "company, " : "person, ") + c.what);
            Json data = fullResume();
            // Lays the case's members over the full "info": discarded ones are erased, the others
            // replaced. The first case holds no members, so the loop does nothing and the full
            // resume is shown.
            for (const auto& [key, value] : c.info.items()) {
                if (value.is_discarded()) {
                    data["info"].erase(key);
                } else {
                    data["info"][key] = value;
                }
            }
            auto screen = openWith(company, data);
            ui::Label* residence = valueOf(*screen, "现居住地：");
            ASSERT_NE(residence, nullptr);
            EXPECT_EQ(residence->text(), c.residence);
            // The company's labels sit 5 points higher than the person's. The job status follows
            // 22 points below the residence in both layouts (83 to 105, 78 to 100).
            EXPECT_EQ(residence->frame().y(), company ? 78 : 83);
            EXPECT_EQ(valueOf(*screen, "求职状态：")->frame().y(), company ? 100 : 105);
            EXPECT_TRUE(shows(c.personal, screen->view().get()));
            // Index 3 is right only because the full resume draws contact, intention and skills
            // first, in both layouts.
            EXPECT_EQ(sections(*screen)[3], (Strings{"  自我评价", c.evaluation}));
            // The photo is placed from the right edge, 5 points nearer to it in the company's
            // layout.
            EXPECT_EQ(photoOf(*screen)->frame().x(), InitData::Width() - (company ? 70 : 75));
            stack->dismissViewController();
            settle();
        }
    }
}

// At 480 points the company's view is the preview moved down 10; on a taller screen its gaps grow
// with the height while the labels keep theirs, and long texts are cut at their limits.
TEST_F(ResumePreviewTest, SectionsSitWhereTheScreenHeightPutsThem) {
    const Strings titles = {"  联系方式", "  求职意向", "  闲余技能", "  自我评价",
                            "  教育经历", "  工作经验", "  培训经历"};
    // The fixed gaps above each title in the full resume (measured text heights left out).
    const std::vector<double> gapsAbove = {0, 70, 155, 195, 230, 282, 342};
    // Long enough to run into both height limits checked below.
    const std::string longText(400, 'x');
    for (double allHeight : {480.0, 568.0}) {
        SCOPED_TRACE(allHeight);
        // The height has to be set before the screens are opened, since their layout is worked out
        // from it.
        screenOf(allHeight);
        // The growth factor of the company's gaps: 1 at 480 points, about 1.183 at 568.
        const double k = allHeight / 480;
        Json data = fullResume();
        data["info"]["trade_cn"] = longText;
        data["work"][0]["achievements"] = longText;
        // Both screens stay open together so that their titles can be compared one by one; two
        // dismissals at the end of the round take them off again.
        auto person = openWith(false, data);
        auto company = openWith(true, data);
        for (size_t i = 0; i < titles.size(); ++i) {
            SCOPED_TRACE(titles[i]);
            ui::Label* p = titled(*person, titles[i]);
            ui::Label* c = titled(*company, titles[i]);
            ASSERT_TRUE(p && c);
            if (i == 0) EXPECT_EQ(p->frame().y(), 125);
            // The fixed offset is 10, and the gaps above a title add their growth. At 480 points
            // every title is off by 10. At 568 the fifth title, with 230 points of gaps above it,
            // is off by 10 + 0.1833 x 230, about 52.2.
            EXPECT_NEAR(c->frame().y() - p->frame().y(), 10 + (k - 1) * gapsAbove[i], 1e-6);
            EXPECT_EQ(p->frame().height(), 20);
            // The skills title is the one title whose own height grows in the company's view, from
            // 20 to about 23.7 at 568 points.
            EXPECT_NEAR(c->frame().height(), titles[i] == "  闲余技能" ? 20 * k : 20, 1e-6);
        }
        for (auto* screen : {person.get(), company.get()}) {
            // As many whole lines as fit in the limit.
            const double trade = valueOf(*screen, "期望行业：")->frame().height();
            // The limit is 150 and a line takes up to 20, so a height above 130 means that no
            // further whole line would have fitted. The achievements are checked the same way
            // against 60.
            EXPECT_LE(trade, 150);
            EXPECT_GT(trade, 150 - 20);
            // A short value next to the cut one keeps its single line of 20.
            EXPECT_EQ(valueOf(*screen, "工作性质：")->frame().height(), 20);
            ui::Label* achievements = nullptr;
            for (ui::Label* label : labels(*screen)) {
                // The same long text is in two labels, the trade and the achievements; the left
                // edge at 20 tells the achievements apart.
                if (label->text() == longText && label->frame().x() == 20) achievements = label;
            }
            ASSERT_NE(achievements, nullptr);
            EXPECT_LE(achievements->frame().height(), 60);
            EXPECT_GT(achievements->frame().height(), 60 - 20);
            // Leaves 20 points free on either side.
            EXPECT_LE(achievements->frame().width(), InitData::Width() - 40);
            // The content ends under the last section, with room below it.
            EXPECT_DOUBLE_EQ(scrollOf(*screen)->contentSize().height,
                             drawnHeight(*screen) + bottomMargin(*screen));
        }
        EXPECT_EQ(scrollOf(*person)->frame().height(), InitData::Height() + 13);
        EXPECT_EQ(scrollOf(*company)->frame().height(), InitData::Height());
        stack->dismissViewController();
        stack->dismissViewController();
        settle();
    }
}

// Scrolled to its end, the resume's last line lies whole above the bottom of the screen, in both
// layouts, with a video and without.
TEST_F(ResumePreviewTest, TheLastLineCanBeScrolledIntoView) {
    struct Case {
        bool company;
        bool video;
    };
    // All four combinations are run, as the player adds to the content height and each layout has
    // its own bottom margin.
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.company ? "company" : "person") + (c.video ? ", video" : ""));
        Json data = fullResume();
        data["training"] = Json::array();  // the last section then shows its one-line placeholder
        // Any address that is not empty puts the player in place; nothing is played in this test.
        if (c.video) data["info"]["video_url"] = "http://127.0.0.1:1/v.mp4";
        // Dismissing the previous case's screen can leave the stack empty, and then a new one is
        // needed before the next screen is opened.
        if (!top()) newStack();
        stack->setTabBarHidden(true);  // as the openers have it
        auto screen = openWith(c.company, data);
        ASSERT_NE(screen, nullptr);
        ui::ScrollView& scroll = *scrollOf(*screen);
        scroll.setContentOffset(scroll.maxContentOffset());
        settle();
        const auto all = labels(*screen);
        ASSERT_FALSE(all.empty());
        // Relies on the labels coming in drawing order. The placeholder text checked next confirms
        // that this is the one from the emptied training section.
        const ui::Label& last = *all.back();
        EXPECT_EQ(last.text(), kNothingLeft);
        // The lowest visible point is the screen's bottom edge, or the top of a tab bar that
        // reaches above it. A bar moved below the edge does not change the minimum.
        double bottom = InitData::AllHeight();
        for (auto* bar : testsupport::findAllIn<ui::TabBar>())
            bottom = std::min(bottom, testsupport::drawn::frameInWindow(*bar).y());
        // Compared in window coordinates, because the label's own frame does not change when the
        // content is scrolled.
        EXPECT_LE(testsupport::drawn::frameInWindow(last).maxY(), bottom);
        stack->dismissViewController();
        settle();
    }
}

TEST_F(ResumePreviewTest, VideoAddressIsEscapedOnceAndMissingMeansNoPlayer) {
    const std::string base = service.baseUrl();
    struct Case {
        const char* what;
        Json address;  // discarded: no member
        // No value means that no player may be drawn at all.
        std::optional<std::string> opened;
    };
    // A space becomes %20 and Chinese characters become their percent-encoded UTF-8 bytes. An
    // address that already holds %20 must stay as it is; escaping it again would turn it into
    // %2520.
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt},
        {"missing", Json(Json::value_t::discarded), std::nullopt},
        {"a space", base + "/v/a b.mp4", base + "/v/a%20b.mp4"},
        {"Chinese", base + "/v/视频.mp4", base + "/v/%E8%A7%86%E9%A2%91.mp4"},
        {"escaped already", base + "/v/a%20b.mp4", base + "/v/a%20b.mp4"},
    };
    for (bool company : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(company ? "company, " : "person, ") + c.what);
            Json data = fullResume();
            if (c.address.is_discarded()) {
                data["info"].erase("video_url");
            } else {
                data["info"]["video_url"] = c.address;
            }
            auto screen = openWith(company, data);
            const auto player = playerOf(*screen);
            // Checks both directions: a player where an address is given and none where it is not.
            // The lines below then use the player only if there is one.
            ASSERT_EQ(player != nullptr, c.opened.has_value());
            // The player takes 40 percent of the full height, 192 points on a 480-point screen.
            // Without it the resume starts at 0.
            const double top = player ? 0.4 * InitData::AllHeight() : 0;
            if (player) {
                EXPECT_EQ(player->videoFileURL(), *c.opened);
                EXPECT_EQ(player->frame(), ui::Rect(0, 0, InitData::AllWidth(), top));
                // As a subview of the scroll view, the player scrolls away together with the
                // resume.
                EXPECT_EQ(player->superview(), scrollOf(*screen));
            }
            EXPECT_EQ(backOf(*screen)->frame().y(), top);
            EXPECT_EQ(titled(*screen, "  求职意向")->frame().y() > 0, true);
            EXPECT_DOUBLE_EQ(scrollOf(*screen)->contentSize().height,
                             drawnHeight(*screen) + top + bottomMargin(*screen));
            stack->dismissViewController();
            settle();
        }
    }
}

// Adds a resume with a video and one check for everything that depends on the player's height.
class ResumePlayerTest : public ResumePreviewTest {
  protected:
    std::shared_ptr<Preview1ViewController> openWithVideo(bool company) {
        Json data = fullResume();
        data["info"]["video_url"] = service.baseUrl() + "/v/take.mp4";
        return openWith(company, data);
    }
    // The player's height, and where the resume and the end of the content are.
    static void expectPlayerAt(Preview1ViewController& screen, double share) {
        // The player's frame, the top of the resume and the content height are checked together,
        // because a change of the share has to move all three. If only the player grew, it would
        // cover the resume and the end could not be scrolled to.
        const double h = share * InitData::AllHeight();
        const auto player = playerOf(screen);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->frame(), ui::Rect(0, 0, InitData::AllWidth(), h));
        EXPECT_EQ(backOf(screen)->frame().y(), h);
        EXPECT_DOUBLE_EQ(scrollOf(screen)->contentSize().height,
                         drawnHeight(screen) + h + bottomMargin(screen));
    }
    static void playToEnd(const std::shared_ptr<media::PlayerItem>& item) {
        // Announces the end without waiting for real playback. The item goes along as the sender,
        // so it must be the one the player currently holds for an observer of that item to hear
        // it.
        base::NotificationCenter::defaultCenter().post(media::kPlayerItemDidPlayToEndTimeNotification,
                                                       item.get());
    }
};

// The player takes 80 percent of the height while playing and goes back to 40 when the video ends.
// The second half starts it through the slider and not the play button, after a finished run, so
// growing has to work more than once.
TEST_F(ResumePlayerTest, PlayingGrowsThePlayerAndTheEndShrinksIt) {
    for (bool company : {false, true}) {
        SCOPED_TRACE(company ? "company" : "person");
        auto screen = openWithVideo(company);
        auto player = playerOf(*screen);
        expectPlayerAt(*screen, 0.4);
        player->pressPlayButton();
        settle();
        expectPlayerAt(*screen, 0.8);
        // The item is read again at each end and not kept from before, so the notification names
        // what is loaded at that moment.
        playToEnd(player->player()->currentItem());
        settle();
        expectPlayerAt(*screen, 0.4);
        // The slider shows once the video can play; its action is what moving it sends.
        player->sliderProgress()->setValue(0.5);
        player->topSliderValueChangedAction();
        settle();
        expectPlayerAt(*screen, 0.8);
        playToEnd(player->player()->currentItem());
        settle();
        expectPlayerAt(*screen, 0.4);
        stack->dismissViewController();
        settle();
    }
}

// Covered (another screen, or the tab left), the player is emptied; back, a new player on the same
// address plays again at 40 % with the resume under it.
TEST_F(ResumePlayerTest, PlayerComesBackWhenTheScreenShowsAgain) {
    // Each case gives a way to leave the screen and the matching way back. The tab switch is
    // played by calling the appearance methods directly, so the screen stays on the stack
    // throughout.
    struct Case {
        const char* what;
        std::function<void(Preview1ViewController&)> leave, back;
    };
    const std::vector<Case> cases = {
        {"covered by another screen",
         [this](Preview1ViewController&) {
             stack->pushAndDisplayViewController(ui::make<ScreenStub>("登录"));
         },
         [this](Preview1ViewController&) { stack->dismissViewController(); }},
        {"tab switched away", [](Preview1ViewController& s) { s.viewWillDisappear(false); },
         [](Preview1ViewController& s) { s.viewWillAppear(false); }},
    };
    for (bool company : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(company ? "company, " : "person, ") + c.what);
            auto screen = openWithVideo(company);
            // Holding on to the first player keeps it alive after the screen drops it. Its state
            // can then be read, and the comparison with the second player cannot be fooled by
            // reused memory.
            auto first = playerOf(*screen);
            first->pressPlayButton();
            settle();
            // Leaving while the player is large shows that the new one starts again at 40 percent
            // and does not inherit the size.
            expectPlayerAt(*screen, 0.8);
            c.leave(*screen);
            settle();
            // Leaving has to take the item away and bring the rate to 0, so that nothing goes on
            // playing behind the other screen.
            EXPECT_EQ(first->player()->currentItem(), nullptr);
            EXPECT_EQ(first->player()->rate(), 0);
            c.back(*screen);
            settle();
            auto second = playerOf(*screen);
            ASSERT_NE(second, first);
            EXPECT_EQ(first->superview(), nullptr);
            EXPECT_EQ(second->videoFileURL(), first->videoFileURL());
            EXPECT_NE(second->player()->currentItem(), nullptr);
            expectPlayerAt(*screen, 0.4);
            // Its blocks are the screen's.
            second->pressPlayButton();
            settle();
            expectPlayerAt(*screen, 0.8);
            stack->dismissViewController();
            settle();
        }
    }
}

// The player is kept beyond the life of its screen, to show that neither the end of the video nor
// a press on play still needs that screen.
TEST_F(ResumePlayerTest, PoppedWhilePlayingTheEndReachesNothing) {
    for (bool company : {false, true}) {
        SCOPED_TRACE(company ? "company" : "person");
        // The weak pointer watches whether the screen is freed; the player and its item are held
        // strongly so that they can be used afterwards.
        std::weak_ptr<Preview1ViewController> weak;
        std::shared_ptr<VideoPlayerView> player;
        std::shared_ptr<media::PlayerItem> item;
        {
            // The only strong reference of the test ends with this block. Kept any longer, it
            // would keep the screen alive and the check for its release would fail.
            auto screen = openWithVideo(company);
            weak = screen;
            player = playerOf(*screen);
            player->pressPlayButton();
            // Taken before the screen is popped, because the player no longer has an item after
            // that.
            item = player->player()->currentItem();
            settle();
        }
        stack->dismissViewController();
        settle();
        // The player is still alive at this point, so an expired screen also shows that the player
        // and its blocks do not own it.
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(player->player()->currentItem(), nullptr);
        // No expectation follows these two calls. They must simply run through, although the
        // screen that the player's blocks act on is gone.
        playToEnd(item);
        player->pressPlayButton();
        settle();
    }
}

TEST_F(ResumePreviewTest, PhotoReplacesThePlaceholderWhenItCanBeRead) {
    // Scaled to 20 x 20 pixels so that the served photo can be told from the placeholder by its
    // width, although both come from the same picture.
    const gfx::Image photo = gfx::Image::named("photos.png").resized({20, 20}, 1);
    service.onGet("/p/me.png", Service::raw(photo.pngData()));
    const gfx::Image placeholder = gfx::Image::named("photos.png");
    // If the placeholder itself failed to load, its width of 0 would look the same as the photo
    // that is not there.
    ASSERT_GT(placeholder.pixelWidth(), 0);
    struct Case {
        const char* what;
        std::string path;
        int pixelWidth;
    };
    // Without an address the placeholder stays. An address that leads to no picture leaves an
    // image of width 0, not the placeholder.
    const std::vector<Case> cases = {
        {"none", "", placeholder.pixelWidth()},
        {"a PNG", service.baseUrl() + "/p/me.png", 20},
        {"not there", service.baseUrl() + "/p/gone.png", 0},
    };
    for (bool company : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(company ? "company, " : "person, ") + c.what);
            Json data = fullResume();
            data["info"]["photo_img"] = c.path;
            auto screen = openWith(company, data);
            EXPECT_EQ(photoOf(*screen)->image().pixelWidth(), c.pixelWidth);
            stack->dismissViewController();
            settle();
        }
    }
}

// A failed load leaves the screen blank but for the failed notice; a tap on that asks again. "info"
// null still draws a resume.
TEST_F(ResumePreviewTest, FailedLoadIsBlankAndATapLoadsAgain) {
    struct Case {
        const char* what;
        Service reply;
        std::string alert;
    };
    // A refusal shows the service's own message, while a missing reply shows the general one from
    // InitData.
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "简历不存在"), "简历不存在"},
        {"no reply", Service::noReply(), InitData::failureMessage(InitData::Failure::NoReply)},
    };
    for (bool company : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(company ? "company, " : "person, ") + c.what);
            advance(11);  // past the quiet time of the network alerts
            service.on("show_resume", c.reply);
            // Taken before opening and kept for the whole case, so the counts below are totals: 1
            // after the first load, 2 after the tap on the notice.
            const size_t from = mark();
            auto screen = openPreview(company);
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_FALSE(showsResume(*screen));
            // There must be no scroll view at all, not merely an empty one, as the resume is built
            // only after a successful load.
            EXPECT_EQ(scrollOf(*screen), nullptr);
            EXPECT_TRUE(shows(frame::kLoadFailedText, screen->view().get()));
            EXPECT_EQ(sent(from, "show_resume").size(), 1u);

            Json data = fullResume();
            // The status is still a success, so a null "info" has to draw a resume with empty
            // values and must not bring the notice back.
            data["info"] = nullptr;
            service.on("show_resume", Service::status(1, data));
            ASSERT_TRUE(tap(frame::kLoadFailedText));
            const auto asked = sent(from, "show_resume");
            ASSERT_EQ(asked.size(), 2u);
            // The second request has to name the same resume as the first.
            EXPECT_EQ(asked[1].field("pid"), "12");
            ASSERT_TRUE(showsResume(*screen));
            // An empty record: the name and the places are empty, the sections are there.
            EXPECT_EQ(valueOf(*screen, "现居住地：")->text(), "");
            // Index 1 because the contact section still comes first. The captions stay and each is
            // followed by an empty value.
            EXPECT_EQ(sections(*screen)[1], (Strings{"  求职意向", "工作性质：", "", "期望行业：", "",
                                                     "期望地点：", "", "期望薪资：", "", "目标职能：", ""}));
            // Drawn, a tap asks nothing more.
            ASSERT_TRUE(tap(screen->view().get()));
            EXPECT_EQ(sent(from, "show_resume").size(), 2u);
            stack->dismissViewController();
            settle();
        }
    }
}

}  // namespace
}  // namespace previewtest
