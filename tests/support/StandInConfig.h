#pragma once
#include <filesystem>

#include "service/Config.h"

namespace testsupport {

// The stand-in service as the tests run it in-process: any free port, the store in `folder`, quiet,
// the lowest password-hashing cost (tests log in often) and a few request threads. The demo data is
// seeded into a new store unless the test says otherwise.
inline service::Config standInConfig(const std::filesystem::path& folder, int threads = 4) {
    service::Config config;
    config.port = 0;
    config.dataDir = folder;
    config.logToStderr = false;
    config.pwhashOps = 1;  // crypto_pwhash_OPSLIMIT_MIN
    config.pwhashMem = 8192;
    config.threads = threads;
    return config;
}

}  // namespace testsupport
