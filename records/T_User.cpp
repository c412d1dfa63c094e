/*
 * Maps the logged-in member from a login reply with one table, and to and from the settings
 * archive with another that both archive directions share.
 */
#include "records/T_User.h"

#include "records/Record.h"

namespace {

Bindings<T_User> archiveKeys() {
    // openID is bound here but not in fields(), so reading a login reply does not supply it; the
    // id is the reverse, so a member restored from the archive needs it from elsewhere.
    static constexpr Binding<T_User> keys[] = {
        {"username", &T_User::username}, {"userpwd", &T_User::userpwd},
        {"openID", &T_User::openID},     {"utype", &T_User::utype},
        {"profile", &T_User::profile},   {"apply_resume_num", &T_User::apply_resume_num},
        {"pms_num", &T_User::pms_num},   {"photo_img", &T_User::photo_img},
        {"logo", &T_User::logo},
    };
    return keys;
}

}  // namespace

Bindings<T_User> T_User::fields() {
    // profile is read through its integer value here, while the archive table binds the bool
    // directly.
    static constexpr Binding<T_User> members[] = {
        {"uid", &T_User::ID},
        {"username", &T_User::username},
        {"userpwd", &T_User::userpwd},
        {"utype", &T_User::utype},
        {"profile", byIntegerValue(&T_User::profile)},
        {"apply_resume_num", &T_User::apply_resume_num},
        {"pms_num", &T_User::pms_num},
        {"logo", &T_User::logo},
        {"photo_img", &T_User::photo_img},
    };
    return members;
}

base::Json T_User::archive() const {
    return record::archive(*this, archiveKeys());
}

T_User T_User::unarchive(const base::Json& archived) {
    return record::from(archived, archiveKeys());
}

T_User T_User::from(const base::Json& data) {
    return record::from(data, fields());
}
