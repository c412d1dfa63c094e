// Micro job posts and micro resumes: short public notices without an account, each kept by the
// management password chosen when it was published (stored only as a hash).
#include <sodium.h>

#include "service/Allowances.h"
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/RequestBody.h"
#include "service/ResumeRows.h"
#include "service/Search.h"
#include "service/Service.h"

namespace service {

namespace {

// Publishes, lists, shows and edits two kinds of notice with one set of functions, each steered by
// a Kind that supplies the table, the refusal texts and the choice of fields. Publishing and
// saving both pass through checkedNotice, which turns the request into a Notice, and storeFields,
// which writes it. Publishing first inserts a bare row with the password hash, whereas saving must
// match that hash before anything is changed. Listing takes unexpired notices only and uses a text
// index when the search key allows it. Registration binds each request name to its Kind.
constexpr int64_t kDay = 86400;

// What tells the two kinds of notice apart.
struct Kind {
    // Pasted into SQL text, so it must stay a constant and not come from a request. It also names
    // the view counter and prefixes the key for password attempts, which keeps "simple_job:42"
    // apart from "simple_resume:42".
    const char* table;
    const char* missing;     // no such notice
    const char* siteNeeded;  // no site
    const char* detailNeeded;
    // Selects the columns, the bindings and the reply fields; the branches on it must agree with
    // one another.
    bool resume;
};
const Kind kJob = {"simple_job", "该微招聘不存在或已删除", "请选择工作地区", "请填写职位要求", false};
const Kind kResume = {"simple_resume", "该微简历不存在或已删除", "请选择意向地区", "请填写自我描述", true};

// Relies on refuse not returning, since the value is dereferenced right after it.
std::string requiredText(RequestContext& call, const char* field, const char* message) {
    const auto value = call.text(field);
    if (!value) refuse(message);
    return *value;
}

// The checked fields of a publish or a save.
struct Notice {
    // Only the fields of the notice's own kind are filled; the others keep their empty or zero
    // defaults.
    std::string jobname, comname, contact;                       // job
    std::string uname, sexCn, birthday, experienceCn, category;  // resume
    int64_t amount = 0, sex = 0, experience = 0;                 //
    int64_t site = 0, district = 0, sdistrict = 0;               //
    // pwd holds the password as typed. storeFields does not write it; only a publish hashes and
    // stores it.
    std::string districtCn, sdistrictCn, detailed, tel, pwd;     //
    int64_t days = 0;                                            // validity of a publish, extension of a save
};

// Refuses at the first failing field, so the order of the checks decides which message a client
// sees. keptSite is the stored site of a notice being saved and is used only when publish is
// false.
Notice checkedNotice(RequestContext& call, const Kind& kind, bool publish, int64_t keptSite) {
    Notice n;
    if (!kind.resume) {
        n.comname = requiredText(call, "comname", "请填写公司名称");
        n.jobname = requiredText(call, "jobname", "请填写职位名称");
        n.amount = call.integer("amount");
        if (n.amount < 1 || n.amount > 999) refuse("招聘人数应为1-999人");
    } else {
        n.uname = requiredText(call, "uname", "请填写姓名");
        n.sex = call.integer("sex");
        if (n.sex != 1 && n.sex != 2) refuse("请选择性别");
        n.sexCn = n.sex == 1 ? "男" : "女";
        const auto birthday = call.text("birthday");
        if (!birthday) refuse("请选择出生日期");
        const auto day = dayOf(*birthday);
        const int64_t age = day ? ageAt(*day, call.now) : 0;
        // The test for a missing day comes first, so *day is not read when the text gave no date.
        // Ages 16 and 70 are both accepted.
        if (!day || *day > dayText(call.now) || age < 16 || age > 70) refuse("出生日期格式不正确");
        n.birthday = *day;
        std::tie(n.experience, n.experienceCn) =
            checkedCode(call, "experience", "QS_experience", "请选择工作经验", "工作经验选项无效");
        n.category = requiredText(call, "category", "请填写意向职位");
    }
    n.site = call.id("subsite_id");
    // A save that sends no site keeps the stored one; a publish has nothing to fall back on.
    if (!publish && n.site == 0) n.site = keptSite;
    n.district = call.id("district");
    // A district decides the site: the site it belongs to replaces whatever subsite_id was sent.
    if (n.district != 0) {
        const auto districtSite = siteOfDistrict(call.db, n.district);
        if (!districtSite) {
            // With an unknown district, a missing or invalid site is reported first, and the
            // district is blamed only when the site itself is valid.
            if (!place(call.db, n.site, 0)) refuse(kind.siteNeeded);
            refuse("地区选项无效");
        }
        n.site = *districtSite;
    }
    const auto where = place(call.db, n.site, n.district);
    if (!where) refuse(kind.siteNeeded);
    n.sdistrict = call.id("sdistrict");
    // The names fall back one level up: district_cn to the site's name and sdistrict_cn to the
    // district's name.
    n.districtCn = call.text("district_cn").value_or(where->siteName);
    n.sdistrictCn = call.text("sdistrict_cn").value_or(where->districtName);
    n.detailed = requiredText(call, "detailed", kind.detailNeeded);
    if (characters(n.detailed) > 500) refuse("内容不能超过500个字");
    if (!kind.resume) n.contact = requiredText(call, "contact", "请填写联系人");
    n.tel = requiredText(call, "tel", "请填写联系电话");
    if (!isPhoneNumber(n.tel)) refuse("联系电话格式不正确");
    n.pwd = requiredText(call, "pwd", "请输入管理密码");
    const size_t pwdLength = characters(n.pwd);
    if (pwdLength < 4 || pwdLength > 16) refuse("管理密码应为4-16位");
    if (publish) {
        // The validity must exist as a "simple" code, and the same number is later multiplied as a
        // count of days.
        n.days = call.id("validity");
        if (!codeName(call.db, "simple", n.days)) refuse("请选择有效期");
    } else {
        // Here the number extends the deadline; 0 is allowed and leaves the deadline alone.
        n.days = call.integer("days");
        if (n.days < 0 || n.days > 365) refuse("延长时间应为0-365天");
    }
    return n;
}

base::Json noticeObject(RequestContext& call, const Kind& kind, int64_t id) {
    const std::string columns =
        kind.resume
            ? "id, uname, sex, sex_cn, birthday, experience, experience_cn, category, subsite_id, "
              "district, sdistrict, district_cn, sdistrict_cn, deadline, refreshtime, detailed, tel, "
              "is_edit_tel, click"
            : "id, jobname, comname, subsite_id, district, sdistrict, district_cn, sdistrict_cn, amount, "
              "deadline, refreshtime, click, detailed, contact, tel, is_edit_tel";
    Query q(call.db, "SELECT " + columns + " FROM " + kind.table + " WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) refuse(kind.missing);
    // n() and s() each consume the next column, so the calls below must keep the order of the
    // SELECT list. Adding or removing a column in one place shifts every value after it.
    int i = 0;
    auto n = [&]() { return q.getColumn(i++).getInt64(); };
    auto s = [&]() { return q.getColumn(i++).getString(); };
    base::Json o;
    o["id"] = n();
    if (kind.resume) {
        o["uname"] = s();
        o["sex"] = n();
        o["sex_cn"] = s();
        // The birthday is turned into an age and is not itself returned.
        o["age"] = ageAt(s(), call.now);
        o["experience"] = n();
        o["experience_cn"] = s();
        o["category"] = s();
    } else {
        o["jobname"] = s();
        o["comname"] = s();
    }
    o["subsite_id"] = n();
    o["district"] = n();
    o["sdistrict"] = n();
    o["district_cn"] = s();
    // Read even when it is not returned, because skipping the call would leave the following
    // fields one column behind.
    const std::string sdistrictCn = s();
    // Without a district the client would show "北京/".
    if (o["district"].get<int64_t>() != 0) o["sdistrict_cn"] = sdistrictCn;
    if (!kind.resume) o["amount"] = n();
    o["deadline"] = dayText(n());
    o["refreshtime"] = dayText(n());
    // A job has click before detailed, a resume has it as the last column, hence the two separate
    // reads.
    if (!kind.resume) o["click"] = n();
    o["detailed"] = s();
    if (!kind.resume) o["contact"] = s();
    o["tel"] = s();
    o["is_edit_tel"] = n();
    if (kind.resume) o["click"] = n();
    return o;
}

void list(RequestContext& call, const Kind& kind) {
    const Page page = pageOf(call, false);
    const auto key = searchKey(call);
    call.data = base::Json::array();
    // The empty array is already in place, so returning here answers with an empty page.
    if (pastTheEnd(call, page, kind.table)) return;
    // With a key, the posts that may hold it come from the text index, newest first as listed.
    const TextIndex& index = kind.resume ? kSimpleResumeText : kSimpleJobText;
    // There is no match without a key, or when keyMatch yields none for it; the list then reads
    // the notice table directly.
    const auto match = key ? keyMatch(call, index, *key) : std::nullopt;
    Bound where;
    if (match) where.add(std::string(" AND ") + index.name + " MATCH ?", {*match});
    where.add(" AND deadline > ?", {call.now});
    if (const int64_t site = call.id("subsite_id")) where.add(" AND subsite_id = ?", {site});
    const std::string table = kind.table;
    // The key is tested against the real columns even when the index was used, because the index
    // only finds posts that may hold it.
    if (kind.resume) {
        addKey(where, key, {"uname", "category", "detailed"});
    } else {
        addKey(where, key, {"jobname", "comname", "detailed"});
    }
    const std::string columns =
        kind.resume ? "id, uname, birthday, sex_cn, category, experience_cn, refreshtime, sdistrict_cn"
                    : "id, jobname, comname, refreshtime, sdistrict_cn, district_cn, amount, click";
    // The low 31 bits of an index rowid are the notice id: 5 * 2147483648 + 42 = 10737418282 gives
    // 42. CROSS JOIN makes SQLite keep the index as the outer table, so rows are found there first
    // and then looked up by id.
    const std::string from = match ? index.name + std::string(" CROSS JOIN ") + table + " ON " + table +
                                         ".id = " + index.name + ".rowid % 2147483648"
                                   : table;
    // Ordering by the index's own rowid follows the outer table of the join, so it needs no
    // separate sort on refreshtime.
    const std::string order = match ? std::string(index.name) + ".rowid DESC" : "refreshtime DESC, id DESC";
    where.add(" ORDER BY " + order + " LIMIT ? OFFSET ?", {page.rows, page.offset});
    Query q(call.db, "SELECT " + columns + " FROM " + from + " WHERE 1 = 1" + where.sql);
    where.bindTo(q);
    while (q.executeStep()) {
        if (kind.resume) {
            call.data.push_back({{"id", q.getColumn(0).getInt64()},
                                 {"uname", q.getColumn(1).getString()},
                                 {"age", ageAt(q.getColumn(2).getString(), call.now)},
                                 {"sex_cn", q.getColumn(3).getString()},
                                 {"category", q.getColumn(4).getString()},
                                 {"experience_cn", q.getColumn(5).getString()},
                                 {"refreshtime", dayText(q.getColumn(6).getInt64())},
                                 {"sdistrict_cn", q.getColumn(7).getString()}});
        } else {
            call.data.push_back({{"id", q.getColumn(0).getInt64()},
                                 {"jobname", q.getColumn(1).getString()},
                                 {"comname", q.getColumn(2).getString()},
                                 {"refreshtime", dayText(q.getColumn(3).getInt64())},
                                 {"sdistrict_cn", q.getColumn(4).getString()},
                                 {"district_cn", q.getColumn(5).getString()},
                                 {"amount", q.getColumn(6).getInt64()},
                                 {"click", q.getColumn(7).getInt64()}});
        }
    }
}

void show(RequestContext& call, const Kind& kind) {
    const int64_t id = call.id("id");
    const int64_t pending = call.service.store().countView(kind.table, id);
    call.data = noticeObject(call, kind, id);
    call.data["click"] = call.data["click"].get<int64_t>() + pending;  // the views not yet written too
}

// Binds the notice's own fields after the fixed ones and stores them.
void storeFields(RequestContext& call, const Kind& kind, const Notice& n, int64_t id) {
    // The order of these columns must match the bind calls below, in which i runs on from the
    // kind's own fields to the shared ones.
    const std::string set =
        kind.resume ? "uname = ?, sex = ?, sex_cn = ?, birthday = ?, experience = ?, experience_cn = ?, "
                      "category = ?, "
                    : "jobname = ?, comname = ?, amount = ?, contact = ?, ";
    Query q(call.db, std::string("UPDATE ") + kind.table + " SET " + set +
                         "subsite_id = ?, district = ?, sdistrict = ?, district_cn = ?, "
                         "sdistrict_cn = ?, detailed = ?, tel = ?, refreshtime = ? WHERE id = ?");
    int i = 1;
    if (kind.resume) {
        q.bind(i++, n.uname);
        q.bind(i++, n.sex);
        q.bind(i++, n.sexCn);
        q.bind(i++, n.birthday);
        q.bind(i++, n.experience);
        q.bind(i++, n.experienceCn);
        q.bind(i++, n.category);
    } else {
        q.bind(i++, n.jobname);
        q.bind(i++, n.comname);
        q.bind(i++, n.amount);
        q.bind(i++, n.contact);
    }
    q.bind(i++, n.site);
    q.bind(i++, n.district);
    q.bind(i++, n.sdistrict);
    q.bind(i++, n.districtCn);
    q.bind(i++, n.sdistrictCn);
    q.bind(i++, n.detailed);
    q.bind(i++, n.tel);
    // Each publish or save renews refreshtime, which moves the notice to the front of a list
    // without a search key.
    q.bind(i++, call.now);
    q.bind(i++, id);
    q.exec();
}

void operation(RequestContext& call, const Kind& kind) {
    const std::string act = call.str("act");
    if (act == "get") {
        call.data = noticeObject(call, kind, call.id("id"));
        return;
    }
    if (act == "add") {
        // Checked before the allowance is touched, so a notice with a bad field does not count
        // against the client's network.
        const Notice n = checkedNotice(call, kind, true, 0);
        spend(call, "post client", clientNetwork(call.client), 1, call.config.postsPerAddressHour, 3600,
              "发布次数过多，请一小时后再试");
        // The name starts empty and storeFields fills in the remaining fields. is_edit_tel starts
        // as 1, so the phone number can be changed by a later save.
        Query insert(call.db, std::string("INSERT INTO ") + kind.table +
                                  (kind.resume ? " (uname" : " (jobname") +
                                  ", pwd, is_edit_tel, validity, addtime, deadline) "
                                  "VALUES ('', ?, 1, ?, ?, ?)");
        insert.bind(1, call.service.passwords().hash(n.pwd));
        insert.bind(2, n.days);
        insert.bind(3, call.now);
        // A validity of 30 puts the deadline 30 * 86400 = 2592000 seconds from now.
        insert.bind(4, call.now + n.days * kDay);
        insert.exec();
        // Read directly after the INSERT, since a further insert on the connection would replace
        // the value.
        const int64_t id = call.db.getLastInsertRowid();
        storeFields(call, kind, n, id);
        call.data = {{"id", id}};
        call.message = "发布成功";
        return;
    }
    // From here on the act is a save. The stored row supplies the hash to check, the phone rule,
    // the deadline to extend and the site to keep.
    const int64_t id = call.id("id");
    Query stored(call.db, std::string("SELECT pwd, is_edit_tel, tel, deadline, subsite_id FROM ") +
                              kind.table + " WHERE id = ?");
    stored.bind(1, id);
    if (!stored.executeStep()) refuse(kind.missing);
    const std::string hash = stored.getColumn(0).getString();
    const bool telFixed = stored.getColumn(1).getInt64() == 0;
    const std::string tel = stored.getColumn(2).getString();
    const int64_t deadline = stored.getColumn(3).getInt64();
    const int64_t site = stored.getColumn(4).getInt64();
    // The values were copied into locals above, so the read can be ended before the same row is
    // updated.
    stored.reset();
    const auto pwd = call.text("pwd");
    if (!pwd) refuse("请输入管理密码");
    // Wrong management passwords are limited as wrong logins are, per post and client address.
    if (!call.service.passwords().check(std::string(kind.table) + ":" + std::to_string(id), hash, *pwd))
        refuse("管理密码错误");
    // When is_edit_tel is 0, the request must repeat the stored number exactly; leaving it out is
    // refused too.
    if (telFixed && call.str("tel") != tel) refuse("联系电话不可修改");
    const Notice n = checkedNotice(call, kind, false, site);
    storeFields(call, kind, n, id);
    if (n.days > 0) {
        Query extend(call.db, std::string("UPDATE ") + kind.table + " SET deadline = ? WHERE id = ?");
        // A running notice is extended from its deadline and an expired one from now: on day 100
        // with 7 days added, a deadline of day 110 becomes 117, and one of day 90 becomes 107.
        extend.bind(1, std::max(deadline, call.now) + n.days * kDay);
        extend.bind(2, id);
        extend.exec();
    }
    call.data = {{"id", id}};
    call.message = "保存成功";
}

}  // namespace

// The lambdas fix the Kind, so both families of request names run the same three functions.
void registerPostOps(Registry& registry) {
    registry.addReading("simple_list", {{}, [](RequestContext& call) { list(call, kJob); }});
    registry.addReading("simple_show", {{}, [](RequestContext& call) { show(call, kJob); }});
    registry.add("simple_operation",
                 {{"get", "add", "save"}, [](RequestContext& call) { operation(call, kJob); }});
    registry.addReading("simple_resume_list", {{}, [](RequestContext& call) { list(call, kResume); }});
    registry.addReading("simple_resume_show", {{}, [](RequestContext& call) { show(call, kResume); }});
    registry.add("simple_resume_operation",
                 {{"get", "add", "save"}, [](RequestContext& call) { operation(call, kResume); }});
}

}  // namespace service
