/*
 * Reads one code-table row; the field names differ from the JSON names, so "parentid" lands in
 * c_parentid.
 */
#include "records/T_category.h"

#include "records/Record.h"

Bindings<T_category> T_category::fields() {
    static constexpr Binding<T_category> members[] = {
        {"id", &T_category::c_id},
        {"parentid", &T_category::c_parentid},
        {"categoryname", &T_category::c_name},
    };
    return members;
}

T_category T_category::from(const base::Json& data) {
    return record::from(data, fields());
}
