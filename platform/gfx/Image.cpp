/*
 * Reads, holds and converts pictures as cairo ARGB32 surfaces with premultiplied colour. Encoded
 * bytes are told apart by signature, checked against a pixel limit, decoded straight into a new
 * surface and wrapped by adopt() in shared data. Named pictures take a lazier path: the encoded
 * bytes and the size in their header are kept, and surface() decodes them once when the pixels are
 * first needed. Cropping and resizing draw into new surfaces and leave the source as it was.
 * Failures come back as null handles or empty images, not as exceptions of this code's own.
 */
#include "gfx/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Paths.h"
#include "gfx/Color.h"
#include "gfx/Internal.h"

namespace gfx {
namespace detail {

// Takes over the caller's reference to the surface. The size is read from the parameter and not
// from surface_, so it does not depend on the order in which the members are initialised.
ImageData::ImageData(cairo_surface_t* s, double sc)
    : scale(sc),
      width(cairo_image_surface_get_width(s)),
      height(cairo_image_surface_get_height(s)),
      surface_(s) {}

// Holds the encoded bytes and the size their header declared; surface() does the decoding later.
ImageData::ImageData(std::string encoded, int pixelWidth, int pixelHeight, double sc)
    : scale(sc), width(pixelWidth), height(pixelHeight), encoded_(std::move(encoded)) {}

ImageData::~ImageData() {
    // There is no surface when a lazily loaded picture was never drawn or read.
    if (surface_) cairo_surface_destroy(surface_);
}

void setPatternSource(cairo_t* cr, cairo_surface_t* image, double scale) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, scale, scale);  // user space (points) -> pixels
    // A pattern matrix maps user space to the pattern, not the other way round. At scale 2 one
    // point covers two pixels, so an image 100 pixels wide repeats every 50 points.
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so the local one is dropped.
    cairo_pattern_destroy(pattern);
}

}  // namespace detail

