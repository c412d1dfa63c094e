/*
 * Writes controller callbacks as "name.event" lines into a log that several controllers can share,
 * so one list keeps the order of calls across them; eventsOf picks one controller's lines back
 * out.
 */
#include "ControllerHarness.h"

namespace testsupport {

void RecordingController::note(const std::string& event, bool animated) {
    if (log_) log_->push_back(name_ + "." + event + (animated ? " animated" : ""));
}

void RecordingController::touchesBegan(const ui::Touch& touch) {
    note("touchesBegan");
    ui::ViewController::touchesBegan(touch);
}

void RecordingController::touchesEnded(const ui::Touch& touch) {
    note("touchesEnded");
    ui::ViewController::touchesEnded(touch);
}

std::shared_ptr<RecordingController> recording(const std::string& name,
                                               const std::shared_ptr<EventLog>& log) {
    return ui::make<RecordingController>(name, log);
}

EventLog eventsOf(const EventLog& log, const std::string& name) {
    EventLog out;
    const std::string prefix = name + ".";
    for (const auto& line : log) {
        // rfind at position 0 tests only the start of the line. The dot in the prefix keeps "home"
        // from matching "home2.viewDidLoad".
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

}  // namespace testsupport
