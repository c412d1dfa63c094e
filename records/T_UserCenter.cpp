/*
 * Fills the member-centre record from a reply with a single table of JSON names.
 */
#include "records/T_UserCenter.h"

#include "records/Record.h"

Bindings<T_UserCenter> T_UserCenter::fields() {
    // profile is an integer in this record, whereas T_User holds its own as a bool.
    static constexpr Binding<T_UserCenter> members[] = {
        {"photo_img", &T_UserCenter::photoImg}, {"pms_num", &T_UserCenter::pmsNum},
        {"fav_num", &T_UserCenter::favNum},     {"mobile_audit", &T_UserCenter::mobileAudit},
        {"profile", &T_UserCenter::profile},
    };
    return members;
}

T_UserCenter T_UserCenter::from(const base::Json& object) {
    return record::from(object, fields());
}
