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

namespace testsupport {

// A fresh data folder under the system's temporary folder, made the application's data folder while
// it lives; removed with everything in it afterwards.
class TempDataFolder {
  public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// For tests of requests against the fake service over real HTTP: a temporary data folder, the main
// loop on a manual clock, a FakeService that InitData::Path() points at, a network that is there
// (switch it with `network->set(false)`), no member and no failure times, and a recorder of the
// standard alerts.
class RequestFixture : public ::testing::Test {
  protected:
    RequestFixture();
    ~RequestFixture() override;

    // Runs the main queue, then gives the messages of the alerts shown so far and forgets them.
    std::vector<std::string> takeAlerts();
    // Everything of the alerts shown so far (title, message, button), without forgetting them.
    std::vector<InitData::AlertText> alerts();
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

  private:
    std::mutex mutex_;
    std::vector<InitData::AlertText> shown_;
};

}  // namespace testsupport
