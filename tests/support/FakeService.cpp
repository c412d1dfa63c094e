/*
 * Runs a scripted HTTP server on a free loopback port. One thread accepts connections and gives
 * each its own thread, which reads a request, splits its body or query into fields, chooses a
 * reply, records the request and then sends the reply. Scripts, responders and recorded requests
 * are shared with the test under one mutex, and a condition variable lets the test wait for
 * requests to arrive. Shutdown sets a flag and writes one byte to a pipe that is polled together
 * with the sockets, then joins the threads before closing the descriptors.
 */
#include "FakeService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <stdexcept>
#include <thread>

// A small HTTP/1.1 server written for the tests rather than a general library: it must record the raw
// bytes of every body, parse multipart bodies exactly as sent, and fail on demand in ways a library
// server will not (closing a connection without any answer).

namespace testsupport {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative values other than
               // EOF, and a plain char above 127 may be negative.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

std::optional<std::string> lookup(const std::vector<std::pair<std::string, std::string>>& pairs,
                                  std::string_view name, bool ignoreCase) {
    // The first match wins, so of two pairs with the same name the later one is reachable only
    // through the list itself.
    for (const auto& [key, value] : pairs) {
        if (ignoreCase ? equalsIgnoreCase(key, name) : key == name) return value;
    }
    return std::nullopt;
}

void addField(std::vector<std::pair<std::string, std::string>>& fields, std::string_view piece) {
    const size_t eq = piece.find('=');
    // A piece without '=' becomes a name with an empty value. Only the first '=' splits, so
    // "a=b=c" gives the name "a" and the value "b=c". Both are kept as sent, with no
    // percent-decoding.
    if (eq == std::string_view::npos) {
        fields.emplace_back(std::string(piece), "");
    } else {
        fields.emplace_back(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
    }
}

// "name=value&&name=value": split on "&&", then each piece at its first '='.
std::vector<std::pair<std::string, std::string>> formFields(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t from = 0;
    while (from <= body.size()) {
        // A single '&' stays inside the value: "a=1&b&&c=2" gives a = "1&b" and c = "2". At the
        // last piece the end is the body's size, so the next start lies beyond it and the loop
        // stops.
        size_t at = body.find("&&", from);
        if (at == std::string_view::npos) at = body.size();
        if (at > from) addField(fields, body.substr(from, at - from));
        from = at + 2;
    }
    return fields;
}

// A query joined by "&" or "&&": empty pieces are skipped.
std::vector<std::pair<std::string, std::string>> queryFields(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t from = 0;
    while (from <= query.size()) {
        // Looking for one '&' serves both ways of joining: "a=1&&b=2" merely has an empty piece
        // between the two.
        size_t at = query.find('&', from);
        if (at == std::string_view::npos) at = query.size();
        if (at > from) addField(fields, query.substr(from, at - from));
        from = at + 1;
    }
    return fields;
}

// The parameter `name` of a header value such as `form-data; name="a"; filename="b"`.
std::optional<std::string> headerParameter(std::string_view value, std::string_view name) {
    // Whatever stands before the first ';' is the value proper and is skipped; without a ';' there
    // are no parameters. In the loop i sits on a ';' at the start of each round, or is npos when
    // the text is used up.
    size_t i = value.find(';');
    while (i != std::string_view::npos && i < value.size()) {
        ++i;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
        const size_t eq = value.find('=', i);
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string key = trimmed(value.substr(i, eq - i));
        size_t j = eq + 1;
        std::string parsed;
        if (j < value.size() && value[j] == '"') {
            ++j;
            while (j < value.size() && value[j] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value. A ';' within the quotes is likewise part of the value, as the search
                // for the next one starts after the closing quote.
                if (value[j] == '\\' && j + 1 < value.size()) ++j;
                parsed.push_back(value[j++]);
            }
            j = value.find(';', j);
        } else {
            const size_t end = value.find(';', j);
            parsed = trimmed(value.substr(j, end == std::string_view::npos ? end : end - j));
            j = end;
        }
        if (equalsIgnoreCase(key, name)) return parsed;
        i = j;
    }
    return std::nullopt;
}

// Parts of a multipart body. A part's content ends at the CRLF that precedes the next delimiter line.
void parseMultipart(const std::string& body, const std::string& boundary, RecordedRequest& request) {
    const std::string delimiter = "--" + boundary;
    size_t pos;
    // The first delimiter may open the body with no CRLF before it. Otherwise everything up to the
    // first delimiter that follows a CRLF is skipped as a preamble.
    if (body.compare(0, delimiter.size(), delimiter) == 0) {
        pos = delimiter.size();
    } else {
        const size_t first = body.find("\r\n" + delimiter);
        if (first == std::string::npos) return;
        pos = first + 2 + delimiter.size();
    }
    while (pos < body.size()) {
        // At the top of each round pos is just behind a delimiter: "--" there ends the body, and
        // anything else up to the line's end is ignored.
        if (body.compare(pos, 2, "--") == 0) return;  // closing delimiter
        const size_t lineEnd = body.find("\r\n", pos);
        if (lineEnd == std::string::npos) return;
        pos = lineEnd + 2;
        size_t contentStart;
        std::string_view head;
        // An empty line right after the delimiter means a part without headers. Searching for the
        // blank line from here would run past it and take content for headers.
        if (body.compare(pos, 2, "\r\n") == 0) {
            contentStart = pos + 2;
        } else {
            const size_t headEnd = body.find("\r\n\r\n", pos);
            if (headEnd == std::string::npos) return;
            head = std::string_view(body).substr(pos, headEnd - pos);
            contentStart = headEnd + 4;
        }
        // Searching from the very start of the content lets a part be empty, with the delimiter's
        // CRLF coming at once. If no delimiter follows, the part takes the rest of the body and
        // parsing ends after it.
        size_t next = body.find("\r\n" + delimiter, contentStart);
        const bool last = next == std::string::npos;
        if (last) next = body.size();

        RecordedRequest::Part part;
        bool isFile = false;
        size_t lineStart = 0;
        while (lineStart <= head.size() && !head.empty()) {
            size_t end = head.find("\r\n", lineStart);
            // The head's last line has no CRLF of its own, so it ends at the head's size; the next
            // start then lies beyond that and ends the loop.
            if (end == std::string_view::npos) end = head.size();
            const std::string_view line = head.substr(lineStart, end - lineStart);
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                const std::string name = trimmed(line.substr(0, colon));
                const std::string value = trimmed(line.substr(colon + 1));
                if (equalsIgnoreCase(name, "Content-Disposition")) {
                    part.name = headerParameter(value, "name").value_or("");
                    // The presence of the parameter makes the part a file, even when the file name
                    // is empty.
                    if (auto filename = headerParameter(value, "filename")) {
                        part.filename = *filename;
                        isFile = true;
                    }
                } else if (equalsIgnoreCase(name, "Content-Type")) {
                    part.contentType = value;
                }
            }
            lineStart = end + 2;
        }
        part.content = body.substr(contentStart, next - contentStart);
        // Files are kept out of the fields, so field() finds plain values only, while parts holds
        // both kinds in the order sent.
        if (!isFile) request.fields.emplace_back(part.name, part.content);
        request.parts.push_back(std::move(part));
        if (last) return;
        // next points at the CRLF before the delimiter, so both are stepped over.
        pos = next + 2 + delimiter.size();
    }
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        // Other codes still get a phrase, so the status line keeps its usual three parts.
        default:
            return "Status";
    }
}

