/*
 * Plays local or downloaded movies against a clock kept in the PlayerItem: position_ plus the time
 * since anchorClock_ multiplied by rate_. The item probes its asset on a background queue and
 * reports on the main queue; once it is ready, the Player starts a Decoder whose thread reads
 * pictures into a short queue. Two Player timers drive the time observers and the picture display,
 * and PlayerLayer draws the latest picture. The decoding thread reaches the Player by posting
 * tasks to the main queue, and seek generations discard answers that come too late.
 */
#include "media/Player.h"

#include <SDL.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/Clock.h"
#include "base/Http.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "gfx/Painter.h"
#include "media/Engine.h"
#include "ui/Application.h"

namespace media {

namespace {

// Absorbs rounding when a time is divided by an interval: 0.3 / 0.1 gives 2.9999999999999996,
// which floor alone would turn into 2 instead of 3.
constexpr double kEpsilon = 1e-6;
// Upper bound on decoded pictures waiting in the queue; it limits memory, since each one is a full
// uncompressed image.
constexpr size_t kFramesAhead = 12;
constexpr double kDownloadTimeout = 120;

// Turns %XX into the byte it names, so "a%20b" becomes "a b" (hex 20 is 32). A percent sign
// without two hex digits after it, as in "100%", is kept as it stands.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string lowered(std::string text) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- Observation

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // The observer held so far is removed before the other's removal is taken over; exchange
        // empties the source, so one registration is not removed twice.
        reset();
        remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
}

void Observation::reset() {
    // The member is emptied before the call, so a second or nested reset() finds nothing to run.
    if (auto remove = std::exchange(remove_, nullptr)) remove();
}

// ---- Asset

std::shared_ptr<Asset> Asset::withURL(const std::string& url) {
    auto asset = std::shared_ptr<Asset>(new Asset());
    asset->url_ = url;
    // The scheme is matched on a lowered copy, while the path is cut from the original, because
    // file names may be case-sensitive.
    const std::string lower = lowered(url);
    if (startsWith(lower, "http://") || startsWith(lower, "https://")) {
        asset->remote_ = true;
    } else if (startsWith(lower, "file://")) {
        std::string rest = url.substr(7);
        // Drops the nine letters of the host and keeps the slash: "localhost/tmp/a.mov" becomes
        // "/tmp/a.mov".
        if (startsWith(lowered(rest), "localhost/")) rest = rest.substr(9);
        asset->file_ = percentDecoded(rest);
    } else {
        // Without a known scheme the text is taken as a plain path and is not percent-decoded.
        asset->file_ = url;
    }
    return asset;
}

std::shared_ptr<Asset> Asset::withFile(const std::filesystem::path& file) {
    auto asset = std::shared_ptr<Asset>(new Asset());
    asset->url_ = file.string();
    asset->file_ = file;
    return asset;
}

// ---- PlayerItem

struct PlayerItem::Probe {
    // When set, loaded() uses nothing else from the probe but the downloaded path.
    std::optional<Error> error;
    double duration = 0;
    bool video = false;
    bool audio = false;
    gfx::Size size;
    double frameRate = 30;
    std::filesystem::path file;
    // Temporary copy of a remote asset, empty for a local one. Its path travels with the probe so
    // that whoever receives the result can delete the file.
    std::filesystem::path downloaded;
};

namespace {

PlayerItem::Probe probeFile(const std::filesystem::path& file);

// Blocks until the whole body has arrived, so it is run on a background queue. On success the
// caller owns the temporary file; on failure the path is empty and *error is set.
std::filesystem::path download(const std::string& url, std::optional<Error>* error) {
    base::http::Request request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = kDownloadTimeout;
    const auto response = base::http::send(request);
    if (!response || response->status < 200 || response->status >= 300) {
        *error = Error{ErrorCode::DownloadFailed,
                       response ? "the server answered " + std::to_string(response->status) : "no answer"};
        return {};
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-movie-XXXXXX").string();
    // mkstemp replaces the X's in the buffer itself and creates the file, which reserves the name.
    // The stream below reopens it by that name.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = Error{ErrorCode::DownloadFailed, "no temporary file"};
        return {};
    }
    ::close(fd);
    std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
    out.write(response->body.data(), std::streamsize(response->body.size()));
    // Closing before the test flushes the buffer, so a write that fails at the last moment, on a
    // full disk for instance, is noticed too.
    out.close();
    if (!out) {
        std::error_code ignored;
        std::filesystem::remove(pattern, ignored);
        *error = Error{ErrorCode::DownloadFailed, "the download could not be stored"};
        return {};
    }
    return pattern;
}

PlayerItem::Probe probeFile(const std::filesystem::path& file) {
    PlayerItem::Probe probe;
    probe.file = file;
    std::string why;
    detail::Engine* media = detail::engine(&why);
    if (!media) {
        probe.error = Error{ErrorCode::MediaUnavailable, why};
        return probe;
    }
    const detail::MovieProbe found = media->probeMovie(file);
    if (!found.error.empty()) {
        probe.error = Error{ErrorCode::InputUnreadable, found.error};
        return probe;
    }
    probe.duration = found.duration;
    probe.video = found.video;
    probe.audio = found.audio;
    probe.size = {double(found.width), double(found.height)};
    probe.frameRate = found.frameRate;
    return probe;
}

template <class List, class... Args>
void notifyAll(const List& list, Args&&... args) {
    // The copy also keeps a callback alive while it removes itself. The live list is checked again
    // before each call: if the first observer removes the second, the second is still in the copy
    // but is skipped. Observers added meanwhile are not in the copy and wait for the next notice.
    auto copy = list;  // an observer may remove itself or others
    for (const auto& entry : copy) {
        const uint64_t id = entry.first;
        const bool present =
            std::any_of(list.begin(), list.end(), [id](const auto& e) { return e.first == id; });
        if (present) entry.second(args...);
    }
}

}  // namespace

PlayerItem::PlayerItem(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}

std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<Asset> asset) {
    auto item = std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
    // Loading takes weak_from_this(), which is empty inside a constructor, so it can start only
    // once the shared_ptr exists.
    item->load();
    return item;
}

