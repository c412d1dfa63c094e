#pragma once
#include <cstdint>
#include <string>

#include "records/Binding.h"

// One news item. `type` is the item's category as received ("type_id"); `type_id` is never filled.
struct T_News {
    int32_t ID = 0;
    int32_t type_id = 0;
    std::string type;
    std::string title;
    std::string content;
    std::string small_img;  // address of the small picture
    std::string addtime;    // as received
    int32_t click = 0;

    // The members of a list row.
    static Bindings<T_News> listFields();
    // The members of one item's details.
    static Bindings<T_News> fields();
    static T_News from(const base::Json& data);

    bool operator==(const T_News&) const = default;
};
