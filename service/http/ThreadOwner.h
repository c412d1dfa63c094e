#pragma once
#include <atomic>
#include <thread>

namespace service::http {

// Which thread may touch an object now, checked in debug builds: an object that passes between
// threads (a connection, from its I/O thread to a request slot and back) holds one, and each of its
// entries says so. The object lives on a home thread, which owns it first; its owner hands it over
// explicitly, back home or away (to a thread it does not know yet: the first to take it), and until
// one takes it no thread owns it. A thread touching it otherwise (an entry of a thread that does not
// own it, a take by one it was not handed to) aborts the program with a message naming the object,
// the entry and both threads. Release builds (NDEBUG) check nothing and hold nothing.
//
// The checks read and write their own state with relaxed atomics, so that they never order anything
// for the threads they watch: what hands the object over (a queue, a post to the home thread's
// context) must do that, and a race the object has is still a race to ThreadSanitizer.
class ThreadOwner {
  public:
    enum class Toward { Home, Away };

#ifdef NDEBUG
    explicit ThreadOwner(const char*) {}
    void settleHere(const char*) {}
    void check(const char*) const {}
    void handOver(Toward, const char*) {}
    void take(const char*) {}
    void reclaim(const char*) {}
#else
    // `object` names what it guards in the messages ("an HTTP connection").
    explicit ThreadOwner(const char* object) : object_(object) {}
    // The calling thread is its home, and owns it. Once, first.
    void settleHere(const char* where);
    // The calling thread owns it.
    void check(const char* where) const;
    // The owner (the calling thread) gives it up: no thread owns it until the one it goes toward
    // takes it (its home, or any other).
    void handOver(Toward toward, const char* where);
    // The calling thread takes it, handed over toward it.
    void take(const char* where);
    // Its home takes it back, owned by its home still or handed over toward any thread: for when the
    // thread it was handed to will never take it (one that stopped first).
    void reclaim(const char* where);

  private:
    [[noreturn]] void fail(const char* where, const char* what) const;

    const char* object_;
    std::atomic<std::thread::id> home_{};
    std::atomic<std::thread::id> owner_{};  // none while handed over
    std::atomic<Toward> toward_{Toward::Home};
#endif
};

}  // namespace service::http
