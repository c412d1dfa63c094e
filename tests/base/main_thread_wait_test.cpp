// A blocking exchange started while the main thread works for the window (a turn of the run loop, an
// event) is reported in a debug build, unless an allowance names it; the same exchange off the main
// thread, or made by a test outside any turn, is not.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Http.h"
#include "base/MainThreadWait.h"
#include "base/Queue.h"
#include "support/MainLoop.h"

namespace {

#ifndef NDEBUG

class MainThreadWaitTest : public testsupport::MainLoopTest {
  protected:
    MainThreadWaitTest() {
        previous_ = base::setBlockingCallReporter([this](const std::string& m) { reports.push_back(m); });
    }
    ~MainThreadWaitTest() override { base::setBlockingCallReporter(std::move(previous_)); }

    // A request to a port where nothing listens: refused at once.
    static void exchange() {
        base::http::Request request;
        request.url = "http://127.0.0.1:1/sphone/index.php";
        request.body = "mact=probe";
        request.timeoutSeconds = 5;
        (void)base::http::send(request);
    }

    std::vector<std::string> reports;

  private:
    base::BlockingCallReporter previous_;
};

TEST_F(MainThreadWaitTest, OnlyAnUnallowedWaitInAMainThreadTurnIsReported) {
    struct Case {
        const char* what;
        void (*run)();
        bool reported;
    };
    const std::vector<Case> cases = {
        {"in a turn of the main loop", [] { base::mainQueue().async([] { exchange(); }); }, true},
        {"in a turn, allowed",
         [] {
             base::mainQueue().async([] {
                 const base::AllowMainThreadWait allow("a short wait by design");
                 exchange();
             });
         },
         false},
        {"allowed once, then again without",
         [] {
             base::mainQueue().async([] {
                 { const base::AllowMainThreadWait allow("short"); }
                 exchange();
             });
         },
         true},
        {"on the global queue", [] { base::globalQueue().async([] { exchange(); }); }, false},
        {"by the test itself, outside any turn", [] { exchange(); }, false},
        {"in an event's handling (a turn the host opens)",
         [] {
             const base::MainThreadTurn event;
             exchange();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        c.run();
        loop.settle();
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported)
            EXPECT_NE(reports[0].find("http://127.0.0.1:1/sphone/index.php mact=probe"), std::string::npos);
    }
}

#endif

}  // namespace
