#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// The logged-in member. `openID` is empty for password and SMS logins; `ID` is never archived.
struct T_User {
    int32_t ID = 0;
    std::string username;
    std::string userpwd;
    std::string openID;
    int32_t utype = 0;  // 1 company, 2 person
    bool profile = false;
    std::string apply_resume_num;
    int32_t pms_num = 0;
    std::string photo_img;
    std::string logo;

    // The members of a login reply's data.
    static Bindings<T_User> fields();
    static T_User from(const base::Json& data);

    // The settings archive (every field but ID).
    base::Json archive() const;
    static T_User unarchive(const base::Json& archived);

    bool operator==(const T_User&) const = default;
};
