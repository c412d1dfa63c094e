#pragma once
#include <algorithm>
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
#include "base/JsonDocument.h"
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
//     std::vector<T_Subsite> sites = record::listFrom(array, kRows);  // a base::Json or a base::JsonValue
//
// A request method hands its reply's rows over with `reply.rows(kRows)` (net/Reply.h), which reads
// them in place from the parsed document.

namespace record {

// The conversion rules, one value at a time: none when the value leaves the field unchanged.
std::optional<std::string> textOf(const base::Json& value);
std::optional<int64_t> longOf(const base::Json& value);
std::optional<int32_t> intOf(const base::Json& value);
std::optional<double> realOf(const base::Json& value);
std::optional<bool> flagOf(const base::Json& value);
std::optional<std::vector<std::string>> textsOf(const base::Json& value);
// The same rules read in place from a parsed document: the same results as from its tree.
std::optional<std::string> textOf(const base::JsonValue& value);
std::optional<int64_t> longOf(const base::JsonValue& value);
std::optional<int32_t> intOf(const base::JsonValue& value);
std::optional<double> realOf(const base::JsonValue& value);
std::optional<bool> flagOf(const base::JsonValue& value);
std::optional<std::vector<std::string>> textsOf(const base::JsonValue& value);

// Both forms of a value, for a reader written once for the tree and for the parsed document alike (see
// Reply::readData): the member of that name when it is present and not null (none when absent or
// null, or when `object` is no object), the kind of a value, the elements of an array.
inline const base::Json* memberOf(const base::Json& object, std::string_view name) {
    return base::member(object, name);
}
inline std::optional<base::JsonValue> memberOf(const base::JsonValue& object, std::string_view name) {
    if (!object.isObject()) return std::nullopt;  // also a value of no document (a missing member)
    auto value = object.member(name);
    if (value && value->isNull()) return std::nullopt;
    return value;
}
inline bool isObject(const base::Json& value) {
    return value.is_object();
}
inline bool isObject(const base::JsonValue& value) {
    return value.isObject();
}
inline bool isArray(const base::Json& value) {
    return value.is_array();
}
inline bool isArray(const base::JsonValue& value) {
    return value.isArray();
}
inline bool isNull(const base::Json& value) {
    return value.is_null();
}
inline bool isNull(const base::JsonValue& value) {
    return value.isNull();
}
// Nothing when `array` is no array.
template <class Visit>
void forEachElement(const base::Json& array, Visit&& visit) {
    if (!array.is_array()) return;
    for (const base::Json& element : array) visit(element);
}
template <class Visit>
void forEachElement(const base::JsonValue& array, Visit&& visit) {
    if (!array.isArray()) return;
    array.forEachElement([&](const base::JsonValue& element) { visit(element); });
}

namespace detail {
void assign(std::string& field, const base::Json& value);
void assign(int32_t& field, const base::Json& value);
void assign(int64_t& field, const base::Json& value);
void assign(bool& field, const base::Json& value);
void assign(double& field, const base::Json& value);
void assign(float& field, const base::Json& value);
void assign(std::vector<std::string>& field, const base::Json& value);
void assign(std::optional<std::string>& field, const base::Json& value);
void assign(std::string& field, const base::JsonValue& value);
void assign(int32_t& field, const base::JsonValue& value);
void assign(int64_t& field, const base::JsonValue& value);
void assign(bool& field, const base::JsonValue& value);
void assign(double& field, const base::JsonValue& value);
void assign(float& field, const base::JsonValue& value);
void assign(std::vector<std::string>& field, const base::JsonValue& value);
void assign(std::optional<std::string>& field, const base::JsonValue& value);

template <class R, class F, class V>
void assignTo(R& record, F R::*field, const V& value) {
    assign(record.*field, value);
}
template <class R, class V>
void assignTo(R& record, IntegerFlag<R> flag, const V& value) {
    if (auto number = longOf(value)) record.*flag.field = *number != 0;
}

// Finds the members a binding table names in the objects of one document, in one pass over each
// object's members: rows of a list mostly give their members in the same order, so the binding found
// at each position is tried first for the next row. A repeated name counts with its last value, as in
// the tree.
class MemberFinder {
  public:
    explicit MemberFinder(std::span<const std::string_view> names);
    // Calls `found(binding index, value)` for each named member of `object` that is present and not
    // null, in the order of the table.
    void find(const base::JsonValue& object, base::FunctionRef<void(size_t, const base::JsonValue&)> found);

