/*
 * Gives tests of the video screens a logged-in user, a navigation stack to show a screen in, and
 * real movie files to work with. Screens are opened on top of two others, so going back has
 * somewhere to lead. Movies are recorded straight through the capture classes, without the
 * recorder engine, and waiting always means running the loop.
 */
#include "VideoScreenFixture.h"

#include <algorithm>

#include "base/Paths.h"
#include "core/InitData.h"
#include "media/Capture.h"
#include "ui/Make.h"

namespace fs = std::filesystem;

namespace videotest {

VideoScreenFixture::VideoScreenFixture() {
    InitData::setUser(T_User{.username = "li", .userpwd = "pw"});
}

// The destructor body runs before members and base classes are destroyed, so the fixture lets go
// of the screens while the rest of it still exists.
VideoScreenFixture::~VideoScreenFixture() {
    stack_.reset();
}

void VideoScreenFixture::openOnHost(const ui::ViewControllerPtr& screen) {
    stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>("我的简历"));
    host(stack_);
    // The screen under test goes on third, above the root stub and this host, so leaving it
    // uncovers the host.
    stack_->pushAndDisplayViewController(ui::make<OverviewHost>());
    stack_->pushAndDisplayViewController(screen);
    settle();
}

bool VideoScreenFixture::waitFor(const std::function<bool()>& done, double realSeconds) {
    return loop.runUntil(done, realSeconds);
}

// Creates the folder when it is missing, so callers can write into it or list it at once.
fs::path VideoScreenFixture::videos() {
    fs::path folder = base::paths::documents() / "videos";
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> VideoScreenFixture::videoFiles() {
    std::vector<std::string> names;
    // With an error code a folder that cannot be opened gives an empty list and not an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(videos(), ec))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Records a movie of about the given length and returns true if it was finished without an error.
// A camera must be configured; the microphone is optional.
bool VideoScreenFixture::recordMovie(const fs::path& file, double seconds) {
    auto session = media::CaptureSession::make();
    session->beginConfiguration();
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Video)));
    if (auto mic = media::CaptureDevice::defaultDevice(media::MediaType::Audio))
        session->addInput(media::CaptureDeviceInput::make(mic));
    auto output = media::CaptureMovieFileOutput::make();
    session->addOutput(output);
    session->commitConfiguration();
    session->startRunning();
    struct Log : media::RecordingDelegate {
        bool started = false, finished = false, failed = false;
        void didStartRecording(media::CaptureMovieFileOutput&, const fs::path&) override { started = true; }
        void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                                const std::optional<media::Error>& error) override {
            finished = true;
            failed = error.has_value();
        }
    };
    // Held here until the function returns, so the delegate outlives both waits.
    auto log = std::make_shared<Log>();
    output->startRecording(file, log);
    if (!waitFor([&] { return log->started; }, 30)) return false;
    // The time starts to count once the output has reported its start, so the wait before it does
    // not shorten the movie.
    loop.advance(seconds);
    output->stopRecording();
    // The file is complete only after this message, so the session is stopped afterwards.
    if (!waitFor([&] { return log->finished; })) return false;
    session->stopRunning();
    settle();
    return !log->failed;
}

}  // namespace videotest
