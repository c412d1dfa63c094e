#pragma once
#include <functional>
#include <memory>

#include "ui/Make.h"

namespace ui {
class Button;
class View;
}  // namespace ui

namespace frame {

// What a screen says where a load brought nothing back (no reply, or the service refused) and it has
// nothing of its own to show yet: a list, a counter or a mark is never turned into "none" by a missing
// reply. A screen that showed something keeps it instead (and says nothing more than the request's
// alert); the notice is for the place that would otherwise stand empty. A tap on it loads again.
inline constexpr const char* kLoadFailedText = "加载失败，点击重新加载";
// The alert of an action that needs what failed to load (the number of resumes before "创建").
inline constexpr const char* kLoadFirstText = "加载失败，请重新加载后再试";

// The notice over a place of a screen: a button showing kLoadFailedText whose tap runs `retry`. It
// covers only its own frame; put in a list's table (centred in its bounds), a drag that starts on it
// still pulls the list. At most one shows at a time; it goes with its owner. Main thread.
//
//   void SampleScreen::arrived(std::optional<Rows> rows) {
//       if (!rows) {
//           if (rows_.empty()) failed_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
//           return;  // what shows stays
//       }
//       failed_.hide();
//       ...
//   }
class LoadFailedNotice {
  public:
    explicit LoadFailedNotice(std::function<void()> retry);
    ~LoadFailedNotice();
    LoadFailedNotice(const LoadFailedNotice&) = delete;
    LoadFailedNotice& operator=(const LoadFailedNotice&) = delete;

    // Shows the notice in `host` at `frame`, over what `host` holds (on `box`, where it lies over
    // other drawings); when it shows already it moves there.
    void show(ui::View& host, const ui::Rect& frame, const ui::TextStyle& style = defaultStyle(),
              const ui::BoxStyle& box = {});
    void hide();
    bool shown() const;

    // Grey, 14 points, centred.
    static ui::TextStyle defaultStyle();
    // A frame of the notice's usual size centred in `area`.
    static ui::Rect centredIn(const ui::Rect& area);

  private:
    std::shared_ptr<std::function<void()>> retry_;  // the button holds it weakly
    std::shared_ptr<ui::Button> button_;
};

}  // namespace frame
