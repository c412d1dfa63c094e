/*
 * Draws one switch and passes its changes on to the system's and the push client's registration.
 * The state is read once, while drawing; after that each tap inverts the button and the new state
 * decides which registrations are made.
 */
#include "account/PushSetViewController.h"

#include "gfx/Image.h"
#include "kits/APService.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr unsigned kAllTypes =
    ui::RemoteNotificationBadge | ui::RemoteNotificationSound | ui::RemoteNotificationAlert;
const gfx::Color kLabelColor = gfx::Color::rgb(102, 102, 102);

}  // namespace

void PushSetViewController::viewDidLoad() {
    if (view()->subviews().empty()) draw();
}

void PushSetViewController::viewCanBeSee() {
    // Draws only into an empty view, so coming back keeps the existing switch and does not read
    // the platform's state again.
    if (view()->subviews().empty()) draw();
}

void PushSetViewController::draw() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    const double width = view()->bounds().width();
    auto box = ui::makeBox(
        ui::Rect(-1, 15, width + 2, 50),
        {.background = gfx::Color::white(), .borderWidth = 1, .borderColor = gfx::Color::rgb(201, 201, 201)});
    box->addSubview(
        ui::makeLabel(ui::Rect(16, 0, 150, 50), "推送通知", {gfx::Font::system(15), kLabelColor}));
    // The + 1 makes up for the box starting at -1: on a width of 320 the button sits at 201 in the
    // box, 200 on the page, and ends 20 short of the edge.
    switch_ = ui::Button::custom(ui::Rect(width + 1 - 20 - 100, 10, 100, 30));
    switch_->setImage(gfx::Image::named("push_setting2.png"), ui::StateNormal);
    switch_->setImage(gfx::Image::named("push_setting1.png"), ui::StateSelected);
    // No answer from the platform counts as no types, and a single enabled type is enough to show
    // the switch as on.
    const unsigned enabled = ui::Application::shared().requestedRemoteNotificationTypes().value_or(0);
    switch_->setSelected(enabled != 0);
    switch_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &PushSetViewController::canPush);
    box->addSubview(switch_);
    view()->addSubview(box);
    view()->addSubview(ui::makeLabel(ui::Rect(15, 70, width - 30, 20), "打开该功能,系统将接收推送消息",
                                     {gfx::Font::system(12), kLabelColor}));
}

void PushSetViewController::canPush() {
    // Inverted first, so the test below sees the state the user has just chosen.
    switch_->setSelected(!switch_->isSelected());
    if (switch_->isSelected()) {
        kits::APService::registerForRemoteNotificationTypes(kAllTypes);
    } else {
        ui::Application::shared().registerForRemoteNotifications(ui::RemoteNotificationNone);
        kits::APService::registerForRemoteNotificationTypes(ui::RemoteNotificationNone);
    }
}
