// kelvaro: the application in a desktop window, or one picture of its first screen.
//
//   kelvaro [--service URL] [--device 320x568|375x667] [--zoom Z] [--camera DEVICE|synthetic]
//           [--screenshot PATH]
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/HomeReady.h"
#include "base/Md5.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "host/DeviceProfile.h"
#include "host/HeadlessHost.h"
#include "host/WindowHost.h"
#include "media/Capture.h"
#include "ui/Application.h"

namespace {

constexpr int kUsageExit = 2;

// Launches headless, lets the launch settle (requests answered, the tab bar slid in), writes the
// screen as a PNG. With the home-ready mark asked for, the loop turns one turn at a time until the home
// tab has its data, then draws the screen once and prints the mark.
int screenshot(const host::DeviceProfile& profile, const std::string& path) {
    const char* markVariable = std::getenv(kHomeReadyMarkVariable);
    bool markPending = markVariable && *markVariable;
    host::HeadlessHost device(profile);
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // With the mark asked for, the home tab is looked at after every turn of the loop, as a window
    // would draw the frame that ends the turn in which the data came.
    while (markPending && elapsed() < 20) {
        auto alarm = base::Timer::scheduled(0.005, false, [] {});  // wakes the loop to look at the clock
        base::RunLoop::main().runOnce(true);
        alarm->invalidate();
        if (homeTabShowsData(*delegate)) {
            device.render();
            std::fputs("home ready\n", stdout);
            std::fflush(stdout);
            markPending = false;
        }
    }
    // At least a second for the animations, at most twenty for slow answers.
    while (elapsed() < 20) {
        device.wait(0.1);
        const bool idle = base::waitForGlobalQueue(0) && !base::RunLoop::main().hasDueWork();
        if (idle && elapsed() >= 1.0) break;
    }
    device.wait(0.5);  // pictures that came with the last answers
    const bool written = device.writePng(path);
    ui::Application::shared().reset();
    if (!written) {
        std::fprintf(stderr, "kelvaro: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// Whether a window could show anywhere: a display, or a video driver chosen on purpose.
bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// The camera and microphone the recording screen uses: a real one when it opens, else the simulator;
// chosen when a screen first asks for the devices, not at start.
void chooseCamera(const std::string& camera) {
    media::configureCaptureDevicesOnFirstUse([camera] {
        std::string note;
        media::CaptureSetup setup = media::CaptureSetup::forCamera(camera, &note);
        if (!note.empty()) std::fprintf(stderr, "kelvaro: camera: %s\n", note.c_str());
        return setup;
    });
}

int window(const host::DeviceProfile& profile, double zoom, const std::string& camera) {
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "kelvaro: no display to show a window on; --screenshot PATH writes a picture instead\n");
        return 1;
    }
    std::unique_ptr<host::WindowHost> host;
    try {
        host =
            std::make_unique<host::WindowHost>(host::WindowHost::Options{.profile = profile, .zoom = zoom});
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "kelvaro: no window can be opened (%s); --screenshot PATH works without a display\n",
                     error.what());
        return 1;
    }
    chooseCamera(camera);
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate);
    host->run();
    ui::Application::shared().reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string message;
    const std::optional<CommandLine> line = CommandLine::parse(argc, argv, message);
    if (!line) {
        std::cerr << message;
        return kUsageExit;
    }
    // OpenSSL loads its providers (the picture caches name their files by MD5) while the application
    // starts, not in the first picture the home tab names. Nothing comes back, so no postAndReply.
    base::globalQueue().async([] { base::md5(""); });
    return line->screenshot.empty() ? window(line->profile, line->zoom, line->camera)
                                    : screenshot(line->profile, line->screenshot);
}
