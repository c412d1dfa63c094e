#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "media/Device.h"
#include "media/Error.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace media::detail {
class DeviceFeed;
}

// Camera and microphone capture. The devices are stand-ins whose set-up and faults a test configures,
// or real devices read through FFmpeg's device layer (a V4L2 camera, an ALSA or PulseAudio microphone).
// A running session makes a synthetic picture (a moving pattern, mirrored for a front camera) and a
// tone for the stand-ins, or reads the real devices on threads of their own; the movie file output
// writes a take to a real H.264 + AAC MP4 file. A take lasts from startRecording to stopRecording on the
// capture clock (the process clock): its pictures and sound are those captured in that span, placed
// by the times they were taken, whenever the encoder gets to them. The preview writes the stand-in's
// captions (the time, the camera's name and the torch state) over the picture; takes never hold them.
namespace media {

enum class DevicePosition { Unspecified, Back, Front };
enum class FocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };
enum class ExposureMode { Locked = 0, AutoExpose = 1, ContinuousAutoExposure = 2 };
enum class TorchMode { Off = 0, On = 1, Auto = 2 };

// ---- the set-up (tests and the host call these; main thread, no session running)

struct CameraConfig {
    std::string name;
    DevicePosition position = DevicePosition::Back;
    bool torch = false;
    bool focus = true;  // focus modes and point of interest
    // The device the pictures come from; none: the synthetic stand-in.
    std::optional<DeviceInput> device;
};

struct CaptureSetup {
    std::vector<CameraConfig> cameras;  // in the order devices() lists them
    bool microphone = true;
    // Where the microphone's sound comes from; none: the stand-in's tone.
    std::optional<DeviceInput> microphoneDevice;

    // A back camera with a torch, then a front camera without (focus is fixed on the front one).
    static CaptureSetup standard();
    // No camera and no microphone.
    static CaptureSetup none();
    // The standard set-up without its front camera.
    static CaptureSetup withoutFront();
    // The standard set-up with no torch on the back camera.
    static CaptureSetup withoutTorch();
    // The standard set-up followed by an external camera (position unspecified, no torch).
    static CaptureSetup withExternalCamera();
    // One real camera (position unspecified, no torch, fixed focus) and, when given, a real microphone
    // (else none: the takes have no sound).
    static CaptureSetup devices(const DeviceInput& camera, std::optional<DeviceInput> microphone);
    // The set-up the application records with. `camera`: "synthetic" for the stand-in; a V4L2 device
    // path ("/dev/video0") or "FORMAT:NAME" ("lavfi:testsrc2") for that device; empty for the machine's
    // first V4L2 camera that opens. A real camera records with PulseAudio's default input, else ALSA's,
    // else without sound. Whenever no real camera opens, the standard stand-in set-up, and *note says
    // why (left empty otherwise).
    static CaptureSetup forCamera(const std::string& camera, std::string* note = nullptr);
};

// Replaces the devices. Devices already handed out stay usable objects but are no longer listed.
void configureCaptureDevices(const CaptureSetup& setup);
// Replaces the devices with the set-up `choose` makes, made the first time the devices are listed
// (so that a real camera is probed, and the movie libraries loaded, only once a screen needs it).
void configureCaptureDevicesOnFirstUse(std::function<CaptureSetup()> choose);

// How the next takes fail, for tests (kept until changed).
enum class RecordingFault {
    None,
    FailToStart,     // no "did start", one "did finish" with ErrorCode::RecordingFailed
    FailDuringTake,  // "did start", then the first write fails: "did finish" with RecordingFailed
};
void setRecordingFault(RecordingFault fault);
RecordingFault recordingFault();

// The standard set-up and no faults.
void resetCaptureStandIn();

// ---- devices

// A camera or the microphone. Configuration needs the lock; settings are read and written under the
// device's own mutex, so any thread may use it.
class CaptureDevice {
  public:
    CaptureDevice(std::string uniqueId, std::string name, MediaType type, DevicePosition position, bool torch,
                  bool focus, std::optional<DeviceInput> input = std::nullopt);
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    // The devices of a media type, in a stable order (the set-up's).
    static std::vector<std::shared_ptr<CaptureDevice>> devices(MediaType type);
    // Video: the first back camera, else the first camera; audio: the microphone. nullptr when none.
    static std::shared_ptr<CaptureDevice> defaultDevice(MediaType type);

    const std::string& uniqueId() const { return uniqueId_; }
    const std::string& localizedName() const { return name_; }
    MediaType mediaType() const { return type_; }
    DevicePosition position() const { return position_; }
    bool hasTorch() const { return torch_; }
    // The real device behind it; none for a stand-in.
    const std::optional<DeviceInput>& deviceInput() const { return input_; }

