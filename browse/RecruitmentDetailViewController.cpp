/*
 * Fetches one job fair by its id and lays it out as a single scrolling page. Each time the screen
 * comes to the top, a request starts; a reply is stored in jobfair_, and drawView then builds the
 * whole page anew from it. drawView works downwards with a running height, so each block's
 * position depends on the measured heights of those above it. The two tap actions work on what the
 * last drawing left behind: the map takes its coordinates from jobfair_, the call its number from
 * the phone label.
 */
#include "browse/RecruitmentDetailViewController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "browse/MapBigViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

// Values and titles are drawn in kText, the captions beside them in kGrey.
const gfx::Color kText = gfx::Color::rgb(53, 53, 53);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);

// A section head: a blue bar at the left and a grey strip with the title.
void addSectionHead(ui::View& into, double y, const std::string& title) {
    // The strip starts at x 5, where the bar ends, so together they fill the width; the two spaces
    // before the title keep its text off the bar.
    const double width = InitData::Width();
    into.addSubview(ui::makeBox(ui::Rect(0, y, 5, 20), {.background = gfx::Color::rgb(16, 100, 163)}));
    into.addSubview(ui::makeLabel(ui::Rect(5, y, width - 5, 20), "  " + title, {gfx::Font::system(14), kText},
                                  {.background = gfx::Color::rgb(235, 235, 235)}));
}

}  // namespace

void RecruitmentDetailViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

void RecruitmentDetailViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("招聘会详情");
    load();
}

