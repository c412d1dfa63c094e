/*
 * Runs the service on a seeded store for each test, sends it requests over loopback HTTP and makes
 * files of a wanted size to upload. The request helpers build a body or multipart form, post it
 * with a fresh client and pass the result through answerOf, so a test reads one Raw whatever the
 * route. Other helpers open sockets from a chosen address, query the service's own database and
 * build PNG, JPEG and MP4 bytes by hand. The seeded store and the service clock share one start
 * time.
 */
#include "ServiceFixture.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "gfx/Image.h"
#include "net/Form.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace servicetest {

namespace {

int64_t realNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const fs::path& seededTemplate() {
    return testsupport::seededStore(seedTime());
}

// The static is set on the first call and keeps that value for the whole process, so later
// fixtures start their clocks at the time the store was seeded for, however long the run has
// taken.
int64_t seedTime() {
    static const int64_t time = realNow();
    return time;
}

ServiceFixture::ServiceFixture()
    : service(serviceData.path(),
              {.store = testsupport::StandInOptions::Store::SeededCopy, .clock = seedTime(), .threads = 8}) {}

// Passes the fixture's config as it stands at the call, so a test changes config first and
// restarts afterwards.
void ServiceFixture::restartService() {
    service.restart(config);
}

std::string ServiceFixture::lastCode(const std::string& address) {
    return service.lastCode(address);
}

bool ServiceFixture::gateHolds(const std::function<bool(const service::http::GateReport&)>& holds,
                               std::chrono::milliseconds within) {
    return service->gate().awaitReport(holds, within);
}

namespace {

Raw answerOf(const httplib::Result& result) {
    Raw raw;
    // A request that got no HTTP answer gives a default Raw, not a test failure; the caller's
    // checks have to notice it.
    if (!result) return raw;
    raw.http = result->status;
    raw.body = result->body;
    if (auto json = base::parseJson(result->body)) raw.json = *json;
    for (const auto& [name, value] : result->headers) {
        // Keeps name=value and drops the attributes. Without a semicolon find gives npos, and
        // substr then keeps the whole value.
        if (name == "Set-Cookie") raw.cookies.push_back(value.substr(0, value.find(';')));
    }
    return raw;
}

}  // namespace

Raw ServiceFixture::post(const std::string& body, const std::string& cookie) {
    // A new client for each call carries nothing over from earlier requests, so a session exists
    // only if its cookie is passed in.
    httplib::Client client("127.0.0.1", service->port());
    client.set_tcp_nodelay(true);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return answerOf(client.Post("/sphone/index.php", headers, body, "application/x-www-form-urlencoded"));
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int connectFrom(int port, const std::string& from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Tells a caller reading in pieces whether to stop. With the blank line found at 60 and a
// Content-Length of 10, the reply is whole at 60 + 4 + 10 = 74 bytes. Without a length in the
// headers, the end of the headers is enough.
bool wholeReply(const std::string& reply) {
    const size_t head = reply.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    const size_t length = reply.find("Content-Length: ");
    if (length == std::string::npos || length > head) return true;
    return reply.size() >= head + 4 + std::stoul(reply.substr(length + 16));
}

std::string ServiceFixture::sessionOf(const std::string& username, const std::string& password) {
    const Raw raw = form({{"mact", "login"},
                          {"phonekey", "520831"},
                          {"act", "username_login"},
                          {"username", username},
                          {"password", password}});
    EXPECT_EQ(raw.json["status"], 1) << raw.body;
    // A login without a cookie gives an empty string, which the request helpers treat as no
    // session.
    return raw.cookies.empty() ? std::string() : raw.cookies.front().substr(0, raw.cookies.front().find(';'));
}

Raw ServiceFixture::form(const std::vector<std::pair<std::string, std::string>>& fields,
                         const std::string& cookie) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += "&&";
        body += name + "=" + Form::encodeValue(value);
    }
    return post(body, cookie);
}

Raw ServiceFixture::upload(const std::vector<std::pair<std::string, std::string>>& fields,
                           const std::string& fileField, const std::string& filename,
                           const std::string& bytes, const std::string& cookie) {
    httplib::Client client("127.0.0.1", service->port());
    client.set_tcp_nodelay(true);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    httplib::MultipartFormDataItems items;
    // An empty file name and type make this a plain form field and not a file part.
    for (const auto& [name, value] : fields) items.push_back({name, value, "", ""});
    // The part is labelled image/png whatever the bytes are, and an empty fileField sends the form
    // without a file.
    if (!fileField.empty()) items.push_back({fileField, bytes, filename, "image/png"});
    return answerOf(client.Post("/sphone/index.php", headers, items));
}

// The body is form encoded even when contentType names something else, so a test can send a
// mismatched type.
Raw ServiceFixture::providerPost(const std::string& provider, const std::string& action,
                                 const std::vector<std::pair<std::string, std::string>>& fields,
                                 const std::string& contentType) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += "&";
        body += name + "=" + Form::encodeValue(value);
    }
    httplib::Client client("127.0.0.1", service->port());
    client.set_tcp_nodelay(true);
    return answerOf(client.Post("/provider/" + provider + "/" + action, body, contentType));
}