    // Takes the configuration lock (nested locks count); false with an error when it is refused.
    bool lockForConfiguration(std::optional<Error>* error = nullptr);
    void unlockForConfiguration();
    bool isLocked() const;

    // Each setter changes the setting only while the device is locked and when it is supported, and
    // says whether it did.
    bool isFocusModeSupported(FocusMode mode) const;
    bool isFocusPointOfInterestSupported() const;
    FocusMode focusMode() const;
    bool setFocusMode(FocusMode mode);
    gfx::Point focusPointOfInterest() const;
    bool setFocusPointOfInterest(gfx::Point point);

    bool isExposureModeSupported(ExposureMode mode) const;
    bool isExposurePointOfInterestSupported() const;
    ExposureMode exposureMode() const;
    bool setExposureMode(ExposureMode mode);
    gfx::Point exposurePointOfInterest() const;
    bool setExposurePointOfInterest(gfx::Point point);

    bool isSubjectAreaChangeMonitoringEnabled() const;
    bool setSubjectAreaChangeMonitoringEnabled(bool enabled);

    bool isTorchModeSupported(TorchMode mode) const;
    TorchMode torchMode() const;
    bool setTorchMode(TorchMode mode);

    // ---- faults, for tests
    void setLockFails(bool fails);
    // An input made from this device fails with the code (AccessRefused or DeviceBusy); none: works.
    void setInputFailure(std::optional<ErrorCode> failure);
    std::optional<ErrorCode> inputFailure() const;

  private:
    const std::string uniqueId_;
    const std::string name_;
    const MediaType type_;
    const DevicePosition position_;
    const bool torch_;
    const bool focus_;
    const std::optional<DeviceInput> input_;
    mutable std::mutex mutex_;
    int locks_ = 0;
    bool lockFails_ = false;
    std::optional<ErrorCode> inputFailure_;
    FocusMode focusMode_ = FocusMode::ContinuousAutoFocus;
    gfx::Point focusPoint_{0.5, 0.5};
    ExposureMode exposureMode_ = ExposureMode::ContinuousAutoExposure;
    gfx::Point exposurePoint_{0.5, 0.5};
    bool subjectAreaMonitoring_ = false;
    TorchMode torchMode_ = TorchMode::Off;
};

// ---- inputs

// What an input delivers: a media type and, for video, the clean aperture of the picture (landscape,
// origin at the top left).
struct InputPort {
    MediaType mediaType = MediaType::Video;
    gfx::Size cleanAperture;  // zero for sound
};

class CaptureDeviceInput {
  public:
    // The input, or nullptr and *error when the device refuses (its input failure).
    static std::shared_ptr<CaptureDeviceInput> make(const std::shared_ptr<CaptureDevice>& device,
                                                    std::optional<Error>* error = nullptr);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }
    const std::vector<InputPort>& ports() const { return ports_; }

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device);

  private:
    std::shared_ptr<CaptureDevice> device_;
    std::vector<InputPort> ports_;
};

// ---- session

class CaptureSession;
class CaptureMovieFileOutput;

inline constexpr const char* kSessionPresetMedium = "Medium";

// Connects inputs to outputs. Main thread only. While running with a camera input it makes the
// synthetic picture (and, with a microphone input, the tone) that outputs record and previews show.
// Released or stopped, it ends a take in progress (with its callbacks).
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
  public:
    static std::shared_ptr<CaptureSession> make();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Changes made between begin and commit are seen together (calls nest).
    void beginConfiguration();
    void commitConfiguration();
    bool isConfiguring() const { return configuring_ > 0; }

    // One input per media type; a null input is never added.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    bool addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }

    // An output belongs to one session at a time.
    bool canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const;
    bool addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureMovieFileOutput>& output);
    const std::vector<std::shared_ptr<CaptureMovieFileOutput>>& outputs() const { return outputs_; }

    // Only kSessionPresetMedium (the default) is offered.
    bool canSetSessionPreset(const std::string& preset) const;
    bool setSessionPreset(const std::string& preset);
    const std::string& sessionPreset() const { return preset_; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The camera of the video input (nullptr when none) and whether a microphone input is present.
    std::shared_ptr<CaptureDevice> videoDevice() const;
    bool hasAudioInput() const;
    // The size of the picture at the preset.
    static gfx::Size pictureSize();
    // The picture the session shows at this clock time (empty when not running or without camera): a
    // real camera's newest picture (empty until its first), or the stand-in's.
    gfx::Image currentPicture() const;
    // Why the running session's real camera or microphone cannot be read (empty while they can).
    std::string deviceError() const;

    // Internal (outputs): the readers of the real devices in use while running (none for stand-ins).
    const std::shared_ptr<detail::DeviceFeed>& videoFeed() const { return videoFeed_; }
    const std::shared_ptr<detail::DeviceFeed>& audioFeed() const { return audioFeed_; }

  private:
    friend class CaptureMovieFileOutput;
    CaptureSession() = default;
    void stopTakes();
    // Starts, swaps or stops the readers of real devices to match the inputs and the running state.
    void updateFeeds();
    std::shared_ptr<detail::DeviceFeed> videoFeed_;
    std::shared_ptr<detail::DeviceFeed> audioFeed_;
    int configuring_ = 0;
    bool running_ = false;
    std::string preset_ = kSessionPresetMedium;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureMovieFileOutput>> outputs_;
};

