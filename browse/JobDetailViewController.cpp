#include "browse/JobDetailViewController.h"

#include <string>

void JobDetailViewController::viewCanBeSee() {
    ScreenStub::viewCanBeSee();
    if (built_) return;
    built_ = true;
    record("load company " + std::to_string(companyId_));
}
