/*
 * Lists cameras and microphones, synthetic or real, shows their picture in a preview and records
 * takes to movie files. A session holds the inputs and, while it runs, keeps a feed open for each
 * real device among them. An output starts a take on the main thread; a timer then posts the time
 * reached to the take's strand, whose tasks run in order and do the encoding. Stopping posts a
 * last task that completes the file. Results return on the main queue, where the output lets go of
 * the take before the delegate is told.
 */
#include "media/Capture.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "gfx/Painter.h"
#include "media/DeviceFeed.h"
#include "media/Engine.h"
#include "media/Settings.h"
#include "media/Strand.h"
#include "media/Synthetic.h"

namespace media {

namespace {

// How often, on the process clock, a running take hands the frames and sound so far to its encoder.
constexpr double kChunkInterval = 0.1;
constexpr double kPreviewInterval = 1.0 / 15;
// How long a finishing take waits for a device's pictures and sound from before the stop.
constexpr double kDeviceLatency = 1.0;
// Where the stand-in's captions stand in the preview: clear of a screen's top row of buttons.
constexpr double kCaptionInset = 12;
constexpr double kCaptionTop = 80;

// The mutex guards every field. Devices are shared objects, so a session keeps using the ones it
// holds after the lists here have been replaced.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> cameras;
    std::shared_ptr<CaptureDevice> microphone;
    RecordingFault fault = RecordingFault::None;
    std::function<CaptureSetup()> pending;  // the set-up to make when the devices are first listed
};

// Allocated once and not freed, so it is still there for threads or static destructors that run
// while the process exits.
Registry& registry() {
    static Registry* r = [] {
        auto* made = new Registry();
        return made;
    }();
    return *r;
}

// The caller holds the lock. New device objects are made each time, so lock counts, torch and
// focus settings of earlier ones do not carry over. Ids follow the order of the set-up:
// "camera-0", "camera-1" and so on.
void install(Registry& r, const CaptureSetup& setup) {
    r.cameras.clear();
    int n = 0;
    for (const auto& camera : setup.cameras) {
        r.cameras.push_back(std::make_shared<CaptureDevice>("camera-" + std::to_string(n++), camera.name,
                                                            MediaType::Video, camera.position, camera.torch,
                                                            camera.focus, camera.device));
    }
    r.microphone = setup.microphone ? std::make_shared<CaptureDevice>(
                                          "microphone", "Microphone", MediaType::Audio,
                                          DevicePosition::Unspecified, false, false, setup.microphoneDevice)
                                    : nullptr;
}

// Puts the standard set-up in place once, before any other access, so a later configure call
// replaces it and is not overwritten by it.
Registry& installed() {
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        install(r, CaptureSetup::standard());
    });
    return registry();
}

// The registry with a pending set-up made and installed (outside the lock: it may probe devices).
Registry& listed() {
    Registry& r = installed();
    std::function<CaptureSetup()> choose;
    {
        std::lock_guard lock(r.mutex);
        // Taking the function out under the lock makes sure one caller runs it, once. A caller on
        // another thread meanwhile gets the devices installed before.
        choose = std::exchange(r.pending, nullptr);
    }
    if (choose) {
        const CaptureSetup setup = choose();
        std::lock_guard lock(r.mutex);
        install(r, setup);
    }
    return r;
}

}  // namespace

CaptureSetup CaptureSetup::standard() {
    CaptureSetup setup;
    // The empty last field marks a camera as synthetic: the session then opens no feed for it, and
    // its pictures are painted here. Back comes first and front last, which withoutFront and
    // withoutTorch rely on.
    setup.cameras = {{"Back Camera", DevicePosition::Back, true, true, std::nullopt},
                     {"Front Camera", DevicePosition::Front, false, false, std::nullopt}};
    return setup;
}

CaptureSetup CaptureSetup::none() {
    CaptureSetup setup;
    setup.microphone = false;
    return setup;
}

CaptureSetup CaptureSetup::withoutFront() {
    CaptureSetup setup = standard();
    // Removes the front camera by its place at the end of the standard list.
    setup.cameras.pop_back();
    return setup;
}

CaptureSetup CaptureSetup::withoutTorch() {
    CaptureSetup setup = standard();
    setup.cameras.front().torch = false;
    return setup;
}

CaptureSetup CaptureSetup::withExternalCamera() {
    CaptureSetup setup = standard();
    setup.cameras.push_back({"External Camera", DevicePosition::Unspecified, false, true, std::nullopt});
    return setup;
}

CaptureSetup CaptureSetup::devices(const DeviceInput& camera, std::optional<DeviceInput> microphone) {
    CaptureSetup setup;
    // A real camera claims no torch, no focus control and no position. It is therefore not
    // mirrored, and defaultDevice finds it as the first camera, not as the back one.
    setup.cameras = {{"Camera " + camera.name, DevicePosition::Unspecified, false, false, camera}};
    setup.microphone = microphone.has_value();
    setup.microphoneDevice = std::move(microphone);
    return setup;
}

namespace {

// "FORMAT:NAME", or a device path, which is V4L2's.
DeviceInput parseCamera(const std::string& camera) {
    // "v4l2:/dev/video0" splits into format and name at the first colon. A path under /dev is kept
    // whole even if it holds a colon, and a text that starts with a colon is taken as a V4L2 name.
    const auto colon = camera.find(':');
    if (camera.rfind("/dev/", 0) != 0 && colon != std::string::npos && colon > 0) {
        return {camera.substr(0, colon), camera.substr(colon + 1)};
    }
    return {"v4l2", camera};
}

}  // namespace

