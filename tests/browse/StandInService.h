#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/InitData.h"
#include "service/Service.h"
#include "support/StandInConfig.h"

namespace browsetest {

// The stand-in service on its demo data, in-process, in a folder of the test's, on a fixed clock;
// the application's requests go to it.
class StandInService {
  public:
    explicit StandInService(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        service::Config config = testsupport::standInConfig(folder);
        config.clock = [this] { return clock.load(); };
        service = std::make_unique<service::Service>(config);
        service->start();
        InitData::setServiceUrl(service->baseUrl());
    }
    ~StandInService() {
        if (service) service->stop();
    }
    std::atomic<int64_t> clock{1760000000};
    std::unique_ptr<service::Service> service;
};

}  // namespace browsetest
