#pragma once
#include <cstddef>
#include <cstdint>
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
    bool forEachNamedMember(JsonMemberNames& names,
                            FunctionRef<void(size_t index, const JsonValue&)> visit) const;

    // The same value as a tree, as base::parseJson would give it.
    Json tree() const;

  private:
    friend class JsonDocument;
    friend struct JsonValueAccess;
    alignas(void*) unsigned char raw_[2 * sizeof(void*)] = {};
    // A scalar's value, read once when the value is made.
    union Scalar {
        struct {
            const char* data;
            size_t size;
        } text;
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
    std::span<const std::string_view> names_;
    std::vector<Seen> atPosition_;
    std::vector<uint32_t> lastSeenIn_;  // per name: the object that last held it, to find repeats
    uint32_t object_ = 0;
};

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
