/*
 * Draws the home page of a branch site (ads, search box, video resumes, companies) and opens other
 * screens from its taps. A page of placeholders is drawn at once while the first request runs; a
 * good reply fills the lists in takeHome, and drawView builds a new page from them. Whenever the
 * tab comes to the top, the bar is set up again and a changed site is requested. Three members
 * keep this in step: homeRequests_ numbers the requests so that only the newest is heard,
 * subsite_id_ is the site last asked for, and shownSite_ the one whose data is on the page.
 */
#include "browse/RootViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Text.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobDetailViewController.h"
#include "core/InitData.h"
#include "frame/Carousel.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "kits/ImageLoader.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const ui::Color kRed = ui::Color::red();
const ui::Color kPageColor = ui::Color::rgb(238, 239, 240);

// The integer value of an id text ("17" -> 17; text that is no number -> 0).
int idValue(const std::string& text) {
    // Leading digits count even when other text follows: "17a" gives 17.
    return int(std::strtol(text.c_str(), nullptr, 10));
}

// Used both for the captions and to work out the strip's height, so a change of font changes the
// two together.
const ui::TextStyle kCaption{gfx::Font::boldSystem(13), ui::Color::white(), gfx::TextAlign::Center};

// The black strip under a place's caption: the bottom fifth of the place, or one line of the caption
// where that is more, so the caption is never cut at its foot.
std::shared_ptr<ui::View> captionStrip(const ui::Size& place) {
    // With a line height of 15.5, rounded up to 16, a place 100 high gets a strip of 20 and one 60
    // high gets 16 instead of 12. The outer min keeps the strip inside a place lower than one
    // line.
    const double height =
        std::min(place.height, std::max(place.height / 5, std::ceil(kCaption.font.lineHeight())));
    auto strip = ui::makeBox(ui::Rect(0, place.height - height, place.width, height),
                             {.background = ui::Color::black()});
    strip->setAlpha(0.35);
    return strip;
}

}  // namespace

// Used when no site is stored: viewDidLoad stores it, and requests fall back to its id.
T_Subsite RootViewController::defaultSubsite() {
    T_Subsite site;
    site.s_id = 4;
    site.s_sitename = "北京";
    site.open = false;
    site.s_parentid = 0;
    return site;
}

void RootViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    // The site comes first, on the main thread: a stored one is the one shown; otherwise the default
    // is stored and the first viewCanBeSee loads it again.
    if (auto site = InitData::getSubsite()) {
        subsite_id_ = site->s_id;
    } else {
        InitData::setSubsite(defaultSubsite());
    }
    const std::optional<T_Subsite> site = InitData::getSubsite();
    requestHome(site ? site->s_id : defaultSubsite().s_id, false);
    const double width = InitData::Width();
    // Drawn without waiting for the reply. The carousel keeps the shape 640 x 270, so a 320-pt
    // width gives a height of 135.
    drawView(ui::Size(width, width * 270 / 640));
}

// Each call outdates the ones before it. If request 1 for site 4 is still running when request 2
// for site 7 starts, the reply to 1 finds homeRequests_ at 2 and is dropped, whether it succeeded
// or failed and whichever arrives first. The site travels with the request, because subsite_id_
// may have changed by the time the reply comes.
void RootViewController::requestHome(int site, bool withBanner) {
    const uint64_t number = ++homeRequests_;
    frame::load(
        this, frame::Overlay::None, [site] { return ITF_Apply().getIndexfocus(site); },
        [number, site, withBanner](RootViewController& s, std::optional<ITF_Apply::Home> home) {
            if (number != s.homeRequests_) return;  // a later request has started
            s.takeHome(std::move(home), site, withBanner);
        });
}

