#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/Binding.h"

// One spare-time skill: an entry of a resume's skill section, or a row of the skill search (which
// fills the person's fields as well). A skill read or typed has a name, an empty one included; a
// record made only to name an entry by its `ID` has none.
struct T_Skill {
    std::optional<std::string> skill_name;
    std::string skill_desc;
    std::string residence;
    std::string experience_cn;
    std::string education_cn;
    std::string intention_jobs;
    std::string fullName;
    std::string time;  // the refresh time
    int32_t ID = 0;    // the entry's id; for a skill search row the resume's id

    // The members of a skill section entry: "skill_desc", "skill_name", "id".
    static Bindings<T_Skill> fields();
    static T_Skill from(const base::Json& object);
    static std::vector<T_Skill> listFrom(const base::Json& array);
    static std::vector<T_Skill> listFrom(const base::JsonValue& array);  // the same, read in place

    bool operator==(const T_Skill&) const = default;
};
