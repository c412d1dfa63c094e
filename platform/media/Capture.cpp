#include "media/Capture.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "gfx/Painter.h"
#include "media/MovieWriter.h"
#include "media/Settings.h"
#include "media/Strand.h"
#include "media/Synthetic.h"

namespace media {

namespace {

// How often, on the process clock, a running take hands the frames and sound so far to its encoder.
constexpr double kChunkInterval = 0.1;
constexpr double kPreviewInterval = 1.0 / 15;
// Where the stand-in's captions stand in the preview: clear of a screen's top row of buttons.
constexpr double kCaptionInset = 12;
constexpr double kCaptionTop = 80;

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> cameras;
    std::shared_ptr<CaptureDevice> microphone;
    RecordingFault fault = RecordingFault::None;
};

Registry& registry() {
    static Registry* r = [] {
        auto* made = new Registry();
        return made;
    }();
    return *r;
}

void install(Registry& r, const CaptureSetup& setup) {
    r.cameras.clear();
    int n = 0;
    for (const auto& camera : setup.cameras) {
        r.cameras.push_back(std::make_shared<CaptureDevice>("camera-" + std::to_string(n++), camera.name,
                                                            MediaType::Video, camera.position, camera.torch,
                                                            camera.focus));
    }
    r.microphone = setup.microphone
                       ? std::make_shared<CaptureDevice>("microphone", "Microphone", MediaType::Audio,
                                                         DevicePosition::Unspecified, false, false)
                       : nullptr;
}

Registry& installed() {
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        install(r, CaptureSetup::standard());
    });
    return registry();
}

}  // namespace

CaptureSetup CaptureSetup::standard() {
    CaptureSetup setup;
    setup.cameras = {{"Back Camera", DevicePosition::Back, true, true},
                     {"Front Camera", DevicePosition::Front, false, false}};
    return setup;
}

CaptureSetup CaptureSetup::none() {
    CaptureSetup setup;
    setup.microphone = false;
    return setup;
}

CaptureSetup CaptureSetup::withoutFront() {
    CaptureSetup setup = standard();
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
    setup.cameras.push_back({"External Camera", DevicePosition::Unspecified, false, true});
    return setup;
}

void configureCaptureDevices(const CaptureSetup& setup) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    install(r, setup);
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
    install(r, CaptureSetup::standard());
    r.fault = RecordingFault::None;
}

// ---- CaptureDevice

CaptureDevice::CaptureDevice(std::string uniqueId, std::string name, MediaType type, DevicePosition position,
                             bool torch, bool focus)
    : uniqueId_(std::move(uniqueId)),
      name_(std::move(name)),
      type_(type),
      position_(position),
      torch_(torch),
      focus_(focus) {
    if (!focus_) focusMode_ = FocusMode::Locked;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices(MediaType type) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    if (type == MediaType::Video) return r.cameras;
    if (r.microphone) return {r.microphone};
    return {};
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice(MediaType type) {
    Registry& r = installed();
    std::lock_guard lock(r.mutex);
    if (type == MediaType::Audio) return r.microphone;
    for (const auto& camera : r.cameras) {
        if (camera->position() == DevicePosition::Back) return camera;
    }
    return r.cameras.empty() ? nullptr : r.cameras.front();
}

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
    if (locks_ > 0) --locks_;
}

bool CaptureDevice::isLocked() const {
    std::lock_guard lock(mutex_);
    return locks_ > 0;
}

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
    if (device_->mediaType() == MediaType::Video) {
        ports_.push_back({MediaType::Video, CaptureSession::pictureSize()});
    } else {
        ports_.push_back({MediaType::Audio, {}});
    }
}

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
    stopTakes();
    for (const auto& output : outputs_) output->session_ = nullptr;
}

void CaptureSession::beginConfiguration() {
    ++configuring_;
}