void RootViewController::takeHome(std::optional<ITF_Apply::Home> home, int site, bool withBanner) {
    if (!home) {
        // No reply, or refused: the page shown stays, and the site it is of, so that the tab asks for
        // the chosen site again when it next comes to the top. Before any page, the places keep their
        // placeholders and the failed notice over them says why; a tap on it asks again.
        if (!sourceDict_) {
            showFailed();
        } else {
            // With site 4 on the page and a failed request for site 7, this turns subsite_id_ from
            // 7 back to 4; changeAds then finds the stored 7 different and asks again.
            subsite_id_ = shownSite_;
        }
        return;
    }
    failed_.hide();
    shownSite_ = site;
    // From here on a set sourceDict_ means that a page has loaded, which is what the failure
    // branch above tests. The lists are copied out of it, and drawView reads only those copies.
    sourceDict_ = std::move(home);
    arr_ad_ = sourceDict_->ad_list;
    arr_videoList_ = sourceDict_->video_list;
    arr_companyList_ = sourceDict_->company_List;
    // One carousel size for every drawing (640 x 270 scaled to the width), so the page keeps its
    // place whichever way it was drawn: at once, after the first load, or after a branch-site change.
    const double width = InitData::Width();
    const ui::Size size(width, width * 270 / 640);
    if (withBanner) showBanner(float(size.height));
    drawView(size);
}

// Finds the two boxes by the tags drawView gave them, so 10 and 20 must stay unique within the
// page. The notice is centred in the smallest rectangle holding both boxes and belongs to page_,
// so it scrolls along with them.
void RootViewController::showFailed() {
    if (!page_) return;
    ui::View* videos = page_->viewWithTag(10);
    ui::View* companies = page_->viewWithTag(20);
    if (!videos || !companies) return;
    // On a white box of its own: it lies over the edges of both.
    failed_.show(*page_, frame::LoadFailedNotice::centredIn(videos->frame().unionWith(companies->frame())),
                 frame::LoadFailedNotice::defaultStyle(),
                 {.background = ui::Color::white(),
                  .cornerRadius = 8,
                  .borderWidth = 1,
                  .borderColor = ui::Color::rgb(221, 221, 221)});
}

// Reads the stored site at the time of the tap, so the retry asks for the site chosen now even if
// the failed request was for another.
void RootViewController::retry() {
    const std::optional<T_Subsite> site = InitData::getSubsite();
    requestHome(site ? site->s_id : defaultSubsite().s_id, false);
}

// Stops the old banner's timer before dropping it, then makes a new banner from the current ads,
// or from an empty list when there are none. takeHome calls this before drawView, so the new page
// is added above the banner.
void RootViewController::showBanner(float height) {
    if (topView_) {
        topView_->timer().stop();
        topView_->removeFromSuperview();
    }
    const double width = InitData::Width();
    topView_ = ui::make<BMAdScrollView>(arr_ad_.value_or(std::vector<std::string>{}),
                                        std::vector<std::string>{}, height, 0);
    topView_->setPageCenter(ui::Point(width / 2, double(height) - 10));
    topView_->setVDelegate(ui::shared(this));
    topView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(topView_);
}

