#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {
using Json = nlohmann::json;
class JsonValue;
}  // namespace base

// A record's binding: a reply member (or archive key) and the field it fills. Each record lists its
// bindings once; records/Record.h applies them. An optional text tells a member that never came from
// one that came empty.
// A flag that is true when the member's integer value is not 0 (so "Y" or "true" give false), unlike
// a plain flag, which takes the member's truth value.
template <class R>
struct IntegerFlag {
    bool R::*field;
};

template <class R>
constexpr IntegerFlag<R> byIntegerValue(bool R::*field) {
    return {field};
}

template <class R>
using FieldPointer =
    std::variant<std::string R::*, int32_t R::*, int64_t R::*, bool R::*, double R::*, float R::*,
                 std::vector<std::string> R::*, std::optional<std::string> R::*, IntegerFlag<R>>;

template <class R>
struct Binding {
    using Record = R;
    std::string_view member;
    FieldPointer<R> field;
};

// A view of a binding table. Tables are constant arrays of trivially destructible entries, so they are
// never destroyed: request threads may still read them while the process exits.
//
//     static constexpr Binding<T_Subsite> kRows[] = {{"id", &T_Subsite::s_id}};
template <class R>
using Bindings = std::span<const Binding<R>>;
