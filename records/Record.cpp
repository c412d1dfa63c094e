/*
 * Turns loosely typed JSON values into the field types of records, for both the nlohmann tree and
 * the parsed JsonValue. The readers return an empty optional when a value has no reading of the
 * wanted type, and the assign overloads then leave the field as it was, so defaults survive
 * missing or unfit members. MemberFinder matches the members of an object to a table's bindings in
 * one walk and remembers the layout for the next object. The two sets of readers mirror each
 * other: a rule changed in one needs the same change in the other, or a reply would read
 * differently depending on its form.
 */
#include "records/Record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/Text.h"

namespace record {

namespace {

// Converting a double outside the range of int64_t is undefined, so the limits are tested first,
// and NaN before them because it fails each comparison. The bound is 2 to the 63rd, one more than
// the largest int64_t, hence the test with >=. Within range, 2.9 gives 2 and -2.9 gives -2.
int64_t saturatedLong(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);  // toward zero, like the platform's integer value
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int32_t saturatedInt(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<std::string> textOf(const base::Json& value) {
    switch (value.type()) {
        case base::Json::value_t::string:
            return value.get<std::string>();
        case base::Json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case base::Json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        // Below 1e15 a double holds whole numbers exactly and the cast fits int64_t. Others keep
        // the JSON spelling, such as "2.5" or "1e+20".
        case base::Json::value_t::number_float: {
            const double number = value.get<double>();
            // Whole numbers read as whole numbers ("13912345678", not "13912345678.0").
            if (std::isfinite(number) && std::fabs(number) < 1e15 && number == std::trunc(number)) {
                return std::to_string(static_cast<int64_t>(number));
            }
            return value.dump();
        }
        case base::Json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        // Null, arrays and objects have no text. An empty string does have one, so it still
        // overwrites a field.
        default:
            return std::nullopt;
    }
}

std::optional<int64_t> longOf(const base::Json& value) {
    switch (value.type()) {
        case base::Json::value_t::string:
            return base::text::longValue(value.get_ref<const std::string&>());
        case base::Json::value_t::number_integer:
            return value.get<int64_t>();
        // The nlohmann parser stores non-negative integers as unsigned, so ordinary positive
        // numbers come this way. Those above the int64_t maximum are clamped to it.
        case base::Json::value_t::number_unsigned: {
            const uint64_t number = value.get<uint64_t>();
            if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return std::numeric_limits<int64_t>::max();
            }
            return static_cast<int64_t>(number);
        }
        case base::Json::value_t::number_float:
            return saturatedLong(value.get<double>());
        case base::Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        default:
            return std::nullopt;
    }
}

// Strings go straight to the int parser; other kinds are read as 64 bits and then clamped, so
// 5000000000 gives 2147483647.
std::optional<int32_t> intOf(const base::Json& value) {
    if (value.is_string()) return base::text::intValue(value.get_ref<const std::string&>());
    if (auto number = longOf(value)) return saturatedInt(*number);
    return std::nullopt;
}

// Integers beyond 2 to the 53rd may lose their last digits as doubles, so long ids should be read
// as text or int64_t.
std::optional<double> realOf(const base::Json& value) {
    switch (value.type()) {
        case base::Json::value_t::string:
            return base::text::doubleValue(value.get_ref<const std::string&>());
        case base::Json::value_t::number_integer:
        case base::Json::value_t::number_unsigned:
        case base::Json::value_t::number_float:
            return value.get<double>();
        case base::Json::value_t::boolean:
            return value.get<bool>() ? 1.0 : 0.0;
        default:
            return std::nullopt;
    }
}

std::optional<bool> flagOf(const base::Json& value) {
    switch (value.type()) {
        case base::Json::value_t::string:
            return base::text::boolValue(value.get_ref<const std::string&>());
        case base::Json::value_t::number_integer:
            return value.get<int64_t>() != 0;
        case base::Json::value_t::number_unsigned:
            return value.get<uint64_t>() != 0;
        case base::Json::value_t::number_float:
            // Compares without truncating: 0.5 is true here, although its integer value is 0.
            return value.get<double>() != 0.0;
        case base::Json::value_t::boolean:
            return value.get<bool>();
        default:
            return std::nullopt;
    }
}

// Elements without a text are skipped, so positions can shift: ["a", null, 3] gives "a" and "3".
// An empty array gives an empty list, while a value that is no array gives nothing.
std::optional<std::vector<std::string>> textsOf(const base::Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const base::Json& element : value) {
        if (auto text = textOf(element)) texts.push_back(std::move(*text));
    }
    return texts;
}

std::optional<std::string> textOf(const base::JsonValue& value) {
    using Kind = base::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::String:
            return std::string(value.string());
        case Kind::Integer:
            return std::to_string(value.integer());
        case Kind::Unsigned:
            return std::to_string(value.unsignedInteger());
        case Kind::Real:
            // Goes through the tree's reader, so that whole and fractional numbers are spelled the
            // same from both sources.
            return textOf(base::Json(value.real()));
        case Kind::Bool:
            return value.boolean() ? "1" : "0";
        default:
            return std::nullopt;
    }
}

