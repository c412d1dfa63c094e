#include "support/RequestFixture.h"

#include "base/Http.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDataFolder::TempDataFolder() : path_(makeTempFolder("kelvaro-data")) {
    base::paths::setDataFolder(path_);
}

TempDataFolder::~TempDataFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

RequestFixture::RequestFixture() {
    base::http::clearCookies();
    InitData::setServiceUrl(service.baseUrl());
    InitData::initData();
    base::setReachability(network);
    InitData::resetProcessState();
    InitData::setAlertPresenter([this](const InitData::AlertText& alert) {
        std::lock_guard lock(mutex_);
        shown_.push_back(alert);
    });
}

RequestFixture::~RequestFixture() {
    loop.settle();
    InitData::setAlertPresenter(nullptr);
    InitData::resetProcessState();
    base::setReachability(nullptr);
    base::http::clearCookies();
}

std::vector<std::string> RequestFixture::takeAlerts() {
    loop.runUntilIdle();
    std::lock_guard lock(mutex_);
    std::vector<std::string> messages;
    for (const auto& alert : shown_) messages.push_back(alert.message);
    shown_.clear();
    return messages;
}

std::vector<InitData::AlertText> RequestFixture::alerts() {
    loop.runUntilIdle();
    std::lock_guard lock(mutex_);
    return shown_;
}

std::string RequestFixture::head(const std::string& mact) {
    return "mact=" + mact + "&&phonekey=" + InitData::phonekey();
}

void RequestFixture::expectEachSends(const std::vector<Sent>& rows) {
    for (const Sent& row : rows) {
        SCOPED_TRACE(row.what);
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
    base::settings();
    base::paths::setDataFolder(data.path());
    base::settings();
    std::error_code ignored;
    fs::remove_all(elsewhere, ignored);
}

}  // namespace testsupport
