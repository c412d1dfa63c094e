/*
 * Reads a micro-post row into a record: from() passes the table of fields() to record::from.
 */
#include "records/T_Simple.h"

#include "records/Record.h"

Bindings<T_Simple> T_Simple::fields() {
    // Job rows and resume rows share this one table, and no field of the record tells which kind
    // it was read from.
    static constexpr Binding<T_Simple> members[] = {
        {"id", &T_Simple::ID},
        {"jobname", &T_Simple::jobname},
        {"comname", &T_Simple::comname},
        {"refreshtime", &T_Simple::refreshtime},
        {"sdistrict_cn", &T_Simple::sdistrict_cn},
        {"uname", &T_Simple::uname},
        {"age", &T_Simple::age},
        {"sex_cn", &T_Simple::sex_cn},
        {"category", &T_Simple::category},
        {"experience_cn", &T_Simple::experience_cn},
    };
    return members;
}

T_Simple T_Simple::from(const base::Json& data) {
    return record::from(data, fields());
}
