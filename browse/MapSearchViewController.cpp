/*
 * Gathers three optional filters under a half-height map and hands them, with the map's centre, to
 * the screen that searches for jobs. Locating is used once: the first fix centres the map and
 * starts an address lookup, whose reply adds a pin and a caption. The pickers answer through
 * delegate calls that update both the row's text and the stored filter. Leaving the stack runs
 * tearDown, which empties mapView_, so the methods that can run later test it first.
 */
#include "browse/MapSearchViewController.h"

#include <functional>

#include "browse/MapBigViewController.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "kits/MapAnnotation.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace {

const gfx::Color kBackground = gfx::Color::rgb(235, 235, 235);

// The screen's own view: tells the screen when it is taken out of the stack's content view, which is
// the only sign the stack gives that the screen has left it.
class StackWatchView : public ui::View {
  public:
    std::function<void()> onLeave;
    void willMoveToSuperview(ui::View* newSuperview) override {
        // Reports only a real removal: the view had a parent and gets no new one. A first
        // insertion or a move to another parent stays silent.
        if (!newSuperview && superview() && onLeave) onLeave();
    }
};

}  // namespace

MapSearchViewController::~MapSearchViewController() {
    tearDown();
}

void MapSearchViewController::loadView() {
    auto own = ui::make<StackWatchView>();
    own->setFrame(ui::Screen::main().bounds());
    // Weak, because the screen holds this view and a strong capture would let the view keep its
    // own screen alive. Once the screen is being destroyed the lock fails, which is why the
    // destructor calls tearDown itself.
    own->onLeave = [weak = ui::weak(this)] {
        if (auto self = weak.lock()) self->tearDown();
    };
    setView(own);
}

void MapSearchViewController::viewDidLoad() {
    view()->setBackgroundColor(kBackground);

    mapView_ = ui::make<kits::MapView>(ui::Rect(0, 0, InitData::Width(), InitData::Height() / 2));
    mapView_->setZoomLevel(15);
    view()->addSubview(mapView_);
    baseView();

    kits::LocationService::setLocationDesiredAccuracy(kits::kLocationAccuracyNearestTenMeters);
    // Held in a member so that the manager outlives this method.
    permission_ = std::make_shared<kits::LocationManager>();
    permission_->requestAlwaysAuthorization();
    permission_->requestWhenInUseAuthorization();
    locService_ = std::make_shared<kits::LocationService>();
    locService_->setDelegate(std::weak_ptr<kits::LocationServiceDelegate>(ui::shared(this)));
    locService_->startUserLocationService();
}

void MapSearchViewController::baseView() {
    static const char* const kTitles[3] = {"行业选择", "职能选择", "发布日期"};
    // Display text only. The filters themselves start unset, with settr_ at 0.
    static const char* const kValues[3] = {"所有行业", "所有职能", "所有日期"};
    const double width = InitData::Width();
    // Rows are 40 high with a 1-point rule after the first two. For a height of 568 the rows start
    // at 285, 326 and 367, y ends at 407 and the button is at 415.
    double y = InitData::Height() / 2 + 1;
    for (int k = 0; k < 3; ++k) {
        auto row = ui::makeBox(ui::Rect(0, y, width, 40), {.background = gfx::Color::white()});
        row->setTag(k + 1);
        row->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak = ui::weak(this), k](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->selectThis(k);
            }));
        row->addSubview(ui::makeLabel(ui::Rect(20, 0, 100, 40), kTitles[k],
                                      {gfx::Font::system(15), gfx::Color::rgb(120, 120, 120)}));
        auto value =
            ui::makeLabel(ui::Rect(width - 170, 0, 130, 40), kValues[k],
                          {gfx::Font::system(13), gfx::Color::rgb(163, 163, 163), gfx::TextAlign::Right});
        row->addSubview(value);
        row->addSubview(ui::makeImageView(ui::Rect(width - 30, 12, 16, 16), gfx::Image::named("go.png")));
        view()->addSubview(row);
        rows_[size_t(k)] = row;
        values_[size_t(k)] = value;
        y += 40;
        if (k < 2) {
            view()->addSubview(ui::makeBox(ui::Rect(15, y, width - 30, 1), {.background = kBackground}));
            y += 1;
        }
    }
    searchButton_ = ui::makeButton(ui::Rect(15, y + 8, width - 30, 35), "搜索",
                                   {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center},
                                   {.background = InitData::getSkinColor(), .cornerRadius = 5});
    searchButton_->setBackgroundImage(gfx::Image::named("butColor.png"));
    searchButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &MapSearchViewController::searchButClicked);
    view()->addSubview(searchButton_);
}

void MapSearchViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("地图搜索");
}

// ---- filters

