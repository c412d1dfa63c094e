/*
 * Sends real HTTP requests from the base::http client to a scripted FakeService and compares both
 * ends: the reply the client returns and the request the service recorded. A typical test scripts
 * a reply with on() or sequence(), posts a body whose mact field picks that script, then reads
 * last(), count() or connections(). The fixture holds the service, so those counters start afresh
 * in every test, while the cookie store lives outside it and has to be cleared by hand. Timing
 * checks use wide bounds placed between the client's limit and the scripted delay, so a busy
 * machine does not fail them.
 */
#include "base/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "base/Json.h"
#include "support/FakeService.h"

using base::Json;
using testsupport::FakeService;
using testsupport::Reply;

namespace {

class HttpTest : public ::testing::Test {
  protected:
    // The cookie store is shared by the whole process, so a Set-Cookie answered in one test would
    // otherwise travel with the requests of the next. Clearing on both sides also shields tests of
    // other fixtures.
    void SetUp() override { base::http::clearCookies(); }
    void TearDown() override { base::http::clearCookies(); }

    // Blocks until the exchange ends and gives nullopt when no reply came. The method is left at
    // the request's default, which the first test pins as POST; with no headers given, the body
    // goes out as a urlencoded form.
    std::optional<base::http::Response> post(const std::string& body, double timeout = 20,
                                             std::vector<std::pair<std::string, std::string>> headers = {}) {
        base::http::Request request;
        request.url = service.scriptUrl();
        request.body = body;
        request.timeoutSeconds = timeout;
        request.headers = std::move(headers);
        return base::http::send(request);
    }

