/*
 * Runs the public searches for resumes, skills, companies and jobs, the search by position and the
 * hot words. Each method fills a form, posts it, tests the status and maps the rows through a
 * binding table, which the static readers below share. The company list differs in two ways: its
 * refusals pass through a throttle that limits the alerts, and its rows get a second pass that
 * formats their dates. The throttle is the only state kept between calls, and it is used on the
 * main queue.
 */
#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Queue.h"
#include "base/Throttle.h"
#include "net/Form.h"
#include "net/ITF_Other.h"
#include "net/Reply.h"
#include "records/Record.h"
#include "state/NetAlerts.h"

namespace {

constexpr double kCompanyListQuietSeconds = 10;
// The page size of the company list, which its callers can't choose, unlike the row argument of
// the other searches.
constexpr int kCompanyListRows = 10;

base::FailureThrottle& companyListThrottle() {
    // Created on first use and never destroyed, so a block still waiting on the main queue while
    // the program exits finds it alive.
    static auto* const throttle = new base::FailureThrottle(kCompanyListQuietSeconds);
    return *throttle;
}

// The service's refusal of a company-list page, shown unless the previous refusal came less than
// 10 seconds before; every refusal moves the time on.
void companyListAlert(std::string message) {
    // The request may run on another thread, so both the throttle and the alert are left to the
    // main queue, and no lock is needed. The time is read when the block runs. With refusals at 0,
    // 6 and 12 seconds only the first is shown, since each later one comes 6 seconds after the one
    // before; another at 25 seconds is shown again.
    base::mainQueue().async([message = std::move(message)] {
        if (companyListThrottle().failed(base::now())) NetAlerts::netAlert(message);
    });
}

// The wage text goes into demo. resumeRows puts the residence into the same field, so its meaning
// depends on which search made the row.
Bindings<T_ApplyJob> jobRows() {
    static constexpr Binding<T_ApplyJob> members[] = {
        {"id", &T_ApplyJob::jobs_id},
        {"jobs_name", &T_ApplyJob::jobs_name},
        {"companyname", &T_ApplyJob::companyname},
        {"wage_cn", &T_ApplyJob::demo},
        {"refreshtime", &T_ApplyJob::apply_addtime},
    };
    return members;
}

// The id goes into resume_id here and into jobs_id in jobRows, so code that opens a row must know
// which search it came from.
Bindings<T_ApplyJob> resumeRows() {
    static constexpr Binding<T_ApplyJob> members[] = {
        {"id", &T_ApplyJob::resume_id},
        {"fullname", &T_ApplyJob::fullname},
        {"residence", &T_ApplyJob::demo},
        {"education_cn", &T_ApplyJob::education_cn},
        {"experience_cn", &T_ApplyJob::experience_cn},
        {"intention_jobs", &T_ApplyJob::intention_jobs},
        {"refreshtime", &T_ApplyJob::apply_addtime},
    };
    return members;
}

Bindings<T_Skill> skillRows() {
    static constexpr Binding<T_Skill> members[] = {
        {"skill_name", &T_Skill::skill_name},
        {"skill_desc", &T_Skill::skill_desc},
        {"education_cn", &T_Skill::education_cn},
        {"experience_cn", &T_Skill::experience_cn},
        {"intention_jobs", &T_Skill::intention_jobs},
        {"fullname", &T_Skill::fullName},
        {"residence", &T_Skill::residence},
        {"refreshtime", &T_Skill::time},
        {"id", &T_Skill::ID},
    };
    return members;
}

// Reads nearly the same keys as jobRows, but into T_AddJob, where the wage has a field of its own.
Bindings<T_AddJob> shakeRows() {
    static constexpr Binding<T_AddJob> members[] = {
        {"id", &T_AddJob::ID},
        {"jobs_name", &T_AddJob::jobs_name},
        {"companyname", &T_AddJob::companyname},
        {"wage_cn", &T_AddJob::wage_cn},
        {"refreshtime", &T_AddJob::refreshtime},
    };
    return members;
}

// Gives the tree form of either value type: a base::Json is passed on by reference without a copy,
// while a base::JsonValue yields a new tree by value.
const base::Json& treeOf(const base::Json& value) {
    return value;
}
base::Json treeOf(const base::JsonValue& value) {
    return value.tree();
}

// The rows of a company list. "addtime" is whole seconds since 1970, read as a 64-bit integer: the day
// is exact to the second.
template <class Value>
std::vector<T_CompanyList> companiesFrom(const Value& data) {
    // The rows are built in full first; the loop then walks the same data again only to replace
    // addtime with the formatted day.
    std::vector<T_CompanyList> rows = record::listFrom(data, T_CompanyList::fields());
    size_t i = 0;
    record::forEachElement(data, [&](const Value& element) {
        // The index moves on before any early return, which keeps row and element in step. If the
        // second of three elements has no "addtime", the third still meets rows[2]. This relies on
        // listFrom giving exactly one row for each element.
        T_CompanyList& row = rows[i++];
        const auto addtime = record::memberOf(element, "addtime");
        if (!addtime) return;
        // The const reference keeps the result alive for the rest of the block, even when treeOf
        // returns a temporary.
        const auto& seconds = treeOf(*addtime);
        // If the value can't be read as an integer, the row keeps what the first pass left in
        // addtime.
        if (const auto day = record::longOf(seconds))
            row.addtime = base::dates::format(*day, base::dates::Pattern::SlashDay);
    });
    return rows;
}

}  // namespace

