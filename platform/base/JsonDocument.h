#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace base {

// A call-back taken by reference for the length of one call (no allocation, unlike std::function).
template <class Signature>
class FunctionRef;
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
  public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>>>
    FunctionRef(F&& f)  // NOLINT: taken implicitly at the call
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}
    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

  private:
    void* object_;
    Result (*call_)(void*, Args...);
};

class JsonDocument;
class JsonMemberNames;

// One value of a parsed JsonDocument, read in place: no copy of its texts, no node per value. Valid
// while its document lives.
class JsonValue {
  public:
    enum class Kind : uint8_t { Null, Object, Array, String, Integer, Unsigned, Real, Bool };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isString() const { return kind() == Kind::String; }

    // The value of its kind (empty, 0 or false for another kind).
    std::string_view string() const {
        return kind_ == Kind::String ? std::string_view(scalar_.text.data, scalar_.text.size)
                                     : std::string_view();
    }
    int64_t integer() const { return kind_ == Kind::Integer ? scalar_.integer : 0; }  // Kind::Integer
    // Kind::Unsigned (above the range of int64_t), or a Kind::Integer that is not negative.
    uint64_t unsignedInteger() const {
        if (kind_ == Kind::Unsigned) return scalar_.unsignedInteger;
        return kind_ == Kind::Integer && scalar_.integer >= 0 ? static_cast<uint64_t>(scalar_.integer) : 0;
    }
    // Any number.
    double real() const {
        switch (kind_) {
            case Kind::Real:
                return scalar_.real;
            case Kind::Integer:
                return static_cast<double>(scalar_.integer);
            case Kind::Unsigned:
                return static_cast<double>(scalar_.unsignedInteger);
            default:
                return 0;
        }
    }
    bool boolean() const { return kind_ == Kind::Bool && scalar_.boolean; }

    // The elements of an array, or the members of an object in the order the text gives them (names
    // may repeat). Nothing for other kinds.
    size_t size() const;
    void forEachElement(FunctionRef<void(const JsonValue&)> visit) const;
    void forEachMember(FunctionRef<void(std::string_view name, const JsonValue&)> visit) const;
    // The member of that name (the last, when the name repeats, as the tree keeps it); none when absent
    // or when this is no object.
    std::optional<JsonValue> member(std::string_view name) const;
    // Calls `visit(index in names, value)` for each member of this object named in `names` whose value
    // is not null, in the order of the text. False when a named member repeats in this object: the
    // members from the repeat on are not visited (the caller reads that object another way, since the
    // last value of a name is the one that counts).
    // Read inline, straight from the document's tape: it binds the rows of long lists.
    template <class Visit>
    bool forEachNamedMember(JsonMemberNames& names, Visit&& visit) const;

    // The same value as a tree, as base::parseJson would give it.
    Json tree() const;

  private:
    friend class JsonDocument;
    friend struct JsonValueAccess;
    // The value at `index` of the same document's tape (this is an object or an array).
    JsonValue atTape(size_t index) const;
    size_t tapeIndex() const {
        size_t index;
        std::memcpy(&index, raw_ + sizeof(void*), sizeof index);
        return index;
    }

    // simdjson's element: the document, then the value's index on its tape.
    alignas(void*) unsigned char raw_[2 * sizeof(void*)] = {};
    // A scalar's value, read once when the value is made; for an object or array, the document's tape
    // (simdjson's flat form: a 64-bit word per value, its type letter in the top byte; a number takes a
    // second word; a text gives the offset of its 32-bit length and bytes in the string buffer; an
    // object or array gives the index after its end).
    union Scalar {
        struct {
            const char* data;
            size_t size;
        } text;
        struct {
            const uint64_t* words;
            const uint8_t* strings;
        } tape;
        int64_t integer;
        uint64_t unsignedInteger;
        double real;
        bool boolean;
    } scalar_{};
    Kind kind_ = Kind::Null;
};

// The member names a reader looks for in many objects of one document (the rows of a list, say), each
// found by one comparison in the usual case: rows mostly give their members in the same order, so the
// name found at each position is tried first for the next object.
class JsonMemberNames {
  public:
    // `names` holds no name twice and outlives this.
    explicit JsonMemberNames(std::span<const std::string_view> names);