    // GoogleTest builds a new fixture object for each test, so scripts, counters and connections
    // never carry over.
    FakeService service;
};

TEST_F(HttpTest, FormPostIsReceivedAsSentAndScriptedByOperation) {
    // The script naming an act wins over the one for the whole operation, although both match this
    // login.
    service.on("login", "username_login", Reply::status(1, {{"uid", 5}}));
    service.on("login", Reply::status(0, nullptr, "用户名或密码错误"));

    // Fields are separated by a double ampersand and nothing is percent-encoded. The password
    // holds '=', a single '&' and "%20" to show that a value is cut only at "&&", that its first
    // '=' ends the name, and that no decoding happens: it must arrive as "a=b&c%20".
    const std::string body =
        "mact=login&&phonekey=123456&&act=username_login&&username=张三&&password=a=b&c%20";
    const auto reply = post(body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(base::parseJson(reply->body), Json({{"status", 1}, {"data", {{"uid", 5}}}, {"errormsg", ""}}));

    const auto received = service.last();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/sphone/index.php");
    EXPECT_EQ(received.body, body);
    EXPECT_EQ(received.mact, "login");
    EXPECT_EQ(received.act, "username_login");
    const std::vector<std::pair<std::string, std::string>> fields = {{"mact", "login"},
                                                                     {"phonekey", "123456"},
                                                                     {"act", "username_login"},
                                                                     {"username", "张三"},
                                                                     {"password", "a=b&c%20"}};
    EXPECT_EQ(received.fields, fields);
    EXPECT_EQ(received.header("content-type"), "application/x-www-form-urlencoded");
    // An "Expect: 100-continue" header would have the client wait for the service's go-ahead
    // before it sends the body.
    EXPECT_EQ(received.header("Expect"), std::nullopt);

    // Another act of the same operation falls back to the operation's script.
    const auto other = post("mact=login&&phonekey=123456&&act=qq_login");
    ASSERT_TRUE(other);
    EXPECT_EQ(base::parseJson(other->body)->at("errormsg"), "用户名或密码错误");
    // Nothing scripted: status 1 with an empty object.
    EXPECT_EQ(base::parseJson(post("mact=classify&&phonekey=123456")->body)->at("data"), Json::object());
    // Three posts were made: username_login, qq_login and classify.
    EXPECT_EQ(service.count(), 3u);
}

TEST_F(HttpTest, FaultsOfTheServiceGiveNoneOrTheBytesAsSent) {
    // These hold real CR, LF and tab bytes inside a JSON string. parseJson refuses such text, so
    // the transport must neither check nor repair it; that is left to the caller.
    const std::string rawEscapes = "{\"status\":1,\"data\":{\"intro\":\"a\r\nb\nc\td\"}}";
    const std::string loneCr = "{\"status\":1,\"data\":{\"intro\":\"a\rb\"}}";
    const struct {
        const char* name;
        Reply reply;
        // False means send() gives nullopt; the status column then has no meaning.
        bool answered;
        long status;
    } cases[] = {
        {"no reply", Reply::noReply(), false, 0},
        {"slow reply", Reply::slow(30, Reply::status(1)), false, 0},
        {"html 500", Reply::html500(), true, 500},
        {"not utf-8", Reply::notUtf8(), true, 200},
        {"raw line breaks", Reply::raw(rawEscapes), true, 200},
        {"lone CR", Reply::raw(loneCr), true, 200},
        {"empty body", Reply::raw(""), true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("resume_list", c.reply);
        const auto started = std::chrono::steady_clock::now();
        // With a one-second limit, the 30-second reply is given up early. The 20-second bound
        // below sits between the two, so sitting out the full delay would fail.
        const auto reply = post("mact=resume_list&&phonekey=123456", 1);
        ASSERT_EQ(reply.has_value(), c.answered);
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::seconds(20));  // not the full delay
        if (!reply) continue;
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->body, c.reply.body);  // byte for byte, whatever they are
    }
    // One request per case, 7 in all: neither the missing reply nor the slow one made the client
    // send again.
    EXPECT_EQ(service.count(), std::size(cases));
}

// The time limit is on connecting and on stalling, not on the whole exchange: a reply that keeps
// coming, however slowly, is taken whole; one that stops coming is given up.
TEST_F(HttpTest, SlowButMovingRepliesAreTakenAndStalledOnesGivenUp) {
    // A byte every few tens of milliseconds for 10 s against a 4-second stall limit: whole-exchange
    // limits fail it, and a busy machine (a slow first byte included) keeps inside the stall limit.
    Reply trickled = Reply::status(1, "slow but steady");
    // The whole reply takes 10 s, well over the 4-second limit passed below, yet no single gap
    // between bytes comes near that limit.
    trickled.trickleSeconds = 10;
    service.on("slow", trickled);
    const auto slow = post("mact=slow", 4);
    ASSERT_TRUE(slow);
    EXPECT_EQ(base::parseJson(slow->body)->at("data"), "slow but steady");

    service.on("stalled", Reply::slow(30, Reply::status(1)));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(post("mact=stalled", 4));
    // 15 s lies between the 4-second stall limit and the 30-second delay, so only a request that
    // was given up can meet it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

// Requests to one host reuse a kept-alive connection, from one thread or several at once.
TEST_F(HttpTest, ConnectionsAreKeptAliveAndReused) {
    service.setKeepAlive(true);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(post("mact=classify"));
    // Five posts in a row share one connection, because each finishes before the next starts.
    EXPECT_EQ(service.connections(), 1u);

    std::vector<std::thread> threads;
    threads.reserve(6);
    // Atomic because all six threads add to it. The workers only count, and the total of 6 times
    // 10 posts is checked after the joins.
    std::atomic<int> answered{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) answered += post("mact=classify").has_value() ? 1 : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(answered, 60);
    EXPECT_LE(service.connections(), 7u);  // at most one per thread at a time, beside the first
}

// A kept-alive connection that the service closes just as the next request comes (it kept it idle too
// long, or it is stopping) dies under that request, which goes out again on a new connection. However
// often that happened before on the same thread, the request is sent again and answered.
TEST_F(HttpTest, ARequestWhoseKeptConnectionDiedGoesOutAgainHoweverOftenThatHappened) {
    service.setKeepAlive(true);
    constexpr int kDeaths = 8;
    // The script is consumed one reply per request received. The first post takes the opening
    // reply; each later post takes a noReply on the kept connection and then, when sent again, the
    // status reply after it.
    std::vector<Reply> replies{Reply::status(1)};
    for (int i = 0; i < kDeaths; ++i) {
        replies.push_back(Reply::noReply());  // the kept connection closed under the request
        replies.push_back(Reply::status(1));  // the request again, on a new connection
    }
    service.sequence("classify", "", replies);
    // The bound is inclusive: one post opens the first connection, then eight more each lose
    // theirs, nine in all.
    for (int i = 0; i <= kDeaths; ++i) ASSERT_TRUE(post("mact=classify")) << "request " << i;
    // The service sees 1 + 2 * 8 = 17 requests for 9 posts, so each lost request was repeated
    // exactly once. Each death costs one new connection, which makes 8 + 1 = 9.
    EXPECT_EQ(service.count(), replies.size());
    EXPECT_EQ(service.connections(), size_t(kDeaths) + 1);
}

TEST_F(HttpTest, RepliesLargerThanTheLimitAreDropped) {
    // The limit is inclusive: 1000 bytes against a limit of 1000 are delivered, 1001 are not.
    for (size_t size : {size_t{1000}, size_t{1001}}) {
        SCOPED_TRACE(size);
        service.on("big", Reply::raw(std::string(size, 'x')));
        base::http::Request request;
        request.url = service.scriptUrl();
        request.body = "mact=big";
        request.maxReplyBytes = 1000;
        const auto reply = base::http::send(request);
        // An oversized reply still counts as answered: the caller gets a response with tooLarge
        // set and an empty body, which tells it apart from a failed exchange.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->tooLarge, size > 1000);
        EXPECT_EQ(reply->body.size(), size > 1000 ? 0 : size);
    }
}

TEST_F(HttpTest, UnreachableOrRefusedAddressesGiveNone) {
    int port;
    {
        // This service is destroyed at the end of the block, which leaves a port number that was
        // valid a moment ago but no longer has a listener, so connecting is refused.
        FakeService gone;
        port = gone.port();
    }
    // Besides the refused port, these are a scheme other than HTTP, an empty URL and a URL without
    // a host. The file URL names a file that normally exists on Unix systems, so a client that
    // followed the scheme would return a body here.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(port) + "/sphone/index.php", std::string("file:///etc/passwd"),
          std::string(""), std::string("http://")}) {
        SCOPED_TRACE(url);
        base::http::Request request;
        request.url = url;
        request.body = "mact=login";
        EXPECT_FALSE(base::http::send(request).has_value());
    }
}

