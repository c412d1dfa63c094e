/*
 * Runs tables of inputs through the URL helpers: three kinds of percent-escaping, splitting off a
 * scheme, converting between file URLs and paths, and taking the last path component. Each loop
 * streams its input into the failure message, so a broken row can be told from the others.
 */
#include "base/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Url, Escaping) {
    struct Case {
        // Expected results of escape(), escapeComponent() and escapeCharacters(). The first keeps
        // URL punctuation and existing percent signs, the second escapes those too, and the third
        // touches only the characters it is given: "50%+x" stays as it is under the first and
        // becomes "50%25%2Bx" under the other two.
        std::string text, whole, component, separators;
    };
    const std::vector<Case> cases = {
        {"http://a/b?q=1&r=2#f", "http://a/b?q=1&r=2#f", "http%3A%2F%2Fa%2Fb%3Fq%3D1%26r%3D2%23f",
         "http://a/b?q%3D1%26r%3D2#f"},
        {"a b\"<>", "a%20b%22%3C%3E", "a%20b%22%3C%3E", "a b\"<>"},
        {"张三", "%E5%BC%A0%E4%B8%89", "%E5%BC%A0%E4%B8%89", "张三"},
        {"50%+x", "50%+x", "50%25%2Bx", "50%25%2Bx"},
        {"-._~", "-._~", "-._~", "-._~"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::url::escape(c.text), c.whole) << c.text;
        EXPECT_EQ(base::url::escapeComponent(c.text), c.component) << c.text;
        EXPECT_EQ(base::url::escapeCharacters(c.text, "%&+="), c.separators) << c.text;
    }
}

TEST(Url, SchemeSplit) {
    struct Case {
        const char* url;
        // Both are set or both are empty in a row, so checking the scheme is enough before reading
        // the rest.
        std::optional<std::string> scheme, rest;
    };
    // The scheme comes back in lower case and the rest keeps its slashes. An empty scheme, a
    // leading digit, a space before the colon or no colon at all gives no result.
    const std::vector<Case> cases = {
        {"HTTP://a/b", "http", "//a/b"},          {"tel:10086", "tel", "10086"},
        {"tel://10086", "tel", "//10086"},        {"a+b.c-d:x", "a+b.c-d", "x"},
        {":x", std::nullopt, std::nullopt},       {"1a:x", std::nullopt, std::nullopt},
        {"no colon", std::nullopt, std::nullopt}, {"a b:x", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parts = base::url::splitScheme(c.url);
        ASSERT_EQ(parts.has_value(), c.scheme.has_value()) << c.url;
        if (!parts) continue;
        EXPECT_EQ(parts->scheme, *c.scheme) << c.url;
        EXPECT_EQ(parts->rest, *c.rest) << c.url;
    }
}

TEST(Url, FileUrlsAndPaths) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    // Only an empty host or localhost counts as local. The query and fragment are cut off and the
    // escapes decoded; another host, another scheme or a missing path gives nothing.
    const std::vector<Case> cases = {
        {"file:///data/videos/20240102030405.mp4", "/data/videos/20240102030405.mp4"},
        {"file://localhost/a%20b/%E8%A7%86%E9%A2%91.mp4", "/a b/视频.mp4"},
        {"FILE:///x?y#z", "/x"},
        {"file:/short", "/short"},
        {"file://otherhost/x", std::nullopt},
        {"file://", std::nullopt},
        {"http://a/x", std::nullopt},
        {"/plain/path", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto path = base::url::fileUrlToPath(c.url);
        ASSERT_EQ(path.has_value(), c.path.has_value()) << c.url;
        if (path) EXPECT_EQ(path->string(), *c.path) << c.url;
    }
    // Round trips with characters that mean something in a URL: an unescaped # or ? would cut the
    // path short, and the percent sign in "/%25" must itself be escaped or decoding would return
    // "/%".
    for (const char* path : {"/data/videos/20240102030405.mp4", "/a b/视频 #1?.mp4", "/%25"}) {
        const std::string url = base::url::pathToFileUrl(path);
        EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
        EXPECT_EQ(base::url::fileUrlToPath(url), std::filesystem::path(path)) << url;
    }
}

TEST(Url, LastPathComponent) {
    // A trailing slash is skipped, so "dir/" gives "dir", and a host alone is not taken for a path
    // component.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/data/videos/20240102030405.mp4", "20240102030405.mp4"},
        {"file:///a/b/c.mp4", "c.mp4"},
        {"http://host/img/a.jpg?size=2#top", "a.jpg"},
        {"http://host/dir/", "dir"},
        {"http://host", ""},
        {"http://host/", ""},
        {"name.png", "name.png"},
        {"", ""},
    };
    for (const auto& [input, last] : cases) EXPECT_EQ(base::url::lastPathComponent(input), last) << input;
}

}  // namespace
