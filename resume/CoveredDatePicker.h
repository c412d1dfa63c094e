#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/DatePicker.h"
#include "ui/View.h"

// A date picker laid over a cover: the cover takes every touch outside the picker, and a tap on it
// tells the screen, which closes the picker and takes the day it shows. Main thread.
class CoveredDatePicker {
  public:
    // Lays the cover on `coverFrame` of `host` (a tap on it calls `onCoverTap` on the screen, held
    // weakly), then the picker on `pickerFrame`, showing `start` (seconds).
    template <class T>
    void open(ui::View& host, const ui::Rect& coverFrame, const ui::Rect& pickerFrame, double start,
              const std::shared_ptr<T>& screen, void (T::*onCoverTap)()) {
        cover_ = ui::make<ui::Control>(coverFrame);
        cover_->addTarget(ui::ControlEvent::TouchUpInside, screen, onCoverTap);
        host.addSubview(cover_);
        showPicker(host, pickerFrame, start);
    }
    // Takes the picker and its cover away; the day the picker showed ("yyyy-MM-dd"), none when it
    // was not open.
    std::optional<std::string> close();

    bool isOpen() const { return picker_ != nullptr; }
    // Where a picker opens for a row that shows `shown`: the day it shows, when it shows one
    // ("yyyy-MM-dd", so a reopened picker starts at the day chosen before), else now.
    static double startFor(const std::string& shown);
    ui::DatePicker* picker() const { return picker_.get(); }

  private:
    void showPicker(ui::View& host, const ui::Rect& frame, double start);

    std::shared_ptr<ui::DatePicker> picker_;
    std::shared_ptr<ui::Control> cover_;
};
