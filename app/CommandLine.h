#pragma once
#include <optional>
#include <string>

#include "host/DeviceProfile.h"

// The options of the kelvaro program:
//   --service URL                 the service's address
//   --device 320x568|375x667      the phone's size in points (320x568 when not given)
//   --zoom Z                      window pixels per phone pixel, 0.25 to 2 (1 when not given)
//   --screenshot PATH             no window: launch, settle, write one PNG of the screen, exit
//   --camera DEVICE|synthetic     the camera that records: a V4L2 device ("/dev/video0"), a device of
//                                 another input format ("FORMAT:NAME"), or the simulator; when
//                                 not given, the machine's first V4L2 camera, else the simulator
struct CommandLine {
    std::string service;
    std::string camera;
    host::DeviceProfile profile;
    double zoom = 1;
    std::string screenshot;

    // Anything else, or a value out of its range, gives none and `message` holds what to print: the
    // reason and the usage (exit status 2). A --service address that is not an http address is
    // refused the same way; a good one is what the application will use.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& message);
};