// ---- movie file output

// Receives the output's callbacks, on the main queue. Both default to nothing.
class RecordingDelegate {
  public:
    virtual ~RecordingDelegate() = default;
    virtual void didStartRecording(CaptureMovieFileOutput& output, const std::filesystem::path& file) {
        (void)output;
        (void)file;
    }
    virtual void didFinishRecording(CaptureMovieFileOutput& output, const std::filesystem::path& file,
                                    const std::optional<Error>& error) {
        (void)output;
        (void)file;
        (void)error;
    }
};

// Writes takes of its session to MP4 files. Main thread only. Each startRecording gives, later and
// always through the main queue, at most one didStartRecording (once the file is being written) and
// then exactly one didFinishRecording (once the file is complete on disk, or with the error that
// stopped it). The take lasts from startRecording to stopRecording on the process clock; frames
// and sound for that span are encoded off the main thread. A receiver that is gone gets nothing, and
// an output released during a take ends it without callbacks.
class CaptureMovieFileOutput : public std::enable_shared_from_this<CaptureMovieFileOutput> {
  public:
    static std::shared_ptr<CaptureMovieFileOutput> make();
    ~CaptureMovieFileOutput();
    CaptureMovieFileOutput(const CaptureMovieFileOutput&) = delete;
    CaptureMovieFileOutput& operator=(const CaptureMovieFileOutput&) = delete;

    // Fails (no start, one finish with the error) when a file or folder stands at the path
    // (FileExists), the folder is missing (FolderMissing), a take is already running (DeviceBusy),
    // the output is in no running session with a camera (NoVideoSource), the encoders are missing
    // or the file cannot be made, or a fault is injected.
    void startRecording(const std::filesystem::path& file, std::weak_ptr<RecordingDelegate> delegate);
    // Ends the take at this clock time; no effect when none runs.
    void stopRecording();
    // From startRecording until stopRecording or a failure.
    bool isRecording() const;
    const std::filesystem::path& outputFile() const { return file_; }
    // Clock seconds of the current (or last) take.
    double recordedDuration() const;
    CaptureSession* session() const { return session_; }

    struct Take;
    // Internal: the take's finish was delivered; the output is free for the next one.
    void endTake(const Take* take);

  private:
    friend class CaptureSession;
    CaptureMovieFileOutput() = default;
    void scheduleChunks();
    void postChunk(double until);
    void failLater(const std::filesystem::path& file, std::weak_ptr<RecordingDelegate> delegate, Error error);

    CaptureSession* session_ = nullptr;
    std::shared_ptr<Take> take_;
    std::shared_ptr<CaptureDevice> camera_;  // the camera of the take's latest frames
    std::shared_ptr<base::Timer> chunkTimer_;
    std::filesystem::path file_;
    double startTime_ = 0;
    double stopTime_ = -1;
};

// ---- preview

// Shows a session's picture filling its bounds (aspect fill, clipped). In a window it redraws while
// the session runs; headless it only keeps its state.
class CaptureVideoPreviewView : public ui::View {
  public:
    CaptureVideoPreviewView() = default;
    explicit CaptureVideoPreviewView(std::shared_ptr<CaptureSession> session);
    ~CaptureVideoPreviewView() override;

    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    void setSession(std::shared_ptr<CaptureSession> session);
    gfx::ContentMode videoGravity() const { return gravity_; }
    void setVideoGravity(gfx::ContentMode gravity);

    std::string className() const override { return "CaptureVideoPreviewView"; }
    void draw(gfx::Painter& painter, const ui::Rect& rect) override;
    void didMoveToWindow() override;

  private:
    void updateRefresh();
    std::shared_ptr<CaptureSession> session_;
    gfx::ContentMode gravity_ = gfx::ContentMode::AspectFill;
    std::shared_ptr<base::Timer> refresh_;
};

}  // namespace media
