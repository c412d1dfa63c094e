#include "kits/ImagePicker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "base/Queue.h"
#include "gfx/Canvas.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace kits {

namespace {

constexpr double kBarHeight = 64;
constexpr int kColumns = 4;
constexpr double kGap = 2;
constexpr size_t kMaxPictures = 200;  // the first ones by name: a grid, not a photo manager
constexpr int kCameraScene = 100;

struct Config {
    bool camera = false;
    std::filesystem::path folder;
    bool scripted = false;
    std::optional<gfx::Image> scriptedPick;  // none: a cancel
};

Config& config() {
    static Config c;
    return c;
}

bool isPicture(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// A square middle part of the picture, drawn small for a tile.
gfx::Image thumbnail(const gfx::Image& image, double side) {
    const ui::Size s = image.size();
    if (s.isEmpty()) return {};
    const double square = std::min(s.width, s.height);
    return image.cropped(ui::Rect((s.width - square) / 2, (s.height - square) / 2, square, square))
        .resized({side, side}, 2);
}

}  // namespace

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSource source) {
    return source == ImagePickerSource::PhotoLibrary || config().camera;
}

void ImagePickerController::setCameraAvailable(bool available) {
    config().camera = available;
}

void ImagePickerController::setPhotoLibraryFolder(const std::filesystem::path& folder) {
    config().folder = folder;
}

std::filesystem::path ImagePickerController::photoLibraryFolder() {
    if (!config().folder.empty()) return config().folder;
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && dir[0] == '/') return dir;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / "Pictures";
    return {};
}

void ImagePickerController::scriptPick(const gfx::Image& image) {
    config().scripted = true;
    config().scriptedPick = image;
}

void ImagePickerController::scriptCancel() {
    config().scripted = true;
    config().scriptedPick.reset();
}

void ImagePickerController::reset() {
    config() = Config();
}

void resetImagePicker() {
    ImagePickerController::reset();
}

gfx::Image ImagePickerController::generatedPicture(int index) {
    gfx::Canvas canvas({1600, 1200}, 1);
    gfx::Painter& p = canvas.painter();
    static const gfx::Color grounds[] = {gfx::Color::rgb(120, 170, 220), gfx::Color::rgb(230, 180, 110),
                                         gfx::Color::rgb(130, 190, 140), gfx::Color::rgb(200, 140, 180)};
    const gfx::Color ground = grounds[unsigned(index) % 4];
    p.fillRect({0, 0, 1600, 1200}, ground);
    p.fillRect({0, 800, 1600, 400}, gfx::Color::rgb(90, 110, 90));
    p.fillEllipse({200.0 + 250 * (index % 4), 150, 300, 300}, gfx::Color::rgb(250, 240, 200));
    for (int i = 0; i < 5; ++i) {
        const double x = 100 + i * 300 + 40 * (index % 3);
        const double h = 250 + 60 * ((i + index) % 4);
        p.fillRect({x, 800 - h, 180, h}, gfx::Color::gray(0.25 + 0.1 * ((i + index) % 5)));
    }
    return canvas.image();
}

void ImagePickerController::loadView() {
    const ui::Rect frame = ui::Screen::main().bounds();
    auto root = ui::make<ui::View>(frame);
    root->setBackgroundColor(gfx::Color::white());

    auto bar = ui::make<ui::View>(ui::Rect(0, 0, frame.width(), kBarHeight));
    bar->setBackgroundColor(gfx::Color::gray(0.97));
    bar->setAutoresizingMask(ui::FlexibleWidth);
    title_ = ui::make<ui::Label>(ui::Rect(70, 20, frame.width() - 140, 44));
    title_->setTextAlignment(gfx::TextAlign::Center);
    title_->setFont(gfx::Font::boldSystem(17));
    bar->addSubview(title_);
    auto cancelButton = ui::Button::system(ui::Rect(frame.width() - 70, 20, 60, 44));
    cancelButton->setTitle("取消");
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside, [this] { cancel(); });
    bar->addSubview(cancelButton);
    root->addSubview(bar);
    setView(root);
}

void ImagePickerController::viewWillAppear(bool) {
    // The source is set after the picker is made: its content is built when it comes on screen.
    if (content_ && builtFor_ == source_) return;
    if (content_) content_->removeFromSuperview();
    grid_.reset();
    entries_.clear();
    loaded_ = false;
    builtFor_ = source_;
    title_->setText(source_ == ImagePickerSource::Camera ? "相机" : "照片");
    const ui::Rect frame = view()->bounds();
    const ui::Rect below(0, kBarHeight, frame.width(), frame.height() - kBarHeight);
    if (source_ == ImagePickerSource::Camera) {
        content_ = ui::make<ui::View>(below);
        content_->setBackgroundColor(gfx::Color::black());
        if (config().camera) {
            auto scene = ui::make<ui::ImageView>(ui::Rect(0, 0, below.width(), below.height() - 90));
            scene->setContentMode(gfx::ContentMode::AspectFit);
            scene->setImage(generatedPicture(kCameraScene));
            content_->addSubview(scene);
            auto shutter = ui::Button::custom(ui::Rect(below.width() / 2 - 40, below.height() - 75, 80, 60));
            shutter->setTitle("拍照");
            shutter->setBackgroundColor(gfx::Color::gray(0.3));
            shutter->setCornerRadius(8);
            shutter->addTarget(ui::ControlEvent::TouchUpInside, [this] { takePicture(); });
            content_->addSubview(shutter);
        }
    } else {
        grid_ = ui::make<ui::ScrollView>(below);
        grid_->setAlwaysBounceVertical(true);
        content_ = grid_;
    }
    view()->addSubview(content_);
}