// Builds everything anew from the stored lists and works with empty ones too: the number of places
// is fixed, and those without an entry show a placeholder. carousel_ and textField_ refer to the
// newest page afterwards.
void RootViewController::drawView(ui::Size carouselSize) {
    const double a = carouselSize.width;
    const double b = carouselSize.height;
    const double width = InitData::Width();
    const ui::Rect whole = view()->bounds();

    // The new page covers the one before entirely: that one goes (its carousel stops).
    if (page_) page_->removeFromSuperview();
    page_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, whole.width(), whole.height()));
    page_->setContentSize(ui::Size(whole.width() - 1, whole.height() + 1));  // it bounces vertically only
    page_->setBackgroundColor(kPageColor);
    page_->setBounces(true);
    page_->setShowsHorizontalScrollIndicator(false);
    page_->setShowsVerticalScrollIndicator(false);
    page_->setDelegate(ui::shared(this));
    view()->addSubview(page_);

    // The ads.
    carousel_ = ui::make<Carousel>(ui::Rect(0, 0, a, b));
    carousel_->setPlaceHolderImageName("default1");
    carousel_->setNeedPageControl(true);
    carousel_->setInfiniteLoop(true);
    carousel_->setImageUrlArray(arr_ad_);
    carousel_->setPageControlPositionType(2);
    page_->addSubview(carousel_);

    // The search box.
    auto strip = ui::makeBox(ui::Rect(0, b + 10, width, 60), {});
    auto box =
        ui::makeBox(ui::Rect(15, 7, width - 30, 50), {.background = ui::Color::white(),
                                                      .cornerRadius = 8,
                                                      .borderWidth = 2,
                                                      .borderColor = ui::Color::rgba(233, 233, 233, 0)});
    box->addSubview(ui::makeBox(ui::Rect(5, 35, width - 40, 1.5), {.background = kRed}));
    // Works as a button rather than an input: when editing begins, textFieldDidBeginEditing opens
    // the search screen and gives up the focus.
    textField_ = ui::make<ui::TextField>(ui::Rect(30, 5, width - 80, 35));
    textField_->setTag(3000);
    textField_->setText(kSearchText);
    textField_->setTextColor(kRed);
    textField_->setDelegate(ui::shared(this));
    textField_->setContentVerticalAlignment(gfx::VerticalAlign::Center);
    // The font follows the field's height: 35 gives 17.5.
    textField_->setFont(gfx::Font::system(textField_->frame().height() / 2));
    box->addSubview(textField_);
    auto searchButton = ui::makeImageButton(
        ui::Rect(width - 80, 12, InitData::AllWidth() * 20 / 320, InitData::AllHeight() * 20 / 580),
        gfx::Image());
    searchButton->setBackgroundImage(gfx::Image::named("red_search@2x"));
    searchButton->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &RootViewController::search);
    box->addSubview(searchButton);
    strip->addSubview(box);
    page_->addSubview(strip);

    // The two boxes share what the screen leaves below the search box.
    const float L = float((InitData::AllHeight() - b - 60 - 160) / 2);
    // With a screen height of 667 and a carousel of 158, each box is (667 - 158 - 60 - 160) / 2 =
    // 144.5 high, and the places inside it are 40 less, 104.5.
    const double boxHeight = double(L);

    // Video resumes: three places.
    auto videos = buildBackViewWithFrame(ui::Rect(15, strip->frame().y() + 60 + 10, width - 30, boxHeight),
                                         "视频简历", ui::Color::white(), 10);
    const double vw = videos->frame().width();
    for (int i = 0; i < 3; ++i) {
        // Null when the list is shorter than the row of places. Such a place is still drawn, with
        // the placeholder and an empty caption, but disabled.
        const T_indexVideoList* entry =
            size_t(i) < arr_videoList_.size() ? &arr_videoList_[size_t(i)] : nullptr;
        // In a box 340 wide the places start at x 5, 115 and 225 and are about 106.7 wide, which
        // leaves some 3.3 between them.
        auto place = ui::Button::custom(ui::Rect(i * ((vw - 10) / 3) + 5, 35, (vw - 20) / 3, boxHeight - 40));
        place->setBackgroundColor(ui::Color::grayColor());
        const gfx::Image placeholder = gfx::Image::named("default2@2x");
        if (entry) {
            kits::ImageLoader::shared().setBackgroundImage(*place, entry->photo_img, ui::StateNormal,
                                                           placeholder);
        } else {
            place->setBackgroundImage(placeholder);
        }
        // videoResumeClick subtracts the 1000 again to find the entry; the company places below
        // use 2000 in the same way.
        place->setTag(1000 + i);
        place->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &RootViewController::videoResumeClick);
        place->setEnabled(entry != nullptr);
        auto captionBar = captionStrip(place->frame().size);
        place->addSubview(captionBar);
        place->addSubview(ui::makeLabel(captionBar->frame(), entry ? entry->title : std::string(), kCaption));
        videos->addSubview(place);
    }
    page_->addSubview(videos);

    // Companies: two places.
    auto companies =
        buildBackViewWithFrame(ui::Rect(15, videos->frame().y() + boxHeight + 10, width - 30, boxHeight),
                               "企业招聘", ui::Color::white(), 20);
    const double cw = companies->frame().width();
    for (int i = 0; i < 2; ++i) {
        const T_indexComPany* entry =
            size_t(i) < arr_companyList_.size() ? &arr_companyList_[size_t(i)] : nullptr;
        // Two places with wider margins: in a box 340 wide they start at x 40 and 180 and are 120
        // wide, leaving 20 between them and 40 at either side.
        auto place =
            ui::Button::custom(ui::Rect(i * ((cw - 60) / 2) + 40, 35, (cw - 100) / 2, boxHeight - 40));
        place->setBackgroundColor(ui::Color::grayColor());
        place->setTag(2000 + i);
        place->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &RootViewController::enterpriseRecruitmentClick);
        const gfx::Image placeholder = gfx::Image::named("default3");
        if (entry) {
            kits::ImageLoader::shared().setBackgroundImage(*place, entry->logoPath, ui::StateNormal,
                                                           placeholder);
        } else {
            place->setBackgroundImage(placeholder);
        }
        place->setEnabled(entry != nullptr);
        // The caption goes over the strip, not into it: it keeps its full white.
        auto captionBar = captionStrip(place->frame().size);
        place->addSubview(captionBar);
        place->addSubview(
            ui::makeLabel(captionBar->frame(), entry ? entry->companyname : std::string(), kCaption));
        companies->addSubview(place);
    }
    page_->addSubview(companies);

    // The logo.
    page_->addSubview(
        ui::makeImageView(ui::Rect(InitData::AllWidth() / 4, whole.height() - 64 - 40, whole.width() / 2, 50),
                          gfx::Image::named("TextLogo")));
}

