#include "support/StandIn.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "core/InitData.h"
#include "state/ServiceConfig.h"
#include "support/TempFolder.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The service's settings for a store in `folder`: any free port, quiet, the lowest password-hashing
// cost and a few request threads.
service::Config standInConfig(const fs::path& folder, int threads = 4) {
    service::Config config;
    config.port = 0;
    config.dataDir = folder;
    config.logToStderr = false;
    config.pwhashOps = 1;  // crypto_pwhash_OPSLIMIT_MIN
    config.pwhashMem = 8192;
    config.threads = threads;
    return config;
}

// The demo stores seeded in this program, by the time they were seeded at; removed at its end.
class SeededStores {
  public:
    ~SeededStores() {
        std::error_code ignored;
        for (const auto& [seconds, folder] : folders_) fs::remove_all(folder, ignored);
    }
    const fs::path& at(int64_t seconds) {
        std::lock_guard lock(mutex_);
        auto found = folders_.find(seconds);
        if (found != folders_.end()) return found->second;
        fs::path folder = makeTempFolder("kelvaro-seed");
        service::Config config = standInConfig(folder);
        config.clock = [seconds] { return seconds; };
        { service::Service seeding(config); }
        return folders_.emplace(seconds, std::move(folder)).first->second;
    }

  private:
    std::mutex mutex_;
    std::map<int64_t, fs::path> folders_;
};

SeededStores& seededStores() {
    static SeededStores stores;
    return stores;
}

}  // namespace

const fs::path& seededStore(int64_t seconds) {
    return seededStores().at(seconds);
}

void copySeededStore(const fs::path& folder, int64_t seconds) {
    const fs::path& from = seededStore(seconds);
    fs::create_directories(folder / "files");
    for (const char* name : {"kelvaro.db", "secret.key"}) fs::copy_file(from / name, folder / name);
    if (fs::exists(from / "files" / "seed"))
        fs::create_directory_symlink(from / "files" / "seed", folder / "files" / "seed");
}

StandIn::StandIn(fs::path folder, const StandInOptions& options) : folder_(std::move(folder)) {
    if (folder_.empty()) {
        folder_ = makeTempFolder("kelvaro-stand-in");
        ownsFolder_ = true;
    }
    const int64_t start = options.clock.value_or(kStandInNow);
    clock = start;
    // The service makes a new folder itself, its owner's alone.
    if (options.store == StandInOptions::Store::SeededCopy) copySeededStore(folder_, start);
    service::Config config = standInConfig(folder_, options.threads);
    config.seed = options.store != StandInOptions::Store::Empty;
    if (options.clock) config.clock = [this] { return clock.load(); };
    if (options.configure) options.configure(config);
    service_ = std::make_unique<service::Service>(std::move(config));
    service_->start();
    if (options.pointClient) InitData::setServiceUrl(service_->baseUrl());
    if (options.pointWeibo) {
        ServiceConfig::setWeiboUserShowUrl(service_->baseUrl() + service_->config().weiboPath);
        pointedWeibo_ = true;
    }
}

StandIn::~StandIn() {
    if (service_) service_->stop();
    service_.reset();
    releasePort();
    if (pointedWeibo_)
        ServiceConfig::setWeiboUserShowUrl(std::string(ServiceConfig::kDefaultWeiboUserShowUrl));
    if (ownsFolder_) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

void StandIn::stop() {
    if (!service_) return;
    service_->stop();
    holdPort();
}

void StandIn::holdPort() {
    if (heldPort_ >= 0 || service_->port() <= 0) return;
    // Bound with SO_REUSEADDR and never listening, it keeps every other socket off the port (a bind to
    // any free port passes over it, a connection never gets it as its local port, a bind without
    // SO_REUSEADDR is refused), while the service's next start, which binds with SO_REUSEADDR too and
    // listens, still takes it.
    sockaddr_storage address{};
    socklen_t length = 0;
    const std::string& bind = service_->config().bind;
    const auto port = htons(static_cast<uint16_t>(service_->port()));
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        ::inet_pton(AF_INET, bind.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = port;
        length = sizeof(sockaddr_in);
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
               ::inet_pton(AF_INET6, bind.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = port;
        length = sizeof(sockaddr_in6);
    } else {
        return;
    }
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const int yes = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return;
    }
    heldPort_ = fd;
}

void StandIn::releasePort() {
    if (heldPort_ >= 0) ::close(std::exchange(heldPort_, -1));
}

void StandIn::restart() {
    restart(service_->config());
}

void StandIn::restart(service::Config settings) {
    const int port = service_->port();
    // Held from the old service's end to the new one's start, which may take a while.
    stop();
    service_.reset();
    settings.port = port;
    settings.dataDir = folder_;
    service_ = std::make_unique<service::Service>(std::move(settings));
    try {
        service_->start();
    } catch (...) {
        releasePort();
        throw;
    }
    releasePort();
}

std::vector<std::string> StandIn::column(const std::string& sql) const {
    SQLite::Database db(folder_ / "kelvaro.db", SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sql);
    std::vector<std::string> out;
    while (query.executeStep()) out.push_back(query.getColumn(0).getString());
    return out;
}

std::string StandIn::lastCode(const std::string& address) const {
    return service::Service::lastCode(folder_, address).value_or("");
}

}  // namespace testsupport
