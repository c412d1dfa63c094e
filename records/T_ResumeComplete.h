#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// The overview of one resume: which sections are filled, its title, refresh time and completeness.
struct T_ResumeComplete {
    int32_t ID = 0;
    int32_t uid = 0;
    std::string title;
    std::string refreshtime;
    int32_t complete_precent = 0;  // percent; the service spells the member "complete_percent"
    bool photo = false;
    std::string photo_img;
    bool info = false;       // basic information
    bool hope = false;       // job intention
    bool specialty = false;  // self-evaluation
    bool education = false;
    bool work = false;
    bool training = false;
    bool skill = false;
    bool video = false;
    std::string videos_URL;  // the video resume's address ("0" stands for none)

    static Bindings<T_ResumeComplete> fields();
    static T_ResumeComplete from(const base::Json& object);

    bool operator==(const T_ResumeComplete&) const = default;
};