// Makes the titled white box shared by videos and companies. The tag does two jobs: the box
// carries it for showFailed, and the "more" button carries it plus 20, so boxes 10 and 20 get
// buttons 30 and 40, the values moreButtonClick tests. A new box needs a tag that collides with
// none of these.
std::shared_ptr<ui::View> RootViewController::buildBackViewWithFrame(const ui::Rect& frame,
                                                                     const std::string& name,
                                                                     const ui::Color& color, int tag) {
    auto box = ui::makeBox(frame, {.background = color, .cornerRadius = 8, .clips = true});
    box->setTag(tag);
    box->addSubview(ui::makeLabel(ui::Rect(5, 5, 150, 25), name, {gfx::Font::system(15), kRed}));
    auto more = ui::makeButton(ui::Rect(InitData::AllWidth() - 110, 5, 80, 25), "更多>>",
                               {gfx::Font::system(15), kRed});
    more->setTag(tag + 20);
    more->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &RootViewController::moreButtonClick);
    box->addSubview(more);
    box->addSubview(
        ui::makeBox(ui::Rect(5, 30, frame.width() - 10, 1), {.background = ui::Color::lightGray()}));
    return box;
}

// ---- the bar and the site

void RootViewController::viewCanBeSee() {
    // Needed on every return: viewCannotBeSee has removed the right button, and the site named on
    // the left button may have changed meanwhile.
    buildBar();
    if (InitData::getSubsite()) changeAds();
}

void RootViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void RootViewController::buildBar() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle(kTitle);
    stack->setNavigationBarColor(InitData::getSkinColor());

    // One left button, titled anew each time (the bar keeps a left button once set).
    if (!leftButton_) {
        leftButton_ = ui::Button::custom(ui::Rect(0, (InitData::NavBarHight() - 30) / 2, 90, 30));
        leftButton_->setBackgroundImage(gfx::Image::named("subsite"));
        leftButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                               &RootViewController::selectFenZhan);
        // Remembered before a long title replaces it, so that a short title can get it back.
        leftFont_ = leftButton_->titleFont();
    }
    const std::optional<T_Subsite> site = InitData::getSubsite();
    const std::string title = site ? site->s_sitename : std::string("选择地区");
    leftButton_->setTitle(title);
    // Cleared first, or the inset worked out for an earlier, longer title would stay on a short
    // one.
    leftButton_->setTitleEdgeInsets(ui::EdgeInsets{});
    // Counts UTF-16 units: "北京" has 2 and keeps the first font, "选择地区" has 4 and gets the smaller
    // bold one. The layout must run before the inset is worked out, since that needs the width of
    // the label in its new font; a label 52 wide gives a right inset of 25 - 52 = -27.
    if (base::text::utf16Length(title) >= 4) {
        leftButton_->setTitleFont(gfx::Font::boldSystem(13));
        leftButton_->layoutIfNeeded();
        leftButton_->setTitleEdgeInsets(
            ui::EdgeInsets{0, 0, 0, 25 - leftButton_->titleLabel().frame().width()});
    } else {
        leftButton_->setTitleFont(leftFont_);
    }
    stack->setLeftBtn(leftButton_);

    if (!moreButton_) {
        moreButton_ = ui::makeButton(ui::Rect(0, 0, 40, 30), "更多");
        moreButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                               &RootViewController::selectMore);
    }
    stack->setRightBtn({moreButton_});
}

