#pragma once
#include <cstdint>
#include <string>

// The welcome ad of a branch site.
struct T_Ads {
    int32_t ID = 0;
    std::string img_path;  // the ad picture's address
    std::string img_url;

    bool operator==(const T_Ads&) const = default;
};
