/*
 * Describes a news item with a table for list rows and one for details, the latter adding the time
 * and the click count. from() reads by the details table.
 */
#include "records/T_News.h"

#include "records/Record.h"

Bindings<T_News> T_News::listFields() {
    // "type_id" fills the text field `type`, not the number of its own name. "Small_img" keeps its
    // capital S, as the member is spelled.
    static constexpr Binding<T_News> members[] = {
        {"id", &T_News::ID},           {"type_id", &T_News::type},        {"title", &T_News::title},
        {"content", &T_News::content}, {"Small_img", &T_News::small_img},
    };
    return members;
}

Bindings<T_News> T_News::fields() {
    static constexpr Binding<T_News> members[] = {
        {"id", &T_News::ID},           {"type_id", &T_News::type},        {"title", &T_News::title},
        {"content", &T_News::content}, {"Small_img", &T_News::small_img}, {"addtime", &T_News::addtime},
        {"click", &T_News::click},
    };
    return members;
}

T_News T_News::from(const base::Json& data) {
    return record::from(data, fields());
}
