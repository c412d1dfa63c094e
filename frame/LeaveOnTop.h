#pragma once
#include <functional>

#include "frame/SuperViewController.h"

namespace frame {

// How a form leaves its stack once its save is done: at once when it is the top screen, else as soon
// as it is back on top (the save landed while another screen covered it), and only once. A member of
// the form:
//
//   // EditJobViewController: its save refuses a second one,
//   if (saving_ || leave_.requested()) return;
//   // its save's reply, on success, asks to leave,
//   leave_.request(*this, [](SuperViewControllerDelegate& stack) { stack.dismissViewController(); });
//   // and its viewCanBeSee leaves when that is still to come.
//   if (leave_.shown(*this)) return;
class LeaveOnTop {
  public:
    using Way = std::function<void(SuperViewControllerDelegate& stack)>;

    // The save is done: `way` takes the form off its stack now when it is on top, else later.
    void request(SuperViewController& form, Way way);
    // From the form's viewCanBeSee: a leave still to come goes once the stack has settled. True while
    // one is to come.
    bool shown(SuperViewController& form);
    // Saved: the leave is to come or done.
    bool requested() const { return pending_ || left_; }

  private:
    static bool isTop(const SuperViewController& form);
    void leave(SuperViewController& form);

    Way way_;
    bool pending_ = false;
    bool left_ = false;
};

}  // namespace frame
