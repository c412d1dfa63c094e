#include "base/Regex.h"

// ICU's C interface, reached through the library opened the first time a pattern is matched: only
// the forms that check a telephone number or an e-mail address match patterns, so a start (and a
// whole session that never submits such a form) does not map ICU and its data.
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/SharedLibrary.h"

namespace base {

namespace {

#define KELVARO_ICU_TEXT2(x) #x
#define KELVARO_ICU_TEXT(x) KELVARO_ICU_TEXT2(x)

// The library by the version the program was built against; its exported names carry that version
// too (the headers rename uregex_open to uregex_open_72, and so on).
constexpr const char* kLibrary = "libicui18n.so." KELVARO_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM);

struct Icu {
    decltype(&u_strFromUTF8WithSub) fromUtf8 = nullptr;
    decltype(&uregex_open) open = nullptr;
    decltype(&uregex_clone) clone = nullptr;
    decltype(&uregex_close) close = nullptr;
    decltype(&uregex_setText) setText = nullptr;
    decltype(&uregex_setTimeLimit) setTimeLimit = nullptr;
    decltype(&uregex_matches) matches = nullptr;

    bool complete() const { return fromUtf8 && open && clone && close && setText && setTimeLimit && matches; }
};

// The functions, or none when the library cannot be opened (said once on the error stream; every
// pattern then matches nothing, as an invalid one does).
const Icu* icu() {
    static const Icu* const loaded = []() -> const Icu* {
        static const SharedLibrary library(kLibrary);  // kept until exit, like what is found in it
        if (!library.opened()) {
            std::fprintf(stderr, "kelvaro: no pattern matching: %s\n", library.failure().c_str());
            return nullptr;
        }
        auto* found = new Icu;
        library.find(found->fromUtf8, KELVARO_ICU_TEXT(u_strFromUTF8WithSub));
        library.find(found->open, KELVARO_ICU_TEXT(uregex_open));
        library.find(found->clone, KELVARO_ICU_TEXT(uregex_clone));
        library.find(found->close, KELVARO_ICU_TEXT(uregex_close));
        library.find(found->setText, KELVARO_ICU_TEXT(uregex_setText));
        library.find(found->setTimeLimit, KELVARO_ICU_TEXT(uregex_setTimeLimit));
        library.find(found->matches, KELVARO_ICU_TEXT(uregex_matches));
        if (!found->complete()) {
            std::fprintf(stderr, "kelvaro: no pattern matching: %s lacks a function\n", kLibrary);
            delete found;
            return nullptr;
        }
        return found;
    }();
    return loaded;
}

// UTF-16 for ICU, ill-formed UTF-8 read as U+FFFD (as ICU's own string class reads it); none when the
// text is too long for ICU's lengths.
std::optional<std::vector<UChar>> utf16(const Icu& lib, std::string_view text) {
    if (text.size() > size_t(INT32_MAX / 2)) return std::nullopt;
    std::vector<UChar> out(text.size() + 1);  // UTF-16 never takes more units than UTF-8 takes bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    lib.fromUtf8(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr,
                 &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(size_t(length));
    return out;
}

struct Closer {
    const Icu* lib;
    void operator()(URegularExpression* regex) const { lib->close(regex); }
};
using Regex = std::unique_ptr<URegularExpression, Closer>;

// Each pattern compiled once; a call matches with its own clone (a regular expression object holds
// its text and match state, so threads do not share one).
class PatternCache {
  public:
    // A clone of the compiled pattern, or none when it does not compile.
    Regex get(const Icu& lib, std::string_view source) {
        const std::string key(source);
        std::lock_guard lock(mutex_);
        auto it = patterns_.find(key);
        if (it == patterns_.end()) {
            if (patterns_.size() >= kLimit) patterns_.clear();  // callers use a handful of patterns
            it = patterns_.emplace(key, compile(lib, source)).first;
        }
        if (!it->second) return Regex(nullptr, Closer{&lib});
        UErrorCode status = U_ZERO_ERROR;
        Regex copy(lib.clone(it->second.get(), &status), Closer{&lib});
        if (U_FAILURE(status)) copy.reset();
        return copy;
    }

  private:
    static Regex compile(const Icu& lib, std::string_view source) {
        Regex none(nullptr, Closer{&lib});
        const auto pattern = utf16(lib, source);
        if (!pattern) return none;
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        Regex compiled(lib.open(pattern->data(), int32_t(pattern->size()), 0, &where, &status), Closer{&lib});
        return U_SUCCESS(status) ? std::move(compiled) : std::move(none);
    }

    static constexpr size_t kLimit = 256;
    std::mutex mutex_;
    std::unordered_map<std::string, Regex> patterns_;
};

PatternCache& cache() {
    static PatternCache* const instance = new PatternCache();  // used by threads until exit
    return *instance;
}

// In steps of the match engine, roughly milliseconds.
constexpr int32_t kTimeLimit = 2000;

}  // namespace

bool wholeMatch(std::string_view pattern, std::string_view text) {
    const Icu* lib = icu();
    if (!lib) return false;
    const Regex regex = cache().get(*lib, pattern);
    if (!regex) return false;
    const auto input = utf16(*lib, text);
    if (!input) return false;
    UErrorCode status = U_ZERO_ERROR;
    lib->setText(regex.get(), input->data(), int32_t(input->size()), &status);
    lib->setTimeLimit(regex.get(), kTimeLimit,
                      &status);  // a pathological pattern gives up instead of hanging
    const bool matched = lib->matches(regex.get(), 0, &status);
    return U_SUCCESS(status) && matched;
}

}  // namespace base
