/*
 * Lists the sites and stores the one chosen, by hand or by position. Both routes end in choose: a
 * tap goes through selectedThis, which turns the row's tag back into an index, and locating goes
 * from a fix to a reverse geocode to getCity, which compares the province with the loaded names.
 * array_ is the shared state: loadSites replaces it, and showList must then rebuild the rows so
 * that their tags match it. A locating once started has to be ended on each way out, which
 * getCity, locatingFailed and the destructor do.
 */
#include "browse/SubsiteViewController.h"

#include <algorithm>

#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kRowHeight = 40;
// Row i carries the tag 2100 + i; selectedThis subtracts the base again.
constexpr int kRowTagBase = 2100;
// What the location row says when no place could be found (no fix, no permission, no address).
constexpr char kLocatingFailed[] = "定位失败";

// The text less its last character (not byte); empty for a text of fewer than two characters.
std::string withoutLastCharacter(const std::string& text) {
    if (text.empty()) return {};
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to its lead
    // byte: for "广东省" (9 bytes) end goes 8, 7, 6 and "广东" remains.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

SubsiteViewController::~SubsiteViewController() {
    // The screen may go while a locating is still under way, so it is stopped and ended here too.
    locating_.stopService();
    locating_.end(*this);
}

void SubsiteViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    const double width = InitData::Width();
    const ui::TextStyle text{gfx::Font::system(14), gfx::Color::rgb(53, 53, 53)};
    view()->addSubview(ui::makeLabel(ui::Rect(15, 0, 60, 40), "当前位置", text));
    auto locate = ui::makeImageButton(ui::Rect(75, 0, 40, 40), gfx::Image::named("dingwei.png"));
    locate->setContentEdgeInsets(ui::EdgeInsets{10, 10, 10, 10});
    locate->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &SubsiteViewController::locButClick);
    view()->addSubview(locate);
    // One point wider than the screen on each side, so the side borders fall outside it and just
    // the top and bottom lines show. The label's x of 16 therefore lands at 15, in line with the
    // caption above.
    auto strip = ui::makeBox(
        ui::Rect(-1, 40, width + 2, 40),
        {.background = gfx::Color::white(), .borderWidth = 1, .borderColor = gfx::Color::rgb(204, 204, 204)});
    locLabel_ = ui::makeLabel(ui::Rect(16, 0, width - 32, 40), "正在定位", text);
    strip->addSubview(locLabel_);
    view()->addSubview(strip);
}

void SubsiteViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("选择分站");
    loadSites();
}

void SubsiteViewController::loadSites() {
    frame::load(
        this, [] { return ITF_Other().getSubSite(); },
        [](SubsiteViewController& s, std::optional<std::vector<T_Subsite>> sites) {
            if (!sites) {
                // No reply, or refused: the sites shown stay; before any, the screen says that the
                // load failed (not that there is no site), and a tap asks again.
                if (s.array_.empty()) {
                    // Below the caption and the location row, 40 each.
                    const double top = 80;
                    s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(ui::Rect(
                                                  0, top, InitData::Width(), InitData::Height() - top)));
                }
                return;
            }
            // An empty reply is still a success: it clears the list, and a later failure then
            // shows the notice again.
            s.failed_.hide();
            s.array_ = std::move(*sites);
            s.showList();
        });
}

