#include "media/Player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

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
#include "media/MovieWriter.h"

namespace media {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr size_t kFramesAhead = 12;
constexpr double kDownloadTimeout = 120;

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
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- Observation

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        reset();
        remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
}

void Observation::reset() {
    if (auto remove = std::exchange(remove_, nullptr)) remove();
}

// ---- Asset

std::shared_ptr<Asset> Asset::withURL(const std::string& url) {
    auto asset = std::shared_ptr<Asset>(new Asset());
    asset->url_ = url;
    const std::string lower = lowered(url);
    if (startsWith(lower, "http://") || startsWith(lower, "https://")) {
        asset->remote_ = true;
    } else if (startsWith(lower, "file://")) {
        std::string rest = url.substr(7);
        if (startsWith(lowered(rest), "localhost/")) rest = rest.substr(9);
        asset->file_ = percentDecoded(rest);
    } else {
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
    std::optional<Error> error;
    double duration = 0;
    bool video = false;
    bool audio = false;
    gfx::Size size;
    double frameRate = 30;
    std::filesystem::path file;
    std::filesystem::path downloaded;
};

namespace {

PlayerItem::Probe probeFile(const std::filesystem::path& file);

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
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = Error{ErrorCode::DownloadFailed, "no temporary file"};
        return {};
    }
    ::close(fd);
    std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
    out.write(response->body.data(), std::streamsize(response->body.size()));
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
    detail::quietLibraryLog();
    PlayerItem::Probe probe;
    probe.file = file;
    AVFormatContext* format = nullptr;
    const std::string path = file.string();
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        probe.error = Error{ErrorCode::InputUnreadable, "the movie cannot be opened"};
        return probe;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        probe.error = Error{ErrorCode::InputUnreadable, "the movie cannot be read"};
        return probe;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        if (!avcodec_find_decoder(par->codec_id)) continue;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !probe.video && par->width > 0) {
            probe.video = true;
            probe.size = {double(par->width), double(par->height)};
            const AVRational rate = format->streams[i]->avg_frame_rate;
            if (rate.num > 0 && rate.den > 0) probe.frameRate = av_q2d(rate);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            probe.audio = true;
        }
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        probe.duration = double(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    if (!probe.video && !probe.audio) {
        probe.error = Error{ErrorCode::InputUnreadable, "the movie holds no picture or sound to play"};
    } else if (probe.duration <= 0) {
        probe.error = Error{ErrorCode::InputUnreadable, "the movie has no length"};
    }
    return probe;
}

template <class List, class... Args>
void notifyAll(const List& list, Args&&... args) {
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
    item->load();
    return item;
}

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
        base::mainQueue().async([weak = weak_from_this(), probe] {
            if (auto self = weak.lock()) self->loaded(probe);
        });
        return;
    }
    base::globalQueue().async([weak = weak_from_this(), asset = asset_] {
        Probe probe;
        if (asset->isRemote()) {
            std::optional<Error> error;
            const auto file = download(asset->url(), &error);
            if (error) {
                probe.error = error;
            } else {
                probe = probeFile(file);
                probe.downloaded = file;
            }
        } else {
            probe = probeFile(asset->file());
        }
        base::mainQueue().async([weak, probe] {
            if (auto self = weak.lock()) {
                self->loaded(probe);
            } else if (!probe.downloaded.empty()) {
                std::error_code ignored;
                std::filesystem::remove(probe.downloaded, ignored);
            }
        });
    });
}

