#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {
using Json = nlohmann::json;
}

// A record's binding: a reply member (or archive key) and the field it fills. Each record lists its
// bindings once; records/Record.h applies them. An optional text tells a member that never came from
// one that came empty.
template <class R>
using FieldPointer = std::variant<std::string R::*, int32_t R::*, int64_t R::*, bool R::*, double R::*,
                                  float R::*, std::vector<std::string> R::*, std::optional<std::string> R::*>;

template <class R>
struct Binding {
    std::string_view member;
    FieldPointer<R> field;
};

template <class R>
using Bindings = std::vector<Binding<R>>;
