/*
 * Reads one home-page video from a reply; "id" is bound to a string field, so the record carries
 * the resume id as text.
 */
#include "records/T_indexVideoList.h"

#include "records/Record.h"

Bindings<T_indexVideoList> T_indexVideoList::fields() {
    static constexpr Binding<T_indexVideoList> members[] = {
        {"photo_img", &T_indexVideoList::photo_img},
        {"title", &T_indexVideoList::title},
        {"video_url", &T_indexVideoList::video_url},
        {"id", &T_indexVideoList::ID},
    };
    return members;
}

T_indexVideoList T_indexVideoList::from(const base::Json& data) {
    return record::from(data, fields());
}