// Limits of 1 MiB on the bytes gathered while the end of the head is sought and 1 GiB on a body.
// Past either one readRequest gives up and the connection is closed without an answer.
constexpr size_t kMaxHead = 1 << 20;
constexpr size_t kMaxBody = size_t{1} << 30;

}  // namespace

// ---- RecordedRequest and Reply ------------------------------------------------------------------

std::optional<std::string> RecordedRequest::field(const std::string& name) const {
    return lookup(fields, name, false);
}

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    // Header names are matched without regard to case, as HTTP defines them, whereas field names
    // must match exactly.
    return lookup(headers, name, true);
}

Reply Reply::json(const base::Json& value) {
    return raw(base::dumpJson(value));
}

Reply Reply::raw(std::string bytes) {
    Reply reply;
    reply.body = std::move(bytes);
    return reply;
}

Reply Reply::status(int status, const base::Json& data, const std::string& errormsg) {
    base::Json reply = base::Json::object();
    // This status goes into the JSON body. The HTTP status is a separate member and keeps its
    // default here.
    reply["status"] = status;
    reply["data"] = data;
    reply["errormsg"] = errormsg;
    return json(reply);
}

Reply Reply::html500() {
    Reply reply;
    reply.httpStatus = 500;
    reply.contentType = "text/html; charset=utf-8";
    reply.body =
        "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>\n"
        "<body><h1>Internal Server Error</h1><p>The server met an error.</p></body></html>\n";
    return reply;
}

