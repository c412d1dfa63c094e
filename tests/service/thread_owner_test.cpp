// Which thread owns an object that passes between threads, as an HTTP connection passes between its I/O
// thread and a request slot: handed over and taken explicitly; in a debug build, any other touch aborts
// with a message naming the entry and the threads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "service/http/ThreadOwner.h"

namespace {

using service::http::ThreadOwner;
using Toward = ThreadOwner::Toward;

void onAnotherThread(const std::function<void()>& fn) {
    std::thread(fn).join();
}

TEST(ThreadOwner, PassesAwayAndBackHomeAsAConnectionDoes) {
    ThreadOwner owner("a connection");
    owner.settleHere("made");
    owner.check("start()");
    owner.handOver(Toward::Away, "dispatch()");
    onAnotherThread([&] {
        owner.take("onSlot()");
        owner.check("answer()");
        owner.handOver(Toward::Home, "onSlot()");
    });
    owner.take("backFromSlot()");
    owner.check("its timer");
    // Handed away to slots that stopped before taking it: its home takes it back, and again when it
    // owns it already.
    owner.handOver(Toward::Away, "dispatch()");
    owner.reclaim("end()");
    owner.check("close()");
    owner.reclaim("end()");
}

#ifndef NDEBUG

class ThreadOwnerDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadOwnerDeathTest, AnyOtherTouchAbortsNamingTheEntry) {
    struct Case {
        const char* name;
        std::function<void(ThreadOwner&)> misuse;  // on the owner's home thread, which owns it
        const char* message;
    };
    const std::vector<Case> cases = {
        {"touched by a thread that does not own it",
         [](ThreadOwner& owner) { onAnotherThread([&] { owner.check("onSlot()"); }); },
         "a connection: onSlot\\(\\) on thread [0-9]+, which does not own it; owned by thread [0-9]+ \\(its "
         "home\\)"},
        {"touched by its home once it is handed away",
         [](ThreadOwner& owner) {
             owner.handOver(Toward::Away, "dispatch()");
             owner.check("its timer");
         },
         "its timer on thread [0-9]+ \\(its home\\), which does not own it; owned by no thread"},
        {"taken by its home when handed away",
         [](ThreadOwner& owner) {
             owner.handOver(Toward::Away, "dispatch()");
             owner.take("backFromSlot()");
         },
         "backFromSlot\\(\\) .*, which it was not handed to"},
        {"taken by another thread when handed home",
         [](ThreadOwner& owner) {
             owner.handOver(Toward::Home, "onSlot()");
             onAnotherThread([&] { owner.take("onSlot()"); });
         },
         "onSlot\\(\\) .*, which it was not handed to"},
        {"taken while its owner holds it",
         [](ThreadOwner& owner) { onAnotherThread([&] { owner.take("onSlot()"); }); },
         "onSlot\\(\\) .*, which takes it while another holds it"},
        {"taken back home while a slot holds it",
         [](ThreadOwner& owner) {
             owner.handOver(Toward::Away, "dispatch()");
             onAnotherThread([&] { owner.take("onSlot()"); });
             owner.reclaim("end()");
         },
         "end\\(\\) .*, which takes it back while another holds it"},
        {"taken back by a thread that is not its home",
         [](ThreadOwner& owner) { onAnotherThread([&] { owner.reclaim("end()"); }); },
         "end\\(\\) .*, which is not its home"},
        {"given a second home", [](ThreadOwner& owner) { owner.settleHere("made again"); },
         "made again .*, a second home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                ThreadOwner owner("a connection");
                owner.settleHere("made");
                c.misuse(owner);
            },
            c.message);
    }
}

#endif

}  // namespace
