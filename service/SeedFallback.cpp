/*
 * Builds in memory a small, fixed set of linked demo records, dated back from the time it is
 * given. The code tables come first, because later records refer to their rows by number and
 * repeat the row's text beside it. Members come next, then the person's records and the companies
 * that carry their ids, and last the jobs, which copy much of their content from the companies
 * already in the set. Nothing checks these links, so a changed id or label has to be changed in
 * every record that repeats it.
 */
#include <initializer_list>
#include <utility>

#include "service/Seed.h"

namespace service {

namespace {

using demo::CodeRow;
using demo::CodeTable;

// Makes a one-level table whose ids are the positions in the list, counted from 1, with parent 0
// and level 1. Order therefore matters: 本科 is the fifth name in QS_education, so records store
// education 5. A name inserted before it would shift the number and leave those records pointing
// at another row.
CodeTable flat(const char* name, std::initializer_list<const char*> names) {
    CodeTable table{name, {}};
    int id = 1;
    for (const char* n : names) table.rows.push_back(CodeRow{id++, 0, 1, n, ""});
    return table;
}

}  // namespace

// The result depends on nothing but `now`, so the same time gives the same records. It touches no
// store; the caller gets the whole set by value.
demo::DemoData fallbackDemo(int64_t now) {
    // A day in seconds, so `now` has to be in seconds too.
    constexpr int64_t kDay = 86400;
    demo::DemoData d;
    d.tables.push_back(
        flat("QS_trade", {"计算机软件", "互联网/电子商务", "通信/电信", "电子技术/半导体", "金融/银行/保险",
                          "房地产/建筑", "教育/培训", "医疗/医药", "制造业", "批发/零售", "餐饮/酒店/旅游",
                          "物流/运输", "广告/传媒", "能源/化工", "政府/非营利组织", "其他行业"}));
    d.tables.push_back(
        flat("QS_education", {"初中及以下", "高中", "中专/技校", "大专", "本科", "硕士", "博士", "不限"}));
    d.tables.push_back(
        flat("QS_experience", {"无经验/应届生", "1年以下", "1-3年", "3-5年", "5-10年", "10年以上", "不限"}));
    d.tables.push_back(flat("QS_major", {"计算机科学与技术", "软件工程", "电子信息工程", "其他专业"}));
    d.tables.push_back(
        flat("QS_wage", {"1500元/月以下", "1500-2000元/月", "2000-3000元/月", "3000-5000元/月",
                         "5000-8000元/月", "8000-12000元/月", "12000元/月以上", "面议", "不限"}));
    d.tables.push_back(flat(
        "QS_current", {"目前正在找工作", "观望有好机会再考虑", "目前暂无跳槽打算", "应届毕业生", "不限"}));
    d.tables.push_back(flat("QS_jobs_nature", {"全职", "兼职", "实习"}));
    d.tables.push_back(
        flat("QS_scale", {"20人以下", "20-99人", "100-499人", "500-999人", "1000-9999人", "10000人以上"}));
    d.tables.push_back(
        flat("QS_company_type", {"国企", "民营", "外商独资", "中外合资", "事业单位", "股份制企业", "其他"}));
    // A tree written as id, parent, level, name, with each parent listed before its children: 211
    // (Java开发工程师) lies under 21, which lies under 2. The jobs and the resume below name all three
    // ids of such a path.
    d.tables.push_back(CodeTable{"jobs",
                                 {{1, 0, 1, "销售/客服", ""},
                                  {11, 1, 2, "销售", ""},
                                  {111, 11, 3, "销售代表", ""},
                                  {112, 11, 3, "销售经理", ""},
                                  {2, 0, 1, "技术/IT", ""},
                                  {21, 2, 2, "软件开发", ""},
                                  {211, 21, 3, "Java开发工程师", ""},
                                  {212, 21, 3, "前端开发工程师", ""},
                                  {23, 2, 2, "产品/设计", ""},
                                  {231, 23, 3, "产品经理", ""}}});
    d.tables.push_back(CodeTable{"news", {{1, 0, 1, "新闻资讯", ""}, {2, 1, 2, "招聘动态", ""}}});
    // Written out rather than built by flat(), because the ids are the numbers of days themselves,
    // 7 and 30, not positions.
    d.tables.push_back(CodeTable{"simple", {{7, 0, 1, "7天", "7天"}, {30, 0, 1, "30天", "30天"}}});

    // Coordinates are longitude first, then latitude. Each district repeats its city's id, and
    // city and district ids must not collide, as both end up in the one district table below.
    d.subsites = {
        {4,
         "北京",
         116.407526,
         39.904030,
         {{101, 4, "东城区", 116.416357, 39.928353}, {104, 4, "海淀区", 116.298056, 39.959912}}},
        {5,
         "上海",
         121.473701,
         31.230416,
         {{201, 5, "黄浦区", 121.490317, 31.222771}, {202, 5, "徐汇区", 121.436525, 31.188523}}},
        {6,
         "天津",
         117.200983,
         39.084158,
         {{301, 6, "和平区", 117.214699, 39.117196}, {304, 6, "南开区", 117.150738, 39.138203}}},
    };
    // Derived from the subsites so that the two cannot disagree: 北京 gives the row 4 with parent 0
    // at level 1, followed by 101 and 104 with parent 4 at level 2.
    CodeTable district{"district", {}};
    for (const auto& site : d.subsites) {
        district.rows.push_back({site.s_id, 0, 1, site.s_sitename, ""});
        for (const auto& dist : site.districts)
            district.rows.push_back({dist.id, site.s_id, 2, dist.categoryname, ""});
    }
    d.tables.push_back(district);

    // The ids here are the uids used below: 1 owns the resume, 2 and 3 own one company each. The
    // fourth value separates them, 2 for the person and 1 for the company accounts.
    d.members = {
        {1, "demo_person", "demo123", 2, "zhangwei@example.com", "13800138001", 1, "", "", now - 100 * kDay,
         0},
        {2, "demo_company", "demo123", 1, "hr@kelvaro.example", "13910000001", 1, "", "", now - 200 * kDay,
         0},
        {3, "hr02", "demo123", 1, "hr02@example.com", "", 0, "", "", now - 150 * kDay, 0},
    };
    d.bindings = {{0, "QQDEMO0001", 1, "张伟"}, {1, "2709531023", 1, "爱跑步的小王"}};
    // The first user's id also stands in the bindings above and the second's does not, so the set
    // holds both a bound and an unbound account.
    d.weiboUsers = {{"2709531023", "爱跑步的小王"}, {"1850123456", "津门小李"}};
    d.personals = {{1, "张伟", 1, "男", "1994-06-18", 5, "本科", 1, "计算机科学与技术", 4, "3-5年",
                    "北京/海淀区", "13800138001", "zhangwei@example.com"}};

    // Repeats the details of the personals row above, so a change to one belongs in the other as
    // well.
    demo::Resume resume;
    resume.id = 1;
    resume.uid = 1;
    resume.title = "张伟的简历";
    resume.fullname = "张伟";
    resume.sex_cn = "男";
    resume.birthdate = "1994-06-18";
    resume.education = 5;
    resume.education_cn = "本科";
    resume.experience = 4;
    resume.experience_cn = "3-5年";
    resume.residence = "北京/海淀区";
    resume.telephone = "13800138001";
    resume.email = "zhangwei@example.com";
    resume.current = 1;
    resume.current_cn = "目前正在找工作";
    resume.nature = 1;
    resume.nature_cn = "全职";
    resume.subsite_id = 4;
    resume.district = 104;
    resume.district_cn = "北京/海淀区";
    resume.trade = "1,2";
    resume.trade_cn = "计算机软件,互联网/电子商务";
    // Each wish is a full path of top class, category and subclass joined by dots, and commas
    // separate the wishes. The names on the next line follow the same order.
    resume.intention_jobs_id = "2.21.211,2.21.212";
    resume.intention_jobs = "Java开发工程师,前端开发工程师";
    resume.wage = 6;
    resume.wage_cn = "8000-12000元/月";
    resume.specialty = "五年Java开发经验";
    resume.addtime = now - 50 * kDay;
    resume.refreshtime = now - 2 * kDay;
    d.resumes.push_back(resume);
    d.skills.push_back({1, 1, 1, 4, "吉他教学", "十年吉他经验，可教初学者"});

    // Fills in what the demo companies share; the parameters are what differs. `uid` must be one
    // of the company members above, and `dist` a district of `site`.
    auto company = [&](int id, int uid, const char* name, int trade, const char* tradeName, int site,
                       int dist, const char* place, double x, double y, int audit) {
        demo::Company c;
        c.id = id;
        c.uid = uid;
        c.companyname = name;
        c.nature = 2;
        c.nature_cn = "民营";
        c.trade = trade;
        c.trade_cn = tradeName;
        c.scale = 3;
        c.scale_cn = "100-499人";
        // The city goes into `district` and the district proper into `sdistrict`. A job names the
        // same pair `subsite_id` and `district`, so job() below shifts them by one name.
        c.district = site;
        c.sdistrict = dist;
        c.district_cn = place;
        c.address = "中关村大街27号";
        c.contents = "一家年轻的公司，专注于招聘服务。欢迎加入我们。";
        c.contact = "李女士";
        c.telephone = "13910000001";
        c.email = "hr@kelvaro.example";
        c.map_x = x;
        c.map_y = y;
        c.audit = audit;
        c.addtime = now - 100 * kDay;
        c.refreshtime = now - kDay;
        return c;
    };
    d.companies.push_back(company(1, 2, "北京凯瓦罗科技有限公司", 1, "计算机软件", 4, 104, "北京/海淀区",
                                  116.303512, 39.961204, 1));
    d.companies.push_back(company(2, 3, "上海浦江互联网科技有限公司", 2, "互联网/电子商务", 5, 201,
                                  "上海/黄浦区", 121.4903, 31.2227, 0));

    // Takes owner, place and contact from the company, which must therefore be complete before the
    // call. `name` also serves as the category text, so it has to match the name of row `sub` in
    // the jobs table. The two ages are in days, the refresh first.
    auto job = [&](int id, const demo::Company& c, const char* name, int top, int cat, int sub, int wage,
                   const char* wageName, int64_t refreshedAgo, int64_t addedAgo) {
        demo::Job j;
        j.id = id;
        j.uid = c.uid;
        j.company_id = c.id;
        j.companyname = c.companyname;
        j.jobs_name = name;
        j.click = 10 * id;
        j.nature = 1;
        j.nature_cn = "全职";
        j.topclass = top;
        j.category = cat;
        j.subclass = sub;
        j.category_cn = name;
        j.amount = 3;
        j.subsite_id = c.district;
        j.district = c.sdistrict;
        j.district_cn = c.district_cn;
        j.wage = wage;
        j.wage_cn = wageName;
        j.education = 5;
        j.education_cn = "本科";
        j.experience = 3;
        j.experience_cn = "1-3年";
        j.contents = "岗位职责：负责相关工作。\n任职要求：本科及以上学历。";
        j.contact = c.contact;
        j.telephone = c.telephone;
        j.email = c.email;
        // Moves each job a little east by its id, so that jobs of one company do not share a point
        // on the map: job 1 lies 0.001 degrees from the company, job 3 lies 0.003.
        j.map_x = c.map_x + 0.001 * id;
        j.map_y = c.map_y;
        j.addtime = now - addedAgo * kDay;
        j.refreshtime = now - refreshedAgo * kDay;
        // Counted from the adding, not from the refresh: a job added 10 days ago has 20 days left,
        // while one added 40 days ago ended 10 days before `now`.
        j.deadline = j.addtime + 30 * kDay;
        return j;
    };
    // Companies are picked by position, not by id: companies[0] is the one with id 1, so their
    // order above matters.
    d.jobs.push_back(job(1, d.companies[0], "Java开发工程师", 2, 21, 211, 6, "8000-12000元/月", 1, 10));
    d.jobs.push_back(job(2, d.companies[0], "前端开发工程师", 2, 21, 212, 5, "5000-8000元/月", 5, 12));
    d.jobs.push_back(job(3, d.companies[0], "产品经理", 2, 23, 231, 7, "12000元/月以上", 2, 20));
    d.jobs.push_back(job(4, d.companies[0], "销售经理", 1, 11, 112, 8, "面议", 40, 40));  // expired
    d.jobs.push_back(job(5, d.companies[1], "Java开发工程师", 2, 21, 211, 7, "12000元/月以上", 3, 5));

    d.ads = {{4, "welcome", "", "Kelvaro招聘 · 北京站", "", 0}};
    d.news = {{1, 2, 0, "春季招聘会即将开幕", "第一段。\n第二段。", "", now - 3 * kDay, 20}};
    d.hotwords = {{1, "销售", 120}, {2, "会计", 96}, {3, "Java", 88}};
    d.about = {"Kelvaro招聘", "本地招聘服务。", "4008208620"};
    return d;
}

}  // namespace service
