// The public searches: jobs, resumes, spare-time skills, companies, hot words.
#include "service/JsonText.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/Search.h"

namespace service {

namespace {

// Place filters of jobs and resumes: "site.district.sdistrict", else the branch site.
void addPlace(RequestContext& call, Bound& where, const char* table) {
    // The alias goes into the SQL as text, so callers must pass a fixed name such as "j" or "r".
    // The place numbers are bound instead.
    const std::string t = table;
    if (auto city = call.text("citycategory")) {
        std::string any;
        // Kept apart from `where` until the whole condition is built. The values are collected in
        // the order of their placeholders, which the loop further down must preserve.
        std::vector<base::Json> values;
        for (const auto& path : pathList(*city)) {
            // A path without a site gives no condition. If that holds for all paths, `any` stays
            // empty and no place filter is added.
            if (path.empty() || path[0] == 0) continue;
            std::string all = t + ".subsite_id = ?";
            values.push_back(path[0]);
            // A 0 leaves that level open. The path 3.12.0 becomes (j.subsite_id = 3 AND j.district
            // = 12), and a second path 4.0.0 is joined to it with OR.
            if (path.size() > 1 && path[1] != 0) {
                all += " AND " + t + ".district = ?";
                values.push_back(path[1]);
            }
            if (path.size() > 2 && path[2] != 0) {
                all += " AND " + t + ".sdistrict = ?";
                values.push_back(path[2]);
            }
            any += (any.empty() ? "(" : " OR (") + all + ")";
        }
        if (!any.empty()) {
            where.sql += " AND (" + any + ")";
            for (auto& value : values) where.values.push_back(std::move(value));
        }
        // Once citycategory is present, subsite_id is no longer looked at, even if no path gave a
        // condition.
        return;
    }
    if (const int64_t site = call.id("subsite_id"); site > 0)
        where.add(" AND " + t + ".subsite_id = ?", {site});
}

// Builds one SQL statement from the filters and lets the database do the paging, which works
// because every condition fits into the SQL. Each piece of SQL is added together with its values,
// so placeholders and values stay in the same order.
void jobs(RequestContext& call) {
    const auto key = searchKey(call);
    const Page page = pageOf(call, true);
    // Set before the early return below, so a page past the end answers with an empty array.
    call.data = base::Json::array();
    // Counted before the page check, so a search for a page past the end still counts its key.
    countSearch(call, key);
    if (pastTheEnd(call, page, "job")) return;
    // With a key, the jobs that may hold it come from the text index, newest first as the list shows
    // them; without one (or one the index cannot tell), the list reads the open jobs in that order.
    const auto match = key ? keyMatch(call, kJobText, *key) : std::nullopt;
    Bound where;
    // The columns are the same in both branches and are read by number below. CROSS JOIN makes
    // SQLite keep the tables in the order written, so the text index or the job table drives the
    // query and the company is looked up for each row. The remainder of the index's rowid is the
    // job id, for example 5 * 2147483648 + 42 gives 42, and sorting by the whole rowid compares
    // the upper part first.
    const std::string columns =
        "SELECT j.id, j.jobs_name, j.companyname, j.wage_cn, j.refreshtime, j.district_cn, j.education_cn, "
        "j.experience_cn, j.company_id FROM ";
    if (match) {
        where.add(
            columns +
                "job_text CROSS JOIN job j ON j.id = job_text.rowid % 2147483648 CROSS JOIN company c ON "
                "c.id = j.company_id WHERE job_text MATCH ? AND j.deleted = 0 AND j.deadline > ?",
            {*match, call.now});
    } else {
        where.add(
            columns +
                "job j CROSS JOIN company c ON c.id = j.company_id WHERE j.deleted = 0 AND j.deadline > ?",
            {call.now});
    }
    addPlace(call, where, "j");
    addJobCategory(where, call.str("jobcategory"));
    // The trade belongs to the company, not to the job, which is one reason for the join with
    // company.
    addTrade(where, call.str("trade"), "c.trade");
    addSettr(where, call.integer("settr"), call.now);
    // A job asking for any education or experience meets every choice of those; a wage filter lists the
    // jobs paid in that bracket only, never one paid 不限.
    addCode(call, where, "wage", "QS_wage", "j.wage", false);
    addCode(call, where, "experience", "QS_experience", "j.experience", true);
    addCode(call, where, "education", "QS_education", "j.education", true);
    // Needed even after an index match, since the index only names jobs that may hold the key;
    // this condition decides.
    addKey(where, key, {"j.jobs_name", "j.companyname", "j.category_cn", "j.contents"});
    where.add(match ? " ORDER BY job_text.rowid DESC LIMIT ? OFFSET ?"
                    : " ORDER BY j.refreshtime DESC, j.id DESC LIMIT ? OFFSET ?",
              {page.rows, page.offset});
    // Prepared only once the text is complete, because the values are bound to the placeholders of
    // the finished statement.
    Query rows(call.db, where.sql);
    where.bindTo(rows);
    // The busiest list of all: its rows go straight into the reply's text, their keys sorted as
    // base::Json keeps an object's (the reply is the one the objects would have given).
    JsonText list;
    list.beginArray();
    // The view points into memory that SQLite owns and that ends with the next executeStep, so it
    // must be used up within the current row. It also avoids building a string for each column.
    auto text = [&](int column) {
        const SQLite::Column value = rows.getColumn(column);
        return std::string_view(static_cast<const char*>(value.getBlob()), value.getBytes());
    };
    while (rows.executeStep()) {
        // Keys must be written in byte order to match base::Json, so a new field goes in at its
        // sorted place: company_id precedes companyname because the underscore sorts before the
        // letter n. The column numbers follow the SELECT and therefore jump about.
        list.beginObject();
        list.key("company_id");
        list.value(rows.getColumn(8).getInt64());
        list.key("companyname");
        list.value(text(2));
        list.key("district_cn");
        list.value(text(5));
        list.key("education_cn");
        list.value(text(6));
        list.key("experience_cn");
        list.value(text(7));
        list.key("id");
        list.value(rows.getColumn(0).getInt64());
        list.key("jobs_name");
        list.value(text(1));
        list.key("refreshtime");
        list.value(dayText(rows.getColumn(4).getInt64()));
        list.key("wage_cn");
        list.value(text(3));
        list.endObject();
    }
    list.endArray();
    // The reply is handed over as finished text here, while the early return above leaves the
    // empty array in call.data.
    call.dataText = list.take();
}

// A job search answered from the reply cache counts its key among the hot words as the search did.
void jobsRepeated(Service& service, const Fields& fields, const std::string& client, int64_t now) {
    // Takes the key from the request fields, because no RequestContext exists for a reply that
    // comes from the cache.
    countSearch(service, client, now, searchKey(fields));
}

// The name of the company whose member's live session the request carries ("" none).
std::string requestingCompany(RequestContext& call) {
    const auto uid = sessionUid(call);
    // A visitor yields the empty name, as does a member without a company, and shields then lets
    // every resume through.
    if (!uid) return {};
    Query query(call.db, "SELECT companyname FROM company WHERE uid = ?");
    query.bind(1, *uid);
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

// True when one of the resume's keywords occurs within the company name. The arguments of instr
// are the name first and the keyword second; swapped, it would look for the whole name inside the
// keyword. The keyword "bc" hides the resume from "abcd" but not from "acbd".
bool shields(RequestContext& call, int64_t resumeId, const std::string& company) {
    if (company.empty()) return false;
    Query query(call.db, "SELECT COUNT(*) FROM shield WHERE pid = ? AND instr(?, keyword) > 0");
    query.bind(1, resumeId);
    query.bind(2, company);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

// Intended-job paths and a filter path agree on every level where both are not 0.
bool intentionMatches(const std::string& intentions, const std::string& filter) {
    const auto filters = pathList(filter);
    // No filter accepts every resume, including one without intended jobs.
    if (filters.empty()) return true;
    const auto wanted = pathList(intentions);
    for (const auto& f : filters) {
        bool zeros = true;
        // A path of nothing but zeros means any job, so it accepts the resume whatever the other
        // paths say.
        for (auto part : f) zeros = zeros && part == 0;
        if (zeros) return true;
        for (const auto& w : wanted) {
            bool agree = true;
            // Only the levels both paths have are compared, and a 0 on either side fits anything.
            // The filter 5.2 agrees with the intention 5.0 and with 5.2.8, but not with 5.3. One
            // agreeing pair is enough; a resume without intentions fails any real filter.
            for (size_t i = 0; i < f.size() && i < w.size(); ++i) {
                if (f[i] != 0 && w[i] != 0 && f[i] != w[i]) agree = false;
            }
            if (agree) return true;
        }
    }
    return false;
}

// Unlike jobs, this pages in the loop and not in SQL, because the intended jobs and the shielding
// are tested row by row in code. A LIMIT in the statement would cut the list before those tests
// and return short pages.
void resumes(RequestContext& call) {
    const auto key = searchKey(call);
    const Page page = pageOf(call, true);
    call.data = base::Json::array();
    countSearch(call, key);
    if (pastTheEnd(call, page, "resume")) return;
    // With a key, the resumes that may hold it come from the text index, in the list's order.
    const auto match = key ? keyMatch(call, kResumeText, *key) : std::nullopt;
    Bound where;
    // Column 11 is fetched for intentionMatches alone and does not go into the reply. In the
    // branches below only display 1 is listed, so a hidden resume cannot be found here even by its
    // owner.
    const std::string columns =
        "SELECT r.id, r.fullname, r.residence, r.education_cn, r.experience_cn, r.intention_jobs, "
        "r.refreshtime, r.sex_cn, r.birthdate, r.photo, r.video, r.intention_jobs_id FROM ";
    if (match) {
        where.add(columns +
                      "resume_text CROSS JOIN resume r ON r.id = resume_text.rowid % 1073741824 WHERE "
                      "resume_text MATCH ? AND r.display = 1",
                  {*match});
    } else {
        where.sql = columns + "resume r WHERE r.display = 1";
    }
    addPlace(call, where, "r");
    // The last argument is false, as for the wage in jobs: a resume is listed for its own bracket,
    // not for every choice.
    addCode(call, where, "experience", "QS_experience", "r.experience", false);
    addCode(call, where, "education", "QS_education", "r.education", false);
    addCode(call, where, "current", "QS_current", "r.current", false);
    // Narrows the index's candidates to real matches, and does the whole search when there is no
    // index match.
    addKey(where, key, {"r.fullname", "r.title", "r.intention_jobs", "r.specialty", "r.residence"});
    // EXISTS rather than a join, so a resume with several fitting skills still appears once.
    if (auto skill = call.text("skill")) {
        where.add(
            " AND EXISTS (SELECT 1 FROM resume_skill s WHERE s.pid = r.id AND instr(s.skill_name, ?) > 0)",
            {*skill});
    }
    where.sql += match ? " ORDER BY resume_text.rowid DESC"
                       : " ORDER BY r.video <> '' DESC, r.refreshtime DESC, r.id DESC";
    Query rows(call.db, where.sql);
    where.bindTo(rows);
    // Looked up once before the loop, since it is the same for all rows.
    const std::string company = requestingCompany(call);
    const std::string jobcategory = call.str("jobcategory");
    int64_t index = 0;
    while (rows.executeStep()) {
        // Rows that fail here are dropped before `index` moves, so the offset counts only resumes
        // this viewer may see.
        const int64_t id = rows.getColumn(0).getInt64();
        if (!intentionMatches(rows.getColumn(11).getString(), jobcategory) || shields(call, id, company))
            continue;
        // With 10 rows and offset 10, accepted rows 0 to 9 are skipped, 10 to 19 are returned, and
        // the next accepted one ends the loop.
        if (index++ < page.offset) continue;
        if (static_cast<int64_t>(call.data.size()) >= page.rows) break;
        call.data.push_back({{"id", id},
                             {"fullname", rows.getColumn(1).getString()},
                             {"residence", rows.getColumn(2).getString()},
                             {"education_cn", rows.getColumn(3).getString()},
                             {"experience_cn", rows.getColumn(4).getString()},
                             {"intention_jobs", rows.getColumn(5).getString()},
                             {"refreshtime", dayText(rows.getColumn(6).getInt64())},
                             {"sex_cn", rows.getColumn(7).getString()},
                             {"age", ageAt(rows.getColumn(8).getString(), call.now)},
                             {"photo_img", call.url(rows.getColumn(9).getString())},
                             {"video", rows.getColumn(10).getString().empty() ? 0 : 1}});
    }
}

// Lists skills, not resumes: a resume with three skills can fill three rows, and the offset counts
// each of them. In the reply `id` is the resume and `sid` the skill. The key is not counted among
// the hot words here.
void skills(RequestContext& call) {
    const auto key = searchKey(call);
    const Page page = pageOf(call, true);
    call.data = base::Json::array();
    if (pastTheEnd(call, page, "resume_skill")) return;
    Bound where;
    where.sql =
        "SELECT r.id, s.skill_name, s.skill_desc, r.fullname, r.residence, r.education_cn, r.experience_cn, "
        "r.intention_jobs, r.refreshtime, s.id FROM resume r CROSS JOIN resume_skill s ON s.pid = r.id "
        "WHERE r.display = 1";
    // Compares the skill's own site, which is stored apart from the place in the resume's
    // intention.
    if (const int64_t site = call.id("subsite_id"); site > 0) where.add(" AND s.subsite_id = ?", {site});
    // The skills that may hold the key come from the text index; the list keeps its own order.
    if (const auto match = key ? keyMatch(call, kSkillText, *key) : std::nullopt)
        where.add(" AND +s.id IN (SELECT rowid FROM skill_text WHERE skill_text MATCH ?)", {*match});
    // The final test on the actual text. The plus sign before s.id in the index condition keeps
    // SQLite from using an index for that term, so it stays a filter and does not change which
    // table drives the query.
    addKey(where, key, {"s.skill_name", "s.skill_desc"});
    where.sql += " ORDER BY r.refreshtime DESC, r.id DESC, s.id DESC";
    Query rows(call.db, where.sql);
    where.bindTo(rows);
    const std::string company = requestingCompany(call);
    int64_t index = 0;
    while (rows.executeStep()) {
        const int64_t id = rows.getColumn(0).getInt64();
        // Shielding is tested in code as in resumes, so the paging has to follow it in the loop
        // here too.
        if (shields(call, id, company)) continue;
        if (index++ < page.offset) continue;
        if (static_cast<int64_t>(call.data.size()) >= page.rows) break;
        call.data.push_back({{"id", id},
                             {"skill_name", rows.getColumn(1).getString()},
                             {"skill_desc", rows.getColumn(2).getString()},
                             {"fullname", rows.getColumn(3).getString()},
                             {"residence", rows.getColumn(4).getString()},
                             {"education_cn", rows.getColumn(5).getString()},
                             {"experience_cn", rows.getColumn(6).getString()},
                             {"intention_jobs", rows.getColumn(7).getString()},
                             {"refreshtime", dayText(rows.getColumn(8).getInt64())},
                             {"sid", rows.getColumn(9).getInt64()}});
    }
}

// Starts from company_refresh, so a company without a row there is not listed. All conditions are
// in the SQL, and the database can do the paging. `WHERE 1` gives the filters something to attach
// their AND to, and the time for the open-job count is bound first because its placeholder comes
// first in the text.
void companies(RequestContext& call) {
    const auto key = searchKey(call);
    const Page page = pageOf(call, true);
    call.data = base::Json::array();
    if (pastTheEnd(call, page, "company_refresh")) return;
    Bound where;
    where.add(
        "SELECT c.id, c.companyname, c.logo, c.nature_cn, c.district_cn, c.trade_cn, c.addtime, c.contents, "
        "a.refreshed, (SELECT COUNT(*) FROM job j WHERE j.company_id = c.id AND j.deleted = 0 AND "
        "j.deadline > ?) FROM company_refresh a CROSS JOIN company c ON c.id = a.company_id WHERE 1",
        {call.now});
    if (auto city = call.text("citycategory")) {
        // Here the path starts with the district, not with the site as in addPlace, and only a
        // single path is read. The path 12.3 means district 12, sdistrict 3.
        const auto path = pathParts(*city);
        if (!path.empty() && path[0] != 0) where.add(" AND c.district = ?", {path[0]});
        if (path.size() > 1 && path[1] != 0) where.add(" AND c.sdistrict = ?", {path[1]});
    }
    addTrade(where, call.str("trade"), "c.trade");
    // These names serve both as request field and as column name and are put into the SQL as text,
    // so the list must hold only literal names. The value sent is bound; 0 means no filter.
    for (const char* field : {"nature", "scale"}) {
        if (auto value = call.text(field)) {
            const auto path = pathParts(*value);
            if (!path.empty() && path[0] != 0) where.add(std::string(" AND c.") + field + " = ?", {path[0]});
        }
    }
    // The companies that may hold the key come from the text index; the list keeps its own order.
    if (const auto match = key ? keyMatch(call, kCompanyText, *key) : std::nullopt)
        where.add(" AND +c.id IN (SELECT rowid FROM company_text WHERE company_text MATCH ?)", {*match});
    // Has to stay alongside the index condition, which only proposes candidates.
    addKey(where, key, {"c.companyname", "c.contents"});
    where.add(" ORDER BY a.refreshed DESC, a.company_id DESC LIMIT ? OFFSET ?", {page.rows, page.offset});
    Query rows(call.db, where.sql);
    where.bindTo(rows);
    while (rows.executeStep()) {
        std::string logo = rows.getColumn(2).getString();
        // Companies without a logo get a shared picture, filled in here and not stored.
        if (logo.empty()) logo = "seed/logo/default.png";
        call.data.push_back({{"id", rows.getColumn(0).getInt64()},
                             {"companyname", rows.getColumn(1).getString()},
                             {"logo", call.url(logo)},
                             {"nature_cn", rows.getColumn(3).getString()},
                             {"district_cn", rows.getColumn(4).getString()},
                             {"trade_cn", rows.getColumn(5).getString()},
                             {"addtime", rows.getColumn(6).getInt64()},
                             {"contents", rows.getColumn(7).getString()},
                             {"refreshtime", dayText(rows.getColumn(8).getInt64())},
                             {"jobs_num", std::to_string(rows.getColumn(9).getInt64())}});
    }
}

void hotwords(RequestContext& call) {
    // The ten most searched words; equal counts are ordered by id, so the list does not change
    // between calls without new searches.
    Query rows(call.db, "SELECT w_id, w_word, w_hot FROM hotword ORDER BY w_hot DESC, w_id LIMIT 10");
    call.data = base::Json::array();
    while (rows.executeStep()) {
        call.data.push_back({{"w_id", rows.getColumn(0).getInt64()},
                             {"w_word", rows.getColumn(1).getString()},
                             {"w_hot", rows.getColumn(2).getInt64()}});
    }
}

}  // namespace

// The searches are registered without acts. Only jobs is added as a public list, with a second
// function for replies that come from the cache.
void registerSearchOps(Registry& registry) {
    // The busiest list, the same for every client.
    Operation jobsList{{}, jobs};
    // Without this, searches answered from the cache would go missing from the hot words. It must
    // be set before the operation is moved into the registry.
    jobsList.repeated = jobsRepeated;
    registry.addPublicList("jobs", std::move(jobsList));
    registry.addReading("resumevideo", {{}, resumes});
    registry.addReading("resumeskill", {{}, skills});
    registry.addReading("company_list", {{}, companies});
    registry.addReading("hotword", {{}, hotwords});
}

}  // namespace service
