/*
 * Shows one company under a strip of two tabs whose bodies take turns in a single scroll view. The
 * first time the page comes to the top it draws at once from a company id, or loads the job first
 * to learn that id. A tab change throws the old body away and builds a new one, but the loaded
 * profile stays in company_, so going back to the introduction then asks the service nothing. The
 * profile may arrive after a tab change, so its handler checks the selected tab before drawing.
 */
#include "browse/JobDetailViewController.h"

#include <algorithm>
#include <string>

#include "base/OwnedTimer.h"
#include "browse/DetailJobViewController.h"
#include "browse/MapBigViewController.h"
#include "browse/PositionsView.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/VideoPlayerView.h"
#include "gfx/Image.h"
#include "net/ITF_Company.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {

const gfx::Color kRule = gfx::Color::rgb(235, 235, 235);
const gfx::Color kStripRule = gfx::Color::rgb(223, 223, 223);
const gfx::Color kName = gfx::Color::rgb(117, 117, 117);
const gfx::Color kValue = gfx::Color::rgb(70, 70, 70);
const gfx::Color kAccent = gfx::Color::rgb(246, 85, 96);

}  // namespace

// The id is assigned unconditionally here, so a setJid call counts only when it comes after this
// has run.
void JobDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // Without setJid, the current id as it stands when the page is made.
    jid_ = InitData::getPid();
}

// The title is set on each call, since showPositions changes it before a push; built_ keeps the
// tabs from being made twice.
void JobDetailViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("详情");
    if (built_) return;
    built_ = true;
    build();
}

// Without this the company's video could play on behind the page that covers this one.
void JobDetailViewController::viewCannotBeSee() {
    stopVideo();
}

// A company id wins over a job id. With neither at 1 or more nothing is asked and the page stays
// white.
void JobDetailViewController::build() {
    if (companyId_ >= 1) return drawView();
    if (jid_ >= 1) findCompany();
}

void JobDetailViewController::findCompany() {
    // Opened with a job alone: the job names its company.
    frame::load(
        this, [jid = jid_] { return ITF_Company().jobsShowByID(jid); },
        [](JobDetailViewController& s, std::optional<T_AddJob> job) {
            // A job that came without a usable company id counts as a failure too, since the
            // profile is asked for by that id.
            if (!job || job->company_id < 1) {
                // Nothing to show: the page says that the load failed, and a tap on that loads again.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.companyId_ = job->company_id;
            s.drawView();
        });
}

void JobDetailViewController::drawView() {
    const double width = InitData::Width();
    topView_ =
        ui::makeBox(ui::Rect(0, 0, width, kStripHeight), {.background = gfx::Color::rgb(240, 240, 240)});
    topView_->addSubview(ui::makeBox(ui::Rect(0, 36, width, 1), {.background = kStripRule}));
    topView_->addSubview(ui::makeBox(ui::Rect(width / 2, 0, 1, 36), {.background = kStripRule}));
    // Both tabs share one handler, which tells them apart by tag.
    auto makeTab = [&](double x, const char* title, int tag) {
        auto tab =
            ui::makeButton(ui::Rect(x, 0, width / 2, 36), title,
                           {gfx::Font::system(16), gfx::Color::rgb(102, 102, 102), gfx::TextAlign::Center});
        tab->setTitleColor(gfx::Color::rgb(237, 96, 6), ui::StateSelected);
        tab->setTag(tag);
        tab->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &JobDetailViewController::butClicked);
        topView_->addSubview(tab);
        return tab;
    };
    intro_ = makeTab(0, "公司介绍", kIntroTag);
    positions_ = makeTab(width / 2, "职位列表", kPositionsTag);
    view()->addSubview(topView_);
    // butClicked ignores the tab that is already selected. Marking the job list first lets the
    // call for the introduction pass through the normal switch, which deselects the other tab and
    // fills the first body.
    positions_->setSelected(true);
    butSelected_ = positions_;
    butClicked(*intro_);
}

// Takes the item out of the player, which ends playback but leaves the view in place. Does nothing
// while no video has been made.
void JobDetailViewController::stopVideo() {
    if (playerView_ && playerView_->player()) playerView_->player()->replaceCurrentItem(nullptr);
}

