/*
 * Reads a favourite-job row by pairing member names with fields in one constant table. from()
 * reads through that same table, so a new member needs both a field and an entry here.
 */
#include "records/T_Collection.h"

#include "records/Record.h"

Bindings<T_Collection> T_Collection::fields() {
    static constexpr Binding<T_Collection> members[] = {
        {"did", &T_Collection::did},
        {"resume_id", &T_Collection::resume_id},
        {"jobs_id", &T_Collection::jobs_id},
        {"jobs_name", &T_Collection::jobs_name},
        {"addtime", &T_Collection::addtime},
        {"wage_cn", &T_Collection::wage_cn},
        {"company_name", &T_Collection::company_name},
    };
    return members;
}

T_Collection T_Collection::from(const base::Json& data) {
    return record::from(data, fields());
}
