/*
 * Tests how HostReachability decides from a list of network interfaces whether a host can be
 * reached. The list comes from a function passed in, so the tests can invent interfaces and count
 * how often they are asked for; the last test uses the real system list.
 */
#include "base/Reachability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using base::HostReachability;
using base::NetworkInterface;

// The flags after the name are, in order: up, loopback, has an address. A host other than loopback
// needs an interface with true, false, true.
const NetworkInterface kLoopback{"lo", true, true, true};
const NetworkInterface kWired{"eth0", true, false, true};
const NetworkInterface kWiredDown{"eth0", false, false, true};
const NetworkInterface kWiredNoAddress{"eth0", true, false, false};

// The answer comes from the interfaces alone: an address literal needs a network like a name does,
// and a name is never looked up (".invalid" names resolve nowhere).
TEST(HostReachability, AnswersFromTheInterfacesWithoutLookingNamesUp) {
    struct Case {
        const char* host;
        std::vector<NetworkInterface> interfaces;
        bool available;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", {}, true},
        {"localhost", {kWiredDown}, true},
        {"::1", {}, true},
        {"10.1.2.3", {kLoopback}, false},
        {"10.1.2.3", {kLoopback, kWiredDown}, false},
        {"10.1.2.3", {kLoopback, kWiredNoAddress}, false},
        {"10.1.2.3", {kLoopback, kWired}, true},
        {"2001:db8::1", {kLoopback}, false},
        {"service.invalid", {kLoopback, kWired}, true},
        {"service.invalid", {kLoopback}, false},
    };
    for (const Case& c : cases) {
        // A new probe for each case, so no cached answer carries over.
        HostReachability probe(c.host, [&] { return c.interfaces; });
        EXPECT_EQ(probe.networkAvailable(), c.available) << c.host << " over " << c.interfaces.size();
    }
}

TEST(HostReachability, TheAnswerIsCachedUntilTheInterfacesChange) {
    std::vector<NetworkInterface> interfaces = {kLoopback, kWired};
    int listings = 0;
    HostReachability probe("10.0.0.5", [&] {
        ++listings;
        return interfaces;
    });
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(probe.networkAvailable());
    EXPECT_EQ(listings, 1);
    // The probe still holds its first answer, so this change stays unseen until
    // interfacesChanged() drops it.
    interfaces = {kLoopback, kWiredDown};
    EXPECT_TRUE(probe.networkAvailable());  // not told yet
    probe.interfacesChanged();
    EXPECT_FALSE(probe.networkAvailable());
    EXPECT_FALSE(probe.networkAvailable());
    // One listing for the first answer and one after the change; the repeated query used the
    // cache.
    EXPECT_EQ(listings, 2);
}

TEST(HostReachability, TheSystemsInterfacesIncludeLoopback) {
    bool loopback = false;
    for (const NetworkInterface& interface : base::systemInterfaces()) loopback |= interface.loopback;
    EXPECT_TRUE(loopback);
    EXPECT_TRUE(HostReachability("127.0.0.1").networkAvailable());
}

}  // namespace