// Always gives a set-up that can record: when no real camera opens, the synthetic one is returned
// and the note says why. A named camera is the one candidate tried; an empty name searches the
// machine. The note stays empty when camera and microphone both open, or when "synthetic" was
// asked for.
CaptureSetup CaptureSetup::forCamera(const std::string& camera, std::string* note) {
    if (note) note->clear();
    if (camera == "synthetic") return standard();
    std::optional<DeviceInput> found;
    std::string why;
    if (!camera.empty()) {
        const DeviceInput input = parseCamera(camera);
        if (detail::probeDevice(input, MediaType::Video, &why)) found = input;
    } else {
        std::vector<std::string> paths;
        std::error_code ec;
        // With the error code given, a /dev that cannot be opened yields no entries instead of an
        // exception, and the search ends as if there were no camera.
        for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("video", 0) == 0) paths.push_back(entry.path().string());
        }
        // Directory order is unspecified, so sorting makes the choice repeatable. The order is
        // that of text: video10 comes before video2.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            std::string error;
            if (detail::probeDevice({"v4l2", path}, MediaType::Video, &error)) {
                found = DeviceInput{"v4l2", path};
                break;
            }
            // The first failure is the one reported; later cameras do not replace it.
            if (why.empty()) why = error;
        }
        if (!found && why.empty()) why = "no V4L2 camera on this machine";
    }
    if (!found) {
        if (note) *note = why + "; the synthetic camera records";
        return standard();
    }
    std::optional<DeviceInput> microphone;
    // The candidates are tried in this order and the first that opens is used, so ALSA serves when
    // PulseAudio does not.
    for (const DeviceInput& candidate : {DeviceInput{"pulse", "default"}, DeviceInput{"alsa", "default"}}) {
        std::string error;
        if (detail::probeDevice(candidate, MediaType::Audio, &error)) {
            microphone = candidate;
            break;
        }
    }
    if (!microphone && note) *note = "no microphone opens (PulseAudio or ALSA); takes have no sound";
    return devices(*found, microphone);
}

void configureCaptureDevices(const CaptureSetup& setup) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    // A chooser still waiting is dropped; otherwise the next listing would run it and replace the
    // set-up given here.
    r.pending = nullptr;
    install(r, setup);
}

// Nothing is probed here. The function runs when devices or defaultDevice is next called, unless
// configureCaptureDevices or resetCaptureStandIn comes first and discards it.
void configureCaptureDevicesOnFirstUse(std::function<CaptureSetup()> choose) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    r.pending = std::move(choose);
}

void setRecordingFault(RecordingFault fault) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    r.fault = fault;
}

RecordingFault recordingFault() {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    return r.fault;
}

void resetCaptureStandIn() {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    r.pending = nullptr;
    install(r, CaptureSetup::standard());
    r.fault = RecordingFault::None;
}

// ---- CaptureDevice

CaptureDevice::CaptureDevice(std::string uniqueId, std::string name, MediaType type, DevicePosition position,
                             bool torch, bool focus, std::optional<DeviceInput> input)
    : uniqueId_(std::move(uniqueId)),
      name_(std::move(name)),
      type_(type),
      position_(position),
      torch_(torch),
      focus_(focus),
      input_(std::move(input)) {
    // Without focus control, Locked is the one mode isFocusModeSupported accepts, so the device
    // must start in it.
    if (!focus_) focusMode_ = FocusMode::Locked;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices(MediaType type) {
    Registry& r = listed();
    std::lock_guard lock(r.mutex);
    if (type == MediaType::Video) return r.cameras;
    if (r.microphone) return {r.microphone};
    return {};
}

// For video the back camera is preferred, then the first one listed; null means there is no such
// device.
std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice(MediaType type) {
    Registry& r = listed();
    std::lock_guard lock(r.mutex);
    if (type == MediaType::Audio) return r.microphone;
    for (const auto& camera : r.cameras) {
        if (camera->position() == DevicePosition::Back) return camera;
    }
    return r.cameras.empty() ? nullptr : r.cameras.front();
}

// Counts locks and does not shut other callers out: the setters ask whether any lock is held, not
// by whom. Each success needs its own unlockForConfiguration, and a failed call leaves the count
// as it was.
bool CaptureDevice::lockForConfiguration(std::optional<Error>* error) {
    std::lock_guard lock(mutex_);
    if (lockFails_) {
        if (error) *error = Error{ErrorCode::DeviceBusy, "the device cannot be locked for configuration"};
        return false;
    }
    ++locks_;
    return true;
}

void CaptureDevice::unlockForConfiguration() {
    std::lock_guard lock(mutex_);
    // A surplus unlock is ignored, so the count cannot fall below zero and spoil the next lock.
    if (locks_ > 0) --locks_;
}

bool CaptureDevice::isLocked() const {
    std::lock_guard lock(mutex_);
    return locks_ > 0;
}

// Takes no lock itself, because setFocusMode calls it while holding mutex_. The other support
// queries follow the same rule.
bool CaptureDevice::isFocusModeSupported(FocusMode mode) const {
    return type_ == MediaType::Video && (focus_ || mode == FocusMode::Locked);
}

bool CaptureDevice::isFocusPointOfInterestSupported() const {
    return type_ == MediaType::Video && focus_;
}

FocusMode CaptureDevice::focusMode() const {
    std::lock_guard lock(mutex_);
    return focusMode_;
}

// Like the other setters, returns false and changes nothing unless a configuration lock is held
// and the device supports the setting.
bool CaptureDevice::setFocusMode(FocusMode mode) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || !isFocusModeSupported(mode)) return false;
    focusMode_ = mode;
    return true;
}

gfx::Point CaptureDevice::focusPointOfInterest() const {
    std::lock_guard lock(mutex_);
    return focusPoint_;
}

// The point is stored as given, without a range check.
bool CaptureDevice::setFocusPointOfInterest(gfx::Point point) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || !isFocusPointOfInterestSupported()) return false;
    focusPoint_ = point;
    return true;
}

bool CaptureDevice::isExposureModeSupported(ExposureMode mode) const {
    (void)mode;
    return type_ == MediaType::Video;
}

bool CaptureDevice::isExposurePointOfInterestSupported() const {
    return type_ == MediaType::Video;
}

ExposureMode CaptureDevice::exposureMode() const {
    std::lock_guard lock(mutex_);
    return exposureMode_;
}

