#include "resume/SBVideoRecorder.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "base/Queue.h"
#include "resume/SBVideoRecorderDelegate.h"
#include "ui/View.h"

namespace fs = std::filesystem;

using media::CaptureDevice;
using media::CaptureDeviceInput;
using media::DevicePosition;
using media::ExposureMode;
using media::FocusMode;
using media::MediaType;

namespace {

// Selects continuous auto-exposure on a camera about to be used, when it offers it.
void prepareCamera(CaptureDevice& camera) {
    if (!camera.lockForConfiguration()) return;
    if (camera.isExposureModeSupported(ExposureMode::ContinuousAutoExposure)) {
        camera.setExposureMode(ExposureMode::ContinuousAutoExposure);
    }
    camera.unlockForConfiguration();
}

}  // namespace

// Whether the engine still lives; read and cleared on the main thread only. Callbacks and the tasks
// that come back from the global queue hold this, never the engine.
struct SBVideoRecorder::Life {
    SBVideoRecorder* engine = nullptr;
};

// Receives the movie output's callbacks (held weakly by the output) and passes them on while the
// engine lives.
class SBVideoRecorder::Receiver final : public media::RecordingDelegate {
  public:
    explicit Receiver(std::shared_ptr<Life> life) : life_(std::move(life)) {}

    void didStartRecording(media::CaptureMovieFileOutput&, const fs::path& file) override {
        if (auto* e = life_->engine) e->captureOutputDidStartRecordingToOutputFileAtURL(file);
    }
    void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path& file,
                            const std::optional<media::Error>& error) override {
        if (auto* e = life_->engine) e->captureOutputDidFinishRecordingToOutputFileAtURL(file, error);
    }

  private:
    std::shared_ptr<Life> life_;
};

// The torch state last asked for, applied by whichever torch task runs last: tasks on the global
// queue may run in any order, and each sets the newest wish, so the torch ends as last asked.
struct SBVideoRecorder::TorchWish {
    std::mutex mutex;
    bool on = false;
};

SBVideoRecorder::SBVideoRecorder() : torchWish_(std::make_shared<TorchWish>()) {
    life_ = std::make_shared<Life>();
    life_->engine = this;
    receiver_ = std::make_shared<Receiver>(life_);
    initCapture();
}

SBVideoRecorder::~SBVideoRecorder() {
    life_->engine = nullptr;
    receiver_.reset();
    stopCountDurTimer();
    if (captureSession_) {
        if (movieFileOutput_) captureSession_->removeOutput(movieFileOutput_);  // ends a take in progress
        captureSession_->stopRunning();
    }
}

template <class Send>
bool SBVideoRecorder::tell(Send send) {
    const std::shared_ptr<Life> life = life_;
    if (auto delegate = delegate_.lock()) send(*delegate);
    return life->engine != nullptr;
}

void SBVideoRecorder::initCapture() {
    captureSession_ = media::CaptureSession::make();

    // The last front camera, and the last camera of any other position.
    std::shared_ptr<CaptureDevice> camera;
    std::shared_ptr<CaptureDevice> frontCamera;
    for (const auto& device : CaptureDevice::devices(MediaType::Video)) {
        if (device->position() == DevicePosition::Front) {
            frontCamera = device;
        } else {
            camera = device;
        }
    }
    if (!camera) return;
    prepareCamera(*camera);

    // A camera that gives no input (access refused, busy) counts as no camera; without a microphone
    // input the takes have no sound.
    auto cameraInput = CaptureDeviceInput::make(camera);
    if (!cameraInput) return;
    auto audioInput = CaptureDeviceInput::make(CaptureDevice::defaultDevice(MediaType::Audio));

    isCameraSupported_ = true;
    isTorchSupported_ = camera->hasTorch();
    isFrontCameraSupported_ = frontCamera != nullptr;

    videoDeviceInput_ = cameraInput;
    captureSession_->addInput(videoDeviceInput_);
    if (audioInput) captureSession_->addInput(audioInput);

    movieFileOutput_ = media::CaptureMovieFileOutput::make();
    captureSession_->addOutput(movieFileOutput_);
    captureSession_->setSessionPreset(media::kSessionPresetMedium);

    preViewLayer_ = ui::make<media::CaptureVideoPreviewView>(captureSession_);
    preViewLayer_->setVideoGravity(gfx::ContentMode::AspectFill);

    captureSession_->startRunning();
}

// ---- takes