// The item owns the downloaded copy and deletes it with itself; a local asset leaves downloaded_
// empty and its file untouched.
PlayerItem::~PlayerItem() {
    if (!downloaded_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(downloaded_, ignored);
    }
}

void PlayerItem::load() {
    if (!asset_) {
        Probe probe;
        probe.error = Error{ErrorCode::InputUnreadable, "no asset"};
        // The failure is posted rather than set here, so it takes the same route through loaded()
        // as other results.
        base::mainQueue().async([weak = weak_from_this(), probe] {
            if (auto self = weak.lock()) self->loaded(probe);
        });
        return;
    }
    // Holds the asset strongly but the item weakly: a slow download does not keep an abandoned
    // item alive.
    base::globalQueue().async([weak = weak_from_this(), asset = asset_] {
        Probe probe;
        if (asset->isRemote()) {
            std::optional<Error> error;
            const auto file = download(asset->url(), &error);
            if (error) {
                probe.error = error;
            } else {
                probe = probeFile(file);
                // Set after the assignment above, which replaces the whole probe. It is set even
                // when probing failed, so the file is still cleaned up.
                probe.downloaded = file;
            }
        } else {
            probe = probeFile(asset->file());
        }
        base::mainQueue().async([weak, probe] {
            if (auto self = weak.lock()) {
                // The item is gone and its destructor cannot delete the download, so that happens
                // here.
                self->loaded(probe);
            } else if (!probe.downloaded.empty()) {
                std::error_code ignored;
                std::filesystem::remove(probe.downloaded, ignored);
            }
        });
    });
}

