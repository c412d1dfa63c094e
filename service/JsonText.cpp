/*
 * Writes JSON directly into a string. Every key, value and opening bracket first passes through
 * separate(), which decides from the bits in filled_ and from afterKey_ whether a comma is due.
 * Calls must therefore come in document order, with brackets paired.
 */
#include "service/JsonText.h"

#include <charconv>

#include "base/Json.h"
#include "service/RequestBody.h"

namespace service {

// Copies unescaped runs whole: for a"b the quote at index 1 flushes "a", plain moves to 2, and the
// end appends "b".
void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t start = out.size();
    out.reserve(start + text.size() + 2);
    out += '"';
    size_t plain = 0;  // start of the run not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A length of 0 means invalid UTF-8: the partial output is cut back to start, keeping
            // what `out` held before.
            const size_t length = utf8Sequence(text, i);
            if (length == 0) {
                // The rare text that is not UTF-8: replaced exactly as the JSON library replaces it.
                out.resize(start);
                out += base::dumpJson(base::Json(std::string(text)));
                return;
            }
            i += length - 1;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// A value after its key gets no comma, as key() has already called this for the pair.
void JsonText::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    const uint64_t bit = uint64_t(1) << (depth_ - 1);
    if (filled_ & bit) text_ += ',';
    filled_ |= bit;
}

void JsonText::open(char bracket) {
    separate();
    text_ += bracket;
    ++depth_;
    // An earlier sibling may have left this bit set: in [[1],[2]] the 2 would otherwise get a
    // comma before it.
    filled_ &= ~(uint64_t(1) << (depth_ - 1));
}

void JsonText::close(char bracket) {
    --depth_;
    text_ += bracket;
}

void JsonText::key(std::string_view name) {
    separate();
    appendJsonString(text_, name);
    text_ += ':';
    afterKey_ = true;
}

void JsonText::value(std::string_view text) {
    separate();
    appendJsonString(text_, text);
}

void JsonText::value(int64_t number) {
    separate();
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, end);
}

}  // namespace service
