/*
 * Builds a job record from a reply object in two passes over the same object. The first pass
 * creates the record from the general table, and the second adds the contact fields, which may sit
 * one level deeper. Both public overloads share one template, so the tree and the in-place
 * document follow the same steps. Fields in neither table, such as refreshtime and demo, keep
 * their defaults.
 */
#include "records/T_AddJob.h"

#include "records/Record.h"

Bindings<T_AddJob> T_AddJob::fields() {
    static constexpr Binding<T_AddJob> members[] = {
        {"id", &T_AddJob::ID},
        {"uid", &T_AddJob::uid},
        {"jobs_name", &T_AddJob::jobs_name},
        {"company_id", &T_AddJob::company_id},
        {"companyname", &T_AddJob::companyname},
        {"click", &T_AddJob::click},
        {"nature", &T_AddJob::nature},
        {"nature_cn", &T_AddJob::nature_cn},
        {"topclass", &T_AddJob::topclass},
        {"category", &T_AddJob::category},
        {"subclass", &T_AddJob::subclass},
        {"category_cn", &T_AddJob::category_cn},
        {"amount", &T_AddJob::amount},
        {"district", &T_AddJob::district},
        {"sdistrict", &T_AddJob::sdistrict},
        {"district_cn", &T_AddJob::district_cn},
        {"subsite_id", &T_AddJob::subsite_id},
        {"wage", &T_AddJob::wage},
        {"wage_cn", &T_AddJob::wage_cn},
        {"education", &T_AddJob::education},
        {"education_cn", &T_AddJob::education_cn},
        {"experience", &T_AddJob::experience},
        {"experience_cn", &T_AddJob::experience_cn},
        {"contents", &T_AddJob::contents},
        {"add_mode", &T_AddJob::add_mode},
        {"deadline", &T_AddJob::olddeadline},
        {"deadline_days", &T_AddJob::days},
        {"countresume", &T_AddJob::countresume},
        {"addtime", &T_AddJob::addtime},
    };
    return members;
}

Bindings<T_AddJob> T_AddJob::contactFields() {
    static constexpr Binding<T_AddJob> members[] = {
        {"contact", &T_AddJob::contact}, {"telephone", &T_AddJob::telephone},
        {"email", &T_AddJob::email},     {"map_x", &T_AddJob::lon},
        {"map_y", &T_AddJob::lat},       {"company_audit", &T_AddJob::companyAudit},
    };
    return members;
}

namespace {

template <class Value>
T_AddJob jobFrom(const Value& job) {
    T_AddJob record = record::from(job, T_AddJob::fields());
    // Must follow the line above, which creates the record this one adds to. With {"contact":
    // {"telephone": "5"}, "telephone": "9"} telephone becomes "5"; with {"contact": "Ann",
    // "telephone": "9"} the member is no object, so both come from the job itself.
    record::fillFromNested(record, job, "contact", T_AddJob::contactFields());
    return record;
}

}  // namespace

T_AddJob T_AddJob::from(const base::Json& job) {
    return jobFrom(job);
}

T_AddJob T_AddJob::from(const base::JsonValue& job) {
    return jobFrom(job);
}