void SBVideoRecorder::startRecordingToOutputFileURL(const fs::path& url) {
    if (!isCameraSupported_ || !movieFileOutput_) return;
    // One take at a time: a second start would end in a failure that counts the running take twice.
    if (takeState_ != TakeState::Idle) return;
    if (totalVideoDur_ >= kMaxTotalSeconds) return;
    // The take counts from 0 from here on, so a take that never starts adds nothing to the total.
    currentVideoDur_ = 0;
    takeState_ = TakeState::Starting;
    movieFileOutput_->startRecording(url, receiver_);
}

void SBVideoRecorder::stopCurrentVideoRecording() {
    stopCountDurTimer();
    if (movieFileOutput_) movieFileOutput_->stopRecording();
    if (takeState_ == TakeState::Starting || takeState_ == TakeState::Writing)
        takeState_ = TakeState::Finishing;
}

void SBVideoRecorder::mergeVideoFiles() {
    std::optional<fs::path> last;
    if (!videoFileDataArray_.empty()) last = videoFileDataArray_.back().fileURL;
    tell([&](SBVideoRecorderDelegate& d) {
        d.videoRecorderDidFinishMergingVideosToOutPutFileAtURL(*this, last);
    });
}

void SBVideoRecorder::captureOutputDidStartRecordingToOutputFileAtURL(const fs::path& url) {
    currentFileURL_ = url;
    currentVideoDur_ = 0;
    // A take already asked to stop gets no tick: nothing would stop it again.
    if (takeState_ == TakeState::Starting) {
        takeState_ = TakeState::Writing;
        startCountDurTimer();
    }
    tell([&](SBVideoRecorderDelegate& d) { d.videoRecorderDidStartRecordingToOutPutFileAtURL(*this, url); });
}

void SBVideoRecorder::captureOutputDidFinishRecordingToOutputFileAtURL(
    const fs::path& url, const std::optional<media::Error>& error) {
    stopCountDurTimer();
    takeState_ = TakeState::Idle;
    totalVideoDur_ += currentVideoDur_;
    if (!error) videoFileDataArray_.emplace_back(currentVideoDur_, url);
    const double duration = currentVideoDur_;
    const double total = totalVideoDur_;
    const bool alive = tell([&](SBVideoRecorderDelegate& d) {
        d.videoRecorderDidFinishRecordingToOutPutFileAtURL(*this, url, duration, total, error);
    });
    if (alive) mergeVideoFiles();
}

void SBVideoRecorder::startCountDurTimer() {
    countDurTimer_.every(kTickSeconds, [this] { onTimer(); });
}

void SBVideoRecorder::stopCountDurTimer() {
    countDurTimer_.stop();
}

void SBVideoRecorder::onTimer() {
    // Summed tick by tick: 800 ticks stay just below 40 s, so the cap falls on the 801st.
    currentVideoDur_ += kTickSeconds;
    const fs::path url = currentFileURL_;
    const double duration = currentVideoDur_;
    const double total = totalVideoDur_;
    const bool alive = tell([&](SBVideoRecorderDelegate& d) {
        d.videoRecorderDidRecordingToOutPutFileAtURL(*this, url, duration, total);
    });
    if (!alive) return;
    if (totalVideoDur_ + currentVideoDur_ >= kMaxTotalSeconds) stopCurrentVideoRecording();
}

// ---- deletes

void SBVideoRecorder::deleteAllVideo() {
    for (const SBVideoData& take : videoFileDataArray_) {
        // Not base::postAndReply: nothing comes back (the takes are forgotten, their files go later).
        base::globalQueue().async([file = take.fileURL] {
            std::error_code ignored;
            fs::remove(file, ignored);
        });
    }
}

void SBVideoRecorder::deleteLastVideo() {
    if (videoFileDataArray_.empty()) return;
    const SBVideoData last = videoFileDataArray_.back();
    videoFileDataArray_.pop_back();
    totalVideoDur_ -= last.duration;
    const fs::path file = last.fileURL;
    base::postAndReply(
        [file]() -> std::optional<std::error_code> {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;  // nothing to tell
            ec.clear();
            fs::remove(file, ec);
            return ec;
        },
        [life = life_, file](const std::optional<std::error_code>& removed) {
            SBVideoRecorder* engine = life->engine;
            if (!removed || !engine) return;
            engine->tell([&](SBVideoRecorderDelegate& d) {
                d.videoRecorderDidRemoveVideoFileAtURL(*engine, file, engine->totalVideoDur_, *removed);
            });
        });
}

// ---- cameras, torch and focus

