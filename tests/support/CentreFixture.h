#pragma once
// Screens of the member centre on a stack inside a tab bar, against the fake service: the named
// screens they open are the application's (stubs where not built), a member is stored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the member centre's tests use beside the fixture: the stack, its bar and buttons, the tab
// bar, the registry of screens, stubs.
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/NavigationBarView.h"
#include "host/HeadlessHost.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace centretest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

class CentreFixture : public testsupport::TabStackFixture {
  protected:
    CentreFixture() { rootTitle = "我的"; }
    void SetUp() override {
        InitData::setUser(T_User{.ID = 7, .username = "anna", .userpwd = "secret1", .utype = 2});
    }

    // The value at the right of the member centre's row titled `row` (a counter badge, the phone
    // state).
    ui::Label* valueOfRow(ui::ViewController& centre, std::string_view row) {
        auto* value = testsupport::findValueBesideIn(row, centre.view().get());
        if (!value) ADD_FAILURE() << "no value in the row " << row << "\n" << dump();
        return value;
    }
};

}  // namespace centretest
