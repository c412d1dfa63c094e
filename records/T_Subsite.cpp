/*
 * Reads branch sites from service rows with one table, and writes and restores them in the
 * settings archive with a second, shorter one.
 */
#include "records/T_Subsite.h"

#include "records/Record.h"

namespace {

// archive() and unarchive() share this table, so the keys written are the keys looked for; the
// parent id and the district flag do not survive the round trip.
Bindings<T_Subsite> archiveKeys() {
    static constexpr Binding<T_Subsite> keys[] = {
        {"s_sitename", &T_Subsite::s_sitename},
        {"s_id", &T_Subsite::s_id},
    };
    return keys;
}

}  // namespace

Bindings<T_Subsite> T_Subsite::fields() {
    static constexpr Binding<T_Subsite> members[] = {
        {"s_id", &T_Subsite::s_id},
        {"s_parentid", &T_Subsite::s_parentid},
        {"s_sitename", &T_Subsite::s_sitename},
        {"is_district", &T_Subsite::is_district},
    };
    return members;
}

base::Json T_Subsite::archive() const {
    return record::archive(*this, archiveKeys());
}

T_Subsite T_Subsite::unarchive(const base::Json& archived) {
    return record::from(archived, archiveKeys());
}

T_Subsite T_Subsite::from(const base::Json& data) {
    return record::from(data, fields());
}