std::optional<int64_t> longOf(const base::JsonValue& value) {
    using Kind = base::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::String:
            return base::text::longValue(value.string());
        case Kind::Integer:
            return value.integer();
        // The same clamp as in the tree's reader; a plain cast would turn large values negative.
        case Kind::Unsigned: {
            const uint64_t number = value.unsignedInteger();
            if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return std::numeric_limits<int64_t>::max();
            }
            return static_cast<int64_t>(number);
        }
        case Kind::Real:
            return saturatedLong(value.real());
        case Kind::Bool:
            return value.boolean() ? 1 : 0;
        default:
            return std::nullopt;
    }
}

// Keeps the tree reader's split: strings are parsed as int directly, the rest pass through longOf
// and the clamp.
std::optional<int32_t> intOf(const base::JsonValue& value) {
    if (value.isString()) return base::text::intValue(value.string());
    if (auto number = longOf(value)) return saturatedInt(*number);
    return std::nullopt;
}

std::optional<double> realOf(const base::JsonValue& value) {
    using Kind = base::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::String:
            return base::text::doubleValue(value.string());
        case Kind::Integer:
            return static_cast<double>(value.integer());
        case Kind::Unsigned:
            return static_cast<double>(value.unsignedInteger());
        case Kind::Real:
            return value.real();
        case Kind::Bool:
            return value.boolean() ? 1.0 : 0.0;
        default:
            return std::nullopt;
    }
}

std::optional<bool> flagOf(const base::JsonValue& value) {
    using Kind = base::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::String:
            return base::text::boolValue(value.string());
        case Kind::Integer:
            return value.integer() != 0;
        case Kind::Unsigned:
            return value.unsignedInteger() != 0;
        // As with the tree, any non-zero fraction is true.
        case Kind::Real:
            return value.real() != 0.0;
        case Kind::Bool:
            return value.boolean();
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> textsOf(const base::JsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(value.size());
    // Walks the elements in place, dropping those without a text as the tree's reader does.
    value.forEachElement([&](const base::JsonValue& element) {
        if (auto text = textOf(element)) texts.push_back(std::move(*text));
    });
    return texts;
}

namespace detail {

// Links each binding to the next one with the same name, -1 ending the chain, so that one member
// can fill several fields. The names id, name, id give 2, -1, -1. The nested loops run once per
// finder, not once per object.
MemberFinder::MemberFinder(std::span<const std::string_view> names)
    : names_(names), nextSameName_(names.size(), -1), values_(names.size()), present_(names.size()) {
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (names[j] == names[i]) {
                nextSameName_[i] = static_cast<int>(j);
                break;
            }
        }
    }
}

// Groups bindings by name while keeping table order. For id, name, id the distinct names are id
// and name, their first bindings 0 and 1, and the next links 2, -1, -1. Following a name from its
// first binding along the links reaches all its bindings.
NameTable::NameTable(std::span<const std::string_view> bindingNames) : next_(bindingNames.size(), -1) {
    std::vector<int> last;  // per name: its last binding so far
    for (size_t binding = 0; binding < bindingNames.size(); ++binding) {
        const auto known = std::find(names_.begin(), names_.end(), bindingNames[binding]);
        if (known == names_.end()) {
            names_.push_back(bindingNames[binding]);
            first_.push_back(static_cast<int>(binding));
            last.push_back(static_cast<int>(binding));
        } else {
            const size_t name = static_cast<size_t>(known - names_.begin());
            next_[static_cast<size_t>(last[name])] = static_cast<int>(binding);
            last[name] = static_cast<int>(binding);
        }
    }
}

