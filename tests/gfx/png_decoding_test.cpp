// PNG pictures are decoded straight into the painter's format; every kind of PNG must give the pixels
// cairo's own reader gives (converted to the same format), bit for bit.
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace {

// One row of the table below. The colour type and depth must be a pair that PNG allows (a palette
// has at most 8 bits), and transparentEntry belongs only on kinds without an alpha channel, since
// PNG permits no tRNS chunk beside one. encode() passes the values on without checking them.
struct Kind {
    const char* name;
    int colour;  // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk
    double gamma;           // a gAMA chunk when not 0
};

// Samples per pixel as the rows store them: a palette pixel is one index, whatever colours it
// stands for. encode() sizes and fills its rows by this count.
int channels(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

// libpng calls this for each piece of the file it produces; the io pointer is the string that
// encode() hands to png_set_write_fn, which must live until png_write_end is done.
void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A picture of noise, a few fully clear and fully opaque pixels among it, written as `kind`.
std::string encode(const Kind& kind, int width, int height, uint32_t seed) {
    // The standard fixes the output of mt19937, so a seed gives the same picture on each run and a
    // failure can be repeated.
    std::mt19937 random(seed);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The largest sample: 15 for 4 bits, 65535 for 16. A palette gets maxSample + 1 entries, so
    // each index the noise can produce has a colour.
    const int maxSample = (1 << kind.depth) - 1;
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(maxSample) + 1);
        for (auto& entry : palette) entry = {png_byte(random()), png_byte(random()), png_byte(random())};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparentEntry) {
            std::vector<png_byte> alpha(palette.size());
            for (auto& a : alpha) a = png_byte(random());
            // Makes entry 0 fully clear whatever the random alphas turn out to be.
            alpha[0] = 0;
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (kind.transparentEntry) {
        png_color_16 clear{};
        // The one colour that counts as clear. A grey pixel matches when its sample is 1, an RGB
        // pixel only when all three are 1, which is why the noise below favours 1 for these kinds.
        clear.gray = clear.red = clear.green = clear.blue = 1;
        png_set_tRNS(png, info, nullptr, 0, &clear);
    }
    if (kind.gamma != 0) png_set_gAMA(png, info, kind.gamma);
    png_write_info(png, info);
    // PNG stores the high byte first, so libpng has to exchange the bytes of samples laid out by a
    // little-endian machine.
    if (kind.depth == 16) png_set_swap(png);  // rows below hold native 16-bit samples
    const int samples = width * channels(kind.colour);
    // Rounded up to whole bytes, as samples under 8 bits are packed: 17 pixels of 1 bit take (17 +
    // 7) / 8 = 3 bytes.
    const size_t rowBytes = (static_cast<size_t>(samples) * kind.depth + 7) / 8;
    // The zero fill matters: packed samples are ORed into their bytes.
    std::vector<png_byte> image(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        png_bytep row = image.data() + y * rowBytes;
        for (int s = 0; s < samples; ++s) {
            unsigned value = random() % (maxSample + 1);
            // About one sample in eight becomes an extreme: the maximum, or else 0, or 1 where a
            // transparent entry exists. Plain noise at 8 or 16 bits would seldom hit these.
            if (random() % 8 == 0) value = random() % 2 ? maxSample : (kind.transparentEntry ? 1 : 0);
            if (kind.depth == 16) {
                const uint16_t wide = static_cast<uint16_t>(value);
                std::memcpy(row + s * 2, &wide, 2);
            } else if (kind.depth == 8) {
                row[s] = static_cast<png_byte>(value);
            } else {
                const int bit = s * kind.depth;
                // The leftmost pixel takes the highest bits. With 4 bits, sample 2 starts at bit 8
                // and is shifted left by 4 in byte 1; sample 3 starts at bit 12 and is shifted by
                // 0.
                row[bit / 8] |= static_cast<png_byte>(value << (8 - kind.depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = image.data() + y * rowBytes;
    // Takes the whole picture at once, which lets libpng make the Adam7 passes itself for
    // interlaced kinds.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The read position in a string it does not own; the string has to outlive the reading.
struct Cursor {
    const std::string* bytes;
    size_t at;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* cursor = static_cast<Cursor*>(closure);
    // `at` never passes the size, so the subtraction cannot wrap. A short read is refused whole,
    // because cairo expects exactly `length` bytes.
    if (cursor->bytes->size() - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// cairo's reader, its result painted into ARGB32.
std::vector<uint32_t> cairoPixels(const std::string& bytes) {
    Cursor cursor{&bytes, 0};
    cairo_surface_t* read = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    // EXPECT rather than ASSERT, which would need a function returning void.
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(read), height = cairo_image_surface_get_height(read);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, read, 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them with the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Drawing must be flushed before the pixel memory is read directly.
    cairo_surface_flush(argb);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so it is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(argb) +
                                                            y * cairo_image_surface_get_stride(argb));
        pixels.insert(pixels.end(), row, row + width);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(read);
    return pixels;
}

// Gives no pixels when decoding fails, so that the comparison in the test reports the kind. The
// surface is used only while `image` lives and is not destroyed here.
std::vector<uint32_t> decodedPixels(const std::string& bytes) {
    const gfx::Image image = gfx::Image::fromData(bytes);
    std::vector<uint32_t> pixels;
    if (image.empty()) return pixels;
    cairo_surface_t* surface = image.cairoSurface();
    // The rows are read as 32-bit pixels and compared as numbers, which means something only if
    // both sides have this format.
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    cairo_surface_flush(surface);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
        pixels.insert(pixels.end(), row, row + image.pixelWidth());
    }
    return pixels;
}

TEST(PngDecoding, EveryKindOfPngGivesThePixelsCairosReaderGives) {
    const Kind kinds[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, 0},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0},
        {"rgba interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 0},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false, 0},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0},
        {"rgb with a clear colour", PNG_COLOR_TYPE_RGB, 8, false, true, 0},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, 0},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false, 0},
        {"grey 4-bit with a clear level", PNG_COLOR_TYPE_GRAY, 4, false, true, 0},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false, 0},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false, 0},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, true, false, 0},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 4, false, true, 0},
        {"rgb gamma 1.0", PNG_COLOR_TYPE_RGB, 8, false, false, 1.0},
        {"rgba gamma 0.45455", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0.45455},
    };
    uint32_t seed = 1;
    for (const Kind& kind : kinds) {
        // At 1x1 most Adam7 passes are empty; 17 pixels of 1, 2 or 4 bits end in the middle of a
        // byte.
        for (const auto& [width, height] : {std::pair{1, 1}, std::pair{17, 9}, std::pair{64, 33}}) {
            // Each picture has a seed of its own, so a row inserted in the table changes the noise
            // of the rows after it.
            const std::string bytes = encode(kind, width, height, seed++);
            const std::vector<uint32_t> expected = cairoPixels(bytes);
            // Checked first because two empty results would compare equal.
            ASSERT_EQ(expected.size(), static_cast<size_t>(width * height)) << kind.name;
            EXPECT_EQ(decodedPixels(bytes), expected) << kind.name << " " << width << "x" << height;
        }
    }
}

}  // namespace