void CaptureSession::commitConfiguration() {
    if (configuring_ > 0) --configuring_;
}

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
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    std::erase(inputs_, input);
}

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
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    stopTakes();
    running_ = false;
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

gfx::Image CaptureSession::currentPicture() const {
    const auto camera = videoDevice();
    if (!running_ || !camera) return {};
    const int w = settings::kCaptureWidth;
    const int h = settings::kCaptureHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const double now = base::now();
    detail::paintPicture(cr, w, h, pictureState(camera, std::fmod(now, 3600.0), now));
    cairo_destroy(cr);
    gfx::Image image = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// ---- CaptureMovieFileOutput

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
    std::atomic<bool> stopping{false};
    std::atomic<bool> finishPosted{false};
    // ----
    std::unique_ptr<detail::MovieWriter> writer;
    bool failed = false;
    int64_t frames = 0;
    int64_t samples = 0;
    cairo_surface_t* surface = nullptr;
    std::vector<float> tone;

    ~Take() {
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {

using Take = CaptureMovieFileOutput::Take;

void postStart(const std::shared_ptr<Take>& take) {
    base::mainQueue().async([take] {
        auto output = take->output.lock();
        if (!output || take->silent) return;
        if (auto delegate = take->delegate.lock()) delegate->didStartRecording(*output, take->file);
    });
}

void postFinish(const std::shared_ptr<Take>& take, std::optional<Error> error, std::function<void()> onMain) {
    if (take->finishPosted.exchange(true)) return;
    base::mainQueue().async([take, error = std::move(error), onMain = std::move(onMain)] {
        if (onMain) onMain();
        auto output = take->output.lock();
        if (!output || take->silent) return;
        if (auto delegate = take->delegate.lock()) delegate->didFinishRecording(*output, take->file, error);
    });
}

// Encoding task: frames and sound from where the take stands up to `until` take seconds.
void encodeUntil(const std::shared_ptr<Take>& take, double until,
                 const std::shared_ptr<CaptureDevice>& camera,
                 const std::function<void(std::optional<Error>)>& fail) {
    if (!take->writer || take->failed) return;
    if (take->failDuringTake) {
        take->failed = true;
        fail(Error{ErrorCode::RecordingFailed, "the recording failed"});
        return;
    }
    const int w = settings::kCaptureWidth;
    const int h = settings::kCaptureHeight;
    const double fps = settings::kCaptureFrameRate;
    if (!take->surface) take->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    while (double(take->frames) / fps < until - 1e-9) {
        const double t = double(take->frames) / fps;
        cairo_t* cr = cairo_create(take->surface);
        detail::paintPicture(cr, w, h, pictureState(camera, t, take->start + t));
        cairo_destroy(cr);
        cairo_surface_flush(take->surface);
        if (!take->writer->writeVideoArgb(cairo_image_surface_get_data(take->surface),
                                          cairo_image_surface_get_stride(take->surface), take->frames)) {
            take->failed = true;
            fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
            return;
        }
        ++take->frames;
    }
    if (take->writer->hasAudio()) {
        const int64_t target = std::llround(until * settings::kAudioSampleRate);
        while (take->samples < target) {
            const int count = int(std::min<int64_t>(4096, target - take->samples));
            take->tone.resize(size_t(count));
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
}

}  // namespace

std::shared_ptr<CaptureMovieFileOutput> CaptureMovieFileOutput::make() {
    return std::shared_ptr<CaptureMovieFileOutput>(new CaptureMovieFileOutput());
}

CaptureMovieFileOutput::~CaptureMovieFileOutput() {
    if (chunkTimer_) chunkTimer_->invalidate();
    if (take_) {
        take_->silent = true;
        stopRecording();
    }
    if (session_) std::erase_if(session_->outputs_, [this](const auto& o) { return o.get() == this; });
}

bool CaptureMovieFileOutput::isRecording() const {
    return take_ && !take_->stopping;
}

double CaptureMovieFileOutput::recordedDuration() const {
    if (stopTime_ >= 0) return stopTime_ - startTime_;
    if (take_) return base::now() - startTime_;
    return 0;
}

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
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        failLater(file, std::move(delegate),
                  Error{ErrorCode::FileExists, "a file exists at " + file.string()});
        return;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
        failLater(file, std::move(delegate), Error{ErrorCode::FolderMissing, "no folder " + folder.string()});
        return;
    }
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
    take_ = take;
    camera_ = camera;
    file_ = file;
    startTime_ = take->start;
    stopTime_ = -1;

    take->strand->post([take] {
        detail::VideoSettings video;
        video.width = settings::kCaptureWidth;
        video.height = settings::kCaptureHeight;
        video.timeBase = {1, settings::kCaptureFrameRate};
        video.frameRate = {settings::kCaptureFrameRate, 1};
        video.preset = settings::kCaptureX264Preset;
        video.crf = settings::kCaptureCrf;
        std::optional<detail::AudioSettings> audio;
        if (take->audio)
            audio = detail::AudioSettings{settings::kAudioSampleRate, 1, settings::kCaptureAudioBitRate};
        std::string message;
        take->writer = detail::MovieWriter::open(take->file, "mp4", video, audio, &message);
        if (!take->writer) {
            take->failed = true;
            const bool missing = message.find("not available") != std::string::npos;
            postFinish(take, Error{missing ? ErrorCode::EncoderMissing : ErrorCode::WriteFailed, message},
                       [take] {
                           if (auto output = take->output.lock()) output->endTake(take.get());
                       });
            return;
        }
        postStart(take);
    });
    scheduleChunks();
}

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
    if (!take_ || take_.get() != take) return;
    if (stopTime_ < 0) stopTime_ = base::now();
    if (chunkTimer_) {
        chunkTimer_->invalidate();
        chunkTimer_.reset();
    }
    take_.reset();
}

void CaptureMovieFileOutput::postChunk(double until) {
    if (session_ && session_->videoDevice()) camera_ = session_->videoDevice();
    auto take = take_;
    auto camera = camera_;
    take->strand->post([take, until, camera] { encodeUntil(take, until, camera, failer(take)); });
}

void CaptureMovieFileOutput::stopRecording() {
    if (!take_ || take_->stopping) return;
    auto take = take_;
    take->stopping = true;
    stopTime_ = base::now();
    if (chunkTimer_) {
        chunkTimer_->invalidate();
        chunkTimer_.reset();
    }
    const double until = std::max(stopTime_ - startTime_, 1.0 / settings::kCaptureFrameRate);
    if (session_ && session_->videoDevice()) camera_ = session_->videoDevice();
    take->strand->post([take, until, camera = camera_] {
        auto fail = failer(take);
        encodeUntil(take, until, camera, fail);
        if (!take->writer || take->failed) return;
        if (!take->writer->finish()) {
            take->failed = true;
            fail(Error{ErrorCode::WriteFailed, take->writer->lastError()});
            return;
        }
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
    const bool wanted = window() != nullptr && session_ != nullptr;
    if (wanted && !refresh_) {
        std::weak_ptr<View> weak = weak_from_this();
        refresh_ = base::Timer::scheduled(kPreviewInterval, true, [weak] {
            auto view = std::static_pointer_cast<CaptureVideoPreviewView>(weak.lock());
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
    if (picture.empty()) return;
    painter.save();
    painter.clip(bounds());
    // Filled (or fitted) and centred, as a phone's portrait preview shows its camera.
    painter.drawImage(picture, bounds(), gravity_);
    // What describes the stand-in is written over the preview, whole, and never into a take.
    if (const auto camera = session_->videoDevice()) {
        const double now = base::now();
        detail::paintCaptions(painter.cairo(), bounds().x() + kCaptionInset, bounds().y() + kCaptionTop,
                              pictureState(camera, std::fmod(now, 3600.0), now));
    }
    painter.restore();
}

}  // namespace media
