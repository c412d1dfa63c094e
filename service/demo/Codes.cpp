/*
 * Builds the built-in code lists of a recruitment site, with Chinese labels, and looks entries up
 * in them by id. The city sites come first: the caller takes them from subsites() and hands them
 * to tables(), which derives the district list from them and puts it beside the fixed lists. The
 * lookups at the end scan whatever the caller passes in. Nothing is cached or shared here, so each
 * call of a builder makes fresh data that belongs to the caller.
 */
#include "service/demo/Codes.h"

#include <utility>

namespace service::demo::codes {

namespace {

// Makes a list without nesting: each pair becomes a top-level row, with parent 0 and depth 1. The
// pairs come by value so that their labels can be moved into the rows, which keep the order given.
CodeTable flat(std::string type, std::vector<std::pair<int, std::string>> rows) {
    CodeTable t;
    t.categorytype = std::move(type);
    for (auto& row : rows) t.rows.push_back({row.first, 0, 1, std::move(row.second), ""});
    return t;
}

// The middle level of the job tree; its children are plain id and label pairs, since nothing hangs
// below them.
struct Sub {
    int id;
    const char* name;
    std::vector<std::pair<int, const char*>> children;
};
// The outermost level of the job tree. Parent ids are not stored in these types: jobsTable() takes
// them from the nesting.
struct Top {
    int id;
    const char* name;
    std::vector<Sub> categories;
};

// Flattens a three-level tree into rows that point to their parent by id. Each parent is written
// before its children, depth first, so the rows begin 1, 11, 111, 112, 113, 12, 121.
CodeTable jobsTable() {
    // Each id extends its parent's by one digit (2, then 21, then 211), which keeps ids distinct
    // across the three levels. The loops below never check this, and name() would return the first
    // of two rows with the same id.
    const std::vector<Top> tree = {
        {1,
         "销售/客服",
         {{11, "销售", {{111, "销售代表"}, {112, "销售经理"}, {113, "大客户经理"}}},
          {12, "客服", {{121, "客服专员"}, {122, "客服主管"}}}}},
        {2,
         "技术/IT",
         {{21,
           "软件开发",
           {{211, "Java开发工程师"},
            {212, "前端开发工程师"},
            {213, "Android开发工程师"},
            {214, "iOS开发工程师"},
            {215, "C++开发工程师"}}},
          {22, "测试/运维", {{221, "测试工程师"}, {222, "运维工程师"}}},
          {23, "产品/设计", {{231, "产品经理"}, {232, "UI设计师"}}}}},
        {3,
         "行政/人事/财务",
         {{31, "人力资源", {{311, "人事专员"}, {312, "招聘专员"}, {313, "人力资源经理"}}},
          {32, "行政", {{321, "行政助理"}, {322, "前台"}}},
          {33, "财务", {{331, "会计"}, {332, "出纳"}, {333, "财务经理"}}}}},
        {4,
         "生产/制造",
         {{41, "生产管理", {{411, "生产主管"}, {412, "质量检验员"}}},
          {42, "技工/普工", {{421, "普工"}, {422, "电工"}, {423, "焊工"}}}}},
        {5,
         "生活服务",
         {{51, "餐饮", {{511, "厨师"}, {512, "服务员"}, {513, "店长"}}},
          {52, "物流", {{521, "快递员"}, {522, "仓库管理员"}, {523, "司机"}}}}},
        {6,
         "教育/培训",
         {{61, "教师", {{611, "小学教师"}, {612, "英语教师"}}},
          {62, "培训", {{621, "培训讲师"}, {622, "课程顾问"}}}}},
    };
    CodeTable t;
    t.categorytype = "jobs";
    for (const Top& top : tree) {
        t.rows.push_back({top.id, 0, 1, top.name, ""});
        for (const Sub& sub : top.categories) {
            t.rows.push_back({sub.id, top.id, 2, sub.name, ""});
            // The third level: 111 gets parent 11 and depth 3. The parent is the enclosing entry's
            // id, not one worked out from the digits, so moving an entry in the tree changes its
            // parent even when its id stays.
            for (const auto& [id, name] : sub.children) t.rows.push_back({id, sub.id, 3, name, ""});
        }
    }
    return t;
}

}  // namespace

// The city sites, each with its districts. Coordinates are in degrees, longitude before latitude.
// District ids are distinct across the sites (101 to 108, 201 to 208, 301 to 308), which
// district() relies on because it searches by district id alone. Each district also repeats its
// site's id as its second value, to be kept equal to the id of the site it stands under.
std::vector<Subsite> subsites() {
    return {
        {4,
         "北京",
         116.407526,
         39.904030,
         {{101, 4, "东城区", 116.416357, 39.928353},
          {102, 4, "西城区", 116.365868, 39.912289},
          {103, 4, "朝阳区", 116.443108, 39.921470},
          {104, 4, "海淀区", 116.298056, 39.959912},
          {105, 4, "丰台区", 116.286968, 39.858427},
          {106, 4, "石景山区", 116.222982, 39.906611},
          {107, 4, "通州区", 116.656435, 39.909946},
          {108, 4, "昌平区", 116.231204, 40.220660}}},
        {5,
         "上海",
         121.473701,
         31.230416,
         {{201, 5, "黄浦区", 121.490317, 31.222771},
          {202, 5, "徐汇区", 121.436525, 31.188523},
          {203, 5, "长宁区", 121.424624, 31.220367},
          {204, 5, "静安区", 121.447453, 31.227906},
          {205, 5, "普陀区", 121.395555, 31.249840},
          {206, 5, "虹口区", 121.505133, 31.264600},
          {207, 5, "杨浦区", 121.526077, 31.259541},
          {208, 5, "浦东新区", 121.544379, 31.221517}}},
        {6,
         "天津",
         117.200983,
         39.084158,
         {{301, 6, "和平区", 117.214699, 39.117196},
          {302, 6, "河东区", 117.251587, 39.128291},
          {303, 6, "河西区", 117.223372, 39.109563},
          {304, 6, "南开区", 117.150738, 39.138203},
          {305, 6, "河北区", 117.196648, 39.147869},
          {306, 6, "红桥区", 117.151533, 39.167345},
          {307, 6, "滨海新区", 117.710000, 39.003000},
          {308, 6, "西青区", 117.008208, 39.141588}}},
    };
}

// Puts together the complete set of lists, the flat ones first. `sites` feeds only the district
// list; pass the same sites that district() and subsite() will search, so that ids found in one
// are found in the other.
std::vector<CodeTable> tables(const std::vector<Subsite>& sites) {
    std::vector<CodeTable> all;
    all.push_back(flat("QS_trade", {{1, "计算机软件"},
                                    {2, "互联网/电子商务"},
                                    {3, "通信/电信"},
                                    {4, "电子技术/半导体"},
                                    {5, "金融/银行/保险"},
                                    {6, "房地产/建筑"},
                                    {7, "教育/培训"},
                                    {8, "医疗/医药"},
                                    {9, "制造业"},
                                    {10, "批发/零售"},
                                    {11, "餐饮/酒店/旅游"},
                                    {12, "物流/运输"},
                                    {13, "广告/传媒"},
                                    {14, "能源/化工"},
                                    {15, "政府/非营利组织"},
                                    {16, "其他行业"}}));
    // Ids are distinct only within one list: 不限 is 8 here but 7 in QS_experience, 9 in QS_wage and
    // 5 in QS_current. An id therefore means nothing without its list's type.
    all.push_back(flat("QS_education", {{1, "初中及以下"},
                                        {2, "高中"},
                                        {3, "中专/技校"},
                                        {4, "大专"},
                                        {5, "本科"},
                                        {6, "硕士"},
                                        {7, "博士"},
                                        {8, "不限"}}));
    all.push_back(flat("QS_experience", {{1, "无经验/应届生"},
                                         {2, "1年以下"},
                                         {3, "1-3年"},
                                         {4, "3-5年"},
                                         {5, "5-10年"},
                                         {6, "10年以上"},
                                         {7, "不限"}}));
    all.push_back(flat("QS_major", {{1, "计算机科学与技术"},
                                    {2, "软件工程"},
                                    {3, "电子信息工程"},
                                    {4, "通信工程"},
                                    {5, "机械设计制造及其自动化"},
                                    {6, "土木工程"},
                                    {7, "工商管理"},
                                    {8, "市场营销"},
                                    {9, "会计学"},
                                    {10, "金融学"},
                                    {11, "国际经济与贸易"},
                                    {12, "法学"},
                                    {13, "汉语言文学"},
                                    {14, "英语"},
                                    {15, "临床医学"},
                                    {16, "其他专业"}}));
    all.push_back(flat("QS_wage", {{1, "1500元/月以下"},
                                   {2, "1500-2000元/月"},
                                   {3, "2000-3000元/月"},
                                   {4, "3000-5000元/月"},
                                   {5, "5000-8000元/月"},
                                   {6, "8000-12000元/月"},
                                   {7, "12000元/月以上"},
                                   {8, "面议"},
                                   {9, "不限"}}));
    all.push_back(flat("QS_current", {{1, "目前正在找工作"},
                                      {2, "观望有好机会再考虑"},
                                      {3, "目前暂无跳槽打算"},
                                      {4, "应届毕业生"},
                                      {5, "不限"}}));
    all.push_back(flat("QS_jobs_nature", {{1, "全职"}, {2, "兼职"}, {3, "实习"}}));
    all.push_back(flat("QS_scale", {{1, "20人以下"},
                                    {2, "20-99人"},
                                    {3, "100-499人"},
                                    {4, "500-999人"},
                                    {5, "1000-9999人"},
                                    {6, "10000人以上"}}));
    all.push_back(flat("QS_company_type", {{1, "国企"},
                                           {2, "民营"},
                                           {3, "外商独资"},
                                           {4, "中外合资"},
                                           {5, "事业单位"},
                                           {6, "股份制企业"},
                                           {7, "其他"}}));
    // The job list is one of those with nested rows, so it can't go through flat(), which gives
    // each row parent 0.
    all.push_back(jobsTable());

    // Sites and their districts share one list and so one range of ids: a district whose id
    // equalled a site's would be hidden from name() by whichever row comes first.
    CodeTable district;
    district.categorytype = "district";
    for (const Subsite& s : sites) {
        district.rows.push_back({s.s_id, 0, 1, s.s_sitename, ""});
        // The parent is taken from the enclosing site, not from the district's own copy of the
        // site id. District 101 under site 4 becomes a row with parent 4 and depth 2.
        for (const District& d : s.districts) district.rows.push_back({d.id, s.s_id, 2, d.categoryname, ""});
    }
    all.push_back(std::move(district));

    CodeTable news;
    news.categorytype = "news";
    // Parents and depths are written out by hand here: row 1 is the root and the other rows hang
    // under it, so changing its id means changing their second value too.
    news.rows = {{1, 0, 1, "新闻资讯", ""},
                 {2, 1, 2, "招聘动态", ""},
                 {3, 1, 2, "职场指南", ""},
                 {4, 1, 2, "政策法规", ""},
                 {5, 1, 2, "企业新闻", ""}};
    all.push_back(std::move(news));

    CodeTable simple;
    simple.categorytype = "simple";
    // The id is the number of days itself, not a running number: 7 gives the row with id 7 and the
    // text 7天, so the ids have gaps.
    for (int days : {7, 15, 30, 60, 90}) {
        std::string text = std::to_string(days) + "天";
        // The same text fills both the label and the last field, so it is copied rather than
        // moved.
        simple.rows.push_back({days, 0, 1, text, text});
    }
    all.push_back(std::move(simple));
    return all;
}

// The label of a code, as a copy that outlives `tables`. Rows are compared by id whatever their
// depth, so in the job list 2, 21 and 211 can all be looked up the same way. An unknown type or id
// gives an empty string, not an error.
std::string name(const std::vector<CodeTable>& tables, std::string_view categorytype, int id) {
    for (const CodeTable& t : tables) {
        if (t.categorytype != categorytype) continue;
        for (const CodeRow& r : t.rows) {
            if (r.id == id) return r.categoryname;
        }
    }
    return "";
}

// Finds a district in whichever site holds it, or gives null. The pointer leads into `sites`: it
// lasts only while that vector lives and is not changed, so don't pass the result of subsites()
// directly and keep the pointer.
const District* district(const std::vector<Subsite>& sites, int districtId) {
    for (const Subsite& s : sites) {
        for (const District& d : s.districts) {
            if (d.id == districtId) return &d;
        }
    }
    return nullptr;
}

// Finds a site by its own id, not by a district's: 4 gives 北京, 101 gives null. The pointer is
// bound to the life of `sites` just as the one from district() is.
const Subsite* subsite(const std::vector<Subsite>& sites, int siteId) {
    for (const Subsite& s : sites) {
        if (s.s_id == siteId) return &s;
    }
    return nullptr;
}

}  // namespace service::demo::codes
