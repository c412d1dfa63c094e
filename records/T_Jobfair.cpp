/*
 * Describes a job fair with two tables, a short one for list rows and a full one for the details.
 * from() reads with the full one; a list reader has to pass listFields() itself.
 */
#include "records/T_Jobfair.h"

#include "records/Record.h"

Bindings<T_Jobfair> T_Jobfair::listFields() {
    // These four also stand in fields(), so a change to one of them belongs in both tables.
    static constexpr Binding<T_Jobfair> members[] = {
        {"id", &T_Jobfair::ID},
        {"title", &T_Jobfair::title},
        {"address", &T_Jobfair::address},
        {"holddate_start", &T_Jobfair::holddate_start},
    };
    return members;
}

Bindings<T_Jobfair> T_Jobfair::fields() {
    static constexpr Binding<T_Jobfair> members[] = {
        {"id", &T_Jobfair::ID},
        {"title", &T_Jobfair::title},
        {"address", &T_Jobfair::address},
        {"holddate_start", &T_Jobfair::holddate_start},
        {"holddate_end", &T_Jobfair::holddate_end},
        {"introduction", &T_Jobfair::introduction},
        {"trade_cn", &T_Jobfair::trade_cn},
        {"contact", &T_Jobfair::contact},
        {"phone", &T_Jobfair::phone},
        {"map_x", &T_Jobfair::lon},
        {"map_y", &T_Jobfair::lat},
    };
    return members;
}

T_Jobfair T_Jobfair::from(const base::Json& data) {
    return record::from(data, fields());
}
