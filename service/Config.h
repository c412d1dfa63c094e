#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace service {

// Everything that changes how the service answers. The defaults are those of a person trying the
// application; tests shorten lifetimes, fix the clock and lower the password hashing cost.
struct Config {
    std::string bind = "127.0.0.1";
    int port = 8620;  // 0: any free port (see Service::port())
    // Base of every file address in replies; empty: the service's base address (Service::baseUrl) once
    // listening.
    std::string publicUrl;
    std::string phonekey = "520831";
    std::filesystem::path dataDir;  // kelvaro.db, files/, service.log, secret.key, provider.*

    int64_t sessionTtl = 7200;  // seconds a session lives without use
    // Sessions one member keeps: a login beyond them ends those used longest ago.
    int sessionsPerMember = 20;
    std::string smsCode;  // a fixed code; empty: random six digits
    int64_t smsTtl = 600;
    int64_t smsResend = 60;
    // Codes sent in an hour to one address, and to all addresses at the request of one client.
    int smsPerAddressHour = 5;
    int smsPerClientHour = 30;
    // Wrong tries after which a code is void (the right code then fails too).
    int codeTries = 5;
    int64_t refreshInterval = 3600;
    int jobValidityDays = 30;
    std::string latestVersion = "v1.0";
    int64_t maxImageBytes = 2 * 1024 * 1024;
    int64_t maxVideoBytes = 30 * 1024 * 1024;
    // A member's uploaded files together (avatar, logo, its resumes' photos and videos).
    int64_t maxStoredBytes = 64 * 1024 * 1024;
    int64_t maxFormBytes = 1024 * 1024;  // a body that is no upload
    // What one member and one client address (an IPv6 client: its /64 network) may add in a span of
    // time: uploaded bytes in a day, feedback and published jobs in an hour (jobs per company too).
    int64_t uploadBytesPerMemberDay = 256ll * 1024 * 1024;
    int64_t uploadBytesPerAddressDay = 1024ll * 1024 * 1024;
    int feedbackPerAddressHour = 10;
    int jobsPerCompanyHour = 50;
    int jobsPerAddressHour = 100;
    int postsPerAddressHour = 20;  // micro job posts and micro resumes together
    // Resumes a company, and the companies of one client address together, may download in a day.
    int downloadsPerCompanyDay = 50;
    int downloadsPerAddressDay = 100;
    // Remarks a company may make in an hour, and site messages its remarks may send one applicant in a
    // day.
    int remarksPerCompanyHour = 100;
    int remarksPerApplicantDay = 10;
    std::string weiboPath = "/2/users/show.json";

    // Argon2id cost; tests use the library's minimum.
    unsigned long long pwhashOps = 2;        // crypto_pwhash_OPSLIMIT_INTERACTIVE
    size_t pwhashMem = 64ull * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE
    // Password hashes running at once (each takes pwhashMem), and requests that may wait for their
    // turn to hash, in all and of one client network (an IPv4 /24, an IPv6 /64); the turns go round
    // the networks. A request beyond them is refused at once, and one that waits longer than
    // hashWaitSeconds then ("服务器繁忙，请稍后再试"). Hashing and waiting hold at most 16 of the 32
    // request slots together: the others are always there for everything else.
    int hashConcurrency = 2;
    int hashWaiting = 14;
    int hashWaitingPerNetwork = 4;
    int64_t hashWaitSeconds = 10;
    // Wrong passwords of one account (or micro post) from one client address, and of one address over
    // every account, after which every further try waits a delay doubling from 1 s up to
    // loginDelayCap seconds.
    int loginFailures = 5;
    int clientFailures = 20;
    int64_t loginDelayCap = 300;
    // Entries each limit on wrong passwords and new members keeps at most, each of a fixed size whatever
    // its key; beyond them the quietest are forgotten.
    int limitRecords = 100000;
    // Seconds a verified password reset may be finished in.
    int64_t resetSeconds = 600;
    // ---- new members and outside accounts
    // Members one client address may make in an hour by e-mail registration or an outside account's
    // registration (the phone road is bounded by its codes); more are refused
    // ("注册次数过多，请一小时后再试").
    int membersPerClientHour = 10;
    // Seconds an access token of the stand-in providers logs in after it is issued.
    int64_t providerTokenSeconds = 86400;
    // Requests answered at once: the threads that run the operations.
    int threads = 32;
    // Connections open at once (those still sending their request included), and the seconds a
    // client has to send a whole request from its first byte (a larger body gets its length at
    // 100 KB/s more).
    int connections = 10000;
    int64_t requestSeconds = 10;
    // Connections one client address holds at once while the service is at most half full (beyond
    // that its share shrinks with the places left; more are refused at once), and the seconds a new
    // connection has to start its request and a kept-alive one to start its next.
    int connectionsPerAddress = 64;
    int64_t idleSeconds = 5;
    int64_t keepAliveSeconds = 2;
    // A body being received and a reply being sent keep moving: in every window of rateSeconds at least
    // minBytesPerSecond of it (or what is left) goes, else the connection is dropped.
    int64_t rateSeconds = 5;
    int64_t minBytesPerSecond = 8 * 1024;
    // Memory for the longer request heads being received at once (one address has a quarter of it).
    int64_t headMemory = 256ll * 1024 * 1024;
    // A body longer than a connection keeps in memory goes to a temporary file in the data folder as it
    // comes; those files hold at most bodyDisk bytes, and those of one client address
    // bodyDiskPerAddress. A body that would pass either is refused (503).
    int64_t bodyDisk = 1024ll * 1024 * 1024;
    int64_t bodyDiskPerAddress = 128ll * 1024 * 1024;
    // Threads that receive and send for every connection; 0: by the processors.
    int ioThreads = 0;

    bool seed = true;   // fill the demo data into a new store
    int seedScale = 1;  // seed this many copies of the companies, jobs, persons and resumes
    // Standard error gets what a person starting the service needs: the start, the seeding, where it
    // listens and the errors; the lines of requests go to service.log only.
    bool logToStderr = true;
    bool verbose = false;  // log the fields of each request too
    // service.log is started anew once it passes logBytes, the earlier ones kept as service.log.1 (the
    // newest) to service.log.<logFiles>.
    int64_t logBytes = 16ll * 1024 * 1024;
    int logFiles = 3;

    // Seconds since 1970; empty: the real clock.
    std::function<int64_t()> clock;
    // Test tooling: runs first on each request slot's thread, before the slot takes any request (a
    // test holds the slots' start with it, as a machine too busy to run their threads would).
    std::function<void()> slotStart;

    int64_t now() const;
    // $XDG_DATA_HOME/kelvaro-service, else ~/.local/share/kelvaro-service.
    static std::filesystem::path defaultDataDir();
};

}  // namespace service
