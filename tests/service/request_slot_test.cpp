// What a request slot is held for: a request that comes before the slots' threads are ready is run
// once they are.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "service/RequestSlots.h"

namespace {

using namespace std::chrono_literals;

TEST(RequestSlot, AJobThatComesBeforeItsSlotIsReadyRunsOnceItIs) {
    // The slot's thread is held in its start until the job has come.
    std::promise<void> ready;
    std::shared_future<void> started = ready.get_future().share();
    service::RequestSlots slots(1, [started] { started.wait(); });
    std::promise<void> ran;
    slots.run("127.0.0.2", [&ran] { ran.set_value(); });
    ready.set_value();
    EXPECT_EQ(ran.get_future().wait_for(20s), std::future_status::ready);
    slots.stop();
}

}  // namespace
