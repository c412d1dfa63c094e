/*
 * Reads a company-list row through one table of display texts.
 */
#include "records/T_CompanyList.h"

#include "records/Record.h"

Bindings<T_CompanyList> T_CompanyList::fields() {
    // "addtime" has no entry, so from() leaves that field empty and the caller has to set it
    // afterwards. "id" and "jobs_num" fill text fields here, not numbers.
    static constexpr Binding<T_CompanyList> members[] = {
        {"jobs_num", &T_CompanyList::jobs_num},
        {"logo", &T_CompanyList::logo},
        {"nature_cn", &T_CompanyList::nature_cn},
        {"companyname", &T_CompanyList::companyname},
        {"id", &T_CompanyList::ID},
        {"district_cn", &T_CompanyList::district_cn},
        {"contents", &T_CompanyList::contents},
        {"refreshtime", &T_CompanyList::refreshtime},
        {"trade_cn", &T_CompanyList::trade_cn},
    };
    return members;
}

T_CompanyList T_CompanyList::from(const base::Json& data) {
    return record::from(data, fields());
}