// The request works on a copy of the id, and the reply handler is handed the screen as s instead
// of capturing it. The fair must be stored before drawView runs, because drawView reads jobfair_
// and returns at once when it is empty.
void RecruitmentDetailViewController::load() {
    frame::load(
        this, [id = rid_] { return ITF_Other().jobfairShowByID(id); },
        [](RecruitmentDetailViewController& s, std::optional<T_Jobfair> fair) {
            if (!fair) {
                // The request has alerted. A failed load keeps the fair already shown; with none yet,
                // the page says that the load failed.
                if (!s.jobfair_)
                    s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.jobfair_ = std::move(fair);
            s.drawView();
        });
}

// Replaces the page instead of updating it. The old scroll view goes first, and the three pointers
// are cleared because the map and call buttons are made only for some fairs: without the reset,
// place_ or call_ could still hold a button of the page just removed.
void RecruitmentDetailViewController::drawView() {
    if (!jobfair_) return;
    if (backView_) backView_->removeFromSuperview();
    place_.reset();
    call_.reset();
    phone_.reset();
    const double width = InitData::Width();
    backView_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, InitData::Height()));
    backView_->setBackgroundColor(gfx::Color::white());
    backView_->setShowsVerticalScrollIndicator(false);
    backView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(backView_);
    const T_Jobfair& fair = *jobfair_;
    ui::View& into = *backView_;
    const gfx::Font font = gfx::Font::system(13);

    // Head.
    const gfx::Font titleFont = gfx::Font::system(15);
    // Measured with the same font, width and wrapping as the label below, so the frame fits the
    // text up to 200 pt. The label starts at y 15 while height continues at titleHeight + 20: a
    // title 36 high ends at 51 and the dates start at 56.
    const double titleHeight = std::min(
        200.0, ui::measureText(fair.title, titleFont, {width - 30, 0}, ui::LineBreak::CharWrap).height);
    auto title = ui::makeLabel(ui::Rect(15, 15, width - 30, titleHeight), fair.title, {titleFont, kText});
    title->setNumberOfLines(0);
    title->setLineBreakMode(ui::LineBreak::CharWrap);
    into.addSubview(title);
    double height = titleHeight + 20;
    into.addSubview(ui::makeLabel(ui::Rect(15, height, 65, 15), "举办范围：", {font, kGrey}));
    into.addSubview(ui::makeLabel(ui::Rect(80, height, width - 95, 15),
                                  fair.holddate_start + " - " + fair.holddate_end, {font, kText}));
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(15, height, 65, 15), "举办地点：", {font, kGrey}));
    const ui::Size addressSize = ui::measureText(fair.address, font, {width - 100, 0});
    // At least the 15 pt of the caption beside it, so an empty address still keeps its row, and at
    // most 100: a measured 0 gives 15, 36 stays 36, 140 gives 100.
    const double addressHeight = std::min(100.0, std::max(15.0, addressSize.height));
    auto address =
        ui::makeLabel(ui::Rect(80, height, width - 100, addressHeight), fair.address, {font, kText});
    address->setNumberOfLines(0);
    into.addSubview(address);
    // The map button, only for a fair with a place.
    if (fair.lat != 0 || fair.lon != 0) {
        // The 45-pt button is mostly touch area: insets of 15 leave a 15-pt icon in the middle.
        // Moving it 15 left and 15 up puts that icon right after the address text, level with its
        // top. On a 375-pt screen, an address 120 wide puts the button at x 185 and the icon at
        // 200; the widest, 275, puts the icon at 355, still on the screen.
        place_ = ui::makeImageButton(
            ui::Rect(80 + std::min(addressSize.width, width - 100) - 15, height - 15, 45, 45),
            gfx::Image::named("location.png"));
        place_->setImageEdgeInsets({15, 15, 15, 15});
        place_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &RecruitmentDetailViewController::locationClick);
        into.addSubview(place_);
    }
    height += addressHeight + 10;

    // Introduction.
    addSectionHead(into, height, "招聘会介绍");
    height += 30;
    // The label is as tall as the measured text, up to 8000 pt; the same capped value moves height
    // on, so the next section starts 10 pt below the label.
    const double introHeight =
        std::min(8000.0, ui::measureText(fair.introduction, font, {width - 40, 0}).height);
    auto intro = ui::make<ui::Label>();
    intro->setFrame(ui::Rect(20, height, width - 40, introHeight));
    intro->setFont(font);
    intro->setTextColor(kText);
    intro->setNumberOfLines(0);
    intro->setAttributedText(InitData::getMutableAttributedStringWithString(fair.introduction));
    into.addSubview(intro);
    height += introHeight + 10;

    // Industries: left out when the fair names a single empty one.
    const bool noIndustries = fair.trade_cn.size() == 1 && fair.trade_cn[0].empty();
    // The head takes 25, each industry 20 (a 15-pt row and 5 of space) and the end 10, so three
    // industries move height by 95.
    if (!noIndustries) {
        addSectionHead(into, height, "参会行业");
        height += 25;
        for (const std::string& trade : fair.trade_cn) {
            into.addSubview(ui::makeImageView(ui::Rect(15, height, 15, 15), gfx::Image::named("star.png")));
            into.addSubview(ui::makeLabel(ui::Rect(35, height, width - 50, 15), trade, {font, kText}));
            height += 20;
        }
        height += 10;
    }

    // Contact.
    addSectionHead(into, height, "联系方式");
    height += 25;
    into.addSubview(ui::makeLabel(ui::Rect(15, height, 52, 15), "联系人：", {font, kGrey}));
    into.addSubview(ui::makeLabel(ui::Rect(67, height, width - 82, 15), fair.contact, {font, kText}));
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(15, height, 65, 15), "联系电话：", {font, kGrey}));
    // Kept as a member because call() reads the number from it. It is made even for an empty
    // phone, and ends at x 170, just before the call button at 175.
    phone_ = ui::makeLabel(ui::Rect(80, height, 90, 15), fair.phone, {font, kText});
    into.addSubview(phone_);
    if (!fair.phone.empty()) {
        call_ = ui::makeImageButton(ui::Rect(175, height - 1, 15, 18), gfx::Image::named("man_phone.png"));
        call_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &RecruitmentDetailViewController::call);
        into.addSubview(call_);
    }
    height += 25;
    // Comes last, since only now does height cover every block, including the optional industries.
    backView_->setContentSize(ui::Size(width, height));
}

// Applies the same test as the map button: both coordinates 0 means no place, while a single 0 is
// still a valid one. The map gets its coordinates before it is pushed.
void RecruitmentDetailViewController::locationClick() {
    if (!jobfair_ || (jobfair_->lat == 0 && jobfair_->lon == 0)) return;
    auto map = ui::make<MapBigViewController>();
    map->setLat(jobfair_->lat, jobfair_->lon, true);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(map);
}

void RecruitmentDetailViewController::call() {
    if (!phone_ || phone_->text().empty()) return;
    ui::Application::shared().openURL("tel://" + phone_->text());
}
