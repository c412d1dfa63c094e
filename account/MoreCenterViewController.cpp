#include "account/MoreCenterViewController.h"

#include "base/Settings.h"

void MoreCenterViewController::viewCanBeSee() {
    ScreenStub::viewCanBeSee();
    record("version " + base::settings().getString("version").value_or(""));
}