Reply Reply::notUtf8() {
    // Shaped like a good reply, so only the UTF-8 check can refuse it: a lone continuation byte, a
    // truncated sequence and a byte that never occurs in UTF-8.
    return raw(std::string("{\"status\":1,\"data\":{\"name\":\"\x80\xE4\xB8\xFF\"},\"errormsg\":\"\"}"));
}

Reply Reply::slow(double seconds, Reply then) {
    // The reply is taken by value, so setting the delay leaves the caller's own copy as it was.
    then.delaySeconds = seconds;
    return then;
}

Reply Reply::noReply() {
    Reply reply;
    reply.closeWithoutReply = true;
    return reply;
}

// ---- The server ---------------------------------------------------------------------------------

struct FakeService::Impl {
    int listenFd = -1;
    int wake[2] = {-1, -1};  // written once at shutdown; stays readable so every wait ends
    int port = 0;
    // The flags and the counter are atomic because connection threads, the accept thread and the
    // test use them without taking the mutex.
    std::atomic<bool> stopping{false};
    std::atomic<bool> keepAlive{false};
    // Counts connections, not requests: with keep-alive on, one connection can carry several
    // requests.
    std::atomic<size_t> accepted{0};
    std::thread acceptThread;

    // Guards the scripts, responders, GET replies, fallback and recorded requests, which the test
    // may change while connection threads use them.
    mutable std::mutex mutex;
    std::condition_variable arrived;  // told each time a request is recorded
    // Keyed by mact and act. An entry with an empty act answers for its whole mact when the exact
    // pair gives no reply.
    std::map<std::pair<std::string, std::string>, std::deque<Reply>> scripts;
    std::map<std::pair<std::string, std::string>, std::function<Reply(const RecordedRequest&)>> responders;
    std::map<std::string, Reply> gets;
    Reply fallback = Reply::status(1, base::Json::object());
    std::vector<RecordedRequest> recorded;

    struct Connection {
        std::thread thread;
        // Shared between the list and the thread, which sets it as its last step. Once it is true,
        // joining the thread hardly waits.
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Connection> connections;  // touched by the accept thread and the destructor only

    void acceptLoop();
    void reapFinished();
    void serve(int fd);
    bool serveOne(int fd, std::string& buffer);  // false when the connection is to be closed
    Reply choose(const RecordedRequest& request);

    // Waits for the socket to be readable; false when stopping.
    bool waitReadable(int fd) const {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        while (true) {
            const int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            // The pipe is tested first, so stopping wins even when the socket has data. Any event
            // on the socket counts as readable, a hang-up included: the accept or recv that
            // follows reports what happened.
            if (n < 0 || (fds[1].revents & POLLIN)) return false;
            return true;
        }
    }

    // Appends more bytes from the socket; false at the end of the stream, on error or when stopping.
    bool fill(int fd, std::string& buffer) const {
        if (!waitReadable(fd)) return false;
        char chunk[65536];
        ssize_t n;
        do {
            n = ::recv(fd, chunk, sizeof chunk, 0);
        } while (n < 0 && errno == EINTR);
        // Zero means the peer has closed its side, a negative value an error; neither leaves more
        // to read.
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }

