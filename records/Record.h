#pragma once
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/Json.h"
#include "records/Binding.h"

// Records are plain structs. Each lists its bindings once, a table of {member name, pointer to field};
// the functions below apply the shared conversion rules to every record:
//  - text fields take a text as it is; a number or a truth value becomes its text form (optional
//    texts the same; they stay missing until a member fills them);
//  - integer fields take the integer value (a number, or the leading digits of a text after optional
//    spaces and sign; a text without digits gives 0);
//  - real fields take the real value the same way;
//  - flags take the truth value (a number other than 0; a text starting, after spaces, signs and
//    zeros, with Y, y, T, t or a digit 1 to 9);
//  - text-list fields take an array, each element by the text rule (elements without a text form
//    are left out); anything but an array leaves the field as it is;
//  - a missing or null member, or an object or array where a single value is expected, leaves the
//    field as it is (the zero value of a new record); members no binding names are ignored.
//
//     static constexpr Binding<T_Subsite> kRows[] = {{"id", &T_Subsite::s_id},
//                                                     {"categoryname", &T_Subsite::s_sitename}};
//     std::vector<T_Subsite> sites = record::listFrom(reply.data(), kRows);

namespace record {

// The conversion rules, one value at a time: none when the value leaves the field unchanged.
std::optional<std::string> textOf(const base::Json& value);
std::optional<int64_t> longOf(const base::Json& value);
std::optional<int32_t> intOf(const base::Json& value);
std::optional<double> realOf(const base::Json& value);
std::optional<bool> flagOf(const base::Json& value);
std::optional<std::vector<std::string>> textsOf(const base::Json& value);

namespace detail {
void assign(std::string& field, const base::Json& value);
void assign(int32_t& field, const base::Json& value);
void assign(int64_t& field, const base::Json& value);
void assign(bool& field, const base::Json& value);
void assign(double& field, const base::Json& value);
void assign(float& field, const base::Json& value);
void assign(std::vector<std::string>& field, const base::Json& value);
void assign(std::optional<std::string>& field, const base::Json& value);

template <class R, class F>
void assignTo(R& record, F R::*field, const base::Json& value) {
    assign(record.*field, value);
}
template <class R>
void assignTo(R& record, IntegerFlag<R> flag, const base::Json& value) {
    if (auto number = longOf(value)) record.*flag.field = *number != 0;
}

template <class R>
base::Json archivedOf(const R& record, IntegerFlag<R> flag) {
    return record.*flag.field;
}

template <class T>
base::Json archived(const T& field) {
    return field;
}
base::Json archived(const std::optional<std::string>& field);  // null when missing

template <class R, class F>
base::Json archivedOf(const R& record, F R::*field) {
    return archived(record.*field);
}

// The record type of a binding table (an array, a span or any range of Binding<R>).
template <class B>
using RecordOf = typename std::remove_cvref_t<decltype(*std::begin(std::declval<const B&>()))>::Record;
}  // namespace detail

// Fills the bound fields of `record` from the members of `object` (nothing when it is no object).
template <class R>
void fill(R& record, const base::Json& object, std::type_identity_t<std::span<const Binding<R>>> bindings) {
    if (!object.is_object()) return;
    for (const Binding<R>& binding : bindings) {
        const base::Json* value = base::member(object, binding.member);
        if (value == nullptr) continue;
        std::visit([&](auto pointer) { detail::assignTo(record, pointer, *value); }, binding.field);
    }
}

// Fills the bound fields of `record` from the object held in `object`'s member `nested` when that
// member is an object, else from `object` itself; with a nested object, `object`'s own members of
// those names are not read.
template <class R>
void fillFromNested(R& record, const base::Json& object, std::string_view nested,
                    std::type_identity_t<std::span<const Binding<R>>> bindings) {
    const base::Json* inner = base::member(object, nested);
    fill(record, inner != nullptr && inner->is_object() ? *inner : object, bindings);
}

// A new record filled from `object`.
template <class B, class R = detail::RecordOf<B>>
R from(const base::Json& object, const B& bindings) {
    R record{};
    fill<R>(record, object, bindings);
    return record;
}

// One new record per element of `array`, in order (elements that are no object give empty records);
// nothing when `array` is no array.
template <class B, class R = detail::RecordOf<B>>
std::vector<R> listFrom(const base::Json& array, const B& bindings) {
    std::vector<R> records;
    if (!array.is_array()) return records;
    records.reserve(array.size());
    for (const base::Json& element : array) records.push_back(from(element, bindings));
    return records;
}

// An object holding every bound field under its key: texts as text, integers and reals as numbers,
// flags as truth values, a missing optional text as null.
template <class R>
base::Json archive(const R& record, std::type_identity_t<std::span<const Binding<R>>> bindings) {
    base::Json object = base::Json::object();
    for (const Binding<R>& binding : bindings) {
        std::visit(
            [&](auto pointer) { object[std::string(binding.member)] = detail::archivedOf(record, pointer); },
            binding.field);
    }
    return object;
}

}  // namespace record
