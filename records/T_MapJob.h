#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A job found around a point of the map (the map also makes one by hand for the user's own position).
struct T_MapJob {
    int32_t ID = 0;
    std::string jobs_name;
    std::string companyname;
    std::string wage_cn;
    std::string refreshtime;
    float lat = 0;  // member "map_y"
    float lon = 0;  // member "map_x"

    // The members of a map-search row.
    static Bindings<T_MapJob> fields();
    static T_MapJob from(const base::Json& data);

    bool operator==(const T_MapJob&) const = default;
};
