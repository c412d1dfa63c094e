#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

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
    std::string_view string() const;
    int64_t integer() const;           // Kind::Integer
    uint64_t unsignedInteger() const;  // Kind::Unsigned: above the range of int64_t
    double real() const;
    bool boolean() const;

    // The elements of an array, or the members of an object in the order the text gives them (names
    // may repeat). Nothing for other kinds.
    size_t size() const;
    void forEachElement(FunctionRef<void(const JsonValue&)> visit) const;
    void forEachMember(FunctionRef<void(std::string_view name, const JsonValue&)> visit) const;
    // The member of that name (the last, when the name repeats, as the tree keeps it); none when absent
    // or when this is no object.
    std::optional<JsonValue> member(std::string_view name) const;

    // The same value as a tree, as base::parseJson would give it.
    Json tree() const;

  private:
    friend class JsonDocument;
    friend struct JsonValueAccess;
    alignas(void*) unsigned char raw_[2 * sizeof(void*)] = {};
    Kind kind_ = Kind::Null;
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
