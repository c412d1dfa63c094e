#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "service/http/Http.h"

namespace service::http {

// The one way a reply leaves for its client: the handler's, the layer's own refusals, the interim
// "100 Continue". It holds the reply's head and body (or the file it sends from disk) and sends what the
// socket takes without waiting; the caller waits for room and calls again. It never raises SIGPIPE: a
// peer gone ends the reply as failed (the threads that send block the signal for sendfile, which takes
// no flag against it).
class ReplyWriter {
  public:
    // The reply to send: its head, and unless `withBody` is false (a HEAD) its body or file. What
    // `response` says of the connection is the caller's; `keepAlive` is what the head says.
    void start(Response& response, bool keepAlive, bool withBody);
    // Bytes to send ahead of any reply (an interim reply).
    void interim(std::string_view bytes);

    enum class Progress {
        Done,     // all of it sent
        Blocked,  // the socket is full: call again once it has room
        Turn,     // a turn's worth of the file sent: call again after the others' turns
        Failed,   // the connection failed (the peer gone), or the file shrank
    };
    Progress push(int socket);

    bool pending() const;
    // Bytes sent of the reply, and of all of it.
    int64_t written() const { return written_; }
    int64_t total() const { return total_; }
    // Drops what is left (the memory of the body, the file).
    void clear();

  private:
    std::string head_, body_;
    size_t headSent_ = 0, bodySent_ = 0;
    std::optional<FileBody> file_;
    off_t fileOffset_ = 0;
    uint64_t fileLeft_ = 0;
    int64_t written_ = 0, total_ = 0;
};

// Blocks SIGPIPE on the calling thread: a write to a peer that is gone fails with EPIPE instead.
void blockBrokenPipe();

}  // namespace service::http
