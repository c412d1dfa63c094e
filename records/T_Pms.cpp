/*
 * Reads a site message through one table, in which "msgfromuid" fills the differently spelled
 * field msgfromuidid.
 */
#include "records/T_Pms.h"

#include "records/Record.h"

Bindings<T_Pms> T_Pms::fields() {
    static constexpr Binding<T_Pms> members[] = {
        {"pmid", &T_Pms::pmid},       {"msgfromuid", &T_Pms::msgfromuidid}, {"msgtouid", &T_Pms::msgtouid},
        {"message", &T_Pms::message}, {"dateline", &T_Pms::dateline},
    };
    return members;
}

T_Pms T_Pms::from(const base::Json& data) {
    return record::from(data, fields());
}
