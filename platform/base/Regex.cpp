#include "base/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace base {

namespace {

// Compiled patterns are shared between threads (ICU allows concurrent matcher creation from one
// pattern); each call makes its own matcher.
class PatternCache {
  public:
    std::shared_ptr<const icu::RegexPattern> get(std::string_view source) {
        const std::string key(source);
        std::lock_guard lock(mutex_);
        if (auto it = patterns_.find(key); it != patterns_.end()) return it->second;
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        std::shared_ptr<const icu::RegexPattern> pattern(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, where, status));
        if (U_FAILURE(status)) pattern.reset();
        if (patterns_.size() >= kLimit) patterns_.clear();  // callers use a handful of patterns
        patterns_.emplace(key, pattern);
        return pattern;
    }

  private:
    static constexpr size_t kLimit = 256;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const icu::RegexPattern>> patterns_;
};

PatternCache& cache() {
    static PatternCache* const instance = new PatternCache();  // used by threads until exit
    return *instance;
}

// In steps of the match engine, roughly milliseconds.
constexpr int32_t kTimeLimit = 2000;

}  // namespace

bool wholeMatch(std::string_view pattern, std::string_view text) {
    const auto compiled = cache().get(pattern);
    if (!compiled) return false;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    matcher->setTimeLimit(kTimeLimit, status);  // a pathological pattern gives up instead of hanging
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

}  // namespace base
