/*
 * Sends a reply piece by piece over a socket that may accept only part of it. start() and
 * interim() queue bytes, and push() sends head and body together, then the file. The sent counters
 * and file offset outlive each push(), so one that returned Blocked or Turn is resumed by calling
 * it again.
 */
#include "service/http/ReplyWriter.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "service/http/HttpFraming.h"

namespace service::http {

namespace {
// Bytes of a file sent before other connections get their turn.
constexpr uint64_t kFileTurn = 1024 * 1024;
}  // namespace

void ReplyWriter::start(Response& response, bool keepAlive, bool withBody) {
    // Taken before the body is moved out, and also when no body follows: a HEAD reply still
    // announces the full length.
    const uint64_t length = response.file ? response.file->length() : response.body.size();
    // What an interim reply left unsent goes first.
    head_.erase(0, headSent_);
    head_ += replyHead(response.status, response.headers, length, keepAlive);
    headSent_ = 0;
    body_.clear();
    bodySent_ = 0;
    file_.reset();
    fileLeft_ = 0;
    if (withBody && !response.headOnly) {
        if (response.file) {
            file_ = std::move(response.file);
            fileOffset_ = static_cast<off_t>(file_->offset());
            fileLeft_ = file_->length();
        } else {
            body_ = std::move(response.body);
        }
    }
    written_ = 0;
    // Unsent interim bytes count too, since push() adds them to written_ like the rest.
    total_ = static_cast<int64_t>(head_.size() + body_.size() + fileLeft_);
}

// Belongs before start(): bytes appended once a reply is queued would land between its head and
// its body.
void ReplyWriter::interim(std::string_view bytes) {
    head_.erase(0, headSent_);
    headSent_ = 0;
    head_ += bytes;
}

bool ReplyWriter::pending() const {
    return headSent_ < head_.size() || bodySent_ < body_.size() || fileLeft_ > 0;
}

ReplyWriter::Progress ReplyWriter::push(int socket) {
    while (headSent_ < head_.size() || bodySent_ < body_.size()) {
        // Rebuilt on each pass, because a partial send moves both offsets.
        std::array<iovec, 2> parts = {iovec{head_.data() + headSent_, head_.size() - headSent_},
                                      iovec{body_.data() + bodySent_, body_.size() - bodySent_}};
        msghdr message{};
        // With the head gone, the vector starts at the body, so no empty entry leads it.
        message.msg_iov = headSent_ < head_.size() ? parts.data() : parts.data() + 1;
        message.msg_iovlen = headSent_ < head_.size() ? 2 : 1;
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Blocked : Progress::Failed;
        }
        written_ += sent;
        // The head takes its share first: with 200 head bytes left and 500 sent, head is 200 and
        // the body advances by 300.
        const size_t head = std::min(static_cast<size_t>(sent), head_.size() - headSent_);
        headSent_ += head;
        bodySent_ += static_cast<size_t>(sent) - head;
    }
    // Straight from the file to the socket, a turn at a time.
    uint64_t turn = 0;
    while (fileLeft_ > 0) {
        // A 2.5 MiB file on a socket that keeps up returns Turn twice, then Done.
        if (turn >= kFileTurn) return Progress::Turn;
        // sendfile advances fileOffset_ itself, so only fileLeft_ is adjusted below. It has no
        // MSG_DONTWAIT, so not waiting here depends on the socket being non-blocking.
        const ssize_t sent = ::sendfile(socket, file_->fd(), &fileOffset_,
                                        static_cast<size_t>(std::min(fileLeft_, kFileTurn - turn)));
        if (sent > 0) {
            fileLeft_ -= static_cast<uint64_t>(sent);
            written_ += sent;
            turn += static_cast<uint64_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::Blocked;
        return Progress::Failed;  // the file shrank, or the connection failed
    }
    // Leaves written_ and total_ alone, so the caller can still read them after Done.
    clear();
    return Progress::Done;
}

void ReplyWriter::clear() {
    // Swapping with a temporary releases the buffer, where std::string::clear() would usually keep
    // its capacity.
    std::string().swap(head_);
    std::string().swap(body_);
    headSent_ = bodySent_ = 0;
    file_.reset();
    fileLeft_ = 0;
}

void blockBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace service::http