void ImagePickerController::viewDidAppear(bool) {
    reported_ = false;
    Config& c = config();
    if (c.scripted) {
        c.scripted = false;
        std::optional<gfx::Image> outcome = std::move(c.scriptedPick);
        c.scriptedPick.reset();
        report(std::move(outcome));
        return;
    }
    if (source_ == ImagePickerSource::PhotoLibrary && !loaded_ && !reading_) readLibrary();
}

void ImagePickerController::readLibrary() {
    reading_ = true;
    const std::filesystem::path folder = photoLibraryFolder();
    const double side = (ui::Screen::main().bounds().width() - kGap * (kColumns + 1)) / kColumns;
    std::weak_ptr<ViewController> weak = weak_from_this();
    base::globalQueue().async([weak, folder, side] {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        if (!folder.empty()) {
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error)) {
                if (it->is_regular_file(error) && isPicture(it->path())) files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<Entry> entries;
        for (const auto& file : files) {
            if (entries.size() >= kMaxPictures) break;
            gfx::Image image = gfx::Image::fromFile(file);
            if (image) entries.push_back({file, -1, thumbnail(image, side)});
        }
        if (entries.empty()) {
            for (int i = 0; i < kGeneratedCount; ++i)
                entries.push_back({{}, i, thumbnail(generatedPicture(i), side)});
        }
        base::mainQueue().async([weak, entries = std::move(entries)]() mutable {
            if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock()))
                self->showLibrary(std::move(entries));
        });
    });
}

void ImagePickerController::showLibrary(std::vector<Entry> entries) {
    reading_ = false;
    loaded_ = true;
    entries_ = std::move(entries);
    if (!grid_) return;
    const double side = (grid_->size().width - kGap * (kColumns + 1)) / kColumns;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const size_t row = i / kColumns, column = i % kColumns;
        const double x = kGap + double(column) * (side + kGap);
        const double y = kGap + double(row) * (side + kGap);
        auto tile = ui::Button::custom(ui::Rect(x, y, side, side));
        auto picture = ui::make<ui::ImageView>(ui::Rect(0, 0, side, side));
        picture->setImage(entries_[i].thumbnail);
        picture->setUserInteractionEnabled(false);
        tile->addSubview(picture);
        tile->setTag(int(i) + 1);
        tile->addTarget(ui::ControlEvent::TouchUpInside, [this, i] { pickLibraryImage(i); });
        grid_->addSubview(tile);
    }
    const size_t rows = (entries_.size() + kColumns - 1) / kColumns;
    grid_->setContentSize({grid_->size().width, kGap + double(rows) * (side + kGap)});
}

void ImagePickerController::pickLibraryImage(size_t index) {
    if (reported_ || index >= entries_.size()) return;
    const Entry entry = entries_[index];
    reported_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    base::globalQueue().async([weak, entry] {
        gfx::Image image =
            entry.file.empty() ? generatedPicture(entry.generated) : gfx::Image::fromFile(entry.file);
        base::mainQueue().async([weak, image] {
            auto self = std::static_pointer_cast<ImagePickerController>(weak.lock());
            if (!self) return;
            self->reported_ = false;
            // A file that went away or broke since it was listed: the picker stays open.
            if (image) self->report(image);
        });
    });
}

void ImagePickerController::takePicture() {
    if (source_ != ImagePickerSource::Camera || !config().camera) return;
    report(generatedPicture(kCameraScene));
}

void ImagePickerController::cancel() {
    report(std::nullopt);
}

void ImagePickerController::report(std::optional<gfx::Image> picked) {
    if (reported_) return;
    reported_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    base::mainQueue().async([weak, picked = std::move(picked)] {
        auto self = std::static_pointer_cast<ImagePickerController>(weak.lock());
        if (!self) return;
        auto delegate = self->delegate_.lock();
        if (!delegate) return;
        if (picked) {
            delegate->imagePickerDidFinishPicking(*self, PickedMedia{kMediaTypeImage, *picked});
        } else {
            delegate->imagePickerDidCancel(*self);
        }
    });
}

}  // namespace kits
