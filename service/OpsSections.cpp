// The entries of a resume's sections: education, work, training and spare-time skills.
#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/RequestBody.h"
#include "service/ResumeRows.h"

namespace service {

namespace {

// Applies to each section of a resume on its own, and to its skills. Only an add is held to it:
// with 9 rows one more goes in, with 10 it is refused. The refusal texts spell the number out, so
// they must change with it.
constexpr int64_t kEntryLimit = 10;

struct YearMonth {
    int64_t year = 0, month = 0;
    // The year decides first, so 2019-12 comes before 2020-01. Equal months are not less, which
    // lets a period start and end in the same month.
    bool operator<(const YearMonth& other) const {
        return year != other.year ? year < other.year : month < other.month;
    }
};

// "yyyy-MM-dd", "yyyy-MM" or "yyyy-M": the year and month; none for anything else.
std::optional<YearMonth> yearMonth(std::string_view text) {
    // "2020-1" is the shortest form taken. The length check must come first, as it makes text[4]
    // and the part after it valid to read.
    if (text.size() < 6 || text[4] != '-') return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    std::string_view rest = text.substr(5);
    const size_t dash = rest.find('-');
    if (dash != std::string_view::npos) {
        // A whole day must be one.
        if (!dayOf(text)) return std::nullopt;
        rest = rest.substr(0, dash);
    }
    // The month is one or two digits: "2020-3" leaves "3" and "2020-03-15" leaves "03", while
    // "2020-123" stops here.
    if (rest.empty() || rest.size() > 2) return std::nullopt;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    YearMonth ym{leadingInteger(text.substr(0, 4)), leadingInteger(rest)};
    if (ym.year < 1900 || ym.month < 1 || ym.month > 12) return std::nullopt;
    return ym;
}

// With todate set, end keeps its zeros and is stored as year 0, month 0.
struct Period {
    YearMonth start, end;
    bool todate = false;
};

// Reads the period from the request and refuses at the first bad field. The lines after each
// refusal dereference the optional just tested, so they rely on refuse not returning.
Period checkedPeriod(RequestContext& call) {
    Period p;
    const auto start = call.text("startime");
    if (!start) refuse("请选择开始时间");
    const auto from = yearMonth(*start);
    const std::string today = dayText(call.now);
    // Today is cut down to its month, so the start is compared by month: on 2024-05-10 a start of
    // 2024-05-31 passes and 2024-06 is refused.
    const YearMonth now{leadingInteger(today.substr(0, 4)), leadingInteger(today.substr(5, 2))};
    if (!from || now < *from) refuse("开始时间格式不正确");
    p.start = *from;
    p.todate = call.integer("todate") == 1;
    // The end is read only for a closed period, so whatever endtime holds is ignored when todate
    // is 1.
    if (!p.todate) {
        const auto end = call.text("endtime");
        if (!end) refuse("请选择结束时间");
        const auto to = yearMonth(*end);
        if (!to) refuse("结束时间格式不正确");
        if (*to < *from) refuse("结束时间不能早于开始时间");
        p.end = *to;
    }
    return p;
}

// The request names the entry's id differently for each section, so the field name travels with
// the section.
struct SectionKind {
    EntrySection section;
    const char* idField;
};

std::string required(RequestContext& call, const char* field, const char* message) {
    const auto value = call.text(field);
    if (!value) refuse(message);
    return *value;
}

// Serves every act of the three sections. Reading and deleting return early; add and save share
// the rest, where add first makes a bare row and both then fill it with the same update.
void section(RequestContext& call, SectionKind kind) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    // The queries below look at pid but not at the member, so they depend on this check having
    // passed.
    requireOwnResume(call, member.uid, pid);
    const std::string act = call.str("act");
    const int sectionNumber = static_cast<int>(kind.section);
    if (act == "get") {
        call.data = resumeEntries(call, pid, kind.section);
        return;
    }
    // Matters to save and delete only; an add replaces it with the id of the row it inserts.
    const int64_t id = call.id(kind.idField);
    // The second count ties the id to this resume and section. The later DELETE and UPDATE go by
    // id alone, so without it they could reach another resume's entry.
    if (act == "add") {
        if (countOf(call.db, "SELECT COUNT(*) FROM resume_entry WHERE pid = ? AND section = ?",
                    {pid, sectionNumber}) >= kEntryLimit)
            refuse("最多只能添加10条记录");
    } else if (countOf(call.db, "SELECT COUNT(*) FROM resume_entry WHERE id = ? AND pid = ? AND section = ?",
                       {id, pid, sectionNumber}) == 0) {
        refuse("该记录不存在");
    }
    if (act == "delete") {
        Query remove(call.db, "DELETE FROM resume_entry WHERE id = ?");
        remove.bind(1, id);
        remove.exec();
        call.data = {{"id", id}};
        call.message = "删除成功";
        return;
    }
    // Every refusal over the form's contents comes before the INSERT, so a refused add leaves no
    // half-filled row behind.
    const Period period = checkedPeriod(call);
    // a, b and c go to the three columns that kColumns names for the section. What a section does
    // not set is still written, as an empty text or 0.
    std::string a, b, c, educationCn;
    int64_t education = 0;
    switch (kind.section) {
        case EntrySection::Education: {
            a = required(call, "school", "请填写学校名称");
            b = required(call, "speciality", "请填写专业名称");
            education = call.id("education");
            // An id of 0 skips the lookup and ends in the same refusal as a code without a name.
            const auto name = education ? codeName(call.db, "QS_education", education) : std::nullopt;
            if (!name) refuse("请选择学历");
            educationCn = call.text("education_cn").value_or(*name);
            break;
        }
        case EntrySection::Work:
            a = required(call, "companyname", "请填写公司名称");
            b = required(call, "jobs", "请填写职位名称");
            c = call.str("achievements");
            break;
        case EntrySection::Training:
            a = required(call, "agency", "请填写培训机构");
            b = required(call, "course", "请填写培训课程");
            c = call.str("description");
            break;
    }
    int64_t entry = id;
    if (act == "add") {
        Query insert(call.db, "INSERT INTO resume_entry (pid, uid, section) VALUES (?, ?, ?)");
        insert.bind(1, pid);
        insert.bind(2, member.uid);
        insert.bind(3, sectionNumber);
        insert.exec();
        entry = call.db.getLastInsertRowid();
    }
    // Indexed by the numeric value of EntrySection, so the rows must keep that order. The same
    // number is stored in the section column, so renumbering would also misread existing entries.
    static const char* const kColumns[][3] = {{"school", "speciality", "description"},
                                              {"companyname", "jobs", "achievements"},
                                              {"agency", "course", "description"}};
    const auto& columns = kColumns[sectionNumber];
    // The column names joined into the statement come from the constant table above, and all
    // values from the request are bound.
    Query update(call.db, std::string("UPDATE resume_entry SET startyear = ?, startmonth = ?, "
                                      "endyear = ?, endmonth = ?, todate = ?, education = ?, "
                                      "education_cn = ?, ") +
                              columns[0] + " = ?, " + columns[1] + " = ?, " + columns[2] +
                              " = ? WHERE id = ?");
    // The binds follow the order of the columns in the statement; a column added there needs its
    // bind at the same place here.
    int i = 1;
    update.bind(i++, period.start.year);
    update.bind(i++, period.start.month);
    update.bind(i++, period.todate ? 0 : period.end.year);
    update.bind(i++, period.todate ? 0 : period.end.month);
    update.bind(i++, period.todate ? 1 : 0);
    update.bind(i++, education);
    update.bind(i++, educationCn);
    update.bind(i++, a);
    update.bind(i++, b);
    update.bind(i++, c);
    update.bind(i++, entry);
    update.exec();
    call.data = {{"id", entry}};
    call.message = act == "add" ? "添加成功" : "保存成功";
}

// Takes the same path as section, over the skills' own table and without a period.
void skill(RequestContext& call) {
    const Member member = call.authenticate(Who::Person);
    const int64_t pid = call.id("pid");
    requireOwnResume(call, member.uid, pid);
    const std::string act = call.str("act");
    if (act == "get") {
        call.data = resumeSkills(call, pid);
        return;
    }
    const int64_t id = call.id("eid");
    if (act == "add") {
        if (countOf(call.db, "SELECT COUNT(*) FROM resume_skill WHERE pid = ?", {pid}) >= kEntryLimit)
            refuse("最多只能添加10条记录");
    } else if (countOf(call.db, "SELECT COUNT(*) FROM resume_skill WHERE id = ? AND pid = ?", {id, pid}) ==
               0) {
        refuse("该记录不存在");
    }
    if (act == "delete") {
        Query remove(call.db, "DELETE FROM resume_skill WHERE id = ?");
        remove.bind(1, id);
        remove.exec();
        call.data = {{"id", id}};
        call.message = "删除成功";
        return;
    }
    const auto name = call.text("skill_name");
    if (!name) refuse("请填写技能名称");
    if (characters(*name) > 20) refuse("技能名称不能超过20个字");
    const auto desc = call.text("skill_desc");
    if (!desc) refuse("请填写技能描述");
    if (characters(*desc) > 200) refuse("技能描述不能超过200个字");
    // The site the skill is offered on: the client's current one, else the resume's own.
    int64_t site = call.id("subsite_id");
    // countOf serves here to read a single number, the resume's subsite_id, not to count rows.
    if (site == 0 || !place(call.db, site, 0))
        site = countOf(call.db, "SELECT subsite_id FROM resume WHERE id = ?", {pid});
    int64_t entry = id;
    if (act == "add") {
        Query insert(call.db, "INSERT INTO resume_skill (pid, uid) VALUES (?, ?)");
        insert.bind(1, pid);
        insert.bind(2, member.uid);
        insert.exec();
        entry = call.db.getLastInsertRowid();
    }
    Query update(call.db,
                 "UPDATE resume_skill SET subsite_id = ?, skill_name = ?, skill_desc = ? WHERE id = ?");
    update.bind(1, site);
    update.bind(2, *name);
    update.bind(3, *desc);
    update.bind(4, entry);
    update.exec();
    call.data = {{"id", entry}};
    call.message = act == "add" ? "添加成功" : "保存成功";
}

}  // namespace

// The handlers have no branch for "save": whatever is not get, add or delete updates an existing
// entry. An act added to this list therefore needs its own branch in both handlers.
void registerSectionOps(Registry& registry) {
    const std::vector<std::string> acts = {"get", "add", "save", "delete"};
    registry.add("edit_resume_education", {acts, [](RequestContext& call) {
                                               section(call, {EntrySection::Education, "eid"});
                                           }});
    registry.add("edit_resume_work", {acts, [](RequestContext& call) {
                                          section(call, {EntrySection::Work, "wid"});
                                      }});
    registry.add("edit_resume_training", {acts, [](RequestContext& call) {
                                              section(call, {EntrySection::Training, "tid"});
                                          }});
    registry.add("edit_resume_skill", {acts, skill});
}

}  // namespace service
