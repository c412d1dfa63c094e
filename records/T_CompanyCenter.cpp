/*
 * Fills the company centre's summary from one flat reply, headline texts and counters alike, with
 * a single table read by from().
 */
#include "records/T_CompanyCenter.h"

#include "records/Record.h"

Bindings<T_CompanyCenter> T_CompanyCenter::fields() {
    // The members use underscores and the fields camel case, so these pairs are the only link
    // between them: "come_resume": 3 sets comeResume to 3. Renaming a field must leave its quoted
    // name alone.
    static constexpr Binding<T_CompanyCenter> members[] = {
        {"logo", &T_CompanyCenter::logo},
        {"companyname", &T_CompanyCenter::companyName},
        {"nature_cn", &T_CompanyCenter::natureCn},
        {"scale_cn", &T_CompanyCenter::scaleCn},
        {"trade_cn", &T_CompanyCenter::tradeCn},
        {"address", &T_CompanyCenter::address},
        {"come_resume", &T_CompanyCenter::comeResume},
        {"down_resume", &T_CompanyCenter::downResume},
        {"inter_resume", &T_CompanyCenter::interResume},
        {"fav_resume", &T_CompanyCenter::favResume},
        {"mobile_audit", &T_CompanyCenter::mobileAudit},
        {"audit", &T_CompanyCenter::audit},
        {"profile", &T_CompanyCenter::profile},
    };
    return members;
}

T_CompanyCenter T_CompanyCenter::from(const base::Json& data) {
    return record::from(data, fields());
}
