#pragma once
// Internal to the media library: the stand-in camera's picture and the stand-in microphone's tone.
#include <cstdint>
#include <string>

typedef struct _cairo cairo_t;

namespace media::detail {

struct PictureState {
    double takeSeconds = 0;   // drives the moving pattern
    double clockSeconds = 0;  // seconds since 1970, shown as local time
    std::string cameraName;
    bool torchOn = false;
    bool mirrored = false;  // front camera
};

// Paints the picture over a width x height area of the context (landscape). A red square marks the
// picture's top-left corner as the camera sees it: a mirrored picture shows it at the top right. The
// picture holds no text: what describes the stand-in is a caption of the preview, never recorded.
void paintPicture(cairo_t* cr, int width, int height, const PictureState& state);

// The stand-in's captions (the time, the camera's name, the torch state), three lines of white text
// whose top left is at (x, y) of the context, in its own units (the preview's points).
void paintCaptions(cairo_t* cr, double x, double y, const PictureState& state);

// Fills `count` mono samples of the tone, starting at sample index `first`.
void fillTone(float* out, int64_t first, int count, int sampleRate);

}  // namespace media::detail