void PlayerItem::loaded(const Probe& probe) {
    // Recorded before the error check, so the destructor also removes a download that could not be
    // read.
    downloaded_ = probe.downloaded;
    if (probe.error) {
        error_ = probe.error;
        status_ = PlayerItemStatus::Failed;
        notifyAll(statusObservers_, status_);
        return;
    }
    // Everything an observer may read is filled in before the status notice, because the Player
    // starts its decoder from inside that notice. Range observers are told after the status
    // observers.
    mediaFile_ = probe.file;
    duration_ = probe.duration;
    hasVideo_ = probe.video;
    hasAudio_ = probe.audio;
    size_ = probe.size;
    frameRate_ = probe.frameRate;
    status_ = PlayerItemStatus::ReadyToPlay;
    notifyAll(statusObservers_, status_);
    loaded_ = {TimeRange{0, probe.duration}};
    notifyAll(rangeObservers_, loaded_);
}

// With position 10, rate 1 and an anchor 2.5 seconds old this gives 12.5, or 12 if the movie lasts
// 12 seconds. While rate_ is 0 the position stands still.
double PlayerItem::currentTime() const {
    double t = position_;
    if (rate_ > 0) t += (base::now() - anchorClock_) * rate_;
    if (duration_) t = std::min(t, *duration_);
    return std::max(t, 0.0);
}

Observation PlayerItem::observeStatus(std::function<void(PlayerItemStatus)> observer) {
    const uint64_t id = ++nextObserver_;
    statusObservers_.emplace_back(id, std::move(observer));
    // Removal goes by id, since positions shift as others leave, and does nothing once the item
    // has been destroyed.
    return Observation([weak = weak_from_this(), id] {
        if (auto self = weak.lock())
            std::erase_if(self->statusObservers_, [id](const auto& e) { return e.first == id; });
    });
}

Observation PlayerItem::observeLoadedTimeRanges(std::function<void(const std::vector<TimeRange>&)> observer) {
    const uint64_t id = ++nextObserver_;
    rangeObservers_.emplace_back(id, std::move(observer));
    return Observation([weak = weak_from_this(), id] {
        if (auto self = weak.lock())
            std::erase_if(self->rangeObservers_, [id](const auto& e) { return e.first == id; });
    });
}

// ---- the decoder

struct Player::Decoder {
    // The file, the player and the sound flag are set before start() and then left alone, so the
    // decoding thread reads them without the lock.
    std::filesystem::path file;
    std::weak_ptr<Player> player;
    bool sound = false;

    std::thread thread;
    // Guards stop, seekRequest and frames, which the main thread and the decoding thread share.
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    std::optional<std::pair<double, uint64_t>> seekRequest;  // target, generation
    std::deque<std::pair<double, gfx::Image>> frames;
    bool playing = false;

    // Decoding thread only.
    std::unique_ptr<detail::MovieReader> reader;
    SDL_AudioDeviceID device = 0;

