#include "service/ResumeRows.h"

#include <cstdio>

#include "service/Accounts.h"
#include "service/ReplyRows.h"
#include "service/Search.h"

namespace service {

void requireOwnResume(RequestContext& call, int64_t uid, int64_t pid) {
    if (pid < 1 || countOf(call.db, "SELECT COUNT(*) FROM resume WHERE id = ? AND uid = ?", {pid, uid}) == 0)
        refuse("简历不存在");
}

namespace {

constexpr const char* kResumeColumns =
    "id, uid, title, display, fullname, sex, sex_cn, birthdate, education, education_cn, major, major_cn, "
    "experience, experience_cn, residence, telephone, email, current, current_cn, nature, nature_cn, "
    "subsite_id, district, sdistrict, district_cn, trade, trade_cn, intention_jobs_id, intention_jobs, wage, "
    "wage_cn, specialty, photo, video, refreshtime";

// NOLINTNEXTLINE(bugprone-exception-escape): an empty base::Json is made without throwing
struct ResumeRow {
    base::Json basic, intention;
};

ResumeRow readResume(RequestContext& call, int64_t pid) {
    Query q(call.db, std::string("SELECT ") + kResumeColumns + " FROM resume WHERE id = ?");
    q.bind(1, pid);
    if (!q.executeStep()) refuse("简历不存在");
    int i = 0;
    auto n = [&]() { return q.getColumn(i++).getInt64(); };
    auto s = [&]() { return q.getColumn(i++).getString(); };
    ResumeRow r;
    base::Json& b = r.basic;
    b["id"] = n();
    b["uid"] = n();
    b["title"] = s();
    const int64_t display = n();
    const std::string name = s();
    b["realname"] = name;
    b["fullname"] = name;
    b["sex"] = n();
    b["sex_cn"] = s();
    const std::string birth = s();
    b["birthdate"] = birth;
    b["birthday"] = birth;
    b["age"] = ageAt(birth, call.now);
    b["education"] = n();
    b["education_cn"] = s();
    b["major"] = n();
    b["major_cn"] = s();
    b["experience"] = n();
    b["experience_cn"] = s();
    b["residence"] = s();
    const std::string phone = s();
    b["telephone"] = phone;
    b["phone"] = phone;
    b["email"] = s();
    base::Json& t = r.intention;
    t["id"] = b["id"];
    t["uid"] = b["uid"];
    t["current"] = n();
    t["current_cn"] = s();
    t["nature"] = n();
    t["nature_cn"] = s();
    const int64_t site = n(), district = n(), sdistrict = n();
    t["subsite_id"] = site;
    t["district"] = district;
    t["sdistrict"] = sdistrict;
    std::string path = std::to_string(site) + "." + std::to_string(district);
    if (sdistrict != 0) path += "." + std::to_string(sdistrict);
    t["district_id"] = path;
    t["district_cn"] = s();
    t["trade"] = s();
    t["trade_cn"] = s();
    t["intention_jobs_id"] = s();
    t["intention_jobs"] = s();
    t["wage"] = n();
    t["wage_cn"] = s();
    b["specialty"] = s();
    const std::string photo = s();
    b["photo"] = photo.empty() ? 0 : 1;
    b["photo_img"] = call.url(photo);
    b["photo_display"] = display;
    const std::string video = call.url(s());
    b["video_url"] = video;
    t["video_url"] = video;
    b["refreshtime"] = dayText(n());
    b["tag"] = "";
    b["tag_cn"] = "";
    return r;
}

}  // namespace

base::Json resumeBasic(RequestContext& call, int64_t pid) {
    return readResume(call, pid).basic;
}

base::Json resumeIntention(RequestContext& call, int64_t pid) {
    return readResume(call, pid).intention;
}

base::Json resumeEntries(RequestContext& call, int64_t pid, EntrySection section) {
    Query q(call.db,
            "SELECT id, pid, uid, startyear, startmonth, endyear, endmonth, todate, school, "
            "speciality, education, education_cn, companyname, jobs, achievements, agency, course, "
            "description FROM resume_entry WHERE pid = ? AND section = ? "
            "ORDER BY startyear DESC, startmonth DESC, id DESC");
    q.bind(1, pid);
    q.bind(2, static_cast<int>(section));
    base::Json list = base::Json::array();
    while (q.executeStep()) {
        base::Json e;
        e["id"] = q.getColumn(0).getInt64();
        e["pid"] = q.getColumn(1).getInt64();
        e["uid"] = q.getColumn(2).getInt64();
        e["startyear"] = q.getColumn(3).getInt64();
        e["startmonth"] = q.getColumn(4).getInt64();
        e["endyear"] = q.getColumn(5).getInt64();
        e["endmonth"] = q.getColumn(6).getInt64();
        e["todate"] = q.getColumn(7).getInt64();
        switch (section) {
            case EntrySection::Education:
                e["school"] = q.getColumn(8).getString();
                e["speciality"] = q.getColumn(9).getString();
                e["education"] = q.getColumn(10).getInt64();
                e["education_cn"] = q.getColumn(11).getString();
                break;
            case EntrySection::Work:
                e["companyname"] = q.getColumn(12).getString();
                e["jobs"] = q.getColumn(13).getString();
                e["achievements"] = q.getColumn(14).getString();
                break;
            case EntrySection::Training:
                e["agency"] = q.getColumn(15).getString();
                e["course"] = q.getColumn(16).getString();
                e["description"] = q.getColumn(17).getString();
                break;
        }
        list.push_back(std::move(e));
    }
    return list;
}

base::Json resumeSkills(RequestContext& call, int64_t pid) {
    Query q(call.db,
            "SELECT id, pid, uid, skill_name, skill_desc FROM resume_skill WHERE pid = ? "
            "ORDER BY id DESC");
    q.bind(1, pid);
    base::Json list = base::Json::array();
    while (q.executeStep()) {
        list.push_back({{"id", q.getColumn(0).getInt64()},
                        {"pid", q.getColumn(1).getInt64()},
                        {"uid", q.getColumn(2).getInt64()},
                        {"skill_name", q.getColumn(3).getString()},
                        {"skill_desc", q.getColumn(4).getString()}});
    }
    return list;
}

std::pair<int64_t, std::string> checkedCode(RequestContext& call, const char* field, const char* table,
                                            const char* missing, const char* invalid) {
    const int64_t value = call.id(field);
    if (value == 0) refuse(missing);
    auto name = codeName(call.db, table, value);
    if (!name) refuse(invalid);
    return {value, call.text(std::string(field) + "_cn").value_or(*name)};
}

bool isPhoneNumber(std::string_view text) {
    if (text.size() < 7 || text.size() > 20) return false;
    for (char c : text) {
        if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return false;
    }
    return true;
}

std::optional<std::string> dayOf(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (char c : text) {
        if (c == '-') {
            if (++part > 2) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            if (++digits[part] > 4) return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits[0] != 4 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1 || digits[2] > 2)
        return std::nullopt;
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1900 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return std::string(out);
}

BasicFields checkedBasic(RequestContext& call, const char* nameField, const char* phoneField) {
    BasicFields f;
    const auto name = call.text(nameField);
    if (!name) refuse("请填写姓名");
    f.fullname = *name;
    f.sexCn = call.str("sex_cn");
    if (f.sexCn != "男" && f.sexCn != "女") refuse("请选择性别");
    f.sex = f.sexCn == "男" ? 1 : 2;
    const auto birth = call.text("birthdate");
    if (!birth) refuse("请选择出生日期");
    const auto day = dayOf(*birth);
    if (!day || *day > dayText(call.now)) refuse("出生日期格式不正确");
    const int64_t age = ageAt(*day, call.now);
    if (age < 16 || age > 70) refuse("出生日期格式不正确");
    f.birthdate = *day;
    std::tie(f.education, f.educationCn) =
        checkedCode(call, "education", "QS_education", "请选择学历", "学历选项无效");
    f.major = call.id("major");
    if (f.major != 0) {
        const auto major = codeName(call.db, "QS_major", f.major);
        if (!major) refuse("专业选项无效");
        f.majorCn = call.text("major_cn").value_or(*major);
    }
    std::tie(f.experience, f.experienceCn) =
        checkedCode(call, "experience", "QS_experience", "请选择工作经验", "工作经验选项无效");
    const auto residence = call.text("residence");
    if (!residence) refuse("请选择现居住地");
    f.residence = *residence;
    const auto phone = call.text(phoneField);
    if (!phone) refuse("请填写联系电话");
    if (!isPhoneNumber(*phone)) refuse("联系电话格式不正确");
    f.telephone = *phone;
    const auto email = call.text("email");
    if (!email) refuse("请填写邮箱");
    if (!isEmail(*email)) refuse("邮箱格式不正确");
    f.email = *email;
    return f;
}

IntentionFields checkedIntention(RequestContext& call) {
    IntentionFields f;
    std::tie(f.current, f.currentCn) =
        checkedCode(call, "current", "QS_current", "请选择求职状态", "求职状态选项无效");
    std::tie(f.nature, f.natureCn) =
        checkedCode(call, "nature", "QS_jobs_nature", "请选择工作性质", "工作性质选项无效");
    const auto trade = call.text("trade");
    if (!trade) refuse("请选择期望行业");
    f.trade = *trade;
    f.tradeCn = call.str("trade_cn");
    const auto jobs = call.text("intention_jobs_id");
    if (!jobs) refuse("请选择期望职位");
    f.jobsId = *jobs;
    f.jobs = call.str("intention_jobs");
    std::tie(f.wage, f.wageCn) = checkedCode(call, "wage", "QS_wage", "请选择期望薪资", "期望薪资选项无效");
    const auto place = call.text("district_cn");
    if (!place) refuse("请选择期望地区");
    f.districtCn = *place;
    return f;
}

int64_t countOf(SQLite::Database& db, const std::string& sql, std::initializer_list<int64_t> params) {
    Query q(db, sql);
    int i = 1;
    for (int64_t value : params) q.bind(i++, value);
    if (!q.executeStep() || q.getColumn(0).isNull()) return 0;
    return q.getColumn(0).getInt64();
}

std::optional<int64_t> companyIdOf(SQLite::Database& db, int64_t uid) {
    Query q(db, "SELECT id FROM company WHERE uid = ?");
    q.bind(1, uid);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt64();
}

bool appliedTo(SQLite::Database& db, int64_t resumeId, int64_t companyId) {
    return countOf(db,
                   "SELECT COUNT(*) FROM application a JOIN job j ON j.id = a.jobs_id "
                   "WHERE a.resume_id = ? AND j.company_id = ?",
                   {resumeId, companyId}) > 0;
}

bool downloadedBy(SQLite::Database& db, int64_t resumeId, int64_t companyId) {
    return countOf(db, "SELECT COUNT(*) FROM resume_download WHERE resume_id = ? AND company_id = ?",
                   {resumeId, companyId}) > 0;
}

bool shieldedFrom(SQLite::Database& db, int64_t resumeId, int64_t companyId) {
    return countOf(db,
                   "SELECT COUNT(*) FROM shield s JOIN company c ON c.id = ? "
                   "WHERE s.pid = ? AND instr(c.companyname, s.keyword) > 0",
                   {companyId, resumeId}) > 0;
}

void follow(RequestContext& call, int64_t companyId, int64_t resumeId) {
    Query renew(call.db, "UPDATE attention SET addtime = ? WHERE company_id = ? AND resume_id = ?");
    renew.bind(1, call.now);
    renew.bind(2, companyId);
    renew.bind(3, resumeId);
    if (renew.exec() > 0) return;
    Query insert(call.db, "INSERT INTO attention (company_id, resume_id, addtime) VALUES (?, ?, ?)");
    insert.bind(1, companyId);
    insert.bind(2, resumeId);
    insert.bind(3, call.now);
    insert.exec();
}

const char* const kApplicantColumns =
    "r.id, r.title, r.fullname, r.sex_cn, r.birthdate, r.education_cn, r.experience_cn, r.intention_jobs";

base::Json applicantRow(RequestContext& call, SQLite::Statement& row, const char* dateKey,
                        const char* secondDateKey) {
    int i = 0;
    auto n = [&]() { return row.getColumn(i++).getInt64(); };
    auto s = [&]() { return row.getColumn(i++).getString(); };
    base::Json a;
    a["did"] = n();
    a["jobs_id"] = n();
    a["jobs_name"] = s();
    a["personal_look"] = n();
    a["is_reply"] = n();
    a["reply_status"] = s();
    const std::string date = minuteText(n());
    const int64_t resume = n();
    a["id"] = resume;
    a["resume_id"] = resume;
    a["display_name"] = s();
    a["fullname"] = s();
    a["sex_cn"] = s();
    a["birthdate"] = std::to_string(ageAt(s(), call.now));
    a["education_cn"] = s();
    a["experience_cn"] = s();
    a["intention_jobs"] = s();
    a[dateKey] = date;
    if (secondDateKey) a[secondDateKey] = date;
    return a;
}

}  // namespace service
