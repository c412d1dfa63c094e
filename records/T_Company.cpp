/*
 * Reads a company object in two passes over one record: the profile table against the object
 * itself, then the contact table against the nested "contact" object or, failing that, the same
 * company object. Both from() overloads share one template, so the two JSON forms follow the same
 * steps.
 */
#include "records/T_Company.h"

#include "records/Record.h"

Bindings<T_Company> T_Company::fields() {
    static constexpr Binding<T_Company> members[] = {
        {"id", &T_Company::ID},
        {"uid", &T_Company::uid},
        {"companyname", &T_Company::companyname},
        {"nature", &T_Company::nature},
        {"nature_cn", &T_Company::nature_cn},
        {"trade", &T_Company::trade},
        {"trade_cn", &T_Company::trade_cn},
        {"video", &T_Company::video},
        {"scale", &T_Company::scale},
        {"scale_cn", &T_Company::scale_cn},
        {"district", &T_Company::district},
        {"sdistrict", &T_Company::sdistrict},
        {"district_cn", &T_Company::district_cn},
        {"address", &T_Company::address},
        {"contents", &T_Company::contents},
        {"countjobs", &T_Company::countJobs},
    };
    return members;
}

Bindings<T_Company> T_Company::contactFields() {
    // "contact" is also the name of the nested object: {"contact": {"contact": "Li", "map_x":
    // 116.5}} gives contact "Li" and lon 116.5, while a flat {"contact": "Li"} gives the same
    // text.
    static constexpr Binding<T_Company> members[] = {
        {"contact", &T_Company::contact}, {"telephone", &T_Company::telephone}, {"email", &T_Company::email},
        {"map_x", &T_Company::lon},       {"map_y", &T_Company::lat},
    };
    return members;
}

namespace {

template <class Value>
T_Company companyFrom(const Value& company) {
    T_Company record = record::from(company, T_Company::fields());
    record::fillFromNested(record, company, "contact", T_Company::contactFields());
    return record;
}

}  // namespace

T_Company T_Company::from(const base::Json& company) {
    return companyFrom(company);
}

T_Company T_Company::from(const base::JsonValue& company) {
    return companyFrom(company);
}
