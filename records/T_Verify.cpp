/*
 * Reads the state of a mobile-number verification from a reply: from() passes the four bindings of
 * fields() to record::from.
 */
#include "records/T_Verify.h"

#include "records/Record.h"

Bindings<T_Verify> T_Verify::fields() {
    static constexpr Binding<T_Verify> members[] = {
        {"mobile", &T_Verify::mobile},
        {"mobile_audit", &T_Verify::mobile_audit},
        {"rand", &T_Verify::rand},
        {"time", &T_Verify::time},
    };
    return members;
}

T_Verify T_Verify::from(const base::Json& data) {
    return record::from(data, fields());
}