    // Stop is set under the lock so that the waiting thread cannot miss it. The device is closed
    // after the join, because until then the thread may still queue samples on it.
    ~Decoder() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
        if (device) SDL_CloseAudioDevice(device);
    }

    // Main thread, before start(): SDL keeps per-thread state for the threads that call into it, so
    // the subsystem and the device are set up here and the decoding thread only queues samples.
    void openSoundDevice() {
        // On failure device stays 0, which the rest of the decoder takes as no sound; pictures
        // still play.
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have{};
        // A null name picks the default device. Allowing no changes makes SDL convert to the
        // hardware's format, so queued data stays 16-bit stereo at 44100 Hz.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device) SDL_PauseAudioDevice(device, playing ? 0 : 1);
    }

    void start() {
        thread = std::thread([this] { run(); });
    }

    void requestSeek(double target, uint64_t generation) {
        {
            std::lock_guard lock(mutex);
            // Overwrites a request not yet served, so during quick scrubbing only the newest
            // target is decoded. Clearing the queue under the same lock removes pictures from the
            // old position.
            seekRequest = {target, generation};
            frames.clear();
        }
        cv.notify_all();
    }

    void setPlaying(bool on) {
        std::lock_guard lock(mutex);
        playing = on;
        if (device) SDL_PauseAudioDevice(device, on ? 0 : 1);
    }

    // At the end of the movie: nothing more is read, but the sound already handed to the device
    // plays out to its last sample.
    void playOut() {
        std::lock_guard lock(mutex);
        playing = false;
    }

    // The newest decoded frame due at `time`, dropping older ones.
    std::optional<gfx::Image> takeFrame(double time, double halfFrame) {
        std::optional<gfx::Image> due;
        {
            std::lock_guard lock(mutex);
            // At time 1.000 and 30 pictures a second, half a frame is 0.017: queued pictures at
            // 0.967 and 1.000 are taken and the second is returned, while 1.033 stays for a later
            // tick.
            while (!frames.empty() && frames.front().first <= time + halfFrame) {
                due = std::move(frames.front().second);
                frames.pop_front();
            }
        }
        // Room has been made in the queue, so the decoding thread may have work again.
        if (due) cv.notify_all();
        return due;
    }

    bool open() {
        detail::Engine* media = detail::engine();
        if (!media) return false;
        detail::SoundOut out;
        if (sound && device) {
            out = [device = device](const int16_t* samples, int sampleFrames) {
                // SDL counts bytes: one sample frame is two channels of two bytes, so four.
                SDL_QueueAudio(device, samples, Uint32(sampleFrames) * 4);
            };
        }
        reader = media->openMovie(file, std::move(out));
        return reader != nullptr;
    }

    gfx::Image picture() {
        const int w = reader->pictureWidth();
        const int h = reader->pictureHeight();
        if (w <= 0 || h <= 0) return {};
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        // Cairo returns an error surface rather than null, so the status is checked before the
        // pixels are touched, and destroying it is right in both cases.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            !reader->copyPicture(cairo_image_surface_get_data(surface),
                                 cairo_image_surface_get_stride(surface))) {
            cairo_surface_destroy(surface);
            return {};
        }
        // The pixels were written directly, and cairo must be told before the surface is used
        // again.
        cairo_surface_mark_dirty(surface);
        gfx::Image image = gfx::Image::fromSurface(surface);
        cairo_surface_destroy(surface);
        return image;
    }

    void post(std::function<void(Player&)> task) {
        // Holds the player weakly, so a task still queued when the player dies does nothing.
        base::mainQueue().async([weak = player, task = std::move(task)] {
            if (auto self = weak.lock()) task(*self);
        });
    }

    void doSeek(double target, uint64_t generation) {
        reader->seek(target);
        // Sound queued for the old position would otherwise play on after the jump.
        if (device) SDL_ClearQueuedAudio(device);
        if (!reader->hasPicture()) {
            // There is no picture to show, but the empty image still completes the pending seek.
            post([generation](Player& p) { p.seekLanded(generation, {}); });
            return;
        }
        const double halfFrame = 0.5 / std::max(1.0, reader->frameRate());
        gfx::Image shown;
        // Reads forward to the first picture within half a frame of the target: for 5.000 at 30
        // pictures a second, 4.967 is passed over and 5.000 ends the loop. If the movie ends
        // first, the last picture read is shown.
        while (reader->nextPicture()) {
            shown = picture();
            if (reader->pictureTime() >= target - halfFrame) break;
        }
        post([generation, shown](Player& p) { p.seekLanded(generation, shown); });
    }

    // Without a picture the sound alone is read, about a second ahead of the device.
    bool soundWanted() const {
        // 44100 sample frames of 4 bytes make 176400 bytes, one second of sound.
        return !reader->hasPicture() && reader->hasSound() && device && !reader->atEnd() &&
               SDL_GetQueuedAudioSize(device) < 44100 * 4;
    }

    void run() {
        // When opening fails the thread stays in its loop, so that seeks are still answered and
        // their completions run.
        const bool opened = open();
        const bool soundOnly = opened && !reader->hasPicture() && reader->hasSound();
        for (;;) {
            std::unique_lock lock(mutex);
            auto due = [&] {
                return stop || seekRequest ||
                       (opened && reader->hasPicture() && !reader->atEnd() && frames.size() < kFramesAhead) ||
                       (soundOnly && soundWanted());
            };
            if (soundOnly) {
                // The device drains its queue without signalling the condition variable, so sound
                // alone is polled ten times a second.
                cv.wait_for(lock, std::chrono::milliseconds(100), due);
            } else {
                cv.wait(lock, due);
            }
            if (stop) break;
            if (seekRequest) {
                const double target = seekRequest->first;
                const uint64_t generation = seekRequest->second;
                seekRequest.reset();
                // Decoding runs unlocked; otherwise the main thread would wait in takeFrame() or
                // requestSeek() for a whole picture.
                lock.unlock();
                if (opened) {
                    doSeek(target, generation);
                } else {
                    post([generation](Player& p) { p.seekLanded(generation, {}); });
                }
                continue;
            }
            if (soundOnly) {
                const bool wanted = soundWanted();
                lock.unlock();
                if (wanted) reader->nextSound();
                continue;
            }
            if (!opened || !reader->hasPicture()) continue;
            lock.unlock();
            if (!reader->nextPicture()) continue;
            const double pts = reader->pictureTime();
            gfx::Image image = picture();
            lock.lock();
            // A seek that came in while this picture was decoded has already cleared the queue;
            // the picture belongs to the old position and is dropped.
            if (!seekRequest) frames.emplace_back(pts, std::move(image));
        }
        // Released here, so the reader is opened, used and destroyed on the decoding thread.
        reader.reset();
    }
};

