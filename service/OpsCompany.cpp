// Companies: profile, centre summary, job publishing, editing, refreshing and deleting, the company's
// own job list, and the public job and company pages.
#include "service/Accounts.h"
#include "service/Allowances.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/Search.h"
#include "service/Service.h"

namespace service {

namespace {

// Turns company requests into reads and writes of the company and job tables and leaves the answer
// in call.data, call.message and call.total. Handlers for a company's own records authenticate the
// member first and reach the rows through its uid, while the public pages look them up by id. A
// profile has to be saved before a job can be published, because addJobs needs the company row and
// copies its name and map point. Publishing and editing share checkedJob, whose JobFields bindJob
// writes in the order of kJobSet. Later lines rely on refuse not returning.
constexpr int kOpenJobLimit = 50;
constexpr const char* kTooManyJobs = "发布职位次数过多，请一小时后再试";

// Gives nothing while the member has no profile yet. profile inserts a row only in that case and
// otherwise updates the one found here.
std::optional<int64_t> companyOf(RequestContext& call, int64_t uid) {
    Query query(call.db, "SELECT id FROM company WHERE uid = ?");
    query.bind(1, uid);
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt64();
}

// The statement has to select kCompanyColumns, since companyObject builds the reply from the
// current row of this query.
std::optional<base::Json> companyById(RequestContext& call, int64_t id) {
    Query query(call.db, std::string("SELECT ") + kCompanyColumns + " FROM company c WHERE c.id = ?");
    query.bind(1, id);
    if (!query.executeStep()) return std::nullopt;
    return companyObject(call, query);
}

// Expired jobs are still found, as the deadline is not tested. The inner join means that a job
// without its company row counts as not found, just like a deleted one.
std::optional<base::Json> jobById(RequestContext& call, int64_t id) {
    Query query(call.db, std::string("SELECT ") + kJobColumns +
                             " FROM job j JOIN company c ON c.id = j.company_id WHERE j.id = ? AND "
                             "j.deleted = 0");
    query.bind(1, id);
    if (!query.executeStep()) return std::nullopt;
    return jobObject(call, query);
}

// Accepts 7 to 20 bytes made up of ASCII digits, '-' and '+', in whatever order. "010-1234567"
// passes with 11 bytes; a space, a bracket or a full-width digit fails.
bool isTelephone(std::string_view text) {
    const size_t length = text.size();
    if (length < 7 || length > 20) return false;
    for (char c : text) {
        if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return false;
    }
    return true;
}

// A code of a flat table: refused with `missing` when 0, with `invalid` when unknown; gives the code
// and its text (as sent, else the table's).
std::pair<int64_t, std::string> code(RequestContext& call, const char* field, const char* table,
                                     const char* missing, const char* invalid) {
    // The field name also leads to its text: for "nature" the code comes from nature and the text
    // from nature_cn. Zero is refused before the lookup, so that an empty choice and an unknown
    // code get different messages.
    const int64_t value = call.id(field);
    if (value == 0) refuse(missing);
    auto name = codeName(call.db, table, value);
    if (!name) refuse(invalid);
    return {value, call.text(std::string(field) + "_cn").value_or(*name)};
}

// Counts as of call.now, the same moment the deadline tests in this file use. It serves both the
// publishing limit and the total of the public job list.
int64_t openJobs(RequestContext& call, int64_t companyId) {
    return openJobCount(call.db, companyId, call.now);
}

// Act "get" only reads; other acts save. Whether a save inserts or updates depends on the existing
// row and not on the act. The checks come before the first write, so a refused form changes
// neither the company nor its jobs.
void profile(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const auto existing = companyOf(call, member.uid);
    if (call.str("act") == "get") {
        // A member without a profile gets JSON null, not a refusal, so the form can open empty.
        call.data = existing ? *companyById(call, *existing) : base::Json(nullptr);
        return;
    }
    const auto name = call.text("companyname");
    if (!name) refuse("请填写企业名称");
    if (characters(*name) > 50) refuse("企业名称不能超过50个字");
    // The member's own row is left out of the count, otherwise saving a profile again under its
    // unchanged name would be refused.
    Query sameName(call.db, "SELECT COUNT(*) FROM company WHERE companyname = ? AND uid <> ?");
    sameName.bind(1, *name);
    sameName.bind(2, member.uid);
    sameName.executeStep();
    if (sameName.getColumn(0).getInt64() > 0) refuse("该企业名称已被注册");
    if (existing) {
        // Once audit is 1 the name is fixed, but the other fields can still be saved. Sending the
        // same name again passes.
        Query certified(call.db, "SELECT audit, companyname FROM company WHERE id = ?");
        certified.bind(1, *existing);
        certified.executeStep();
        if (certified.getColumn(0).getInt() == 1 && certified.getColumn(1).getString() != *name) {
            refuse("企业已认证，不能修改企业名称");
        }
    }
    const auto nature = code(call, "nature", "QS_company_type", "请选择企业性质", "企业性质选项无效");
    const auto trade = code(call, "trade", "QS_trade", "请选择所属行业", "所属行业选项无效");
    const auto scale = code(call, "scale", "QS_scale", "请选择企业规模", "企业规模选项无效");
    // Here district holds the branch site and sdistrict the district below it. The job form uses
    // subsite_id and district for these two levels, so the values must not be carried over by
    // name.
    const int64_t city = call.id("district");
    const int64_t district = call.id("sdistrict");
    // The site is looked up alone first, so that a missing site and a district that does not fit
    // it get different messages. With sdistrict 0 the second lookup repeats the first and passes,
    // which makes the district optional.
    if (!place(call.db, city, 0)) refuse("请选择所在地区");
    const auto where = place(call.db, city, district);
    if (!where) refuse("所在地区选项无效");
    const auto address = call.text("address");
    if (!address) refuse("请填写详细地址");
    const auto contents = call.text("contents");
    if (!contents) refuse("请填写企业简介");
    const auto contact = call.text("contact");
    if (!contact) refuse("请填写联系人");
    const auto telephone = call.text("telephone");
    if (!telephone) refuse("请填写联系电话");
    if (!isTelephone(*telephone)) refuse("联系电话格式不正确");
    const auto email = call.text("email");
    if (!email) refuse("请填写联系邮箱");
    if (!isEmail(*email)) refuse("邮箱格式不正确");

    int64_t id;
    if (existing) {
        id = *existing;
    } else {
        // Inserts only what a later save leaves alone, plus the name; the update below fills in
        // the rest for new and existing rows alike. The row must exist first, because the map
        // offset is worked out from its id. The logo is copied from the member here and not
        // touched by later saves.
        Query insert(call.db, "INSERT INTO company (uid, companyname, logo, addtime) VALUES (?, ?, ?, ?)");
        insert.bind(1, member.uid);
        insert.bind(2, *name);
        insert.bind(3, member.logo);
        insert.bind(4, call.now);
        insert.exec();
        id = call.db.getLastInsertRowid();
    }
    // The district's centre and a small offset of the company's own, so companies do not share a point.
    const double dx = static_cast<double>((id * 37) % 11 - 5) * 0.0006;
    const double dy = static_cast<double>((id * 53) % 11 - 5) * 0.0005;
    Query update(call.db,
                 "UPDATE company SET companyname = ?, nature = ?, nature_cn = ?, trade = ?, trade_cn = ?, "
                 "scale = ?, scale_cn = ?, district = ?, sdistrict = ?, district_cn = ?, address = ?, "
                 "contents = ?, contact = ?, telephone = ?, email = ?, map_x = ?, map_y = ?, "
                 "refreshtime = ? WHERE id = ?");
    // The running index has to follow the order of the columns in the statement above; a column
    // added there needs its bind at the same place here.
    int i = 1;
    update.bind(i++, *name);
    update.bind(i++, nature.first);
    update.bind(i++, nature.second);
    update.bind(i++, trade.first);
    update.bind(i++, trade.second);
    update.bind(i++, scale.first);
    update.bind(i++, scale.second);
    update.bind(i++, city);
    update.bind(i++, district);
    // Text sent by the client is stored as it is; only without it is the text built from the place
    // that was found.
    update.bind(i++, call.text("district_cn").value_or(placeText(*where)));
    update.bind(i++, *address);
    update.bind(i++, *contents);
    update.bind(i++, *contact);
    update.bind(i++, *telephone);
    update.bind(i++, *email);
    // The point is computed afresh from the district on each save, so a company that changes its
    // district moves on the map.
    update.bind(i++, where->mapX + dx);
    update.bind(i++, where->mapY + dy);
    update.bind(i++, call.now);
    update.bind(i++, id);
    update.exec();
    // Jobs carry the company's name.
    Query rename(call.db, "UPDATE job SET companyname = ? WHERE company_id = ?");
    rename.bind(1, *name);
    rename.bind(2, id);
    rename.exec();
    call.data = {{"id", id}};
    call.message = "企业资料保存成功";
}

// The reply starts out with its full set of keys, so a member without a company row gets the same
// shape with empty texts, zero counts and profile 0. The logo and mobile_audit belong to the
// member and are filled in either way.
void companyIndex(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    base::Json data = {{"logo", call.url(member.logo)},
                       {"companyname", ""},
                       {"nature_cn", ""},
                       {"scale_cn", ""},
                       {"trade_cn", ""},
                       {"address", ""},
                       {"come_resume", 0},
                       {"down_resume", 0},
                       {"inter_resume", 0},
                       {"fav_resume", 0},
                       {"mobile_audit", member.mobileAudit},
                       {"audit", 0},
                       {"profile", 0}};
    Query company(call.db,
                  "SELECT id, companyname, nature_cn, scale_cn, trade_cn, address, audit FROM company "
                  "WHERE uid = ?");
    company.bind(1, member.uid);
    if (company.executeStep()) {
        const int64_t id = company.getColumn(0).getInt64();
        data["companyname"] = company.getColumn(1).getString();
        data["nature_cn"] = company.getColumn(2).getString();
        data["scale_cn"] = company.getColumn(3).getString();
        data["trade_cn"] = company.getColumn(4).getString();
        data["address"] = company.getColumn(5).getString();
        data["audit"] = company.getColumn(6).getInt();
        data["profile"] = 1;
        // Runs a count that has exactly one placeholder, the company id. A COUNT gives one row
        // even when nothing matches, so the column can be read without testing the step.
        auto count = [&](const char* sql) {
            Query query(call.db, sql);
            query.bind(1, id);
            query.executeStep();
            return query.getColumn(0).getInt64();
        };
        // Applications know only their job, so the company is reached through the job table. Jobs
        // marked deleted are not filtered out, and their applications stay in the count.
        data["come_resume"] =
            count("SELECT COUNT(*) FROM application a JOIN job j ON j.id = a.jobs_id WHERE j.company_id = ?");
        data["down_resume"] = count("SELECT COUNT(*) FROM resume_download WHERE company_id = ?");
        data["inter_resume"] = count("SELECT COUNT(*) FROM interview WHERE company_id = ?");
        data["fav_resume"] = count("SELECT COUNT(*) FROM resume_favorite WHERE company_id = ?");
    }
    call.data = std::move(data);
}

// The job fields of a publish or an edit, checked in order.
struct JobFields {
    // The members ending in Cn hold the display text that is stored beside a code. There is a
    // single categoryCn for the three class levels, and email may be empty.
    std::string name, natureCn, categoryCn, districtCn, wageCn, educationCn, experienceCn, contents, contact,
        telephone, email;
    // A 0 in category, subclass, district or sdistrict means that the level was not chosen.
    int64_t nature = 0, topclass = 0, category = 0, subclass = 0, amount = 0, site = 0, district = 0,
            sdistrict = 0, wage = 0, education = 0, experience = 0;
};

// Reads and checks the form without writing, so callers can run it before they count or store
// anything. keptSite is used when no subsite_id is sent: 0 for a new job, the stored site for an
// edit.
JobFields checkedJob(RequestContext& call, int64_t keptSite) {
    JobFields f;
    const auto name = call.text("jobs_name");
    if (!name) refuse("请填写职位名称");
    if (characters(*name) > 30) refuse("职位名称不能超过30个字");
    f.name = *name;
    std::tie(f.nature, f.natureCn) =
        code(call, "nature", "QS_jobs_nature", "请选择职位性质", "职位性质选项无效");
    f.topclass = call.id("topclass");
    if (f.topclass == 0) refuse("请选择职位类别");
    f.category = call.id("category");
    // A subclass sent without a category is dropped, since there would be no parent to check it
    // against.
    f.subclass = f.category == 0 ? 0 : call.id("subclass");
    // Confirms that a class exists and hangs under the class chosen one level up. With topclass 1,
    // category 5 and no subclass, 1 must have parent 0 and 5 must have parent 1.
    auto level = [&](int64_t id, int64_t parent) {
        const auto actual = codeParent(call.db, "jobs", id);
        if (!actual || *actual != parent) refuse("职位类别选项无效");
    };
    level(f.topclass, 0);
    if (f.category != 0) level(f.category, f.topclass);
    if (f.subclass != 0) level(f.subclass, f.category);
    // The text describes the most exact level chosen: for topclass 1, category 5 and subclass 0 it
    // is the name of 5, unless category_cn was sent.
    const int64_t deepest = f.subclass ? f.subclass : (f.category ? f.category : f.topclass);
    f.categoryCn = call.text("category_cn").value_or(codeName(call.db, "jobs", deepest).value_or(""));
    f.amount = call.integer("amount");
    if (f.amount < 1 || f.amount > 999) refuse("招聘人数应为1-999人");
    f.site = call.id("subsite_id");
    if (f.site == 0) f.site = keptSite;
    f.district = call.id("district");
    // A known district decides the site. If site 7 is sent with a district that belongs to site 4,
    // the job is stored under site 4. The district alone is enough too, even when the site sent is
    // unknown.
    const auto districtSite = f.district != 0 ? siteOfDistrict(call.db, f.district) : std::nullopt;
    const bool siteKnown = place(call.db, f.site, 0).has_value();
    if (!siteKnown && !districtSite) {
        // Both values were sent and neither is known, so the choice is called invalid; if one of
        // them is 0, the member is asked to choose instead.
        if (f.district != 0 && f.site != 0) refuse("工作地区选项无效");
        refuse("请选择工作地区");
    }
    // A known site does not excuse an unknown district; without this test the job would be stored
    // with a district that cannot be looked up.
    if (f.district != 0 && !districtSite) refuse("工作地区选项无效");
    if (districtSite) f.site = *districtSite;
    f.sdistrict = call.id("sdistrict");
    // Looked up only now, because the district may have replaced the site a few lines above.
    const auto where = place(call.db, f.site, f.district);
    f.districtCn = call.text("district_cn").value_or(where ? placeText(*where) : std::string());
    std::tie(f.wage, f.wageCn) = code(call, "wage", "QS_wage", "请选择薪资待遇", "薪资待遇选项无效");
    std::tie(f.education, f.educationCn) =
        code(call, "education", "QS_education", "请选择学历要求", "学历要求选项无效");
    std::tie(f.experience, f.experienceCn) =
        code(call, "experience", "QS_experience", "请选择工作经验", "工作经验选项无效");
    const auto contents = call.text("contents");
    if (!contents) refuse("请填写职位描述");
    if (characters(*contents) > 2000) refuse("职位描述不能超过2000个字");
    f.contents = *contents;
    const auto contact = call.text("contact");
    if (!contact) refuse("请填写联系人");
    f.contact = *contact;
    const auto telephone = call.text("telephone");
    if (!telephone) refuse("请填写联系电话");
    if (!isTelephone(*telephone)) refuse("联系电话格式不正确");
    f.telephone = *telephone;
    // Unlike in the company profile the email is optional here, and its form is checked only when
    // there is one.
    f.email = call.str("email");
    if (!f.email.empty() && !isEmail(f.email)) refuse("邮箱格式不正确");
    return f;
}

// Binds the job fields to "jobs_name = ?, ..." in this order, starting at `i`.
constexpr const char* kJobSet =
    "jobs_name = ?, nature = ?, nature_cn = ?, topclass = ?, category = ?, subclass = ?, category_cn = ?, "
    "amount = ?, "
    "subsite_id = ?, district = ?, sdistrict = ?, district_cn = ?, wage = ?, wage_cn = ?, education = ?, "
    "education_cn = ?, experience = ?, experience_cn = ?, contents = ?, contact = ?, telephone = ?, email = "
    "?";

// Fills the 22 placeholders of kJobSet and returns the next free index, 23 when it starts at 1,
// for the caller's own parameters. The order must match kJobSet exactly: two binds in the wrong
// order would put values into each other's columns.
int bindJob(SQLite::Statement& s, const JobFields& f, int i) {
    s.bind(i++, f.name);
    s.bind(i++, f.nature);
    s.bind(i++, f.natureCn);
    s.bind(i++, f.topclass);
    s.bind(i++, f.category);
    s.bind(i++, f.subclass);
    s.bind(i++, f.categoryCn);
    s.bind(i++, f.amount);
    s.bind(i++, f.site);
    s.bind(i++, f.district);
    s.bind(i++, f.sdistrict);
    s.bind(i++, f.districtCn);
    s.bind(i++, f.wage);
    s.bind(i++, f.wageCn);
    s.bind(i++, f.education);
    s.bind(i++, f.educationCn);
    s.bind(i++, f.experience);
    s.bind(i++, f.experienceCn);
    s.bind(i++, f.contents);
    s.bind(i++, f.contact);
    s.bind(i++, f.telephone);
    s.bind(i++, f.email);
    return i;
}

// Act "add" runs the limit checks and answers with the add_mode that the save has to send back.
// Saving repeats those checks, since other jobs may have been published while the form was open.
void addJobs(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const auto company = companyOf(call, member.uid);
    if (!company) refuse("请先完善企业资料");
    // The fiftieth open job can still be published; the next attempt is refused until the count
    // falls below the limit.
    if (openJobs(call, *company) >= kOpenJobLimit) refuse("发布职位数量已达上限");
    // A company that has published its share of the hour is told so before it fills in the form.
    const std::string address = clientNetwork(call.client);
    const bool spent =
        used(call, "job company", std::to_string(*company), 3600) >= call.config.jobsPerCompanyHour ||
        (!address.empty() && used(call, "job client", address, 3600) >= call.config.jobsPerAddressHour);
    if (spent) refuse(kTooManyJobs);
    if (call.str("act") == "add") {
        call.data = {{"add_mode", 1}};
        return;
    }
    if (call.integer("add_mode") != 1) refuse("发布模式不正确");
    const JobFields f = checkedJob(call, 0);
    // Counted only after checkedJob has passed, so a form sent back for correction does not use up
    // a share of the hour.
    use(call, "job company", std::to_string(*company), 1);
    if (!address.empty()) use(call, "job client", address, 1);
    // Only the values that an edit does not change are set here, with an empty name to start with.
    // The job fields follow in the update, so that publishing and editing share kJobSet and
    // bindJob.
    Query insert(call.db,
                 "INSERT INTO job (uid, company_id, jobs_name, addtime, refreshtime, deadline, "
                 "deadline_days, add_mode) VALUES (?, ?, '', ?, ?, ?, ?, 1)");
    insert.bind(1, member.uid);
    insert.bind(2, *company);
    insert.bind(3, call.now);
    insert.bind(4, call.now);
    // Days are turned into seconds in 64 bits: 30 days add 2592000 to the present time.
    insert.bind(5, call.now + static_cast<int64_t>(call.config.jobValidityDays) * 86400);
    insert.bind(6, call.config.jobValidityDays);
    insert.exec();
    const int64_t id = call.db.getLastInsertRowid();
    // Name and map point are copied from the company row onto the job, where the list and distance
    // queries read them without going back to the company.
    Query update(call.db, std::string("UPDATE job SET ") + kJobSet +
                              ", companyname = (SELECT companyname FROM company WHERE id = ?), "
                              "map_x = (SELECT map_x FROM company WHERE id = ?), "
                              "map_y = (SELECT map_y FROM company WHERE id = ?) WHERE id = ?");
    // bindJob ends at 23, so the company id goes to 23, 24 and 25 for the three subqueries and the
    // job id to 26.
    int i = bindJob(update, f, 1);
    update.bind(i++, *company);
    update.bind(i++, *company);
    update.bind(i++, *company);
    update.bind(i++, id);
    update.exec();
    call.data = {{"pid", id}};
    call.message = "职位发布成功";
}

// The calling company's job `id` (not deleted): its site, or a refusal.
int64_t ownJob(RequestContext& call, const Member& member) {
    // The uid is part of the condition, so another company's job gets the same refusal as one that
    // is missing or deleted. Only editJobs uses the returned site; the other callers need just the
    // refusal.
    Query query(call.db, "SELECT subsite_id FROM job WHERE id = ? AND uid = ? AND deleted = 0");
    query.bind(1, call.id("id"));
    query.bind(2, member.uid);
    if (!query.executeStep()) refuse("职位不存在或无权操作");
    return query.getColumn(0).getInt64();
}

// Both acts answer with the job as it is now stored: "editjobs" to fill the form, "editjobs_save"
// after writing it. Saving changes only the columns in kJobSet.
void editJobs(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const int64_t site = ownJob(call, member);
    const int64_t id = call.id("id");
    if (call.str("act") == "editjobs_save") {
        // The stored site is passed along, so a form that leaves out subsite_id keeps the job
        // where it was.
        const JobFields f = checkedJob(call, site);
        Query update(call.db, std::string("UPDATE job SET ") + kJobSet + " WHERE id = ?");
        const int i = bindJob(update, f, 1);
        update.bind(i, id);
        update.exec();
        call.message = "职位修改成功";
    }
    // Dereferenced without a test: this counts on ownJob having found the job undeleted, and on
    // the company row that jobById joins.
    call.data = *jobById(call, id);
}

void refreshJob(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    ownJob(call, member);
    Query job(call.db, "SELECT deadline, refreshtime FROM job WHERE id = ?");
    job.bind(1, call.id("id"));
    job.executeStep();
    // A deadline equal to the present second counts as expired, in line with the "deadline > now"
    // test of the lists.
    if (job.getColumn(0).getInt64() <= call.now) refuse("职位已过期，请修改后重新发布");
    // Publishing sets refreshtime too, so a new job also has to wait. With an interval of 600, a
    // job refreshed at 1000 is refused at 1599 and accepted at 1600.
    if (call.now - job.getColumn(1).getInt64() < call.config.refreshInterval)
        refuse("职位刷新过于频繁，请稍后再试");
    // The new time moves the job up in the public lists sorted by refreshtime; its deadline stays
    // the same.
    Query update(call.db, "UPDATE job SET refreshtime = ? WHERE id = ?");
    update.bind(1, call.now);
    update.bind(2, call.id("id"));
    update.exec();
    call.data = {{"refreshtime", dayText(call.now)}};
    call.message = "职位刷新成功";
}

// The row stays and is only marked, so records that point to the job can still be joined to it.
// Deleting it a second time is refused, because ownJob no longer finds it.
void deleteJobs(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    ownJob(call, member);
    Query update(call.db, "UPDATE job SET deleted = 1 WHERE id = ?");
    update.bind(1, call.id("id"));
    update.exec();
    call.message = "删除成功";
}

void jobsList(RequestContext& call) {
    const Member member = call.authenticate(Who::Company);
    const Page page = pageOf(call, false);
    // Expired jobs stay in the company's own list and are told apart by state. Sorting by addtime
    // keeps a refreshed job in its place, and the id settles equal times so that pages do not
    // overlap.
    Query rows(call.db,
               "SELECT id, uid, click, countresume, jobs_name, addtime, nature_cn, district_cn, "
               "refreshtime, deadline FROM job WHERE uid = ? AND deleted = 0 ORDER BY addtime DESC, id DESC "
               "LIMIT ? OFFSET ?");
    rows.bind(1, member.uid);
    rows.bind(2, page.rows);
    rows.bind(3, page.offset);
    call.data = base::Json::array();
    while (rows.executeStep()) {
        call.data.push_back({{"id", rows.getColumn(0).getInt64()},
                             {"uid", rows.getColumn(1).getInt64()},
                             {"click", rows.getColumn(2).getInt64()},
                             {"countresume", rows.getColumn(3).getInt64()},
                             {"jobs_name", rows.getColumn(4).getString()},
                             {"addtime", dayText(rows.getColumn(5).getInt64())},
                             {"nature_cn", rows.getColumn(6).getString()},
                             {"district_cn", rows.getColumn(7).getString()},
                             {"refreshtime", dayText(rows.getColumn(8).getInt64())},
                             {"state", rows.getColumn(9).getInt64() > call.now ? "招聘中" : "已过期"}});
    }
}

void jobsShow(RequestContext& call) {
    const int64_t id = call.id("id");
    // Gives the views that the click column does not hold yet. With 40 in the column and 3
    // returned here, the page shows 43; the column is not written in this handler.
    const int64_t pending = call.service.store().countView("job", id);
    auto job = jobById(call, id);
    if (!job) refuse("该职位不存在或已删除");
    // The views still to be written, this one among them, count in what the page shows.
    (*job)["click"] = (*job)["click"].get<int64_t>() + pending;
    call.data = std::move(*job);
}

// An id that is sent wins; otherwise the company is found through the job in jid, which may be
// expired but not deleted. If neither leads anywhere the result is 0, and companyShow refuses when
// no company matches.
int64_t shownCompany(RequestContext& call) {
    int64_t id = call.id("id");
    if (id == 0 && call.id("jid") > 0) {
        Query job(call.db, "SELECT company_id FROM job WHERE id = ? AND deleted = 0");
        job.bind(1, call.id("jid"));
        if (job.executeStep()) id = job.getColumn(0).getInt64();
    }
    return id;
}

void companyShow(RequestContext& call) {
    auto company = companyById(call, shownCompany(call));
    if (!company) refuse("企业不存在");
    call.data = std::move(*company);
}

void companyJobs(RequestContext& call) {
    const int64_t id = call.id("id");
    // Tells an unknown company, which is refused, from one without open jobs, which gets an empty
    // list.
    Query exists(call.db, "SELECT COUNT(*) FROM company WHERE id = ?");
    exists.bind(1, id);
    exists.executeStep();
    if (exists.getColumn(0).getInt64() == 0) refuse("企业不存在");
    const Page page = pageOf(call, true);
    // Sorted by refreshtime, unlike the company's own list, and limited to jobs whose deadline is
    // still ahead.
    Query rows(call.db,
               "SELECT id, uid, click, jobs_name, refreshtime, education_cn, district_cn, experience_cn, "
               "wage_cn, companyname FROM job WHERE company_id = ? AND deleted = 0 AND deadline > ? "
               "ORDER BY refreshtime DESC, id DESC LIMIT ? OFFSET ?");
    rows.bind(1, id);
    rows.bind(2, call.now);
    rows.bind(3, page.rows);
    rows.bind(4, page.offset);
    call.data = base::Json::array();
    while (rows.executeStep()) {
        call.data.push_back({{"id", rows.getColumn(0).getInt64()},
                             {"uid", rows.getColumn(1).getInt64()},
                             {"click", rows.getColumn(2).getInt64()},
                             {"jobs_name", rows.getColumn(3).getString()},
                             {"refreshtime", dayText(rows.getColumn(4).getInt64())},
                             {"education_cn", rows.getColumn(5).getString()},
                             {"district_cn", rows.getColumn(6).getString()},
                             {"experience_cn", rows.getColumn(7).getString()},
                             {"wage_cn", rows.getColumn(8).getString()},
                             {"companyname", rows.getColumn(9).getString()}});
    }
    // The count covers the company's open jobs on every page, not just the rows sent, so a client
    // can work out how many pages there are.
    call.total = openJobs(call, id);
}

}  // namespace

// Handlers that authenticate a company go in through add, and the three public pages through
// addReading. The lists name the acts that go with an operation, and must agree with the act
// values the handlers compare.
void registerCompanyOps(Registry& registry) {
    registry.add("profile", {{"get", "add", "save"}, profile});
    registry.add("company_index", {{}, companyIndex});
    registry.add("add_jobs", {{"add", "save"}, addJobs});
    registry.add("edit_jobs", {{"editjobs", "editjobs_save"}, editJobs});
    registry.add("refresh_job", {{}, refreshJob});
    registry.add("delete_jobs", {{}, deleteJobs});
    registry.add("jobs_list", {{}, jobsList});
    registry.addReading("jobs_show", {{}, jobsShow});
    registry.addReading("company_show", {{}, companyShow});
    registry.addReading("companyjobs_list", {{}, companyJobs});
}

}  // namespace service
