#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One of the member's own resumes, with its counters, as the resume centre lists it.
struct T_ResumeList {
    int32_t ID = 0;  // the resume id; the other resume requests take it as `pid`
    int32_t uid = 0;
    std::string title;
    int32_t display = 0;  // 1 public, anything else private
    int32_t photo = 0;
    std::string photo_img;
    int32_t photo_display = 0;
    std::string addtime;
    std::string refreshtime;
    int32_t countapply = 0;      // applications sent with the resume
    int32_t countattention = 0;  // companies that followed it
    int32_t countinterview = 0;  // interview invitations received for it
    int32_t nun = 0;

    // The members of a resume-list row.
    static Bindings<T_ResumeList> fields();
    static T_ResumeList from(const base::Json& data);

    bool operator==(const T_ResumeList&) const = default;
};