bool CaptureDevice::setExposureMode(ExposureMode mode) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || !isExposureModeSupported(mode)) return false;
    exposureMode_ = mode;
    return true;
}

gfx::Point CaptureDevice::exposurePointOfInterest() const {
    std::lock_guard lock(mutex_);
    return exposurePoint_;
}

bool CaptureDevice::setExposurePointOfInterest(gfx::Point point) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || !isExposurePointOfInterestSupported()) return false;
    exposurePoint_ = point;
    return true;
}

bool CaptureDevice::isSubjectAreaChangeMonitoringEnabled() const {
    std::lock_guard lock(mutex_);
    return subjectAreaMonitoring_;
}

bool CaptureDevice::setSubjectAreaChangeMonitoringEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || type_ != MediaType::Video) return false;
    subjectAreaMonitoring_ = enabled;
    return true;
}

bool CaptureDevice::isTorchModeSupported(TorchMode mode) const {
    return torch_ || mode == TorchMode::Off;
}

TorchMode CaptureDevice::torchMode() const {
    std::lock_guard lock(mutex_);
    return torchMode_;
}

// Without a torch each mode is refused, Off included.
bool CaptureDevice::setTorchMode(TorchMode mode) {
    std::lock_guard lock(mutex_);
    if (locks_ == 0 || !torch_) return false;
    torchMode_ = mode;
    return true;
}

void CaptureDevice::setLockFails(bool fails) {
    std::lock_guard lock(mutex_);
    lockFails_ = fails;
}

// Makes CaptureDeviceInput::make fail with this code until it is cleared with none. Inputs that
// already exist are not affected.
void CaptureDevice::setInputFailure(std::optional<ErrorCode> failure) {
    std::lock_guard lock(mutex_);
    inputFailure_ = failure;
}

std::optional<ErrorCode> CaptureDevice::inputFailure() const {
    std::lock_guard lock(mutex_);
    return inputFailure_;
}

// ---- CaptureDeviceInput

CaptureDeviceInput::CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {
    // The device must not be null here; make checks that before constructing. A video input gets
    // one port with the fixed picture size, an audio input one port without a size.
    if (device_->mediaType() == MediaType::Video) {
        ports_.push_back({MediaType::Video, CaptureSession::pictureSize()});
    } else {
        ports_.push_back({MediaType::Audio, {}});
    }
}

