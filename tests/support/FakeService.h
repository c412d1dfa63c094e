#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace testsupport {

// One request as the service received it.
struct RecordedRequest {
    // content: the exact bytes between the part's blank line and the CRLF that precedes the next
    // boundary line.
    struct Part {
        std::string name, filename, contentType, content;
    };
    std::string method;  // "POST" or "GET"
    std::string path;
    std::string query;  // raw query text after '?', GET only
    std::string body;   // raw bytes
    std::vector<std::pair<std::string, std::string>> headers;
    // Fields in order: from an "&&"-joined form body, from the parts of a multipart body (non-file
    // parts), or from an "&&"/"&"-joined query.
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<Part> parts;  // multipart bodies only, in order, files included
    std::string mact, act;

    std::optional<std::string> field(const std::string& name) const;
    std::optional<std::string> header(const std::string& name) const;  // case-insensitive
};

// What the service answers.
struct Reply {
    int httpStatus = 200;
    std::string body;  // raw bytes, sent as they are
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers, e.g. Set-Cookie
    double delaySeconds = 0;                                   // answer only after this long (a slow reply)
    bool closeWithoutReply = false;                            // drop the connection without answering
    double trickleSeconds = 0;  // send the body a byte at a time, spread evenly over this long

    static Reply json(const base::Json& value);
    static Reply raw(std::string bytes);  // sent with the JSON content type
    // {"status":status,"data":data,"errormsg":errormsg}
    static Reply status(int status, const base::Json& data = nullptr, const std::string& errormsg = "");
    static Reply html500();  // HTTP 500 with an HTML page
    static Reply notUtf8();  // JSON-shaped bytes holding invalid UTF-8
    static Reply slow(double seconds, Reply then);
    static Reply noReply();
};

// An HTTP server on 127.0.0.1 on a free port, on its own thread, ready when constructed and stopped
// (promptly, even during a slow reply) when destroyed. Replies are scripted per operation (mact, and
// act when given; "" matches any act); every request is recorded when it arrives, before its reply.
// Each connection serves one request and is then closed, unless keep-alive is switched on.
class FakeService {
  public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    int port() const;
    std::string baseUrl() const;    // "http://127.0.0.1:<port>"
    std::string scriptUrl() const;  // baseUrl() + "/sphone/index.php"

    // Scripts the reply for an operation; replaces earlier scripts of the same key.
    void on(const std::string& mact, const std::string& act, Reply reply);
    void on(const std::string& mact, Reply reply) { on(mact, "", std::move(reply)); }
    // Queues replies answered one per request, in order; the last one keeps answering.
    void sequence(const std::string& mact, const std::string& act, std::vector<Reply> replies);
    // Answers an operation from what the request carries (its fields), for requests that may arrive
    // in any order; takes precedence over on() and sequence() for the same key.
    void respond(const std::string& mact, const std::string& act,
                 std::function<Reply(const RecordedRequest&)> responder);
    // Answer for GET requests on a path.
    void onGet(const std::string& path, Reply reply);
    // Answer when nothing is scripted (default: status 1 with an empty object as data).
    void otherwise(Reply reply);

    std::vector<RecordedRequest> requests() const;
    RecordedRequest last() const;  // the newest request (empty record when none)
    size_t count() const;
    // Waits until `count` requests in all have been recorded (told as each arrives), at most
    // `realSeconds`; whether they were.
    bool awaitCount(size_t count, double realSeconds = 30) const;
    void clear();  // forgets the recorded requests, keeps the scripts

    // Keeps connections open for further requests (and says so in the replies).
    void setKeepAlive(bool keepAlive);
    // Connections accepted so far.
    size_t connections() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
