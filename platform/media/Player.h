#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "media/Error.h"
#include "ui/View.h"

namespace base {
class Timer;
}

// Playback: an asset (a local file or an http(s) address), an item that loads and probes it, a
// player that decodes it on a thread of its own and shows it on the process clock, and a view that
// draws the player's current frame.
namespace media {

// Unregisters an observer when reset or destroyed. Main thread.
class Observation {
  public:
    Observation() = default;
    explicit Observation(std::function<void()> remove) : remove_(std::move(remove)) {}
    Observation(Observation&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }
    void reset();
    bool active() const { return remove_ != nullptr; }

  private:
    std::function<void()> remove_;
};

// What a movie is read from.
class Asset {
  public:
    // "http://..." and "https://..." are remote; "file://..." and anything else are local paths.
    static std::shared_ptr<Asset> withURL(const std::string& url);
    static std::shared_ptr<Asset> withFile(const std::filesystem::path& file);

    const std::string& url() const { return url_; }
    bool isRemote() const { return remote_; }
    // The local file (empty for a remote asset).
    const std::filesystem::path& file() const { return file_; }

  private:
    Asset() = default;
    std::string url_;
    std::filesystem::path file_;
    bool remote_ = false;
};

struct TimeRange {
    double start = 0;
    double duration = 0;
    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

// The notification posted (on the main thread, through base::NotificationCenter::defaultCenter())
// when an item has played to its end; its object is the PlayerItem.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification =
    "PlayerItemDidPlayToEndTimeNotification";

class Player;

// One playing of an asset. Made, it loads at once off the main thread (a remote asset is downloaded;
// the content is probed, whatever the name says), then its status turns ReadyToPlay or Failed. Main
// thread only; observers are called on the main queue.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
  public:
    static std::shared_ptr<PlayerItem> make(std::shared_ptr<Asset> asset);
    ~PlayerItem();
    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

    const std::shared_ptr<Asset>& asset() const { return asset_; }
    PlayerItemStatus status() const { return status_; }
    const std::optional<Error>& error() const { return error_; }
    // Seconds; unknown (none) until the item is ready.
    std::optional<double> duration() const { return duration_; }
    // The playing position in seconds.
    double currentTime() const;
    // What is loaded: the whole movie once ready, nothing before.
    const std::vector<TimeRange>& loadedTimeRanges() const { return loaded_; }
    bool hasVideo() const { return hasVideo_; }
    bool hasAudio() const { return hasAudio_; }
    // The picture size in pixels (zero without video).
    gfx::Size presentationSize() const { return size_; }

    // The new status when it changes.
    Observation observeStatus(std::function<void(PlayerItemStatus)> observer);
    // The new ranges when they change.
    Observation observeLoadedTimeRanges(std::function<void(const std::vector<TimeRange>&)> observer);

    // Internal (player): the file the decoder reads, once ready.
    const std::filesystem::path& mediaFile() const { return mediaFile_; }

    struct Probe;

  private:
    friend class Player;
    explicit PlayerItem(std::shared_ptr<Asset> asset);
    void load();
    void loaded(const Probe& probe);

    std::shared_ptr<Asset> asset_;
    PlayerItemStatus status_ = PlayerItemStatus::Unknown;
    std::optional<Error> error_;
    std::optional<double> duration_;
    std::vector<TimeRange> loaded_;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    gfx::Size size_;
    double frameRate_ = 30;
    std::filesystem::path mediaFile_;
    std::filesystem::path downloaded_;  // a remote asset's temporary copy, removed with the item

    // The timeline: position at `anchorClock_`, moving at `rate_` (set by the player).
    double position_ = 0;
    double anchorClock_ = 0;
    double rate_ = 0;

    uint64_t nextObserver_ = 0;
    std::vector<std::pair<uint64_t, std::function<void(PlayerItemStatus)>>> statusObservers_;
    std::vector<std::pair<uint64_t, std::function<void(const std::vector<TimeRange>&)>>> rangeObservers_;
};

// Plays one item at a time. Main thread only: time observers, seek completions and the end-of-item
// notification come on the main thread. Decoding runs on a thread the player owns; frames are shown
// at the times the process clock gives. Sound goes out through SDL audio only when an SDL window is
// open (the window host); headless the player is silent. At the end of its item the player pauses
// there and posts kPlayerItemDidPlayToEndTimeNotification. As on the phone, the application going to
// the background pauses every player where it is, and none plays until the application is back and
// the player is told to play again.
class Player : public std::enable_shared_from_this<Player> {
  public:
    static std::shared_ptr<Player> make(std::shared_ptr<PlayerItem> item = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // Stops the current item and plays (or, with nullptr, holds) the new one.
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);
    // Calls `observer` each time replaceCurrentItem changes the item, with the item that comes
    // (nullptr for none), just before the old one goes: currentItem(), currentTime() and
    // currentFrame() are still the old item's. The observer must not replace the item itself.
    Observation observeItemReplacement(std::function<void(const std::shared_ptr<PlayerItem>&)> observer);

