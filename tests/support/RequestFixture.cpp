/*
 * Sets up and takes down the process-wide state behind request tests: data folder, service
 * address, network, cookies and alert presenter. RequestLayer records alerts through a presenter
 * that points at itself, so it has to be removed before the object goes.
 */
#include "support/RequestFixture.h"

#include "base/Http.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDataFolder::TempDataFolder() {
    base::paths::setDataFolder(folder_.path());
}

RequestLayer::RequestLayer(MainLoop& loop, std::shared_ptr<base::FixedReachability> network,
                           const std::string& serviceUrl)
    : loop_(loop) {
    base::http::clearCookies();
    if (!serviceUrl.empty()) InitData::setServiceUrl(serviceUrl);
    InitData::initData();
    base::setReachability(std::move(network));
    InitData::resetProcessState();
    InitData::setAlertPresenter([this](const InitData::AlertText& alert) {
        std::lock_guard lock(mutex_);
        shown_.push_back(alert);
    });
}

RequestLayer::~RequestLayer() {
    // Settling first lets late alerts reach the recorder while it is still installed.
    loop_.settle();
    InitData::setAlertPresenter(nullptr);
    InitData::resetProcessState();
    base::setReachability(nullptr);
    base::http::clearCookies();
}

std::vector<std::string> RequestLayer::takeAlerts() {
    // Alerts may still be waiting on the main queue, so it is run before the lock is taken; the
    // presenter takes the same lock and would otherwise block.
    loop_.runUntilIdle();
    std::lock_guard lock(mutex_);
    std::vector<std::string> messages;
    for (const auto& alert : shown_) messages.push_back(alert.message);
    shown_.clear();
    return messages;
}

std::vector<InitData::AlertText> RequestLayer::alerts() {
    loop_.runUntilIdle();
    std::lock_guard lock(mutex_);
    return shown_;
}

std::string RequestFixture::head(const std::string& mact) {
    return "mact=" + mact + "&&phonekey=" + InitData::phonekey();
}

void RequestFixture::expectEachSends(const std::vector<Sent>& rows) {
    for (const Sent& row : rows) {
        SCOPED_TRACE(row.what);
        // Clearing per row makes the count of 1 and the last body belong to this row's call alone.
        service.clear();
        row.call();
        EXPECT_EQ(service.count(), 1u);
        EXPECT_EQ(service.last().body, head(row.mact) + row.tail);
    }
}

void RequestFixture::restart() {
    loop.settle();
    InitData::resetProcessState();
    // The settings store is reopened from its file when the data folder changes.
    const fs::path elsewhere = makeTempFolder("kelvaro-elsewhere");
    base::paths::setDataFolder(elsewhere);
    // The store is asked for while the other folder is set, so that the change is noticed and the
    // next call reads the file in the test's own folder again.
    base::settings();
    base::paths::setDataFolder(data.path());
    base::settings();
    // A folder that cannot be removed does not fail the test.
    std::error_code ignored;
    fs::remove_all(elsewhere, ignored);
}

}  // namespace testsupport
