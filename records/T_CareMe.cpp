/*
 * Turns a follower row into a record through one table of member names and fields, which from()
 * hands to the shared reader.
 */
#include "records/T_CareMe.h"

#include "records/Record.h"

Bindings<T_CareMe> T_CareMe::fields() {
    // Static storage keeps the table alive after the return, for whoever holds the result.
    static constexpr Binding<T_CareMe> members[] = {
        {"id", &T_CareMe::ID},
        {"resumeid", &T_CareMe::resume_id},
        {"uid", &T_CareMe::uid},
        {"companyid", &T_CareMe::companyid},
        {"addtime", &T_CareMe::addtime},
        {"companyname", &T_CareMe::companyname},
        {"trade_cn", &T_CareMe::trade_cn},
        {"district_cn", &T_CareMe::district_cn},
        {"is_down", &T_CareMe::is_down},
    };
    return members;
}

T_CareMe T_CareMe::from(const base::Json& data) {
    return record::from(data, fields());
}
