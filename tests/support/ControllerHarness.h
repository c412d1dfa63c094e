#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace testsupport {

// What controllers were told, in order, as "name.event" lines ("home.viewWillAppear", ...).
using EventLog = std::vector<std::string>;

// A controller that writes its life-cycle calls (viewDidLoad, the four appearance calls, touches it
// receives) into a log shared with the test.
class RecordingController : public ui::ViewController {
  public:
    RecordingController(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    const std::string& name() const { return name_; }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool animated) override { note("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { note("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { note("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("viewDidDisappear", animated); }
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;

  protected:
    void note(const std::string& event, bool animated = false);

  private:
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

// Made with make<>, so its view is built: `auto home = recording("home", log);`
std::shared_ptr<RecordingController> recording(const std::string& name, const std::shared_ptr<EventLog>& log);

// The log's lines that mention one controller ("home."), in order.
EventLog eventsOf(const EventLog& log, const std::string& name);

}  // namespace testsupport
