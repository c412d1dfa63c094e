/*
 * Draws a moving picture and its captions with cairo, and computes a sine tone. No state is kept
 * between calls: the picture follows from the take time and the mirror flag, the tone from the
 * sample index. A block of sound therefore continues the previous one when its first index follows
 * that block's last.
 */
#include "media/Synthetic.h"

#include <cairo.h>

#include <cmath>
#include <ctime>

#include "media/Settings.h"

namespace media::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string localTimeText(double seconds) {
    const std::time_t whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&whole, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

}  // namespace

void paintPicture(cairo_t* cr, int width, int height, const PictureState& state) {
    cairo_save(cr);
    if (state.mirrored) {
        // Puts the origin at the right edge and flips x, so all that is drawn below, the corner
        // mark included, comes out mirrored.
        cairo_translate(cr, width, 0);
        cairo_scale(cr, -1, 1);
    }
    // Ground: a slowly turning blue-grey.
    const double shade = 0.25 + 0.1 * std::sin(state.takeSeconds * 0.5);
    cairo_set_source_rgb(cr, shade * 0.6, shade * 0.8, shade + 0.15);
    cairo_paint(cr);
    // Moving diagonal bars.
    const double offset = std::fmod(state.takeSeconds * 80.0, 80.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    // Bars are 40 wide and 80 apart, so the offset's wrap from 80 to 0 moves the pattern by one
    // whole bar and doesn't show. At 1.25 seconds the offset is 100 mod 80 = 20. The loop starts a
    // full height to the left because each bar leans that far right on its way up.
    for (double x = -height - 80 + offset; x < width + 80; x += 80) {
        cairo_move_to(cr, x, height);
        cairo_line_to(cr, x + 40, height);
        cairo_line_to(cr, x + 40 + height, 0);
        cairo_line_to(cr, x + height, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // A ball going round.
    const double angle = state.takeSeconds * 2 * kPi / 4.0;
    cairo_set_source_rgb(cr, 0.95, 0.8, 0.2);
    // One turn takes four seconds; at second 1 the angle is a quarter turn and the ball is height
    // / 4 below the centre.
    cairo_arc(cr, width / 2.0 + std::cos(angle) * width / 4.0, height / 2.0 + std::sin(angle) * height / 4.0,
              height / 12.0, 0, 2 * kPi);
    cairo_fill(cr);
    // The corner mark.
    cairo_set_source_rgb(cr, 0.9, 0.05, 0.05);
    cairo_rectangle(cr, 0, 0, width / 8.0, width / 8.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintCaptions(cairo_t* cr, double x, double y, const PictureState& state) {
    const std::string lines[] = {localTimeText(state.clockSeconds), state.cameraName,
                                 state.torchOn ? "Torch on" : "Torch off"};
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    constexpr double kSize = 14;
    cairo_set_font_size(cr, kSize);
    for (int i = 0; i < 3; ++i) {
        const double baseline = y + kSize * (i + 1) * 1.3;
        // A dark shadow keeps the white text legible on any picture.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_move_to(cr, x + 1, baseline + 1);
        cairo_show_text(cr, lines[i].c_str());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_restore(cr);
}

void fillTone(float* out, int64_t first, int count, int sampleRate) {
    const double step = 2 * kPi * settings::kToneFrequency / sampleRate;
    for (int i = 0; i < count; ++i) {
        // The phase from the index modulo one second keeps the argument small on long takes.
        const int64_t n = (first + i) % sampleRate;
        // The wrap is seamless because the tone has a whole number of cycles (440) in a second; a
        // fractional frequency would jump there.
        out[i] = static_cast<float>(0.25 * std::sin(step * static_cast<double>(n)));
    }
}

}  // namespace media::detail
