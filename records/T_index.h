#pragma once
#include "base/Json.h"

// The raw lists of a home-page reply, held while the home page's records are made from them. A list
// that is missing, null or no array is held as an empty array.
struct T_index {
    base::Json arr_ad = base::Json::array();       // "ad_list"
    base::Json arr_video = base::Json::array();    // "video_list"
    base::Json arr_company = base::Json::array();  // "company_list"

    static T_index from(const base::Json& data);
};