// Does nothing while the stored site is the one last asked for. subsite_id_ is set before the
// reply comes, so returning to the tab during a running request does not start a second one;
// takeHome sets it back if the request fails over a loaded page.
void RootViewController::changeAds() {
    const std::optional<T_Subsite> site = InitData::getSubsite();
    if (!site || site->s_id == subsite_id_) return;
    subsite_id_ = site->s_id;
    requestHome(subsite_id_, true);
}

// ---- taps

void RootViewController::videoResumeClick(ui::Control& place) {
    const int i = place.tag() - 1000;
    if (i < 0 || size_t(i) >= arr_videoList_.size()) return;
    auto stack = myNavigationController();
    // Screens are made by class name and come back as a general type, hence the cast further down;
    // a screen of another type would still be pushed, only without its id.
    auto preview = ui::ClassRegistry::make("Preview1ViewController");
    if (!stack || !preview) return;
    const int pid = idValue(arr_videoList_[size_t(i)].ID);
    stack->setTabBarHidden(true);
    stack->pushAndDisplayViewController(preview);
    // The preview is given its resume after the push.
    if (auto* input = dynamic_cast<frame::ResumeShowEntry*>(preview.get())) input->setPid(pid);
}

// Same path as videoResumeClick: tag 2001 means the second company. Only the moment differs at
// which the new screen is given its id.
void RootViewController::enterpriseRecruitmentClick(ui::Control& place) {
    const int i = place.tag() - 2000;
    if (i < 0 || size_t(i) >= arr_companyList_.size()) return;
    auto stack = myNavigationController();
    auto page = ui::ClassRegistry::make("JobDetailViewController");
    if (!stack || !page) return;
    stack->setTabBarHidden(true);
    // The company page is given its company before the push.
    if (auto* detail = dynamic_cast<JobDetailViewController*>(page.get()))
        detail->setCompanyId(arr_companyList_[size_t(i)].idValue());
    stack->pushAndDisplayViewController(page);
}

// Tag 30 comes from the video box and 40 from the company box; other tags do nothing. The resume
// list gets its type before it is pushed.
void RootViewController::moreButtonClick(ui::Control& more) {
    auto stack = myNavigationController();
    if (!stack) return;
    if (more.tag() == 30) {
        auto list = ui::ClassRegistry::make("FindResumeViewController");
        if (!list) return;
        stack->setTabBarHidden(true);
        if (auto* find = dynamic_cast<FindResumeViewController*>(list.get())) find->setType(2);
        stack->pushAndDisplayViewController(list);
    } else if (more.tag() == 40) {
        auto list = ui::ClassRegistry::make("CompanyListViewController");
        if (!list) return;
        stack->setTabBarHidden(true);
        stack->pushAndDisplayViewController(list);
    }
}

// Passes no callback to the chooser: a newly stored site is noticed by changeAds when this screen
// next comes to the top.
void RootViewController::selectFenZhan() {
    auto stack = myNavigationController();
    if (auto chooser = ui::ClassRegistry::make("SubsiteViewController"); chooser && stack)
        stack->pushAndDisplayViewController(chooser);
}

void RootViewController::selectMore() {
    auto stack = myNavigationController();
    auto menu = ui::ClassRegistry::make("MoreCenterViewController");
    if (!stack || !menu) return;
    stack->setTabBarHidden(true);
    stack->pushAndDisplayViewController(menu);
}

// Reached both from the search button and from the text field.
void RootViewController::search() {
    auto stack = myNavigationController();
    if (auto screen = ui::ClassRegistry::make("SearchViewController"); screen && stack)
        stack->pushAndDisplayViewController(screen);
}

void RootViewController::textFieldDidBeginEditing(ui::TextField& field) {
    search();
    // Without this the field would keep the focus, and a later tap on it would not begin editing
    // again and so would not open the search.
    field.resignFirstResponder();
}

void RootViewController::buttonClick(int) {}
