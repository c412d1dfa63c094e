/*
 * Turns a shake of the device into a search for jobs nearby. The "shake" notification starts the
 * location request, the logo animation and the sound together. The first position reported stops
 * the updates and goes to the service, and its answer opens the job list. Shakes count only while
 * the screen is visible, which run_ tracks.
 */
#include "browse/ShakeViewController.h"

#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Animation.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

namespace {

constexpr double kLogoWidth = 225;
constexpr double kLogoHeight = 127;
constexpr double kMove = 80;

}  // namespace

void ShakeViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::black());
    sound_ = kits::SystemSound::create("glass", "wav");
    // Registered once at load, not on each appearance, so notifications still arrive while another
    // screen is on top; run_ filters those out.
    shake_ = base::NotificationCenter::defaultCenter().add(
        "shake", nullptr,
        base::whileAlive(ui::shared(this),
                         [](ShakeViewController& s, const base::Notification&) { s.shakeAction(); }));
    // The two halves meet at the middle of the screen: the upper image ends where the lower one
    // begins.
    const double x = (InitData::Width() - kLogoWidth) / 2;
    const double middle = InitData::Height() / 2;
    imgUp_ = ui::makeImageView(ui::Rect(x, middle - kLogoHeight, kLogoWidth, kLogoHeight),
                               gfx::Image::named("shake_logo_up.png"));
    imgDown_ = ui::makeImageView(ui::Rect(x, middle, kLogoWidth, kLogoHeight),
                                 gfx::Image::named("shake_logo_down.png"));
    view()->addSubview(imgUp_);
    view()->addSubview(imgDown_);
}

void ShakeViewController::viewCanBeSee() {
    run_ = true;
}

void ShakeViewController::viewCannotBeSee() {
    run_ = false;
}

void ShakeViewController::shakeAction() {
    if (!run_) return;
    getValue();
    addAnimations();
    if (sound_) sound_->play();
}

void ShakeViewController::getValue() {
    // The manager before goes, and its updates with it.
    locationMgr_ = std::make_shared<kits::LocationManager>();
    // The delegate is set before updates start, so the first position has somewhere to go.
    locationMgr_->setDelegate(std::weak_ptr<kits::LocationManagerDelegate>(ui::shared(this)));
    locationMgr_->setDistanceFilter(1000);
    locationMgr_->startUpdatingLocation();
    locationMgr_->requestWhenInUseAuthorization();
}

void ShakeViewController::addAnimations() {
    const double centreX = InitData::Width() / 2;
    const double upY = imgUp_->center().y;
    const double downY = imgDown_->center().y;
    imgDown_->addAnimation("translation", ui::LayerAnimation::position(ui::Point(centreX, downY),
                                                                       ui::Point(centreX, downY + kMove), 0.4)
                                              .withCurve(ui::Curve::EaseInOut)
                                              .autoreversing());
    imgUp_->addAnimation("translation2", ui::LayerAnimation::position(ui::Point(centreX, upY),
                                                                      ui::Point(centreX, upY - kMove), 0.4)
                                             .withCurve(ui::Curve::EaseInOut)
                                             .autoreversing());
}

void ShakeViewController::didUpdateLocations(kits::LocationManager& manager,
                                             const std::vector<kits::Location>& locations) {
    // One report is enough for a shake. Updates stop before the list is checked, so an empty
    // report ends the search as well and the user has to shake again.
    manager.stopUpdatingLocation();
    if (locations.empty()) return;
    const kits::Coordinate at = locations.front().coordinate;
    getDataByLat(at.latitude, at.longitude);
}

void ShakeViewController::didFailWithError(kits::LocationManager&, const kits::LocationError&) {
    // The manager keeps running: a position it reports later still starts the search.
    InitData::netAlert("无法获取您的位置！");
}

void ShakeViewController::getDataByLat(double latitude, double longitude) {
    // The service call takes longitude first, the reverse of this method's own parameters;
    // swapping them would search a different place.
    frame::load(
        this, [latitude, longitude] { return ITF_Other().shakeByMap_x(longitude, latitude); },
        [](ShakeViewController& s, std::optional<std::vector<T_AddJob>> jobs) {
            // No reply, or refused: the alert has said why and the screen stays for the next shake;
            // only the service's answer opens the list, an empty one too.
            if (!jobs) return;
            auto stack = s.myNavigationController();
            // The list screen is made by its class name and filled through the JobListEntry
            // interface, so this code doesn't depend on the concrete class. The name must stay in
            // step with the registered one, or nothing opens.
            auto list = ui::ClassRegistry::make("JobListViewController");
            if (!stack || !list) return;
            // The jobs are handed over before the push, so the list already has them when it is
            // displayed.
            if (auto* entry = dynamic_cast<frame::JobListEntry*>(list.get())) entry->setDataSource(*jobs);
            stack->pushAndDisplayViewController(list);
        });
}