  private:
    friend class JsonValue;
    struct Seen {
        std::string_view name;  // a name of the table, or of the document being read
        int index = -2;         // its index in `names`; -1 none, -2 not looked up yet
    };
    int lookUp(Seen& seen, std::string_view name) const;
    // The index in `names` of the member at `position` of the object being read, -1 none.
    int find(size_t position, std::string_view name) {
        if (position == atPosition_.size()) atPosition_.emplace_back();
        Seen& seen = atPosition_[position];
        return seen.index != -2 && seen.name == name ? seen.index : lookUp(seen, name);
    }
    void startObject() {
        if (++object_ == 0) {  // wrapped around: forget every object before
            std::fill(lastSeenIn_.begin(), lastSeenIn_.end(), 0);
            object_ = 1;
        }
    }
    // False when the object being read already held the name.
    bool firstTime(size_t index) {
        if (lastSeenIn_[index] == object_) return false;
        lastSeenIn_[index] = object_;
        return true;
    }
    std::span<const std::string_view> names_;
    std::vector<Seen> atPosition_;
    std::vector<uint32_t> lastSeenIn_;  // per name: the object that last held it, to find repeats
    uint32_t object_ = 0;
};

inline JsonValue JsonValue::atTape(size_t index) const {
    JsonValue value;
    std::memcpy(value.raw_, raw_, sizeof(void*));
    std::memcpy(value.raw_ + sizeof(void*), &index, sizeof index);
    const uint64_t* words = scalar_.tape.words;
    const uint64_t word = words[index];
    const uint64_t payload = word & 0x00FFFFFFFFFFFFFF;
    switch (static_cast<char>(word >> 56)) {
        case '"': {
            const uint8_t* at = scalar_.tape.strings + payload;
            uint32_t size;
            std::memcpy(&size, at, sizeof size);
            value.kind_ = Kind::String;
            value.scalar_.text = {reinterpret_cast<const char*>(at + sizeof size), size};
            break;
        }
        case 'l':
            value.kind_ = Kind::Integer;
            std::memcpy(&value.scalar_.integer, &words[index + 1], sizeof(int64_t));
            break;
        case 'u':
            value.kind_ = Kind::Unsigned;
            value.scalar_.unsignedInteger = words[index + 1];
            break;
        case 'd':
            value.kind_ = Kind::Real;
            std::memcpy(&value.scalar_.real, &words[index + 1], sizeof(double));
            break;
        case 't':
        case 'f':
            value.kind_ = Kind::Bool;
            value.scalar_.boolean = (word >> 56) == 't';
            break;
        case '{':
        case '[':
            value.kind_ = (word >> 56) == '{' ? Kind::Object : Kind::Array;
            value.scalar_.tape = scalar_.tape;
            break;
        default:
            break;  // null
    }
    return value;
}

template <class Visit>
bool JsonValue::forEachNamedMember(JsonMemberNames& names, Visit&& visit) const {
    if (kind_ != Kind::Object) return true;
    names.startObject();
    const uint64_t* words = scalar_.tape.words;
    const size_t start = tapeIndex();
    const size_t end = static_cast<uint32_t>(words[start]) - 1;  // the closing word
    size_t position = 0;
    for (size_t key = start + 1; key < end;) {
        const uint8_t* text = scalar_.tape.strings + (words[key] & 0x00FFFFFFFFFFFFFF);
        uint32_t size;
        std::memcpy(&size, text, sizeof size);
        const std::string_view name(reinterpret_cast<const char*>(text + sizeof size), size);
        const size_t value = key + 1;
        const char type = static_cast<char>(words[value] >> 56);
        key = type == '{' || type == '['                  ? static_cast<uint32_t>(words[value])
              : type == 'l' || type == 'u' || type == 'd' ? value + 2
                                                          : value + 1;
        const int index = names.find(position++, name);
        if (index < 0) continue;
        if (!names.firstTime(static_cast<size_t>(index))) return false;
        if (type != 'n') visit(static_cast<size_t>(index), atTape(value));
    }
    return true;
}

// JSON text parsed once into a flat read-only form (simdjson's document), read through JsonValue.
class JsonDocument {
  public:
    // None when `text` is not one JSON value by the strict reading, or nests deeper than
    // base::parseJson allows. Where the two readings differ (a byte-order mark, an integer past 64
    // bits, a number out of the range of double), this one refuses and the tree accepts.
    static std::shared_ptr<const JsonDocument> parse(std::string_view text);
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    JsonValue root() const;

  private:
    JsonDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
