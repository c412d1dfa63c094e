#pragma once
#include <memory>
#include <string>
#include <vector>

#include "JobsListViews.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "browse/FindResumeViewController.h"
#include "frame/CustomNavigationController.h"
#include "kits/RefreshViews.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace jobstest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

// A job row as the service sends it in "jobs".
inline base::Json jobRow(int id, const std::string& name) {
    return {{"id", id},
            {"jobs_name", name},
            {"companyname", "公司" + std::to_string(id)},
            {"wage_cn", "3000-5000"},
            {"refreshtime", "2026-12-01"}};
}

// A page of job rows "职位 <from>" .. "职位 <from + count - 1>".
inline Service jobs(int count, int from = 1, const std::string& prefix = "职位 ") {
    base::Json rows = base::Json::array();
    for (int i = 0; i < count; ++i) rows.push_back(jobRow(from + i, prefix + std::to_string(from + i)));
    return Service::status(1, rows);
}

// The application's screens by name, a stack of its own (under a tab bar, as on the phone) with a
// stub root, and ways to act on the list.
class JobsFixture : public jobslist::Reading<testsupport::TabStackFixture> {
  protected:
    // Whether the empty-list picture shows on the list's view.
    static bool pictureShows(FindResumeViewController& list) {
        for (const auto& v : list.view()->subviews()) {
            auto* image = dynamic_cast<ui::ImageView*>(v.get());
            if (image && image->size() == ui::Size(138, 93) && image->superview()) return true;
        }
        return false;
    }
    // Scrolls to the last row and pulls up past the end.
    void pullForMore(FindResumeViewController& list) {
        ui::TableView& table = *jobslist::table(list);
        table.setContentOffset(table.maxContentOffset());
        settle();
        pullUp(table, 200);
        advance(1);  // the list bounces back and the footer starts its load
    }
    void pullToReload(FindResumeViewController& list) {
        ui::TableView& table = *jobslist::table(list);
        table.setContentOffset(table.minContentOffset());
        settle();
        pullDown(table, 200);
        advance(1);
    }
    static void tellJobsTab() {
        static const std::string empty;
        base::NotificationCenter::defaultCenter().post("FindResumeViewController", &empty);
    }
};

}  // namespace jobstest
