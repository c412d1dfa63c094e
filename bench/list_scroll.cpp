// The main lists that have no scroll benchmark of their own, each with 200 rows: the company list,
// the spare-time skills, the micro-circle's job posts, the job fairs, the site messages, a company's
// other jobs, the resume search results and a company's received applications. Each list is opened
// on a stack in the headless phone, its first page answered by a local fake service with 200 rows
// (pictures where its cells have them are missing, as on a slow line), and then scrolled from top to
// bottom at the speed of a fast flick, one frame at a time, each frame drawn whole at scale 2.
// Reports the frame times over the scroll (p50, p99, worst) per list; the target for the p99 is
// 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "Phone.h"
#include "account/MessageViewController.h"
#include "base/Json.h"
#include "browse/CompanyListViewController.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/FindResumeViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "browse/OtherJobViewController.h"
#include "browse/RecruitmentViewController.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "support/AppScreenFixture.h"
#include "support/ViewFinder.h"
#include "ui/Make.h"
#include "ui/TableView.h"

namespace {

constexpr int kRows = 200;
constexpr double kPointsPerFrame = 8000.0 / 60;  // a fast flick

// One list: the operation that fills it, a row of its reply, who is logged in, and the screen.
struct List {
    const char* name;
    const char* mact;
    const char* act;
    std::function<base::Json(int)> row;
    int utype;  // 0: nobody, 1: a company, 2: a person
    std::function<ui::ViewControllerPtr()> screen;
};

std::string n(int i) {
    return std::to_string(i);
}

const std::vector<List>& lists() {
    static const std::vector<List> all = {
        {"CompanyList", "company_list", "",
         [](int i) -> base::Json {
             return {{"id", n(i)},
                     {"companyname", "杭州云栖网络科技有限公司 " + n(i)},
                     {"jobs_num", "5"},
                     {"nature_cn", "民营"},
                     {"district_cn", "北京/海淀区"},
                     {"trade_cn", "计算机软件"},
                     {"refreshtime", "1760000000"},
                     {"logo", ""}};
         },
         0, [] { return ui::make<CompanyListViewController>(); }},
        {"SpareSkills", "resumeskill", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"skill_name", "钢琴陪练 " + n(i)},
                     {"skill_desc", "周末可上门，十年教龄，耐心细致"},
                     {"fullname", "张三"},
                     {"residence", "北京"},
                     {"education_cn", "本科"},
                     {"experience_cn", "3年"},
                     {"refreshtime", "2026-12-01"}};
         },
         0, [] { return ui::make<LeisureSkillViewController>(); }},
        {"MicroCircle", "simple_list", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"jobname", "餐厅服务员 " + n(i)},
                     {"comname", "老城区小吃店"},
                     {"sdistrict_cn", "历下区"},
                     {"refreshtime", "2026-05-01"}};
         },
         0, [] { return ui::make<DistrictCenterViewController>(); }},
        {"JobFairs", "jobfair", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"title", "2026春季大型人才招聘会 第" + n(i) + "场"},
                     {"address", "国际会展中心一号馆"},
                     {"holddate_start", "2026-05-01"}};
         },
         0, [] { return ui::make<RecruitmentViewController>(); }},
        {"SiteMessages", "pms", "get",
         [](int i) -> base::Json {
             return {{"pmid", i},
                     {"message", "您申请的职位“高级软件工程师”已被企业查看，请留意面试通知。" + n(i)},
                     {"dateline", "2026-07-0" + n(1 + i % 9)}};
         },
         2, [] { return ui::make<MessageViewController>(); }},
        {"OtherJobs", "companyjobs_list", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"jobs_name", "前端开发工程师 " + n(i)},
                     {"companyname", "星河科技"},
                     {"refreshtime", "2026-12-01"},
                     {"district_cn", "北京"},
                     {"education_cn", "本科"},
                     {"experience_cn", "3年"}};
         },
         0,
         [] {
             auto list = ui::make<OtherJobViewController>();
             list->setCompanyID(8);
             list->setTitle("星河科技");
             return list;
         }},
        {"ResumeSearch", "resumevideo", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"fullname", "王芳" + n(i)},
                     {"education_cn", "本科"},
                     {"experience_cn", "3年"},
                     {"intention_jobs", "出纳"},
                     {"refreshtime", "2026-11-30"}};
         },
         1,
         [] {
             auto list = ui::make<FindResumeViewController>();
             list->setType(2);  // the resume list
             return list;
         }},
        {"ReceivedApplications", "com_apply_jobs", "",
         [](int i) -> base::Json {
             return {{"id", i},
                     {"jobs_id", 5},
                     {"fullname", "王芳" + n(i)},
                     {"sex_cn", "女"},
                     {"birthdate", "25"},
                     {"education_cn", "本科"},
                     {"experience_cn", "3年"},
                     {"intention_jobs", "出纳"},
                     {"apply_addtime", "2026-11-29"},
                     {"reply_status", "未回复"}};
         },
         1,
         [] {
             auto list = ui::make<FindResumeViewController>();
             list->setType(1);  // the applications list
             return list;
         }},
    };
    return all;
}

int rowsOf(ui::TableView& table) {
    int rows = 0;
    for (int section = 0; section < table.numberOfSections(); ++section) rows += table.numberOfRows(section);
    return rows;
}

void scrollList(benchmark::State& state, const List& list) {
    Phone phone;
    ITF_Other::resetCompanyListThrottle();
    base::Json rows = base::Json::array();
    for (int i = 1; i <= kRows; ++i) rows.push_back(list.row(i));
    phone.service.on(list.mact, list.act, testsupport::Reply::status(1, rows));
    if (list.utype == 1)
        InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
    if (list.utype == 2) InitData::setUser(T_User{.ID = 1, .username = "anna", .userpwd = "pw", .utype = 2});

    auto screen = phone.open(list.screen());
    phone.advance(1);

    // The list: the table of the screen holding the most rows.
    ui::TableView* table = nullptr;
    for (ui::TableView* t : testsupport::findAllIn<ui::TableView>(screen->view().get())) {
        if (!table || rowsOf(*t) > rowsOf(*table)) table = t;
    }
    const int shown = table ? rowsOf(*table) : 0;
    if (shown < kRows) {
        state.SkipWithError(("the list holds " + std::to_string(shown) + " rows").c_str());
        phone.closeStack();
        return;
    }
    table->setContentOffset({0, 0});
    phone.device->render();  // warm the text layouts and glyph caches, as a running app has them

    std::vector<double> frames;
    for (auto _ : state) {
        table->setContentOffset({0, 0});
        phone.device->render();
        const double end = table->maxContentOffset().y;
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            table->setContentOffset({0, std::min(y, end)});
            const gfx::Canvas& frame = phone.device->render();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
    }
    state.counters["rows"] = double(shown);
    reportFrames(state, frames);
    phone.closeStack();
}

const bool registered = [] {
    for (const List& list : lists()) {
        benchmark::RegisterBenchmark((std::string("BM_ListScroll/") + list.name).c_str(),
                                     [&list](benchmark::State& state) { scrollList(state, list); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