// ---- Player

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item) {
    auto player = std::shared_ptr<Player>(new Player());
    if (item) player->attach(std::move(item));
    player->background_ = base::NotificationCenter::defaultCenter().add(
        ui::kApplicationDidEnterBackgroundNotification, nullptr,
        [weak = player->weak_from_this()](const base::Notification&) {
            if (auto self = weak.lock()) self->pause();
        });
    return player;
}

Player::~Player() {
    // Dropped before detach(), so completions still pending are not called when the player is
    // destroyed.
    seeks_.clear();
    detach();
}

void Player::attach(std::shared_ptr<PlayerItem> item) {
    item_ = std::move(item);
    atEnd_ = false;
    item_->rate_ = 0;
    // An item keeps its position between players. While the duration is unknown, the position
    // serves as its own upper limit and stays as it is.
    item_->position_ = std::clamp(item_->position_, 0.0, item_->duration_.value_or(item_->position_));
    itemStatus_ = item_->observeStatus([weak = weak_from_this()](PlayerItemStatus) {
        if (auto self = weak.lock()) self->itemStatusChanged();
    });
    // An item that finished loading earlier has already sent its status notice, so the player acts
    // on it directly.
    if (item_->status() != PlayerItemStatus::Unknown) itemStatusChanged();
}

void Player::detach() {
    if (timeline_) timeline_->invalidate();
    if (frames_) frames_->invalidate();
    timeline_.reset();
    frames_.reset();
    decoder_.reset();   // joins the decoding thread
    ++seekGeneration_;  // what the old decoder posted no longer lands
    cancelSeeks();
    itemStatus_.reset();
    if (item_) {
        // The elapsed time is folded into the position before the rate is zeroed; in the other
        // order the item would fall back to its last anchor.
        item_->position_ = item_->currentTime();
        item_->rate_ = 0;
    }
    item_.reset();
    frame_ = {};
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    if (item == item_) return;
    // Observers are told while the old item is still attached. rate_ is not touched here, so a
    // playing player starts the new item when that is ready.
    notifyAll(replacementObservers_, item);
    detach();
    for (const auto& display : displays_) {
        if (auto view = display.lock()) view->setNeedsDisplay();
    }
    if (item) attach(std::move(item));
}

