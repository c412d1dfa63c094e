#pragma once
#include <optional>

#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_AboutUs.h"

// The about screen: loads the service's data (until it came, each time it becomes the top) and shows
// the logo, the site name with the application's version, and rows for the guide pages, the site
// introduction, the service phone and the service's web site. Until the data came, a failed load
// shows the failed notice, whose tap loads again.
class AboutUsViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

  private:
    // A tap on the row tagged `tag`: 1 the guide pages, 2 the introduction (only when the service
    // has one), 3 a call to the service phone, 4 the web site. A row without its value does nothing.
    void selectThis(int tag);
    void load();
    void draw();

    std::optional<T_AboutUs> about_;
    bool loading_ = false;
    frame::LoadFailedNotice failed_{[this] { load(); }};
};