void PlayerItem::loaded(const Probe& probe) {
    downloaded_ = probe.downloaded;
    if (probe.error) {
        error_ = probe.error;
        status_ = PlayerItemStatus::Failed;
        notifyAll(statusObservers_, status_);
        return;
    }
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

double PlayerItem::currentTime() const {
    double t = position_;
    if (rate_ > 0) t += (base::now() - anchorClock_) * rate_;
    if (duration_) t = std::min(t, *duration_);
    return std::max(t, 0.0);
}

Observation PlayerItem::observeStatus(std::function<void(PlayerItemStatus)> observer) {
    const uint64_t id = ++nextObserver_;
    statusObservers_.emplace_back(id, std::move(observer));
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
    std::filesystem::path file;
    std::weak_ptr<Player> player;
    bool sound = false;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    std::optional<std::pair<double, uint64_t>> seekRequest;  // target, generation
    std::deque<std::pair<double, gfx::Image>> frames;
    bool playing = false;

    // Decoding thread only.
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    SDL_AudioDeviceID device = 0;
    bool eof = false;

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
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device) SDL_PauseAudioDevice(device, playing ? 0 : 1);
    }

    void start() {
        thread = std::thread([this] { run(); });
    }

    void requestSeek(double target, uint64_t generation) {
        {
            std::lock_guard lock(mutex);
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
            while (!frames.empty() && frames.front().first <= time + halfFrame) {
                due = std::move(frames.front().second);
                frames.pop_front();
            }
        }
        if (due) cv.notify_all();
        return due;
    }

    bool open() {
        const std::string path = file.string();
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex >= 0) video = openCodec(videoIndex);
        if (!video) videoIndex = -1;
        if (sound) {
            audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            if (audioIndex >= 0) audio = openCodec(audioIndex);
            if (!audio || !openSound()) audioIndex = -1;
        }
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        soundFrame = av_frame_alloc();
        return true;
    }

    AVCodecContext* openCodec(int index) {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, par);
        ctx->thread_count = 1;
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    }

    // The device is opened on the main thread (see openSoundDevice); here only the converter.
    bool openSound() {
        if (!device) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        return swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &audio->ch_layout,
                                   audio->sample_fmt, audio->sample_rate, 0, nullptr) >= 0 &&
               swr_init(swr) >= 0;
    }

    void close() {
        swr_free(&swr);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    void queueSound(AVFrame* decoded) {
        const int out = swr_get_out_samples(swr, decoded->nb_samples);
        std::vector<int16_t> buffer(size_t(std::max(out, 0)) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(buffer.data())};
        const int made = swr_convert(swr, planes, out, const_cast<const uint8_t**>(decoded->extended_data),
                                     decoded->nb_samples);
        if (made > 0) SDL_QueueAudio(device, buffer.data(), Uint32(made) * 4);
    }

    double seconds(int64_t pts) const {
        if (pts == AV_NOPTS_VALUE) return 0;
        const AVStream* stream = format->streams[videoIndex];
        int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return double(pts - start) * av_q2d(stream->time_base);
    }

    // Decodes the next picture into `frame`; false at the end of the movie.
    bool nextPicture() {
        for (;;) {
            const int rc = avcodec_receive_frame(video, frame);
            if (rc == 0) return true;
            if (rc == AVERROR_EOF || eof) return false;
            if (av_read_frame(format, packet) < 0) {
                eof = true;
                avcodec_send_packet(video, nullptr);
                drainSound();
                continue;
            }
            if (packet->stream_index == videoIndex) {
                avcodec_send_packet(video, packet);
            } else if (packet->stream_index == audioIndex && audio) {
                if (avcodec_send_packet(audio, packet) == 0) {
                    while (avcodec_receive_frame(audio, soundFrame) == 0) queueSound(soundFrame);
                }
            }
            av_packet_unref(packet);
        }
    }

    gfx::Image picture() {
        const int w = frame->width;
        const int h = frame->height;
        sws = sws_getCachedContext(sws, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return {};
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        uint8_t* dst[1] = {cairo_image_surface_get_data(surface)};
        const int dstStride[1] = {cairo_image_surface_get_stride(surface)};
        sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
        cairo_surface_mark_dirty(surface);
        gfx::Image image = gfx::Image::fromSurface(surface);
        cairo_surface_destroy(surface);
        return image;
    }

    void post(std::function<void(Player&)> task) {
        base::mainQueue().async([weak = player, task = std::move(task)] {
            if (auto self = weak.lock()) task(*self);
        });
    }

    void doSeek(double target, uint64_t generation) {
        if (videoIndex < 0) {
            if (format) {
                av_seek_frame(format, -1, int64_t(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
                eof = false;
                if (audio) avcodec_flush_buffers(audio);
                if (device) SDL_ClearQueuedAudio(device);
            }
            post([generation](Player& p) { p.seekLanded(generation, {}); });
            return;
        }
        const AVStream* stream = format->streams[videoIndex];
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const int64_t ts = start + int64_t(target / av_q2d(stream->time_base));
        av_seek_frame(format, videoIndex, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(video);
        if (audio) avcodec_flush_buffers(audio);
        if (device) SDL_ClearQueuedAudio(device);
        eof = false;
        const double halfFrame = 0.5 / std::max(1.0, av_q2d(stream->avg_frame_rate));
        gfx::Image shown;
        while (nextPicture()) {
            shown = picture();
            if (seconds(frame->best_effort_timestamp) >= target - halfFrame) break;
        }
        post([generation, shown](Player& p) { p.seekLanded(generation, shown); });
    }

    // Without a picture the sound alone is read, about a second ahead of the device.
    bool soundWanted() const {
        return videoIndex < 0 && audioIndex >= 0 && device && !eof &&
               SDL_GetQueuedAudioSize(device) < 44100 * 4;
    }

    // The sound decoder's last samples, held back until it hears the movie has ended.
    void drainSound() {
        if (!audio || audioIndex < 0) return;
        avcodec_send_packet(audio, nullptr);
        while (avcodec_receive_frame(audio, soundFrame) == 0) queueSound(soundFrame);
    }

    void nextSound() {
        if (av_read_frame(format, packet) < 0) {
            eof = true;
            drainSound();
            return;
        }
        if (packet->stream_index == audioIndex && avcodec_send_packet(audio, packet) == 0) {
            while (avcodec_receive_frame(audio, soundFrame) == 0) queueSound(soundFrame);
        }
        av_packet_unref(packet);
    }

    void run() {
        const bool opened = open();
        const bool soundOnly = opened && videoIndex < 0 && audioIndex >= 0;
        for (;;) {
            std::unique_lock lock(mutex);
            auto due = [&] {
                return stop || seekRequest ||
                       (opened && videoIndex >= 0 && !eof && frames.size() < kFramesAhead) ||
                       (soundOnly && soundWanted());
            };
            if (soundOnly) {
                cv.wait_for(lock, std::chrono::milliseconds(100), due);
            } else {
                cv.wait(lock, due);
            }
            if (stop) break;
            if (seekRequest) {
                const double target = seekRequest->first;
                const uint64_t generation = seekRequest->second;
                seekRequest.reset();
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
                if (wanted) nextSound();
                continue;
            }
            if (videoIndex < 0) continue;
            lock.unlock();
            if (!nextPicture()) continue;
            const double pts = seconds(frame->best_effort_timestamp);
            gfx::Image image = picture();
            lock.lock();
            if (!seekRequest) frames.emplace_back(pts, std::move(image));
        }
        close();
    }
};

// ---- Player

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item) {
    auto player = std::shared_ptr<Player>(new Player());
    if (item) player->attach(std::move(item));
    return player;
}

Player::~Player() {
    seeks_.clear();
    detach();
}

void Player::attach(std::shared_ptr<PlayerItem> item) {
    item_ = std::move(item);
    atEnd_ = false;
    item_->rate_ = 0;
    item_->position_ = std::clamp(item_->position_, 0.0, item_->duration_.value_or(item_->position_));
    itemStatus_ = item_->observeStatus([weak = weak_from_this()](PlayerItemStatus) {
        if (auto self = weak.lock()) self->itemStatusChanged();
    });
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
        item_->position_ = item_->currentTime();
        item_->rate_ = 0;
    }
    item_.reset();
    frame_ = {};
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    if (item == item_) return;
    detach();
    for (const auto& display : displays_) {
        if (auto view = display.lock()) view->setNeedsDisplay();
    }
    if (item) attach(std::move(item));
}

void Player::cancelSeeks() {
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
    for (auto& observer : timeObservers_)
        observer.last = std::floor(currentTime() / observer.interval + kEpsilon);
    startDecoder();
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
    decoder_->playing = rate_ > 0;
    if (decoder_->sound) decoder_->openSoundDevice();
    decoder_->start();
    // The first picture comes as a seek to where the item stands.
    decoder_->requestSeek(item_->position_, seekGeneration_);
}

void Player::anchor() {
    if (!item_) return;
    item_->position_ = item_->currentTime();
    item_->anchorClock_ = base::now();
    item_->rate_ = (item_->status() == PlayerItemStatus::ReadyToPlay && !atEnd_) ? rate_ : 0;
}

void Player::play() {
    if (atEnd_) return;  // stays paused at the end until a seek moves it back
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
    const double target = std::clamp(seconds, 0.0, item_->duration_.value_or(std::max(seconds, 0.0)));
    item_->position_ = target;
    item_->anchorClock_ = base::now();
    atEnd_ = false;
    anchor();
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
    if (generation != seekGeneration_) return;
    if (!frame.empty()) showFrame(std::move(frame));
    auto pending = std::move(seeks_);
    seeks_.clear();
    for (auto& [id, completion] : pending) {
        if (completion) completion(id == generation);
    }
}

uint64_t Player::addPeriodicTimeObserver(double interval, std::function<void(double)> observer) {
    if (interval <= 0) interval = 1;
    const uint64_t id = ++nextObserver_;
    timeObservers_.push_back(
        {id, interval, std::move(observer), std::floor(currentTime() / interval + kEpsilon)});
    reschedule();
    return id;
}

void Player::removeTimeObserver(uint64_t id) {
    std::erase_if(timeObservers_, [id](const TimeObserver& o) { return o.id == id; });
}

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
    auto keep = shared_from_this();
    if (!item_) return;
    const double now = currentTime();
    auto observers = timeObservers_;
    std::vector<uint64_t> told;
    for (auto& observer : observers) {
        const double index = std::floor(now / observer.interval + kEpsilon);
        auto live = std::find_if(timeObservers_.begin(), timeObservers_.end(),
                                 [&](const TimeObserver& o) { return o.id == observer.id; });
        if (live == timeObservers_.end() || index <= live->last) continue;
        live->last = index;
        told.push_back(observer.id);
        observer.callback(now);
        if (!item_) return;
    }
    const auto duration = item_->duration_;
    if (duration && now >= *duration - kEpsilon && !atEnd_) {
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
            if (!present || std::find(told.begin(), told.end(), observer.id) != told.end()) continue;
            observer.callback(*duration);
            if (!item_) return;
        }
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

ui::Rect PlayerLayer::pictureRect() const {
    const ui::Rect area = bounds().inset(insets_);
    if (!player_ || player_->currentFrame().empty()) {
        const auto item = player_ ? player_->currentItem() : nullptr;
        const gfx::Size size = item ? item->presentationSize() : gfx::Size();
        if (size.width <= 0 || size.height <= 0) return area;
        return gfx::contentRect(gravity_, size, area).intersection(area);
    }
    return gfx::contentRect(gravity_, player_->currentFrame().size(), area).intersection(area);
}

void PlayerLayer::draw(gfx::Painter& painter, const ui::Rect& rect) {
    View::draw(painter, rect);
    if (!player_ || player_->currentFrame().empty()) return;
    painter.save();
    const ui::Rect area = bounds().inset(insets_);
    painter.clip(area);
    painter.drawImage(player_->currentFrame(), area, gravity_);
    painter.restore();
}

}  // namespace media