Observation Player::observeItemReplacement(std::function<void(const std::shared_ptr<PlayerItem>&)> observer) {
    const uint64_t id = ++nextObserver_;
    replacementObservers_.emplace_back(id, std::move(observer));
    return Observation([weak = weak_from_this(), id] {
        if (auto self = weak.lock())
            std::erase_if(self->replacementObservers_, [id](const auto& e) { return e.first == id; });
    });
}

void Player::cancelSeeks() {
    // The list is moved out and completions are posted rather than called, so they cannot re-enter
    // seek() or detach() halfway.
    auto pending = std::move(seeks_);
    seeks_.clear();
    for (auto& entry : pending) {
        if (auto completion = std::move(entry.second))
            base::mainQueue().async([completion] { completion(false); });
    }
}

void Player::itemStatusChanged() {
    if (!item_) return;
    if (item_->status() == PlayerItemStatus::Failed) {
        cancelSeeks();
        return;
    }
    if (item_->status() != PlayerItemStatus::ReadyToPlay || decoder_) return;
    // The duration is known only now and may have limited the position, so each observer's last
    // multiple is worked out again.
    for (auto& observer : timeObservers_)
        observer.last = std::floor(currentTime() / observer.interval + kEpsilon);
    startDecoder();
    // play() came before the item was ready: anchor() held the item's rate at 0 then, and the
    // clock starts here, without counting the loading time.
    if (rate_ > 0) {
        anchor();
        reschedule();
    }
}

void Player::startDecoder() {
    decoder_ = std::make_shared<Decoder>();
    decoder_->file = item_->mediaFile();
    decoder_->player = weak_from_this();
    decoder_->sound = item_->hasAudio() && SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // Set before openSoundDevice(), which reads it to decide whether the device starts paused.
    decoder_->playing = rate_ > 0;
    if (decoder_->sound) decoder_->openSoundDevice();
    decoder_->start();
    // The first picture comes as a seek to where the item stands.
    decoder_->requestSeek(item_->position_, seekGeneration_);
}

// Restarts the clock at the present position. It must run before a rate change takes effect, since
// elapsed time is counted at the old rate. An item that is not ready, or is at its end, gets rate
// 0 even if the player's rate_ is 1.
void Player::anchor() {
    if (!item_) return;
    item_->position_ = item_->currentTime();
    item_->anchorClock_ = base::now();
    item_->rate_ = (item_->status() == PlayerItemStatus::ReadyToPlay && !atEnd_) ? rate_ : 0;
}

void Player::play() {
    if (atEnd_) return;  // stays paused at the end until a seek moves it back
    // Nothing plays while the application is in the background.
    if (ui::Application::shared().state() == ui::ApplicationState::Background) return;
    rate_ = 1;
    anchor();
    if (decoder_) decoder_->setPlaying(!atEnd_);
    reschedule();
}

void Player::pause() {
    anchor();
    rate_ = 0;
    if (item_) item_->rate_ = 0;
    if (decoder_) decoder_->setPlaying(false);
    reschedule();
}

double Player::currentTime() const {
    return item_ ? item_->currentTime() : 0;
}

void Player::seek(double seconds, std::function<void(bool finished)> completion) {
    if (!item_ || item_->status() == PlayerItemStatus::Failed) {
        if (completion) base::mainQueue().async([completion] { completion(false); });
        return;
    }
    cancelSeeks();
    // With no duration yet, 7 stays 7 and -3 becomes 0; the limit is applied once the duration is
    // known.
    const double target = std::clamp(seconds, 0.0, item_->duration_.value_or(std::max(seconds, 0.0)));
    item_->position_ = target;
    // Reset before anchor(), which would otherwise add the time since the previous anchor to the
    // target.
    item_->anchorClock_ = base::now();
    atEnd_ = false;
    anchor();
    // Seeking to 4.2 with an interval of 1 sets 4, so the next call comes at 5. Multiples jumped
    // over are not reported, and after a backward seek they are reported again.
    for (auto& observer : timeObservers_) observer.last = std::floor(target / observer.interval + kEpsilon);
    const uint64_t generation = ++seekGeneration_;
    seeks_.emplace_back(generation, std::move(completion));
    if (decoder_) {
        decoder_->setPlaying(rate_ > 0);
        decoder_->requestSeek(target, generation);
    }
    reschedule();
}

