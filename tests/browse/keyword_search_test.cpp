// The keyword search: hot words laid out in a flow and copied into the box, the kind chooser, Return,
// and the list each kind opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JobsFixture.h"
#include "browse/SearchViewController.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

using jobstest::jobs;
using jobstest::JobsFixture;
using jobstest::Service;

// Builds the data part of a hotword answer: an array with one object for each word, its text under
// w_word. It starts from an explicit array, so an empty list still gives [] and not null.
base::Json words(const std::vector<std::string>& list) {
    base::Json out = base::Json::array();
    for (const auto& w : list) out.push_back({{"w_word", w}});
    return out;
}

// The helpers search the view tree afresh on each call, so a result shows the screen as it is at
// that moment. A test has to script the hotword answer before openSearch, because the screen asks
// for the words while it opens.
class KeywordSearchTest : public JobsFixture {
  protected:
    // Settling before the return lets the hot-word answer be handled, so callers can read the
    // buttons at once.
    std::shared_ptr<SearchViewController> openSearch() {
        newStack();
        auto search = ui::make<SearchViewController>();
        stack->pushAndDisplayViewController(search);
        settle();
        return search;
    }
    // The hot-word buttons in their order (tagged 1 and up), and the one highlighted (nullptr).
    static std::vector<ui::Button*> hotWords(SearchViewController& search) {
        std::vector<ui::Button*> words;
        // Only direct subviews of the screen's view count, and a tag above 0 tells hot words from
        // other buttons. Nesting the words in a container would make this list empty.
        for (const auto& v : search.view()->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->tag() > 0) words.push_back(b);
        // Sorting by tag puts the word tagged i + 1 at index i, whatever order the subviews were
        // added in.
        std::sort(words.begin(), words.end(),
                  [](ui::Button* a, ui::Button* b) { return a->tag() < b->tag(); });
        return words;
    }
    // Stops at the first selected button in tag order, so it can't reveal a second one left
    // selected; a test that needs exactly one has to check each button itself.
    static ui::Button* highlighted(SearchViewController& search) {
        for (ui::Button* b : hotWords(search))
            if (b->isSelected()) return b;
        return nullptr;
    }
    // The keyword box, the kind shown beside it, the button that opens the kinds and their list.
    static ui::TextField* box(SearchViewController& search) {
        return testsupport::findIn<ui::TextField>(search.view().get());
    }
    // Relies on the kind's label sharing a container with the box, where it must be the label the
    // search finds. The box has to exist, as its superview is read unchecked.
    static ui::Label* kind(SearchViewController& search) {
        return testsupport::findIn<ui::Label>(box(search)->superview());
    }
    static ui::Button* dropDown(SearchViewController& search) {
        return testsupport::findButtonWithImageIn("drop_down.png", search.view().get());
    }
    // The open list is recognised by its background picture, and the view holding that picture is
    // returned. With no such picture the result is nullptr, which the tests read as the list being
    // closed.
    static ui::View* kinds(SearchViewController& search) {
        const gfx::Image pop = gfx::Image::named("popwindow.png");
        for (auto* image : testsupport::findAllIn<ui::ImageView>(search.view().get()))
            if (image->image() == pop) return image->superview();
        return nullptr;
    }
};

TEST(HotWordFlow, AWordThatDoesNotFitStartsANewLineTheFirstOneIncluded) {
    struct Case {
        const char* name;
        std::vector<double> widths;
        std::vector<ui::Point> places;
    };
    // Lines start at x 15 and are 30 apart, and each word moves x on by its width + 28: 15 + 40 +
    // 28 = 83, then 151 and 219. A fifth word would start at 287 and wraps to y 120. A first word
    // of 280 wraps too, which leaves the line at y 90 empty.
    const std::vector<Case> cases = {
        {"four fit, the fifth wraps",
         {40, 40, 40, 40, 40},
         {{15, 90}, {83, 90}, {151, 90}, {219, 90}, {15, 120}}},
        {"a first word that just fits", {279}, {{15, 90}}},
        {"a first word one point too wide", {280}, {{15, 120}}},
        {"wide words each on their own line", {280, 280, 10}, {{15, 120}, {15, 150}, {15, 180}}},
        {"no words", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchViewController::flow(c.widths, 320), c.places);
    }
}

TEST_F(KeywordSearchTest, HotWordsShowInTheFlowAtTheirMeasuredWidths) {
    const std::string wide = "一二三四五六七八九十一二三四五六七八九十一二三";  // wider than 279 pt at 13 pt
    const gfx::Font font = gfx::Font::system(13);
    const double wideWidth = gfx::TextLayout{.text = wide, .font = font}.measure().width;
    // If the font measured this text at 279 or less, the word would fit on the line at y 90 and
    // the frames expected below would be wrong.
    ASSERT_GT(wideWidth, 279);
    service.on("hotword", Service::status(1, words({wide, "会计", "销售"})));
    auto search = openSearch();
    EXPECT_EQ(testsupport::barTitle(*stack), "搜索");
    ASSERT_EQ(hotWords(*search).size(), 3u);
    const double w1 = gfx::TextLayout{.text = "会计", .font = font}.measure().width;
    // A button is 20 wider than its text and the next one starts 28 after the text width, which
    // leaves a gap of 8. The wide word skips the first line to y 120, and the two short ones share
    // the line at 150.
    const std::vector<ui::Rect> frames = {
        {15, 120, wideWidth + 20, 20}, {15, 150, w1 + 20, 20}, {15 + w1 + 28, 150, w1 + 20, 20}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hotWords(*search)[i]->frame(), frames[i]) << i;
        EXPECT_EQ(hotWords(*search)[i]->tag(), int(i) + 1);
    }
    // Coming back asks for nothing again.
    const size_t start = mark();
    // The stub covers the search and its dismissal shows the same screen again, so a repeated
    // hotword request would turn up after the mark.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    stack->dismissViewController();
    settle();
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(hotWords(*search).size(), 3u);
}