TEST_F(HttpTest, GetSendsTheQueryAsWritten) {
    service.onGet("/2/users/show.json", Reply::json({{"screen_name", "weibo user"}}));
    base::http::Request request;
    request.method = "GET";
    // The doubled ampersand must reach the service unchanged; tidying the query into a standard
    // form would break the comparison with received.query.
    request.url = service.baseUrl() + "/2/users/show.json?uid=123&&access_token=tok";
    request.timeoutSeconds = 30;
    const auto reply = base::http::send(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(base::parseJson(reply->body)->at("screen_name"), "weibo user");
    const auto received = service.last();
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.path, "/2/users/show.json");
    EXPECT_EQ(received.query, "uid=123&&access_token=tok");
    EXPECT_EQ(received.field("access_token"), "tok");
    EXPECT_TRUE(received.body.empty());
}

TEST_F(HttpTest, CookiesSetByTheServiceAreSentBackFromAnyThread) {
    Reply withCookie = Reply::status(1);
    withCookie.headers = {{"Set-Cookie", "PHPSESSID=abc123; path=/"}};
    service.on("login", withCookie);

    ASSERT_TRUE(post("mact=login"));
    // The cookie arrives with the reply to this request, so the request itself cannot have carried
    // it.
    EXPECT_EQ(service.last().header("Cookie"), std::nullopt);

    // Posting from a new thread shows that the cookies are not kept per thread. The join comes
    // first so that last() reads this request.
    std::thread([this] { ASSERT_TRUE(post("mact=resume_list")); }).join();
    // Only the name and value go back; the path attribute stays with the client.
    EXPECT_EQ(service.last().header("Cookie"), "PHPSESSID=abc123");

    base::http::clearCookies();
    ASSERT_TRUE(post("mact=resume_list"));
    EXPECT_EQ(service.last().header("Cookie"), std::nullopt);
}