void JobDetailViewController::butClicked(ui::Control& tab) {
    // A second tap on the open tab must not rebuild its body.
    if (butSelected_.get() == &tab) return;
    // Comes before the body changes, because newBody drops the pointer through which the player is
    // reached.
    stopVideo();
    if (butSelected_) butSelected_->setSelected(false);
    butSelected_ = tab.tag() == kIntroTag ? intro_ : positions_;
    butSelected_->setSelected(true);
    if (tab.tag() == kIntroTag)
        showIntroduction();
    else
        showPositions();
}

// Both tabs start from here. The pointers to the old body's views are cleared along with it, so
// stopVideo can't reach a player that is no longer shown. content_ is a new view afterwards, so
// callers add to it only after this call.
void JobDetailViewController::newBody() {
    // The notice lies in the old content_, so it is taken down before that view goes.
    introFailed_.hide();
    if (content_) content_->removeFromSuperview();
    playerView_.reset();
    positionView_.reset();
    mapBut_.reset();
    const double width = InitData::Width();
    content_ = ui::make<ui::ScrollView>(ui::Rect(0, 38, width, InitData::Height() - kStripHeight));
    content_->setBackgroundColor(gfx::Color::white());
    content_->setShowsVerticalScrollIndicator(false);
    content_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(content_);
}

void JobDetailViewController::showIntroduction() {
    newBody();
    // A failed load leaves company_ empty, so a later visit to the tab asks again, just as a tap
    // on the notice does.
    if (company_) return drawIntroduction();
    frame::load(
        this, [id = companyId_, jid = jid_] { return ITF_Company().companyShowByID(id, jid); },
        [](JobDetailViewController& s, std::optional<T_Company> company) {
            // The tab may have changed meanwhile: only the introduction draws it.
            const bool shown = s.butSelected_ == s.intro_;
            if (!company) {
                // The request has alerted. No profile of empty rows: the body says that the load
                // failed, and a tap on that asks again.
                if (shown)
                    s.introFailed_.show(*s.content_,
                                        frame::LoadFailedNotice::centredIn(s.content_->bounds()));
                return;
            }
            // Kept even while the job list is open: the next visit to the introduction draws from
            // it, and showPositions takes its ID.
            s.company_ = std::move(company);
            if (shown) s.drawIntroduction();
        });
}

