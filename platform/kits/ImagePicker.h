#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/ViewController.h"

namespace ui {
class ScrollView;
class Button;
class Label;
}  // namespace ui

namespace kits {

enum class ImagePickerSource { PhotoLibrary, Camera };

// The media type of a picked picture.
inline constexpr const char* kMediaTypeImage = "public.image";

// What a picker hands back: the media type and the picture as it was taken (uncut).
struct PickedMedia {
    std::string mediaType;
    gfx::Image originalImage;
};

class ImagePickerController;

// Hears the picker's outcome, on the main queue. Dismissing the picker is the delegate's business.
class ImagePickerDelegate {
  public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const PickedMedia& media) {
        (void)picker;
        (void)media;
    }
    virtual void imagePickerDidCancel(ImagePickerController& picker) { (void)picker; }
};

// A screen, presented modally, from which the user takes a picture.
// - Photo library: the pictures (PNG, JPEG) of a folder, by name, in a grid of tiles; a tap on a tile
//   picks its picture. The folder is the user's pictures folder unless configured; when it holds
//   none, a few generated pictures take their place. The folder is read on the global queue when the picker
//   appears.
// - Camera: there is none unless configured; when there is, it shows a made-up scene and "拍照" takes
//   it.
// "取消" cancels. Tests may script the outcome of the next picker that appears (a pick of a given
// picture, or a cancel): it then reports that one turn after it appeared, with no tap.
class ImagePickerController : public ui::ViewController {
  public:
    ImagePickerController();
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(ImagePickerSource source);
    // Configuration: whether the device has a camera (no by default); the photo library's folder
    // (empty: the user's pictures folder, $XDG_PICTURES_DIR or else ~/Pictures).
    static void setCameraAvailable(bool available);
    static void setPhotoLibraryFolder(const std::filesystem::path& folder);
    static std::filesystem::path photoLibraryFolder();
    // Scripting (tests): the next picker to appear picks `image` / cancels.
    static void scriptPick(const gfx::Image& image);
    static void scriptCancel();
    // Back to the defaults: no camera, the default folder, nothing scripted.
    static void reset();

    ImagePickerSource sourceType() const { return source_; }
    void setSourceType(ImagePickerSource source) { source_ = source; }
    void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The photo library's pictures once read (their tiles show in the grid).
    size_t libraryCount() const { return entries_.size(); }
    bool libraryLoaded() const { return loaded_; }
    // What a tap on tile `index` / on "取消" / on "拍照" does.
    void pickLibraryImage(size_t index);
    void cancel();
    void takePicture();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The made-up pictures of an empty library (deterministic, 1600 x 1200 points at scale 1).
    static gfx::Image generatedPicture(int index);
    static constexpr int kGeneratedCount = 4;

  private:
    struct Entry {
        std::filesystem::path file;  // empty: generated picture `generated`
        int generated = -1;
        gfx::Image thumbnail;
    };
    void readLibrary();
    void showLibrary(std::vector<Entry> entries);
    void report(std::optional<gfx::Image> picked);

    ImagePickerSource source_ = ImagePickerSource::PhotoLibrary;
    std::weak_ptr<ImagePickerDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> grid_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Label> title_;
    ImagePickerSource builtFor_ = ImagePickerSource::PhotoLibrary;
    std::vector<Entry> entries_;
    bool loaded_ = false;
    bool reading_ = false;
    bool reported_ = false;
};

// Tests: ImagePickerController::reset().
void resetImagePicker();

}  // namespace kits
