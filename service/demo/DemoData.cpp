/*
 * Builds one repeatable data set for a recruitment service from fixed seed tables and a given
 * time. `build` creates a `Builder`, whose `run` loads the code tables and then adds companies,
 * jobs, persons, their activity and the editorial content to a single `DemoData`. Later steps look
 * up what earlier ones stored and share one random stream with a fixed seed, so both the order of
 * the steps and the number of draws shape the result. Dates are placed relative to `now` in UTC+8
 * days. The lookups in `detail` read the same seed tables, so their answers agree with the built
 * data.
 */
#include "service/demo/DemoData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <utility>

#include "service/demo/Codes.h"
#include "service/demo/Internal.h"

namespace service::demo {

namespace detail {

// One step of SplitMix64: the state advances by a fixed odd constant and a copy of it is mixed by
// shifts and multiplications. The unsigned arithmetic is meant to wrap at 2^64. Output depends on
// the state alone, so equal seeds give equal sequences, and one call more or less changes every
// value drawn after it.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Both ends are included: range(1, 3) takes next() % 3, which is 0 to 2, and adds 1. The modulo
// favours low values by an amount that is negligible for spans this small compared with 2^64.
int Rng::range(int lo, int hi) {
    // An empty or single-value range returns without calling next(), so it leaves the random
    // stream where it was.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is at
// least 0 and strictly below 1; `stamp` relies on that upper bound to keep a refresh time before
// now.
double Rng::unit() {
    return static_cast<double>(next() >> 11) / static_cast<double>(1ULL << 53);
}

}  // namespace detail

namespace {

using detail::Rng;

constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;
constexpr int64_t kZone = 8 * kHour;  // days are counted in UTC+8

// Midnight (UTC+8) of the day holding `t`.
int64_t dayStart(int64_t t) {
    // Shifting by the zone first makes the division cut at local midnight instead of UTC midnight.
    // C++ division truncates toward zero, so a negative remainder needs one day less to get a
    // floor. For t = 0 the local value is 28800, the day is 0 and the result is -28800; for t =
    // -30000 the local value is -1200, the day becomes -1 and the result is -115200.
    int64_t local = t + kZone;
    int64_t days = local / kDay - (local % kDay < 0 ? 1 : 0);
    return days * kDay - kZone;
}

// A calendar date with month 1 to 12 and day 1 to 31, already converted to UTC+8.
struct Civil {
    int year, month, day;
};

// The calendar date (UTC+8) of a time.
Civil civil(int64_t t) {
    // Counts days from 1 March of year 0, so that the leap day falls at the end of a counted year
    // and month lengths follow one formula. 719468 is the distance from that date to 1970-01-01,
    // and 146097 is the number of days in a 400-year cycle.
    int64_t z = (dayStart(t) + kZone) / kDay + 719468;
    // The adjustment for negative z makes this a floor division, which keeps the day within the
    // cycle between 0 and 146096 for dates before the starting point as well.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Removes the leap days from the day count before dividing by 365, which gives a year of the
    // cycle from 0 to 399. For 1970-01-01 the day of the cycle is 135080, and (135080 - 92 + 3 -
    // 0) / 365 gives 369.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are numbered from March as 0, and 153 is the length of each five-month run starting
    // there. In the 1970-01-01 example the day of the year is 306, so mp is 10, which maps to
    // January, and the day comes out as 306 - 306 + 1 = 1.
    int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so they need
    // one year added: 1969 becomes 1970 in the example.
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

// Zero padding gives the fixed form yyyy-mm-dd. `persons` depends on it when it reads the birth
// year from the first four characters.
std::string dayText(int year, int month, int day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Pads to at least two digits and does not cut longer numbers: 7 gives "07" and 120 gives "120".
// The asset names, user names and phone numbers below are assembled from it, so its width has to
// stay the same wherever one path is written twice.
std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A point `east` and `north` metres away from (lon, lat), rounded to six decimals.
std::pair<double, double> offset(double lon, double lat, double east, double north) {
    // A flat approximation that suits distances of a few hundred metres. One degree of latitude
    // counts as 110540 m, while a degree of longitude shrinks with the cosine of the latitude: at
    // 60 degrees it is about 55660 m. The formula has no use near the poles, where that cosine
    // approaches zero.
    double dLat = north / 110540.0;
    double dLon = east / (111320.0 * std::cos(lat * std::numbers::pi / 180.0));
    // Six decimals of a degree are roughly 0.1 m, far finer than the offsets applied here.
    auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    return {round6(lon + dLon), round6(lat + dLat)};
}

// A random offset of at most `radius` metres.
std::pair<double, double> scatter(Rng& rng, double lon, double lat, double radius) {
    // Takes two draws, the angle first and then the distance.
    double angle = rng.unit() * 2 * std::numbers::pi;
    // The square root spreads points evenly over the area of the circle; a plain unit() * radius
    // would crowd them around the centre. A draw of 0.25 gives half the radius, and the circle of
    // half the radius holds a quarter of the area.
    double r = radius * std::sqrt(rng.unit());
    return offset(lon, lat, r * std::cos(angle), r * std::sin(angle));
}

// ---- catalogue: companies ------------------------------------------------------------------------

struct CompanySeed {
    const char* name;
    const char* shortName;
    int trade;
    int sdistrict;
    int nature;
    int scale;
    const char* address;
    const char* contact;
    const char* domain;
    const char* intro;
};

// A company's id is its position here plus one, so reordering or inserting rows renumbers
// companies, their user ids and their logos. `jobs` also counts on there being 30 rows, with the
// demo company first and rows 11 to 30 opening its rotation. The list is static, so references
// into it stay valid after the call.
const std::vector<CompanySeed>& companySeeds() {
    static const std::vector<CompanySeed> seeds = {
        {"北京凯瓦罗科技有限公司", "凯瓦罗", 1, 104, 2, 3, "海淀区中关村大街27号", "李女士", "kelvaro",
         "北京凯瓦罗科技有限公司专注于企业级软件和移动应用开发，为零售、物流和教育行业提供数字化解决方案。"
         "公司研发团队超过两百人，核心成员来自国内知名互联网企业。我们倡导开放、务实的工程文化，欢迎热爱技术"
         "的你加入。"},
        {"北京华信软件股份有限公司", "华信", 1, 104, 6, 4, "海淀区上地信息路9号", "王先生", "huaxinsoft",
         "华信软件成立于2006年，是国内领先的政务与金融行业软件服务商。公司在北京、西安设有研发中心，"
         "服务客户遍布全国二十多个省市。"},
        {"北京京城物流有限公司", "京城", 12, 105, 2, 4, "丰台区南四环西路188号", "赵先生", "jcwl",
         "京城物流是一家集仓储、配送和城际干线运输于一体的综合物流企业。公司拥有自有车辆三百余台、"
         "仓库面积逾五万平方米，日均处理包裹十万件。"},
        {"北京燕园教育培训学校", "燕园", 7, 104, 5, 2, "海淀区成府路35号", "孙老师", "yanyuanedu",
         "燕园教育深耕中小学课外辅导十余年，开设数学、英语、语文等学科课程。学校坚持小班教学，"
         "注重激发学生的学习兴趣，多次获评区级优秀培训机构。"},
        {"北京北辰餐饮管理有限公司", "北辰", 11, 103, 2, 3, "朝阳区北辰东路8号", "刘经理", "beichenfood",
         "北辰餐饮旗下拥有十二家中餐连锁门店和一个中央厨房，主营京味家常菜。我们重视食品安全与服务品质，"
         "为员工提供完善的培训和晋升通道。"},
        {"北京朝阳新天地商贸有限公司", "新天地", 10, 103, 2, 2, "朝阳区建国路93号", "陈女士", "xintiandi",
         "新天地商贸主营日用百货和进口食品的批发零售，在朝阳区经营三家社区超市。公司业务稳定，"
         "正在拓展线上到家业务。"},
        {"北京中关村智能制造有限公司", "智造", 9, 108, 6, 3, "昌平区科技园区超前路15号", "周先生", "zgcim",
         "中关村智能制造专注于工业机器人及自动化产线的研发与生产。公司拥有多项发明专利，"
         "产品广泛应用于汽车、家电和电子装配行业。"},
        {"北京安和医药连锁有限公司", "安和", 8, 102, 1, 4, "西城区西直门南大街2号", "吴女士", "anhepharm",
         "安和医药是一家区域性医药零售连锁企业，在京拥有六十余家直营药店。公司秉承“安心用药、和谐健康”的理念"
         "，"
         "为市民提供专业的药学服务。"},
        {"北京金桥财务咨询有限公司", "金桥", 5, 101, 2, 2, "东城区东直门南大街5号", "郑女士", "jinqiaocpa",
         "金桥财务为中小企业提供代理记账、税务筹划和财务咨询服务。公司团队由注册会计师和税务师组成，"
         "已服务客户一千余家。"},
        {"北京长安建筑设计院有限公司", "长安", 6, 102, 1, 3, "西城区复兴门外大街18号", "马工", "changanad",
         "长安建筑设计院具有建筑行业甲级设计资质，承接住宅、商业综合体和公共建筑的规划设计。"
         "多个项目获得省部级优秀设计奖。"},
        {"上海浦江互联网科技有限公司", "浦江", 2, 208, 2, 4, "浦东新区张江路1238号", "何女士", "pujiangtech",
         "浦江互联网科技运营多款生活服务类应用，累计用户超过三千万。公司技术氛围浓厚，"
         "实行弹性工作制，为员工提供有竞争力的薪酬和期权激励。"},
        {"上海东方贸易有限公司", "东方", 10, 201, 4, 3, "黄浦区南京东路300号", "钱先生", "dongfangtrade",
         "东方贸易从事进出口贸易和国内分销，主要经营家居用品和小家电。公司与欧美、东南亚多家品牌保持长期合作"
         "。"},
        {"上海申城物流有限公司", "申城", 12, 205, 2, 4, "普陀区真北路1500号", "黄先生", "shenchengwl",
         "申城物流为电商和制造企业提供仓配一体化服务，在长三角布局八个区域仓。公司正推进智能分拣和无人仓建设"
         "。"},
        {"上海外滩金融信息服务有限公司", "外滩", 5, 201, 3, 3, "黄浦区中山东一路18号", "林女士", "bundfin",
         "外滩金融信息服务为银行和证券机构提供数据分析与风险管理服务。公司汇聚金融与技术复合型人才，"
         "办公环境优越。"},
        {"上海徐汇儿童教育中心", "徐汇", 7, 202, 5, 2, "徐汇区漕溪北路88号", "罗老师", "xhkids",
         "徐汇儿童教育中心面向三至十二岁儿童开设英语、美术和科学启蒙课程。中心注重寓教于乐，"
         "教师均持有教师资格证。"},
        {"上海静安酒店管理有限公司", "静安", 11, 204, 4, 4, "静安区南京西路1601号", "徐经理", "jinganhotel",
         "静安酒店管理旗下管理五家商务酒店，客房总数逾一千二百间。公司为员工提供系统的职业培训、员工餐和宿舍"
         "。"},
        {"上海虹桥电子有限公司", "虹桥", 4, 203, 3, 5, "长宁区临空路200号", "朱先生", "hqelec",
         "虹桥电子专注于功率半导体器件和电源模块的研发制造，产品出口欧美和日本。公司设有国家级企业技术中心"
         "。"},
        {"上海黄浦广告传媒有限公司", "黄浦", 13, 201, 2, 2, "黄浦区西藏中路268号", "高女士", "hpmedia",
         "黄浦广告传媒提供品牌策划、新媒体运营和户外广告投放服务，服务客户涵盖快消、汽车和金融行业。"
         "我们期待有创意的你加入。"},
        {"上海张江生物医药有限公司", "张江", 8, 208, 6, 4, "浦东新区蔡伦路720号", "胡女士", "zjbio",
         "张江生物医药致力于创新药物和生物制剂的研发与生产，拥有符合国际标准的生产基地。"
         "公司多个在研项目进入临床阶段。"},
        {"上海沪上餐饮连锁有限公司", "沪上", 11, 206, 2, 3, "虹口区四川北路1666号", "郭经理", "hushangfood",
         "沪上餐饮经营本帮菜和小吃连锁品牌，在上海拥有二十多家门店。公司提供包吃包住和完善的晋升体系。"},
        {"天津津门机械制造有限公司", "津门", 9, 306, 1, 4, "红桥区咸阳北路66号", "孟先生", "jinmenjx",
         "津门机械是一家有三十年历史的机械制造企业，主营减速机和传动设备。公司生产设备先进，质量体系完善。"},
        {"天津海河物流有限公司", "海河", 12, 305, 2, 3, "河北区中山路120号", "谢先生", "haihewl",
         "海河物流提供城市配送、冷链运输和仓储服务，服务网络覆盖京津冀地区。公司车辆全部配备实时定位系统。"},
        {"天津滨海化工有限公司", "滨海", 14, 307, 1, 5, "滨海新区临港经济区渤海十路", "韩工", "bhchem",
         "滨海化工主要生产精细化学品和新型材料，是区域重点化工企业。公司始终把安全生产和环境保护放在首位。"},
        {"天津南开教育科技有限公司", "南开", 7, 304, 2, 2, "南开区卫津路94号", "唐老师", "nkedutech",
         "南开教育科技开发在线学习平台并开设职业技能培训课程，与多所高校开展合作。公司团队年轻、富有活力。"},
        {"天津和平商业管理有限公司", "和平", 10, 301, 6, 3, "和平区滨江道208号", "冯女士", "hpcommerce",
         "和平商业管理运营滨江道商圈的两座购物中心，提供招商、运营和物业管理服务。"},
        {"天津天塔通信技术有限公司", "天塔", 3, 303, 2, 3, "河西区卫津南路60号", "于先生", "tiantacomm",
         "天塔通信从事通信网络规划、设备集成和运维服务，为运营商和政企客户提供一站式通信解决方案。"},
        {"天津泰达汽车零部件有限公司", "泰达", 9, 307, 4, 5, "滨海新区经济技术开发区第五大街", "董先生",
         "tedaauto",
         "泰达汽车零部件为国内外整车厂配套生产底盘和车身结构件。公司通过IATF16949认证，拥有现代化的冲压和焊装"
         "车间。"},
        {"天津津港贸易有限公司", "津港", 10, 307, 2, 2, "滨海新区天津港保税区海滨五路", "萧女士",
         "jingangtrade", "津港贸易依托天津港开展进口食品和日用品贸易，业务覆盖华北地区主要商超渠道。"},
        {"天津西青食品有限公司", "西青", 9, 308, 2, 3, "西青区中北镇汇川路9号", "程先生", "xiqingfood",
         "西青食品生产传统糕点和速冻食品，产品销往京津冀各大超市。公司拥有现代化食品生产车间和检测中心。"},
        {"天津河东医疗器械有限公司", "河东", 8, 302, 2, 2, "河东区津塘路99号", "曹女士", "hdmedical",
         "河东医疗器械专业经营医用耗材和康复设备，为区域内百余家医疗机构提供配送与售后服务。"},
    };
    return seeds;
}

// ---- catalogue: job categories -----------------------------------------------------------------

struct JobSeed {
    int subclass;
    const char* altTitle;  // another title used now and then, or nullptr
    int wageLo, wageHi;
    int eduLo, eduHi;
    int expLo, expHi;
    bool partTime;  // may be offered part-time
    bool intern;    // may be offered as an internship
    const char* duty1;
    const char* duty2;
    const char* skill;
};

// Each `subclass` here is also expected as a row of the "jobs" code table, which supplies its name
// and its two parent levels. A category offered by `subclassesFor` or by the fixed jobs of the
// demo company needs a row in this list, since `fillJob` takes its text from it.
const std::vector<JobSeed>& jobSeeds() {
    static const std::vector<JobSeed> seeds = {
        {111, "电话销售", 3, 6, 2, 5, 1, 4, true, false, "开发新客户，维护客户关系，完成个人销售目标",
         "收集市场信息，及时反馈客户需求", "沟通能力强，有亲和力，能承受一定的工作压力"},
        {112, nullptr, 5, 8, 4, 6, 3, 5, false, false, "制定区域销售计划并带领团队完成业绩指标",
         "开拓重点渠道，管理销售过程和回款", "有团队管理经验，熟悉行业客户资源者优先"},
        {113, nullptr, 6, 8, 5, 6, 4, 6, false, false, "负责重点大客户的开发与长期维护",
         "组织商务谈判，推动合同签订和项目落地", "具备优秀的商务谈判能力和大客户资源"},
        {121, "在线客服", 3, 4, 2, 4, 1, 3, true, true, "通过电话和在线渠道解答客户咨询，处理投诉",
         "记录客户反馈，跟进问题直至解决", "普通话标准，打字速度每分钟50字以上，耐心细致"},
        {122, nullptr, 4, 5, 4, 5, 3, 4, false, false, "管理客服团队的排班与质检，提升服务满意度",
         "优化服务流程和话术，组织新人培训", "有两年以上客服管理经验，数据分析能力强"},
        {211, nullptr, 5, 7, 4, 6, 2, 5, false, true, "参与后端服务的设计、开发和维护",
         "编写单元测试，优化系统性能，参与代码评审",
         "熟悉Java及Spring Boot，熟悉MySQL和Redis，有分布式系统经验者优先"},
        {212, "Web前端工程师", 5, 7, 4, 5, 2, 4, false, true, "负责网站和移动端页面的开发与优化",
         "与设计、后端协作完成产品功能，保证页面兼容性", "熟悉HTML、CSS和JavaScript，熟练使用Vue或React"},
        {213, nullptr, 5, 7, 4, 6, 2, 5, false, false, "负责Android客户端的功能开发和性能优化",
         "跟进线上问题，持续提升应用稳定性", "熟悉Kotlin或Java，了解Android常用框架和性能调优方法"},
        {214, nullptr, 5, 7, 4, 6, 2, 5, false, false, "负责iOS客户端的功能开发和版本迭代",
         "参与客户端架构设计，解决疑难问题", "熟悉Swift或Objective-C，有上架应用经验"},
        {215, nullptr, 6, 7, 5, 7, 3, 5, false, false, "负责底层模块和高性能服务的设计与开发",
         "分析和解决性能瓶颈，编写技术文档", "精通C++，熟悉Linux环境下的多线程和网络编程"},
        {221, nullptr, 4, 6, 4, 5, 1, 4, false, true, "编写测试用例，执行功能测试和回归测试",
         "跟踪缺陷的修复情况，输出测试报告", "熟悉软件测试流程，会使用自动化测试工具者优先"},
        {222, nullptr, 5, 6, 4, 5, 2, 4, false, false, "负责服务器和网络的日常运维与监控",
         "编写自动化运维脚本，处理线上故障", "熟悉Linux、Docker和常用监控工具，能接受轮岗值班"},
        {231, nullptr, 6, 8, 5, 6, 3, 5, false, true, "负责产品需求调研、规划和原型设计",
         "推动研发、设计团队按期交付，跟踪产品数据", "逻辑清晰，善于沟通，熟练使用Axure等原型工具"},
        {232, nullptr, 5, 6, 4, 5, 2, 4, false, true, "负责移动端和网页的界面与交互设计",
         "制定设计规范，输出高质量的视觉稿和切图", "熟练使用Figma、Photoshop等工具，请附作品集"},
        {311, nullptr, 4, 5, 4, 5, 1, 3, false, true, "办理员工入职、离职、转正等手续",
         "维护员工档案，协助办理社保和公积金", "熟悉劳动法规，熟练使用办公软件，做事细致"},
        {312, nullptr, 4, 5, 4, 5, 1, 3, false, false, "根据用人需求发布职位，筛选简历并安排面试",
         "维护招聘渠道，组织校园招聘活动", "有招聘经验，沟通能力强，善于识人"},
        {313, nullptr, 6, 8, 5, 6, 5, 6, false, false, "搭建和完善公司人力资源管理体系",
         "统筹招聘、培训、绩效和薪酬工作", "人力资源相关专业，五年以上人力资源管理经验"},
        {321, "行政文员", 3, 4, 3, 5, 1, 3, false, true, "负责办公用品采购、会议安排和来访接待",
         "整理公司文件资料，协助组织员工活动", "熟练使用Office，细心负责，有服务意识"},
        {322, nullptr, 3, 4, 2, 4, 1, 2, false, false, "负责前台接待、电话转接和快递收发",
         "维护前台区域秩序，协助行政事务", "形象气质佳，普通话标准，热情大方"},
        {331, nullptr, 4, 6, 4, 5, 2, 5, false, false, "负责日常账务处理、凭证审核和报表编制",
         "办理纳税申报，配合年度审计", "持有初级会计职称，熟练使用财务软件"},
        {332, nullptr, 3, 4, 3, 4, 1, 3, false, false, "负责现金收付和银行结算业务",
         "登记日记账，保管票据和印章", "做事严谨，诚实可靠，有出纳经验者优先"},
        {333, nullptr, 6, 8, 5, 6, 5, 6, false, false, "主持财务部全面工作，制定财务制度",
         "负责预算管理、成本控制和资金计划", "持有中级会计师或注册会计师证书，五年以上财务管理经验"},
        {411, nullptr, 5, 6, 3, 5, 3, 5, false, false, "负责生产计划的执行和车间人员管理",
         "推动安全生产和现场5S管理，提升生产效率", "熟悉生产管理流程，有班组管理经验"},
        {412, nullptr, 4, 5, 3, 4, 1, 3, false, false, "负责原材料、半成品和成品的质量检验",
         "记录检验数据，处理质量异常", "会使用卡尺、千分尺等量具，责任心强"},
        {421, "操作工", 3, 4, 1, 3, 1, 2, true, false, "按作业指导书完成产线操作",
         "做好设备日常点检和工位卫生", "身体健康，能适应倒班，吃苦耐劳"},
        {422, nullptr, 4, 5, 2, 3, 3, 4, false, false, "负责厂区电气设备的安装、维修和保养",
         "排查电气故障，保障生产用电安全", "持有电工操作证，熟悉低压配电系统"},
        {423, nullptr, 4, 5, 1, 3, 3, 4, false, false, "按图纸完成钢结构和零部件的焊接",
         "保证焊接质量，做好设备维护", "持有焊工证，熟练掌握二保焊和氩弧焊"},
        {511, nullptr, 4, 6, 1, 3, 3, 5, false, false, "负责菜品制作，保证出品质量和速度",
         "参与新菜品研发，控制食材成本", "有中餐厨师证，擅长京菜或本帮菜者优先"},
        {512, "餐厅服务员", 2, 4, 1, 2, 1, 2, true, false, "负责点餐、上菜和餐前餐后的清洁工作",
         "热情接待顾客，及时处理顾客需求", "年龄18-40岁，能吃苦，有服务意识"},
        {513, nullptr, 5, 6, 3, 4, 3, 4, false, false, "全面负责门店的日常经营和团队管理",
         "完成门店营业额指标，控制成本，保证服务质量", "三年以上餐饮或零售门店管理经验"},
        {521, "快递派送员", 4, 5, 1, 2, 1, 2, true, false, "负责指定区域快件的收取和派送",
         "按时完成派件，做好签收记录", "会骑电动车，熟悉本地道路，能吃苦耐劳"},
        {522, nullptr, 3, 4, 2, 3, 1, 3, false, false, "负责货物的入库、出库、盘点和日常管理",
         "维护库存数据准确，整理仓库环境", "熟练使用电脑，有仓库管理经验者优先"},
        {523, "货车司机", 4, 5, 1, 2, 3, 5, false, false, "负责公司车辆驾驶，完成货物运输任务",
         "做好车辆日常保养，遵守交通法规", "持有B2及以上驾照，三年以上驾龄，无不良记录"},
        {611, "小学数学教师", 4, 5, 4, 5, 1, 4, false, true, "负责小学学科教学，备课并批改作业",
         "与家长保持沟通，关注学生成长", "持有教师资格证，热爱教育事业，普通话二级甲等以上"},
        {612, "少儿英语老师", 4, 6, 4, 5, 1, 4, true, true, "负责英语课程的教学和课堂管理",
         "设计有趣的课堂活动，跟踪学员学习效果", "英语专业优先，英语专业八级或雅思7分以上，发音标准"},
        {621, "企业内训师", 5, 6, 4, 6, 3, 5, true, false, "开发培训课程并进行授课",
         "评估培训效果，持续优化课程内容", "表达能力强，有三年以上培训授课经验"},
        {622, nullptr, 4, 6, 4, 5, 1, 3, false, false, "接待来访家长，介绍课程并促成报名",
         "跟进意向客户，维护学员续费", "有教育或销售行业经验，沟通能力强"},
    };
    return seeds;
}

// A linear search that returns a pointer into the static list, valid for the rest of the program,
// or nullptr for a category without a template.
const JobSeed* jobSeed(int subclass) {
    for (const JobSeed& s : jobSeeds()) {
        if (s.subclass == subclass) return &s;
    }
    return nullptr;
}

// Job categories that fit an industry.
std::vector<int> subclassesFor(int trade) {
    switch (trade) {
        case 1:
            return {211, 212, 213, 214, 215, 221, 222, 231, 232, 111, 121};
        case 2:
            return {212, 213, 214, 231, 232, 221, 222, 121, 112};
        case 3:
            return {215, 222, 221, 111, 113, 412};
        case 4:
            return {215, 411, 412, 421, 422, 111};
        case 5:
            return {111, 112, 113, 121, 331, 333, 311};
        case 6:
            return {111, 112, 331, 321, 422, 423};
        case 7:
            return {611, 612, 621, 622, 321, 111};
        case 8:
            return {111, 112, 121, 522, 331, 412};
        case 9:
            return {411, 412, 421, 422, 423, 522, 523};
        case 10:
            return {111, 112, 121, 513, 522, 332};
        case 11:
            return {511, 512, 513, 322, 332};
        case 12:
            return {521, 522, 523, 121, 122};
        case 13:
            return {232, 231, 111, 113, 321};
        case 14:
            return {411, 412, 421, 422, 333};
        default:
            return {111, 321};
    }
}

// `fillJob` picks an entry with range(0, 5), so the bounds of that draw have to follow the number
// of entries.
const char* const kBenefits[] = {
    "五险一金，带薪年假，节日福利",       "五险一金，周末双休，年度体检，定期团建",
    "包吃包住，月休四天，满勤奖",         "六险一金，弹性工作，免费午餐，年终奖",
    "缴纳社保，提供员工宿舍，加班有补贴", "五险一金，周末双休，交通补贴，餐补",
};

// ---- catalogue: persons ----------------------------------------------------------------------------

struct PersonSeed {
    const char* name;
    int sex;
    int age;
    int education;
    int major;  // 0: none
    int experience;
    int site;
    int district;
    int current;
    int nature;
    int wage;
    int job1;  // intended subclass
    int job2;  // a second one, or 0
    const char* trade;
    const char* school;
    const char* speciality;  // "" when no major
    const char* work1;       // former employer
    const char* work2;       // current employer, or nullptr
    const char* specialty;   // self-evaluation
};

// The person in row n, counted from 1, receives user id and resume id n + 2, because 1 and 2 are
// taken by the two demo accounts. `skillSeeds` and the fixed lists in `activity` refer to people
// by these positions, so new rows belong at the end.
const std::vector<PersonSeed>& personSeeds() {
    static const std::vector<PersonSeed> seeds = {
        {"李娜", 2, 27, 5, 8, 3, 4, 103, 1, 1, 5, 111, 112, "10,5", "北京工商大学", "市场营销",
         "北京优品商贸有限公司", nullptr,
         "性格开朗，善于沟通，三年快消品销售经验，熟悉商超渠道，能承受业绩压力。"},
        {"刘洋", 1, 25, 4, 1, 3, 4, 104, 1, 1, 5, 212, 0, "1,2", "北京信息职业技术学院", "计算机科学与技术",
         "北京点石网络科技有限公司", nullptr,
         "熟悉Vue和React，独立完成过多个企业官网和小程序项目，学习能力强。"},
        {"王芳", 2, 28, 5, 7, 4, 5, 202, 1, 1, 6, 231, 0, "2,1", "上海财经大学", "工商管理",
         "上海橙意网络科技有限公司", "上海蓝海互动科技有限公司",
         "四年互联网产品经验，主导过用户增长和会员体系项目，擅长数据分析和用户调研。"},
        {"陈静", 2, 24, 4, 9, 2, 4, 101, 4, 1, 4, 331, 332, "5,16", "北京财贸职业学院", "会计学",
         "北京诚信会计师事务所", nullptr, "持有初级会计职称，熟练使用用友和金蝶财务软件，做事认真细致。"},
        {"杨磊", 1, 35, 5, 5, 5, 4, 108, 2, 1, 7, 411, 0, "9", "北京工业大学", "机械设计制造及其自动化",
         "北京精工机床有限公司", "北京中鼎自动化设备有限公司",
         "八年制造业生产管理经验，熟悉精益生产和质量管理体系，带过五十人以上团队。"},
        {"赵敏", 2, 22, 5, 14, 1, 4, 102, 4, 3, 3, 612, 0, "7", "首都师范大学", "英语",
         "北京新航道外语培训中心（实习）", nullptr,
         "英语专业八级，发音标准，实习期间教授少儿英语课程，深受学生喜爱。"},
        {"黄勇", 1, 41, 2, 0, 6, 4, 105, 1, 1, 5, 523, 521, "12", "北京市第十八中学", "",
         "北京顺达货运有限公司", "北京通运物流有限公司",
         "持A2驾照，十五年驾龄，安全驾驶无事故，熟悉京津冀路线。"},
        {"周婷", 2, 28, 6, 15, 3, 5, 208, 2, 1, 7, 231, 0, "8", "复旦大学", "临床医学",
         "上海仁和医疗科技有限公司", nullptr,
         "医学硕士，转型医疗产品方向，熟悉医院业务流程，具备临床和产品双重视角。"},
        {"吴强", 1, 30, 3, 5, 4, 6, 306, 1, 1, 5, 422, 423, "9,14", "天津机电工业学校",
         "机械设计制造及其自动化", "天津宏达电气安装公司", "天津北洋机电设备有限公司",
         "持高压电工证和焊工证，能独立完成配电柜安装和设备检修。"},
        {"徐丽", 2, 33, 5, 13, 5, 4, 106, 3, 1, 6, 311, 313, "16,1", "北京语言大学", "汉语言文学",
         "北京远景咨询有限公司", "北京众合科技有限公司",
         "七年人力资源工作经验，熟悉招聘、培训和员工关系，持有人力资源管理师二级证书。"},
        {"孙浩", 1, 32, 7, 1, 3, 5, 203, 2, 1, 7, 215, 211, "1,4", "上海交通大学", "计算机科学与技术",
         "上海图灵智能科技有限公司", nullptr,
         "计算机博士，研究方向为高性能计算，精通C++和CUDA，发表论文多篇。"},
        {"马超", 1, 23, 1, 0, 2, 6, 308, 1, 1, 3, 421, 0, "9", "天津市西青区第二中学", "", "天津美达电子厂",
         nullptr, "做事踏实，能吃苦，适应倒班，希望在制造企业长期发展。"},
        {"朱琳", 2, 31, 4, 11, 4, 6, 301, 1, 1, 5, 121, 122, "10,12", "天津商业大学", "国际经济与贸易",
         "天津万家客服外包有限公司", "天津汇通电商有限公司",
         "五年客服和团队管理经验，普通话标准，擅长处理客户投诉。"},
        {"胡军", 1, 38, 3, 0, 6, 4, 107, 2, 1, 6, 511, 513, "11", "北京市烹饪技工学校", "", "北京全聚楼饭庄",
         "北京京味坊餐饮有限公司", "国家二级厨师，擅长京菜和家常菜，有门店后厨管理经验。"},
        {"郭佳", 2, 21, 4, 8, 1, 5, 206, 4, 3, 2, 322, 321, "13,16", "上海商学院", "市场营销",
         "上海星河广告有限公司（实习）", nullptr,
         "应届毕业生，形象气质佳，熟练使用办公软件，有活动策划实习经历。"},
        {"何涛", 1, 44, 5, 6, 6, 6, 307, 3, 1, 8, 113, 112, "6,14", "天津大学", "土木工程",
         "天津城建集团有限公司", "天津海景置业有限公司",
         "二十年建筑与地产行业经验，熟悉大客户开发和项目合作，资源丰富。"},
        {"高雪", 2, 27, 5, 2, 3, 5, 204, 1, 1, 6, 232, 0, "2,13", "上海大学", "软件工程",
         "上海微光设计工作室", nullptr, "三年移动端界面设计经验，熟悉设计规范，作品获得过行业设计奖项。"},
        {"林峰", 1, 32, 6, 4, 5, 6, 303, 1, 1, 7, 222, 215, "3,1", "天津大学", "通信工程", "天津联通网络公司",
         "天津云帆数据科技有限公司", "七年网络与系统运维经验，熟悉Linux和云平台，持有多项厂商认证。"},
        {"罗倩", 2, 24, 4, 10, 2, 5, 201, 1, 2, 4, 111, 121, "5,10", "上海金融学院", "金融学",
         "上海安信保险代理公司", nullptr, "性格外向，善于沟通，有保险电话销售经验，希望兼职从事销售工作。"},
        {"郑凯", 1, 36, 6, 12, 5, 6, 304, 2, 1, 8, 313, 0, "15,16", "南开大学", "法学", "天津中环律师事务所",
         "天津华晟集团有限公司", "法学背景，九年人力资源与劳动关系管理经验，熟悉劳动法律法规。"},
    };
    return seeds;
}

// Spare-time skills: person number, name, description.
struct SkillSeed {
    int person;
    const char* name;
    const char* desc;
};

const std::vector<SkillSeed>& skillSeeds() {
    static const std::vector<SkillSeed> seeds = {
        {3, "摄影", "五年人像和活动摄影经验，自带设备，可拍摄证件照和活动跟拍"},
        {1, "家教（数学）", "可辅导初中数学，耐心细致，周末时间充足"},
        {6, "英语口语陪练", "英语专业八级，可陪练日常口语和面试英语"},
        {15, "PPT设计", "擅长商务汇报和答辩PPT的设计与美化，交付快"},
        {8, "烘焙", "会做蛋糕、面包和曲奇，可上门教学或承接小批量订单"},
        {2, "修电脑", "电脑装机、系统重装、数据恢复，价格公道"},
        {9, "游泳教练", "持游泳救生员证，可教成人和儿童蛙泳、自由泳"},
        {17, "钢琴入门", "钢琴十级，可教零基础儿童和成人入门"},
        {12, "书法", "练习楷书和行书十余年，可教少儿硬笔和毛笔书法"},
        {11, "瑜伽", "持瑜伽教练证书，可上门或线上指导"},
        {16, "平面设计", "海报、名片、宣传册设计，可开发票"},
        {13, "跑腿代办", "熟悉本区情况，可代办排队、取送文件等事务"},
    };
    return seeds;
}

// ---- catalogue: news ------------------------------------------------------------------------------

struct NewsSeed {
    int type;
    int site;  // 0: every site
    const char* title;
    const char* lead;
};

// Positions matter twice. `newsHasPicture` gives the even ones a picture, and `news` dates later
// rows closer to now, so a row inserted in the middle shifts pictures and dates for all that
// follow.
const std::vector<NewsSeed>& newsSeeds() {
    static const std::vector<NewsSeed> seeds = {
        {2, 4, "春季招聘会即将开幕",
         "本届春季招聘会将于下周在北京展览馆举行，预计有四百余家企业参会，提供岗位一万两千余个。"},
        {3, 0, "如何写出一份让HR眼前一亮的简历",
         "简历是求职的敲门砖，一份好简历需要在短时间内抓住招聘者的注意力。"},
        {4, 0, "最低工资标准调整解读", "近期多地陆续公布了新的最低工资标准，本文对调整内容和影响进行解读。"},
        {5, 4, "凯瓦罗科技完成新一轮融资",
         "北京凯瓦罗科技有限公司近日宣布完成新一轮融资，资金将主要用于产品研发和团队建设。"},
        {2, 0, "本月新增岗位超过两千个",
         "本月平台新增招聘岗位两千余个，技术、销售和生活服务类岗位需求最为旺盛。"},
        {3, 0, "面试中最常见的十个问题", "面试前做好准备，可以让你在面对面试官时更加从容自信。"},
        {4, 0, "劳动合同签订要点", "劳动合同是维护劳动者权益的重要凭证，签订前务必看清以下条款。"},
        {5, 5, "浦江互联网科技获评优秀雇主",
         "上海浦江互联网科技有限公司在年度雇主评选中获评“最佳雇主”称号。"},
        {2, 0, "多家名企启动校园招聘",
         "随着毕业季临近，多家知名企业陆续启动校园招聘，面向应届生开放大量岗位。"},
        {3, 0, "视频简历拍摄的五个小技巧", "视频简历能让招聘者更直观地了解你，拍好一段视频简历并不难。"},
        {4, 0, "社会保险缴费常见问题",
         "社保缴费关系到每位劳动者的切身利益，以下整理了大家最关心的几个问题。"},
        {5, 6, "津门机械新厂房正式投产",
         "天津津门机械制造有限公司新厂房日前正式投产，新增就业岗位两百余个。"},
        {2, 0, "物流行业迎来用工高峰", "受电商促销活动带动，物流行业迎来用工高峰，快递员、分拣员需求大增。"},
        {3, 0, "应届生求职防骗指南", "求职季也是招聘骗局的高发期，应届毕业生要提高警惕，谨防上当。"},
        {4, 0, "试用期的法律规定", "很多劳动者对试用期存在误解，了解相关规定有助于维护自身权益。"},
        {5, 4, "燕园教育开设职业技能培训班",
         "北京燕园教育培训学校面向社会开设职业技能培训班，首期课程即将开课。"},
        {2, 6, "餐饮门店招聘需求回升",
         "随着消费回暖，天津多家餐饮企业扩充门店，厨师、服务员等岗位需求明显回升。"},
        {3, 0, "跳槽前需要想清楚的三件事", "跳槽是职业发展中的重要决定，做出选择前不妨先想清楚这三件事。"},
        {4, 0, "灵活就业人员参保新规", "新规放宽了灵活就业人员参加社会保险的条件，参保流程也更加便捷。"},
        {5, 5, "申城物流上线智能分拣中心", "上海申城物流有限公司智能分拣中心正式上线，日处理能力提升三倍。"},
        {2, 0, "互联网企业加大技术岗招聘",
         "多家互联网企业近期加大技术岗位招聘力度，人工智能和数据方向人才最受青睐。"},
        {3, 0, "如何与HR谈薪资", "谈薪是求职的关键环节，掌握方法才能争取到合理的待遇。"},
        {4, 0, "高校毕业生就业补贴申领指南",
         "符合条件的高校毕业生可申领求职创业补贴，本文介绍申领条件和流程。"},
        {5, 5, "张江生物医药研发中心落成",
         "上海张江生物医药有限公司新研发中心落成启用，将引进研发人员三百名。"},
    };
    return seeds;
}

// Returns the paragraphs from which `news` fills out an item of this type. An unknown type gets a
// reference to a shared empty list, but `news` divides by the size of the list, so a type used in
// `newsSeeds` needs its own entry here.
const std::vector<std::string>& newsParagraphs(int type) {
    static const std::map<int, std::vector<std::string>> pools = {
        {2,
         {"从行业分布看，计算机软件、批发零售和物流运输行业的岗位数量位居前列，其中不少岗位接受应届毕业生。",
          "招聘企业普遍重视求职者的沟通能力和学习能力，部分岗位为有经验者提供了有竞争力的薪资。",
          "求职者可以通过客户端按地区、行业和薪资筛选职位，也可以上传视频简历，提高被企业发现的机会。",
          "业内人士建议，求职者应提前准备好简历和证书材料，带着明确的目标参加招聘活动。",
          "主办方表示，现场还将设立政策咨询台和简历指导区，为求职者提供免费服务。"}},
        {3,
         {"首先，要根据目标岗位调整内容，突出与岗位相关的经历和成果，用数据说明你的贡献。",
          "其次，表达要简洁清楚，避免大段空泛的自我评价，招聘者更关心你做过什么、做成了什么。",
          "此外，提前了解企业的业务和文化，准备好几个有深度的问题，会让你在交流中更有主动权。",
          "最后，保持积极的心态，每一次面试都是一次积累，及时复盘才能不断进步。",
          "职场专家提醒，任何要求先交费用的招聘都要格外警惕，遇到问题可向当地人社部门咨询。"}},
        {4,
         {"根据相关规定，用人单位应当自用工之日起一个月内与劳动者订立书面劳动合同。",
          "劳动者在试用期内同样享有缴纳社会保险的权利，试用期工资不得低于当地最低工资标准。",
          "符合条件的人员可通过线上服务平台办理相关业务，无需到窗口排队，办理进度可随时查询。",
          "如对政策有疑问，可拨打当地人社服务热线咨询，或登录官方网站查阅政策原文。",
          "专家表示，新政策的实施将进一步保障劳动者权益，促进就业市场健康发展。"}},
        {5,
         {"公司负责人表示，人才是企业发展的第一资源，今年将继续扩大招聘规模，重点引进技术和管理人才。",
          "据介绍，新项目投入使用后，公司的生产和服务能力将得到显著提升，并带动上下游企业共同发展。",
          "公司同时完善了员工培训和晋升体系，为新员工安排导师，帮助其尽快融入团队。",
          "目前相关岗位已在平台发布，感兴趣的求职者可在客户端搜索公司名称查看详情并投递简历。",
          "业内人士认为，这一举措体现了企业对长期发展的信心，也为本地就业市场注入了新的活力。"}},
    };
    static const std::vector<std::string> none;
    auto it = pools.find(type);
    return it == pools.end() ? none : it->second;
}

// News items with a picture: every second one.
bool newsHasPicture(int index) {
    return index % 2 == 0;
}

// ---- assembling ------------------------------------------------------------------------------------

class Builder {
  public:
    explicit Builder(int64_t now) : now_(now), today_(civil(now)) {}

    // Tables come first because `code` and `placeText` read them. `companies` precedes `jobs`,
    // which copies company data, and also collects the accounts that `persons` adds. `activity`
    // needs jobs, members and resumes. Swapping two steps that draw random numbers would change
    // the values of both, even where no data passes between them.
    DemoData run() {
        d_.subsites = codes::subsites();
        d_.tables = codes::tables(d_.subsites);
        companies();
        jobs();
        persons();
        activity();
        home();
        news();
        jobfairs();
        micro();
        files();
        // A member is not moved implicitly on return, so without std::move the whole data set
        // would be copied.
        return std::move(d_);
    }

  private:
    int64_t now_;
    Civil today_;
    // The fixed seed makes two builds with the same `now` identical.
    Rng rng_{0x4B454C5641524FULL};
    DemoData d_;

    // Turns an id into the text stored beside it in the records. An id without a row yields an
    // empty string instead of an error, so a mistyped seed shows up as a blank label.
    std::string code(std::string_view table, int id) { return codes::name(d_.tables, table, id); }

    // Gives "site/district", or the site name alone when the district is not found.
    std::string placeText(int site, int district) {
        std::string text = detail::siteName(site);
        if (const District* dist = codes::district(d_.subsites, district)) text += "/" + dist->categoryname;
        return text;
    }

    // A time `days` days before now, at a time of day in working hours.
    int64_t daysAgo(int days) {
        // The time of day falls between 09:00 and 18:00 in UTC+8, in whole minutes. Each call
        // takes one draw, so two calls with the same `days` usually differ, and callers that need
        // an order between two times have to enforce it themselves.
        return dayStart(now_) - days * kDay + 9 * kHour + rng_.range(0, 9 * 60) * 60;
    }

    std::string birthDay(int age) {
        int month = rng_.range(1, 12);
        // Stopping at 28 keeps the date valid in every month, leap year or not.
        int day = rng_.range(1, 28);
        // Born `age` years ago, on a day already past this year, so the age is exact.
        if (month > today_.month || (month == today_.month && day >= today_.day)) {
            month = 1;
            day = 1;
            // On 1 January no earlier day exists in the current year. The last day of the year
            // before is used with one more year subtracted: on 2024-01-01 an age of 27 gives
            // 1996-12-31, which is still exactly 27.
            if (today_.month == 1 && today_.day == 1) return dayText(today_.year - age - 1, 12, 31);
        }
        return dayText(today_.year - age, month, day);
    }

    // Creates each company together with its login account. Accounts go to `companyMembers_` and
    // not straight into the data, so that `persons` can slot the job seekers in between and keep
    // the member list in order of user id.
    void companies() {
        const auto& seeds = companySeeds();
        for (size_t i = 0; i < seeds.size(); ++i) {
            const CompanySeed& s = seeds[i];
            int id = static_cast<int>(i) + 1;
            const District* dist = codes::district(d_.subsites, s.sdistrict);
            Company c;
            c.id = id;
            // User 1 is the demo person, 2 the demo company and 3 to 22 the seeded persons. The
            // other companies therefore start at 23 for company 2 and end at 51 for company 30.
            // Adding persons would require moving this offset.
            c.uid = id == 1 ? 2 : 21 + id;
            c.companyname = s.name;
            c.nature = s.nature;
            c.nature_cn = code("QS_company_type", s.nature);
            c.trade = s.trade;
            c.trade_cn = code("QS_trade", s.trade);
            c.scale = s.scale;
            c.scale_cn = code("QS_scale", s.scale);
            // The levels shift by one here: a company's `district` holds the site id and its
            // `sdistrict` the district id. `fillJob` maps them back to the job's `subsite_id` and
            // `district`.
            c.district = dist->subsite_id;
            c.sdistrict = dist->id;
            c.district_cn = placeText(c.district, c.sdistrict);
            c.address = s.address;
            c.contents = s.intro;
            c.contact = s.contact;
            // Always eleven digits for these ids: company 7 gives 1391000, 00 and 07, so
            // 13910000007.
            c.telephone = "1391000" + two(id / 100) + two(id % 100);
            c.email = std::string("hr@") + s.domain + ".example";
            // A fixed offset of up to 600 m from the district's centre, derived from the id.
            double angle = id * 2.399963;  // the golden angle spreads neighbours apart
            // Distances run from 150 to 599 m; company 1 gets 187 and company 30 gets 150 + 1110 %
            // 450 = 360. Using the id instead of the random stream keeps the positions unchanged
            // when draws are added elsewhere.
            double radius = 150.0 + (id * 37 % 450);
            std::tie(c.map_x, c.map_y) =
                offset(dist->map_x, dist->map_y, radius * std::cos(angle), radius * std::sin(angle));
            c.logo = "seed/logo/c" + two(id) + ".png";
            c.audit = (id == 1 || id == 2 || id == 11 || id == 14 || id == 21 || id == 26) ? 1 : 0;
            c.addtime = id == 1 ? daysAgo(400) : daysAgo(rng_.range(30, 400));
            // A starting value only. `jobs` raises it to the latest refresh among the company's
            // postings.
            c.refreshtime = c.addtime;
            if (id == 1) {
                c.map_x = 116.303512;
                c.map_y = 39.961204;
                c.video = "seed/video/company1.mp4";
            }
            d_.companies.push_back(std::move(c));

            Member m;
            // The company has been moved into the list at this point, so everything shared with
            // the account is read from back() and no longer from `c`.
            m.uid = d_.companies.back().uid;
            m.username = id == 1 ? "demo_company" : "hr" + two(id);
            m.password = "demo123";
            m.utype = 1;
            m.email = d_.companies.back().email;
            m.mobile = d_.companies.back().telephone;
            m.mobile_audit = id == 1 ? 1 : 0;
            m.logo = d_.companies.back().logo;
            // The account is one hour older than the company record, so registration comes first.
            m.regtime = d_.companies.back().addtime - kHour;
            m.lastlogin = daysAgo(rng_.range(0, 10));
            companyMembers_.push_back(std::move(m));
        }
    }
    // Filled by `companies` in ascending user id and emptied into the member list by `persons` in
    // two parts: user 2 early, the others after all job seekers.
    std::vector<Member> companyMembers_;

    // Fills the parts of a posting that follow from its company and category, including the
    // composed description. The caller still sets the id, title and headcount, and calls `stamp`
    // for the dates. It takes four draws: two for the position, one for the benefits and one for
    // the optional address line.
    void fillJob(Job& j, const Company& c, int subclass, int nature, int wage, int education,
                 int experience) {
        const JobSeed* seed = jobSeed(subclass);
        const CodeTable* jobsTable = d_.table("jobs");
        // The jobs table is a three-level tree linked by `parentid`. The first pass finds the
        // parent of the subclass, the second the parent of that category. They cannot be merged
        // into one pass, because the category row may come before the subclass row.
        int category = 0;
        for (const CodeRow& r : jobsTable->rows) {
            if (r.id == subclass) category = r.parentid;
        }
        int topclass = 0;
        for (const CodeRow& r : jobsTable->rows) {
            if (r.id == category) topclass = r.parentid;
        }
        j.uid = c.uid;
        j.company_id = c.id;
        j.companyname = c.companyname;
        j.topclass = topclass;
        j.category = category;
        j.subclass = subclass;
        j.category_cn = code("jobs", subclass);
        j.nature = nature;
        j.nature_cn = code("QS_jobs_nature", nature);
        j.subsite_id = c.district;
        j.district = c.sdistrict;
        j.sdistrict = 0;
        j.district_cn = c.district_cn;
        j.wage = wage;
        j.wage_cn = code("QS_wage", wage);
        j.education = education;
        j.education_cn = code("QS_education", education);
        j.experience = experience;
        j.experience_cn = code("QS_experience", experience);
        j.contact = c.contact;
        j.telephone = c.telephone;
        j.email = c.email;
        // Postings of one company are scattered up to 400 m around it, so they do not lie on a
        // single point of the map.
        std::tie(j.map_x, j.map_y) = scatter(rng_, c.map_x, c.map_y, 400);

        // Two education codes need their own wording: 8 stands for no requirement and 1 for junior
        // secondary school and above. The others append "and above" to the name from the table.
        // Experience works the same way below, with 7 for no requirement and 1 for new graduates.
        std::string edu = education == 8   ? std::string("学历不限")
                          : education == 1 ? std::string("初中及以上文化程度")
                                           : j.education_cn + "及以上学历";
        std::string exp = experience == 7   ? std::string("经验不限")
                          : experience == 1 ? std::string("接受应届毕业生")
                                            : j.experience_cn + "相关工作经验";
        j.contents = std::string("岗位职责：\n1、") + seed->duty1 + "；\n2、" + seed->duty2 +
                     "。\n任职要求：" + edu + "，" + exp + "；" + seed->skill + "。\n福利待遇：" +
                     kBenefits[rng_.range(0, 5)] + "。";
        if (rng_.range(0, 1) == 1) j.contents += "\n工作地点：" + c.district_cn + "，" + c.address + "。";
    }

    // Writes jobs with ids 1 to 200 in order, so that a job with a given id sits at index id - 1;
    // `job` and `activity` depend on that. The first eight belong to the demo company and have set
    // requirements, the others are drawn.
    void jobs() {
        // The demo company's eight jobs.
        struct Fixed {
            int subclass, wage, education, experience, amount;
        };
        const Fixed fixed[] = {{211, 6, 5, 3, 3}, {212, 6, 5, 3, 2}, {231, 7, 5, 4, 1}, {221, 5, 4, 3, 2},
                               {232, 5, 4, 3, 1}, {112, 8, 4, 4, 2}, {311, 4, 4, 3, 1}, {121, 4, 4, 7, 5}};
        int id = 0;
        for (const Fixed& f : fixed) {
            Job j;
            j.id = ++id;
            fillJob(j, d_.companies[0], f.subclass, 1, f.wage, f.education, f.experience);
            j.jobs_name = j.category_cn;
            j.amount = f.amount;
            // Job 8 is 40 days old against a validity of 30 days, which gives the demo company one
            // expired posting at all times.
            stamp(j, id == 8 ? 40 : rng_.range(1, 29));
            d_.jobs.push_back(std::move(j));
        }
        // The other 192 over companies 2-30 in turn, starting with the 上海 companies.
        std::vector<int> order;
        for (int c = 11; c <= 30; ++c) order.push_back(c);
        for (int c = 2; c <= 10; ++c) order.push_back(c);
        std::map<int, int> perCompany;
        while (id < 200) {
            ++id;
            const Company& c = d_.companies[order[(id - 9) % order.size()] - 1];
            std::vector<int> fits = subclassesFor(c.trade);
            // Adding the company id lets companies of the same industry start at different
            // categories. Company 11 is in industry 2 with nine categories: its first job uses
            // index 11 % 9 = 2, which is 214, and its second index 3, which is 231.
            int subclass = fits[(perCompany[c.id]++ + c.id) % fits.size()];
            const JobSeed* seed = jobSeed(subclass);

            int nature = 1;
            int wage = rng_.range(seed->wageLo, seed->wageHi);
            int education = rng_.range(seed->eduLo, seed->eduHi);
            int experience = rng_.range(seed->expLo, seed->expHi);
            // A single roll decides between the special cases. A category open to both forms is
            // part-time for 0 to 29 and an internship for 30 to 39; one open to internships alone
            // gets them for 0 to 39. Otherwise a roll of 90 or more lifts a wage code of at least
            // 6 to 8.
            int roll = rng_.range(0, 99);
            if (seed->partTime && roll < 30) {
                nature = 2;
                wage = rng_.range(1, 3);
            } else if (seed->intern && roll < 40) {
                nature = 3;
                wage = rng_.range(1, 3);
                experience = 1;
            } else if (wage >= 6 && roll >= 90) {
                wage = 8;
            }
            // These two run after the cases above and may override them: an internship that was
            // just given experience 1 can still end up with 7, no requirement. Each applies to
            // about one job in ten.
            if (rng_.range(0, 9) == 0) education = 8;
            if (rng_.range(0, 9) == 0) experience = 7;

            Job j;
            j.id = id;
            fillJob(j, c, subclass, nature, wage, education, experience);
            j.jobs_name = j.category_cn;
            // The random number is drawn only if another title exists, so adding one to a seed
            // shifts the stream for all later jobs.
            if (seed->altTitle && rng_.range(0, 2) == 0) j.jobs_name = seed->altTitle;
            // The upper bound leaves out 7, which means no requirement and must not earn a senior
            // title. The prefix goes on before the suffixes below, so it stays in front of
            // whichever base title was chosen.
            if (j.topclass == 2 && experience >= 4 && experience <= 6) j.jobs_name = "高级" + j.jobs_name;
            if (nature == 3) j.jobs_name += "（实习）";
            if (nature == 2) j.jobs_name += "（兼职）";
            j.amount = rng_.range(1, 10);
            // About one job in twenty was published more than 30 days ago and has expired.
            stamp(j, id % 20 == 8 ? rng_.range(31, 60) : rng_.range(1, 29));
            d_.jobs.push_back(std::move(j));
        }
        // Runs after all jobs are dated, so a company never looks older than its most recently
        // refreshed posting.
        for (Company& c : d_.companies) {
            for (const Job& j : d_.jobs) {
                if (j.company_id == c.id) c.refreshtime = std::max(c.refreshtime, j.refreshtime);
            }
        }
    }

    // Sets the dates, validity and click count of a posting. `ageDays` must be at least 1, so that
    // the publication time lies before now and the span to scale is positive. The refresh time
    // then falls between the two, below now because unit() stays under 1.
    void stamp(Job& j, int ageDays) {
        j.addtime = daysAgo(ageDays);
        j.refreshtime = j.addtime + static_cast<int64_t>(rng_.unit() * static_cast<double>(now_ - j.addtime));
        j.deadline_days = 30;
        // Validity counts from publication, so a refresh does not extend it. A job aged 29 days is
        // still open, one aged 31 has expired.
        j.deadline = j.addtime + 30 * kDay;
        j.click = rng_.range(0, 500);
        j.add_mode = 1;
    }

    // One counter for education, work and training entries together, so an entry id is unique
    // across the sections and not just within one.
    int entryId_ = 0;

    ResumeEntry education(const Resume& r, const char* school, const std::string& speciality, int level,
                          int endYear) {
        // Typical length of study in years, indexed by the education code, so `level` must lie
        // between 0 and 8. Level 5 takes four years: a degree finished in June 2016 starts in
        // September 2012.
        static const int years[] = {0, 3, 3, 3, 3, 4, 3, 4, 3};
        ResumeEntry e;
        e.id = ++entryId_;
        e.pid = r.id;
        e.uid = r.uid;
        e.section = Section::Education;
        e.startyear = endYear - years[level];
        e.startmonth = 9;
        e.endyear = endYear;
        e.endmonth = 6;
        e.school = school;
        e.speciality = speciality;
        e.education = level;
        e.education_cn = code("QS_education", level);
        return e;
    }

    ResumeEntry work(const Resume& r, const char* company, const std::string& job, const std::string& what,
                     int startYear, int startMonth, int endYear, int endMonth) {
        ResumeEntry e;
        e.id = ++entryId_;
        e.pid = r.id;
        e.uid = r.uid;
        e.section = Section::Work;
        e.startyear = startYear;
        e.startmonth = startMonth;
        // An end year of 0 marks a job still held. The flag is set, the end fields keep their
        // defaults, and `endMonth` is ignored.
        if (endYear == 0) {
            e.todate = 1;
        } else {
            e.endyear = endYear;
            e.endmonth = endMonth;
        }
        e.companyname = company;
        e.jobs = job;
        e.achievements = what;
        return e;
    }

    // Copies the personal data into the resume, texts included, so the two records are independent
    // afterwards. Call it once the personal record is complete; later changes there do not reach
    // the resume.
    void setBasic(Resume& r, const Personal& p) {
        r.fullname = p.realname;
        r.sex = p.sex;
        r.sex_cn = p.sex_cn;
        r.birthdate = p.birthday;
        r.education = p.education;
        r.education_cn = p.education_cn;
        r.major = p.major;
        r.major_cn = p.major_cn;
        r.experience = p.experience;
        r.experience_cn = p.experience_cn;
        r.residence = p.residence;
        r.telephone = p.phone;
        r.email = p.email;
    }

    // Sets the intention fields and their display texts. The lists are cleared first, which lets
    // `persons` reuse a copied resume and give it a different intention without leftovers from the
    // first.
    void setIntention(Resume& r, int current, int nature, int site, int district, const std::string& trade,
                      const std::vector<int>& subclasses, int wage) {
        r.current = current;
        r.current_cn = code("QS_current", current);
        r.nature = nature;
        r.nature_cn = code("QS_jobs_nature", nature);
        r.subsite_id = site;
        r.district = district;
        r.sdistrict = 0;
        r.district_cn = placeText(site, district);
        r.trade = trade;
        r.trade_cn.clear();
        size_t from = 0;
        // Splits the list at commas. For "10,5" the first round reads "10" and moves to 3, the
        // second finds no comma, takes the end of the text as the limit and reads "5", and the
        // start then lies past the end. An empty text or a trailing comma would hand std::stoi an
        // empty part, which makes it throw.
        while (from <= trade.size()) {
            size_t comma = trade.find(',', from);
            if (comma == std::string::npos) comma = trade.size();
            if (!r.trade_cn.empty()) r.trade_cn += ",";
            r.trade_cn += code("QS_trade", std::stoi(trade.substr(from, comma - from)));
            from = comma + 1;
        }
        r.intention_jobs_id.clear();
        r.intention_jobs.clear();
        for (int sub : subclasses) {
            // A throwaway job that serves only to carry the three levels found by `fillJobPath`.
            Job probe;
            fillJobPath(probe, sub);
            // One test serves both lists, so ids and names always receive their separators
            // together and the entries stay aligned.
            if (!r.intention_jobs_id.empty()) {
                r.intention_jobs_id += ",";
                r.intention_jobs += ",";
            }
            // Each intended job is stored as its full path, top class, category and subclass
            // joined by dots, with commas between the jobs.
            r.intention_jobs_id += std::to_string(probe.topclass) + "." + std::to_string(probe.category) +
                                   "." + std::to_string(sub);
            r.intention_jobs += code("jobs", sub);
        }
        r.wage = wage;
        r.wage_cn = code("QS_wage", wage);
    }

    // Resolves the same tree as `fillJob` but sets only the three levels. The order of the loops
    // matters, because the second one searches for the category that the first has found.
    void fillJobPath(Job& j, int subclass) {
        for (const CodeRow& r : d_.table("jobs")->rows) {
            if (r.id == subclass) j.category = r.parentid;
        }
        for (const CodeRow& r : d_.table("jobs")->rows) {
            if (r.id == j.category) j.topclass = r.parentid;
        }
        j.subclass = subclass;
    }

    Personal personal(int uid, const char* name, int sex, const std::string& birthday, int edu, int major,
                      int exp, const std::string& residence, const std::string& phone,
                      const std::string& email) {
        Personal p;
        p.uid = uid;
        p.realname = name;
        p.sex = sex;
        p.sex_cn = sex == 1 ? "男" : "女";
        p.birthday = birthday;
        p.education = edu;
        p.education_cn = code("QS_education", edu);
        p.major = major;
        // 0 means no major and gives an empty text without a table lookup.
        p.major_cn = major ? code("QS_major", major) : "";
        p.experience = exp;
        p.experience_cn = code("QS_experience", exp);
        p.residence = residence;
        p.phone = phone;
        p.email = email;
        return p;
    }

    // Adds all members in ascending user id: the demo person, the demo company, the twenty seeded
    // persons and then the other companies. It also writes the resumes with their entries and
    // skills. The two demo resumes come first, which fixes the index used for the spare-time
    // skills further down.
    void persons() {
        // demo_person, uid 1.
        Member demo;
        demo.uid = 1;
        demo.username = "demo_person";
        demo.password = "demo123";
        demo.utype = 2;
        demo.email = "zhangwei@example.com";
        demo.mobile = "13800138001";
        demo.mobile_audit = 1;
        demo.photo = "seed/photo/p01.png";
        demo.regtime = daysAgo(120);
        demo.lastlogin = daysAgo(1);
        d_.members.push_back(demo);
        for (const Member& m : companyMembers_) {
            if (m.uid == 2) d_.members.push_back(m);
        }

        Personal zw = personal(1, "张伟", 1, "1994-06-18", 5, 1, 4, "北京/海淀区", demo.mobile, demo.email);
        d_.personals.push_back(zw);

        Resume r1;
        r1.id = 1;
        r1.uid = 1;
        r1.title = "张伟的简历";
        r1.display = 1;
        setBasic(r1, zw);
        setIntention(r1, 1, 1, 4, 104, "1,2", {211, 212}, 6);
        r1.specialty =
            "五年Java后端开发经验，熟悉Spring Boot、MySQL和Redis，主导过订单系统的微服务改造。"
            "做事认真负责，善于与产品和测试团队协作，业余时间喜欢弹吉他和打篮球。";
        r1.photo = "seed/photo/p01.png";
        r1.video = "seed/video/r00.mp4";
        r1.addtime = daysAgo(110);
        r1.refreshtime = daysAgo(1);
        r1.click = 86;
        d_.resumes.push_back(r1);

        // Copying the first resume keeps the owner and the personal data. Everything that sets the
        // second apart is replaced, and its self-evaluation, photo and video are cleared, which
        // leaves a sparse resume next to a full one. The education and work entries below belong
        // to the first alone.
        Resume r2 = r1;
        r2.id = 2;
        r2.title = "张伟的简历（管理方向）";
        r2.display = 2;
        setIntention(r2, 2, 1, 4, 104, "1", {231}, 7);
        r2.specialty.clear();
        r2.photo.clear();
        r2.video.clear();
        r2.addtime = daysAgo(20);
        r2.refreshtime = r2.addtime;
        r2.click = 3;
        d_.resumes.push_back(r2);

        d_.entries.push_back(education(r1, "北京市第一〇一中学", "", 2, 2012));
        d_.entries.push_back(education(r1, "北京理工大学", "计算机科学与技术", 5, 2016));
        d_.entries.push_back(work(r1, "北京华信软件股份有限公司", "Java开发工程师",
                                  "参与银行核心业务系统开发，负责账户模块的接口设计与实现。", 2016, 7, 2019,
                                  6));
        d_.entries.push_back(work(r1, "北京云途网络科技有限公司", "高级Java开发工程师",
                                  "负责订单中心的微服务改造，接口平均响应时间下降了一半。", 2019, 7, 0, 0));
        ResumeEntry training;
        training.id = ++entryId_;
        training.pid = 1;
        training.uid = 1;
        training.section = Section::Training;
        training.startyear = 2018;
        training.startmonth = 3;
        training.endyear = 2018;
        training.endmonth = 5;
        training.agency = "北京中科软件培训中心";
        training.course = "微服务架构与云原生实践";
        training.description = "系统学习了服务拆分、容器部署和链路追踪，结业项目获评优秀。";
        d_.entries.push_back(training);

        // Runs on through the seeded skills below, so skill ids stay unique over both groups.
        int skillId = 0;
        d_.skills.push_back({++skillId, 1, 1, 4, "吉他教学", "弹吉他十年，可教零基础入门和简单弹唱"});
        d_.skills.push_back({++skillId, 1, 1, 4, "篮球陪练", "周末有空，可陪练投篮和基本战术"});
        d_.shields.push_back({1, 1, "猎头"});

        // person01 ... person20: uid and resume id 3 ... 22.
        const auto& seeds = personSeeds();
        for (size_t i = 0; i < seeds.size(); ++i) {
            const PersonSeed& s = seeds[i];
            int n = static_cast<int>(i) + 1;
            // Photos are numbered by user id and videos by person number: person 1 has photo p03
            // and video r01. `files` lists both ranges on that basis.
            int uid = n + 2;
            Member m;
            m.uid = uid;
            m.username = "person" + two(n);
            m.password = "demo123";
            m.utype = 2;
            m.email = m.username + "@example.com";
            m.mobile = "1370000" + two(uid / 100) + two(uid % 100);
            // Odd person numbers have a verified phone and even ones do not, so both states occur.
            m.mobile_audit = n % 2;
            m.photo = "seed/photo/p" + two(uid) + ".png";
            m.regtime = daysAgo(rng_.range(30, 300));
            m.lastlogin = daysAgo(rng_.range(0, 20));

            Personal p = personal(uid, s.name, s.sex, birthDay(s.age), s.education, s.major, s.experience,
                                  placeText(s.site, s.district), m.mobile, m.email);
            Resume r;
            r.id = uid;
            r.uid = uid;
            r.title = std::string(s.name) + "的简历";
            r.display = 1;
            setBasic(r, p);
            std::vector<int> wanted = {s.job1};
            if (s.job2) wanted.push_back(s.job2);
            setIntention(r, s.current, s.nature, s.site, s.district, s.trade, wanted, s.wage);
            r.specialty = s.specialty;
            r.photo = m.photo;
            r.video = "seed/video/r" + two(n) + ".mp4";
            // Each person lies a day further back than the one before, less 1 to 20 hours of
            // variation. As that is under 24 hours, the order is fixed: person 1 is the most
            // recently refreshed and person 20 the least.
            r.refreshtime = now_ - (n - 1) * kDay - rng_.range(1, 20) * kHour;
            // Normally one day after registration; the minimum keeps the creation from falling
            // after the refresh.
            r.addtime = std::min(r.refreshtime, m.regtime + kDay);
            r.click = rng_.range(5, 300);

            // Education: finished at the usual age for the level.
            static const int leaveAge[] = {0, 16, 19, 19, 22, 23, 26, 29, 23};
            int birthYear = std::stoi(p.birthday.substr(0, 4));
            // Capped at the current year so that nobody finishes in the future. At level 5,
            // someone born 22 years ago would finish at 23, which is next year, and gets this year
            // instead.
            int gradYear = std::min(birthYear + leaveAge[s.education], today_.year);
            d_.entries.push_back(education(r, s.school, s.speciality, s.education, gradYear));
            std::string jobName = code("jobs", s.job1);
            if (s.work2) {
                // The career is split halfway between graduation and now. With 2020 and 2024 the
                // first job runs from July 2020 to March 2022 and the second from April 2022 until
                // today, without gap or overlap.
                int mid = (gradYear + today_.year) / 2;
                d_.entries.push_back(work(r, s.work1, jobName,
                                          "负责" + jobName + "相关工作，表现优秀，多次获得部门表彰。",
                                          gradYear, 7, mid, 3));
                d_.entries.push_back(work(r, s.work2, jobName,
                                          "独立承担" + jobName + "岗位的核心工作，完成年度目标。", mid, 4, 0,
                                          0));
            } else {
                // Someone with experience code 1 or 2 has worked since July of last year, others
                // since graduating. For `current` 4 the job ended this January; any other value
                // passes an end year of 0, which marks it as still held.
                int start = s.experience <= 2 ? today_.year - 1 : gradYear;
                d_.entries.push_back(work(r, s.work1, jobName,
                                          "参与" + jobName + "岗位的日常工作，熟悉了行业和岗位要求。", start,
                                          7, s.current == 4 ? today_.year : 0, s.current == 4 ? 1 : 0));
            }

            // The account has to exist before its first resume. The usual gap of one day already
            // ensures that, and this line holds the order if the creation time was pulled back to
            // an early refresh.
            m.regtime = std::min(m.regtime, r.addtime - kHour);
            d_.members.push_back(m);
            d_.personals.push_back(p);
            d_.resumes.push_back(r);
        }
        for (const SkillSeed& s : skillSeeds()) {
            // The two demo resumes take indexes 0 and 1, so person n is at n + 1. Person 3 is
            // found at index 4, the resume with id 5.
            const Resume& r = d_.resumes[static_cast<size_t>(s.person) + 1];
            d_.skills.push_back({++skillId, r.id, r.uid, r.subsite_id, s.name, s.desc});
        }
        for (const Member& m : companyMembers_) {
            if (m.uid != 2) d_.members.push_back(m);
        }

        d_.bindings.push_back({0, "QQDEMO0001", 1, "张伟"});
        // This id appears again among the Weibo users below, while 1850123456 has no binding, so
        // the data holds both a linked and an unlinked user.
        d_.bindings.push_back({1, "2709531023", 1, "爱跑步的小王"});
        d_.weiboUsers.push_back({"2709531023", "爱跑步的小王"});
        d_.weiboUsers.push_back({"1850123456", "津门小李"});
    }

    // Uses the id as a position, which holds because `jobs` numbers its entries from 1 without
    // gaps. There is no range check, so callers must pass an existing id.
    const Job& job(int id) { return d_.jobs[static_cast<size_t>(id) - 1]; }
    // Searches by id and falls back to the first resume if there is no match, so the reference it
    // returns is always usable once `persons` has run.
    const Resume& resume(int id) {
        for (const Resume& r : d_.resumes) {
            if (r.id == id) return r;
        }
        return d_.resumes.front();
    }

    // Creates the traces that link persons and companies: applications, messages, favourites,
    // downloads and interviews. The ids in its fixed lists refer to records written by `jobs` and
    // `persons`.
    void activity() {
        static const char* const remarks[] = {"", "合适", "不合适", "待定", "未接通"};
        struct Apply {
            int resume, job, look, reply, daysAgo;
        };
        // Jobs 1 to 8 belong to the demo company, so eight of these nine applications arrive
        // there. The one for job 40 goes to company 13, whose turn it is in the rotation.
        const Apply applies[] = {{1, 1, 1, 1, 6}, {1, 3, 1, 0, 4}, {1, 40, 0, 0, 1},
                                 {3, 1, 0, 0, 2}, {4, 2, 1, 1, 5}, {5, 1, 1, 2, 7},
                                 {6, 5, 1, 3, 3}, {7, 3, 1, 4, 4}, {8, 2, 1, 0, 2}};
        int pmid = 0;
        // Every person's welcome message, read.
        for (const Member& m : d_.members) {
            if (m.utype != 2) continue;
            d_.pms.push_back(
                {++pmid, 0, m.uid, "欢迎加入Kelvaro招聘！完善简历后即可投递心仪的职位。", m.regtime + 60, 1});
        }
        int id = 0;
        for (const Apply& a : applies) {
            const Resume& r = resume(a.resume);
            const Job& j = job(a.job);
            Application app;
            app.id = ++id;
            app.resume_id = r.id;
            app.uid = r.uid;
            app.jobs_id = j.id;
            app.jobs_name = j.jobs_name;
            app.company_id = j.company_id;
            app.companyname = j.companyname;
            // The job may have been published more recently than the wanted day, and an
            // application cannot be older than its job.
            app.addtime = std::max(j.addtime, daysAgo(a.daysAgo));
            app.personal_look = a.look;
            app.reply_id = a.reply;
            // A reply takes precedence over the viewed state, and its code is the index into
            // `remarks`. Code 0 means no reply, which is why the first remark is never shown.
            app.reply_status = a.reply ? remarks[a.reply] : (a.look ? "企业已查看" : "企业未查看");
            d_.applications.push_back(app);
            // Raised on the stored job, since `job` returns a const reference. The counts match
            // the applications: job 1 ends with three, jobs 2 and 3 with two each.
            d_.jobs[static_cast<size_t>(j.id) - 1].countresume++;
            // Only an answered application produces a message, sent from the company's account to
            // the applicant 20 hours after the application and left unread.
            if (a.reply) {
                d_.pms.push_back({++pmid, j.uid, r.uid,
                                  "您申请的职位「" + j.jobs_name + "」收到企业回复：" + remarks[a.reply],
                                  app.addtime + 20 * kHour, 0});
            }
        }
        d_.pms.push_back({++pmid, 0, 1, "您的简历本周被3家企业查看", daysAgo(0) - 2 * kHour, 0});

        // Numbering restarts for each kind of record, as every list has its own ids. The downloads
        // are the exception in form: the extra one after the loop continues the same count.
        id = 0;
        for (int jobId : {2, 12, 45}) d_.jobFavorites.push_back({++id, 1, jobId, daysAgo(rng_.range(1, 10))});
        id = 0;
        for (int resumeId : {3, 4, 6}) d_.downloads.push_back({++id, 1, resumeId, daysAgo(rng_.range(1, 8))});
        d_.downloads.push_back({++id, 2, 1, daysAgo(3)});
        id = 0;
        for (int resumeId : {5, 7})
            d_.resumeFavorites.push_back({++id, 1, resumeId, daysAgo(rng_.range(1, 8))});
        d_.interviews.push_back({1, 1, 1, 3, daysAgo(2), 0});
        d_.interviews.push_back({2, 1, 3, 1, daysAgo(1), 1});
        id = 0;
        for (int companyId : {1, 2, 11})
            d_.attentions.push_back({++id, companyId, 1, daysAgo(rng_.range(0, 6))});
    }

    void home() {
        static const char* const slogans[] = {"名企直招 天天更新", "视频简历 让HR看见你"};
        // Each site gets one welcome picture and three carousel slides, numbered 0 to 3 in the
        // last field. The paths have to match those that `files` lists for the same site.
        for (const Subsite& s : d_.subsites) {
            std::string site = std::to_string(s.s_id);
            std::string first = "Kelvaro招聘 · " + s.s_sitename + "站";
            d_.ads.push_back({s.s_id, "welcome", "seed/ad/" + site + "_welcome.png", first, "", 0});
            d_.ads.push_back({s.s_id, "carousel", "seed/ad/" + site + "_1.png", first, "", 1});
            d_.ads.push_back({s.s_id, "carousel", "seed/ad/" + site + "_2.png", slogans[0], "", 2});
            d_.ads.push_back({s.s_id, "carousel", "seed/ad/" + site + "_3.png", slogans[1], "", 3});
        }
        const std::pair<const char*, int> words[] = {
            {"销售", 120},    {"会计", 96}, {"Java", 88}, {"客服", 80}, {"司机", 75},
            {"产品经理", 66}, {"普工", 60}, {"前端", 52}, {"行政", 47}, {"教师", 40}};
        int id = 0;
        for (const auto& [word, hot] : words) d_.hotwords.push_back({++id, word, hot});
        d_.about = {"Kelvaro招聘",
                    "Kelvaro招聘是面向本地求职者与企业的招聘服务，提供职位搜索、视频简历、地图找工作、"
                    "微招聘和招聘会信息，帮助求职者和企业高效对接。",
                    "4008208620"};
    }

    void news() {
        const auto& seeds = newsSeeds();
        int picture = 0;
        for (size_t i = 0; i < seeds.size(); ++i) {
            const NewsSeed& s = seeds[i];
            News n;
            n.id = static_cast<int>(i) + 1;
            n.type_id = s.type;
            n.subsite_id = s.site;
            n.title = s.title;
            const auto& pool = newsParagraphs(s.type);
            // The index varies the length of the items: 2, 3 or 4 paragraphs from the pool.
            int count = 2 + static_cast<int>(i % 3);  // with the lead: three to five paragraphs
            n.content = s.lead;
            // Starts at a different paragraph for each item and wraps around, so items of one type
            // do not read alike. Item 4 takes three paragraphs from a pool of five: 4, 0 and 1. As
            // at most four are taken, none repeats within an item.
            for (int k = 0; k < count; ++k)
                n.content += "\n" + pool[(i + static_cast<size_t>(k)) % pool.size()];
            // The number rises only for items with a picture: item 0 has n01 and item 2 has n02.
            // `newsPictureCategory` repeats this count, so the two must change together.
            if (newsHasPicture(static_cast<int>(i))) n.small_img = "seed/news/n" + two(++picture) + ".png";
            // Items are about two and a half days apart, rounded by integer division: the first is
            // 60 days old, the second 58 and the last, at index 23, 60 - 57 = 3.
            n.addtime = daysAgo(60 - static_cast<int>(i) * 5 / 2);
            n.click = rng_.range(20, 900);
            d_.news.push_back(std::move(n));
        }
    }

    // Gives every site three fairs, one running, one upcoming and one past, whatever the date of
    // the build. Venue, contact, industries and kind are parallel lists read with the same index,
    // so their orders must agree.
    void jobfairs() {
        struct Venue {
            const char* address;
            double lon, lat;
        };
        const std::map<int, std::vector<Venue>> venues = {
            {4,
             {{"北京展览馆（西直门外大街135号）", 116.337530, 39.942150},
              {"北京人才市场（海淀区西三环北路56号）", 116.309812, 39.935301},
              {"国家会议中心（朝阳区天辰东路7号）", 116.389523, 40.002416}}},
            {5,
             {{"上海展览中心（静安区延安中路1000号）", 121.452271, 31.225582},
              {"上海人才大厦（静安区梅园路77号）", 121.456892, 31.247611},
              {"上海世博展览馆（浦东新区国展路1099号）", 121.494701, 31.186540}}},
            {6,
             {{"天津梅江会展中心（河西区友谊南路）", 117.223810, 39.062170},
              {"天津人才市场（和平区南京路168号）", 117.203150, 39.121980},
              {"天津国际展览中心（河东区红星路）", 117.242660, 39.125030}}},
        };
        const std::map<int, std::vector<std::pair<const char*, const char*>>> contacts = {
            {4, {{"王老师", "010-68310000"}, {"刘老师", "010-88351234"}, {"张老师", "010-84372000"}}},
            {5, {{"陈老师", "021-62790000"}, {"李老师", "021-63588888"}, {"周老师", "021-50671000"}}},
            {6, {{"赵老师", "022-23568000"}, {"孙老师", "022-27301111"}, {"钱老师", "022-24125000"}}},
        };
        const std::vector<std::vector<int>> trades = {{1, 5, 10}, {1, 2, 3, 4, 7}, {9, 12, 11, 14}};
        int id = 0;
        for (const Subsite& s : d_.subsites) {
            struct Kind {
                std::string title;
                // `startIn` is counted in days from today and may be negative; `days` is the
                // length of the fair including its first day.
                int startIn, days;
                const char* intro;
            };
            std::string year = std::to_string(today_.year);
            const Kind kinds[] = {
                {s.s_sitename + "人才市场综合招聘会", 0, 2,
                 "本次招聘会为综合性招聘活动，涵盖软件、金融、零售等多个行业，现场设置简历指导和政策咨询服务"
                 "，"
                 "求职者请携带个人简历和相关证书入场。"},
                {year + s.s_sitename + "高校毕业生专场招聘会", 10, 2,
                 "专场面向应届及往届高校毕业生，参会企业提供技术研发、产品设计、教育培训等岗位，"
                 "现场可进行初步面试。"},
                {s.s_sitename + "制造业与物流专场招聘会", -20, 1,
                 "专场汇集制造、物流、餐饮和化工等行业企业，提供普工、技工、司机、厨师等大量岗位。"},
            };
            for (int k = 0; k < 3; ++k) {
                // at() throws for a site without an entry, so a new branch site needs venues and
                // contacts here before the data can be built.
                const Venue& v = venues.at(s.s_id)[static_cast<size_t>(k)];
                Jobfair f;
                f.id = ++id;
                f.subsite_id = s.s_id;
                f.title = kinds[k].title;
                f.address = v.address;
                f.holddate_start = dayStart(now_) + kinds[k].startIn * kDay;
                // The end is the midnight that opens the last day, not the one that closes it. A
                // two-day fair ends one day after its start, and a one-day fair has equal start
                // and end.
                f.holddate_end = f.holddate_start + (kinds[k].days - 1) * kDay;
                f.introduction = kinds[k].intro;
                f.trade = trades[static_cast<size_t>(k)];
                for (int t : f.trade) f.trade_cn.push_back(code("QS_trade", t));
                f.contact = contacts.at(s.s_id)[static_cast<size_t>(k)].first;
                f.phone = contacts.at(s.s_id)[static_cast<size_t>(k)].second;
                f.map_x = v.lon;
                f.map_y = v.lat;
                d_.jobfairs.push_back(std::move(f));
            }
        }
    }

    // Writes the short job and resume notices, which stand apart from the member accounts and
    // carry their own contact data. Both loops follow the same pattern: set the place, take the
    // dates from `microTimes`, and mark single ids as exceptions so that the less common states
    // occur too.
    void micro() {
        struct JobPost {
            int site, district;
            const char *jobname, *comname, *detailed, *contact, *tel;
            int amount;
        };
        const JobPost posts[] = {
            {4, 104, "店员", "海淀区老张便利店", "负责收银、理货和店面清洁，早晚两班倒，包午餐。", "张先生",
             "13911112222", 2},
            {4, 103, "送餐员", "朝阳区小李快餐", "负责附近写字楼的午餐配送，自备电动车，按单提成。", "李女士",
             "13911113333", 3},
            {4, 102, "家政保洁", "西城区顺心家政服务部", "负责家庭日常保洁，工作时间灵活，有经验者优先。",
             "王阿姨", "13911114444", 5},
            {4, 105, "收银员", "丰台区鲜多多生鲜超市", "负责超市收银和顾客服务，月休四天，有社保。", "赵店长",
             "13911115555", 2},
            {5, 202, "咖啡师", "徐汇区街角咖啡馆", "负责咖啡制作和吧台清洁，会拉花者优先，可培训。", "陈小姐",
             "13611116666", 1},
            {5, 205, "理货员", "普陀区万家便利仓", "负责商品上架、盘点和补货，做五休二。", "刘先生",
             "13611117777", 4},
            {5, 201, "发传单", "黄浦区乐学教育", "周末在商圈派发课程传单，日结工资。", "周老师",
             "13611118888", 6},
            {5, 208, "保安", "浦东新区金桥物业管理处", "负责小区巡逻和门岗值守，包住，需能上夜班。", "吴主管",
             "13611119999", 3},
            {6, 301, "面点师", "和平区老街包子铺", "负责包子、馒头等面点制作，早班，包吃住。", "孙师傅",
             "13812121212", 1},
            {6, 307, "搬运工", "滨海新区港华仓储", "负责仓库货物装卸和搬运，按件计酬，多劳多得。", "马队长",
             "13812123434", 8},
            {6, 304, "洗车工", "南开区洁亮洗车行", "负责车辆清洗和简单美容，有经验者优先，可学技术。",
             "郑老板", "13812125656", 2},
            {6, 0, "导购员", "天津和平路服装店", "负责店内服装销售和陈列，底薪加提成。", "冯店长",
             "13812127878", 2},
        };
        int id = 0;
        for (const JobPost& p : posts) {
            SimpleJob s;
            s.id = ++id;
            s.jobname = p.jobname;
            s.comname = p.comname;
            s.subsite_id = p.site;
            s.district = p.district;
            s.district_cn = detail::siteName(p.site);
            // The names sit one level away from the ids: `district_cn` holds the site name and
            // `sdistrict_cn` the name of the district. The latter keeps its default if the
            // district is not found.
            if (const District* d = codes::district(d_.subsites, p.district))
                s.sdistrict_cn = d->categoryname;
            s.amount = p.amount;
            s.detailed = p.detailed;
            s.contact = p.contact;
            s.tel = p.tel;
            s.pwd = "1234";
            s.is_edit_tel = id == 2 ? 0 : 1;
            s.validity = 30;
            // Notices 4 and 9 are expired; among the short resumes it is 5 and 10.
            microTimes(s.addtime, s.refreshtime, s.deadline, id == 4 || id == 9);
            s.click = rng_.range(5, 200);
            d_.simpleJobs.push_back(std::move(s));
        }

        struct ResumePost {
            int site, district;
            const char* uname;
            int sex, age, experience;
            const char *category, *detailed, *tel;
        };
        const ResumePost resumes[] = {
            {4, 104, "小王", 1, 22, 1, "店员", "刚毕业，能吃苦，希望找一份附近的店员工作。", "13522220001"},
            {4, 103, "李姐", 2, 45, 5, "家政保洁", "做家政八年，干活利索，有雇主推荐。", "13522220002"},
            {4, 107, "赵师傅", 1, 38, 6, "司机", "C1驾照十年，熟悉北京路况，可开商务车。", "13522220003"},
            {4, 101, "小陈", 2, 20, 1, "服务员", "在校学生，周末和寒暑假可以兼职。", "13522220004"},
            {5, 202, "Lily", 2, 24, 3, "咖啡师", "两年咖啡馆工作经验，会拉花和手冲。", "13522220005"},
            {5, 206, "老周", 1, 50, 6, "保安", "退伍军人，身体好，有物业保安经验。", "13522220006"},
            {5, 207, "小刘", 1, 23, 2, "快递员", "有电动车，熟悉杨浦区道路，可以马上上岗。", "13522220007"},
            {5, 204, "小杨", 2, 26, 3, "收银员", "三年超市收银经验，细心负责。", "13522220008"},
            {6, 301, "小孙", 1, 27, 3, "厨师", "会做津菜和家常菜，有饭店后厨经验。", "13522220009"},
            {6, 305, "马大姐", 2, 42, 5, "保洁", "做过写字楼保洁，可以上早班。", "13522220010"},
            {6, 307, "小何", 1, 25, 3, "叉车司机", "持叉车证，在港区仓库干过三年。", "13522220011"},
            {6, 304, "小吴", 2, 21, 1, "导购员", "性格开朗，喜欢与人打交道，想做服装导购。", "13522220012"},
        };
        id = 0;
        for (const ResumePost& p : resumes) {
            SimpleResume s;
            s.id = ++id;
            s.uname = p.uname;
            s.sex = p.sex;
            s.sex_cn = p.sex == 1 ? "男" : "女";
            s.birthday = birthDay(p.age);
            s.experience = p.experience;
            s.experience_cn = code("QS_experience", p.experience);
            s.category = p.category;
            s.subsite_id = p.site;
            s.district = p.district;
            s.district_cn = detail::siteName(p.site);
            if (const District* d = codes::district(d_.subsites, p.district))
                s.sdistrict_cn = d->categoryname;
            s.detailed = p.detailed;
            s.tel = p.tel;
            s.pwd = "1234";
            s.is_edit_tel = id == 3 ? 0 : 1;
            s.validity = 30;
            microTimes(s.addtime, s.refreshtime, s.deadline, id == 5 || id == 10);
            s.click = rng_.range(5, 200);
            d_.simpleResumes.push_back(std::move(s));
        }
    }

    // Refreshed 0-25 days ago; an expired notice was published 40 days ago.
    void microTimes(int64_t& addtime, int64_t& refreshtime, int64_t& deadline, bool expired) {
        if (expired) {
            addtime = daysAgo(40);
            refreshtime = daysAgo(rng_.range(15, 25));
        } else {
            refreshtime = daysAgo(rng_.range(0, 25));
            addtime = refreshtime - rng_.range(0, 3) * kDay;
        }
        // Guards the rule that a refresh never precedes publication, should the ranges above be
        // changed.
        refreshtime = std::max(refreshtime, addtime);
        deadline = addtime + 30 * kDay;
    }

    // Lists the asset paths by counting, not by collecting them from the records. The upper limits
    // repeat the sizes of the seed lists: 30 companies, user ids up to 22, 12 news pictures and 20
    // persons. Whoever extends a seed list or changes a path pattern has to adjust it here as
    // well.
    void files() {
        std::vector<std::string>& f = d_.files;
        f.push_back("seed/logo/default.png");
        for (int i = 1; i <= 30; ++i) f.push_back("seed/logo/c" + two(i) + ".png");
        for (int i = 0; i <= 22; ++i) f.push_back("seed/photo/p" + two(i) + ".png");
        for (const Subsite& s : d_.subsites) {
            std::string site = std::to_string(s.s_id);
            f.push_back("seed/ad/" + site + "_welcome.png");
            for (int k = 1; k <= 3; ++k) f.push_back("seed/ad/" + site + "_" + std::to_string(k) + ".png");
        }
        for (int i = 1; i <= 12; ++i) f.push_back("seed/news/n" + two(i) + ".png");
        for (int i = 0; i <= 20; ++i) f.push_back("seed/video/r" + two(i) + ".mp4");
        f.push_back("seed/video/company1.mp4");
    }
};

}  // namespace

namespace detail {

// Uses the numbering of `companies`, where the id is the row plus one. An id outside the list
// gives an empty string.
std::string companyShortName(int companyId) {
    const auto& seeds = companySeeds();
    if (companyId < 1 || companyId > static_cast<int>(seeds.size())) return "";
    return seeds[static_cast<size_t>(companyId) - 1].shortName;
}

// Finds the type name of the n-th news picture by counting the way `news` does. For n = 2 it
// passes over index 1 and stops at index 2, whose type is 4. Numbers below 1 or above the last
// picture give an empty string. The tables are built anew for a hit, so this is not meant for
// frequent calls.
std::string newsPictureCategory(int n) {
    const auto& seeds = newsSeeds();
    int picture = 0;
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (!newsHasPicture(static_cast<int>(i))) continue;
        if (++picture == n) return codes::name(codes::tables(codes::subsites()), "news", seeds[i].type);
    }
    return "";
}

// Keeps its own copy of the sites, built at the first call, and so works without a `Builder` or a
// finished `DemoData`. An unknown id gives an empty string.
std::string siteName(int siteId) {
    static const std::vector<Subsite> sites = codes::subsites();
    const Subsite* s = codes::subsite(sites, siteId);
    return s ? s->s_sitename : "";
}

}  // namespace detail

// The pointer leads into `tables` and stays valid only while that vector is neither changed nor
// destroyed. An unknown type gives nullptr; `fillJob` and `fillJobPath` use the result directly,
// so the "jobs" table has to be present.
const CodeTable* DemoData::table(std::string_view categorytype) const {
    for (const CodeTable& t : tables) {
        if (t.categorytype == categorytype) return &t;
    }
    return nullptr;
}

// Each call starts a new `Builder` and with it the random stream from its seed, so the result
// depends on `now` alone and calls do not affect each other.
DemoData build(int64_t now) {
    return Builder(now).run();
}

}  // namespace service::demo