    static bool sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would by default end the test process. send may take only part of the bytes,
            // so the loop goes on with the rest.
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // A scripted slow reply's delay, in real time (the fault the client is tested against), slept in
    // small slices; false when the service stops meanwhile.
    bool sleepUnlessStopping(double seconds) const {
        // The steady clock keeps the delay right even if the system time is changed meanwhile.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
        while (std::chrono::steady_clock::now() < until) {
            if (stopping) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping;
    }

    bool readRequest(int fd, std::string& buffer, RecordedRequest& request) const;
};

FakeService::FakeService() : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    // The close-on-exec flags, here and on the sockets, keep these descriptors out of programs
    // that the test process may execute.
    if (::pipe2(s.wake, O_CLOEXEC) != 0) throw std::runtime_error("FakeService: pipe failed");
    s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.listenFd < 0) throw std::runtime_error("FakeService: socket failed");
    const int yes = 1;
    ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // a free port
    if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.listenFd, 128) != 0) {
        throw std::runtime_error("FakeService: cannot listen on 127.0.0.1");
    }
    // With port 0 the system picks the number, so it has to be read back after bind. It comes in
    // network byte order, hence ntohs.
    socklen_t length = sizeof address;
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    s.port = ntohs(address.sin_port);
    // The socket listens already, so connections made from now on are queued: ready on return.
    s.acceptThread = std::thread([&s] { s.acceptLoop(); });
}

FakeService::~FakeService() {
    Impl& s = *impl_;
    // Both signals are needed: the flag ends the sleeps and the keep-alive loops, while the byte
    // wakes threads blocked in poll. The byte is never read, so it wakes all of them.
    s.stopping = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s.wake[1], &byte, 1);
    // The accept thread goes first because it is the only other one that changes the connection
    // list; after that the list can be walked without a lock. The descriptors are closed last,
    // since the threads may still be polling them until they are joined.
    if (s.acceptThread.joinable()) s.acceptThread.join();
    for (auto& connection : s.connections) connection.thread.join();
    ::close(s.listenFd);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
}

void FakeService::Impl::acceptLoop() {
    while (true) {
        if (!waitReadable(listenFd)) return;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept, say because the client has gone again, does not end the loop.
        if (fd < 0) continue;
        ++accepted;
        // Finished threads are collected only when another connection comes in, which keeps the
        // list short in a long test. Those left at the end are joined by the destructor.
        reapFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections.push_back({std::thread([this, fd, done] {
                                   serve(fd);
                                   *done = true;
                               }),
                               done});
    }
}

void FakeService::Impl::reapFinished() {
    for (auto it = connections.begin(); it != connections.end();) {
        if (*it->done) {
            // The join must come before the erase: destroying a std::thread that is still joinable
            // calls std::terminate, even if its function has returned.
            it->thread.join();
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes one request off the front of the buffer and leaves any bytes beyond it for the next call
// on the same connection. It gives false when the stream ends, the service stops, the request line
// is malformed or a limit is passed. A length that is not a number makes the conversion throw,
// which serveOne catches.
bool FakeService::Impl::readRequest(int fd, std::string& buffer, RecordedRequest& request) const {
    size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxHead || !fill(fd, buffer)) return false;
    }
    const std::string head = buffer.substr(0, headEnd);
    buffer.erase(0, headEnd + 4);

    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    // Splitting at the first and the last space keeps any spaces inside the target. If both are
    // the same space, one of the three parts is absent and the request is refused.
    const size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return false;
    request.method = requestLine.substr(0, sp1);
    const std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const size_t question = target.find('?');
    // Without a '?' the position is npos and the whole target is the path; "/x?a=1" gives the path
    // "/x" and the query "a=1".
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);

    // A head that is only a request line contains no CRLF, so lineEnd is npos from the start and
    // no header is read.
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? lineEnd : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon),
                                     trimmed(std::string_view(line).substr(colon + 1)));
    }

    // A client that sends this header may hold its body back until it gets the interim answer, so
    // that has to go out before the body is read.
    if (auto expect = request.header("Expect"); expect && equalsIgnoreCase(*expect, "100-continue")) {
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }

    const auto encoding = request.header("Transfer-Encoding");
    if (encoding && equalsIgnoreCase(*encoding, "chunked")) {
        while (true) {
            size_t lineStop;
            while ((lineStop = buffer.find("\r\n")) == std::string::npos) {
                if (!fill(fd, buffer)) return false;
            }
            // Chunk sizes are hexadecimal: "1a" is 26 bytes. The conversion stops at the first
            // character that is no hex digit, so an extension after a ';' is ignored.
            const size_t size = std::stoul(buffer.substr(0, lineStop), nullptr, 16);
            buffer.erase(0, lineStop + 2);
            if (size == 0) {
                // Trailers up to the empty line.
                while (true) {
                    while ((lineStop = buffer.find("\r\n")) == std::string::npos) {
                        if (!fill(fd, buffer)) return false;
                    }
                    buffer.erase(0, lineStop + 2);
                    // A CRLF at position 0 is the empty line that ends the message; when there are
                    // no trailers it comes at once.
                    if (lineStop == 0) return true;
                }
            }
            if (request.body.size() + size > kMaxBody) return false;
            // The two extra bytes are the CRLF that closes the chunk. It is waited for and dropped
            // with the data, so the buffer starts at the next size line.
            while (buffer.size() < size + 2) {
                if (!fill(fd, buffer)) return false;
            }
            request.body.append(buffer, 0, size);
            buffer.erase(0, size + 2);
        }
    }
    // Reached only when the body is not chunked, so chunked encoding wins if both headers are
    // present. With neither, the body stays empty.
    if (const auto length = request.header("Content-Length")) {
        const size_t size = std::stoull(*length);
        if (size > kMaxBody) return false;
        while (buffer.size() < size) {
            if (!fill(fd, buffer)) return false;
        }
        request.body = buffer.substr(0, size);
        buffer.erase(0, size);
    }
    return true;
}

