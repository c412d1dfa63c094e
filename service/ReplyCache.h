#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "service/RequestBody.h"

namespace service {

// Replies of the public lists (the same for every client), kept for the requests that ask the same
// again: a reply made from the store as it stood after so many commits (its generation, read before
// the reading that made it began) at a second of the service's clock is given again only while the
// store has had no other commit and the clock is at that second, so no reply outlives a write or a
// second, whatever either changed. It holds the replies of one generation and second at a time, at most
// kEntries of them and kBytes in all: further requests are answered from the store as before (a crowd
// of distinct searches costs what it costs without the cache, and no client fills memory with its own).
class ReplyCache {
  public:
    static constexpr size_t kEntries = 256;
    static constexpr size_t kBytes = 8 * 1024 * 1024;
    static constexpr size_t kLongestRequest = 1024;      // longer requests are never kept
    static constexpr size_t kLongestReply = 256 * 1024;  // nor longer replies

    // What identifies a request among the requests of its operation: its fields, in the order they came.
    static std::string requestKey(const Fields& fields);

    // The reply kept for the request, made at the store's `generation` (its commits now) and at second
    // `now`.
    std::optional<std::string> find(const std::string& request, uint64_t generation, int64_t now) const;
    // Keeps a reply made from the store at `generation` (its commits before the reading began) at second
    // `now`: the replies of an earlier generation or second go. Nothing is kept when the replies kept
    // are of a later generation (the reply may not show a commit they show), or when the cache is full
    // for this second.
    void keep(const std::string& request, uint64_t generation, int64_t now, const std::string& reply);

  private:
    mutable std::shared_mutex mutex_;
    // The generation and second the kept replies were made at, and the replies; under mutex_.
    uint64_t keptGeneration_ = 0;
    int64_t keptAt_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> replies_;
    size_t bytes_ = 0;
};

}  // namespace service