  private:
    struct Seen {
        std::string_view name;  // in the document being read
        int binding = -2;       // the first binding of that name; -1 none, -2 not looked up yet
    };
    std::span<const std::string_view> names_;
    std::vector<int> nextSameName_;  // the next binding of the same member name, -1 none
    std::vector<Seen> atPosition_;   // what the member at each position was in the previous object
    std::vector<base::JsonValue> values_;
    std::vector<char> present_;
};

template <class R>
std::vector<std::string_view> memberNames(std::span<const Binding<R>> bindings) {
    std::vector<std::string_view> names;
    names.reserve(bindings.size());
    for (const Binding<R>& binding : bindings) names.push_back(binding.member);
    return names;
}

template <class R>
void fillFound(R& record, MemberFinder& finder, const base::JsonValue& object,
               std::span<const Binding<R>> bindings) {
    finder.find(object, [&](size_t index, const base::JsonValue& value) {
        std::visit([&](auto pointer) { assignTo(record, pointer, value); }, bindings[index].field);
    });
}

// The distinct member names of a binding table and, for each, the bindings that name fills.
class NameTable {
  public:
    explicit NameTable(std::span<const std::string_view> bindingNames);
    std::span<const std::string_view> names() const { return names_; }
    int firstBinding(size_t name) const { return first_[name]; }
    int nextBinding(size_t binding) const { return next_[binding]; }

  private:
    std::vector<std::string_view> names_;
    std::vector<int> first_;  // per name
    std::vector<int> next_;   // per binding: the next binding of the same name, -1 none
};

template <class R, class F>
const void* fieldIn(const R& record, F R::*field) {
    return &(record.*field);
}
template <class R>
const void* fieldIn(const R& record, IntegerFlag<R> flag) {
    return &(record.*flag.field);
}

// True when no field is filled by members of two different names: the members of an object may then
// be applied in the order of the text, since no two of them compete for a field.
template <class R>
bool eachFieldHasOneName(std::span<const Binding<R>> bindings) {
    static const R* const probe = new R{};  // never destroyed, like the tables
    std::vector<std::pair<const void*, std::string_view>> fields;
    fields.reserve(bindings.size());
    for (const Binding<R>& binding : bindings) {
        fields.emplace_back(std::visit([](auto pointer) { return fieldIn(*probe, pointer); }, binding.field),
                            binding.member);
    }
    std::sort(fields.begin(), fields.end());
    for (size_t i = 1; i < fields.size(); ++i) {
        if (fields[i].first == fields[i - 1].first && fields[i].second != fields[i - 1].second) return false;
    }
    return true;
}

// Fills records of one binding table from objects of one document. Each member is looked up once and
// applied as it comes; an object that repeats a bound name, or a table where two names fill one field,
// is read by the table's order instead (MemberFinder), as the tree would give it.
template <class R>
class RowReader {
  public:
    explicit RowReader(std::span<const Binding<R>> bindings)
        : bindings_(bindings),
          bindingNames_(memberNames(bindings)),
          table_(bindingNames_),
          names_(table_.names()),
          inTextOrder_(eachFieldHasOneName(bindings)) {}
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Fills a new record (as R{} makes it) from `object`, an object.
    void fillNew(R& record, const base::JsonValue& object) {
        if (inTextOrder_) {
            if (object.forEachNamedMember(names_, [&](size_t name, const base::JsonValue& value) {
                    for (int i = table_.firstBinding(name); i >= 0;
                         i = table_.nextBinding(static_cast<size_t>(i))) {
                        std::visit([&](auto pointer) { assignTo(record, pointer, value); },
                                   bindings_[static_cast<size_t>(i)].field);
                    }
                })) {
                return;
            }
            record = R{};  // a name repeats: start again by the table's order
        }
        if (!finder_) finder_.emplace(bindingNames_);
        fillFound(record, *finder_, object, bindings_);
    }

  private:
    std::span<const Binding<R>> bindings_;
    std::vector<std::string_view> bindingNames_;
    NameTable table_;
    base::JsonMemberNames names_;
    bool inTextOrder_;
    std::optional<MemberFinder> finder_;
};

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

// The same, read in place from an object of a parsed document.
template <class R>
void fill(R& record, const base::JsonValue& object,
          std::type_identity_t<std::span<const Binding<R>>> bindings) {
    if (!object.isObject()) return;
    const std::vector<std::string_view> names = detail::memberNames(bindings);
    detail::MemberFinder finder(names);
    detail::fillFound(record, finder, object, bindings);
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
template <class R>
void fillFromNested(R& record, const base::JsonValue& object, std::string_view nested,
                    std::type_identity_t<std::span<const Binding<R>>> bindings) {
    const auto inner = memberOf(object, nested);
    fill(record, inner && inner->isObject() ? *inner : object, bindings);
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

// The same two, read in place from a parsed document.
template <class B, class R = detail::RecordOf<B>>
R from(const base::JsonValue& object, const B& bindings) {
    R record{};
    if (object.isObject()) detail::RowReader<R>(bindings).fillNew(record, object);
    return record;
}

template <class B, class R = detail::RecordOf<B>>
std::vector<R> listFrom(const base::JsonValue& array, const B& bindings) {
    std::vector<R> records;
    if (!array.isArray()) return records;
    detail::RowReader<R> reader(bindings);
    records.reserve(array.size());
    array.forEachElement([&](const base::JsonValue& element) {
        R& record = records.emplace_back();
        if (element.isObject()) reader.fillNew(record, element);
    });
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
