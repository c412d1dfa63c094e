#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// A video resume on the home page.
struct T_indexVideoList {
    std::string photo_img;
    std::string title;
    std::string video_url;
    std::string ID;  // the resume id as text (a number 17 gives "17")

    // The members of a home-page video.
    static Bindings<T_indexVideoList> fields();
    static T_indexVideoList from(const base::Json& data);

    bool operator==(const T_indexVideoList&) const = default;
};
