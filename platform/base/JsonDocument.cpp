#include "base/JsonDocument.h"

#include <simdjson.h>

#include <cstring>

namespace base {

namespace dom = simdjson::dom;

// The deepest nesting base::parseJson takes.
constexpr size_t kMaxDepth = 512;

struct JsonValueAccess {
    static constexpr size_t kRoom = sizeof(JsonValue::raw_);
    static dom::element get(const JsonValue& value) {
        dom::element element;
        std::memcpy(static_cast<void*>(&element), value.raw_, sizeof element);
        return element;
    }
    static JsonValue make(const dom::element& element);
};

static_assert(std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::element) <= JsonValueAccess::kRoom);

namespace {

dom::element get(const JsonValue& value) {
    return JsonValueAccess::get(value);
}

JsonValue::Kind kindOf(const dom::element& element) {
    using Kind = JsonValue::Kind;
    switch (element.type()) {
        case dom::element_type::OBJECT:
            return Kind::Object;
        case dom::element_type::ARRAY:
            return Kind::Array;
        case dom::element_type::STRING:
            return Kind::String;
        case dom::element_type::INT64:
            return Kind::Integer;
        case dom::element_type::UINT64:
            return Kind::Unsigned;
        case dom::element_type::DOUBLE:
            return Kind::Real;
        case dom::element_type::BOOL:
            return Kind::Bool;
        case dom::element_type::NULL_VALUE:
            return Kind::Null;
    }
    return Kind::Null;
}

}  // namespace

JsonValue JsonValueAccess::make(const dom::element& element) {
    JsonValue value;
    std::memcpy(value.raw_, static_cast<const void*>(&element), sizeof element);
    value.kind_ = kindOf(element);
    return value;
}

std::string_view JsonValue::string() const {
    if (kind_ != Kind::String) return {};
    std::string_view text;
    if (get(*this).get_string().get(text) != simdjson::SUCCESS) return {};
    return text;
}

int64_t JsonValue::integer() const {
    int64_t number = 0;
    if (get(*this).get_int64().get(number) != simdjson::SUCCESS) return 0;
    return number;
}

uint64_t JsonValue::unsignedInteger() const {
    uint64_t number = 0;
    if (get(*this).get_uint64().get(number) != simdjson::SUCCESS) return 0;
    return number;
}

double JsonValue::real() const {
    double number = 0;
    if (get(*this).get_double().get(number) != simdjson::SUCCESS) return 0;
    return number;
}

bool JsonValue::boolean() const {
    bool flag = false;
    if (get(*this).get_bool().get(flag) != simdjson::SUCCESS) return false;
    return flag;
}

size_t JsonValue::size() const {
    const dom::element element = get(*this);
    dom::array array;
    if (element.get_array().get(array) == simdjson::SUCCESS) return array.size();
    dom::object object;
    if (element.get_object().get(object) == simdjson::SUCCESS) return object.size();
    return 0;
}

void JsonValue::forEachElement(FunctionRef<void(const JsonValue&)> visit) const {
    dom::array array;
    if (get(*this).get_array().get(array) != simdjson::SUCCESS) return;
    for (dom::element element : array) visit(JsonValueAccess::make(element));
}

void JsonValue::forEachMember(FunctionRef<void(std::string_view, const JsonValue&)> visit) const {
    dom::object object;
    if (get(*this).get_object().get(object) != simdjson::SUCCESS) return;
    for (dom::key_value_pair field : object) visit(field.key, JsonValueAccess::make(field.value));
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    dom::object object;
    if (get(*this).get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    std::optional<JsonValue> found;
    for (dom::key_value_pair field : object) {
        if (field.key == name) found = JsonValueAccess::make(field.value);
    }
    return found;
}

Json JsonValue::tree() const {
    switch (kind()) {
        case Kind::Null:
            return nullptr;
        case Kind::Bool:
            return boolean();
        case Kind::Integer: {
            // The tree keeps a number without sign or fraction as unsigned.
            const int64_t number = integer();
            return number < 0 ? Json(number) : Json(static_cast<uint64_t>(number));
        }
        case Kind::Unsigned:
            return unsignedInteger();
        case Kind::Real:
            return real();
        case Kind::String:
            return std::string(string());
        case Kind::Array: {
            Json array = Json::array();
            forEachElement([&](const JsonValue& element) { array.push_back(element.tree()); });
            return array;
        }
        case Kind::Object: {
            Json object = Json::object();
            // A repeated name keeps its last value, as when parsing into the tree.
            forEachMember([&](std::string_view name, const JsonValue& value) {
                object[std::string(name)] = value.tree();
            });
            return object;
        }
    }
    return nullptr;
}

struct JsonDocument::Impl {
    dom::document document;
    dom::element root;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

std::shared_ptr<const JsonDocument> JsonDocument::parse(std::string_view text) {
    // One parser per thread, kept for its buffers; each document owns its own.
    thread_local dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    thread_local bool sized = false;
    if (!sized) {
        if (parser.allocate(0, kMaxDepth) != simdjson::SUCCESS) return nullptr;
        sized = true;
    }
    std::shared_ptr<JsonDocument> document(new JsonDocument());
    if (parser.parse_into_document(document->impl_->document, text.data(), text.size())
            .get(document->impl_->root) != simdjson::SUCCESS) {
        return nullptr;
    }
    return document;
}

JsonValue JsonDocument::root() const {
    return JsonValueAccess::make(impl_->root);
}

}  // namespace base
