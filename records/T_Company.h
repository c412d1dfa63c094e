#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A company's profile, as the profile form edits it and the job and company pages show it.
struct T_Company {
    int32_t ID = 0;  // greater than 0: the company has a profile
    int32_t uid = 0;
    std::string companyname;
    int32_t nature = 0;  // company type code
    std::string nature_cn;
    int32_t trade = 0;  // industry code
    std::string trade_cn;
    int32_t scale = 0;  // company size code
    std::string scale_cn;
    int32_t district = 0;
    int32_t sdistrict = 0;
    std::string district_cn;
    std::string address;
    float lat = 0;
    float lon = 0;
    std::string contents;  // the company's introduction
    std::string contact;
    std::string telephone;
    std::string email;
    int32_t countJobs = 0;
    std::string video;  // address of the company's video

    // The members of a company object read from the object itself: "id", "uid", "companyname", the
    // codes and their texts, "video", "address", "contents", "countjobs".
    static Bindings<T_Company> fields();
    // The contact members, read from the company object's "contact" member when that is an object
    // and from the company object otherwise: "contact", "telephone", "email", "map_x" (lon),
    // "map_y" (lat).
    static Bindings<T_Company> contactFields();
    // A company object read by both tables.
    static T_Company from(const base::Json& company);
    static T_Company from(const base::JsonValue& company);  // the same, read in place

    bool operator==(const T_Company&) const = default;
};