// A GET whose path was registered is answered first. Then come the exact pair of mact and act, the
// same mact with an empty act, and last the fallback. For each pair a responder goes before a
// script.
Reply FakeService::Impl::choose(const RecordedRequest& request) {
    std::lock_guard lock(mutex);
    if (equalsIgnoreCase(request.method, "GET")) {
        if (auto it = gets.find(request.path); it != gets.end()) return it->second;
    }
    for (const auto& key :
         {std::make_pair(request.mact, request.act), std::make_pair(request.mact, std::string())}) {
        // The responder runs with the mutex held and before the request is recorded. It must not
        // call methods of the service that lock, such as requests() or on(): std::mutex is not
        // recursive, so that would deadlock.
        if (auto r = responders.find(key); r != responders.end()) return r->second(request);
        auto it = scripts.find(key);
        // An empty queue, as sequence() leaves it when given no replies, counts as no script and
        // the search goes on.
        if (it == scripts.end() || it->second.empty()) continue;
        Reply reply = it->second.front();
        // The last reply stays in the queue and is repeated: a sequence of A and B answers A, B, B
        // and so on.
        if (it->second.size() > 1) it->second.pop_front();
        return reply;
    }
    return fallback;
}

void FakeService::Impl::serve(int fd) {
    // The buffer belongs to the connection, not to one request, because a read may bring in the
    // start of the next request as well.
    std::string buffer;
    while (serveOne(fd, buffer) && keepAlive && !stopping) {
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

bool FakeService::Impl::serveOne(int fd, std::string& buffer) {
    RecordedRequest request;
    bool complete = false;
    try {
        complete = readRequest(fd, buffer, request);
    } catch (const std::exception&) {  // a malformed length
        complete = false;
    }
    // A request that did not arrive whole is neither recorded nor answered.
    if (!complete) return false;

    const auto contentType = request.header("Content-Type").value_or("");
    // Fields come from one source only: a multipart body, else any other body, else the query. A
    // request with a body therefore keeps its query only as raw text.
    if (!request.body.empty() && startsWithIgnoreCase(contentType, "multipart/form-data")) {
        parseMultipart(request.body, headerParameter(contentType, "boundary").value_or(""), request);
    } else if (!request.body.empty()) {
        request.fields = formFields(request.body);
    } else if (!request.query.empty()) {
        request.fields = queryFields(request.query);
    }
    // Taken from the parsed fields, so this has to follow the parsing above and come before
    // choose, which looks replies up by these two.
    request.mact = request.field("mact").value_or("");
    request.act = request.field("act").value_or("");

    // The reply is settled before the request is recorded. A test that awaitCount has woken can
    // thus change the scripts without affecting the request it was waiting for.
    const Reply reply = choose(request);
    {
        // Recording comes before any delay or sending, so a request counts even if its reply is
        // slow or is never sent.
        std::lock_guard lock(mutex);
        recorded.push_back(request);
    }
    arrived.notify_all();

    if (reply.delaySeconds > 0 && !sleepUnlessStopping(reply.delaySeconds)) return false;
    if (!reply.closeWithoutReply) {
        std::string out =
            "HTTP/1.1 " + std::to_string(reply.httpStatus) + " " + reasonPhrase(reply.httpStatus) + "\r\n";
        if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
        // The length tells the client where the body ends, which it could not learn from the close
        // when the connection stays open.
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            out.append(name).append(": ").append(value).append("\r\n");
        out += "\r\n";
        if (reply.trickleSeconds <= 0 || reply.body.empty()) return sendAll(fd, out + reply.body);
        // The head at once, then the body a byte at a time: the body is what a client counts as
        // coming in.
        if (!sendAll(fd, out)) return false;
        // Spreads the body over the given time: 2 seconds for 100 bytes makes a pause of 20 ms
        // after each byte. As sleeps are taken in slices of 5 ms, a long body with tiny pauses can
        // take longer than asked.
        const double pause = reply.trickleSeconds / static_cast<double>(reply.body.size());
        for (char byte : reply.body) {
            if (!sendAll(fd, std::string_view(&byte, 1)) || !sleepUnlessStopping(pause)) return false;
        }
        return true;
    }
    // Returning false makes serve close the socket, so the client sees the connection end with no
    // answer at all.
    return false;
}

int FakeService::port() const {
    return impl_->port;
}

std::string FakeService::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string FakeService::scriptUrl() const {
    return baseUrl() + "/sphone/index.php";
}

void FakeService::on(const std::string& mact, const std::string& act, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    // Replaces whatever is still queued for this pair. A responder set for the same pair keeps its
    // precedence.
    impl_->scripts[{mact, act}] = std::deque<Reply>{std::move(reply)};
}

void FakeService::sequence(const std::string& mact, const std::string& act, std::vector<Reply> replies) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts[{mact, act}] =
        std::deque<Reply>(std::make_move_iterator(replies.begin()), std::make_move_iterator(replies.end()));
}

void FakeService::respond(const std::string& mact, const std::string& act,
                          std::function<Reply(const RecordedRequest&)> responder) {
    std::lock_guard lock(impl_->mutex);
    impl_->responders[{mact, act}] = std::move(responder);
}

void FakeService::onGet(const std::string& path, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->gets[path] = std::move(reply);
}

void FakeService::otherwise(Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(reply);
}

std::vector<RecordedRequest> FakeService::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy made under the lock, so the caller can go through it while more requests come
    // in.
    return impl_->recorded;
}

RecordedRequest FakeService::last() const {
    std::lock_guard lock(impl_->mutex);
    // Before the first request, and after clear(), this gives an empty record.
    return impl_->recorded.empty() ? RecordedRequest{} : impl_->recorded.back();
}

size_t FakeService::count() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

bool FakeService::awaitCount(size_t count, double realSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // The condition is checked before the first wait and again at each wake, so requests that came
    // earlier count and a spurious wake does no harm. The result is false if the time runs out
    // first.
    return impl_->arrived.wait_for(lock, std::chrono::duration<double>(realSeconds),
                                   [&] { return impl_->recorded.size() >= count; });
}

void FakeService::clear() {
    std::lock_guard lock(impl_->mutex);
    // Only the recorded requests go; scripts, responders and the count of connections stay, so a
    // later awaitCount starts from zero.
    impl_->recorded.clear();
}

void FakeService::setKeepAlive(bool keepAlive) {
    // Threads read this flag while writing the headers and again after the reply, so a change also
    // reaches connections that are already open.
    impl_->keepAlive = keepAlive;
}

size_t FakeService::connections() const {
    return impl_->accepted;
}

}  // namespace testsupport
