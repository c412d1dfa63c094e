#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One node of a server code table. `level` and `open` belong to the picker that shows the tree.
struct T_category {
    int32_t c_id = 0;
    int32_t c_parentid = 0;
    std::string c_name;
    int32_t level = 0;
    bool open = false;

    // The members of a code-table row: "id", "parentid", "categoryname".
    static Bindings<T_category> fields();
    static T_category from(const base::Json& data);

    bool operator==(const T_category&) const = default;
};
