/*
 * Checks the texts of a request against a table of limits and for NUL characters, and words the
 * refusal for the person who typed them. Both checks stop at the first field that fails, so a
 * request gets one message even when several are wrong. They share limitOf() to find a field's
 * row, and both leave credentials out. No state is kept between calls.
 */
#include "service/FieldLimits.h"

#include <string_view>

namespace service {

namespace {

struct Limit {
    const char* mact;  // nullptr: every operation without a row of its own for the field
    const char* field;
    size_t characters;
    const char* name;  // as the refusal names the field
};

// Operation rows come before the field's general row.
constexpr Limit kLimits[] = {
    {"edit_resume_work", "companyname", 50, "公司名称"},
    {nullptr, "companyname", 50, "企业名称"},
    {nullptr, "comname", 50, "企业名称"},
    {"edit_jobs", "contents", 2000, "职位描述"},
    {"add_jobs", "contents", 2000, "职位描述"},
    {nullptr, "contents", 2000, "企业简介"},
    {nullptr, "jobs_name", 30, "职位名称"},
    {nullptr, "jobname", 30, "职位名称"},
    {nullptr, "jobs", 30, "职位名称"},
    {nullptr, "achievements", 1000, "工作职责"},
    {nullptr, "school", 50, "学校名称"},
    {nullptr, "speciality", 30, "专业名称"},
    {nullptr, "agency", 50, "培训机构"},
    {nullptr, "course", 50, "培训课程"},
    {nullptr, "description", 1000, "培训描述"},
    {nullptr, "residence", 50, "现居住地"},
    {nullptr, "fullname", 20, "姓名"},
    {nullptr, "realname", 20, "姓名"},
    {nullptr, "uname", 20, "姓名"},
    {nullptr, "contact", 20, "联系人"},
    {nullptr, "address", 100, "详细地址"},
    {nullptr, "email", 100, "邮箱"},
    {nullptr, "imei", 64, "设备标识"},
    {nullptr, "nickname", 50, "昵称"},
    {nullptr, "agency_id", 64, "第三方账号"},
    {nullptr, "category", 30, "意向职位"},
    {nullptr, "title", 30, "简历标题"},
    {nullptr, "specialty", 1000, "自我评价"},
    {nullptr, "skill_name", 20, "技能名称"},
    {nullptr, "skill_desc", 200, "技能描述"},
    {nullptr, "comkeyword", 20, "关键词"},
    {nullptr, "key", 30, "关键词"},
    {nullptr, "detailed", 500, "内容"},
    {nullptr, "feedback", 200, "反馈内容"},
    {nullptr, "tel", 50, "联系方式"},
    {nullptr, "trade", 200, "行业"},
    {nullptr, "intention_jobs_id", 200, "意向职位"},
    {nullptr, "intention_jobs", 200, "意向职位"},
};

// Display texts of chosen options ("北京/海淀区", "计算机软件,互联网/电子商务").
constexpr size_t kOptionText = 200;
constexpr size_t kAnyText = 2000;
// Must not exceed any limit in use, because overlongField() skips values of up to this many bytes:
// with a row of 10, a text of 15 Latin letters would pass unchecked.
constexpr size_t kShortest = 20;  // the smallest limit

// Credentials are checked and hashed, never stored as sent; their own rules refuse what is wrong.
bool isCredential(std::string_view field) {
    // A credential field not listed here would fall under the general limit and the NUL check.
    return field == "username" || field == "password" || field == "password_two" || field == "password_one" ||
           field == "oldpassword" || field == "userpwd";
}

std::string refusal(const char* name, size_t limit) {
    return std::string(name) + "不能超过" + std::to_string(limit) + "个字";
}

// The field's own row, or that of every operation.
const Limit* limitOf(const std::string& mact, const std::string& field) {
    // The first match wins, which is why the order of rows matters: "companyname" in
    // edit_resume_work stops at its own row, while in another operation it goes on to the general
    // one. Were the general row first, the other would never be reached.
    for (const Limit& row : kLimits) {
        if (field == row.field && (row.mact == nullptr || mact == row.mact)) return &row;
    }
    return nullptr;
}

bool isOption(const std::string& field) {
    return field.size() > 3 && field.compare(field.size() - 3, 3, "_cn") == 0;
}

}  // namespace

std::optional<std::string> overlongField(const std::string& mact, const Fields& fields) {
    for (const auto& [field, value] : fields.items()) {
        if (value.size() <= kShortest || isCredential(field)) continue;  // never more characters than bytes
        // A text of 20 Chinese characters takes 60 bytes in UTF-8, so it gets past the byte test
        // above and must be counted to be found within a limit of 20.
        const size_t length = characters(value);
        if (const Limit* limit = limitOf(mact, field)) {
            if (length > limit->characters) return refusal(limit->name, limit->characters);
            // A row settles the matter alone, so it could also allow more than the general limits
            // below.
            continue;
        }
        if (isOption(field) && length > kOptionText) return refusal("选项名称", kOptionText);
        if (length > kAnyText) return refusal("填写的内容", kAnyText);
    }
    return std::nullopt;
}

std::optional<std::string> nulInField(const std::string& mact, const Fields& fields) {
    for (const auto& [field, value] : fields.items()) {
        // Short values are not skipped as in overlongField(), since a single NUL is enough to
        // refuse a text of any length.
        if (value.find('\0') == std::string::npos || isCredential(field)) continue;
        const Limit* limit = limitOf(mact, field);
        // The same order as in overlongField(), row, then option, then general text, so both
        // refusals call a field by the same name.
        const char* name = limit ? limit->name : isOption(field) ? "选项名称" : "填写的内容";
        return std::string(name) + "含有非法字符";
    }
    return std::nullopt;
}

}  // namespace service
