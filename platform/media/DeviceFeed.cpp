/*
 * Reads one device on a thread of its own and gives each picture or run of sound a capture-clock
 * time. run() gets a reader from the engine, drains the frames of each packet, keeps the newest
 * picture for latestPicture() and passes frames to the sinks. The mutex guards the flags, error,
 * newest picture and sink list, and is released before a sink is called. stopping_ is never
 * cleared, so a stopped feed cannot be reused.
 */
#include "media/DeviceFeed.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/Clock.h"
#include "media/Engine.h"

namespace media::detail {

namespace {

// A device timestamp this close to the system clock is taken to be on it.
constexpr double kAbsoluteWithin = 10.0;

}  // namespace

std::shared_ptr<DeviceFeed> DeviceFeed::make(DeviceInput input, MediaType type) {
    return std::shared_ptr<DeviceFeed>(new DeviceFeed(std::move(input), type));
}

DeviceFeed::~DeviceFeed() {
    stop();
}

void DeviceFeed::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || ended_) return;
    thread_ = std::thread([this] { run(); });
}

// The flag is set under the mutex so that a thread about to wait cannot miss the wake-up. On the
// feed's own thread, as when a sink calls this, the join is skipped because a thread cannot join
// itself.
void DeviceFeed::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void DeviceFeed::addSink(const std::shared_ptr<FeedSink>& sink) {
    bool ended = false;
    {
        // The test of ended_ and the insertion share one lock, and run() sets ended_ under it
        // before notifying, so a sink cannot slip in between and miss ended().
        std::lock_guard lock(mutex_);
        ended = ended_;
        if (!ended) sinks_.push_back(sink);
    }
    if (ended) sink->ended(type_);
}

std::optional<FeedPicture> DeviceFeed::latestPicture() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::string DeviceFeed::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

template <class F>
void DeviceFeed::forEachSink(F f) {
    // Strong references keep the sinks alive through their calls, and with the lock dropped a sink
    // may call addSink() or latestPicture() without deadlock.
    std::vector<std::shared_ptr<FeedSink>> live;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(sinks_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : sinks_) {
            if (auto sink = weak.lock()) live.push_back(std::move(sink));
        }
    }
    for (const auto& sink : live) f(*sink);
}

void DeviceFeed::run() {
    std::atomic<bool> abort{false};
    auto stopRequested = [&] {
        std::lock_guard lock(mutex_);
        if (stopping_) abort = true;
        return stopping_;
    };
    auto finish = [&](std::string error) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            if (!error.empty()) error_ = std::move(error);
        }
        forEachSink([this](FeedSink& sink) { sink.ended(type_); });
        std::lock_guard lock(mutex_);
        sinks_.clear();
    };

    std::string error;
    Engine* media = stopRequested() ? nullptr : engine(&error);
    std::unique_ptr<DeviceReader> reader = media ? media->openDevice(input_, type_, &abort, &error) : nullptr;
    if (!reader) {
        finish(error);
        return;
    }
    std::optional<double> offset;

    // Places a timestamp on the capture clock and waits until then (a source faster than real time).
    auto stamp = [&](std::optional<double> ts) -> std::optional<double> {
        const double now = base::now();
        const double t = ts ? *ts : now;
        // The first frame settles the offset for good. With now = 1000 and a first timestamp of 3,
        // the offset is 997 and a later 3.5 lands at 1000.5; a first timestamp of 999.8 is within
        // the limit and stays 999.8.
        if (!offset) offset = std::abs(t - now) < kAbsoluteWithin ? 0.0 : now - t;
        const double at = t + *offset;
        if (at > now) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(at - now), [&] { return stopping_; });
            if (stopping_) return std::nullopt;
        }
        return at;
    };

    while (!stopRequested()) {
        std::string failure;
        const DeviceReader::Step step = reader->read(&failure);
        if (step == DeviceReader::Step::Again) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(5), [&] { return stopping_; });
            continue;
        }
        if (step == DeviceReader::Step::End) {
            // A failure that arrives after a stop request is dropped, so a deliberate stop leaves
            // error() empty.
            if (!stopRequested()) error = failure;
            break;
        }
        if (step == DeviceReader::Step::Skipped) continue;
        bool stop = false;
        std::optional<double> ts;
        while (!stop && reader->nextFrame(&ts)) {
            const auto at = stamp(ts);
            if (!at) {
                stop = true;
            } else if (type_ == MediaType::Video) {
                if (auto argb = reader->picture()) {
                    const FeedPicture picture{*at, std::move(argb)};
                    {
                        std::lock_guard lock(mutex_);
                        latest_ = picture;
                    }
                    forEachSink([&](FeedSink& sink) { sink.picture(picture); });
                }
            } else {
                FeedSound sound{*at, reader->sound()};
                if (!sound.samples.empty()) forEachSink([&](FeedSink& sink) { sink.sound(sound); });
            }
        }
        if (stop) break;
    }
    // The reader is destroyed before the sinks hear ended().
    reader.reset();
    finish(error);
}

// The reader opened here is dropped on return. No abort flag is passed, so a blocking open cannot
// be interrupted.
bool probeDevice(const DeviceInput& input, MediaType type, std::string* error) {
    Engine* media = engine(error);
    return media && media->openDevice(input, type, nullptr, error) != nullptr;
}

}  // namespace media::detail
