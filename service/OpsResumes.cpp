// Resumes: creation, the personal data, base information, title, self-evaluation, intention,
// completeness, the resume list, refreshing, visibility, deleting, the whole resume as others see it
// and the shielding keywords.
#include "service/Files.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/RequestBody.h"
#include "service/ResumeRows.h"
#include "service/Search.h"

namespace service {

namespace {

// createResume refuses once this many resumes exist, so the third is accepted and the fourth is
// not. The refusal text there names the number 3 itself, so both have to change together.
constexpr int64_t kResumeLimit = 3;
// Counted per resume, not per member: three resumes may hold five keywords each. The refusal text
// in shieldCompany repeats the number.
constexpr int64_t kShieldLimit = 5;

// The place of an intention: the site and district as sent, the district's own site winning. Refused
// with `missingSite` when neither names a site, with `invalidDistrict` for a district that is none.
struct Where {
    // A district of 0 means none was chosen, and then the site is the one sent or kept. With a
    // district, the site stored here is always the district's own.
    int64_t site = 0, district = 0, sdistrict = 0;
};
// The two refusal texts also steer the checks: a null `missingSite` switches off the site check,
// as intention does, while createResume passes a text and so needs a real site. `keptSite` stands
// in when the site sent is 0. Example: site 2 sent with a district that belongs to site 7 gives
// site 7, and the 2 is dropped without a refusal.
Where checkedPlace(RequestContext& call, int64_t site, int64_t district, int64_t keptSite,
                   const char* missingSite, const char* invalidDistrict) {
    Where w;
    w.site = site == 0 ? keptSite : site;
    w.district = district;
    std::optional<int64_t> districtSite;
    if (district != 0) {
        // Left empty for an unknown district. The dereference further down relies on refuse not
        // returning.
        districtSite = siteOfDistrict(call.db, district);
        if (!districtSite) {
            // When both the site and the district are wrong, the missing site is the one reported,
            // so the site is tested here before the district is refused.
            if (!place(call.db, w.site, 0) && missingSite) refuse(missingSite);
            refuse(invalidDistrict);
        }
        w.site = *districtSite;
    }
    // Runs after the district has had its say, so a request that sends only a valid district
    // passes on that district's site.
    if (missingSite && !place(call.db, w.site, 0)) refuse(missingSite);
    w.sdistrict = call.id("sdistrict");
    return w;
}

// The basic fields from parameter `i` on, in the order both stores name them.
void bindBasic(Query& q, int& i, const BasicFields& f) {
    // Thirteen values, and `i` is a reference, so the caller goes on with the next free parameter.
    // The column lists in storePersonal and storeBasic must keep this order, although they name
    // some columns differently (realname and fullname, birthday and birthdate, phone and
    // telephone).
    q.bind(i++, f.fullname);
    q.bind(i++, f.sex);
    q.bind(i++, f.sexCn);
    q.bind(i++, f.birthdate);
    q.bind(i++, f.education);
    q.bind(i++, f.educationCn);
    q.bind(i++, f.major);
    q.bind(i++, f.majorCn);
    q.bind(i++, f.experience);
    q.bind(i++, f.experienceCn);
    q.bind(i++, f.residence);
    q.bind(i++, f.telephone);
    q.bind(i++, f.email);
}

// One statement serves both the first save and later ones. REPLACE removes a conflicting row and
// inserts a new one, so a column added to the table but not to this list would fall back to its
// default at each save.
void storePersonal(RequestContext& call, int64_t uid, const BasicFields& f) {
    Query q(call.db,
            "INSERT OR REPLACE INTO personal (uid, realname, sex, sex_cn, birthday, education, "
            "education_cn, major, major_cn, experience, experience_cn, residence, phone, email) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int i = 1;
    q.bind(i++, uid);
    bindBasic(q, i, f);
    q.exec();
}

// Writes the basic fields of one resume and leaves its title, times and visibility alone. The
// fields take parameters 1 to 13, which leaves 14 for the id. Ownership is not checked here, so
// callers must have checked or created `pid` first.
void storeBasic(RequestContext& call, int64_t pid, const BasicFields& f) {
    Query q(call.db,
            "UPDATE resume SET fullname = ?, sex = ?, sex_cn = ?, birthdate = ?, education = ?, "
            "education_cn = ?, major = ?, major_cn = ?, experience = ?, experience_cn = ?, "
            "residence = ?, telephone = ?, email = ? WHERE id = ?");
    int i = 1;
    bindBasic(q, i, f);
    q.bind(i, pid);
    q.exec();
}

// The site, district and sdistrict come from checkedPlace, while the district's display text comes
// from the checked fields. Fourteen columns are set, so `pid` is parameter 15; a new column has to
// be added at the same position in the SQL and in the binds.
void storeIntention(RequestContext& call, int64_t pid, const IntentionFields& f, const Where& w) {
    Query q(call.db,
            "UPDATE resume SET current = ?, current_cn = ?, nature = ?, nature_cn = ?, "
            "subsite_id = ?, district = ?, sdistrict = ?, district_cn = ?, trade = ?, "
            "trade_cn = ?, intention_jobs_id = ?, intention_jobs = ?, wage = ?, wage_cn = ? "
            "WHERE id = ?");
    int i = 1;
    q.bind(i++, f.current);
    q.bind(i++, f.currentCn);
    q.bind(i++, f.nature);
    q.bind(i++, f.natureCn);
    q.bind(i++, w.site);
    q.bind(i++, w.district);
    q.bind(i++, w.sdistrict);
    q.bind(i++, f.districtCn);
    q.bind(i++, f.trade);
    q.bind(i++, f.tradeCn);
    q.bind(i++, f.jobsId);
    q.bind(i++, f.jobs);
    q.bind(i++, f.wage);
    q.bind(i++, f.wageCn);
    q.bind(i++, pid);
    q.exec();
}

// The personal data object, none when the member has none.
std::optional<base::Json> personalData(RequestContext& call, int64_t uid) {
    Query q(call.db,
            "SELECT realname, sex, sex_cn, birthday, education, education_cn, major, major_cn, "
            "experience, experience_cn, residence, phone, email FROM personal WHERE uid = ?");
    q.bind(1, uid);
    if (!q.executeStep()) return std::nullopt;
    // Each call of `n` or `s` reads one column and moves to the next, so the assignments below
    // must follow the SELECT order. A line put in the middle without its column would shift every
    // value after it.
    int i = 0;
    auto n = [&]() { return q.getColumn(i++).getInt64(); };
    auto s = [&]() { return q.getColumn(i++).getString(); };
    base::Json p;
    // Personal data is keyed by the member, so the same number is given under both names.
    p["id"] = uid;
    p["uid"] = uid;
    p["realname"] = s();
    p["sex"] = n();
    p["sex_cn"] = s();
    p["birthday"] = s();
    p["education"] = n();
    p["education_cn"] = s();
    p["major"] = n();
    p["major_cn"] = s();
    p["experience"] = n();
    p["experience_cn"] = s();
    p["residence"] = s();
    p["phone"] = s();
    p["email"] = s();
    return p;
}

// With act "get" this stores nothing and returns a prefilled form; otherwise it creates the
// resume. Creation inserts a bare row first and then fills it through the same store functions
// that the edit operations use, so the column lists exist only once.
void createResume(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    if (call.str("act") == "get") {
        // The personal data, else the first resume's basic data, as a resume without photo, video,
        // self-evaluation or refresh time.
        base::Json basic;
        if (auto p = personalData(call, member.uid)) {
            basic = *p;
            // The personal table uses other names for these three fields than a resume does. Both
            // names stay in the reply, so the form can be read like a resume.
            basic["fullname"] = basic["realname"];
            basic["birthdate"] = basic["birthday"];
            basic["telephone"] = basic["phone"];
            basic["age"] = ageAt(basic["birthday"].get<std::string>(), call.now);
            basic["title"] = "";
        } else {
            // countOf serves here to fetch a single number. MIN over no rows is NULL, and the test
            // below relies on that arriving as 0, which no stored resume is expected to have as
            // its id.
            const int64_t first = countOf(call.db, "SELECT MIN(id) FROM resume WHERE uid = ?", {member.uid});
            if (first == 0) {
                call.data = nullptr;
                return;
            }
            basic = resumeBasic(call, first);
        }
        // From here on both sources are treated alike. The id 0 marks a resume that is not stored
        // yet, and the fields cleared below would otherwise carry over from the first resume when
        // resumeBasic supplied the data.
        basic["id"] = 0;
        basic["uid"] = member.uid;
        basic["photo"] = 0;
        basic["photo_img"] = "";
        basic["photo_display"] = 1;
        basic["video_url"] = "";
        basic["specialty"] = "";
        basic["refreshtime"] = "";
        basic["tag"] = "";
        basic["tag_cn"] = "";
        call.data = std::move(basic);
        return;
    }
    if (countOf(call.db, "SELECT COUNT(*) FROM resume WHERE uid = ?", {member.uid}) >= kResumeLimit)
        refuse("每位会员最多可创建3份简历");
    // All three checks come before the insert, so refused input leaves no half-filled resume
    // behind that would count towards the limit.
    const BasicFields basic = checkedBasic(call, "fullname", "telephone");
    const IntentionFields intention = checkedIntention(call);
    const Where where = checkedPlace(call, call.id("subsite_id"), call.id("district"), 0, "请选择工作地区",
                                     "工作地区选项无效");
    // Only what the store functions do not write is set here. Display 1 makes the new resume
    // visible in the searches at once, and the refresh time starts the waiting period that
    // refreshResume enforces.
    Query insert(call.db,
                 "INSERT INTO resume (uid, title, display, addtime, refreshtime) VALUES (?, ?, 1, ?, ?)");
    insert.bind(1, member.uid);
    insert.bind(2, basic.fullname + "的简历");
    insert.bind(3, call.now);
    insert.bind(4, call.now);
    insert.exec();
    // Has to be read before storePersonal, whose own insert on this connection can change the last
    // row id.
    const int64_t pid = call.db.getLastInsertRowid();
    storeBasic(call, pid, basic);
    storeIntention(call, pid, intention, where);
    // The member's personal data follows the newest resume, so the next "get" offers these values
    // again.
    storePersonal(call, member.uid, basic);
    call.data = {{"pid", pid}};
    call.message = "简历创建成功";
}

// Reads and writes the member's personal data without touching any resume. The save goes through
// the same check as a resume's basic fields, told to look for the name and phone under "realname"
// and "phone".
void preUserInfo(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    if (call.str("act") == "get") {
        auto p = personalData(call, member.uid);
        // A member without personal data gets null rather than an empty object.
        call.data = p ? *p : base::Json(nullptr);
        return;
    }
    storePersonal(call, member.uid, checkedBasic(call, "realname", "phone"));
    call.message = "保存成功";
}

// A save changes this one resume only. The personal data keeps its values, unlike in createResume,
// which writes both.
void baseInfo(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    // Stands before the branch on act so that reading is bound to the owner as much as saving.
    requireOwnResume(call, member.uid, pid);
    if (call.str("act") == "get") {
        call.data = resumeBasic(call, pid);
        return;
    }
    storeBasic(call, pid, checkedBasic(call, "fullname", "telephone"));
    call.message = "保存成功";
}

// Works out how far a resume is filled in from one read of its row and four counts over the
// sections. Each part counts either in full or not at all, and the same flags that make up the
// percentage are returned one by one.
void completeness(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    Query q(call.db,
            "SELECT title, refreshtime, photo, video, specialty, fullname, sex, birthdate, "
            "education, experience, telephone, current, nature, trade, intention_jobs_id, wage "
            "FROM resume WHERE id = ?");
    q.bind(1, pid);
    // The result is not tested because requireOwnResume has already established that the row is
    // there. The row stays current until the end, where the reply still reads columns from `q`.
    q.executeStep();
    // An integer column counts as filled when it is not 0, anything else when its text is not
    // empty; NULL therefore counts as not filled. The argument is the position in the SELECT
    // above, so inserting a column there renumbers the calls below.
    auto set = [&](int column) {
        const auto value = q.getColumn(column);
        return value.getType() == SQLite::INTEGER ? value.getInt64() != 0 : !value.getString().empty();
    };
    // All six fields are needed: a resume that lacks only the telephone gets none of the 25 points
    // for this part.
    const bool info = set(5) && set(6) && set(7) && set(8) && set(9) && set(10);
    const bool hope = set(11) && set(12) && set(13) && set(14) && set(15);
    const bool specialty = set(4);
    const bool photo = set(2), video = set(3);
    // Binds `pid` as the single parameter, so each statement passed in must have exactly one
    // placeholder.
    auto has = [&](const char* sql) { return countOf(call.db, sql, {pid}) > 0; };
    const bool education = has("SELECT COUNT(*) FROM resume_entry WHERE pid = ? AND section = 0");
    const bool work = has("SELECT COUNT(*) FROM resume_entry WHERE pid = ? AND section = 1");
    const bool training = has("SELECT COUNT(*) FROM resume_entry WHERE pid = ? AND section = 2");
    const bool skill = has("SELECT COUNT(*) FROM resume_skill WHERE pid = ?");
    // The weights add up to 100, so a change to one has to be balanced in another. Example: basic
    // information, intention and one education entry give 25 + 15 + 15 = 55.
    const int percent = (info ? 25 : 0) + (hope ? 15 : 0) + (specialty ? 10 : 0) + (education ? 15 : 0) +
                        (work ? 15 : 0) + (training ? 5 : 0) + (skill ? 5 : 0) + (photo ? 5 : 0) +
                        (video ? 5 : 0);
    // A missing video is reported as the text "0", not as an empty string or a number, whereas the
    // photo path goes through call.url even when empty.
    const std::string videoPath = q.getColumn(3).getString();
    call.data = {{"id", pid},
                 {"uid", member.uid},
                 {"title", q.getColumn(0).getString()},
                 {"refreshtime", dayText(q.getColumn(1).getInt64())},
                 {"complete_percent", percent},
                 {"photo", photo ? 1 : 0},
                 {"photo_img", call.url(q.getColumn(2).getString())},
                 {"info", info ? 1 : 0},
                 {"hope", hope ? 1 : 0},
                 {"specialty", specialty ? 1 : 0},
                 {"education", education ? 1 : 0},
                 {"work", work ? 1 : 0},
                 {"training", training ? 1 : 0},
                 {"skill", skill ? 1 : 0},
                 {"video", video ? 1 : 0},
                 {"video_url", videoPath.empty() ? std::string("0") : call.url(videoPath)}};
}

// Strips spaces and tabs at both ends; line breaks and full-width spaces stay. For text made only
// of blanks the first loop runs to the end, the second does not start, and the result is empty,
// which the callers test for.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

// Gets or saves the self-evaluation. Unlike a title or keyword, the text is stored as received,
// without trimming.
void specialty(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    if (call.str("act") == "get") {
        Query q(call.db, "SELECT specialty FROM resume WHERE id = ?");
        q.bind(1, pid);
        q.executeStep();
        call.data = {{"id", pid}, {"uid", member.uid}, {"specialty", q.getColumn(0).getString()}};
        return;
    }
    const auto text = call.text("specialty");
    if (!text) refuse("请填写自我评价");
    // Exactly 1000 passes and 1001 is refused. The count comes from characters(), not from size(),
    // which would count a Chinese character in UTF-8 as three.
    if (characters(*text) > 1000) refuse("自我评价不能超过1000个字");
    Query q(call.db, "UPDATE resume SET specialty = ? WHERE id = ?");
    q.bind(1, *text);
    q.bind(2, pid);
    q.exec();
    call.message = "保存成功";
}

// Gets or saves the title that createResume first sets to the name followed by a fixed suffix.
void title(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    if (call.str("act") == "get") {
        Query q(call.db, "SELECT title FROM resume WHERE id = ?");
        q.bind(1, pid);
        q.executeStep();
        call.data = {{"id", pid}, {"uid", member.uid}, {"title", q.getColumn(0).getString()}};
        return;
    }
    // Trimmed before both checks, so a title of blanks counts as empty and blanks at the ends do
    // not use up the 30 characters.
    const std::string text = trimmed(call.str("title"));
    if (text.empty()) refuse("简历标题不能为空");
    if (characters(text) > 30) refuse("简历标题不能超过30个字");
    Query q(call.db, "UPDATE resume SET title = ? WHERE id = ?");
    q.bind(1, text);
    q.bind(2, pid);
    q.exec();
    call.message = "保存成功";
}

// Gets or saves the wanted job and place. The save replaces the whole intention, so fields are not
// merged with the stored ones; the site is the one value taken over when the request leaves it
// out.
void intention(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    if (call.str("act") == "get") {
        call.data = resumeIntention(call, pid);
        return;
    }
    const IntentionFields fields = checkedIntention(call);
    // Example with 4 stored: a request without site or district keeps 4, while a district
    // belonging to site 6 moves the resume to 6. No missing-site text is passed below, so a resume
    // without a site can still be saved.
    const int64_t kept = countOf(call.db, "SELECT subsite_id FROM resume WHERE id = ?", {pid});
    // The save sends the district code as `district_id`.
    const Where where =
        checkedPlace(call, call.id("subsite_id"), call.id("district_id"), kept, nullptr, "期望地区选项无效");
    storeIntention(call, pid, fields, where);
    call.message = "保存成功";
}

// Lists the member's own resumes, hidden ones included, oldest id first. The three counts are
// subqueries rather than joins, so a resume without applications or interviews still appears, with
// 0, and the counts cannot multiply one another.
void resumeList(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    Query q(call.db,
            "SELECT r.id, r.uid, r.title, r.display, r.photo, r.addtime, r.refreshtime, "
            "(SELECT COUNT(*) FROM application a WHERE a.resume_id = r.id), "
            "(SELECT COUNT(*) FROM attention t WHERE t.resume_id = r.id), "
            "(SELECT COUNT(*) FROM interview i WHERE i.resume_id = r.id) "
            "FROM resume r WHERE r.uid = ? ORDER BY r.id");
    q.bind(1, member.uid);
    // Set before the loop so that a member without resumes gets an empty array instead of no data.
    call.data = base::Json::array();
    while (q.executeStep()) {
        const std::string photo = q.getColumn(4).getString();
        call.data.push_back({{"id", q.getColumn(0).getInt64()},
                             {"uid", q.getColumn(1).getInt64()},
                             {"title", q.getColumn(2).getString()},
                             {"display", q.getColumn(3).getInt64()},
                             {"photo", photo.empty() ? 0 : 1},
                             {"photo_img", call.url(photo)},
                             {"addtime", dayText(q.getColumn(5).getInt64())},
                             {"refreshtime", dayText(q.getColumn(6).getInt64())},
                             {"countapply", q.getColumn(7).getInt64()},
                             {"countattention", q.getColumn(8).getInt64()},
                             {"countinterview", q.getColumn(9).getInt64()}});
    }
}

// Moves the refresh time to now, which lifts the resume in the searches that sort by it.
void refreshResume(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    const int64_t last = countOf(call.db, "SELECT refreshtime FROM resume WHERE id = ?", {pid});
    // A refresh is allowed again once the full interval has passed: with an interval of 3600 and a
    // last refresh at 1000, 4599 is refused and 4600 passes. Creation sets the same column, so a
    // new resume has to wait as well.
    if (call.now - last < call.config.refreshInterval) refuse("简历刷新过于频繁，请稍后再试");
    Query q(call.db, "UPDATE resume SET refreshtime = ? WHERE id = ?");
    q.bind(1, call.now);
    q.bind(2, pid);
    q.exec();
    call.data = {{"refreshtime", dayText(call.now)}};
    call.message = "简历刷新成功";
}

// Display 1 is public: the searches list only those resumes, and showResume opens them without
// asking who is looking. With 2 the resume leaves the searches and opens only to its owner and to
// companies it was sent to.
void setDisplay(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    if (call.str("act") == "get") {
        call.data = {{"display", countOf(call.db, "SELECT display FROM resume WHERE id = ?", {pid})}};
        return;
    }
    const int64_t display = call.integer("display");
    if (display != 1 && display != 2) refuse("隐私设置不正确");
    Query q(call.db, "UPDATE resume SET display = ? WHERE id = ?");
    q.bind(1, display);
    q.bind(2, pid);
    q.exec();
    call.data = {{"display", display}};
    call.message = "设置成功";
}

// Deletes a resume with all rows that refer to it, but never the member's last one. Whatever must
// be known about the old rows is collected first, then the rows are deleted, then the job counters
// and files are settled.
void deleteResume(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    if (countOf(call.db, "SELECT COUNT(*) FROM resume WHERE uid = ?", {member.uid}) <= 1)
        refuse("只有一份简历，不可删除");
    // The jobs whose applications go with the resume keep counting the ones left.
    std::vector<int64_t> jobs;
    {
        // Must run before the deletes, which remove the application rows that name these jobs.
        Query q(call.db, "SELECT DISTINCT jobs_id FROM application WHERE resume_id = ?");
        q.bind(1, pid);
        while (q.executeStep()) jobs.push_back(q.getColumn(0).getInt64());
    }
    // Its uploaded photo and video go with it.
    std::vector<std::string> files;
    {
        // The paths are known only from this row, so they are read while it still exists.
        Query q(call.db, "SELECT photo, video FROM resume WHERE id = ?");
        q.bind(1, pid);
        if (q.executeStep()) files = {q.getColumn(0).getString(), q.getColumn(1).getString()};
    }
    // The rows that point at the resume go first and the resume itself last. Each statement takes
    // the resume id as its single parameter; a new table that refers to resumes needs a line here.
    for (const char* sql :
         {"DELETE FROM resume_entry WHERE pid = ?", "DELETE FROM resume_skill WHERE pid = ?",
          "DELETE FROM shield WHERE pid = ?", "DELETE FROM application WHERE resume_id = ?",
          "DELETE FROM interview WHERE resume_id = ?", "DELETE FROM resume_download WHERE resume_id = ?",
          "DELETE FROM resume_favorite WHERE resume_id = ?", "DELETE FROM attention WHERE resume_id = ?",
          "DELETE FROM resume WHERE id = ?"}) {
        Query q(call.db, sql);
        q.bind(1, pid);
        q.exec();
    }
    // Each counter is computed anew from the applications left, not reduced by one, so it comes
    // out right even if a resume had several applications to one job.
    for (int64_t job : jobs) {
        Query q(call.db,
                "UPDATE job SET countresume = (SELECT COUNT(*) FROM application WHERE jobs_id = ?) "
                "WHERE id = ?");
        q.bind(1, job);
        q.bind(2, job);
        q.exec();
    }
    // Comes after the deletes, when this resume's row no longer names the files.
    removeWhenUnnamed(call, std::move(files));
    call.message = "删除成功";
}

// Needs no login: the viewer may be a visitor, the owner, another member or a company. That
// decides in turn whether the resume opens at all and whether its contact data is included.
// Nothing is counted or recorded until all refusals are past.
void showResume(RequestContext& call) {
    const int64_t pid = call.id("pid");
    Query q(call.db, "SELECT uid, display, telephone, email FROM resume WHERE id = ?");
    q.bind(1, pid);
    if (!q.executeStep()) refuse("简历不存在或已删除");
    const int64_t owner = q.getColumn(0).getInt64();
    const int64_t display = q.getColumn(1).getInt64();
    const std::string telephone = q.getColumn(2).getString();
    const std::string email = q.getColumn(3).getString();

    const auto viewer = sessionUid(call);
    const bool isOwner = viewer && *viewer == owner;
    // The owner is left out on purpose, so looking at one's own resume never runs the company
    // checks or follow, even when the account also has a company.
    const auto company = viewer && !isOwner ? companyIdOf(call.db, *viewer) : std::nullopt;
    const bool applied = company && appliedTo(call.db, pid, *company);
    // An application opens a hidden resume to the company that received it. An earlier download
    // alone does not.
    if (display != 1 && !isOwner && !applied) refuse("该简历已设为保密");
    // A shield gives way to an application: a company the member has applied to still sees the
    // resume, even when a keyword matches its name.
    if (company && !applied && shieldedFrom(call.db, pid, *company)) refuse("该简历不对您公开");
    const bool downloaded = company && downloadedBy(call.db, pid, *company);

    // Adding inside the UPDATE lets the database do the counting, with no value read earlier that
    // could be out of date. Views by the owner count too.
    Query click(call.db, "UPDATE resume SET click = click + 1 WHERE id = ?");
    click.bind(1, pid);
    click.exec();
    if (company) follow(call, *company, pid);

    // Being allowed to see the resume is not enough for the contact data: a company that merely
    // found a public resume gets the rest of it without telephone and email.
    const bool entitled = isOwner || applied || downloaded;
    base::Json info = resumeBasic(call, pid);
    const base::Json intention = resumeIntention(call, pid);
    // The intention is merged into the basic data as one flat object; where both have a key, the
    // intention's value wins.
    for (auto& [key, value] : intention.items()) info[key] = value;
    // The contact data travels only where `contact` does.
    if (!entitled) {
        // The keys stay, with empty text, so the object has them for every viewer. Any further
        // contact field that resumeBasic returns must be added to this list.
        for (const char* key : {"telephone", "phone", "email"}) info[key] = "";
    }
    base::Json data;
    data["info"] = std::move(info);
    data["education"] = resumeEntries(call, pid, EntrySection::Education);
    data["work"] = resumeEntries(call, pid, EntrySection::Work);
    data["training"] = resumeEntries(call, pid, EntrySection::Training);
    data["skill"] = resumeSkills(call, pid);
    data["credent"] = "";
    data["language"] = "";
    if (entitled) {
        // An object for entitled viewers and a plain text otherwise, so a client has to look at
        // the type before reading the fields.
        data["contact"] = {{"telephone", telephone}, {"email", email}};
    } else {
        data["contact"] = "下载简历后可查看联系方式";
    }
    call.data = std::move(data);
}

// Keeps the keywords that hide a resume from companies whose name contains one of them. The
// searches and showResume read the same table.
void shieldCompany(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    const std::string act = call.str("act");
    if (act == "get") {
        Query q(call.db, "SELECT id, keyword FROM shield WHERE pid = ? ORDER BY id");
        q.bind(1, pid);
        call.data = base::Json::array();
        while (q.executeStep()) {
            call.data.push_back({{"id", q.getColumn(0).getInt64()},
                                 {"pid", pid},
                                 {"uid", member.uid},
                                 {"comkeyword", q.getColumn(1).getString()}});
        }
        return;
    }
    if (act == "add") {
        const std::string keyword = trimmed(call.str("comkeyword"));
        if (keyword.empty()) refuse("请输入企业关键词");
        if (characters(keyword) > 20) refuse("关键词不能超过20个字");
        // Tested before the duplicate, so with five keywords stored even a repeated one is refused
        // because of the limit.
        if (countOf(call.db, "SELECT COUNT(*) FROM shield WHERE pid = ?", {pid}) >= kShieldLimit)
            refuse("每份简历最多屏蔽5个企业");
        // Compares the trimmed keyword exactly. Overlapping keywords such as "ab" and "abc" can
        // both be stored, although the shorter already covers the longer.
        Query same(call.db, "SELECT COUNT(*) FROM shield WHERE pid = ? AND keyword = ?");
        same.bind(1, pid);
        same.bind(2, keyword);
        same.executeStep();
        if (same.getColumn(0).getInt64() > 0) refuse("该关键词已存在");
        Query insert(call.db, "INSERT INTO shield (pid, keyword) VALUES (?, ?)");
        insert.bind(1, pid);
        insert.bind(2, keyword);
        insert.exec();
        call.data = {{"id", call.db.getLastInsertRowid()}};
        call.message = "添加成功";
        return;
    }
    // Reached for every act other than "get" and "add", which leaves "delete" of those registered
    // below.
    Query remove(call.db, "DELETE FROM shield WHERE id = ? AND pid = ?");
    remove.bind(1, call.id("sid"));
    // Ties the record to the resume whose owner was checked above. The id of another resume's
    // keyword matches no row and is refused like an unknown one.
    remove.bind(2, pid);
    if (remove.exec() == 0) refuse("该屏蔽记录不存在");
    call.message = "删除成功";
}

}  // namespace

// Binds each operation name to its accepted acts and its handler; an empty list is used where the
// handler does not read act. Most handlers test only for "get" and treat everything else as a
// save, so an act added here needs a branch of its own in the handler.
void registerResumeOps(Registry& registry) {
    registry.add("create_resume", {{"add", "get"}, createResume});
    registry.add("pre_user_info", {{"get", "save"}, preUserInfo});
    registry.add("edit_resume_baseinfo", {{"get", "save"}, baseInfo});
    registry.add("edit_resume", {{}, completeness});
    registry.add("edit_resume_specialty", {{"get", "save"}, specialty});
    registry.add("edit_resume_title", {{"get", "save"}, title});
    registry.add("edit_resume_intention", {{"get", "save"}, intention});
    registry.add("resume_list", {{}, resumeList});
    registry.add("refresh_resume", {{}, refreshResume});
    registry.add("resume_set_display", {{"get", "set"}, setDisplay});
    registry.add("delete_resume", {{}, deleteResume});
    registry.add("show_resume", {{}, showResume});
    registry.add("shield_company", {{"get", "add", "delete"}, shieldCompany});
}

}  // namespace service
