#pragma once
#include <optional>
#include <string>
#include <vector>

#include "records/Binding.h"
#include "records/T_Contact.h"
#include "records/T_Education.h"
#include "records/T_Resume.h"
#include "records/T_Skill.h"
#include "records/T_Training.h"
#include "records/T_Work.h"

// A whole resume as the previews show it.
struct T_ResumeTotal {
    std::optional<T_Resume> resumeInfo;  // basic information and job intention; none when withheld
    std::vector<T_Education> eduArray;
    std::vector<T_Work> workArray;
    std::vector<T_Training> trainingArray;
    std::string language;
    std::string credent;                            // certificates
    std::optional<T_Contact> contact;               // none when the service withholds it
    std::optional<std::vector<T_Skill>> skill_arr;  // none when "skill" is null

    // The text members ("language", "credent"); from() reads the others by their own records.
    static Bindings<T_ResumeTotal> fields();
    // From a display reply's data: "info" read as basic information and then as job intention into
    // one record ("info" null: none; missing: an empty record); "education", "work", "training" and
    // "skill" as entry lists ("skill" null: none; missing: an empty list); "contact" only when it is
    // an object.
    static T_ResumeTotal from(const base::Json& data);
    static T_ResumeTotal from(const base::JsonValue& data);  // the same, read in place

    bool operator==(const T_ResumeTotal&) const = default;
};
