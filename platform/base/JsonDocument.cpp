/*
 * Parses JSON text with simdjson into a flat document and hands out JsonValue handles that point
 * into it. JsonDocument::parse fills a document drawn from a shared pool, using the calling
 * thread's own parser, and root() is where reading starts. Values reached from there in this code
 * are built by JsonValueAccess::make, which settles the kind and scalar once. Handles own nothing,
 * so the JsonDocument has to outlive them; destroying it offers its buffers back to the pool for a
 * later parse on any thread.
 */
#include "base/JsonDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace base {

namespace dom = simdjson::dom;

// The deepest nesting base::parseJson takes.
constexpr size_t kMaxDepth = 512;

// Converts between simdjson's element and the raw bytes a JsonValue carries, since the header
// declares no simdjson type.
struct JsonValueAccess {
    static constexpr size_t kRoom = sizeof(JsonValue::raw_);
    static dom::element get(const JsonValue& value) {
        dom::element element;
        std::memcpy(static_cast<void*>(&element), value.raw_, sizeof element);
        return element;
    }
    static JsonValue make(const dom::element& element);
};

// Copying elements in and out of raw_ with memcpy is defined only for a trivially copyable type.
static_assert(std::is_trivially_copyable_v<dom::element>);
// JsonValue reads the document and the tape index out of the element's bytes, and the tape itself.
static_assert(sizeof(dom::element) == sizeof(simdjson::internal::tape_ref));
// The header's tapeIndex() and atTape() rely on this order: document pointer first, index straight
// after it.
static_assert(offsetof(simdjson::internal::tape_ref, doc) == 0);
static_assert(offsetof(simdjson::internal::tape_ref, json_index) == sizeof(void*));
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3, "the tape's layout as JsonValue reads it");
static_assert(sizeof(dom::element) <= JsonValueAccess::kRoom);

namespace {

dom::element get(const JsonValue& value) {
    return JsonValueAccess::get(value);
}

// An integer that fits int64_t is INT64 even when positive, so 5 becomes Integer, while
// 9223372036854775808 becomes Unsigned.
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
    JsonValue::Scalar& scalar = value.scalar_;
    switch (value.kind_) {
        // If the text can't be read, the scalar keeps its zeroed state and string() gives an empty
        // view.
        case JsonValue::Kind::String: {
            std::string_view text;
            if (element.get_string().get(text) == simdjson::SUCCESS) scalar.text = {text.data(), text.size()};
            break;
        }
        case JsonValue::Kind::Integer:
            // The unchecked reads here and below hold because kind_ was just taken from this same
            // element.
            scalar.integer = element.get_int64().value_unsafe();
            break;
        case JsonValue::Kind::Unsigned:
            scalar.unsignedInteger = element.get_uint64().value_unsafe();
            break;
        case JsonValue::Kind::Real:
            scalar.real = element.get_double().value_unsafe();
            break;
        case JsonValue::Kind::Bool:
            scalar.boolean = element.get_bool().value_unsafe();
            break;
        case JsonValue::Kind::Object:
        case JsonValue::Kind::Array: {
            // Keeping the tape and string buffer addresses in the handle lets forEachNamedMember
            // and atTape walk the children inline, without calling simdjson.
            const dom::document* document;
            // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer itself is what the value holds
            std::memcpy(&document, value.raw_, sizeof document);
            scalar.tape = {document->tape.get(), document->string_buf.get()};
            break;
        }
        default:
            break;
    }
    return value;
}

// The count is stored with the container, so nothing is walked, but simdjson saturates it at
// 16777215: a result of that value means that many or more.
size_t JsonValue::size() const {
    const dom::element element = get(*this);
    dom::array array;
    if (element.get_array().get(array) == simdjson::SUCCESS) return array.size();
    dom::object object;
    if (element.get_object().get(object) == simdjson::SUCCESS) return object.size();
    return 0;
}

// The value passed to `visit` is a temporary; a copy of it stays usable while the document lives.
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

// Zero means not seen yet: startObject() raises the object number to 1 before the first object is
// read.
JsonMemberNames::JsonMemberNames(std::span<const std::string_view> names)
    : names_(names), lastSeenIn_(names.size(), 0) {}

