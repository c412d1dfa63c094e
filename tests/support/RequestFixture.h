#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Reachability.h"
#include "core/InitData.h"
#include "net/Reply.h"
#include "support/FakeService.h"
#include "support/MainLoop.h"
#include "support/TempFolder.h"

namespace testsupport {

// A fresh data folder under the system's temporary folder, made the application's data folder while
// it lives; removed with everything in it afterwards.
class TempDataFolder {
  public:
    TempDataFolder();
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    TempFolder folder_{"kelvaro-data"};
};

// The client's request layer as a test starts it: no cookies, pointed at `serviceUrl` (when given;
// before the network is set, as a new address puts its own network check in place), the screen
// metrics read, `network` as the network, no member and no failure times, and the standard alerts
// recorded instead of shown.
// Its end lets the loop settle, then undoes all of it. Made after the data folder and the service it
// talks to, so that it ends before them.
class RequestLayer {
  public:
    RequestLayer(MainLoop& loop, std::shared_ptr<base::FixedReachability> network,
                 const std::string& serviceUrl = {});
    ~RequestLayer();
    RequestLayer(const RequestLayer&) = delete;
    RequestLayer& operator=(const RequestLayer&) = delete;

    // Runs the main queue, then gives the messages of the alerts shown so far and forgets them.
    std::vector<std::string> takeAlerts();
    // Everything of the alerts shown so far (title, message, button), without forgetting them.
    std::vector<InitData::AlertText> alerts();

  private:
    MainLoop& loop_;
    std::mutex mutex_;
    std::vector<InitData::AlertText> shown_;
};

// For tests of requests against the fake service over real HTTP: a temporary data folder, the main
// loop on a manual clock, a FakeService that InitData::Path() points at, a network that is there
// (switch it with `network->set(false)`), no member and no failure times, and a recorder of the
// standard alerts.
class RequestFixture : public ::testing::Test {
  protected:
    // Runs the main queue, then gives the messages of the alerts shown so far and forgets them.
    std::vector<std::string> takeAlerts() { return requestLayer.takeAlerts(); }
    // Everything of the alerts shown so far (title, message, button), without forgetting them.
    std::vector<InitData::AlertText> alerts() { return requestLayer.alerts(); }
    // As after a restart of the application: what lives in memory only is dropped and the settings
    // are read again from their file.
    void restart();

    // How every form body starts: "mact=<mact>&&phonekey=<the client key>".
    static std::string head(const std::string& mact);

    // One row of a table of requests: a call and the body it sends, head(mact) + tail.
    struct Sent {
        const char* what;
        std::function<void()> call;
        std::string mact, tail;
    };
    // Makes each row's call against a cleared service and checks that it sent exactly one request,
    // with the row's body.
    void expectEachSends(const std::vector<Sent>& rows);

    TempDataFolder data;
    MainLoop loop;
    FakeService service;
    std::shared_ptr<base::FixedReachability> network = std::make_shared<base::FixedReachability>(true);
    RequestLayer requestLayer{loop, network, service.baseUrl()};
};

}  // namespace testsupport