    // 1 while playing, 0 while paused. A play asked before the item is ready starts once it is; at
    // the end of the item, and while the application is in the background, play does nothing (at the
    // end, until a seek moves back).
    double rate() const { return rate_; }
    void play();
    void pause();
    // Seconds of the current item (0 without one).
    double currentTime() const;
    // Moves to `seconds` (clamped to the item). The completion, on the main queue, says true once the
    // picture at the target is decoded, false when another seek, a replacement or a failed item came
    // first.
    void seek(double seconds, std::function<void(bool finished)> completion = {});

    // Calls `observer` with the current time each time the playing time crosses a multiple of
    // `interval` seconds. The id removes it.
    uint64_t addPeriodicTimeObserver(double interval, std::function<void(double)> observer);
    void removeTimeObserver(uint64_t id);

    // The picture to show now (empty before the first frame).
    const gfx::Image& currentFrame() const { return frame_; }

    // Internal (layers): told when the frame changes.
    void addDisplay(const std::shared_ptr<ui::View>& view);

    struct Decoder;

  private:
    Player() = default;
    void attach(std::shared_ptr<PlayerItem> item);
    void detach();
    void itemStatusChanged();
    void startDecoder();
    void anchor();
    void reschedule();
    void onTimeline();
    void onFrameTick();
    void showFrame(gfx::Image frame);
    void seekLanded(uint64_t generation, gfx::Image frame);
    void cancelSeeks();
    void updateSound();

    std::shared_ptr<PlayerItem> item_;
    Observation itemStatus_;
    double rate_ = 0;
    bool atEnd_ = false;
    std::shared_ptr<Decoder> decoder_;
    std::shared_ptr<base::Timer> timeline_;
    std::shared_ptr<base::Timer> frames_;
    gfx::Image frame_;
    uint64_t seekGeneration_ = 0;
    std::vector<std::pair<uint64_t, std::function<void(bool)>>> seeks_;
    struct TimeObserver {
        uint64_t id;
        double interval;
        std::function<void(double)> callback;
        double last;  // the multiple of `interval` last reported
    };
    std::vector<TimeObserver> timeObservers_;
    uint64_t nextObserver_ = 0;
    std::vector<std::pair<uint64_t, std::function<void(const std::shared_ptr<PlayerItem>&)>>>
        replacementObservers_;
    std::vector<std::weak_ptr<ui::View>> displays_;
    base::NotificationCenter::Token background_;
};

// Draws a player's current frame (or, while it has none, the still picture) on black, aspect fit or
// aspect fill (clipped); may hold subviews.
class PlayerLayer : public ui::View {
  public:
    PlayerLayer();
    explicit PlayerLayer(std::shared_ptr<Player> player);

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);
    gfx::ContentMode videoGravity() const { return gravity_; }
    void setVideoGravity(gfx::ContentMode gravity);
    // The picture drawn while the player has none to show (the last one of a stopped video, say);
    // empty: black.
    const gfx::Image& stillPicture() const { return still_; }
    void setStillPicture(gfx::Image picture);
    // Space along the edges kept free of the picture (black), for controls drawn over the layer.
    const gfx::EdgeInsets& pictureInsets() const { return insets_; }
    void setPictureInsets(const gfx::EdgeInsets& insets);
    // Where the picture is drawn, in the layer's coordinates (the whole inset area before a frame).
    ui::Rect pictureRect() const;

    std::string className() const override { return "PlayerLayer"; }
    void draw(gfx::Painter& painter, const ui::Rect& rect) override;

  protected:
    void didMake() override;

  private:
    // The player's frame, or else the still picture.
    const gfx::Image& shownPicture() const;

    std::shared_ptr<Player> player_;
    gfx::ContentMode gravity_ = gfx::ContentMode::AspectFit;
    gfx::EdgeInsets insets_;
    gfx::Image still_;
};

}  // namespace media