// Slow path of find(): searches the table in order and records the outcome for that position, so
// the next object with the same name there costs one comparison. A miss is recorded too, as -1,
// with a name that still points into the document's text; that entry can be compared only while
// the document lives.
int JsonMemberNames::lookUp(Seen& seen, std::string_view name) const {
    seen.index = -1;
    seen.name = name;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            seen.index = static_cast<int>(i);
            seen.name = names_[i];  // the table's own text, which outlives the document
            break;
        }
    }
    return seen.index;
}

// Walks to the end rather than stopping at the first match, so {"a":1,"a":2} gives 2. A member
// holding null is returned as a value of Kind::Null, unlike base::member, which gives nullptr.
std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    dom::object object;
    if (get(*this).get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
    std::optional<JsonValue> found;
    for (dom::key_value_pair field : object) {
        if (field.key == name) found = JsonValueAccess::make(field.value);
    }
    return found;
}

// Recurses once per nesting level, which the depth limit set in parse() keeps bounded. Texts are
// copied, so the tree may outlive the document.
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
            // Made explicitly, because a default Json is null and an empty array would otherwise
            // come out as null; the object below is made the same way.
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

// `root` holds the address of `document`, so the two must stay together at a fixed place once
// parsed. Allocating Impl on the heap gives them that.
struct JsonDocument::Impl {
    dom::document document;
    dom::element root;
};

namespace {

// A few documents kept after use, so that the next replies parse into buffers already allocated (and
// touched) rather than fresh ones of ten times the reply's size.
class DocumentPool {
  public:
    // Hands out the document returned last. With none kept, the new one has no buffers and the
    // parse allocates them.
    dom::document take() {
        std::lock_guard lock(mutex_);
        if (kept_.empty()) return dom::document();
        dom::document document = std::move(kept_.back());
        kept_.pop_back();
        return document;
    }
    // Keeps a document only if it has buffers, is within kLargest and finds a free slot. Otherwise
    // it isn't moved from, and its memory is released with the caller's Impl.
    void give(dom::document&& document) {
        if (document.capacity() == 0 || document.capacity() > kLargest) return;
        std::lock_guard lock(mutex_);
        if (kept_.size() < kKept) kept_.push_back(std::move(document));
    }

  private:
    static constexpr size_t kKept = 2;
    static constexpr size_t kLargest = 256 * 1024;  // bytes of JSON text a kept document holds
    std::mutex mutex_;
    std::vector<dom::document> kept_;
};

DocumentPool& documentPool() {
    // Never destroyed: replies may still be released on other threads while the process exits.
    static DocumentPool* const pool = new DocumentPool();
    return *pool;
}

}  // namespace

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {
    impl_->document = documentPool().take();
}
// Runs on whichever thread drops the last reference, hence the pool's lock.
JsonDocument::~JsonDocument() {
    documentPool().give(std::move(impl_->document));
}

std::shared_ptr<const JsonDocument> JsonDocument::parse(std::string_view text) {
    // One parser per thread, kept for its buffers; each document owns its own.
    thread_local dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    thread_local bool sized = false;
    if (!sized) {
        // Sets the depth limit before the first parse on this thread; the zero capacity leaves the
        // buffers to grow with the texts. If this fails, `sized` stays false and the next call
        // tries again.
        if (parser.allocate(0, kMaxDepth) != simdjson::SUCCESS) return nullptr;
        sized = true;
    }
    std::shared_ptr<JsonDocument> document(new JsonDocument());
    // The text needs no padding and may go once this returns: simdjson copies it for parsing, and
    // the unescaped strings land in the document's own buffer.
    if (parser.parse_into_document(document->impl_->document, text.data(), text.size())
            .get(document->impl_->root) != simdjson::SUCCESS) {
        // Dropping the document here runs its destructor, so buffers grown for a refused text can
        // still be reused.
        return nullptr;
    }
    return document;
}

JsonValue JsonDocument::root() const {
    return JsonValueAccess::make(impl_->root);
}

}  // namespace base
