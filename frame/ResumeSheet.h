#pragma once
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "records/T_ResumeTotal.h"
#include "ui/View.h"

class VideoPlayerView;
namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// One resume drawn read-only inside a screen's view: the video resume in a player at the top (when
// the resume has one), then the personal block and the sections contact, job intention, spare-time
// skills, self-evaluation, education, work and training in one vertical scroll view. The person's
// preview and the company's view of a resume both draw through it; the company's layout starts lower,
// scales its gaps with the screen height and leaves out an empty telephone.
//
// Owned by its screen through a shared pointer; the player's blocks hold it weakly, so a player that
// outlives the screen calls nothing. Main thread.
class ResumeSheet : public std::enable_shared_from_this<ResumeSheet> {
  public:
    enum class Layout { Person, Company };

    explicit ResumeSheet(Layout layout) : layout_(layout) {}
    ~ResumeSheet();

    // Draws the resume into `host`, replacing an earlier drawing (its player emptied first).
    void draw(ui::View& host, T_ResumeTotal resume);
    // Removes the drawing; the player is emptied first.
    void clear();

    // Pauses the player and leaves it without an item (the screen is covered or leaves the window).
    void stopPlayer();
    // After stopPlayer: a new player on the same address, at 40 % of the screen height, replaces the
    // emptied one and the resume moves back under it.
    void restorePlayer();
    // The player takes the frame; the resume moves under it and the content size follows.
    void changeFrameWithFrame(const ui::Rect& frame);

    const std::optional<T_ResumeTotal>& resume() const { return resume_; }
    const std::shared_ptr<ui::ScrollView>& mainScrollView() const { return mainScrollView_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<VideoPlayerView>& playerView() const { return playerView_; }
    const std::shared_ptr<ui::ImageView>& photoView() const { return photoView_; }
    double height() const { return height_; }
    // The room the content leaves below the last line, so that the last line scrolls into view.
    double bottomMargin() const;
    bool playerStopped() const { return playerStopped_; }

  private:
    void drawView(ui::View& host);
    void playView();
    void makePlayer();
    void drawOtherView();
    void topview();
    void contact();
    void intention();
    void leiSureSkill();
    void addShowNameAndDescViewWithName(const std::string& name, const std::string& desc);
    void evaluation();
    void education();
    void work();
    void train();

    // The section's marker and title at the current height; the height then moves on.
    void header(const std::string& title, double labelHeight = 20);
    // A caption of `width` at x 20 and the current height.
    void caption(const std::string& text, double width, const gfx::Font& font, double labelHeight = 20);
    // A value at (x, y, width, 20) in the value font.
    void value(const std::string& text, double x, double y, double width);
    // A value of as many lines as fit in the box, wrapped at any character; gives its height.
    double multiLine(const std::string& text, double x, double y, double maxWidth, double maxHeight);
    // The running height moves on by a gap, scaled for the company's layout.
    void advance(double gap);
    double playerHeight() const;
    void loadPhoto();

    Layout layout_;
    double k_ = 1;  // the company's scale of gaps: screen height / 480
    std::optional<T_ResumeTotal> resume_;
    std::string videoUrl_;  // escaped; empty without a player
    std::shared_ptr<ui::ScrollView> mainScrollView_;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<VideoPlayerView> playerView_;
    std::shared_ptr<ui::ImageView> photoView_;
    double height_ = 0;
    bool playerStopped_ = false;
    ui::Rect frame_;
    gfx::Color textcolor_ = gfx::Color::rgb(53, 53, 53);
    gfx::Font font_ = gfx::Font::system(12);
    gfx::Font titleFont_ = gfx::Font::system(13);
};
