#pragma once
#include <string_view>

namespace base {

// True when the whole text matches the pattern, with ICU semantics (\d any Unicode decimal digit,
// \w any Unicode letter, mark, digit or connector). An invalid pattern matches nothing. Thread-safe.
bool wholeMatch(std::string_view pattern, std::string_view text);

}  // namespace base