void Player::seekLanded(uint64_t generation, gfx::Image frame) {
    // If seek 4 follows seek 3, the answer to 3 is ignored here, and its completion has already
    // been given false by cancelSeeks().
    if (generation != seekGeneration_) return;
    if (!frame.empty()) showFrame(std::move(frame));
    // Moved out first, because a completion may call seek() and add a new entry.
    auto pending = std::move(seeks_);
    seeks_.clear();
    for (auto& [id, completion] : pending) {
        if (completion) completion(id == generation);
    }
}

uint64_t Player::addPeriodicTimeObserver(double interval, std::function<void(double)> observer) {
    // An interval of zero would divide by zero below, and a negative one would have no next
    // multiple.
    if (interval <= 0) interval = 1;
    const uint64_t id = ++nextObserver_;
    timeObservers_.push_back(
        {id, interval, std::move(observer), std::floor(currentTime() / interval + kEpsilon)});
    reschedule();
    return id;
}

void Player::removeTimeObserver(uint64_t id) {
    // The pending timer is left alone: at worst it fires with nobody due, and onTimeline()
    // schedules the next one.
    std::erase_if(timeObservers_, [id](const TimeObserver& o) { return o.id == id; });
}

// Sets a single one-shot timer for the next multiple or the end, whichever is first: at 3.4 with
// interval 1 and duration 3.8 the delay is 0.4. It must run again whenever the rate, the position
// or the observers change what comes next. The repeating picture timer is kept if it already runs.
void Player::reschedule() {
    if (timeline_) timeline_->invalidate();
    timeline_.reset();
    const bool playing = rate_ > 0 && item_ && item_->status() == PlayerItemStatus::ReadyToPlay && !atEnd_;
    if (!playing) {
        if (frames_) frames_->invalidate();
        frames_.reset();
        return;
    }
    const double now = currentTime();
    double next = item_->duration_.value_or(now);
    for (const auto& observer : timeObservers_)
        next = std::min(next, (observer.last + 1) * observer.interval);
    const double delay = std::max(0.0, (next - now) / rate_);
    timeline_ = base::Timer::scheduled(delay, false, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->onTimeline();
    });
    if (!frames_ && item_->hasVideo()) {
        frames_ =
            base::Timer::scheduled(1.0 / std::max(1.0, item_->frameRate_), true, [weak = weak_from_this()] {
                if (auto self = weak.lock()) self->onFrameTick();
            });
    }
}

void Player::onTimeline() {
    // A callback may drop the last outside reference to the player.
    auto keep = shared_from_this();
    if (!item_) return;
    const double now = currentTime();
    auto observers = timeObservers_;
    std::vector<uint64_t> told;
    for (auto& observer : observers) {
        const double index = std::floor(now / observer.interval + kEpsilon);
        auto live = std::find_if(timeObservers_.begin(), timeObservers_.end(),
                                 [&](const TimeObserver& o) { return o.id == observer.id; });
        // Skips an observer removed by an earlier callback, and one whose next multiple has not
        // been reached, as when the timer fires slightly early.
        if (live == timeObservers_.end() || index <= live->last) continue;
        // Updated before the callback, which may seek and set a new value, or change the list so
        // that this iterator is no longer valid.
        live->last = index;
        told.push_back(observer.id);
        observer.callback(now);
        if (!item_) return;
    }
    const auto duration = item_->duration_;
    if (duration && now >= *duration - kEpsilon && !atEnd_) {
        // Takes the last due picture now, because reschedule() below stops the picture timer.
        onFrameTick();
        atEnd_ = true;
        item_->position_ = *duration;
        item_->rate_ = 0;
        rate_ = 0;
        if (decoder_) decoder_->playOut();
        reschedule();
        // Playback stops: every observer hears where, the end itself, once (also between multiples).
        for (auto& observer : std::vector<TimeObserver>(timeObservers_)) {
            const bool present = std::any_of(timeObservers_.begin(), timeObservers_.end(),
                                             [&](const TimeObserver& o) { return o.id == observer.id; });
            // With interval 1, a movie of 4 seconds has just reported 4 above and is not repeated;
            // one of 4.5 seconds reports 4.5 here.
            if (!present || std::find(told.begin(), told.end(), observer.id) != told.end()) continue;
            observer.callback(*duration);
            if (!item_) return;
        }
        // Keeps the item alive during the notification, whose receivers may replace it.
        auto item = item_;
        base::NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, item.get());
        return;
    }
    reschedule();
}