// height is the y of the next element and grows as the page is filled. Without a video and with a
// text 100 points tall, the name is at 0, the four rows start at 33, the first heading is at 131,
// its text at 151, the second heading at 271 and the contacts at 291, which gives a content height
// of 351.
void JobDetailViewController::drawIntroduction() {
    if (!company_) return;
    const T_Company& c = *company_;
    const double width = InitData::Width();
    double height = 0;
    if (!c.video.empty()) {
        const ui::Rect frame(0, 0, InitData::AllWidth(), 0.4 * InitData::AllHeight());
        playerView_ = ui::make<VideoPlayerView>(c.video, frame, true);
        playerView_->setFrame(frame);
        content_->addSubview(playerView_);
        height = frame.height() + 5;
    }
    content_->addSubview(ui::makeLabel(ui::Rect(15, height, width - 30, 20), c.companyname,
                                       {gfx::Font::system(16), gfx::Color::rgb(246, 85, 96)}));
    height += 20;
    content_->addSubview(ui::makeBox(ui::Rect(0, height, width, 1), {.background = kRule}));
    height += 13;
    const gfx::Font font = gfx::Font::system(14);
    const struct {
        const char* name;
        const std::string& value;
    } rows[] = {
        {"规模：", c.scale_cn}, {"性质：", c.nature_cn}, {"行业：", c.trade_cn}, {"地址：", c.district_cn}};
    for (const auto& row : rows) {
        content_->addSubview(ui::makeLabel(ui::Rect(15, height, 42, 20), row.name, {font, kName}));
        content_->addSubview(ui::makeLabel(ui::Rect(56, height, 200, 20), row.value, {font, kValue}));
        // Finds the address row by its place in the array. The loop variable has to stay a
        // reference, as a copy would have another address and the map link would never be made.
        if (&row == &rows[3]) {
            // The link follows the address text, or the label's edge when the text is wider than
            // 200. A text 80 wide ends at 136, so the button starts at 127; its insets of 14 leave
            // a 13-point picture at 141, 5 points after the text.
            const double end = 56 + std::min(200.0, ui::measureText(row.value, font).width);
            mapBut_ =
                ui::makeImageButton(ui::Rect(end - 9, height - 14, 41, 41), gfx::Image::named("ditu.png"));
            mapBut_->setImageEdgeInsets({14, 14, 14, 14});
            mapBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                               &JobDetailViewController::locationClick);
        }
        height += 20;
    }
    // Reads height by reference, so it draws at the current position, but the caller moves on by
    // itself.
    auto heading = [&](const char* text) {
        content_->addSubview(ui::makeBox(ui::Rect(15, height + 3, 3, 14), {.background = kAccent}));
        content_->addSubview(
            ui::makeLabel(ui::Rect(25, height, 200, 20), text, {gfx::Font::system(15), kValue}));
    };
    height += 5;
    content_->addSubview(ui::makeBox(ui::Rect(0, height, width, 1), {.background = kRule}));
    height += 13;
    heading("公司简介");
    height += 20;
    // Measured at the label's own width, so the rows below start after the wrapped text; a text
    // taller than 2000 points is cut there.
    const double textHeight =
        std::min(2000.0, ui::measureText(c.contents, font, ui::Size(width - 34, 2000)).height);
    auto contents = ui::make<ui::Label>(ui::Rect(17, height, width - 34, textHeight));
    contents->setNumberOfLines(0);
    contents->setFont(font);
    contents->setTextColor(kValue);
    contents->setAttributedText(InitData::getMutableAttributedStringWithString(c.contents));
    content_->addSubview(contents);
    height += textHeight + 10;
    content_->addSubview(ui::makeBox(ui::Rect(0, height, width, 1), {.background = kRule}));
    height += 10;
    heading("联系方式");
    height += 20;
    const struct {
        const char* name;
        const std::string& value;
    } contacts[] = {{"联系人：", c.contact}, {"联系电话：", c.telephone}, {"联系邮箱：", c.email}};
    for (const auto& row : contacts) {
        content_->addSubview(ui::makeLabel(ui::Rect(17, height, width - 34, 20),
                                           std::string(row.name) + row.value, {font, kValue}));
        height += 20;
    }
    // Added last so that its 41-point touch area lies above the neighbouring row and the rule it
    // overlaps.
    content_->addSubview(mapBut_);
    content_->setContentSize(ui::Size(width, height));
}

void JobDetailViewController::showPositions() {
    newBody();
    // The list can be opened before the profile has come; the id the page was given or found
    // serves until then.
    const int id = company_ ? company_->ID : companyId_;
    positionView_ = ui::make<PositionsView>(content_->bounds(), id);
    positionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The page owns the list and the list owns this callback, so the callback must not own the
    // page, or neither would be freed.
    positionView_->setDidSelected(
        base::whileAlive(ui::shared(this), [](JobDetailViewController& s, const T_AddJob& job) {
            auto stack = s.myNavigationController();
            if (!stack) return;
            // The chosen job becomes the current id, which is also what viewDidLoad here takes for
            // a page made without a job.
            InitData::setPid(job.ID);
            s.jid_ = job.ID;
            s.companyId_ = 0;
            stack->setBarTitle("职位详情");
            auto page = ui::make<DetailJobViewController>();
            page->initWithJid(job.ID);
            stack->pushAndDisplayViewController(page);
        }));
    content_->addSubview(positionView_);
}

void JobDetailViewController::locationClick() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto map = ui::make<MapBigViewController>();
    // The link is made only by drawIntroduction, which needs a profile, so the zeros are just a
    // fallback.
    map->setLat(company_ ? company_->lat : 0, company_ ? company_->lon : 0, true);
    stack->pushAndDisplayViewController(map);
}
