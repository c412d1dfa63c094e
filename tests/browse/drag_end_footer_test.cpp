// Paging on drag end with its footer: when a drag asks the next page, and the footer a page leaves
// (none, spinner, hint, gone), alone and on the micro-circle list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/DragEndFooter.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace browsetest {
namespace {

// "none", "spinner" (a turning spinner leads the footer), the hint's text, or "empty".
std::string footerState(const ui::TableView& table) {
    const auto& footer = table.tableFooterView();
    if (!footer) return "none";
    for (const auto& v : footer->subviews()) {
        if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(v.get()))
            return spinner->isAnimating() ? "spinner" : "stopped spinner";
        if (auto* label = dynamic_cast<ui::Label*>(v.get())) return label->text();
    }
    return "empty";
}

class DragEndFooterTest : public BrowseFixture {};

TEST_F(DragEndFooterTest, ADragAsksTheNextPageOnlyPastTheEndWhileNothingIsUnderWayAndTheListGoesOn) {
    struct Case {
        const char* what;
        double contentHeight, offset;
        bool loading, noMore, asks;
    };
    // The table is 300 high: past the end of 500 of content is beyond 200.
    const Case cases[] = {
        {"short of the end", 500, 150, false, false, false},
        {"at the end exactly", 500, 200, false, false, false},
        {"past the end", 500, 201, false, false, true},
        {"past the end while a page is under way", 500, 260, true, false, false},
        {"past the end after the last page", 500, 260, false, true, false},
        {"a list shorter than the table, at rest", 100, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 300));
        table->setContentSize({320, c.contentHeight});
        table->setContentOffset({0, c.offset});
        DragEndFooter paging;
        paging.attach(table);
        if (c.loading) ASSERT_TRUE(paging.begin());
        paging.setNoMore(c.noMore);
        EXPECT_EQ(paging.dragEnded(*table), c.asks);
    }
}

TEST_F(DragEndFooterTest, TheFooterFollowsThePages) {
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 300));
    DragEndFooter paging;
    EXPECT_FALSE(paging.begin());  // no table yet
    paging.attach(table);
    enum class Act { Begin, EndMore, EndNoMore, Restart, Open };
    struct Step {
        Act act;
        bool begun;  // for Begin: whether the page is asked
        std::string footer;
        bool loading, noMore;
    };
    const std::string hint = DragEndFooter::kHint;
    const Step steps[] = {
        {Act::Begin, true, "none", true, false},  // no footer before the first further page: no spinner
        {Act::Begin, false, "none", true, false},
        {Act::EndMore, false, hint, false, false},
        {Act::Begin, true, "spinner", true, false},
        {Act::EndMore, false, hint, false, false},
        {Act::Begin, true, "spinner", true, false},
        {Act::EndNoMore, false, "none", false, true},
        {Act::Begin, false, "none", false, true},
        {Act::Restart, false, "none", false, true},  // a reload keeps the end until its page says
        {Act::Open, false, "none", false, false},
        {Act::Begin, true, "none", true, false},
        {Act::EndMore, false, hint, false, false},
        {Act::Begin, true, "spinner", true, false},
        {Act::Restart, false, "none", false, false},  // a reload mid-page: the spinner goes
    };
    int i = 0;
    std::shared_ptr<ui::View> spinner;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        switch (s.act) {
            case Act::Begin:
                EXPECT_EQ(paging.begin(), s.begun);
                break;
            case Act::EndMore:
                paging.end(false);
                break;
            case Act::EndNoMore:
                paging.end(true);
                break;
            case Act::Restart:
                paging.restart();
                break;
            case Act::Open:
                paging.setNoMore(false);
                break;
        }
        EXPECT_EQ(footerState(*table), s.footer);
        EXPECT_EQ(paging.loading(), s.loading);
        EXPECT_EQ(paging.noMore(), s.noMore);
        // A spinner that leaves stops turning.
        if (spinner) EXPECT_FALSE(static_cast<ui::ActivityIndicator&>(*spinner).isAnimating());
        spinner.reset();
        if (s.footer == "spinner") spinner = table->tableFooterView()->subviews().front();
        // The hint: a footer 40 high across the table, its text centred in the sans face of 14.
        if (s.footer == hint) {
            const auto& footer = table->tableFooterView();
            EXPECT_EQ(footer->frame(), ui::Rect(0, 0, 320, 40));
            auto* label = dynamic_cast<ui::Label*>(footer->subviews().back().get());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->font(), gfx::Font::named("Helvetica Neue", 14));
            EXPECT_EQ(label->textAlignment(), gfx::TextAlign::Center);
            EXPECT_DOUBLE_EQ(label->frame().midX(), 160);
        }
    }
}

Service microPosts(int count, int firstId) {
    base::Json rows = base::Json::array();
    for (int id = firstId; id < firstId + count; ++id)
        rows.push_back({{"id", id}, {"jobname", "职位" + std::to_string(id)}, {"comname", "公司"}});
    return Service::status(1, rows);
}

TEST_F(DragEndFooterTest, TheMicroCircleListShowsTheFooterOfItsPages) {
    service.sequence("simple_list", "",
                     {microPosts(10, 1), microPosts(10, 11), Service::slow(0.3, microPosts(10, 21)),
                      microPosts(2, 31), microPosts(10, 41)});
    auto centre = open(ui::make<DistrictCenterViewController>());
    ui::TableView& table = *one<ui::TableView>(centre->view().get());
    EXPECT_EQ(footerState(table), "none");
    pullPastEnd(table);
    settle();
    EXPECT_EQ(table.numberOfRows(0), 20);
    EXPECT_EQ(footerState(table), "上拉显示更多数据");
    table.setContentOffset({0, table.maxContentOffset().y + 20});
    centre->scrollViewDidEndDragging(table, false);
    EXPECT_EQ(footerState(table), "spinner");  // the further page is under way
    settle();
    EXPECT_EQ(table.numberOfRows(0), 30);
    EXPECT_EQ(footerState(table), "上拉显示更多数据");
    pullPastEnd(table);
    settle();
    EXPECT_EQ(table.numberOfRows(0), 32);
    EXPECT_EQ(footerState(table), "none");
    size_t asked = mark();
    pullPastEnd(table);  // the list has ended: nothing is asked
    settle();
    EXPECT_EQ(receivedSince(asked).size(), 0u);
    // A search starts a new list, with no footer until its first further page.
    ASSERT_TRUE(tap("搜索"));
    settle();
    EXPECT_EQ(table.numberOfRows(0), 10);
    EXPECT_EQ(footerState(table), "none");
    asked = mark();
    pullPastEnd(table);  // the new list goes on
    settle();
    EXPECT_EQ(receivedSince(asked).size(), 1u);
}

}  // namespace
}  // namespace browsetest
