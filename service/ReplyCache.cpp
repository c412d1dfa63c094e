/*
 * Looks replies up under a shared lock and stores them under an exclusive one. The kept generation
 * and second stand for the whole map, so one comparison in find() decides whether its entries may
 * be used.
 */
#include "service/ReplyCache.h"

#include <mutex>

namespace service {

// The fields a=1 and b=23 give "1:a1:11:b2:23".
std::string ReplyCache::requestKey(const Fields& fields) {
    // Each name and value with its length before it: no two lists of fields give the same key.
    std::string key;
    for (const auto& [name, value] : fields.items()) {
        key += std::to_string(name.size());
        key += ':';
        key += name;
        key += std::to_string(value.size());
        key += ':';
        key += value;
    }
    return key;
}

std::optional<std::string> ReplyCache::find(const std::string& request, uint64_t generation,
                                            int64_t now) const {
    std::shared_ptr<const std::string> reply;
    {
        std::shared_lock lock(mutex_);
        if (keptGeneration_ != generation || keptAt_ != now) return std::nullopt;
        const auto found = replies_.find(request);
        if (found == replies_.end()) return std::nullopt;
        // Holding the shared_ptr lets the text be copied after the lock is released, even when
        // keep() clears the map meanwhile.
        reply = found->second;
    }
    return *reply;
}

void ReplyCache::keep(const std::string& request, uint64_t generation, int64_t now,
                      const std::string& reply) {
    if (request.size() > kLongestRequest || reply.size() > kLongestReply) return;
    std::unique_lock lock(mutex_);
    if (generation < keptGeneration_) return;
    if (generation != keptGeneration_ || now != keptAt_) {
        replies_.clear();
        bytes_ = 0;
        keptGeneration_ = generation;
        keptAt_ = now;
    }
    const size_t bytes = request.size() + reply.size();
    if (replies_.size() >= kEntries || bytes_ + bytes > kBytes) return;
    // Two requests can miss together and both come here with a reply: emplace leaves the first in
    // place, and only a real insertion counts towards bytes_.
    if (replies_.emplace(request, std::make_shared<const std::string>(reply)).second) bytes_ += bytes;
}

}  // namespace service
