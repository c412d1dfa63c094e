#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/Binding.h"

// One job fair. List rows carry the id, title, address and first day; the details carry every field.
struct T_Jobfair {
    int32_t ID = 0;
    std::string title;
    std::string address;
    std::string holddate_start;  // as received
    std::string holddate_end;
    std::string introduction;
    std::vector<std::string> trade_cn;  // the industries taking part
    std::string contact;
    std::string phone;
    double lat = 0;  // from "map_y"
    double lon = 0;  // from "map_x"

    // The members of a list row.
    static Bindings<T_Jobfair> listFields();
    // The members of the details.
    static Bindings<T_Jobfair> fields();
    static T_Jobfair from(const base::Json& data);

    bool operator==(const T_Jobfair&) const = default;
};
