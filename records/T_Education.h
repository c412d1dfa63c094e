#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/Binding.h"

// One entry of a resume's education section. `ID` is 0 for a new entry; the period texts are
// "yyyy-MM-dd" from the form, or "2010-9" and "至今" as the lists read them.
struct T_Education {
    int32_t ID = 0;
    int32_t pid = 0;  // the resume's id
    int32_t uid = 0;
    std::string starttime;
    std::string endtime;
    int32_t todate = 0;  // 1 when the period lasts until now; set by the form only
    std::string school;
    std::string speciality;  // the subject studied
    int32_t education = 0;   // education level code
    std::string education_cn;

    // The members of a section entry besides its period, which from() reads by the period rule.
    static Bindings<T_Education> fields();
    static T_Education from(const base::Json& object);
    static std::vector<T_Education> listFrom(const base::Json& array);
    static std::vector<T_Education> listFrom(const base::JsonValue& array);  // the same, read in place

    bool operator==(const T_Education&) const = default;
};
