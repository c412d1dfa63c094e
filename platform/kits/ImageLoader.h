#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/Image.h"

namespace ui {
class View;
class ImageView;
class Button;
}  // namespace ui

namespace kits {

// Fills image views and button backgrounds with pictures from the network. The placeholder shows at
// once; the download (or the read from the disk cache) and the decoding run on the global queue, and
// the picture arrives through the main queue. A view gets the picture only while it still wants that
// address: asking again (a reused cell given a new address) or cancelling makes it forget the old
// one. Pictures are kept in a memory cache bounded by bytes (least recently used go first) and, as
// the downloaded bytes, in a disk cache under the caches folder. A failed download, an HTTP error or a
// body that is no picture keeps the placeholder and is cached nowhere. While one address is being
// fetched, further requests for it wait for that fetch. At most kMaxRunning downloads run at once (a
// list asks for many pictures together; servers take a few connections at a time); the others wait
// their turn, and one that no view wants any more by then is dropped. Main thread.
class ImageLoader {
  public:
    static ImageLoader& shared();

    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The view shows `placeholder` now and the picture at `url` once it has come.
    void setImage(ui::ImageView& view, const std::string& url, const gfx::Image& placeholder = {});
    // The same for a button's background picture in a state.
    void setBackgroundImage(ui::Button& button, const std::string& url, unsigned state,
                            const gfx::Image& placeholder = {});
    // The view no longer wants any picture it asked for (it keeps what it shows).
    void cancel(const ui::View& view);

    // The address a view (and, for a button, a state) waits for; empty when none.
    std::string pendingURL(const ui::View& view, int slot = kImageSlot) const;
    static constexpr int kImageSlot = -1;

    // ---- caches
    // The picture in the memory cache, or an empty one.
    gfx::Image cachedImage(const std::string& url) const;
    // Bytes of decoded pixels held in memory, and the bound (oldest pictures leave past it).
    size_t memoryCost() const { return memoryCost_; }
    size_t memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(size_t bytes);
    size_t memoryCount() const { return memory_.size(); }
    void clearMemory();
    // The disk cache folder: "images" in the caches folder (never under the documents folder, which
    // the user may empty).
    static std::filesystem::path diskFolder();
    // The file that holds an address's bytes.
    static std::filesystem::path diskFile(const std::string& url);
    void clearDisk();

    // Fetches asked for that have not reported yet (reading the disk, downloading or waiting their
    // turn), and the downloads running.
    size_t activeFetches() const { return flights_.size(); }
    size_t runningFetches() const { return running_; }
    static constexpr size_t kMaxRunning = 6;

    // Back to a fresh start (tests, a simulated restart): no waiting views, nothing in memory,
    // reports of fetches under way dropped, the default memory bound. The disk cache stays.
    void reset();

    static constexpr size_t kDefaultMemoryLimit = 32u << 20;

  private:
    ImageLoader() = default;

    struct Want {
        std::weak_ptr<ui::View> view;
        std::string url;
    };
    using Key = std::pair<const ui::View*, int>;
    struct Entry {
        gfx::Image image;
        size_t cost = 0;
        std::list<std::string>::iterator lru;
    };

    void request(ui::View& view, int slot, const std::string& url, const gfx::Image& placeholder);
    static void apply(ui::View& view, int slot, const gfx::Image& image);
    void startFetch(const std::string& url);
    void launch(const std::string& url);
    void startWaiting();
    bool wanted(const std::string& url) const;
    void finishFetch(const std::string& url, const gfx::Image& image);
    void store(const std::string& url, const gfx::Image& image);
    void trim();

    std::map<Key, Want> wants_;
    std::map<std::string, uint64_t> flights_;  // address -> the fetch's number
    std::deque<std::string> waiting_;          // fetches not started yet, in the order asked
    size_t running_ = 0;
    std::unordered_map<std::string, Entry> memory_;
    mutable std::list<std::string> lru_;  // most recently used first (a lookup moves its entry up)
    size_t memoryCost_ = 0;
    size_t memoryLimit_ = kDefaultMemoryLimit;
    uint64_t generation_ = 0;  // grows on reset: reports of older fetches are dropped
    uint64_t nextFlight_ = 1;
};

// Tests: ImageLoader::shared().reset().
void resetImageLoader();

}  // namespace kits