// Returns null for a missing device or one with a failure set. The reason is written only when the
// caller passed a place for it.
std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(const std::shared_ptr<CaptureDevice>& device,
                                                             std::optional<Error>* error) {
    if (!device) {
        if (error) *error = Error{ErrorCode::AccessRefused, "no device"};
        return nullptr;
    }
    if (const auto failure = device->inputFailure()) {
        if (error) {
            *error = Error{*failure, std::string(describe(*failure)) + ": " + device->localizedName()};
        }
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

// ---- the picture

namespace {

// Shared by the preview and the encoder, so both paint the same scene. The torch and the position
// are read at each call, so switching the torch during a take shows in the frames painted
// afterwards.
detail::PictureState pictureState(const std::shared_ptr<CaptureDevice>& camera, double takeSeconds,
                                  double clock) {
    detail::PictureState state;
    state.takeSeconds = takeSeconds;
    state.clockSeconds = clock;
    state.cameraName = camera->localizedName();
    state.torchOn = camera->torchMode() == TorchMode::On;
    state.mirrored = camera->position() == DevicePosition::Front;
    return state;
}

}  // namespace

gfx::Size CaptureSession::pictureSize() {
    return {double(settings::kCaptureWidth), double(settings::kCaptureHeight)};
}

// ---- CaptureSession

std::shared_ptr<CaptureSession> CaptureSession::make() {
    return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::~CaptureSession() {
    // Takes are stopped first, while the outputs still point at this session and can ask it for
    // the camera. The back pointers are then cleared, since the outputs may outlive the session.
    stopTakes();
    for (const auto& output : outputs_) output->session_ = nullptr;
    videoFeed_.reset();
    audioFeed_.reset();
}

// Brings the two feeds into line with the inputs, and is called after each change to inputs or
// running state. A feed exists while the session runs and its input names a real device. Calling
// it with nothing changed leaves the feeds alone.
void CaptureSession::updateFeeds() {
    auto wanted = [&](MediaType type) -> std::optional<DeviceInput> {
        if (!running_) return std::nullopt;
        for (const auto& input : inputs_) {
            if (input->device()->mediaType() == type) return input->device()->deviceInput();
        }
        return std::nullopt;
    };
    auto match = [](std::shared_ptr<detail::DeviceFeed>& feed, const std::optional<DeviceInput>& want,
                    MediaType type) {
        // The old feed is released before another is opened, so a device is let go before the next
        // one is asked for.
        if (feed && (!want || feed->input() != *want)) feed.reset();  // stops its reading
        if (want && !feed) {
            feed = detail::DeviceFeed::make(*want, type);
            feed->start();
        }
    };
    match(videoFeed_, wanted(MediaType::Video), MediaType::Video);
    match(audioFeed_, wanted(MediaType::Audio), MediaType::Audio);
}

// A picture error hides a sound error; an empty string means that neither open feed has reported
// one.
std::string CaptureSession::deviceError() const {
    if (videoFeed_ && !videoFeed_->error().empty()) return videoFeed_->error();
    if (audioFeed_ && !audioFeed_->error().empty()) return audioFeed_->error();
    return {};
}

// Counts nested configurations and nothing more: inputs and outputs changed in between take effect
// at once, not at the commit.
void CaptureSession::beginConfiguration() {
    ++configuring_;
}

void CaptureSession::commitConfiguration() {
    if (configuring_ > 0) --configuring_;
}

// A session holds at most one input per media type, so changing cameras means removing the old
// input before adding the new one.
bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    if (!input) return false;
    for (const auto& existing : inputs_) {
        if (existing == input || existing->device()->mediaType() == input->device()->mediaType())
            return false;
    }
    return true;
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (!canAddInput(input)) return false;
    inputs_.push_back(input);
    updateFeeds();
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    std::erase(inputs_, input);
    updateFeeds();
}

// An output belongs to one session at a time; its session_ is a plain pointer that removeOutput
// and the session's destructor clear.
bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const {
    return output && output->session_ == nullptr;
}

bool CaptureSession::addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) {
    if (!canAddOutput(output)) return false;
    output->session_ = this;
    outputs_.push_back(output);
    return true;
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) {
    if (!output || output->session_ != this) return;
    // Must come before session_ is cleared, because stopRecording asks the session for its camera.
    output->stopRecording();
    output->session_ = nullptr;
    std::erase(outputs_, output);
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
    return preset == kSessionPresetMedium;
}

bool CaptureSession::setSessionPreset(const std::string& preset) {
    if (!canSetSessionPreset(preset)) return false;
    preset_ = preset;
    return true;
}

void CaptureSession::startRunning() {
    running_ = true;
    updateFeeds();
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    // Takes are stopped before the feeds close, so their stop time is set while the devices still
    // deliver. The call does not wait for the files; those are completed on each take's strand.
    stopTakes();
    running_ = false;
    updateFeeds();
}

void CaptureSession::stopTakes() {
    for (const auto& output : outputs_) output->stopRecording();
}

std::shared_ptr<CaptureDevice> CaptureSession::videoDevice() const {
    for (const auto& input : inputs_) {
        if (input->device()->mediaType() == MediaType::Video) return input->device();
    }
    return nullptr;
}

bool CaptureSession::hasAudioInput() const {
    return std::any_of(inputs_.begin(), inputs_.end(),
                       [](const auto& input) { return input->device()->mediaType() == MediaType::Audio; });
}

// Gives an empty image while the session is stopped, has no camera, or has a real camera that has
// not delivered a picture yet.
gfx::Image CaptureSession::currentPicture() const {
    const auto camera = videoDevice();
    if (!running_ || !camera) return {};
    const int w = settings::kCaptureWidth;
    const int h = settings::kCaptureHeight;
    if (videoFeed_) {
        const auto latest = videoFeed_->latestPicture();
        if (!latest) return {};
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Copied row by row because cairo may pad its rows, while the feed's rows are packed at
        // four bytes a pixel.
        for (int y = 0; y < h; ++y) {
            std::memcpy(data + size_t(y) * size_t(stride), latest->argb->data() + size_t(y) * size_t(w) * 4,
                        size_t(w) * 4);
        }
        // Tells cairo that the pixels were changed behind its back; it could otherwise go on using
        // cached content.
        cairo_surface_mark_dirty(surface);
        gfx::Image image = gfx::Image::fromSurface(surface);
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const double now = base::now();
    // Outside a take there is no take time, so the clock wrapped at an hour stands in: 7325
    // seconds gives 125.
    detail::paintPicture(cr, w, h, pictureState(camera, std::fmod(now, 3600.0), now));
    cairo_destroy(cr);
    gfx::Image image = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// ---- CaptureMovieFileOutput

namespace detail {

// What the real devices deliver for one take, kept until the encoder takes it: the pictures from the
// newest one taken before the start on (however old: a camera that falls behind still has its last
// picture to show), the sound from the start on. Fed on the devices' threads, emptied on the encoder's.
class TakeFeed final : public FeedSink {
  public:
    explicit TakeFeed(double start) : start_(start) {}

    void picture(const FeedPicture& picture) override {
        std::lock_guard lock(mutex_);
        if (picture.time < newest_) return;  // one handed over twice came after a newer one
        newest_ = picture.time;
        // Of the pictures taken before the start only the newest counts.
        if (picture.time <= start_ && !pictures_.empty() && pictures_.back().time <= start_) {
            // With a start at 10.0, pictures taken at 9.90, 9.95 and 10.02 leave 9.95 and 10.02 in
            // the queue.
            pictures_.back() = picture;
        } else {
            pictures_.push_back(picture);
        }
        // Using max keeps kForever in place if a picture still arrives after the camera has ended.
        pictureTime_ = std::max(pictureTime_, picture.time);
        changed_.notify_all();
    }
    void sound(const FeedSound& sound) override {
        // A block is judged by its end: one that ended before the start is dropped, and one that
        // spans the start is kept whole for encodeDeviceSound to cut.
        const double end = sound.time + double(sound.samples.size()) / settings::kAudioSampleRate;
        std::lock_guard lock(mutex_);
        if (end < start_) return;
        sounds_.push_back(sound);
        soundTime_ = std::max(soundTime_, end);
        changed_.notify_all();
    }
    // A device that has ended counts as having reached any time, which releases waitUntil and lets
    // the encoder fill slots no picture will come for.
    void ended(MediaType type) override {
        std::lock_guard lock(mutex_);
        (type == MediaType::Video ? pictureTime_ : soundTime_) = kForever;
        changed_.notify_all();
    }

    // Waits until what was captured reaches `until` on the capture clock (or its device ended), for at
    // most `realSeconds`: the devices' last pictures and sound before a stop are still on their way.
    void waitUntil(double until, bool pictures, bool sound, double realSeconds) {
        // Returns in the same way whether the devices caught up or the time ran out; the encoder
        // then works with what has come.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] {
            return (!pictures || pictureTime_ >= until) && (!sound || soundTime_ >= until);
        });
    }
    // The newest capture time of a picture (kForever once the camera ended).
    double pictureTime() const {
        std::lock_guard lock(mutex_);
        return pictureTime_;
    }
    // Hands over the whole queue in one exchange, so the lock is held briefly and the device's
    // thread does not wait for the encoder.
    std::deque<FeedPicture> takePictures() {
        std::lock_guard lock(mutex_);
        return std::exchange(pictures_, {});
    }
    std::deque<FeedSound> takeSounds() {
        std::lock_guard lock(mutex_);
        return std::exchange(sounds_, {});
    }

  private:
    static constexpr double kForever = 1e300;
    const double start_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FeedPicture> pictures_;
    std::deque<FeedSound> sounds_;
    // Far before any start, so until something arrives no slot counts as settled and waitUntil
    // does not pass early.
    double pictureTime_ = -1e300;
    double newest_ = -1e300;  // of the pictures received
    double soundTime_ = -1e300;
};

}  // namespace detail

// One take, shared by the output (main thread) and its encoding tasks (one after another on the
// global queue). Fields below the line belong to the encoding tasks.
struct CaptureMovieFileOutput::Take {
    std::filesystem::path file;
    double start = 0;
    bool audio = false;
    bool failDuringTake = false;
    std::weak_ptr<CaptureMovieFileOutput> output;
    std::weak_ptr<RecordingDelegate> delegate;
    std::shared_ptr<detail::Strand> strand = detail::Strand::make();
    std::atomic<bool> silent{false};  // the output is gone: no callbacks
    // Set by stopRecording while the output still holds the take: recording is over, but the file
    // is not finished.
    std::atomic<bool> stopping{false};
    std::atomic<bool> finishPosted{false};
    // Real devices: their pictures and sound come through the feed (stand-ins make their own).
    std::shared_ptr<detail::TakeFeed> feed;
    bool devicePictures = false;
    bool deviceSound = false;
    // ----
    std::unique_ptr<detail::MovieWriter> writer;
    std::deque<detail::FeedPicture> pending;
    std::optional<detail::FeedPicture> current;  // the picture of the last slot written
    std::deque<detail::FeedSound> sounds;
    bool failed = false;
    // Both counts are also the next write position: frame n stands at n / rate seconds. Times are
    // derived from these counts, not added up, so rounding errors do not build up during a long
    // take.
    int64_t frames = 0;
    int64_t samples = 0;
    cairo_surface_t* surface = nullptr;
    std::vector<float> tone;

    ~Take() {
        // The encoding tasks hold the take too, so the surface outlives the last task that paints
        // on it.
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {

using Take = CaptureMovieFileOutput::Take;

void postStart(const std::shared_ptr<Take>& take) {
    base::mainQueue().async([take] {
        auto output = take->output.lock();
        // Checked when the block runs, since the output may have gone or been silenced after it
        // was queued.
        if (!output || take->silent) return;
        if (auto delegate = take->delegate.lock()) delegate->didStartRecording(*output, take->file);
    });
}

void postFinish(const std::shared_ptr<Take>& take, std::optional<Error> error, std::function<void()> onMain) {
    // The first finish wins. A failure and a normal end, or two failures, therefore give the
    // delegate one report per take.
    if (take->finishPosted.exchange(true)) return;
    base::mainQueue().async([take, error = std::move(error), onMain = std::move(onMain)] {
        // Runs before the delegate, and for a silent take as well: the output has let go of the
        // take by then, so the delegate may start the next one from its callback.
        if (onMain) onMain();
        auto output = take->output.lock();
        if (!output || take->silent) return;
        if (auto delegate = take->delegate.lock()) delegate->didFinishRecording(*output, take->file, error);
    });
}

// A real camera's picture for each frame slot of the take: the newest taken at or before the slot
// (within half a frame), however late it came or long ago it was taken; the camera's first one for the
// moments before it; black only while the camera has given no picture at all. A slot is only filled
// once a later picture shows none newer can come for it, or when the take finishes.
bool encodeDevicePictures(const std::shared_ptr<Take>& take, double until, bool finishing,
                          const std::function<void(std::optional<Error>)>& fail) {
    const double fps = settings::kCaptureFrameRate;
    const double half = 0.5 / fps;
    for (auto& picture : take->feed->takePictures()) take->pending.push_back(std::move(picture));
    // How far the camera has got, in take seconds. When finishing nothing more is waited for, so
    // the limit is removed.
    const double known = finishing ? 1e300 : take->feed->pictureTime() - take->start;
    // The small margin keeps rounding from adding a frame when a slot falls exactly on the end.
    while (double(take->frames) / fps < until - 1e-9) {
        const double slot = double(take->frames) / fps;
        // Pictures no later than the slot only replace one another: kept as one while the slot waits.
        while (!take->pending.empty() && take->pending.front().time - take->start <= slot + half) {
            take->current = std::move(take->pending.front());
            take->pending.pop_front();
        }
        // A picture for this slot could still arrive, so the slot is left for a later call. At 10
        // frames a second, for example, the slot at 0.2 takes pictures up to 0.25 and is written
        // once the camera has reached 0.25.
        if (!finishing && slot + half > known) break;
        // Copied, not removed: the camera's first picture also covers the slots before it, and is
        // taken from the queue when its own slot comes.
        if (!take->current && !take->pending.empty()) take->current = take->pending.front();
        if (!take->current) {
            auto black = std::make_shared<std::vector<uint8_t>>(
                size_t(settings::kCaptureWidth) * size_t(settings::kCaptureHeight) * 4, 0);
            // Each fourth byte is the alpha, raised to 255 so that the zeroed picture is opaque
            // black and not transparent.
            for (size_t i = 3; i < black->size(); i += 4) (*black)[i] = 255;
            take->current = detail::FeedPicture{take->start, std::move(black)};
        }
        if (!take->writer->writeVideoArgb(take->current->argb->data(), settings::kCaptureWidth * 4,
                                          take->frames)) {
            take->failed = true;
            // The message is read while the argument is being built, before fail destroys the
            // writer that holds it. The false result tells encodeUntil to leave the sound alone.
            fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
            return false;
        }
        ++take->frames;
    }
    return true;
}

// A real microphone's sound laid on the take's timeline by its capture times: the part before the
// start is cut, a gap is silence, an overlap is dropped; finishing, it is cut or filled to the end.
bool encodeDeviceSound(const std::shared_ptr<Take>& take, double until, bool finishing,
                       const std::function<void(std::optional<Error>)>& fail) {
    const int rate = settings::kAudioSampleRate;
    const int64_t target = std::llround(until * rate);
    const int64_t slack = rate / 50;  // 20 ms of the devices' own jitter is no gap
    for (auto& sound : take->feed->takeSounds()) take->sounds.push_back(std::move(sound));
    // Writes in pieces of at most 4096 samples and moves the take's position on after each one, so
    // the position stays right if a later piece fails.
    auto write = [&](const float* data, int64_t count) {
        while (count > 0) {
            const int n = int(std::min<int64_t>(count, 4096));
            const float* planes[1] = {data};
            if (!take->writer->writeAudio(planes, n)) {
                take->failed = true;
                fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
                return false;
            }
            take->samples += n;
            data += n;
            count -= n;
        }
        return true;
    };
    auto silence = [&](int64_t count) {
        // One buffer of zeros is reused for the whole stretch: 10000 samples of silence go out as
        // 4096, 4096 and 1808.
        take->tone.assign(size_t(std::min<int64_t>(count, 4096)), 0.0f);
        while (count > 0) {
            const int64_t n = std::min<int64_t>(count, int64_t(take->tone.size()));
            if (!write(take->tone.data(), n)) return false;
            count -= n;
        }
        return true;
    };
    while (!take->sounds.empty() && take->samples < target) {
        detail::FeedSound& sound = take->sounds.front();
        // Where the block's first sample belongs, counted in samples from the take's start; it is
        // negative for sound captured before the start.
        const int64_t at = std::llround((sound.time - take->start) * rate);
        int64_t skip = 0;
        // Within the slack neither branch applies and the block is appended directly after the
        // last one, so small timing errors cause no clicks or cuts. At a rate of 1000, for
        // example, the slack is 20 samples.
        if (at > take->samples + slack) {
            if (!silence(std::min(at, target) - take->samples)) return false;
            // The gap reached beyond this call's end. The block stays in the queue, and the next
            // call goes on from here.
            if (take->samples >= target) break;
        } else if (at < take->samples - slack) {
            // With 1000 samples written and a block that belongs at 900, the first 100 are
            // skipped. A block at -300 on an empty take loses its first 300, which is how sound
            // from before the start is cut.
            skip = take->samples - at;
        }
        const int64_t available = int64_t(sound.samples.size()) - skip;
        // The whole block lies in time that has already been written.
        if (available <= 0) {
            take->sounds.pop_front();
            continue;
        }
        const int64_t n = std::min(available, target - take->samples);
        if (!write(sound.samples.data() + skip, n)) return false;
        if (n < available) {
            // The rest belongs after `until`: kept, its time moved on with what was written.
            sound.samples.erase(sound.samples.begin(), sound.samples.begin() + long(skip + n));
            sound.time = take->start + double(take->samples) / rate;
            break;
        }
        take->sounds.pop_front();
    }
    // The microphone may have stopped early or delivered late; silence brings the sound to the
    // same length as the pictures.
    if (finishing && take->samples < target) return silence(target - take->samples);
    return true;
}

// Encoding task: frames and sound from where the take stands up to `until` take seconds; finishing,
// all of them, whatever has or has not come from the devices.
void encodeUntil(const std::shared_ptr<Take>& take, double until,
                 const std::shared_ptr<CaptureDevice>& camera,
                 const std::function<void(std::optional<Error>)>& fail, bool finishing = false) {
    // Chunks already queued when the take failed, or when its writer could not be opened, end here
    // without a second report.
    if (!take->writer || take->failed) return;
    if (take->failDuringTake) {
        take->failed = true;
        fail(Error{ErrorCode::RecordingFailed, "the recording failed"});
        return;
    }
    const int w = settings::kCaptureWidth;
    const int h = settings::kCaptureHeight;
    const double fps = settings::kCaptureFrameRate;
    if (take->devicePictures) {
        if (!encodeDevicePictures(take, until, finishing, fail)) return;
    } else {
        // Made on first use and repainted for each frame, so a take from a real camera does not
        // allocate it.
        if (!take->surface) take->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Frames are numbered from the count, not from when the task runs, so a late task writes
        // all the frames due since the last one.
        while (double(take->frames) / fps < until - 1e-9) {
            const double t = double(take->frames) / fps;
            cairo_t* cr = cairo_create(take->surface);
            detail::paintPicture(cr, w, h, pictureState(camera, t, take->start + t));
            cairo_destroy(cr);
            // Cairo must finish pending drawing before the pixels are read directly.
            cairo_surface_flush(take->surface);
            if (!take->writer->writeVideoArgb(cairo_image_surface_get_data(take->surface),
                                              cairo_image_surface_get_stride(take->surface), take->frames)) {
                take->failed = true;
                fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
                return;
            }
            ++take->frames;
        }
    }
    // Pictures come first, then sound up to the same time, so the two tracks stay within one call
    // of each other.
    if (!take->writer->hasAudio()) return;
    if (take->deviceSound) {
        encodeDeviceSound(take, until, finishing, fail);
        return;
    }
    const int64_t target = std::llround(until * settings::kAudioSampleRate);
    while (take->samples < target) {
        const int count = int(std::min<int64_t>(4096, target - take->samples));
        take->tone.resize(size_t(count));
        // Given the take's position as well as the count, so the tone can carry on from the last
        // piece. At 44100 samples a second, for example, 0.1 s is 4410 samples, written as 4096
        // and 314.
        detail::fillTone(take->tone.data(), take->samples, count, settings::kAudioSampleRate);
        const float* planes[1] = {take->tone.data()};
        if (!take->writer->writeAudio(planes, count)) {
            take->failed = true;
            fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
            return;
        }
        take->samples += count;
    }
}

}  // namespace

std::shared_ptr<CaptureMovieFileOutput> CaptureMovieFileOutput::make() {
    return std::shared_ptr<CaptureMovieFileOutput>(new CaptureMovieFileOutput());
}

CaptureMovieFileOutput::~CaptureMovieFileOutput() {
    if (chunkTimer_) chunkTimer_->invalidate();
    if (take_) {
        // Set before stopping, so the delegate hears nothing from an output that is being
        // destroyed. The finishing task still runs, since it holds the take itself, and the file
        // is completed.
        take_->silent = true;
        stopRecording();
    }
    if (session_) std::erase_if(session_->outputs_, [this](const auto& o) { return o.get() == this; });
}

// False as soon as the stop is asked for, although take_ remains until the file is done. A new
// take started in between is refused as busy.
bool CaptureMovieFileOutput::isRecording() const {
    return take_ && !take_->stopping;
}

double CaptureMovieFileOutput::recordedDuration() const {
    // A stop time of zero or more means the take has ended, so the last take's length can be read
    // until the next one resets it to -1.
    if (stopTime_ >= 0) return stopTime_ - startTime_;
    if (take_) return base::now() - startTime_;
    return 0;
}

// Reports on a later turn, so the caller's delegate is not entered from within startRecording.
// Such a take gets a finish report without a start report.
void CaptureMovieFileOutput::failLater(const std::filesystem::path& file,
                                       std::weak_ptr<RecordingDelegate> delegate, Error error) {
    base::mainQueue().async(
        [weak = weak_from_this(), file, delegate = std::move(delegate), error = std::move(error)] {
            auto output = weak.lock();
            if (!output) return;
            if (auto d = delegate.lock()) d->didFinishRecording(*output, file, error);
        });
}

void CaptureMovieFileOutput::startRecording(const std::filesystem::path& file,
                                            std::weak_ptr<RecordingDelegate> delegate) {
    if (take_) {
        failLater(file, std::move(delegate),
                  Error{ErrorCode::DeviceBusy, "a take is already being recorded"});
        return;
    }
    std::shared_ptr<CaptureDevice> camera = session_ ? session_->videoDevice() : nullptr;
    if (!session_ || !session_->isRunning() || !camera) {
        failLater(file, std::move(delegate), Error{ErrorCode::NoVideoSource, "no running camera"});
        return;
    }
    std::error_code ec;
    // Looks at the link itself, so a symbolic link whose target is missing still counts as an
    // existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        failLater(file, std::move(delegate),
                  Error{ErrorCode::FileExists, "a file exists at " + file.string()});
        return;
    }
    // A bare file name has no parent path and stands for the current folder.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
        failLater(file, std::move(delegate), Error{ErrorCode::FolderMissing, "no folder " + folder.string()});
        return;
    }
    // Read once here and copied into the take, so changing the fault later does not affect a take
    // already under way.
    const RecordingFault fault = recordingFault();
    if (fault == RecordingFault::FailToStart) {
        failLater(file, std::move(delegate),
                  Error{ErrorCode::RecordingFailed, "the recording could not start"});
        return;
    }

    auto take = std::make_shared<Take>();
    take->file = file;
    take->start = base::now();
    take->audio = session_->hasAudioInput();
    take->failDuringTake = fault == RecordingFault::FailDuringTake;
    take->output = weak_from_this();
    take->delegate = std::move(delegate);
    // Real devices hand their pictures and sound to the take from its start on, stamped when taken.
    const auto& videoFeed = session_->videoFeed();
    const auto& audioFeed = session_->audioFeed();
    take->devicePictures = videoFeed != nullptr;
    take->deviceSound = take->audio && audioFeed != nullptr;
    if (take->devicePictures || take->deviceSound) {
        take->feed = std::make_shared<detail::TakeFeed>(take->start);
        if (take->devicePictures) {
            // Added before the latest picture is fetched, so none can slip through between the two
            // steps. If a newer one arrives first, TakeFeed drops the older.
            videoFeed->addSink(take->feed);
            // The camera's newest picture stands until its next one comes, however late.
            if (auto latest = videoFeed->latestPicture()) take->feed->picture(*latest);
        }
        if (take->deviceSound) audioFeed->addSink(take->feed);
    }
    take_ = take;
    camera_ = camera;
    file_ = file;
    startTime_ = take->start;
    stopTime_ = -1;

    // The first task on the strand, so each later chunk finds the writer either open or known to
    // have failed. Opening here also keeps the encoder's set-up off the main thread.
    take->strand->post([take] {
        detail::VideoSettings video;
        video.width = settings::kCaptureWidth;
        video.height = settings::kCaptureHeight;
        // One tick per frame, which lets the frame number serve as the time stamp.
        video.timeBase = {1, settings::kCaptureFrameRate};
        video.frameRate = {settings::kCaptureFrameRate, 1};
        video.preset = settings::kCaptureX264Preset;
        video.crf = settings::kCaptureCrf;
        std::optional<detail::AudioSettings> audio;
        if (take->audio)
            audio = detail::AudioSettings{settings::kAudioSampleRate, 1, settings::kCaptureAudioBitRate};
        std::string message;
        detail::Engine* media = detail::engine(&message);
        if (media) take->writer = media->openWriter(take->file, "mp4", video, audio, &message);
        if (!take->writer) {
            take->failed = true;
            // Without an engine there is no media library to use. Otherwise the text of the
            // message tells a missing encoder from a file that could not be written.
            const ErrorCode code = !media ? ErrorCode::MediaUnavailable
                                   : message.find("not available") != std::string::npos
                                       ? ErrorCode::EncoderMissing
                                       : ErrorCode::WriteFailed;
            postFinish(take, Error{code, message}, [take] {
                if (auto output = take->output.lock()) output->endTake(take.get());
            });
            return;
        }
        postStart(take);
    });
    scheduleChunks();
}

