#include "kits/ImageLoader.h"

#include <system_error>

#include "base/Files.h"
#include "base/Http.h"
#include "base/Md5.h"
#include "base/Paths.h"
#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace kits {

namespace {

constexpr double kTimeoutSeconds = 20;

size_t costOf(const gfx::Image& image) {
    return size_t(image.pixelWidth()) * size_t(image.pixelHeight()) * 4;
}

// Both run on the global queue. The picture of the disk cache, or an empty one (a damaged file is
// removed, so the picture is fetched again).
gfx::Image readDisk(const std::filesystem::path& file) {
    if (auto bytes = base::files::read(file)) {
        if (gfx::Image image = gfx::Image::fromData(*bytes)) return image;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return {};
}

// The picture from the network, stored on disk as the bytes that came; empty on any failure.
gfx::Image download(const std::string& url, const std::filesystem::path& file) {
    base::http::Request request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    const auto response = base::http::send(request);
    if (!response || response->status < 200 || response->status >= 300) return {};
    gfx::Image image = gfx::Image::fromData(response->body);
    if (!image) return {};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (!error) base::files::writeAtomically(file, response->body);
    return image;
}

}  // namespace

ImageLoader& ImageLoader::shared() {
    static ImageLoader* const loader = new ImageLoader();  // never destroyed: fetches may still report
    return *loader;
}

void ImageLoader::setImage(ui::ImageView& view, const std::string& url, const gfx::Image& placeholder) {
    request(view, kImageSlot, url, placeholder);
}

void ImageLoader::setBackgroundImage(ui::Button& button, const std::string& url, unsigned state,
                                     const gfx::Image& placeholder) {
    request(button, int(state), url, placeholder);
}

void ImageLoader::cancel(const ui::View& view) {
    auto it = wants_.lower_bound(Key(&view, kImageSlot));
    while (it != wants_.end() && it->first.first == &view) it = wants_.erase(it);
}

std::string ImageLoader::pendingURL(const ui::View& view, int slot) const {
    const auto it = wants_.find(Key(&view, slot));
    if (it == wants_.end() || it->second.view.lock().get() != &view) return {};
    return it->second.url;
}

void ImageLoader::request(ui::View& view, int slot, const std::string& url, const gfx::Image& placeholder) {
    const Key key(&view, slot);
    wants_.erase(key);
    if (gfx::Image cached = cachedImage(url)) {
        apply(view, slot, cached);
        return;
    }
    apply(view, slot, placeholder);
    if (url.empty()) return;
    wants_[key] = Want{view.weak_from_this(), url};
    if (!flights_.count(url)) startFetch(url);
}

void ImageLoader::apply(ui::View& view, int slot, const gfx::Image& image) {
    if (slot == kImageSlot) {
        if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) imageView->setImage(image);
    } else if (auto* button = dynamic_cast<ui::Button*>(&view)) {
        button->setBackgroundImage(image, unsigned(slot));
    }
}

void ImageLoader::startFetch(const std::string& url) {
    flights_[url] = nextFlight_++;
    // The disk cache is read at once; only a miss waits for a turn on the network.
    const uint64_t generation = generation_;
    base::globalQueue().async([url, generation, file = diskFile(url)] {
        gfx::Image image = readDisk(file);
        base::mainQueue().async([url, generation, image = std::move(image)] {
            ImageLoader& loader = shared();
            if (generation != loader.generation_) return;
            if (image) {
                loader.finishFetch(url, image);
            } else {
                loader.waiting_.push_back(url);
                loader.startWaiting();
            }
        });
    });
}

bool ImageLoader::wanted(const std::string& url) const {
    for (const auto& [key, want] : wants_) {
        if (want.url == url && !want.view.expired()) return true;
    }
    return false;
}

void ImageLoader::startWaiting() {
    while (running_ < kMaxRunning && !waiting_.empty()) {
        const std::string url = std::move(waiting_.front());
        waiting_.pop_front();
        if (!wanted(url)) {
            flights_.erase(url);  // the views that asked moved on or went
            continue;
        }
        launch(url);
    }
}

void ImageLoader::launch(const std::string& url) {
    ++running_;
    const uint64_t generation = generation_;
    base::globalQueue().async([url, generation, file = diskFile(url)] {
        gfx::Image image = download(url, file);
        base::mainQueue().async([url, generation, image = std::move(image)] {
            ImageLoader& loader = shared();
            if (generation != loader.generation_) return;
            --loader.running_;
            loader.finishFetch(url, image);
            loader.startWaiting();
        });
    });
}

void ImageLoader::finishFetch(const std::string& url, const gfx::Image& image) {
    flights_.erase(url);
    if (image) store(url, image);
    // Every view still waiting for this address gets the picture; on a failure they keep the
    // placeholder and stop waiting, so a later request tries again.
    std::vector<std::pair<std::shared_ptr<ui::View>, int>> targets;
    for (auto it = wants_.begin(); it != wants_.end();) {
        if (it->second.url != url) {
            ++it;
            continue;
        }
        auto view = it->second.view.lock();
        if (view && view.get() == it->first.first) targets.emplace_back(std::move(view), it->first.second);
        it = wants_.erase(it);
    }
    if (!image) return;
    for (auto& [view, slot] : targets) apply(*view, slot, image);
}

gfx::Image ImageLoader::cachedImage(const std::string& url) const {
    const auto it = memory_.find(url);
    if (it == memory_.end()) return {};
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.image;
}

void ImageLoader::store(const std::string& url, const gfx::Image& image) {
    const size_t cost = costOf(image);
    if (cost > memoryLimit_) return;  // larger than the whole cache: disk only
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryCost_ -= it->second.cost;
        lru_.erase(it->second.lru);
        memory_.erase(it);
    }
    lru_.push_front(url);
    memory_[url] = Entry{image, cost, lru_.begin()};
    memoryCost_ += cost;
    trim();
}

void ImageLoader::trim() {
    while (memoryCost_ > memoryLimit_ && !lru_.empty()) {
        const auto it = memory_.find(lru_.back());
        memoryCost_ -= it->second.cost;
        memory_.erase(it);
        lru_.pop_back();
    }
}

void ImageLoader::setMemoryLimit(size_t bytes) {
    memoryLimit_ = bytes;
    trim();
}

void ImageLoader::clearMemory() {
    memory_.clear();
    lru_.clear();
    memoryCost_ = 0;
}

std::filesystem::path ImageLoader::diskFolder() {
    return base::paths::caches() / "images";
}

std::filesystem::path ImageLoader::diskFile(const std::string& url) {
    return diskFolder() / base::md5Hex(url);
}

void ImageLoader::clearDisk() {
    std::error_code ignored;
    std::filesystem::remove_all(diskFolder(), ignored);
}

void ImageLoader::reset() {
    wants_.clear();
    flights_.clear();
    waiting_.clear();
    running_ = 0;
    clearMemory();
    memoryLimit_ = kDefaultMemoryLimit;
    ++generation_;
}

void resetImageLoader() {
    ImageLoader::shared().reset();
}

}  // namespace kits
