/*
 * Copies the three raw lists out of a home-page reply.
 */
#include "records/T_index.h"

namespace {

base::Json arrayMember(const base::Json& data, std::string_view name) {
    const base::Json* list = base::member(data, name);
    return list != nullptr && list->is_array() ? *list : base::Json::array();
}

}  // namespace

T_index T_index::from(const base::Json& data) {
    // The order must follow the struct's fields: all three share one type, so a swap would still
    // compile.
    return {arrayMember(data, "ad_list"), arrayMember(data, "video_list"), arrayMember(data, "company_list")};
}