// The timer holds the output weakly and so does not keep it alive. Each tick passes the time since
// the start, not a fixed step, so a delayed tick simply covers a longer stretch.
void CaptureMovieFileOutput::scheduleChunks() {
    chunkTimer_ = base::Timer::scheduled(kChunkInterval, true, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->take_ || self->take_->stopping) return;
        self->postChunk(base::now() - self->startTime_);
    });
}

namespace {

// The finish that follows a failure: the half file is removed; the output stops counting the take.
std::function<void(std::optional<Error>)> failer(const std::shared_ptr<Take>& take) {
    return [take](std::optional<Error> error) {
        // The writer goes before the file is removed, so that it cannot write to the file
        // afterwards. The returned function must run on the take's strand, because it changes the
        // writer.
        take->writer.reset();
        std::error_code ignored;
        std::filesystem::remove(take->file, ignored);
        postFinish(take, std::move(error), [take] {
            if (auto output = take->output.lock()) output->endTake(take.get());
        });
    };
}

}  // namespace

void CaptureMovieFileOutput::endTake(const Take* take) {
    // Compares the take, so that a report arriving late for an earlier one cannot end the take now
    // running.
    if (!take_ || take_.get() != take) return;
    // After stopRecording the time is already set and stays. A take that failed by itself gets its
    // end here.
    if (stopTime_ < 0) stopTime_ = base::now();
    if (chunkTimer_) {
        chunkTimer_->invalidate();
        chunkTimer_.reset();
    }
    take_.reset();
}

