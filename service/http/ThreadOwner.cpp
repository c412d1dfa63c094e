/*
 * Debug-build bookkeeping that aborts the program when a thread uses an object out of turn.
 * settleHere() comes first, then handOver() and take() alternate, with check() in between;
 * reclaim() lets the home thread skip a take(). An empty thread id in owner_ marks the time
 * between owners.
 */
#include "service/http/ThreadOwner.h"

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#endif

namespace service::http {

#ifndef NDEBUG

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

std::string named(std::thread::id thread, std::thread::id home) {
    if (thread == std::thread::id()) return "no thread (handed over)";
    std::ostringstream text;
    text << "thread " << thread << (thread == home ? " (its home)" : "");
    return text.str();
}

}  // namespace

void ThreadOwner::fail(const char* where, const char* what) const {
    // The owner is read again for the message, so it may differ from the one that failed the
    // check.
    const std::thread::id home = home_.load(kRelaxed);
    std::fprintf(stderr, "%s: %s on %s, %s; owned by %s\n", object_, where,
                 named(std::this_thread::get_id(), home).c_str(), what,
                 named(owner_.load(kRelaxed), home).c_str());
    std::fflush(stderr);
    std::abort();
}

void ThreadOwner::settleHere(const char* where) {
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id none;
    // Succeeds only while home_ is empty, so a second call fails even on the same thread.
    if (!home_.compare_exchange_strong(none, me, kRelaxed)) fail(where, "a second home");
    owner_.store(me, kRelaxed);
}

void ThreadOwner::check(const char* where) const {
    if (owner_.load(kRelaxed) != std::this_thread::get_id()) fail(where, "which does not own it");
}

void ThreadOwner::handOver(Toward toward, const char* where) {
    check(where);
    toward_.store(toward, kRelaxed);
    owner_.store(std::thread::id(), kRelaxed);
}

void ThreadOwner::take(const char* where) {
    const std::thread::id me = std::this_thread::get_id();
    if (owner_.load(kRelaxed) != std::thread::id()) fail(where, "which takes it while another holds it");
    const bool home = me == home_.load(kRelaxed);
    // Both sides must agree: handed Away, a worker gives false and false and passes, while the
    // home thread gives true and false and fails.
    if (home != (toward_.load(kRelaxed) == Toward::Home)) fail(where, "which it was not handed to");
    std::thread::id none;
    // Two threads can both pass the load above; the exchange lets just one of them win.
    if (!owner_.compare_exchange_strong(none, me, kRelaxed))
        fail(where, "which takes it while another holds it");
}

void ThreadOwner::reclaim(const char* where) {
    const std::thread::id me = std::this_thread::get_id();
    if (me != home_.load(kRelaxed)) fail(where, "which is not its home");
    const std::thread::id owner = owner_.load(kRelaxed);
    if (owner == me) return;
    if (owner != std::thread::id()) fail(where, "which takes it back while another holds it");
    // toward_ is not consulted, so this also takes back an object handed Away.
    owner_.store(me, kRelaxed);
}

#endif

}  // namespace service::http