std::shared_ptr<CaptureDevice> SBVideoRecorder::getCameraDevice(bool front) const {
    std::shared_ptr<CaptureDevice> found;
    for (const auto& device : CaptureDevice::devices(MediaType::Video)) {
        const bool back = device->position() == DevicePosition::Back;
        if (front != back) found = device;
    }
    return found;
}

void SBVideoRecorder::switchCamera() {
    if (!isFrontCameraSupported_ || !isCameraSupported_ || !videoDeviceInput_) return;
    if (isTorchOn_) openTorch(false);

    captureSession_->beginConfiguration();
    captureSession_->removeInput(videoDeviceInput_);
    const bool front = !isUsingFrontCamera_;
    std::shared_ptr<CaptureDeviceInput> input;
    if (auto device = getCameraDevice(front)) {
        prepareCamera(*device);
        input = CaptureDeviceInput::make(device);
    }
    if (input && captureSession_->addInput(input)) {
        videoDeviceInput_ = input;
        isUsingFrontCamera_ = front;
    } else {
        // The new side gives no input: the old camera stays.
        captureSession_->addInput(videoDeviceInput_);
    }
    captureSession_->commitConfiguration();
}

void SBVideoRecorder::openTorch(bool on) {
    isTorchOn_ = on;
    if (!isTorchSupported_) return;
    auto device = CaptureDevice::defaultDevice(MediaType::Video);
    if (!device) return;
    {
        std::lock_guard lock(torchWish_->mutex);
        torchWish_->on = on;
    }
    // Not base::postAndReply: nothing comes back; the latest wish is what the device is set to.
    base::globalQueue().async([wish = torchWish_, device] {
        std::lock_guard lock(wish->mutex);
        if (!device->lockForConfiguration()) return;
        device->setTorchMode(wish->on ? media::TorchMode::On : media::TorchMode::Off);
        device->unlockForConfiguration();
    });
}

void SBVideoRecorder::focusInPoint(gfx::Point point) {
    if (!videoDeviceInput_) return;
    const gfx::Point devicePoint = convertToPointOfInterestFromViewCoordinates(point);
    // The device is taken here: a camera switch may replace the input while the task runs. Not
    // base::postAndReply: nothing comes back.
    base::globalQueue().async([device = videoDeviceInput_->device(), devicePoint] {
        focusWithMode(device, FocusMode::AutoFocus, ExposureMode::ContinuousAutoExposure, devicePoint, true);
    });
}

void SBVideoRecorder::focusWithMode(const std::shared_ptr<CaptureDevice>& device, FocusMode focusMode,
                                    ExposureMode exposureMode, gfx::Point point,
                                    bool monitorSubjectAreaChange) {
    if (!device || !device->lockForConfiguration()) return;
    if (device->isFocusPointOfInterestSupported()) device->setFocusPointOfInterest(point);
    if (device->isFocusModeSupported(focusMode)) device->setFocusMode(focusMode);
    if (device->isExposurePointOfInterestSupported()) device->setExposurePointOfInterest(point);
    if (device->isExposureModeSupported(exposureMode)) device->setExposureMode(exposureMode);
    device->setSubjectAreaChangeMonitoringEnabled(monitorSubjectAreaChange);
    device->unlockForConfiguration();
}

gfx::Point SBVideoRecorder::convertToPointOfInterestFromViewCoordinates(gfx::Point point) const {
    const gfx::Point centre{0.5, 0.5};
    if (!videoDeviceInput_ || !preViewLayer_) return centre;
    const media::InputPort* videoPort = nullptr;
    for (const auto& port : videoDeviceInput_->ports()) {
        if (port.mediaType == MediaType::Video) {
            videoPort = &port;
            break;
        }
    }
    if (!videoPort) return centre;
    const double aw = videoPort->cleanAperture.width;
    const double ah = videoPort->cleanAperture.height;
    const gfx::Rect bounds = preViewLayer_->bounds();
    const double W = bounds.size.width;
    const double H = bounds.size.height;
    if (aw <= 0 || ah <= 0 || W <= 0 || H <= 0) return centre;  // nothing laid out to point at yet

    // The picture is landscape and fills the preview (aspect fill): the axis it overflows is cut evenly
    // at both ends.
    const double apertureRatio = ah / aw;
    const double viewRatio = W / H;
    if (viewRatio > apertureRatio) {
        const double s = aw * (W / ah);
        return {(point.y + (s - H) / 2) / s, (W - point.x) / W};
    }
    const double s = ah * (H / aw);
    return {point.y / H, 1 - (point.x + (s - W) / 2) / s};
}