// Needs a current take; the timer checks for one. The camera is read on the main thread and handed
// to the task, so the strand does not touch the session. A camera swapped during the take shows
// from the next chunk on, and without one the last stays in use.
void CaptureMovieFileOutput::postChunk(double until) {
    if (session_ && session_->videoDevice()) camera_ = session_->videoDevice();
    auto take = take_;
    auto camera = camera_;
    take->strand->post([take, until, camera] { encodeUntil(take, until, camera, failer(take)); });
}

void CaptureMovieFileOutput::stopRecording() {
    // A second call does nothing. The take itself is kept until the last task reports back through
    // endTake.
    if (!take_ || take_->stopping) return;
    auto take = take_;
    take->stopping = true;
    stopTime_ = base::now();
    if (chunkTimer_) {
        chunkTimer_->invalidate();
        chunkTimer_.reset();
    }
    // At least one frame long, so a take stopped at once still holds a picture. At 25 frames a
    // second, for example, a stop after 0.01 s is encoded up to 0.04 s, which is one frame.
    const double until = std::max(stopTime_ - startTime_, 1.0 / settings::kCaptureFrameRate);
    if (session_ && session_->videoDevice()) camera_ = session_->videoDevice();
    take->strand->post([take, until, camera = camera_] {
        auto fail = failer(take);
        // What the devices took before the stop may still be on its way; nothing after it is written.
        if (take->feed) {
            // The wait blocks the strand's thread and not the main one. It is shorter when the
            // devices have already delivered up to the stop.
            take->feed->waitUntil(take->start + until, take->devicePictures, take->deviceSound,
                                  kDeviceLatency);
        }
        encodeUntil(take, until, camera, fail, true);
        // A failure during the last stretch has been reported by then, and its writer is gone.
        if (!take->writer || take->failed) return;
        if (!take->writer->finish()) {
            take->failed = true;
            fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
            return;
        }
        // Released before the report, so the writer no longer holds the file when the delegate
        // opens it.
        take->writer.reset();
        postFinish(take, std::nullopt, [take] {
            if (auto output = take->output.lock()) output->endTake(take.get());
        });
    });
}

