#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/OwnedTimer.h"
#include "gfx/Geometry.h"
#include "media/Capture.h"
#include "resume/SBVideoData.h"

class SBVideoRecorderDelegate;

// The capture engine of the video resume. It runs the camera and the microphone, writes each take to
// a movie file, measures the takes by a 0.05-s tick against a cap of 40 s, keeps the takes that ended
// without error and reports every step to its delegate.
//
// Main thread only. Made, it finds the cameras and, with one, starts the session at once. Destroyed,
// it stops its tick, its output and its session, and sends nothing more; the output's callbacks and
// the work it hands to the global queue never keep it alive.
class SBVideoRecorder {
  public:
    // Each tick adds this to the running take's duration.
    static constexpr double kTickSeconds = 0.05;
    // A take stops once the finished takes and the running one reach this; no take starts above it.
    static constexpr double kMaxTotalSeconds = 40.0;

    SBVideoRecorder();
    ~SBVideoRecorder();
    SBVideoRecorder(const SBVideoRecorder&) = delete;
    SBVideoRecorder& operator=(const SBVideoRecorder&) = delete;

    // Held weakly.
    std::shared_ptr<SBVideoRecorderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SBVideoRecorderDelegate> delegate) { delegate_ = std::move(delegate); }

    // The live picture, aspect-fill, whose frame the screen sets (none without a camera).
    const std::shared_ptr<media::CaptureVideoPreviewView>& preViewLayer() const { return preViewLayer_; }
    const std::shared_ptr<media::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<media::CaptureMovieFileOutput>& movieFileOutput() const { return movieFileOutput_; }
    // The camera input in the session (none without a camera).
    const std::shared_ptr<media::CaptureDeviceInput>& videoDeviceInput() const { return videoDeviceInput_; }

    // Starts a take into the file unless there is no camera, a take is still under way, or the
    // finished takes reach the cap. The delegate hears later: the start once the output writes, a
    // message on every tick, then the finish and the result when the take ends.
    void startRecordingToOutputFileURL(const std::filesystem::path& url);
    // Stops the tick and asks the output to finish the take.
    void stopCurrentVideoRecording();
    // Reports the result: the last kept take's file, or none.
    void mergeVideoFiles();

    // The sum of the durations of all finished takes, those that failed included.
    double getTotalVideoDuration() const { return totalVideoDur_; }
    // The kept takes.
    std::size_t getVideoCount() const { return videoFileDataArray_.size(); }
    // The kept takes, oldest first.
    const std::vector<SBVideoData>& videoFileDataArray() const { return videoFileDataArray_; }
    // The ticked duration of the running or the last take.
    double currentVideoDur() const { return currentVideoDur_; }

    // Removes the files of the kept takes off the main thread; the list and the total stay.
    void deleteAllVideo();
    // Drops the last kept take and its duration at once, then removes its file off the main thread
    // and, when there was one, reports the removal.
    void deleteLastVideo();

    // Swaps between the back and the front camera (torch off first); nothing without both cameras.
    void switchCamera();
    // Remembers the wish and, when the camera has a torch, switches the back camera's torch.
    void openTorch(bool on);
    // Focuses and meters at a point of the preview.
    void focusInPoint(gfx::Point point);

    bool isCameraSupported() const { return isCameraSupported_; }
    bool isFrontCameraSupported() const { return isFrontCameraSupported_; }
    bool isTorchSupported() const { return isTorchSupported_; }
    bool isTorchOn() const { return isTorchOn_; }
    bool isUsingFrontCamera() const { return isUsingFrontCamera_; }

    // A point of the preview as the camera's point of interest: fractions of the landscape picture,
    // the first following the screen's vertical; the centre without a camera or a laid-out preview.
    gfx::Point convertToPointOfInterestFromViewCoordinates(gfx::Point point) const;

  private:
    class Receiver;
    struct Life;
    struct TorchWish;
    enum class TakeState { Idle, Starting, Writing, Finishing };

    void initCapture();
    void startCountDurTimer();
    void onTimer();
    void stopCountDurTimer();
    std::shared_ptr<media::CaptureDevice> getCameraDevice(bool front) const;
    static void focusWithMode(const std::shared_ptr<media::CaptureDevice>& device, media::FocusMode focusMode,
                              media::ExposureMode exposureMode, gfx::Point point,
                              bool monitorSubjectAreaChange);
    void captureOutputDidStartRecordingToOutputFileAtURL(const std::filesystem::path& url);
    void captureOutputDidFinishRecordingToOutputFileAtURL(const std::filesystem::path& url,
                                                          const std::optional<media::Error>& error);

    // Calls `send` with the delegate when there is one; false when the engine was destroyed meanwhile.
    template <class Send>
    bool tell(Send send);

    std::weak_ptr<SBVideoRecorderDelegate> delegate_;
    std::shared_ptr<media::CaptureVideoPreviewView> preViewLayer_;
    std::shared_ptr<media::CaptureSession> captureSession_;
    std::shared_ptr<media::CaptureMovieFileOutput> movieFileOutput_;
    base::OwnedTimer countDurTimer_;
    double currentVideoDur_ = 0;
    std::filesystem::path currentFileURL_;
    double totalVideoDur_ = 0;
    std::vector<SBVideoData> videoFileDataArray_;
    bool isFrontCameraSupported_ = false;
    bool isCameraSupported_ = false;
    bool isTorchSupported_ = false;
    bool isTorchOn_ = false;
    bool isUsingFrontCamera_ = false;
    std::shared_ptr<media::CaptureDeviceInput> videoDeviceInput_;

    TakeState takeState_ = TakeState::Idle;
    // Whether the engine still lives, for its callbacks and the tasks that come back to the main queue.
    std::shared_ptr<Life> life_;
    // Receives the movie output's callbacks.
    std::shared_ptr<Receiver> receiver_;
    std::shared_ptr<TorchWish> torchWish_;
};
