#pragma once
#include <string>

namespace media {

enum class MediaType { Video, Audio };

// A real device, read through the platform's device layer (FFmpeg's libavdevice): an input format and
// the device's name in it, as "v4l2" "/dev/video0", "pulse" "default", "alsa" "default", or a test
// source that runs through the same code, "lavfi" "testsrc2=size=640x480:rate=30".
struct DeviceInput {
    std::string format;
    std::string name;
    friend bool operator==(const DeviceInput&, const DeviceInput&) = default;
};

}  // namespace media
