// How the HTTP layer reads request heads and writes reply heads, on the bytes alone: where a head
// ends, what it declares of its body and why it is refused, what the parser makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/http/HttpFraming.h"

namespace {

using service::http::BodyLimits;
using service::http::framingOf;

constexpr BodyLimits kLimits{1000, 5000};

std::string head(const std::string& headers, const std::string& line = "POST /sphone/index.php HTTP/1.1") {
    return line + "\r\nHost: x\r\n" + headers + "\r\n";
}

TEST(HttpFraming, AHeadEndsAtItsBlankLineHoweverItsBytesCame) {
    const std::string whole = "GET / HTTP/1.1\r\nHost: x\r\n\r\nmact=";
    const size_t end = whole.find("mact=");
    EXPECT_EQ(service::http::headEnd(whole), end);
    // Looked at again from where the last look (of fewer bytes) stopped: the blank line may have begun
    // before that point.
    for (size_t from = 0; from < end; ++from) {
        SCOPED_TRACE(from);
        EXPECT_EQ(service::http::headEnd(whole, from), end);
    }
    EXPECT_EQ(service::http::headEnd("GET / HTTP/1.1\r\nHost: x\r\n\r"), std::string::npos);
}

TEST(HttpFraming, AHeadEndsAtALineEndWithoutCrLfAsSoonAsItComes) {
    // Where the head is cut, and the framing refuses what it holds, however its bytes came: no more
    // bytes make such a line end right, so none are waited for.
    struct Case {
        std::string bytes;
        size_t end;
    };
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\nHost: x\n\n", 15},
        {"GET / HTTP/1.1\r\nHost: x\n\n", 24},
        {"GET / HTTP/1.1\rHost: x\r\r", 15},
        {"GET / HTTP/1.1\r\nHost: x\r\r\n\r\n", 24},
        {"\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(service::http::headEnd(c.bytes), c.end);
        size_t found = std::string::npos;
        for (size_t have = 1, looked = 0; have <= c.bytes.size() && found == std::string::npos; ++have) {
            found = service::http::headEnd(std::string_view(c.bytes).substr(0, have), looked);
            looked = have;
        }
        EXPECT_EQ(found, c.end);
        EXPECT_EQ(framingOf(c.bytes.substr(0, c.end), kLimits).refusal, 400);
    }
    // A CR that ends what came may be followed by its LF.
    EXPECT_EQ(service::http::headEnd("GET / HTTP/1.1\r"), std::string::npos);
}

TEST(HttpFraming, AMethodTheServiceDoesNotAnswerIsRefused) {
    struct Case {
        std::string line;
        int refusal;
    };
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1", 0},
        {"HEAD / HTTP/1.1", 0},
        {"POST /sphone/index.php HTTP/1.1", 0},
        // Methods are case-sensitive: these are methods of their own, which the service does not know.
        {"get / HTTP/1.1", 501},
        {"Post /sphone/index.php HTTP/1.1", 501},
        {"PUT /sphone/index.php HTTP/1.1", 501},
        {"DELETE /data/upload/photo/a.png HTTP/1.1", 501},
        {"OPTIONS * HTTP/1.1", 501},
        {"CONNECT 127.0.0.1:443 HTTP/1.1", 501},
        {"BREW / HTTP/1.1", 501},
        // No method at all, or one that is no token.
        {"G@T / HTTP/1.1", 400},
        {"G\x01T / HTTP/1.1", 400},
        {" GET / HTTP/1.1", 400},
        {"GET", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto framing = framingOf(head("", c.line), kLimits);
        EXPECT_EQ(framing.refusal, c.refusal) << framing.why;
    }
}

TEST(HttpFraming, WhatAHeadDeclaresOrWhyItIsRefused) {
    const std::string multipart = "Content-Type: multipart/form-data; boundary=0xKhTmLbOuNdArY\r\n";
    struct Case {
        std::string headers;
        int refusal;
        int64_t length;
        std::string boundary;
        bool expectContinue;
    };
    const std::vector<Case> cases = {
        {"", 0, 0, "", false},
        {"Content-Length: 12\r\n", 0, 12, "", false},
        {"content-length:  12 \r\n", 0, 12, "", false},
        {"Content-Length: 1000\r\n", 0, 1000, "", false},
        {"Content-Length: 1001\r\n", 413, 0, "", false},
        {multipart + "Content-Length: 5000\r\n", 0, 5000, "0xKhTmLbOuNdArY", false},
        {multipart + "Content-Length: 5001\r\n", 413, 0, "", false},
        // The first Content-Type counts.
        {multipart + "Content-Type: text/plain\r\nContent-Length: 3000\r\n", 0, 3000, "0xKhTmLbOuNdArY",
         false},
        {"Content-Type: text/plain\r\n" + multipart + "Content-Length: 3000\r\n", 413, 0, "", false},
        {"Content-Type: multipart/form-data\r\nContent-Length: 3000\r\n", 413, 0, "", false},
        {"Expect: 100-continue\r\nContent-Length: 10\r\n", 0, 10, "", true},
        {"Content-Encoding: identity\r\nContent-Length: 10\r\n", 0, 10, "", false},
        {"Content-Length: -5\r\n", 400, 0, "", false},
        {"Content-Length: 12abc\r\n", 400, 0, "", false},
        {"Content-Length: \r\n", 400, 0, "", false},
        {"Content-Length: 5, 5\r\n", 400, 0, "", false},
        {"Content-Length: 5\r\nContent-Length: 5\r\n", 400, 0, "", false},
        {"Content-Length : 5\r\n", 400, 0, "", false},
        {": 5\r\n", 400, 0, "", false},
        {"No colon\r\n", 400, 0, "", false},
        {"X-Note: a\nContent-Length: 5\r\n", 400, 0, "", false},
        {"X-Note: a\r\n folded\r\n", 400, 0, "", false},
        {"Content-Length: 99999999999999999999999\r\n", 413, 0, "", false},
        {"Transfer-Encoding: chunked\r\n", 411, 0, "", false},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 411, 0, "", false},
        {"Content-Encoding: gzip\r\nContent-Length: 5\r\n", 415, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        const auto framing = framingOf(head(c.headers), kLimits);
        EXPECT_EQ(framing.refusal, c.refusal) << framing.why;
        if (c.refusal != 0) {
            EXPECT_FALSE(framing.why.empty());
            continue;
        }
        EXPECT_EQ(framing.length, c.length);
        EXPECT_EQ(framing.boundary, c.boundary);
        EXPECT_EQ(framing.expectContinue, c.expectContinue);
    }
    // A lone LF ends no line, not even the request line.
    EXPECT_EQ(framingOf("GET / HTTP/1.1\nHost: x\r\n\r\n", kLimits).refusal, 400);
}

TEST(HttpFraming, TheParserReadsTheRequestLineAndHeaders) {
    struct Case {
        std::string head;
        std::string method, path, query;
        bool keepAlive;
    };
    const std::vector<Case> cases = {
        {"GET /data/a%20b.png?x=1&&y=2 HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/data/a b.png", "x=1&&y=2",
         true},
        {"POST /sphone/index.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "POST",
         "/sphone/index.php", "", false},
        {"GET / HTTP/1.0\r\n\r\n", "GET", "/", "", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "GET", "/", "", true},
        {"HEAD /data/v.mp4 HTTP/1.1\r\nHost: x\r\n\r\n", "HEAD", "/data/v.mp4", "", true},
        // An absolute-form target is the request's path and query.
        {"GET http://127.0.0.1:8620/sphone/index.php?mact=news_show&&id=1 HTTP/1.1\r\nHost: x\r\n\r\n", "GET",
         "/sphone/index.php", "mact=news_show&&id=1", true},
        {"POST HTTP://Host/data/a%20b.png HTTP/1.1\r\nHost: x\r\n\r\n", "POST", "/data/a b.png", "", true},
        {"GET https://host HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/", "", true},
        {"GET http://host?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/", "x=1", true},
        // A target of no scheme the service knows stays as it came (and is answered 404).
        {"GET ftp://host/a HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "ftp://host/a", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        service::http::Request request;
        const auto parsed = service::http::parseHead(c.head, request);
        ASSERT_FALSE(parsed.complaint) << *parsed.complaint;
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(parsed.keepAlive, c.keepAlive);
    }
    constexpr char kNul[] = "GET /\0x HTTP/1.1\r\n\r\n";
    service::http::Request request;
    EXPECT_TRUE(service::http::parseHead(std::string_view(kNul, sizeof kNul - 1), request).complaint);
    service::http::Request headers;
    ASSERT_FALSE(
        service::http::parseHead("GET / HTTP/1.1\r\nCookie: a=1\r\nX-A: 2\r\n\r\n", headers).complaint);
    EXPECT_EQ(headers.headers.value("cookie"), "a=1");
    EXPECT_EQ(headers.headers.value("X-A"), "2");
}

TEST(HttpFraming, AReplyHeadDeclaresItsLengthAndTheConnectionOnce) {
    service::http::Headers headers;
    headers.add("Content-Type", "application/json; charset=utf-8");
    headers.add("Content-Length", "999");
    headers.add("Connection", "upgrade");
    headers.add("Set-Cookie", "KVSID=1");
    EXPECT_EQ(service::http::replyHead(200, headers, 12, true),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nSet-Cookie: KVSID=1\r\n"
              "Content-Length: 12\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(service::http::replyHead(413, {}, 0, false),
              "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

}  // namespace
