#pragma once
// The job and resume list as a person sees it: its table (under the filter bar, in the list's own
// view) and the pull-up view at the table's foot, which says when the list has ended.
#include "browse/FindResumeViewController.h"
#include "kits/RefreshViews.h"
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

}  // namespace jobslist