// Gives an empty string on refusal and records no failure, so it also suits tests that expect a
// wrong password to be turned down.
std::string ServiceFixture::outsideToken(const std::string& provider, const std::string& account,
                                         const std::string& password) {
    const Raw answer = providerPost(provider, "authorize", {{"account", account}, {"password", password}});
    const base::Json* token = base::member(answer.json, "access_token");
    return answer.http == 200 && token && token->is_string() ? token->get<std::string>() : std::string();
}

ServiceFixture::OutsideAccount ServiceFixture::newOutsideAccount(const std::string& provider,
                                                                 const std::string& nickname,
                                                                 const std::string& password) {
    const Raw answer = providerPost(provider, "register", {{"nickname", nickname}, {"password", password}});
    EXPECT_EQ(answer.http, 200) << answer.body;
    const base::Json* id = base::member(answer.json, "id");
    const base::Json* token = base::member(answer.json, "access_token");
    // The id and token come back together or not at all.
    if (answer.http != 200 || !id || !token || !id->is_string() || !token->is_string()) return {};
    return {id->get<std::string>(), token->get<std::string>()};
}

int64_t ServiceFixture::count(const std::string& sql) {
    // View and search counts gathered in memory are written first.
    service->store().flushCounts();
    // The lock is held until the value is read, because the query runs on the service's own
    // database handle while its threads may be working. The SQL must yield a row; SELECT COUNT(*)
    // does so even for an empty table.
    std::lock_guard lock(service->store().mutex());
    SQLite::Statement query(service->store().db(), sql);
    query.executeStep();
    return query.getColumn(0).getInt64();
}

namespace {

void putBe32(std::string& out, uint32_t value) {
    // Highest byte first, as PNG and MP4 store their lengths: 0x01020304 becomes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast, a byte above 0x7F could be sign-extended and disturb the upper bits.
        crc ^= static_cast<uint8_t>(c);
        // The subtraction gives a mask of ones when the lowest bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One pixel of the colour, as the client's picture code encodes it.
gfx::Image onePixel() {
    const uint32_t pixel = 0xFF3366CCu;
    return gfx::Image::fromPixels(1, 1, 4, reinterpret_cast<const uint8_t*>(&pixel));
}

// A box of a QuickTime / MP4 file.
std::string box(const char* type, const std::string& body) {
    std::string out;
    // The size counts its own four bytes and the four of the type: a body of 20 gives 28.
    putBe32(out, static_cast<uint32_t>(8 + body.size()));
    return out + type + body;
}

}  // namespace

// The length covers the data alone, while the checksum covers type and data. With four bytes each
// for length, type and checksum, an empty chunk takes 12 bytes.
std::string pngChunk(const char* type, const std::string& data) {
    std::string chunk;
    putBe32(chunk, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    chunk += typed;
    putBe32(chunk, crc32(typed));
    return chunk;
}

// Reaches the size exactly when there is room for a chunk. If the bare picture had 70 bytes, a
// size of 100 would need 18 bytes of data plus 12 of framing; a size below 82 would return the 70
// bytes unchanged.
std::string pngBytes(size_t size) {
    std::string png = onePixel().pngData();
    // A private chunk before IEND (the last 12 bytes) makes up the size.
    if (size >= png.size() + 12)
        png.insert(png.size() - 12, pngChunk("kvPd", std::string(size - png.size() - 12, 'p')));
    return png;
}

std::string jpegBytes(size_t size) {
    std::string jpeg = onePixel().jpegData(1.0);
    // Comment segments after the start marker make up the size.
    size_t missing = size > jpeg.size() ? size - jpeg.size() : 0;
    std::string comments;
    // A segment needs at least 4 bytes, two for the marker and two for the length, so a gap of 1
    // to 3 bytes is left unfilled.
    while (missing >= 4) {
        size_t length = std::min<size_t>(missing, 60000);
        // Avoids a remainder too small for a segment. With 60002 missing, 60000 would leave 2, so
        // this one takes 59996 and the next takes 6.
        if (missing - length > 0 && missing - length < 4) length -= 4;
        comments += std::string("\xFF\xFE", 2);
        // The stored length counts itself but not the marker, hence the 2 taken off. The 60000 cap
        // keeps it within 16 bits.
        comments.push_back(static_cast<char>(((length - 2) >> 8) & 0xFF));
        comments.push_back(static_cast<char>((length - 2) & 0xFF));
        comments += std::string(length - 4, 'j');
        missing -= length;
    }
    jpeg.insert(2, comments);
    return jpeg;
}

std::string movieBytes(size_t size) {
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    const std::string ftyp = box("ftyp", std::string("isom\0\0\x02\0isomiso2mp41", 20));
    const std::string handler =
        box("hdlr", std::string(8, '\0') + "vide" + std::string(12, '\0') + "VideoHandler" + '\0');
    const std::string moov = box("moov", box("trak", box("mdia", handler)));
    // The last 8 are the header of the mdat box. The head comes to 28 + 69 + 8 = 105 bytes, so a
    // size of 1000 gets 895 bytes of filler, and a size of 105 or less gives 105. There is a video
    // handler but no frames, so the result is not playable.
    const size_t head = ftyp.size() + moov.size() + 8;
    return ftyp + moov + box("mdat", std::string(size > head ? size - head : 0, 'v'));
}

}  // namespace servicetest