TEST_F(HttpTest, MultipartBodyIsRecordedPartByPart) {
    const std::string boundary = "0xKhTmLbOuNdArY";
    // The length is given because the data starts with NUL bytes, where construction from a plain
    // C string would stop. The literal is split after \x18 because a hex escape takes every hex
    // digit that follows, and the 'f' of "ftyp" is one. The "--" line and the 0xFF byte check that
    // the content is neither cut at a false boundary nor treated as text.
    const std::string video(
        "\x00\x00\x00\x18"
        "ftypmp42\r\n--not a boundary\r\n\xFF",
        33);
    std::string body;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"mact", "resume"}, {"act", "upload_video"}, {"pid", "7"}}) {
        body.append("--").append(boundary).append("\r\nContent-Disposition: form-data; name=\"");
        body.append(name).append("\"\r\n\r\n").append(value).append("\r\n");
    }
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"video_url\"; filename=\"20240105083015.mp4\"\r\n";
    body += "Content-Type: mp4/mp4\r\n\r\n" + video + "\r\n";
    body += "\r\n--" + boundary + "--";

    service.on("resume", "upload_video", Reply::status(1));
    // The explicit Content-Type replaces the form default and carries the boundary needed to split
    // the parts. The given Content-Length has to equal the body size, since it tells the service
    // where the body ends.
    const auto reply = post(body, 60,
                            {{"Content-Type", "multipart/form-data; boundary=" + boundary},
                             {"Content-Length", std::to_string(body.size())}});
    ASSERT_TRUE(reply);

    const auto received = service.last();
    EXPECT_EQ(received.body, body);
    EXPECT_EQ(received.mact, "resume");
    EXPECT_EQ(received.act, "upload_video");
    EXPECT_EQ(received.field("pid"), "7");
    // Three text parts and the file part, which comes last at index 3. Only the text parts also
    // count as fields, hence 3 below.
    ASSERT_EQ(received.parts.size(), 4u);
    EXPECT_EQ(received.parts[3].name, "video_url");
    EXPECT_EQ(received.parts[3].filename, "20240105083015.mp4");
    EXPECT_EQ(received.parts[3].contentType, "mp4/mp4");
    EXPECT_EQ(received.parts[3].content, video + "\r\n");  // the body ends with CRLF CRLF before the close
    EXPECT_EQ(received.fields.size(), 3u);
}

TEST_F(HttpTest, SequencedRepliesAndConcurrentRequests) {
    // The last reply of a sequence stays in force once the list is used up: three posts get 2, 1
    // and 1.
    service.sequence("upload", "", {Reply::status(2), Reply::status(1)});
    EXPECT_EQ(base::parseJson(post("mact=upload")->body)->at("status"), 2);
    EXPECT_EQ(base::parseJson(post("mact=upload")->body)->at("status"), 1);
    EXPECT_EQ(base::parseJson(post("mact=upload")->body)->at("status"), 1);

    // Clearing also resets the request count, so the 40 at the end leaves out the three uploads
    // above.
    service.clear();
    service.on("job_list", Reply::status(1, Json::array({1, 2, 3})));
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                const auto reply = post("mact=job_list&&page=" + std::to_string(i));
                if (reply && base::parseJson(reply->body)->at("data").size() == 3) ++good;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, 40);
    EXPECT_EQ(service.count(), 40u);
}

TEST_F(HttpTest, AnExchangeGivenUpIsCutAtOncePastItsRequestAndOnlyThatOne) {
    service.on("late", Reply::slow(30, Reply::status(1)));
    service.on("soon", Reply::slow(0.5, Reply::status(1, "soon")));
    // Shared ownership lets the test thread cancel while the scope on the other thread holds the
    // same object.
    const auto cancel = std::make_shared<base::http::Cancel>();
    std::optional<base::http::Response> cut, kept;
    bool cutSaysCancelled = false;
    std::thread given([&] {
        // The scope covers exchanges made on this thread while it lives. cancelledHere() is
        // therefore read on the same thread, before the scope ends, and its answer is kept for the
        // check after the join.
        const base::http::CancelScope scope(cancel);
        cut = post("mact=late");
        cutSaysCancelled = base::http::cancelledHere();
    });
    std::thread other([&] {
        const base::http::CancelScope scope(std::make_shared<base::http::Cancel>());
        kept = post("mact=soon");
    });
    // Both requests must have arrived before the cancel, so that it hits an exchange already
    // waiting for its reply.
    service.awaitCount(2);
    ASSERT_EQ(service.count(), 2u);
    const auto cancelled = std::chrono::steady_clock::now();
    cancel->cancel();
    given.join();
    // Cut, not answered: its reply would take 30 s. The bound leaves room for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(10)) << "not cut at once";
    EXPECT_FALSE(cut.has_value());
    EXPECT_TRUE(cutSaysCancelled);
    other.join();
    ASSERT_TRUE(kept.has_value()) << "an exchange under another scope must run to its end";
    EXPECT_EQ(base::parseJson(kept->body), Json({{"status", 1}, {"data", "soon"}, {"errormsg", ""}}));
    // The test's own thread never opened a scope, so the cancel does not show here.
    EXPECT_FALSE(base::http::cancelledHere());

    // Once given up, the scope's later exchanges still deliver their requests, then are cut.
    service.clear();
    std::thread later([&] {
        const base::http::CancelScope scope(cancel);
        cut = post("mact=late");
    });
    later.join();
    EXPECT_FALSE(cut.has_value());
    // The client may return before the service has recorded the request, so wait for it before
    // counting.
    service.awaitCount(1);
    EXPECT_EQ(service.count(), 1u) << "the request reaches the service";
}

}  // namespace
