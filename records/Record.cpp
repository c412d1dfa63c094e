#include "records/Record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Text.h"

namespace record {

namespace {

int64_t saturatedLong(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);  // toward zero, like the platform's integer value
}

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

std::optional<int32_t> intOf(const base::Json& value) {
    if (value.is_string()) return base::text::intValue(value.get_ref<const std::string&>());
    if (auto number = longOf(value)) return saturatedInt(*number);
    return std::nullopt;
}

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
            return value.get<double>() != 0.0;
        case base::Json::value_t::boolean:
            return value.get<bool>();
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> textsOf(const base::Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const base::Json& element : value) {
        if (auto text = textOf(element)) texts.push_back(std::move(*text));
    }
    return texts;
}

namespace detail {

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
        if (std::isnan(*number)) {
            field = 0;
        } else {
            field = static_cast<float>(std::clamp(*number, -kMax, kMax));
        }
    }
}

void assign(std::vector<std::string>& field, const base::Json& value) {
    if (auto texts = textsOf(value)) field = std::move(*texts);
}

void assign(std::optional<std::string>& field, const base::Json& value) {
    if (auto text = textOf(value)) field = std::move(*text);
}

base::Json archived(const std::optional<std::string>& field) {
    return field ? base::Json(*field) : base::Json(nullptr);
}

}  // namespace detail

}  // namespace record