namespace {

constexpr int kMaxPixels = 8192 * 8192;  // refuse larger pictures: a few bytes must not cost gigabytes
constexpr size_t kMaxFileBytes = 64u << 20;

// Callers replace a scale that fails this test with 1 or with the source picture's own. Sizes are
// divided by the scale, so zero must not get through.
bool sane(double scale) {
    return std::isfinite(scale) && scale > 0 && scale <= 16;
}

// Takes ownership of an ARGB32 surface; an unusable surface gives the empty handle.
std::shared_ptr<const detail::ImageData> adopt(cairo_surface_t* surface, double scale) {
    if (!surface) return nullptr;
    // cairo reports a failed creation as a surface in an error state and not as null, so the
    // status is tested, and that object is released like any other. The caller's reference is used
    // up on every path.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_shared<const detail::ImageData>(surface, sane(scale) ? scale : 1.0);
}

cairo_surface_t* newSurface(int w, int h) {
    // The product is widened before multiplying: 70000 x 70000 is 4.9 billion and would overflow
    // an int.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// An ARGB32 copy of any surface with a size (or a new reference when it already is one).
cairo_surface_t* asArgb(cairo_surface_t* src) {
    // The caller owns one reference whichever path is taken. No pixels are copied on this one, so
    // the result shares its memory with src.
    if (cairo_surface_get_type(src) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(src) == CAIRO_FORMAT_ARGB32)
        return cairo_surface_reference(src);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int w = 0, h = 0;
    if (cairo_surface_get_type(src) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(src);
        h = cairo_image_surface_get_height(src);
    } else {
        // Surfaces that are not images have no size getters, so the clip of a fresh context is
        // measured instead. Its origin may not be zero, which is why x0 and y0 are subtracted when
        // the source is placed.
        cairo_t* probe = cairo_create(src);
        cairo_clip_extents(probe, &x0, &y0, &x1, &y1);
        cairo_destroy(probe);
        w = static_cast<int>(x1 - x0);
        h = static_cast<int>(y1 - y0);
    }
    cairo_surface_t* dst = newSurface(w, h);
    if (!dst) return nullptr;
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, src, -x0, -y0);
    // SOURCE replaces the destination with the source's colour and alpha as they are, where the
    // default operator would blend the two.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return dst;
}

// ---- PNG ----

struct ReadCursor {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    // pos moves forward only after this test and so stays within size, which keeps the subtraction
    // from wrapping. A short read fails as a whole and copies nothing.
    if (c->size - c->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// Sink for cairo's PNG writer: closure is the string that collects the output.
cairo_status_t appendChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool isPng(std::string_view bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

// The width and height in the header chunk, which follows the 8-byte signature: length(4) "IHDR"(4)
// width(4) height(4), big-endian. Zeros when the bytes are too short to hold it.
std::pair<uint64_t, uint64_t> ihdrSize(std::string_view bytes) {
    if (bytes.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    // The 8 signature bytes, the 4-byte length and the 4-byte type put the width at offset 16 and
    // the height at 20, which ends at byte 24.
    return {be32(16), be32(20)};
}

bool pngDimensionsSane(std::string_view bytes) {
    const auto [w, h] = ihdrSize(bytes);
    // Both factors come from 32-bit fields, so their product fits in 64 bits whatever the header
    // claims.
    return w > 0 && h > 0 && w * h <= uint64_t(kMaxPixels);
}

// The pixel size a PNG's header declares (nothing is decoded); false when it is not a PNG or too large.
bool pngSize(std::string_view bytes, int& width, int& height) {
    // The size test comes first so that substr(12, 4) cannot start beyond the end and throw. Once
    // the pixel limit has passed, width and height also fit in an int.
    if (bytes.size() < 24 || !isPng(bytes) || bytes.substr(12, 4) != "IHDR" || !pngDimensionsSane(bytes))
        return false;
    const auto [w, h] = ihdrSize(bytes);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// cairo's own rounding for premultiplied colour, so pictures come out as its PNG reader gave them.
inline unsigned premultiplied(unsigned alpha, unsigned colour) {
    // Divides by 255 with rounding, using shifts alone. Alpha 128 and colour 255 give t = 32768;
    // adding t >> 8 = 128 makes 32896, and the last shift yields 128.
    const unsigned t = alpha * colour + 0x80;
    return (t + (t >> 8)) >> 8;
}

// One object serves libpng as both its read pointer and its error pointer, so it must outlive the
// read struct.
struct PngRead {
    ReadCursor cursor;
    std::jmp_buf jump;
};

void pngReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (readChunk(&read->cursor, out, static_cast<unsigned>(length)) != CAIRO_STATUS_SUCCESS)
        png_error(png, "short");
}

[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    // libpng requires that its error handler does not return. The jump lands in decodePng's
    // cleanup branch.
    std::longjmp(static_cast<PngRead*>(png_get_error_ptr(png))->jump, 1);
}
void pngQuiet(png_structp, png_const_charp) {}

// Decodes straight into the painter's format (ARGB32, premultiplied, native-endian words) with the
// transformations cairo's reader applies, so the pixels are the same as it gave. Kept free of C++
// objects with destructors: a decoding error leaves through longjmp.
cairo_surface_t* decodePng(std::string_view bytes) {
    // The declared size is checked before libpng is set up or any surface is allocated.
    if (!pngDimensionsSane(bytes)) return nullptr;
    PngRead read{{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngFail, pngQuiet);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    // Both pointers change after setjmp, and only volatile locals are sure to keep their new
    // values when longjmp comes back.
    cairo_surface_t* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    // The single cleanup path for errors raised by libpng or by the png_error calls below. A
    // missing info struct also comes here, before setjmp has run. Freeing null rows does nothing.
    if (!info || setjmp(read.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::free(rows);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    png_set_read_fn(png, &read, pngReadBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // The settings from here to png_read_update_info bring the colour types and depths of PNG to
    // four 8-bit channels: palettes and greys become RGB, a tRNS chunk becomes real alpha and
    // 16-bit samples lose their low byte.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
    png_set_bgr(png);  // B, G, R, A in memory: cairo's ARGB32 words
    // Adds an opaque fourth byte to pictures without alpha; rows that already have an alpha
    // channel are left alone.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(png);
#endif
    png_read_update_info(png, info);
    // The row pointers below assume four bytes per pixel, so any other layout is turned away
    // before a pixel is written.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");
    // Filler bytes do not count as alpha in the colour type, so opaque pictures skip the
    // premultiplying pass below.
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
    surface = newSurface(static_cast<int>(width), static_cast<int>(height));
    if (!surface) png_error(png, "size");
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "memory");
    // The rows point into the surface itself, spaced by cairo's stride, so libpng writes the
    // pixels in place. The complete table lets png_read_image make the several passes of an
    // interlaced picture.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + y * stride;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    std::free(rows);
    rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    if (alpha) {
        for (png_uint_32 y = 0; y < height; ++y) {
            auto* word = reinterpret_cast<uint32_t*>(pixels + y * stride);
            for (png_uint_32 x = 0; x < width; ++x) {
                const uint32_t p = word[x];
                const unsigned a = p >> 24;
                if (a == 0xff) continue;
                // Fully transparent pixels lose whatever colour they carried, as premultiplied
                // words require. A half-transparent red 0x80FF0000 becomes 0x80800000.
                word[x] = a == 0 ? 0
                                 : (a << 24) | (premultiplied(a, (p >> 16) & 0xff) << 16) |
                                       (premultiplied(a, (p >> 8) & 0xff) << 8) | premultiplied(a, p & 0xff);
            }
        }
    }
    // Pixels were written behind cairo's back, so it must be told before it draws from the
    // surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: jpegFail casts the library's pointer to mgr back to the whole
    // struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. Each function that installs it must
// have run setjmp before the library can report an error.
[[noreturn]] void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

// Kept free of C++ objects with destructors: a decoding error leaves through longjmp.
cairo_surface_t* decodeJpeg(const unsigned char* data, size_t size) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Refuses a large picture before the decompressor allocates its working buffers; newSurface
    // applies the same limit to the output size.
    if (static_cast<long long>(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
    // The JCS_EXT colour spaces are libjpeg-turbo extensions. They let scanlines land in the
    // surface without a conversion pass.
    info.out_color_space = JCS_EXT_BGRA;  // cairo's ARGB32 words as bytes; alpha comes out 0xFF
#else
    info.out_color_space = JCS_EXT_ARGB;
#endif
    jpeg_start_decompress(&info);
    surface = newSurface(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (!surface) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline itself, so the row address is worked out afresh on
        // every turn.
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The pixel size a JPEG's header declares (its markers are read, no pixel is decoded); false when the
// header does not read or the picture is too large.
bool jpegSize(const unsigned char* data, size_t size, int& width, int& height) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The size is copied out before the struct is destroyed, and in 64 bits so that the product
    // below cannot overflow.
    const long long w = info.image_width, h = info.image_height;
    jpeg_destroy_decompress(&info);
    if (w <= 0 || h <= 0 || w * h > kMaxPixels) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isJpeg(std::string_view bytes) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    // FF D8 opens a JPEG stream and the next FF begins the marker after it. The length is tested
    // before any byte is read.
    return bytes.size() >= 3 && u[0] == 0xFF && u[1] == 0xD8 && u[2] == 0xFF;
}

// Counts attempts, including those that fail or match neither format. Nothing else is ordered by
// it, so relaxed access is enough.
std::atomic<uint64_t> gDecodes{0};

// PNG or JPEG, told apart by their first bytes; null when neither decodes.
cairo_surface_t* decodeAny(std::string_view bytes) {
    gDecodes.fetch_add(1, std::memory_order_relaxed);
    if (isPng(bytes)) return decodePng(bytes);
    if (isJpeg(bytes)) return decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return nullptr;
}

// A file's bytes, or none when it cannot be read or is empty or larger than a picture may be.
std::optional<std::string> readPictureFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which the first test catches together with empty files. The limit
    // is applied before the buffer is allocated.
    if (size <= 0 || static_cast<size_t>(size) > kMaxFileBytes) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

bool encodeJpeg(const std::vector<unsigned char>& rgb, int w, int h, int quality, std::string& out) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    // Written by the library through their addresses, so they are in memory after a longjmp.
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buf);
        return false;
    }
    jpeg_create_compress(&info);
    // The library allocates buf with malloc and may replace it as the output grows, so it is
    // released with std::free on the success and the error path alike.
    jpeg_mem_dest(&info, &buf, &len);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The interface wants a non-const row although compression only reads it. Rows are packed,
        // w * 3 bytes each with no padding.
        JSAMPROW row =
            const_cast<unsigned char*>(rgb.data()) + static_cast<size_t>(info.next_scanline) * w * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buf and len are final only after jpeg_finish_compress, so the copy has to wait until then.
    out.assign(reinterpret_cast<const char*>(buf), len);
    std::free(buf);
    return true;
}

// "icon@2x" gives 2 and "icon" gives 1. The extension must be off already, since only the end of
// the stem is examined.
double scaleFromName(std::string_view stem) {
    if (stem.size() >= 3 && stem.substr(stem.size() - 3) == "@2x") return 2;
    if (stem.size() >= 3 && stem.substr(stem.size() - 3) == "@3x") return 3;
    return 1;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isImageExtension(const std::string& ext) {
    std::string e = lower(ext);
    return e == ".png" || e == ".jpg" || e == ".jpeg";
}

// Turns away absolute names and any with a ".." component, even one like "a/../b" that would stay
// inside. Whole components are compared, so "..a" passes.
bool safeName(std::string_view name) {
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// The scale the folder's plain pictures are drawn at: the number in its scale file, else 1.
double folderScale(const std::filesystem::path& root) {
    std::ifstream in(root / Image::kFolderScaleFile);
    double scale = 0;
    // A missing file, text that is not a number and a scale out of range all fall through to 1.
    if (in >> scale && sane(scale)) return scale;
    return 1;
}

// The first of the name's candidate files that `open` reads into a picture; `plainScaleOf` gives the
// scale of the folder's plain pictures (asked only for a name without one of its own).
Image loadNamed(const std::filesystem::path& root, std::string_view name,
                const std::function<double()>& plainScaleOf,
                const std::function<Image(const std::filesystem::path&, double)>& open) {
    std::filesystem::path rel(name);
    std::string file = rel.filename().string();
    std::filesystem::path dir = root / rel.parent_path();
    std::string ext = rel.extension().string();
    std::string stem = file;
    std::vector<std::string> exts;
    // Only a known picture extension is split off: "v1.2" keeps its ".2" as part of the stem and
    // is tried with each extension in turn.
    if (!ext.empty() && isImageExtension(ext)) {
        stem = file.substr(0, file.size() - ext.size());
        exts.push_back(ext);
    } else {
        exts = {".png", ".jpg", ".jpeg"};
    }
    double fixed = scaleFromName(stem);
    // A name with its own scale does not ask for the folder's; the 1 is then unused.
    const double plainScale = fixed > 1 ? 1 : plainScaleOf();
    for (const std::string& e : exts) {
        std::vector<std::pair<std::string, double>> tries;
        if (fixed > 1)
            tries.push_back({stem + e, fixed});
        else
            tries = {{(stem + "@2x").append(e), 2.0}, {stem + e, plainScale}};
        for (const auto& [candidate, scale] : tries) {
            std::error_code ec;
            std::filesystem::path path = dir / candidate;
            // The error_code form reports a missing or unreadable path as false instead of
            // throwing.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            Image img = open(path, scale);
            // A file that exists but does not read as a picture does not end the search; the next
            // candidate gets its turn.
            if (!img.empty()) return img;
        }
    }
    return {};
}

// The mutex guards both maps. Keys start with the resource folder, so pictures from two folders do
// not mix.
struct NamedCache {
    std::mutex mutex;
    std::unordered_map<std::string, Image> images;
    std::unordered_map<std::string, double> folderScales;  // by resource folder, read once
};

NamedCache& namedCache() {
    // Allocated once and not destroyed, so it remains usable while other statics are torn down at
    // exit.
    static NamedCache* cache = new NamedCache;
    return *cache;
}

}  // namespace

cairo_surface_t* detail::ImageData::surface() const {
    // Threads that ask at the same time wait for a single decode. It can run on a const object, so
    // the members set here have to be mutable.
    std::call_once(decoded_, [this] {
        // Data built from a finished surface has nothing to decode.
        if (surface_) return;
        surface_ = decodeAny(encoded_);
        // size() and the bounds test in pixel() rely on the declared width and height, so a
        // decoded surface of another size is dropped as if decoding had failed.
        if (surface_ && (cairo_image_surface_get_width(surface_) != width ||
                         cairo_image_surface_get_height(surface_) != height)) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
        }
        // A picture that does not decode becomes a transparent one of the declared size, so layout
        // based on that size still holds.
        if (!surface_) surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Swapping with a temporary gives the memory back, where clear() could keep the capacity.
        std::string().swap(encoded_);
    });
    return surface_;
}

Rect contentRect(ContentMode mode, Size image, const Rect& box) {
    // Avoids dividing by a zero image size in the aspect modes.
    if (image.width <= 0 || image.height <= 0) return box;
    double bw = box.width(), bh = box.height();
    auto centred = [&](double w, double h) {
        return Rect{box.x() + (bw - w) / 2, box.y() + (bh - h) / 2, w, h};
    };
    switch (mode) {
        case ContentMode::ScaleToFill:
            return box;
        case ContentMode::AspectFit: {
            // An image of 100 x 50 in a box of 200 x 200 has ratios 2 and 4. Fit takes 2 and gives
            // 200 x 100, set 50 down; fill takes 4 and gives 400 x 200, starting 100 left of the
            // box.
            double s = std::min(bw / image.width, bh / image.height);
            return centred(image.width * s, image.height * s);
        }
        case ContentMode::AspectFill: {
            double s = std::max(bw / image.width, bh / image.height);
            return centred(image.width * s, image.height * s);
        }
        case ContentMode::Center:
            return centred(image.width, image.height);
        case ContentMode::TopLeft:
            return {box.origin, image};
        case ContentMode::Top:
            return {box.x() + (bw - image.width) / 2, box.y(), image.width, image.height};
        case ContentMode::Bottom:
            return {box.x() + (bw - image.width) / 2, box.y() + bh - image.height, image.width, image.height};
        case ContentMode::Left:
            return {box.x(), box.y() + (bh - image.height) / 2, image.width, image.height};
        case ContentMode::Right:
            return {box.x() + bw - image.width, box.y() + (bh - image.height) / 2, image.width, image.height};
    }
    return box;
}

Image Image::named(std::string_view name) {
    if (name.empty() || !safeName(name)) return {};
    std::filesystem::path root = base::paths::resources();
    std::string key = root.string();
    key += '\n';
    key += name;
    NamedCache& cache = namedCache();
    // Held through the whole load, so two threads asking for one name read the file once.
    // clearCache() waits for the load to finish.
    std::lock_guard lock(cache.mutex);
    auto it = cache.images.find(key);
    if (it != cache.images.end()) return it->second;
    const auto plainScaleOf = [&] {
        // The 1.0 is a placeholder that is overwritten at once when the entry is new; later names
        // in the folder reuse the stored scale without reading the file.
        auto [at, added] = cache.folderScales.try_emplace(root.string(), 1.0);
        if (added) at->second = folderScale(root);
        return at->second;
    };
    Image img = loadNamed(root, name, plainScaleOf, [](const std::filesystem::path& file, double scale) {
        return fromFileOnFirstUse(file, scale);
    });
    // Empty results are stored too, so a name that was not found is not looked for again until
    // clearCache().
    cache.images.emplace(std::move(key), img);
    return img;
}

void Image::clearCache() {
    NamedCache& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    // Images already handed out hold their data by shared pointer and stay valid; the next named()
    // call reads the file anew.
    cache.images.clear();
    cache.folderScales.clear();
}

Image Image::fromFile(const std::filesystem::path& file, double scale) {
    const std::optional<std::string> bytes = readPictureFile(file);
    if (!bytes) return {};
    if (scale <= 0) scale = scaleFromName(file.stem().string());
    return fromData(*bytes, scale);
}

std::optional<std::pair<int, int>> Image::declaredPixelSize(std::string_view bytes) {
    int width = 0, height = 0;
    // pngSize checks the signature itself, while jpegSize would hand any bytes to the library, so
    // isJpeg goes first.
    const bool known = pngSize(bytes, width, height) ||
                       (isJpeg(bytes) && jpegSize(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  bytes.size(), width, height));
    if (!known) return std::nullopt;
    return std::pair{width, height};
}

Image Image::fromFileOnFirstUse(const std::filesystem::path& file, double scale) {
    std::optional<std::string> bytes = readPictureFile(file);
    if (!bytes) return {};
    // Only the header is looked at here. Damage further on shows up when surface() decodes, after
    // the image has been handed out as non-empty.
    const auto size = declaredPixelSize(*bytes);
    if (!size) return {};
    auto data = std::make_shared<detail::ImageData>(std::move(*bytes), size->first, size->second,
                                                    sane(scale) ? scale : 1.0);
    // Set while the data is still mutable; the handle made on the next line is const.
    data->resource = true;  // only named() reads pictures this way
    return Image(std::shared_ptr<const detail::ImageData>(std::move(data)));
}

Image Image::fromData(std::string_view bytes, double scale) {
    // Null from decodeAny passes through adopt() and becomes an empty image.
    return Image(adopt(decodeAny(bytes), scale));
}

uint64_t Image::decodeCount() {
    return gDecodes.load(std::memory_order_relaxed);
}

Image Image::fromPixels(int w, int h, int stride, const uint8_t* argb, double scale) {
    // Each row must hold at least w pixels of 4 bytes. The words are copied unconverted, so they
    // have to be premultiplied and native-endian already.
    if (!argb || stride < w * 4) return {};
    cairo_surface_t* s = newSurface(w, h);
    if (!s) return {};
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int dstStride = cairo_image_surface_get_stride(s);
    // Copied row by row because cairo chooses its own stride, which may differ from the caller's.
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * dstStride, argb + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(s);
    return Image(adopt(s, scale));
}

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    // adopt() takes over the reference asArgb returns; the caller keeps its own.
    return Image(adopt(asArgb(surface), scale));
}

Size Image::size() const {
    if (!data_) return {};
    // 200 x 100 pixels at scale 2 measure 100 x 50 points.
    return {data_->width / data_->scale, data_->height / data_->scale};
}

double Image::scale() const {
    return data_ ? data_->scale : 1.0;
}
bool Image::isResource() const {
    return data_ && data_->resource;
}
int Image::pixelWidth() const {
    return data_ ? data_->width : 0;
}
int Image::pixelHeight() const {
    return data_ ? data_->height : 0;
}
cairo_surface_t* Image::cairoSurface() const {
    return data_ ? data_->surface() : nullptr;
}

Color Image::pixel(Point p) const {
    if (!data_) return {};
    double fx = std::floor(p.x * data_->scale), fy = std::floor(p.y * data_->scale);
    // Written as a negated test so that NaN coordinates fail it and give the clear colour.
    if (!(fx >= 0 && fy >= 0 && fx < data_->width && fy < data_->height)) return {};
    cairo_surface_flush(data_->surface());
    const unsigned char* row = cairo_image_surface_get_data(data_->surface()) +
                               static_cast<size_t>(fy) * cairo_image_surface_get_stride(data_->surface());
    uint32_t word;
    std::memcpy(&word, row + static_cast<size_t>(fx) * 4, 4);
    double a = (word >> 24) & 0xFF;
    if (a == 0) return {};
    // Divides the premultiplied channel by alpha to get the straight value: 0x80800000 has a =
    // 128, so red is 128 / 128 = 1 with alpha 128 / 255.
    auto un = [&](int shift) { return ((word >> shift) & 0xFF) / a; };
    return {un(16), un(8), un(0), a / 255.0};
}

Image Image::cropped(const Rect& rect) const {
    if (!data_) return {};
    // Converts to pixels, rounds outwards and clips to the picture. At scale 2, x = 0.75 and width
    // 1 span pixels 1.5 to 3.5, which widens to 1..4, three pixels. With no overlap the size is
    // zero and newSurface gives null.
    Rect px = Rect(rect.x() * data_->scale, rect.y() * data_->scale, rect.width() * data_->scale,
                   rect.height() * data_->scale)
                  .integral()
                  .intersection(Rect(0, 0, data_->width, data_->height));
    cairo_surface_t* s = newSurface(static_cast<int>(px.width()), static_cast<int>(px.height()));
    if (!s) return {};
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, data_->surface(), -px.x(), -px.y());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image(adopt(s, data_->scale));
}

Image Image::resized(Size size, double scale) const {
    if (!data_) return {};
    if (!sane(scale)) scale = data_->scale;
    int w = static_cast<int>(std::lround(size.width * scale));
    int h = static_cast<int>(std::lround(size.height * scale));
    cairo_surface_t* s = newSurface(w, h);
    if (!s) return {};
    cairo_t* cr = cairo_create(s);
    // Uses the rounded pixel counts and not the requested size, so the source covers the new
    // surface exactly.
    cairo_scale(cr, double(w) / data_->width, double(h) / data_->height);
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outwards, so that filtering at the edges does not mix in
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image(adopt(s, scale));
}

std::string Image::pngData() const {
    std::string out;
    if (!data_) return out;
    // Chunks may have arrived before an error, so a partial file is thrown away.
    if (cairo_surface_write_to_png_stream(data_->surface(), appendChunk, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

std::string Image::jpegData(double quality) const {
    std::string out;
    if (!data_) return out;
    int w = data_->width, h = data_->height;
    cairo_surface_flush(data_->surface());
    const unsigned char* src = cairo_image_surface_get_data(data_->surface());
    int stride = cairo_image_surface_get_stride(data_->surface());
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = src + static_cast<size_t>(y) * stride;
        unsigned char* dst = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            uint32_t word;
            std::memcpy(&word, row + x * 4, 4);
            // JPEG has no alpha. A premultiplied channel is at most alpha, so adding 255 - alpha
            // stays within a byte: 0x80800000 has white = 127 and becomes 255, 127, 127.
            unsigned white = 255 - ((word >> 24) & 0xFF);  // premultiplied colour over white
            dst[x * 3 + 0] = static_cast<unsigned char>(((word >> 16) & 0xFF) + white);
            dst[x * 3 + 1] = static_cast<unsigned char>(((word >> 8) & 0xFF) + white);
            dst[x * 3 + 2] = static_cast<unsigned char>((word & 0xFF) + white);
        }
    }
    double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    // libjpeg's scale runs from 1 to 100: 0.8 gives 80 and 0 is raised to 1. A quality that is not
    // finite counts as the best.
    int level = std::max(1, static_cast<int>(std::lround(q * 100)));
    if (!encodeJpeg(rgb, w, h, level, out)) out.clear();
    return out;
}

}  // namespace gfx