void Player::onFrameTick() {
    if (!decoder_ || !item_) return;
    const double half = 0.5 / std::max(1.0, item_->frameRate_);
    if (auto frame = decoder_->takeFrame(currentTime(), half)) showFrame(std::move(*frame));
}

void Player::showFrame(gfx::Image frame) {
    frame_ = std::move(frame);
    // Views are held weakly, so the dead ones are cleared out whenever a picture arrives.
    std::erase_if(displays_, [](const auto& weak) { return weak.expired(); });
    for (const auto& display : displays_) {
        if (auto view = display.lock()) view->setNeedsDisplay();
    }
}

void Player::addDisplay(const std::shared_ptr<ui::View>& view) {
    displays_.push_back(view);
}

// ---- PlayerLayer

PlayerLayer::PlayerLayer() {
    setBackgroundColor(gfx::Color::rgb(0, 0, 0));
    setClipsToBounds(true);
}

PlayerLayer::PlayerLayer(std::shared_ptr<Player> player) : PlayerLayer() {
    player_ = std::move(player);
}

void PlayerLayer::didMake() {
    // Registration waits for this call because shared_from_this() does not work in the
    // constructor.
    if (player_) player_->addDisplay(shared_from_this());
}

void PlayerLayer::setPlayer(std::shared_ptr<Player> player) {
    player_ = std::move(player);
    if (player_) player_->addDisplay(shared_from_this());
    setNeedsDisplay();
}

void PlayerLayer::setVideoGravity(gfx::ContentMode gravity) {
    gravity_ = gravity;
    setNeedsDisplay();
}

void PlayerLayer::setPictureInsets(const gfx::EdgeInsets& insets) {
    insets_ = insets;
    setNeedsDisplay();
}

void PlayerLayer::setStillPicture(gfx::Image picture) {
    still_ = std::move(picture);
    setNeedsDisplay();
}

// The player's picture wins over the still, which shows before the first picture and again after
// an item is replaced. The reference points into the player or this layer, so it should not be
// kept.
const gfx::Image& PlayerLayer::shownPicture() const {
    if (player_ && !player_->currentFrame().empty()) return player_->currentFrame();
    return still_;
}

ui::Rect PlayerLayer::pictureRect() const {
    const ui::Rect area = bounds().inset(insets_);
    const gfx::Image& shown = shownPicture();
    if (shown.empty()) {
        // Before the first picture the item's size gives the same layout in advance; with no size
        // known, the whole inset area is returned.
        const auto item = player_ ? player_->currentItem() : nullptr;
        const gfx::Size size = item ? item->presentationSize() : gfx::Size();
        if (size.width <= 0 || size.height <= 0) return area;
        return gfx::contentRect(gravity_, size, area).intersection(area);
    }
    // The intersection cuts off what a filling gravity places outside the area, matching the clip
    // in draw().
    return gfx::contentRect(gravity_, shown.size(), area).intersection(area);
}

void PlayerLayer::draw(gfx::Painter& painter, const ui::Rect& rect) {
    View::draw(painter, rect);
    const gfx::Image& shown = shownPicture();
    if (shown.empty()) return;
    painter.save();
    const ui::Rect area = bounds().inset(insets_);
    painter.clip(area);
    painter.drawImage(shown, area, gravity_);
    painter.restore();
}

}  // namespace media
