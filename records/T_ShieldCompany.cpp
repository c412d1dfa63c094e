/*
 * Pairs the JSON member names of a shielding-list row with the fields they fill; from() hands that
 * table to record::from to read one row.
 */
#include "records/T_ShieldCompany.h"

#include "records/Record.h"

Bindings<T_ShieldCompany> T_ShieldCompany::fields() {
    static constexpr Binding<T_ShieldCompany> members[] = {
        {"id", &T_ShieldCompany::ID},
        {"pid", &T_ShieldCompany::pid},
        {"uid", &T_ShieldCompany::uid},
        {"comkeyword", &T_ShieldCompany::comkeyword},
    };
    return members;
}

T_ShieldCompany T_ShieldCompany::from(const base::Json& data) {
    return record::from(data, fields());
}
