/*
 * Builds the demo data in memory for a fixed time and checks that it is consistent in itself,
 * without starting a service or opening a store. Most tests read one shared build through small
 * lookup helpers, so they must leave it unchanged and may run in any order; the tests of time
 * build further sets of their own. Rows carry both the id of a code or place and a copy of its
 * name or parent, and the checks compare the two. The last tests render the listed files and look
 * at picture sizes and at the box structure of the videos.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "base/Dates.h"
#include "gfx/Image.h"
#include "service/demo/DemoData.h"

namespace {

using namespace service::demo;

// Every age and deadline below is measured from this value, not from the real clock, so the
// results do not depend on the day the tests run.
constexpr int64_t kNow = 1780000000;  // a fixed seeding time
constexpr int64_t kDay = 86400;

// Built on the first call and kept until the program ends, so the pointers that row() and
// district() return stay valid throughout a test.
const DemoData& data() {
    static const DemoData d = build(kNow);
    return d;
}

// True when the table exists and holds the id under the given name; without a name the id alone is
// enough. An unknown table gives false instead of a crash.
bool hasRow(std::string_view table, int id, std::string_view name = {}) {
    const CodeTable* t = data().table(table);
    if (!t) return false;
    for (const CodeRow& r : t->rows) {
        // Ids are unique within a table (IdsAreUnique checks it), so the first match decides and
        // the search need not go on.
        if (r.id == id) return name.empty() || r.categoryname == name;
    }
    return false;
}

// Null when the id is absent. The table itself must exist, since the result of table() is used
// without a check; callers here pass "jobs", whose presence AmountsOfEachKind asserts.
const CodeRow* row(std::string_view table, int id) {
    for (const CodeRow& r : data().table(table)->rows) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// Searches the districts of all subsites, so the caller can compare the found subsite_id with the
// one its row claims. Null when no district has the id.
const District* district(int id) {
    for (const Subsite& s : data().subsites) {
        for (const District& d : s.districts) {
            if (d.id == id) return &d;
        }
    }
    return nullptr;
}

double metres(double lon1, double lat1, double lon2, double lat2) {
    auto rad = [](double deg) { return deg * std::numbers::pi / 180; };
    // The cosines shrink a difference in longitude as the latitude grows; without them east-west
    // distances would come out too long away from the equator.
    double a = std::pow(std::sin(rad(lat2 - lat1) / 2), 2) +
               std::cos(rad(lat1)) * std::cos(rad(lat2)) * std::pow(std::sin(rad(lon2 - lon1) / 2), 2);
    return 2 * 6371000 * std::asin(std::sqrt(a));
}

// `key` must return by value, because its return type becomes the set's element type, and that
// type must be ordered and printable. rows.front() stands inside decltype and is never run, so an
// empty list is fine.
template <typename T, typename Key>
void expectUnique(const std::vector<T>& rows, Key key, const char* what) {
    std::set<decltype(key(rows.front()))> seen;
    // insert() reports false in `second` when the key was already there, so every repeat is named,
    // not only the first.
    for (const T& r : rows) EXPECT_TRUE(seen.insert(key(r)).second) << what << " repeats " << key(r);
}

TEST(DemoData, SameTimeGivesSameData) {
    DemoData again = build(kNow);
    EXPECT_TRUE(again == data());
    // Only the times move with the seeding time.
    DemoData later = build(kNow + 7 * kDay);
    // Stops the test before index 41 is used on lists that differ in length.
    ASSERT_EQ(later.jobs.size(), data().jobs.size());
    EXPECT_EQ(later.jobs[41].jobs_name, data().jobs[41].jobs_name);
    // Job 41 stands as a sample: its name stays, and its time moves by exactly the seven days
    // added to the seeding time.
    EXPECT_EQ(later.jobs[41].addtime - data().jobs[41].addtime, 7 * kDay);
}

// Seeding at the edges of a year or on a leap day still gives real birth days, in the past, of
// working age; and job fairs on the day promised.
TEST(DemoData, BirthDaysAndFairDaysHoldAtAnySeedingTime) {
    const int64_t times[] = {1798732800 - 8 * 3600,  // 2027-01-01 00:00 in UTC+8
                             1798732800 - 8 * 3600 - 1, 1835409600, kNow};
    for (int64_t now : times) {
        SCOPED_TRACE(now);
        DemoData d = build(now);
        // Birth days come from three kinds of rows; gathering them as text lets one loop check
        // them all.
        std::vector<std::string> days;
        for (const Personal& p : d.personals) days.push_back(p.birthday);
        for (const Resume& r : d.resumes) days.push_back(r.birthdate);
        for (const SimpleResume& s : d.simpleResumes) days.push_back(s.birthday);
        for (const std::string& day : days) {
            std::optional<int64_t> t = base::dates::parse(day, base::dates::Pattern::Day);
            // Must stop here on failure, since the next lines read the parsed value.
            ASSERT_TRUE(t.has_value()) << day;
            // Years are counted as 365 days without leap days, so 16 of them are 5840 days, a few
            // less than 16 calendar years. Somebody whose sixteenth birthday is today therefore
            // still passes.
            EXPECT_LT(*t, now - 16 * 365 * kDay) << day;
            EXPECT_GT(*t, now - 70 * 365 * kDay) << day;
        }
        int running = 0;
        // The end is stretched by a day so that the last day counts in full: a fair whose start
        // and end are equal runs for 86400 seconds from that moment, the final instant excluded.
        for (const Jobfair& f : d.jobfairs) running += f.holddate_start <= now && now < f.holddate_end + kDay;
        EXPECT_EQ(running, 3);
    }
}

TEST(DemoData, AmountsOfEachKind) {
    const DemoData& d = data();
    EXPECT_EQ(d.subsites.size(), 3u);
    for (const Subsite& s : d.subsites) EXPECT_EQ(s.districts.size(), 8u) << s.s_sitename;
    EXPECT_EQ(d.companies.size(), 30u);
    EXPECT_EQ(d.jobs.size(), 200u);
    // The sum of 21 persons (demo_person and person01 to person20) and 30 company accounts
    // (demo_company and hr02 to hr30).
    EXPECT_EQ(d.members.size(), 51u);
    EXPECT_EQ(d.resumes.size(), 22u);
    EXPECT_EQ(d.news.size(), 24u);
    EXPECT_EQ(d.jobfairs.size(), 9u);
    EXPECT_EQ(d.simpleJobs.size(), 12u);
    EXPECT_EQ(d.simpleResumes.size(), 12u);
    EXPECT_EQ(d.hotwords.size(), 10u);
    EXPECT_EQ(d.ads.size(), 12u);

    for (const char* t :
         {"QS_trade", "QS_education", "QS_experience", "QS_major", "QS_wage", "QS_current", "QS_jobs_nature",
          "QS_scale", "QS_company_type", "jobs", "district", "news", "simple"}) {
        // Asserted before the rows are read, as table() can return null.
        ASSERT_NE(d.table(t), nullptr) << t;
        EXPECT_FALSE(d.table(t)->rows.empty()) << t;
    }
    // Every company has six to eight jobs; the demo company eight.
    std::map<int, int> perCompany;
    for (const Job& j : d.jobs) perCompany[j.company_id]++;
    // With 200 jobs in all, the other 29 companies share 192, which with six or seven each means
    // 18 companies with seven and 11 with six.
    EXPECT_EQ(perCompany[1], 8);
    // operator[] adds a zero for a company without jobs, so such a company fails the check instead
    // of being passed over.
    for (int c = 2; c <= 30; ++c) EXPECT_TRUE(perCompany[c] == 6 || perCompany[c] == 7) << c;
}

TEST(DemoData, IdsAreUnique) {
    const DemoData& d = data();
    expectUnique(
        d.members, [](const Member& m) { return m.uid; }, "uid");
    expectUnique(
        d.members, [](const Member& m) { return m.username; }, "username");
    expectUnique(
        d.members, [](const Member& m) { return m.mobile; }, "mobile");
    expectUnique(
        d.members, [](const Member& m) { return m.email; }, "email");
    expectUnique(
        d.companies, [](const Company& c) { return c.id; }, "company");
    expectUnique(
        d.companies, [](const Company& c) { return c.uid; }, "company uid");
    expectUnique(
        d.companies, [](const Company& c) { return c.companyname; }, "company name");
    expectUnique(
        d.jobs, [](const Job& j) { return j.id; }, "job");
    expectUnique(
        d.resumes, [](const Resume& r) { return r.id; }, "resume");
    expectUnique(
        d.entries, [](const ResumeEntry& e) { return e.id; }, "entry");
    expectUnique(
        d.skills, [](const SkillEntry& s) { return s.id; }, "skill");
    expectUnique(
        d.applications, [](const Application& a) { return a.id; }, "application");
    expectUnique(
        d.pms, [](const Pms& p) { return p.pmid; }, "message");
    expectUnique(
        d.news, [](const News& n) { return n.id; }, "news");
    expectUnique(
        d.jobfairs, [](const Jobfair& f) { return f.id; }, "fair");
    expectUnique(
        d.simpleJobs, [](const SimpleJob& s) { return s.id; }, "micro job");
    expectUnique(
        d.simpleResumes, [](const SimpleResume& s) { return s.id; }, "micro resume");
    expectUnique(
        d.files, [](const std::string& f) { return f; }, "file");
    // Ids are unique only within their own table; the same number may stand for a trade in one and
    // a wage in another.
    for (const CodeTable& t : d.tables) {
        expectUnique(
            t.rows, [](const CodeRow& r) { return r.id; }, t.categorytype.c_str());
        // A parent is listed before its children, one level up.
        std::map<int, int> levels;
        for (const CodeRow& r : t.rows) {
            if (r.parentid == 0) {
                EXPECT_EQ(r.level, 1) << t.categorytype << " " << r.id;
            } else {
                // Levels are filled in as the rows are read, so a child placed before its parent
                // fails here. Without this stop, operator[] would invent a parent of level 0.
                ASSERT_TRUE(levels.count(r.parentid)) << t.categorytype << " " << r.id;
                EXPECT_EQ(r.level, levels[r.parentid] + 1) << t.categorytype << " " << r.id;
            }
            levels[r.id] = r.level;
        }
    }
}

TEST(DemoData, AccountsAreThePromisedOnes) {
    const DemoData& d = data();
    struct Case {
        int uid;
        const char* username;
        int utype;
    };
    // The numbering shifts between the groups: person n has uid n + 2, so person20 is 22, and hr n
    // has uid n + 21, so hr02 is 23 and hr30 is 51.
    for (const Case& c : {Case{1, "demo_person", 2}, Case{2, "demo_company", 1}, Case{3, "person01", 2},
                          Case{22, "person20", 2}, Case{23, "hr02", 1}, Case{51, "hr30", 1}}) {
        // Members are stored in uid order from 1, and other tests rely on the same step from uid
        // to index. A gap or a new order would make them read the wrong member.
        const Member& m = d.members[static_cast<size_t>(c.uid) - 1];
        EXPECT_EQ(m.uid, c.uid);
        EXPECT_EQ(m.username, c.username);
        EXPECT_EQ(m.utype, c.utype);
        EXPECT_EQ(m.password, "demo123");
    }
    EXPECT_EQ(d.companies[0].uid, 2);
    EXPECT_EQ(d.companies[0].companyname, "北京凯瓦罗科技有限公司");
    EXPECT_EQ(d.companies[0].audit, 1);
    EXPECT_FALSE(d.companies[0].video.empty());
    int demoResumes = 0;
    // The comparison adds 1 or 0, so the sum is the number of matching rows.
    for (const Resume& r : d.resumes) demoResumes += r.uid == 1;
    EXPECT_EQ(demoResumes, 2);
    int unread = 0, all = 0;
    for (const Pms& p : d.pms) {
        if (p.msgtouid != 1) continue;
        ++all;
        unread += p.read == 0;
    }
    EXPECT_EQ(all, 3);
    EXPECT_EQ(unread, 2);
}

TEST(DemoData, CompaniesUseExistingCodesAndPlaces) {
    const DemoData& d = data();
    std::map<int, const Member*> members;
    for (const Member& m : d.members) members[m.uid] = &m;
    for (const Company& c : d.companies) {
        SCOPED_TRACE(c.companyname);
        // Stops before operator[] could insert a null pointer that the next line would follow.
        ASSERT_TRUE(members.count(c.uid));
        EXPECT_EQ(members[c.uid]->utype, 1);
        // The logo is kept in both rows, and the two must name the same file.
        EXPECT_EQ(members[c.uid]->logo, c.logo);
        EXPECT_TRUE(hasRow("QS_company_type", c.nature, c.nature_cn));
        EXPECT_TRUE(hasRow("QS_trade", c.trade, c.trade_cn));
        EXPECT_TRUE(hasRow("QS_scale", c.scale, c.scale_cn));
        const District* dist = district(c.sdistrict);
        ASSERT_NE(dist, nullptr);
        // Field names differ between the kinds of rows: in a company `district` holds the subsite
        // and `sdistrict` the district, while a job or resume uses `subsite_id` and `district`.
        EXPECT_EQ(dist->subsite_id, c.district);
        // The company lies within 650 m of the point given for its district, so a search by place
        // and one by distance agree roughly.
        EXPECT_LE(metres(c.map_x, c.map_y, dist->map_x, dist->map_y), 650);
        EXPECT_GE(c.refreshtime, c.addtime);
        EXPECT_LE(c.addtime, kNow - 30 * kDay);
        EXPECT_TRUE(c.telephone.size() == 11 && c.telephone[0] == '1');
        EXPECT_FALSE(c.contents.empty());
    }
}

TEST(DemoData, JobsUseExistingCodesAndTheirCompany) {
    const DemoData& d = data();
    std::set<int> tops, wages, educations, experiences, natures;
    int expired = 0;
    for (const Job& j : d.jobs) {
        SCOPED_TRACE(j.id);
        // Both bounds are asserted first, because the id less one is used as an index into the
        // companies.
        ASSERT_GE(j.company_id, 1);
        ASSERT_LE(j.company_id, 30);
        const Company& c = d.companies[static_cast<size_t>(j.company_id) - 1];
        EXPECT_EQ(j.uid, c.uid);
        EXPECT_EQ(j.companyname, c.companyname);
        EXPECT_EQ(j.subsite_id, c.district);
        const District* dist = district(j.district);
        ASSERT_NE(dist, nullptr);
        // A job need not be in its company's own district, only in a district of the same subsite.
        EXPECT_EQ(dist->subsite_id, j.subsite_id);
        EXPECT_LE(metres(j.map_x, j.map_y, c.map_x, c.map_y), 500);
        // Walks the category tree from the leaf upwards: subclass is a row of level 3, its parent
        // is category, and that row's parent is topclass.
        const CodeRow* sub = row("jobs", j.subclass);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->level, 3);
        EXPECT_EQ(sub->parentid, j.category);
        EXPECT_EQ(row("jobs", j.category)->parentid, j.topclass);
        // Despite its name, category_cn repeats the name of the subclass row, not that of the
        // category above it.
        EXPECT_EQ(sub->categoryname, j.category_cn);
        EXPECT_TRUE(hasRow("QS_wage", j.wage, j.wage_cn));
        EXPECT_TRUE(hasRow("QS_education", j.education, j.education_cn));
        EXPECT_TRUE(hasRow("QS_experience", j.experience, j.experience_cn));
        EXPECT_TRUE(hasRow("QS_jobs_nature", j.nature, j.nature_cn));
        EXPECT_GE(j.amount, 1);
        EXPECT_LE(j.amount, 10);
        // A job is open for 30 days from when it was added, so one added 31 days before the
        // seeding time has been expired for a day.
        EXPECT_EQ(j.deadline, j.addtime + 30 * kDay);
        EXPECT_GE(j.refreshtime, j.addtime);
        EXPECT_LE(j.refreshtime, kNow);
        // Jobs may be older than their 30 days, which is how some of them come to be expired.
        EXPECT_GE(j.addtime, kNow - 61 * kDay);
        EXPECT_EQ(j.telephone, c.telephone);
        tops.insert(j.topclass);
        wages.insert(j.wage);
        educations.insert(j.education);
        experiences.insert(j.experience);
        natures.insert(j.nature);
        expired += j.deadline < kNow;
    }
    // These sets hold the codes the jobs really used. Equality proves both that each listed code
    // has at least one job, so a filter on it finds something, and that no other code occurs.
    EXPECT_EQ(tops, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(wages, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(educations, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(experiences, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(natures, (std::set<int>{1, 2, 3}));
    EXPECT_GE(expired, 8);
    EXPECT_LE(expired, 12);
    // Index 7 is the job with id 8 and the last of the eight that belong to company 1.
    EXPECT_LT(d.jobs[7].deadline, kNow) << "the demo company's job 8 has expired";
    // Refreshed within 3, 7, 15 and 30 days: four different amounts.
    std::set<int> counts;
    for (int days : {3, 7, 15, 30}) {
        int n = 0;
        // Each window contains the shorter ones, so the amounts cannot fall from 3 to 30 days.
        // Four different values therefore mean that every wider choice adds at least one job.
        for (const Job& j : d.jobs) n += j.refreshtime >= kNow - days * kDay;
        counts.insert(n);
    }
    EXPECT_EQ(counts.size(), 4u);
}

TEST(DemoData, ResumesAndActivityPointAtExistingRows) {
    const DemoData& d = data();
    // Maps a resume id to its row, so the later loops can compare owners and subsites as well as
    // prove that the id exists.
    std::map<int, const Resume*> resumes;
    for (const Resume& r : d.resumes) resumes[r.id] = &r;
    for (const Resume& r : d.resumes) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(d.members[static_cast<size_t>(r.uid) - 1].utype, 2);
        EXPECT_TRUE(hasRow("QS_education", r.education, r.education_cn));
        // Zero means that no major is given; any other value must be a known code.
        EXPECT_TRUE(r.major == 0 || hasRow("QS_major", r.major, r.major_cn));
        EXPECT_TRUE(hasRow("QS_experience", r.experience, r.experience_cn));
        EXPECT_TRUE(hasRow("QS_current", r.current, r.current_cn));
        EXPECT_TRUE(hasRow("QS_wage", r.wage, r.wage_cn));
        EXPECT_TRUE(hasRow("QS_jobs_nature", r.nature, r.nature_cn));
        const District* dist = district(r.district);
        ASSERT_NE(dist, nullptr);
        EXPECT_EQ(dist->subsite_id, r.subsite_id);
        // Every intended job path walks down the category tree.
        size_t from = 0;
        // Splits a comma-separated list of "top.category.sub" paths. For "1.7.40,2.9.55" the first
        // comma is at 6, giving "1.7.40" and a new start of 7; no further comma is found, so the
        // second path runs to the size, 13, and the start of 14 ends the loop. An empty list has
        // no paths to check.
        while (from < r.intention_jobs_id.size()) {
            size_t comma = r.intention_jobs_id.find(',', from);
            if (comma == std::string::npos) comma = r.intention_jobs_id.size();
            std::string path = r.intention_jobs_id.substr(from, comma - from);
            int top = 0, cat = 0, sub = 0;
            ASSERT_EQ(std::sscanf(path.c_str(), "%d.%d.%d", &top, &cat, &sub), 3) << path;
            // Must not go on with a null row, which the following lines would dereference.
            ASSERT_NE(row("jobs", sub), nullptr) << path;
            EXPECT_EQ(row("jobs", sub)->parentid, cat) << path;
            EXPECT_EQ(row("jobs", cat)->parentid, top) << path;
            from = comma + 1;
        }
    }
    for (const ResumeEntry& e : d.entries) {
        ASSERT_TRUE(resumes.count(e.pid)) << e.id;
        EXPECT_EQ(resumes[e.pid]->uid, e.uid);
        // An entry with todate 1 is still going on and has no end year. Otherwise both ends are
        // turned into a count of months: November 2019 is 24239 and February 2020 is 24242, so the
        // order holds although 2 is less than 11.
        EXPECT_TRUE(e.todate == 1 ? e.endyear == 0
                                  : e.endyear * 12 + e.endmonth >= e.startyear * 12 + e.startmonth)
            << e.id;
    }
    for (const SkillEntry& s : d.skills) {
        ASSERT_TRUE(resumes.count(s.pid));
        EXPECT_EQ(resumes[s.pid]->subsite_id, s.subsite_id);
    }
    std::map<int, int> applications;
    for (const Application& a : d.applications) {
        ASSERT_TRUE(resumes.count(a.resume_id));
        const Job& j = d.jobs[static_cast<size_t>(a.jobs_id) - 1];
        EXPECT_EQ(j.company_id, a.company_id);
        EXPECT_EQ(j.jobs_name, a.jobs_name);
        applications[a.jobs_id]++;
    }
    // countresume is a stored total and must equal the applications listed for the job. A job
    // nobody applied to reads as 0 from the map, so its total must be 0 too.
    for (const Job& j : d.jobs) EXPECT_EQ(j.countresume, applications[j.id]) << j.id;
    // The three lists share one row type, so a single loop checks that they point at existing
    // resumes and companies.
    for (const auto* rows : {&d.downloads, &d.resumeFavorites, &d.attentions}) {
        for (const CompanyResumeRow& r : *rows) {
            EXPECT_TRUE(resumes.count(r.resume_id));
            EXPECT_TRUE(r.company_id >= 1 && r.company_id <= 30);
        }
    }
    for (const Interview& i : d.interviews) {
        EXPECT_TRUE(resumes.count(i.resume_id));
        // The job of an interview must belong to the company that invites, not merely exist.
        EXPECT_EQ(d.jobs[static_cast<size_t>(i.jobs_id) - 1].company_id, i.company_id);
    }
    // District 0 stands for none, and testing it first keeps the null pointer that district(0) may
    // return from being used.
    for (const SimpleJob& s : d.simpleJobs)
        EXPECT_TRUE(s.district == 0 || district(s.district)->subsite_id == s.subsite_id);
    for (const SimpleResume& s : d.simpleResumes)
        EXPECT_TRUE(hasRow("QS_experience", s.experience, s.experience_cn));
    for (const Jobfair& f : d.jobfairs) {
        EXPECT_LE(f.holddate_start, f.holddate_end);
        for (int t : f.trade) EXPECT_TRUE(hasRow("QS_trade", t));
    }
}

TEST(DemoData, EveryFileRendersAndEveryPathIsAFile) {
    const DemoData& d = data();
    std::set<std::string> files(d.files.begin(), d.files.end());
    // An empty path means there is no picture or video and is accepted; the ads below must have
    // one, so they also test for a path that is not empty.
    auto listed = [&](const std::string& path) { return path.empty() || files.count(path) > 0; };
    for (const Member& m : d.members) EXPECT_TRUE(listed(m.photo) && listed(m.logo)) << m.username;
    for (const Resume& r : d.resumes) EXPECT_TRUE(listed(r.photo) && listed(r.video)) << r.id;
    for (const Company& c : d.companies) EXPECT_TRUE(listed(c.logo) && listed(c.video)) << c.id;
    for (const Ad& a : d.ads) EXPECT_TRUE(listed(a.img_path) && !a.img_path.empty());
    for (const News& n : d.news) EXPECT_TRUE(listed(n.small_img)) << n.id;

    struct Expect {
        const char* prefix;
        double width, height;
    };
    // The first matching prefix wins, so "seed/ad/4_welcome" has to stand before the shorter
    // "seed/ad/", which would match it too.
    const Expect sizes[] = {{"seed/logo/", 200, 200},
                            {"seed/photo/", 240, 300},
                            {"seed/news/", 300, 200},
                            {"seed/ad/4_welcome", 640, 960},
                            {"seed/ad/", 640, 270}};
    for (const std::string& path : d.files) {
        SCOPED_TRACE(path);
        if (path.ends_with(".mp4")) continue;  // videos: below
        std::string bytes = renderFile(path);
        EXPECT_NE(bytes.size(), 1163u);
        gfx::Image image = gfx::Image::fromData(bytes);
        // Bytes that do not decode would give no size worth comparing, so the test stops here.
        ASSERT_FALSE(image.empty());
        for (const Expect& e : sizes) {
            if (path.starts_with(e.prefix)) {
                bool welcome = path.ends_with("_welcome.png");
                EXPECT_EQ(image.pixelWidth(), e.width);
                EXPECT_EQ(image.pixelHeight(), welcome ? 960 : e.height);
                break;
            }
        }
    }
    // Names that look almost right: numbers just outside the range, a path that climbs out of the
    // folder, unknown ads and a wrong extension. Each must give an empty string, which is how
    // renderFile() says it has no such file.
    for (const char* bad :
         {"", "seed/logo/c31.png", "seed/logo/c00.png", "seed/photo/p23.png", "../seed/logo/c01.png",
          "seed/ad/9_1.png", "seed/ad/4_4.png", "seed/video/r21.mp4", "seed/logo/c01.jpg"}) {
        EXPECT_EQ(renderFile(bad), "") << bad;
    }
}

// The top-level boxes of an MP4 file, in order; empty when the sizes do not chain to the end.
std::vector<std::string> boxes(const std::string& mp4) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at + 8 <= mp4.size()) {
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(mp4[at + i])); };
        // A box starts with its size as four bytes, highest first, followed by a four-letter name;
        // the size includes these eight bytes. Bytes 00 00 00 1C mean 28, so the next box begins
        // 28 further on.
        uint32_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        // A size below 8 could not cover its own header, and a size of 0 would keep the loop at
        // the same place for ever.
        if (size < 8 || at + size > mp4.size()) return {};
        names.push_back(mp4.substr(at + 4, 4));
        at += size;
    }
    // One to seven bytes left over end the loop short of the full size and count as a broken file.
    return at == mp4.size() ? names : std::vector<std::string>{};
}

TEST(DemoData, VideosAreWholeMp4Files) {
    for (const char* path : {"seed/video/r00.mp4", "seed/video/r20.mp4", "seed/video/company1.mp4"}) {
        std::string bytes = renderFile(path);
        ASSERT_GT(bytes.size(), 1000u) << path;
        std::vector<std::string> names = boxes(bytes);
        ASSERT_FALSE(names.empty()) << path;
        // Players expect the file type box before the others, so its position is checked, while
        // moov and mdat may come in either order.
        EXPECT_EQ(names.front(), "ftyp") << path;
        EXPECT_NE(std::find(names.begin(), names.end(), "moov"), names.end()) << path;
        EXPECT_NE(std::find(names.begin(), names.end(), "mdat"), names.end()) << path;
        // The names of the H.264 and AAC tracks lie deep inside moov, where boxes() does not look,
        // so the raw bytes are searched.
        EXPECT_NE(bytes.find("avc1"), std::string::npos) << path;
        EXPECT_NE(bytes.find("mp4a"), std::string::npos) << path;
    }
    // Each resume has a film of its own; one film served under every name would fail here.
    EXPECT_NE(renderFile("seed/video/r00.mp4"), renderFile("seed/video/r01.mp4"));
}

}  // namespace
