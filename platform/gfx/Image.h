#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Color;
namespace detail {
struct ImageData;
}

// How a picture is placed in a box.
enum class ContentMode {
    ScaleToFill,  // stretched to the box (image views and buttons fit a picture that is no resource
                  // instead: see ui::ImageView::drawImage)
    AspectFit,    // whole picture, aspect kept, centred (bars left over)
    AspectFill,   // box covered, aspect kept, centred (overflow is cut only if the caller clips)
    Center,       // natural size, centred
    TopLeft,      // natural size at the box's origin
    Top,
    Bottom,
    Left,
    Right,
};

// Where a picture of `imageSize` points goes inside `box` for the mode. An empty picture size gives
// the box itself.
Rect contentRect(ContentMode mode, Size imageSize, const Rect& box);

// An immutable picture: a shared handle on decoded pixels (premultiplied ARGB) and a scale (pixels per
// point). Copying is cheap. A default-made or failed Image is empty: it has zero size, draws nothing
// and encodes to nothing; no operation on it fails.
class Image {
  public:
    Image() = default;

    // A picture of the resource folder (base::paths::resources()), cached by name:
    //  - a bare name ("icon", "guide/page1") tries icon@2x.png (scale 2), icon.png, icon@2x.jpg,
    //    icon.jpg, icon@2x.jpeg, icon.jpeg, in that order;
    //  - a name with an extension ("icon.png") tries its @2x sibling first, then the file itself;
    //  - a name ending "@2x" / "@3x" (before any extension) loads that file at scale 2 / 3.
    // Absolute names and names with ".." parts give an empty Image.
    // A plain file (no "@2x") is read at scale 1, unless the folder holds a file kFolderScaleFile whose
    // text is the scale its plain pictures are drawn at (the generated bundle says 2); read once per
    // folder, until clearCache().
    static Image named(std::string_view name);
    static constexpr const char* kFolderScaleFile = "scale.txt";
    // Forget the cached named pictures and folder scales (the resource folder changed, a test starts
    // over).
    static void clearCache();

    // How many pictures have been decoded from PNG or JPEG bytes since the program started. Named
    // pictures count when first drawn (or their pixels first read), not when looked up.
    static uint64_t decodeCount();

    // Decodes PNG or JPEG (told apart by their first bytes). The scale is taken from an "@2x"/"@3x"
    // in the file name when `scale` is 0.
    static Image fromFile(const std::filesystem::path& file, double scale = 0);
    static Image fromData(std::string_view bytes, double scale = 1);
    // The pixel width and height a PNG's or JPEG's header declares, nothing decoded; none when the
    // bytes are neither, the header does not read, or the picture is larger than any picture may be.
    static std::optional<std::pair<int, int>> declaredPixelSize(std::string_view bytes);
    // From pixels in cairo's ARGB32 layout (native-endian 32-bit words, premultiplied alpha); the
    // bytes are copied.
    static Image fromPixels(int pixelWidth, int pixelHeight, int stride, const uint8_t* argb,
                            double scale = 1);
    // Takes a new reference on a cairo image surface (its pixels must not change afterwards). A
    // surface that is not an image surface is copied.
    static Image fromSurface(cairo_surface_t* surface, double scale = 1);

    bool empty() const { return data_ == nullptr; }
    explicit operator bool() const { return data_ != nullptr; }

    // In points: pixels / scale.
    Size size() const;
    double scale() const;
    // Whether the picture is one of the resource folder's (named()): drawn for the frames it fills,
    // so views may stretch it to them. Every other picture (a photo, a logo, a download, a crop: the
    // pictures decoded from bytes or files, or made from pixels) has a shape of its own.
    bool isResource() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The colour of the pixel under a point (straight alpha); clear outside or when empty.
    Color pixel(Point p) const;

    // The part inside `rect` (points, clipped to the picture) at the same scale.
    Image cropped(const Rect& rect) const;
    // Redrawn at `size` points (stretched) and scale `scale` (0: this picture's scale).
    Image resized(Size size, double scale = 0) const;

    // Encoded bytes; empty text for an empty Image or a failure.
    std::string pngData() const;
    // quality in 0..1 (clamped); transparent parts are laid on white.
    std::string jpegData(double quality) const;

    // The pixels, for drawing (nullptr when empty). The surface stays owned by the Image.
    cairo_surface_t* cairoSurface() const;

    // Same pixels.
    friend bool operator==(const Image& x, const Image& y) { return x.data_ == y.data_; }

  private:
    friend class Color;
    explicit Image(std::shared_ptr<const detail::ImageData> data) : data_(std::move(data)) {}
    // A PNG or JPEG file whose size is read from its header now and its pixels decoded when first
    // used; empty when the file does not read or its header does not.
    static Image fromFileOnFirstUse(const std::filesystem::path& file, double scale);
    std::shared_ptr<const detail::ImageData> data_;
};

}  // namespace gfx
