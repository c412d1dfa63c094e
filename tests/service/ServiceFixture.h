#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Reachability.h"
#include "core/InitData.h"
#include "service/Service.h"
#include "service/http/Gate.h"
#include "support/MainLoop.h"
#include "support/RequestFixture.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"

namespace servicetest {

using testsupport::TempFolder;

// The demo store seeded once per test program, copied for each test (its seeded files are shared).
const std::filesystem::path& seededTemplate();
// The time the template was seeded at.
int64_t seedTime();

// A TCP connection to the service's `port` made from the loopback address `from` (the loopback answers
// to all of 127.0.0.0/8, so each address is a client of its own to the service); -1 when it could not
// be made.
int connectFrom(int port, const std::string& from);
// Whether `reply` holds a whole HTTP reply: its head and the body its length declares.
bool wholeReply(const std::string& reply);

// A JSON reply of a raw request.
// NOLINTNEXTLINE(bugprone-exception-escape): an empty base::Json is made without throwing
struct Raw {
    int http = 0;
    base::Json json;
    std::string body;
    std::vector<std::string> cookies;
};

// The stand-in service started in-process on a copy of the seeded store (testsupport::StandIn, reached
// through `service->`), and the client's request layer pointed at it: a temporary client data folder,
// the main loop, a network that is there, alerts recorded.
class ServiceFixture : public ::testing::Test {
  protected:
    ServiceFixture();

    // Stops the service and starts a new one on the same data folder, port and clock, with `config`.
    void restartService();
    // Alerts shown so far, forgotten afterwards.
    std::vector<std::string> takeAlerts() { return requestLayer.takeAlerts(); }
    // The last code the service sent to an address.
    std::string lastCode(const std::string& address);
    // Moves the service's clock.
    void advance(int64_t seconds) { clock += seconds; }

    // A POST of a raw form body ("mact=...&&..."), with the cookie when given.
    Raw post(const std::string& body, const std::string& cookie = "");
    // The same, the fields given as pairs and encoded as the client does.
    Raw form(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& cookie = "");
    // The session cookie ("KVSID=...") of a member logged in by name and password.
    std::string sessionOf(const std::string& username, const std::string& password = "demo123");
    // A multipart POST with the fields and one file part.
    Raw upload(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& fileField,
               const std::string& filename, const std::string& bytes, const std::string& cookie = "");
    // A count from the store.
    int64_t count(const std::string& sql);
    // Waits until what the service's HTTP layer holds (its connections, bodies, memory and disk by client
    // address) satisfies `holds`, at most `within`: the layer tells each change. Whether it did.
    bool gateHolds(const std::function<bool(const service::http::GateReport&)>& holds,
                   std::chrono::milliseconds within = std::chrono::seconds(10));

    // ---- the service's outside-login providers
    // A POST of a form to /provider/<provider>/<action>.
    Raw providerPost(const std::string& provider, const std::string& action,
                     const std::vector<std::pair<std::string, std::string>>& fields,
                     const std::string& contentType = "application/x-www-form-urlencoded");
    // The access token the provider issues to an account that signs in with its password (the demo
    // accounts' by default); empty when it refuses.
    std::string outsideToken(const std::string& provider, const std::string& account,
                             const std::string& password = "demo123");
    // A new account the provider makes: its id and access token.
    struct OutsideAccount {
        std::string id;
        std::string token;
    };
    OutsideAccount newOutsideAccount(const std::string& provider, const std::string& nickname = "新用户",
                                     const std::string& password = "secret1");

    TempFolder serviceData{"kelvaro-service"};
    testsupport::TempDataFolder clientData;
    testsupport::MainLoop loop;
    testsupport::StandIn service;
    // The service's clock.
    std::atomic<int64_t>& clock = service.clock;
    std::shared_ptr<base::FixedReachability> network = std::make_shared<base::FixedReachability>(true);
    // The settings the service runs with; a test changes them, then restartService().
    service::Config config = service.config();
    testsupport::RequestLayer requestLayer{loop, network};
};

// A whole PNG and JPEG picture of one pixel, made up to `size` bytes by a private chunk or comments.
std::string pngBytes(size_t size = 200);
std::string jpegBytes(size_t size = 200);
// A PNG chunk: length, type, data and checksum.
std::string pngChunk(const char* type, const std::string& data);
// The smallest whole movie with a video track (ftyp, moov with one track whose handler is video, and
// an mdat filled up to `size` bytes); nothing in it plays.
std::string movieBytes(size_t size = 4000);

}  // namespace servicetest