TEST_F(KeywordSearchTest, ATappedHotWordGoesIntoTheBoxAndOneAtATimeIsHighlighted) {
    service.on("hotword", Service::status(1, words({"会计", "销售", "司机"})));
    auto search = openSearch();
    struct Step {
        const char* tap;
        const char* box;
        const char* highlighted;  // "" none
    };
    // The steps build on each other. The third taps 销售 a second time, which takes the highlight
    // away but leaves the word in the box.
    const std::vector<Step> steps = {
        {"会计", "会计", "会计"}, {"销售", "销售", "销售"}, {"销售", "销售", ""},
        {"司机", "司机", "司机"}, {"会计", "会计", "会计"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap);
        ASSERT_TRUE(tap(s.tap));
        EXPECT_EQ(box(*search)->text(), s.box);
        EXPECT_EQ(highlighted(*search) ? highlighted(*search)->currentTitle() : std::string(), s.highlighted);
        // Every button is checked, so a highlight or border colour left on the word tapped before
        // is noticed. When no highlight is expected the title is "", and no button matches it.
        for (const auto& b : hotWords(*search)) {
            const bool on = b->currentTitle() == s.highlighted;
            EXPECT_EQ(b->isSelected(), on) << b->currentTitle();
            EXPECT_EQ(b->borderColor(), on ? ui::Color::rgb(255, 95, 73) : ui::Color::rgb(205, 205, 205));
        }
    }
}

TEST_F(KeywordSearchTest, EachKindOpensItsListWithTheKeywordAlone) {
    // A failed answer leaves the screen without hot words, and the search must still work. The
    // alert is dismissed after opening so that it doesn't stand in the way of the taps.
    service.on("hotword", Service::status(0, nullptr, "暂无热词"));
    service.on("jobs", jobs(1));
    service.on("resumevideo", Service::status(1, base::Json::array()));
    auto search = openSearch();
    dismissAlert();
    EXPECT_TRUE(hotWords(*search).empty());
    struct Case {
        const char* kind;
        const char* keyword;
        const char* title;
        const char* mact;
    };
    // One search screen serves all the cases, so their order matters: the third finds 搜简历 still
    // chosen from the second, and the fourth has to switch back to 搜职位.
    const std::vector<Case> cases = {
        {"搜职位", "会计", "职位列表", "jobs"},
        {"搜简历", "出纳", "简历列表", "resumevideo"},
        {"搜简历", "", "简历列表", "resumevideo"},
        {"搜职位", "司机", "职位列表", "jobs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.keyword);
        // The chooser is opened only when the kind has to change; picking a kind must both close
        // the list and deselect the drop-down button.
        if (kind(*search)->text() != c.kind) {
            ASSERT_TRUE(tap(dropDown(*search)));
            ASSERT_NE(kinds(*search), nullptr);
            EXPECT_TRUE(dropDown(*search)->isSelected());
            ASSERT_TRUE(tap(text(c.kind, kinds(*search))));
            EXPECT_EQ(kinds(*search), nullptr);
            EXPECT_FALSE(dropDown(*search)->isSelected());
        }
        EXPECT_EQ(kind(*search)->text(), c.kind);
        box(*search)->setText(c.keyword);
        const size_t start = mark();
        ASSERT_TRUE(tap(text("搜索", search->view().get())));
        // Both kinds open the same controller class, so only the bar title and the request tell
        // the two lists apart.
        auto* list = dynamic_cast<FindResumeViewController*>(stack->topViewController());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        const auto got = sent(start, c.mact);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].field("key"), c.keyword);
        for (const char* empty : {"jobcategory", "citycategory"}) EXPECT_EQ(got[0].field(empty), "") << empty;
        EXPECT_EQ(got[0].field("experience"), "0");
        EXPECT_EQ(got[0].field("education"), "0");
        // The two requests differ in their fields: trade and settr are checked for jobs, skill for
        // resumevideo.
        if (std::string(c.mact) == "jobs") {
            EXPECT_EQ(got[0].field("trade"), "");
            EXPECT_EQ(got[0].field("settr"), "0");
        } else {
            EXPECT_EQ(got[0].field("skill"), "");
        }
        stack->dismissViewController();
        settle();
        // The search stays as it was.
        EXPECT_EQ(stack->topViewController(), search.get());
        EXPECT_EQ(kind(*search)->text(), c.kind);
        EXPECT_EQ(box(*search)->text(), c.keyword);
    }
}

TEST_F(KeywordSearchTest, ReturnOnlyClosesTheKeyboard) {
    // A successful answer with no words keeps the screen free of hot words that could be mistaken
    // for the typed text.
    service.on("hotword", Service::status(1, words({})));
    auto search = openSearch();
    ASSERT_TRUE(tap(box(*search)));
    ASSERT_TRUE(box(*search)->isFirstResponder());
    type("会计");
    // Marked after the typing, so that only what Return itself sends is counted.
    const size_t start = mark();
    pressReturn();
    EXPECT_FALSE(box(*search)->isFirstResponder());
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(stack->topViewController(), search.get());
    EXPECT_EQ(box(*search)->text(), "会计");
}

}  // namespace