// Collects the bound members of one object, then reports them. What is remembered per position
// stays from call to call, so objects with the same member order cost one name comparison per
// member instead of a search.
void MemberFinder::find(const base::JsonValue& object,
                        base::FunctionRef<void(size_t, const base::JsonValue&)> found) {
    // Old entries in values_ are not cleared; these flags alone tell which belong to the current
    // object.
    std::fill(present_.begin(), present_.end(), 0);
    size_t position = 0;
    object.forEachMember([&](std::string_view name, const base::JsonValue& value) {
        if (position == atPosition_.size()) atPosition_.emplace_back();
        Seen& seen = atPosition_[position++];
        // A binding of -2 marks a position not looked up yet, and -1 a name that no binding wants.
        // Keeping the -1 spares unbound members a new search too. A different name at this
        // position replaces what was remembered.
        if (seen.binding == -2 || seen.name != name) {
            seen.name = name;
            seen.binding = -1;
            for (size_t i = 0; i < names_.size(); ++i) {
                if (names_[i] == name) {
                    seen.binding = static_cast<int>(i);
                    break;
                }
            }
        }
        // The search stops at the first binding of the name; the chain brings in the others. A
        // member that occurs twice in the object overwrites its earlier value, so the last one
        // counts.
        for (int i = seen.binding; i >= 0; i = nextSameName_[static_cast<size_t>(i)]) {
            values_[static_cast<size_t>(i)] = value;
            present_[static_cast<size_t>(i)] = 1;
        }
    });
    // Reports in binding order, not member order, and after the walk, so a repeated member is
    // reported once. A null is treated as absent and leaves the field alone.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (present_[i] && !values_[i].isNull()) found(i, values_[i]);
    }
}

void assign(std::string& field, const base::JsonValue& value) {
    if (value.isString()) {
        // Writes into the field directly, which can reuse its storage.
        field.assign(value.string());
    } else if (value.kind() == base::JsonValue::Kind::Integer) {
        // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out
        // of room. No terminator is written; the returned pointer marks the end.
        char digits[24];  // as std::to_string writes it, without a temporary text
        field.assign(digits, std::to_chars(digits, digits + sizeof digits, value.integer()).ptr);
    } else if (auto text = textOf(value)) {
        field = std::move(*text);
    }
}
void assign(int32_t& field, const base::JsonValue& value) {
    if (auto number = intOf(value)) field = *number;
}
void assign(int64_t& field, const base::JsonValue& value) {
    if (auto number = longOf(value)) field = *number;
}
void assign(bool& field, const base::JsonValue& value) {
    if (auto flag = flagOf(value)) field = *flag;
}
void assign(double& field, const base::JsonValue& value) {
    if (auto number = realOf(value)) field = *number;
}
void assign(float& field, const base::JsonValue& value) {
    // Passes through the tree overload so that both sources share its handling of NaN and its
    // clamp.
    if (auto number = realOf(value)) assign(field, base::Json(*number));
}
void assign(std::vector<std::string>& field, const base::JsonValue& value) {
    if (auto texts = textsOf(value)) field = std::move(*texts);
}
// A text that came empty still sets the optional, while a null leaves it as it was.
void assign(std::optional<std::string>& field, const base::JsonValue& value) {
    if (auto text = textOf(value)) field = std::move(*text);
}

void assign(std::string& field, const base::Json& value) {
    if (auto text = textOf(value)) field = std::move(*text);
}
void assign(int32_t& field, const base::Json& value) {
    if (auto number = intOf(value)) field = *number;
}
void assign(int64_t& field, const base::Json& value) {
    if (auto number = longOf(value)) field = *number;
}
void assign(bool& field, const base::Json& value) {
    if (auto flag = flagOf(value)) field = *flag;
}
void assign(double& field, const base::Json& value) {
    if (auto number = realOf(value)) field = *number;
}
void assign(float& field, const base::Json& value) {
    if (auto number = realOf(value)) {
        constexpr double kMax = std::numeric_limits<float>::max();
        // std::clamp would let NaN through, so it is turned into 0 first.
        if (std::isnan(*number)) {
            field = 0;
        } else {
            // Converting a double beyond the range of float is undefined. The clamp makes 1e300 or
            // infinity the largest float.
            field = static_cast<float>(std::clamp(*number, -kMax, kMax));
        }
    }
}

// Replaces the whole list instead of adding to it, so an empty array clears the field.
void assign(std::vector<std::string>& field, const base::Json& value) {
    if (auto texts = textsOf(value)) field = std::move(*texts);
}

void assign(std::optional<std::string>& field, const base::Json& value) {
    if (auto text = textOf(value)) field = std::move(*text);
}

// Writes an unset text as null rather than as an empty string. On reading back, textOf gives
// nothing for null and the optional stays unset, so the difference survives the round trip.
base::Json archived(const std::optional<std::string>& field) {
    return field ? base::Json(*field) : base::Json(nullptr);
}

}  // namespace detail

}  // namespace record
