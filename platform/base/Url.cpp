/*
 * Percent-encodes and decodes text, splits off URL schemes, and converts between file paths and
 * "file" URLs. The encoders share one byte-by-byte loop, escapeUnless, and differ in the test that
 * says which bytes stay. The functions that read a URL first take its scheme with splitScheme,
 * then cut the authority, query and fragment from what is left. Escapes are decoded after that
 * cutting, so an encoded delimiter is not mistaken for a real one. Nothing is kept between calls.
 */
#include "base/Url.h"

namespace base::url {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// `keep` gets each byte as unsigned, so the bytes of a non-ASCII character are judged and escaped
// one at a time.
template <class Keep>
std::string escapeUnless(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            out += c;
        } else {
            appendEscaped(out, byte);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes in one pass and does not look at its output again: "%2541" becomes "%41", not "A". A "%"
// without two hex digits after it stays as it is, and so does "+".
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string escape(std::string_view url) {
    // "%" is in the list so that escapes already present are not encoded twice: "a b%20c" becomes
    // "a%20b%20c".
    static constexpr std::string_view kDelimiters = ":/?#[]@!$&'()*+,;=%";
    return escapeUnless(url, [](unsigned char c) {
        return isUnreserved(c) || kDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// Unlike escape(), this turns "%" into "%25", so it must be given raw text, not text that is
// already encoded.
std::string escapeComponent(std::string_view text) {
    return escapeUnless(text, isUnreserved);
}

// "%" stays unless `characters` contains it; include it when decoding must give back the exact
// text.
std::string escapeCharacters(std::string_view text, std::string_view characters) {
    return escapeUnless(text, [&](unsigned char c) {
        return characters.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

std::optional<SchemeAndRest> splitScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    SchemeAndRest parts;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // The first character must be a letter, so a path such as "/a:b" has no scheme; a text
        // such as "C:/x" does, namely "c".
        if (!letter && (i == 0 || (!digit && c != '+' && c != '-' && c != '.'))) return std::nullopt;
        parts.scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    parts.rest = std::string(url.substr(colon + 1));
    return parts;
}

std::optional<std::filesystem::path> fileUrlToPath(std::string_view url) {
    const auto parts = splitScheme(url);
    if (!parts || parts->scheme != "file") return std::nullopt;
    std::string_view rest = parts->rest;
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Cut before decoding, so that "%3F" or "%23" in a file name is not taken for the start of a
    // query or fragment.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    return std::filesystem::path(unescape(rest));
}

std::string pathToFileUrl(const std::filesystem::path& absolutePath) {
    return "file://" + escapeUnless(absolutePath.string(), [](unsigned char c) {
               return isUnreserved(c) || c == '/' || c == ':' || c == '@' || c == '!' || c == '$' ||
                      c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
                      c == ';' || c == '=';
           });
}

std::string lastPathComponent(std::string_view urlOrPath) {
    std::string_view path = urlOrPath;
    // A URL's authority ("scheme://host") is no part of its path.
    if (const auto parts = splitScheme(urlOrPath)) {
        // Lower-casing keeps the scheme's length, so it also measures the original text; the 1 is
        // for the colon.
        path.remove_prefix(parts->scheme.size() + 1);
        if (path.substr(0, 2) == "//") {
            path.remove_prefix(2);
            const size_t slash = path.find_first_of("/?#");
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash);
        }
    }
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace base::url
