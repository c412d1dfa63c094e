#include "ui/TextInput.h"

#include <cstdint>
#include <string>

namespace ui::textinput {

namespace {

// The code point starting at `i` and its length in bytes; a malformed sequence is one byte, read as
// U+FFFD.
char32_t decodeAt(std::string_view s, size_t i, size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    length = 1;
    if (b0 < 0x80) return b0;
    size_t n = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    if (i + n > s.size()) return 0xFFFD;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are malformed.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    length = n;
    return cp;
}

// The start of the code point that ends at `end` (exclusive), and the code point.
size_t previousStart(std::string_view s, size_t end, char32_t& cp) {
    // A well-formed sequence is at most 4 bytes; try the longest that decodes to exactly `end`.
    for (size_t back = 4; back >= 1; --back) {
        if (back > end) continue;
        const size_t start = end - back;
        size_t len = 0;
        const char32_t c = decodeAt(s, start, len);
        if (start + len == end && (len == back)) {
            cp = c;
            return start;
        }
    }
    cp = 0xFFFD;
    return end - 1;
}

// Characters that attach to the one before them.
bool isExtend(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) ||    // combining diacritical marks
           (c >= 0x1AB0 && c <= 0x1AFF) ||    // ... extended
           (c >= 0x1DC0 && c <= 0x1DFF) ||    // ... supplement
           (c >= 0x20D0 && c <= 0x20FF) ||    // ... for symbols (the keycap enclosure among them)
           (c >= 0xFE20 && c <= 0xFE2F) ||    // combining half marks
           (c >= 0xFE00 && c <= 0xFE0F) ||    // variation selectors
           (c >= 0xE0100 && c <= 0xE01EF) ||  // ... supplement
           (c >= 0x1F3FB && c <= 0x1F3FF) ||  // skin-tone modifiers
           (c >= 0xE0020 && c <= 0xE007F) ||  // tag characters (subdivision flags)
           (c >= 0x3099 && c <= 0x309A) ||    // kana voicing marks
           c == 0x200C || c == 0x200D;        // zero-width non-joiner and joiner
}

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

}  // namespace

size_t lastCharacterStart(std::string_view s) {
    if (s.empty()) return 0;
    char32_t cp = 0;
    size_t start = previousStart(s, s.size(), cp);
    if (cp == '\n' && start > 0 && s[start - 1] == '\r') return start - 1;
    if (isRegionalIndicator(cp)) {
        // Flags are pairs counted from the start of the run of indicators.
        size_t runStart = start;
        size_t count = 1;
        while (runStart > 0) {
            char32_t prev = 0;
            const size_t p = previousStart(s, runStart, prev);
            if (!isRegionalIndicator(prev)) break;
            runStart = p;
            ++count;
        }
        if (count % 2 == 0) {
            char32_t prev = 0;
            start = previousStart(s, start, prev);
        }
        return start;
    }
    // Walk back over marks and joiners to the base they belong to; a joiner also pulls in the
    // character before it (emoji sequences).
    for (;;) {
        if (start == 0) return 0;
        char32_t prev = 0;
        const size_t p = previousStart(s, start, prev);
        if (isExtend(cp)) {
            start = p;
            cp = prev;
            continue;
        }
        if (prev == 0x200D) {
            start = p;
            cp = prev;
            continue;
        }
        return start;
    }
}

size_t characterCount(std::string_view s) {
    size_t count = 0;
    while (!s.empty()) {
        s = s.substr(0, lastCharacterStart(s));
        ++count;
    }
    return count;
}

std::string bullets(std::string_view s) {
    std::string out;
    const size_t n = characterCount(s);
    out.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) out += "\u2022";
    return out;
}

std::string oneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

std::string takenBy(KeyboardType type, std::string_view text) {
    std::string_view signs;
    switch (type) {
        case KeyboardType::NumberPad:
            break;
        case KeyboardType::PhonePad:
            signs = "+*#";
            break;
        case KeyboardType::DecimalPad:
            signs = ".";
            break;
        default:
            return std::string(text);
    }
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = decodeAt(text, i, length);
        i += length;
        if ((c >= U'0' && c <= U'9') || (c < 0x80 && signs.find(char(c)) != std::string_view::npos)) {
            out += char(c);
        } else if (c >= U'\uFF10' && c <= U'\uFF19') {  // full-width digits
            out += char('0' + (c - U'\uFF10'));
        }
    }
    return out;
}

const char* returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Default:
            return "换行";
        case ReturnKeyType::Go:
            return "前往";
        case ReturnKeyType::Next:
            return "下一项";
        case ReturnKeyType::Done:
            return "完成";
        case ReturnKeyType::Search:
            return "搜索";
        case ReturnKeyType::Send:
            return "发送";
        case ReturnKeyType::Join:
            return "加入";
        case ReturnKeyType::Route:
            return "路线";
    }
    return "换行";
}

}  // namespace ui::textinput