// ---- CaptureVideoPreviewView

CaptureVideoPreviewView::CaptureVideoPreviewView(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session)) {}

CaptureVideoPreviewView::~CaptureVideoPreviewView() {
    // The timer would otherwise keep firing for a view that no longer exists.
    if (refresh_) refresh_->invalidate();
}

void CaptureVideoPreviewView::setSession(std::shared_ptr<CaptureSession> session) {
    session_ = std::move(session);
    updateRefresh();
    setNeedsDisplay();
}

void CaptureVideoPreviewView::setVideoGravity(gfx::ContentMode gravity) {
    gravity_ = gravity;
    setNeedsDisplay();
}

void CaptureVideoPreviewView::didMoveToWindow() {
    updateRefresh();
}

void CaptureVideoPreviewView::updateRefresh() {
    // The timer runs while the view is in a window and has a session, so a preview off screen
    // costs no redraws. Both setSession and didMoveToWindow call this, and a call that changes
    // nothing keeps the timer it finds.
    const bool wanted = window() != nullptr && session_ != nullptr;
    if (wanted && !refresh_) {
        std::weak_ptr<View> weak = weak_from_this();
        refresh_ = base::Timer::scheduled(kPreviewInterval, true, [weak] {
            auto view = std::static_pointer_cast<CaptureVideoPreviewView>(weak.lock());
            // A stopped session has no new picture, so the tick passes without a redraw.
            if (view && view->session_ && view->session_->isRunning()) view->setNeedsDisplay();
        });
    } else if (!wanted && refresh_) {
        refresh_->invalidate();
        refresh_.reset();
    }
}

void CaptureVideoPreviewView::draw(gfx::Painter& painter, const ui::Rect& rect) {
    View::draw(painter, rect);
    if (!session_) return;
    const gfx::Image picture = session_->currentPicture();
    // Returns before the painter's state is saved, so save and restore stay paired.
    if (picture.empty()) return;
    painter.save();
    painter.clip(bounds());
    // Filled (or fitted) and centred, as a phone's portrait preview shows its camera.
    painter.drawImage(picture, bounds(), gravity_);
    // What describes the stand-in is written over the preview, whole, and never into a take.
    if (const auto camera = session_->videoDevice(); camera && !camera->deviceInput()) {
        const double now = base::now();
        // Placed from the view's own bounds, not from the picture's, so a picture cropped to fill
        // the view does not cut the captions off.
        detail::paintCaptions(painter.cairo(), bounds().x() + kCaptionInset, bounds().y() + kCaptionTop,
                              pictureState(camera, std::fmod(now, 3600.0), now));
    }
    painter.restore();
}

}  // namespace media
