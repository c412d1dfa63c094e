#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/T_Subsite.h"
#include "records/T_User.h"

// This process's session with the service: which service it talks to (the script's address, the
// client key) and who talks (the member, the current id, the branch site). Request threads and the
// main thread both read it; what lives in memory is guarded by one lock. It draws nothing: the request
// layer reads it without the views. The screens reach it through InitData.
class Session {
  public:
    // Reads the service configuration (defaults, <data>/service.conf, then the --service option) and
    // points the network check at the service host. Start-up runs it (InitData::initData).
    static void start();
    // The host's --service option: false (and nothing changes) for text that is no http address.
    static bool setServiceUrl(std::string_view url);
    // "http://<service host>/sphone/index.php".
    static std::string Path();
    // The six-digit client key sent as `phonekey`.
    static std::string phonekey();

    // The member in memory, else the one archived under "user"; none when nobody is logged in.
    static std::optional<T_User> getUser();
    // Keeps the member in memory and archives it under "user"; a member without user name stays in
    // memory only; none (logout) stores an archive of nothing. Gives back its argument.
    static std::optional<T_User> setUser(std::optional<T_User> user);
    static int32_t getPid();
    static int32_t setPid(int32_t pid);
    // Read from the settings on every call; none when no site is stored.
    static std::optional<T_Subsite> getSubsite();
    static T_Subsite setSubsite(const T_Subsite& site);

    // Forgets what lives in memory only (member, current id), as at process start.
    static void reset();
};