std::optional<std::vector<T_ApplyJob>> ITF_Other::searchResumeByStart(
    int start, int row, const std::string& jobs, const std::string& district, int experience, int education,
    const std::string& key, int current, int subsiteid, const std::string& skill) {
    // Every filter is sent even when it is empty or 0, in contrast to the company list, which
    // leaves out filters that aren't given.
    auto reply = post(Form("resumevideo")
                          .add("start", start)
                          .add("row", row)
                          .add("jobcategory", jobs)
                          .add("citycategory", district)
                          .add("experience", experience)
                          .add("education", education)
                          .add("key", key)
                          .add("current", current)
                          .add("subsite_id", subsiteid)
                          .add("skill", skill));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(resumeRows());
}

std::optional<std::vector<T_Skill>> ITF_Other::searchSkillByStart(int start, int row, int subsiteid,
                                                                  const std::optional<std::string>& skill) {
    Form form("resumeskill");
    form.add("subsite_id", subsiteid).add("start", start).add("row", row);
    // The search text goes out as "key", not as "skill". A given but empty text is still sent.
    if (skill) form.add("key", *skill);
    auto reply = post(form);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(skillRows());
}

std::optional<std::vector<T_CompanyList>> ITF_Other::searchCompanyListByCitycategory(
    const std::optional<std::string>& citycategory, const std::optional<std::string>& trade,
    const std::optional<std::string>& nature, const std::optional<std::string>& scale, int start,
    const std::optional<std::string>& key) {
    Form form("company_list");
    form.add("row", kCompanyListRows);
    if (citycategory) form.add("citycategory", *citycategory);
    if (trade) form.add("trade", *trade);
    if (nature) form.add("nature", *nature);
    if (scale) form.add("scale", *scale);
    // Page 0 is expressed by leaving the field out.
    if (start != 0) form.add("start", start);
    if (key) form.add("key", *key);
    auto reply = post(form);
    // A missing reply is sorted out first, so that only a real refusal reaches companyListAlert
    // and moves the throttle's time on.
    if (!reply.received()) return std::nullopt;
    // Tested silently because companyListAlert does the alerting; with OnFailure the message would
    // escape the throttle.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent)) {
        companyListAlert(reply.errormsg());
        return std::nullopt;
    }
    // Goes through companiesFrom and not through rows, which would skip the formatting of the
    // dates.
    return reply.readData([](const auto& data) { return companiesFrom(data); });
}

std::optional<std::vector<T_ApplyJob>> ITF_Other::searchJobByStart(
    int start, int row, const std::string& jobs, const std::string& district, const std::string& trade,
    int settr, int wage, int experience, int education, const std::string& key, int subsiteid) {
    auto reply = post(Form("jobs")
                          .add("start", start)
                          .add("row", row)
                          .add("jobcategory", jobs)
                          .add("citycategory", district)
                          .add("trade", trade)
                          .add("settr", settr)
                          .add("wage", wage)
                          .add("experience", experience)
                          .add("education", education)
                          .add("key", key)
                          .add("subsite_id", subsiteid));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure, Reply::Holds::Array))
        return std::nullopt;
    return reply.rows(jobRows());
}

std::optional<std::vector<T_AddJob>> ITF_Other::shakeByMap_x(double map_x, double map_y) {
    auto reply = post(Form("shake").addReal("map_x", map_x).addReal("map_y", map_y));
    // The kind of the data is not tested here, so only the status decides between none and a list.
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.rows(shakeRows());
}

std::optional<std::vector<std::string>> ITF_Other::getHotWord() {
    auto reply = post(Form("hotword"));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.readData([](const auto& data) {
        std::vector<std::string> words;
        // Elements without a readable "w_word" are skipped, so the list can be shorter than the
        // data. The order is kept, and repeated words stay.
        record::forEachElement(data, [&](const auto& element) {
            const auto word = record::memberOf(element, "w_word");
            if (!word) return;
            if (auto text = record::textOf(*word)) words.push_back(std::move(*text));
        });
        return words;
    });
}

std::vector<T_ApplyJob> ITF_Other::getJobs(const base::Json& data) {
    return record::listFrom(data, jobRows());
}

std::vector<T_ApplyJob> ITF_Other::getApplyJobs(const base::Json& data) {
    return record::listFrom(data, resumeRows());
}

std::vector<T_Skill> ITF_Other::getSkill(const base::Json& data) {
    return record::listFrom(data, skillRows());
}

// Reads company-list rows, dates included. The overload that takes an Outcome is a different
// thing: it fetches the table of company natures.
std::vector<T_CompanyList> ITF_Other::getCompanyNature(const base::Json& data) {
    return companiesFrom(data);
}

void ITF_Other::resetCompanyListThrottle() {
    // Touches the same throttle as the blocks queued by companyListAlert without a lock, hence the
    // need to call it on the main thread.
    companyListThrottle().reset();
}
