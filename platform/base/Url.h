#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Small helpers for URLs given as text.
namespace base::url {

// A whole URL with every byte that has no place in one (spaces, quotes, non-ASCII bytes, controls...)
// percent-encoded; letters, digits, "-._~", the delimiters ":/?#[]@!$&'()*+,;=" and "%" stay.
std::string escape(std::string_view url);
// One component (a query value, say): everything but letters, digits and "-._~" percent-encoded.
std::string escapeComponent(std::string_view text);
// Only the given characters percent-encoded; every other byte stays as it is.
std::string escapeCharacters(std::string_view text, std::string_view characters);

// "scheme:rest" split at the first colon, the scheme lower-cased; none when there is no valid scheme
// (a letter, then letters, digits, "+", "-" or ".").
struct SchemeAndRest {
    std::string scheme;
    std::string rest;  // after "scheme:"
};
std::optional<SchemeAndRest> splitScheme(std::string_view url);

// The path of a "file://" URL (its percent-escapes decoded); none for any other URL, one naming
// another host, or one whose path is not absolute.
std::optional<std::filesystem::path> fileUrlToPath(std::string_view url);
// "file://" and the absolute path with the bytes a path may not show in a URL percent-encoded.
std::string pathToFileUrl(const std::filesystem::path& absolutePath);

// The last component of a URL's path or of a file path ("a/b/c.mp4" -> "c.mp4"), ignoring a query,
// a fragment and trailing slashes; empty when there is none.
std::string lastPathComponent(std::string_view urlOrPath);

}  // namespace base::url