void MapSearchViewController::selectThis(int row) {
    auto stack = myNavigationController();
    if (!stack || row < 0 || row > 2) return;
    // Remembered because mutableChoiceByContent is not told which row it answers for.
    selected_ = row;
    // Industry and job function share one picker, told apart by name and sign: row 0 passes
    // "QS_trade" and 1, row 1 passes "jobs" and 2. The date row has a picker of its own, which
    // answers through selectIndex.
    if (row < 2) {
        auto choice = ui::make<ChoiceIndustryViewController>();
        choice->setDelegate(std::weak_ptr<MutableChoiceDelegate>(ui::shared(this)));
        choice->setHanshuName(row == 0 ? "QS_trade" : "jobs");
        choice->setSign(row + 1);
        stack->pushAndDisplayViewController(choice);
        return;
    }
    auto dates = ui::make<EduViewController>();
    dates->setViewWithNSArray({kDates[0], kDates[1], kDates[2], kDates[3]});
    dates->setDelegate(std::weak_ptr<EduDelegate>(ui::shared(this)));
    stack->pushAndDisplayViewController(dates);
}

void MapSearchViewController::mutableChoiceByContent(const std::optional<std::string>& content,
                                                     const std::optional<std::string>& ids) {
    // With the date row selected, an answer from the shared picker would overwrite the date's text
    // and the job-function filter, so it is dropped.
    if (selected_ > 1) return;
    values_[size_t(selected_)]->setText(content.value_or(""));
    // No pick at all, or every pick deleted: the filter goes.
    std::optional<std::string> filter;
    // An empty id string is stored as no filter, the same as a missing one, and searchButClicked
    // turns both into "".
    if (ids && !ids->empty()) filter = ids;
    (selected_ == 0 ? trade_ : jobCategory_) = filter;
}

void MapSearchViewController::selectIndex(int index) {
    // The index is used for both kDates and kDays, which must stay in the same order: 1 shows
    // "近一周" and stores 7.
    if (index < 0 || index > 3) return;
    values_[2]->setText(kDates[index]);
    settr_ = kDays[index];
}

void MapSearchViewController::searchButClicked() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto big = ui::make<MapBigViewController>();
    // Without a map (the screen has left its stack) there is no centre to search around.
    if (!mapView_) return;
    // The centre is read at the tap, so a map that has been moved is searched where it now stands
    // and not at the phone's position. With only "近半月" chosen, the call gets two empty strings and
    // 15.
    big->setCenter(mapView_->centerCoordinate(), trade_.value_or(""), jobCategory_.value_or(""), settr_);
    stack->pushAndDisplayViewController(big);
}

// ---- the starting point

void MapSearchViewController::stopLocating() {
    // Keeps the service object, which locService() still returns, and only silences it. tearDown
    // is what drops it.
    if (!locService_) return;
    locService_->stopUserLocationService();
    locService_->setDelegate({});
}

void MapSearchViewController::didUpdateUserLocation(const kits::UserLocation& userLocation) {
    // Stopped before the fix is even examined, so no later fix can pull the map back after the
    // user has moved it. A fix without a location ends the locating too.
    stopLocating();
    if (!userLocation.location || !mapView_) return;
    const kits::Coordinate at = userLocation.location->coordinate;
    // Centred right away, so the map is in place even if the address never comes.
    mapView_->setCenterCoordinate(at);
    kits::ReverseGeoCodeOption option;
    option.reverseGeoPoint = at;
    // A member, because the lookup answers later through the delegate call and has to outlive this
    // method. Resetting it in tearDown drops the lookup.
    search_ = std::make_unique<kits::GeoCodeSearch>();
    search_->setDelegate(std::weak_ptr<kits::GeoCodeSearchDelegate>(ui::shared(this)));
    search_->reverseGeoCode(option);
}

void MapSearchViewController::didFailToLocateUserWithError(const kits::LocationError&) {
    stopLocating();
}

void MapSearchViewController::onGetReverseGeoCodeResult(kits::GeoCodeSearch&,
                                                        const kits::ReverseGeoCodeResult& result,
                                                        int errorCode) {
    // On an error the map stays centred on the fix, without pin or caption. The map test covers a
    // reply that comes after tearDown.
    if (errorCode != kits::SearchNoError || !mapView_) return;
    mapView_->addAnnotation(std::make_shared<kits::PointAnnotation>(result.location, result.address));
    mapView_->setCenterCoordinate(result.location);
    // Created with the first address and reused after that, so captions do not pile up over the
    // map.
    if (!centreLabel_) {
        centreLabel_ = ui::makeLabel(ui::Rect(0, 0, InitData::Width(), 20), "",
                                     {gfx::Font::system(14), gfx::Color::white()},
                                     {.background = gfx::Color::rgb(35, 35, 35).withAlpha(0.8)});
        view()->addSubview(centreLabel_);
    }
    centreLabel_->setText("      中心位置:" + result.address);
}

void MapSearchViewController::tearDown() {
    // May run twice, on leaving the stack and again from the destructor. Each member is null after
    // its reset, so the second run does nothing.
    search_.reset();
    if (mapView_) {
        mapView_->setDelegate({});
        // The parent view also holds the map, so resetting the member alone would leave it on
        // screen.
        mapView_->removeFromSuperview();
        mapView_.reset();
    }
    if (locService_) {
        // Stopped and detached before the reset, since a caller of locService() may still hold the
        // service.
        locService_->stopUserLocationService();
        locService_->setDelegate({});
        locService_.reset();
    }
}
