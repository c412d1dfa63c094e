#pragma once
#include <string>
#include <vector>

#include "frame/SuperViewController.h"

// A stub of a screen that is not built yet: it sets its bar title (when it has one) each time
// it comes to the top, clears its right buttons when it leaves, and notes every call the rest of the
// application makes on it, so the screens that open it can be followed. The stubs keep the real
// screens' names and entry points; each is replaced by its real screen when that is built.
class ScreenStub : public SuperViewController {
  public:
    explicit ScreenStub(std::string barTitle = {}) : barTitle_(std::move(barTitle)) {}

    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // The calls noted so far, oldest first ("viewCanBeSee", "setPid 7", ...).
    const std::vector<std::string>& calls() const { return calls_; }
    const std::string& barTitle() const { return barTitle_; }

  protected:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    void setBarTitleText(std::string title) { barTitle_ = std::move(title); }

  private:
    std::string barTitle_;
    std::vector<std::string> calls_;
};
