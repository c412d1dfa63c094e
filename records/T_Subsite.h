#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A branch site of the service, or one node of the district tree. `level` and `open` belong to the
// picker that shows the tree.
struct T_Subsite {
    int32_t s_id = 0;
    int32_t s_parentid = 0;
    std::string s_sitename;
    bool is_district = false;
    int32_t level = 0;
    bool open = false;

    // The members of a branch-site row ("s_id", "s_parentid", "s_sitename", "is_district"). Lookups
    // that read other members declare their own table.
    static Bindings<T_Subsite> fields();
    static T_Subsite from(const base::Json& data);

    // The settings archive keeps the id and the name only.
    base::Json archive() const;
    static T_Subsite unarchive(const base::Json& archived);

    bool operator==(const T_Subsite&) const = default;
};
