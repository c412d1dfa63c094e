#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One row of an application, candidate or search list. Several lists share this row, each with its
// own reply keys; every list's bindings are named below (or beside the reader that owns that list) and
// are read with record::listFrom(data, T_ApplyJob::<list>()).
struct T_ApplyJob {
    int32_t did = 0;  // the list entry itself (application, download, interview, favourite)
    int32_t resume_id = 0;
    int32_t personal_uid = 0;
    int32_t jobs_id = 0;
    std::string apply_addtime;  // the date shown on the row; lists put their own date here
    std::string down_addtime;   // when a company downloaded the resume
    int32_t personal_look = 0;
    int32_t is_reply = 0;  // nonzero when the company has answered
    std::string jobs_name;
    std::string companyname;
    std::string replay_status;  // display text of the answer (reply key "reply_status")
    std::string display_name;
    std::string fullname;  // the person's name; the resume title in the resumes offered to apply
    std::string sex_cn;
    std::string birthdate;  // age in years
    std::string education_cn;
    std::string experience_cn;
    std::string intention_jobs;
    std::string demo;  // a free column of the search lists

    // The jobs a person applied for with one resume.
    static Bindings<T_ApplyJob> appliedJobs();
    // A person's resumes offered when applying: the resume id and its title (in `fullname`).
    static Bindings<T_ApplyJob> resumeChoices();

    bool operator==(const T_ApplyJob&) const = default;
};
