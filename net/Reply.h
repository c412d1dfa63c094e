#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/JsonDocument.h"
#include "records/Record.h"

// One normalised reply {status, data, errormsg, ...}, or none when the transport got no usable reply
// (no network, no reply, unreadable reply: the transport has already shown its throttled alert).
//
// A reply is either a tree or a parsed document read in place (the tree only for the few texts the
// fast parser refuses). Records bound with rows() and record(), and whatever a reader gets from
// readData() and readMember(), are read straight from the document; json(), data() and member() build
// the tree from it once, on first use: they are for the callers that hand the raw JSON on.
class Reply {
  public:
    // The success tests of request methods.
    enum class Test {
        StatusNotZero,  // the integer value of `status` is not 0 (status 2 passes)
        StatusIsOne,    // `status` is exactly 1
        None,           // any reply passes
    };

    // What a request method does when its test fails.
    enum class Alert {
        OnFailure,  // shows `errormsg` in the standard alert
        Silent,
    };

    // What a reply's `data` must be for the three-argument Reply::passes().
    enum class Holds {
        Object,
        Array,
    };

    // NOLINTNEXTLINE(bugprone-exception-escape): an empty base::Json is made without throwing
    Reply() = default;  // no reply
    explicit Reply(base::Json normalised) : json_(std::move(normalised)), received_(true) {}
    // A reply read in place; the document's root is an object.
    explicit Reply(std::shared_ptr<const base::JsonDocument> document);

    bool received() const { return received_; }
    explicit operator bool() const { return received_; }

    // The integer value of `status` (a number or a decimal text); 0 when missing.
    int status() const;
    // `data` (null when there is no reply).
    const base::Json& data() const;
    // `errormsg` as text (empty when missing).
    std::string errormsg() const;
    // What a failure shows the user: `errormsg`, or the transport's text for an unreadable reply when
    // the service gave none.
    std::string message() const;
    // A top-level member (null when missing).
    const base::Json& member(const char* name) const;
    const base::Json& json() const { return tree(); }

    bool dataIsObject() const;
    bool dataIsArray() const;
    // `data` is an array with at least one element.
    bool hasRows() const;

    // One record per element of `data` when it is an array (none otherwise), by the record rules.
    template <class B, class R = record::detail::RecordOf<B>>
    std::vector<R> rows(const B& bindings) const {
        if (document_) {
            const auto data = documentMember("data");
            return data ? record::listFrom(*data, bindings) : std::vector<R>();
        }
        return record::listFrom(data(), bindings);
    }
    // A record filled from `data` when it is an object (a new record otherwise).
    template <class B, class R = record::detail::RecordOf<B>>
    R record(const B& bindings) const {
        if (document_) {
            const auto data = documentMember("data");
            return data ? record::from(*data, bindings) : R{};
        }
        return record::from(data(), bindings);
    }

    // Calls `read` with `data` as this reply holds it and returns what it returns: a base::JsonValue
    // read in place from the document, or the base::Json of the tree. `read` takes either (a generic
    // lambda; record/Record.h reads both forms alike). A reply without `data` hands an empty object.
    //
    //     return reply.readData([](const auto& data) { return T_Company::from(data); });
    template <class Read>
    auto readData(Read&& read) const {
        if (document_) {
            const auto data = documentMember("data");
            return read(data ? *data : emptyObject());
        }
        return read(data());
    }
    // The same with a top-level member (null when missing).
    template <class Read>
    auto readMember(std::string_view name, Read&& read) const {
        if (document_) {
            const auto value = documentMember(name);
            return read(value ? *value : base::JsonValue());
        }
        return read(member(std::string(name).c_str()));
    }

    // True when a reply came and passes the test. When a reply came and fails, Alert::OnFailure queues
    // `errormsg` in the standard alert on the main queue. No reply fails silently.
    bool passes(Test test, Alert alert) const;
    // As above, and `data` must be an object (an array): a reply that passes the test with any other
    // `data` fails like a refusal, with the same alert.
    bool passes(Test test, Alert alert, Holds data) const;

    // A failure found here rather than by the service (a file that cannot be read, say): it fails
    // every test and carries `message` as its errormsg.
    static Reply failure(const std::string& message);
    // An upload whose session expired and could not be renewed: it fails every test.
    void markSessionExpired();
    bool sessionExpired() const { return sessionExpired_; }

  private:
    // The tree: json_ itself, or built from the document once.
    const base::Json& tree() const;
    std::optional<base::JsonValue> documentMember(std::string_view name) const;
    static const base::JsonValue& emptyObject();

    // NOLINTNEXTLINE(bugprone-exception-escape): an empty base::Json is made without throwing
    struct LazyTree {
        std::once_flag once;
        base::Json json;
    };
    std::shared_ptr<const base::JsonDocument> document_;
    std::shared_ptr<LazyTree> lazy_;
    base::Json json_;
    bool received_ = false;
    bool failed_ = false;
    bool sessionExpired_ = false;
};
