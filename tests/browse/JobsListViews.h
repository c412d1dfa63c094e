#pragma once
// The job and resume list as a person sees it: its table (under the filter bar, in the list's own
// view), the rows the table shows and what each shows, the screen a row opens, and the pull-up view
// at the table's foot, which says when the list has ended.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "browse/DetailJobViewController.h"
#include "browse/FindResumeViewController.h"
#include "frame/CustomNavigationController.h"
#include "kits/RefreshViews.h"
#include "support/ListReading.h"
#include "ui/Button.h"
#include "ui/TableView.h"

namespace jobslist {

inline ui::TableView* table(FindResumeViewController& list) {
    for (const auto& v : list.view()->subviews())
        if (auto* t = dynamic_cast<ui::TableView*>(v.get())) return t;
    return nullptr;
}
inline kits::RefreshFooter* pullUpView(FindResumeViewController& list) {
    ui::TableView* t = table(list);
    return t ? dynamic_cast<kits::RefreshFooter*>(t->footer().get()) : nullptr;
}
// The rows the list's table shows (0 before it is built).
inline size_t rowCount(FindResumeViewController& list) {
    ui::TableView* t = table(list);
    return t ? testsupport::rowsShown(*t) : 0;
}

// Reading the list's rows through a screen fixture (`Base`, a testsupport::ScreenFixture): what a
// row shows, and what it opens when tapped. The list is on a CustomNavigationController.
template <class Base>
class Reading : public Base {
  protected:
    // What a row shows, scrolled into view first.
    testsupport::ListRowTexts rowTexts(FindResumeViewController& list, int row) {
        ui::TableView* t = table(list);
        if (!t) ADD_FAILURE() << "the list has no table";
        return t ? testsupport::listRowTexts(this->rowCell(*t, row)) : testsupport::ListRowTexts{};
    }
    // Taps a row (scrolled into view first) and lets the push land; the screen it opened when that
    // is a T, else nullptr.
    template <class T>
    T* openRow(FindResumeViewController& list, int row) {
        ui::TableView* t = table(list);
        auto* stack = dynamic_cast<CustomNavigationController*>(list.myNavigationController().get());
        if (!t || !stack || !this->tap(this->rowCell(*t, row))) return nullptr;
        this->advance(0.5);
        return dynamic_cast<T*>(stack->topViewController());
    }
    // The back button of the list's stack, as a person goes back to the list.
    void backTo(FindResumeViewController& list) {
        auto* stack = dynamic_cast<CustomNavigationController*>(list.myNavigationController().get());
        ASSERT_NE(stack, nullptr);
        ASSERT_TRUE(this->tapBack(*stack));
        this->advance(0.5);
        EXPECT_EQ(stack->topViewController(), &list);
    }
    // What `read` takes from the job page a row of the job list opens, before going back to the list;
    // a default value when no job page came.
    template <class Read>
    auto readOpenedJob(FindResumeViewController& list, int row, Read read)
        -> std::decay_t<decltype(read(std::declval<DetailJobViewController&>()))> {
        auto* page = openRow<DetailJobViewController>(list, row);
        EXPECT_NE(page, nullptr) << "row " << row << " opened no job page\n" << this->dump();
        if (!page) return {};
        auto value = read(*page);
        backTo(list);
        return value;
    }
    // The job a row of the job list opens (its page's job id), 0 when no job page came.
    int openedJob(FindResumeViewController& list, int row) {
        return readOpenedJob(list, row, [](DetailJobViewController& page) { return page.jid(); });
    }
    // The job's name on the page a row of the job list opens, "" when no job page or job came.
    std::string openedJobName(FindResumeViewController& list, int row) {
        return readOpenedJob(list, row, [](DetailJobViewController& page) {
            return page.job() ? page.job()->jobs_name : std::string();
        });
    }
    // The jobs the rows of the job list open, top to bottom.
    std::vector<int> openedJobs(FindResumeViewController& list) {
        std::vector<int> ids;
        for (size_t row = 0; row < rowCount(list); ++row) ids.push_back(openedJob(list, int(row)));
        return ids;
    }
};

}  // namespace jobslist