void SubsiteViewController::showList() {
    if (scroll_) scroll_->removeFromSuperview();
    // The tick sat in a row that has just been removed, and the old index may not fit the new
    // sites.
    selected_.reset();
    selectedIndex_ = -1;
    const double width = InitData::Width();
    const double total = kRowHeight * double(array_.size());
    // No taller than its rows: with a Height of 480, 5 sites give a frame of 200, while 20 sites
    // give 400 with 800 to scroll.
    scroll_ = ui::make<ui::ScrollView>(ui::Rect(0, 80, width, std::min(total, InitData::Height() - 80)));
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setBackgroundColor(view()->backgroundColor());
    scroll_->setContentSize(ui::Size(width, total));
    const ui::TextStyle name{gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)};
    for (size_t i = 0; i < array_.size(); ++i) {
        // Rows are 39 high at steps of 40, so the background shows through as a dividing line.
        auto row = ui::makeBox(ui::Rect(0, kRowHeight * double(i), width, kRowHeight - 1),
                               {.background = gfx::Color::white()});
        row->setTag(kRowTagBase + int(i));
        row->addSubview(
            ui::makeLabel(ui::Rect(20, 0, width - 80, kRowHeight - 1), array_[i].s_sitename, name));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(ui::shared(this), &SubsiteViewController::selectedThis);
        row->addGestureRecognizer(tap);
        scroll_->addSubview(row);
    }
    // These two strips cover the ends of the dividing lines, so they must be added after the rows.
    scroll_->addSubview(ui::makeBox(ui::Rect(0, 0, 15, total), {.background = gfx::Color::white()}));
    scroll_->addSubview(ui::makeBox(ui::Rect(width - 15, 0, 15, total), {.background = gfx::Color::white()}));
    view()->addSubview(scroll_);
}

void SubsiteViewController::selectedThis(ui::GestureRecognizer& tap) {
    ui::View* row = tap.view();
    if (!row) return;
    const int index = row->tag() - kRowTagBase;
    if (index < 0 || size_t(index) >= array_.size()) return;
    selectedIndex_ = index;
    if (selected_) selected_->removeFromSuperview();
    if (!selected_) selected_ = ui::makeImageView(ui::Rect(0, 0, 30, 30), gfx::Image::named("check.png"));
    const ui::Rect frame = row->frame();
    // One tick view moves from row to row; in a row 320 wide and 39 high it sits at (270, 4.5).
    selected_->setFrame(ui::Rect(frame.width() - 50, (frame.height() - 30) / 2, 30, 30));
    row->addSubview(selected_);
    choose(array_[size_t(index)]);
}

void SubsiteViewController::choose(const T_Subsite& site) {
    // Stored before the pop: site may refer into array_, which goes with this screen if the pop
    // releases it.
    InitData::setSubsite(site);
    if (auto stack = myNavigationController()) {
        stack->setReturnBtnHidden(true);
        stack->popViewControllers(1);
    }
}

// ---- locating

void SubsiteViewController::locButClick() {
    locating_.start(*this, std::weak_ptr<kits::LocationServiceDelegate>(ui::shared(this)));
}

void SubsiteViewController::didUpdateUserLocation(const kits::UserLocation& userLocation) {
    if (!userLocation.location) return;
    // A refused search leaves the service running: its next fix tries again.
    if (locating_.reverseGeoCode(userLocation.location->coordinate,
                                 std::weak_ptr<kits::GeoCodeSearchDelegate>(ui::shared(this))))
        locating_.stopService();
}

void SubsiteViewController::didFailToLocateUserWithError(const kits::LocationError&) {
    locating_.stopService();
    locatingFailed();
}

void SubsiteViewController::onGetReverseGeoCodeResult(kits::GeoCodeSearch&,
                                                      const kits::ReverseGeoCodeResult& result,
                                                      int errorCode) {
    // The service was stopped when the search was accepted, so what remains is to end the
    // locating, here or in getCity.
    if (errorCode != kits::SearchNoError) {
        locatingFailed();
        return;
    }
    getCity(result.addressDetail.province);
}

void SubsiteViewController::getCity(const std::string& province) {
    locating_.end(*this);
    locLabel_->setText(province);
    // With no sites loaded there is nothing to match, and the row keeps showing the province.
    if (array_.empty()) return;
    // "北京市" is looked up as "北京"; the comparison is exact and the first match wins.
    const std::string key = withoutLastCharacter(province);
    for (const T_Subsite& site : array_) {
        if (site.s_sitename == key) {
            choose(site);
            return;
        }
    }
    locLabel_->setText("您所在的位置没有站点");
}

void SubsiteViewController::locatingFailed() {
    locating_.end(*this);
    locLabel_->setText(kLocatingFailed);
}
