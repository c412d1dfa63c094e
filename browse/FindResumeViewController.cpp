/*
 * Shows one of three lists, jobs, resumes or a company's applications, as type_ says, under a bar
 * of three filter menus. The first viewCanBeSee builds the bar and table and loads; a menu tap
 * fetches options, and the option chosen goes into a filter field and loads again. Each load
 * copies the filters into a Query that its pages are asked with, while list_ holds the rows and
 * reports changes to listChanged. Type and preset filters belong before the first showing, because
 * the bar's titles and the first request are made then.
 */
#include "browse/FindResumeViewController.h"

#include <algorithm>
#include <charconv>

#include "browse/DetailJobViewController.h"
#include "browse/RefreshLinks.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/ChoiceOptions.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/CustomNavigationController.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"

namespace {

constexpr double kBarHeight = 35;
constexpr double kRowHeight = 81;
constexpr int kCellTagBase = 2000;

// The integer the text begins with ("7" and "7天" give 7); 0 when it begins with no digit or the
// number is too large.
int leadingNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars accepts a minus sign, so "-7" parses without error and the value > 0 test turns
    // it into 0. Text without a leading number and overflow end at 0 through the error code.
    return error == std::errc() && value > 0 ? value : 0;
}

const char* titleOf(int type) {
    switch (type) {
        case FindResumeViewController::Jobs:
            return "职位列表";
        case FindResumeViewController::Applications:
            return "应聘简历";
        default:
            return "简历列表";
    }
}

}  // namespace

FindResumeViewController::FindResumeViewController()
    : type_(Jobs), list_(kPageSize, frame::PageStart::PageIndex, {}) {}

FindResumeViewController::FindResumeViewController(const std::string& keyword)
    : type_(Resumes), list_(kPageSize, frame::PageStart::PageIndex, {}) {
    (void)keyword;  // the opener's keyword comes again with its preset
}

// Turns an object made by the default constructor, which starts as Jobs, into a resume list. Like
// setType it changes only type_, so a bar already built would keep its old titles.
void FindResumeViewController::initWithString(const std::string& keyword) {
    (void)keyword;  // as with the constructor: the keyword comes again with the preset
    type_ = Resumes;
}

FindResumeViewController::~FindResumeViewController() {
    // The overlay is shared through InitData, so a list that goes away during its first load has
    // to give it back here.
    takeOverlayDown();
}

void FindResumeViewController::takeOverlayDown() {
    if (!overlayUp_) return;
    // The flag goes down first, so that a further call returns at once and load may put the
    // overlay up again.
    overlayUp_ = false;
    // Only the overlay this list put up: another screen may have taken it meanwhile.
    const auto overlay = InitData::loadingView();
    if (overlay && overlay->superview() == view().get()) {
        InitData::haveLoaded(view().get());
    } else {
        // The overlay now sits on another view and is left there; this view only gets its touches
        // back.
        view()->setUserInteractionEnabled(true);
    }
}

void FindResumeViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    // The observer is added when the view loads, before build, so changeSubsite can run while
    // there is no table yet; fitTable returns early in that case.
    reload_ = base::NotificationCenter::defaultCenter().add(
        "FindResumeViewController", nullptr,
        base::whileAlive(ui::shared(this),
                         [](FindResumeViewController& s, const base::Notification&) { s.changeSubsite(); }));
    list_.setOnChange([this] { listChanged(); });
    remarked_ = base::NotificationCenter::defaultCenter().add(
        changes::kApplicationRemarked, nullptr,
        base::whileAlive(ui::shared(this), [](FindResumeViewController& s, const base::Notification&) {
            // Only marks the list: the rows are read again at the next viewCanBeSee, so notices
            // that come while it is out of sight cost one reload together. The other kinds ignore
            // the notice.
            if (s.type_ == Applications) s.stale_ = true;
        }));
}

void FindResumeViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (stack) stack->setRightBtn({});
    // Building waits for the first showing rather than viewDidLoad, which lets the opener set the
    // type and presets in between. Later showings keep the rows and filters, and load again only
    // when the list was marked stale.
    if (!built_) {
        build();
        load(true);
    } else if (stale_) {
        stale_ = false;
        load(false);  // the first page with the filters chosen, the rows shown until it comes
    }
    if (stack) {
        stack->setNavigationBarColor(InitData::getSkinColor());
        stack->setBarTitle(titleOf(type_));
    }
}

void FindResumeViewController::setType(int type) {
    // Only 2 and 1 are acted on; any other number leaves the type as it was.
    if (type == 2) type_ = Resumes;
    if (type == 1) type_ = Applications;
}

// Stores the presets without loading; the next load picks them up through query. Trade and publish
// time are left untouched, as they are not among this preset's values.
void FindResumeViewController::setDistrictAndJobs(const std::string& district, const std::string& jobs,
                                                  int experience, int education, const std::string& key) {
    district_ = district;
    jobs_ = jobs;
    experienceid_ = experience;
    educationid_ = education;
    key_ = key;
}

// The counterpart with trade and publish time, which leaves experience and education as they were.
// publishTime stays text here and becomes a number only when a page of jobs is requested.
void FindResumeViewController::setDistrictAndTrade(const std::string& district, const std::string& trade,
                                                   const std::string& jobs, const std::string& publishTime,
                                                   const std::string& key) {
    district_ = district;
    trade_ = trade;
    jobs_ = jobs;
    publishTime_ = publishTime;
    key_ = key;
}

// ---- loading

FindResumeViewController::Query FindResumeViewController::query() const {
    // Copies everything a request needs, so requestPage reads no member of the controller. A
    // filter changed while pages are under way therefore reaches the list only through the next
    // load, and one list never mixes pages of two filter settings.
    Query q;
    q.type = type_;
    q.wage = wage_;
    q.educationid = educationid_;
    q.experienceid = experienceid_;
    q.current = current_;
    q.jid = jid_;
    q.remarkid = remarkid_;
    q.district = district_;
    q.jobs = jobs_;
    q.trade = trade_;
    q.publishTime = publishTime_;
    q.key = key_;
    // Without a current site the query keeps its default subsite.
    if (const auto site = InitData::getSubsite()) q.subsite = site->s_id;
    // The account's name and password are copied only for the applications list, the one request
    // that uses them.
    if (type_ == Applications) {
        if (const auto user = InitData::getUser()) {
            q.username = user->username;
            q.userpwd = user->userpwd;
        }
    }
    return q;
}

// Asks one page and gives none when the request fails, which differs from a page with no rows. The
// kind comes from the query, not from type_, so the answer fits the filters it was asked with.
std::optional<std::vector<T_ApplyJob>> FindResumeViewController::requestPage(const Query& q, int start) {
    switch (q.type) {
        case Jobs:
            // The publish time goes out as a count: "7天" is sent as 7, and text that does not
            // begin with a number as 0.
            return ITF_Other().searchJobByStart(start, kPageSize, q.jobs, q.district, q.trade,
                                                leadingNumber(q.publishTime), q.wage, q.experienceid,
                                                q.educationid, q.key, q.subsite);
        case Applications: {
            // The user is put together from the two copied fields alone, so the rest of the record
            // stays at its defaults.
            T_User user;
            user.username = q.username;
            user.userpwd = q.userpwd;
            return ITF_Company().allJobsApplyByUser(user, start, kPageSize, q.jid, q.remarkid,
                                                    q.experienceid);
        }
        default:
            return ITF_Other().searchResumeByStart(start, kPageSize, q.jobs, q.district, q.experienceid,
                                                   q.educationid, q.key, q.current, q.subsite, std::string());
    }
}

void FindResumeViewController::load(bool overlay) {
    // overlayUp_ keeps a second load from putting the overlay up twice. A pull, a site change and
    // a stale list pass false and leave the rows visible while the page is on its way.
    if (overlay && !overlayUp_) {
        InitData::isLoading(view().get());
        overlayUp_ = true;
    }
    // A failed page keeps what shows (a pull asks again); before any page the list says it failed.
    list_.reload([q = query()](frame::PageQuery page) { return requestPage(q, page.start); });
}

void FindResumeViewController::changeSubsite() {
    // Tries the fit again until one has found a tab bar controller; after that the height stays as
    // set.
    if (!fitted_) fitTable();
    load(false);
}

void FindResumeViewController::listChanged() {
    // The overlay lasts only while the first page is loading. takeOverlayDown returns at once when
    // none is up, so it can be called at every change of the list.
    if (list_.state() != frame::ListState::LoadingFirst) takeOverlayDown();
    // Cells filled from rows that are no longer there go.
    if (cells_.size() > list_.rows().size()) cells_.resize(list_.rows().size());
}

// ---- building

void FindResumeViewController::build() {
    built_ = true;
    view()->setBackgroundColor(gfx::Color::white());
    // The bar has to come before the table, because the table is inserted below bar_ at the end of
    // this method.
    buildBar();
    table_ =
        ui::make<ui::TableView>(ui::Rect(0, kBarHeight, InitData::Width(), InitData::Height() - kBarHeight),
                                ui::TableViewStyle::Plain);
    fitTable();
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setShowsVerticalScrollIndicator(false);
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    // The header and footer belong to a table this controller owns. Their callbacks go through
    // whileAlive, so they do not keep the controller alive through its own table and do nothing
    // once it has gone.
    header_ = kits::RefreshHeader::make(
        base::whileAlive(ui::shared(this), [](FindResumeViewController& s) { s.load(false); }));
    footer_ = kits::RefreshFooter::make(
        base::whileAlive(ui::shared(this), [](FindResumeViewController& s) { s.list_.loadNextPage(); }));
    table_->setHeader(header_);
    table_->setFooter(footer_);
    headerLink_ = std::make_shared<HeaderLink>(header_);
    footerLink_ = std::make_shared<FooterLink>(footer_);
    // From here list_ drives the table and both refresh views; the table's delegate methods only
    // read its rows.
    list_.attach(table_, headerLink_, footerLink_);
    // Under the bar and under any open option list.
    view()->insertSubviewBelow(table_, bar_);
}

void FindResumeViewController::fitTable() {
    // The job and applications lists leave room for the tab bar, when it shows: pushed with the tab
    // bar hidden (the company's applications), the list reaches the bottom of the screen. A tab's own
    // list is built before its stack joins the tab bar: it is fitted again once it is in one.
    if (!table_) return;
    // A list inside a navigation stack takes the tab bar from that stack; one that stands alone
    // asks for its own.
    auto* stack = dynamic_cast<CustomNavigationController*>(myNavigationController().get());
    ui::TabBarController* tabs = stack ? stack->tabBarController() : tabBarController();
    double height = InitData::Height() - kBarHeight;
    // With a Height of 568 the table gets 568 - 35 = 533, and 533 - 49 = 484 when a visible tab
    // bar takes its share. The resume list keeps 533 in both cases.
    if (type_ != Resumes && tabs && !tabs->isTabBarHidden()) height -= 49;
    const ui::Rect f = table_->frame();
    table_->setFrame(ui::Rect(f.x(), f.y(), f.width(), height));
    // Stays false while no tab bar controller is found, which is what makes changeSubsite fit the
    // table again later.
    fitted_ = tabs != nullptr;
}

// The order of the titles is a contract: the index becomes the button's tag, and menuOptions and
// requirementThis use the same number to pick the options and the filter field. Reordering one
// means reordering all three.
std::vector<std::string> FindResumeViewController::getMenu() const {
    switch (type_) {
        case Jobs:
            return {"薪资待遇", "学历要求", "工作经验"};
        case Resumes:
            return {"求职状态", "学历要求", "工作经验"};
        case Applications:
            return {"应聘职位", "简历备注", "工作经验"};
        default:
            return {};
    }
}

void FindResumeViewController::buildBar() {
    const gfx::Color line = gfx::Color::rgb(222, 222, 222);
    const double width = InitData::Width();
    // The box starts at -1 and is 2 wider than the screen, so its left, right and top borders fall
    // outside and only the bottom line shows.
    bar_ = ui::makeBox(ui::Rect(-1, -1, width + 2, kBarHeight),
                       {.background = gfx::Color::rgb(240, 240, 240), .borderWidth = 1, .borderColor = line});
    view()->addSubview(bar_);
    const auto titles = getMenu();
    for (size_t i = 0; i < titles.size() && i < 3; ++i) {
        // With a width of 360 the three columns start at -1, 119 and 239 within the bar, each 120
        // wide.
        const double x = -1 + double(i) * width / 3;
        bar_->addSubview(ui::makeBox(ui::Rect(x, 0, 1, kBarHeight), {.background = line}));
        auto button = ui::makeButton(ui::Rect(x, 0, width / 3, 34), titles[i],
                                     {.font = gfx::Font::system(14),
                                      .color = gfx::Color::rgb(51, 51, 51),
                                      .alignment = gfx::TextAlign::Center});
        button->setTitleColor(gfx::Color::rgb(255, 95, 73), ui::StateSelected);
        // selectThis reads the menu number back from this tag.
        button->setTag(int(i));
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                          &FindResumeViewController::menuTapped);
        bar_->addSubview(button);
        auto arrow =
            ui::makeImageButton(ui::Rect(x + width / 6 + 30, 12, 8, 8), gfx::Image::named("bottom.png"));
        arrow->setImage(gfx::Image::named("top.png"), ui::StateSelected);
        // The arrow lies over the button, so it must let touches through or a tap on it would not
        // open the menu.
        arrow->setUserInteractionEnabled(false);
        bar_->addSubview(arrow);
        menuButtons_[i] = button;
        arrows_[i] = arrow;
        // A long choice shrinks a little before it is cut short.
        button->titleLabel().setAdjustsFontSizeToFitWidth(true);
        button->titleLabel().setMinimumScaleFactor(0.8);
        // Comes after both arrays are filled, since placeArrow finds the button and arrow through
        // them and returns when either is null.
        placeArrow(int(i));
    }
}

void FindResumeViewController::placeArrow(int menu) {
    ui::Button* button = menuButton(menu);
    ui::Button* arrow = menuArrow(menu);
    if (!button || !arrow) return;
    // The arrow stands 30 points right of the button's middle while the centred title leaves room
    // for it; a longer title pushes it right, up to the button's end, and is then centred in what is
    // left of the button before the arrow (shrunk, or cut with "…", when even that is too narrow).
    constexpr double kGap = 3;
    const ui::Rect b = button->frame();
    const ui::Rect a = arrow->frame();
    const double title = ui::measureText(button->currentTitle(), button->titleFont()).width;
    const double middle = b.midX();
    double x = middle + 30;
    ui::EdgeInsets insets{};
    // Take a button from -1 to 119, middle 59, and an arrow 8 wide. A title of 40 ends with its
    // gap at 82, so the arrow stays at 89. A title of 70 needs 97, which moves the arrow there and
    // gives a right inset of 119 - 94 = 25. A title of 120 would need 122 but is held at 119 - 8 -
    // 4 = 107, leaving 103 for the text to shrink into.
    if (middle + title / 2 + kGap > x) {
        x = std::min(middle + title / 2 + kGap, b.maxX() - a.width() - 4);
        insets.left = 2;
        insets.right = b.maxX() - (x - kGap);
    }
    arrow->setFrame(ui::Rect(x, a.y(), a.width(), a.height()));
    button->setContentEdgeInsets(insets);
}

// Null for a number outside 0 to 2 and also before the bar is built, so callers must test the
// result.
ui::Button* FindResumeViewController::menuButton(int menu) const {
    return menu >= 0 && menu < 3 ? menuButtons_[size_t(menu)].get() : nullptr;
}

ui::Button* FindResumeViewController::menuArrow(int menu) const {
    return menu >= 0 && menu < 3 ? arrows_[size_t(menu)].get() : nullptr;
}

// ---- the filter menus

namespace {

// The options of one menu of a list kind (blocking); `outcome`, when given, tells a code table the
// service gave without rows from one that did not come.
std::optional<std::vector<T_category>> menuOptions(int type, int menu, const T_User& user,
                                                   Outcome* outcome = nullptr) {
    if (menu > 2) menu = 2;
    if (menu < 0) menu = 0;
    // The first two menus of the applications list depend on the account and are asked with the
    // user. Its third menu, experience, falls through to the code tables. This path leaves outcome
    // unwritten.
    if (type == FindResumeViewController::Applications && menu < 2)
        return ITF_Company().auditJobByUser(user, menu);  // none only when it did not come
    static const char* const kJobs[] = {"QS_wage", "QS_education", "QS_experience"};
    static const char* const kResumes[] = {"QS_current", "QS_education", "QS_experience"};
    // Every kind but Jobs reads the second array; for applications only its last entry can be
    // reached, because menus 0 and 1 have returned above.
    const char* table = type == FindResumeViewController::Jobs ? kJobs[menu] : kResumes[menu];
    return ITF_Company().classify(table, 0, outcome);
}

// A copy of the signed-in user, or a default one when nobody is signed in, so that a request can
// carry it without going back to InitData.
T_User member() {
    const auto user = InitData::getUser();
    return user ? *user : T_User{};
}

}  // namespace

// Waits for the answer on the calling thread and does not tell an empty table from a failed one;
// the bar's own taps go through frame::load instead.
std::optional<std::vector<T_category>> FindResumeViewController::getMenuContent(int menu) const {
    return menuOptions(type_, menu, member());
}

void FindResumeViewController::setMenuSelected(int menu, bool selected) {
    // Testing the button is enough for the arrow too, as buildBar sets both of a column together.
    if (menu < 0 || menu > 2 || !menuButtons_[size_t(menu)]) return;
    menuButtons_[size_t(menu)]->setSelected(selected);
    arrows_[size_t(menu)]->setSelected(selected);
}

// Removes only the option list and its data. selected_ and the look of the bar stay, and the
// caller has to settle them.
void FindResumeViewController::closeMenu() {
    if (openList_) InitData::distory(openList_.get());
    openList_ = nullptr;
    reqArr_.clear();
}

void FindResumeViewController::menuTapped(ui::Control& sender) {
    if (auto* button = dynamic_cast<ui::Button*>(&sender)) selectThis(*button);
}

void FindResumeViewController::selectThis(ui::Button& button) {
    const int menu = button.tag();
    closeMenu();
    // With menu 1 open, a tap on 1 only closes it, while a tap on 0 first clears 1 and then goes
    // on to open 0. selected_ is -1 whenever no menu is chosen.
    if (selected_ >= 0) {
        const int open = selected_;
        setMenuSelected(open, false);
        selected_ = -1;
        if (open == menu) return;  // the tap closed its own menu
    }
    selected_ = menu;
    setMenuSelected(menu, true);
    // The type, menu and user are copied into the work, which then needs nothing from the
    // controller; the result comes back with the controller passed in as s.
    frame::load(
        this,
        [type = type_, menu, user = member()] {
            return frame::readOptions(
                [&](Outcome* outcome) { return menuOptions(type, menu, user, outcome); });
        },
        [menu](FindResumeViewController& s, frame::ChoiceOptions<T_category> options) {
            if (frame::arrived(options)) return s.showMenu(menu, std::move(*options.rows));
            // Options that did not come open no empty menu: the bar shows it closed, as it was.
            if (s.selected_ != menu || s.openList_) return;
            // Reached only when the failed menu is still the one chosen. If menu 0 fails after a
            // switch to menu 1, the check above leaves menu 1 marked.
            s.setMenuSelected(menu, false);
            s.selected_ = -1;
        });
}

void FindResumeViewController::showMenu(int menu, std::vector<T_category> options) {
    // Opening, closing and reopening the same menu can leave two answers on the way; the first
    // opens the list and the second is dropped because openList_ is set.
    if (selected_ != menu || openList_) return;  // closed or switched meanwhile
    // Kept beside the view because requirementThis gets only an index and looks the option up
    // here; both must hold the same order.
    reqArr_ = std::move(options);
    openList_ = ui::make<RequirementView>(
        ui::Rect(0, kBarHeight, InitData::Width(), InitData::Height() - kBarHeight));
    openList_->setDelegate(ui::weak(this));
    openList_->setWithArray(reqArr_);
    view()->addSubview(openList_);
}

void FindResumeViewController::requirementThis(int index) {
    // A choice without a chosen menu, or an index outside the options kept, changes nothing.
    if (selected_ < 0 || index < 0 || size_t(index) >= reqArr_.size()) return;
    const T_category option = reqArr_[size_t(index)];
    const int menu = selected_ > 2 ? 2 : selected_;
    switch (type_) {
        // The nested conditional picks the field that is assigned, by the menu's position: menu 1
        // of a job list sets educationid_, while menu 1 of the applications sets remarkid_. Menu 2
        // is experience for all three kinds.
        case Jobs:
            (menu == 0 ? wage_ : menu == 1 ? educationid_ : experienceid_) = option.c_id;
            break;
        case Resumes:
            (menu == 0 ? current_ : menu == 1 ? educationid_ : experienceid_) = option.c_id;
            break;
        case Applications:
            (menu == 0 ? jid_ : menu == 1 ? remarkid_ : experienceid_) = option.c_id;
            break;
        default:
            break;
    }
    if (auto button = menuButton(selected_)) {
        button->setTitle(option.c_name);
        // Both states get the name, so the title does not change when the button is deselected
        // below, and placeArrow measures the text that will go on showing.
        button->setTitle(option.c_name, ui::StateSelected);
        placeArrow(selected_);
    }
    setMenuSelected(selected_, false);
    selected_ = -1;
    openList_ = nullptr;  // it takes itself away
    reqArr_.clear();
    // Starts the list over from its first page, since pages asked with the old filter do not
    // belong with the new one.
    load(true);
}

// ---- table

int FindResumeViewController::numberOfRows(ui::TableView& table, int section) {
    (void)table;
    (void)section;
    return int(list_.rows().size());
}

std::optional<double> FindResumeViewController::heightForRow(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) {
    (void)table;
    (void)indexPath;
    return kRowHeight;
}

ui::TableViewCellPtr FindResumeViewController::cellForRow(ui::TableView& table,
                                                          const ui::IndexPath& indexPath) {
    (void)table;
    const size_t at = size_t(indexPath.row);
    const T_ApplyJob& row = list_.rows().at(at);
    // cells_ runs parallel to the rows and grows to the row asked for; entries skipped on the way
    // hold no cell yet. The reference taken next would dangle if the vector were resized after it.
    if (cells_.size() <= at) cells_.resize(at + 1);
    auto& [filledFrom, cell] = cells_[at];
    // The row is compared by value, so a reload that brings the same data at this position keeps
    // its cell, and a changed or shifted row gets a new one.
    if (cell && filledFrom == row) return cell;
    // The cell's setters each add a label: a new cell for each new row.
    cell = ui::make<CollectionTableViewCell>(ui::TableViewCellStyle::Default, "");
    filledFrom = row;
    cell->setTag(kCellTagBase + int(at));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    switch (type_) {
        case Jobs:
            cell->setTitle(row.jobs_name);
            cell->setMessage(row.companyname);
            cell->setTime(row.apply_addtime);
            // demo has a different place by kind: the value of a job row, but part of the title of
            // a resume row.
            cell->setValue(row.demo);
            break;
        case Applications:
            cell->setTitle(row.fullname + " (" + row.sex_cn + " " + row.birthdate + "岁 " + row.education_cn +
                           " " + row.experience_cn + ")");
            cell->setMessage("应聘:" + row.intention_jobs);
            cell->setTime(row.apply_addtime);
            cell->setValue(row.replay_status);
            break;
        default:
            cell->setTitle(row.fullname + " (" + row.demo + " " + row.education_cn + " " + row.experience_cn +
                           ")");
            cell->setMessage("应聘:" + row.intention_jobs);
            // Resumes show their time in the value's place and set no time, unlike the other two
            // kinds.
            cell->setValue(row.apply_addtime);
            break;
    }
    cell->setValueColorType(1);
    return cell;
}

void FindResumeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    (void)table;
    const size_t at = size_t(indexPath.row);
    // A tap can arrive for a row that a reload has just taken away.
    if (at >= list_.rows().size()) return;
    // A copy, so the values used after the push do not depend on the list staying unchanged.
    const T_ApplyJob row = list_.rows()[at];
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setTabBarHidden(true);
    if (type_ == Jobs) {
        auto next = ui::ClassRegistry::make("DetailJobViewController");
        if (!next) return;
        if (auto* page = dynamic_cast<DetailJobViewController*>(next.get())) page->initWithJid(row.jobs_id);
        stack->pushAndDisplayViewController(next);
        return;
    }
    auto next = ui::ClassRegistry::make("Preview2ViewController");
    if (!next) return;
    auto* preview = dynamic_cast<frame::ResumePreviewEntry*>(next.get());
    // The job goes along only from the applications list and only when the row names one; a resume
    // opened from the resume list carries no job.
    if (preview && type_ == Applications && row.jobs_id > 0) preview->setJid(row.jobs_id);
    stack->pushAndDisplayViewController(next);
    // A page that is not a ResumePreviewEntry is still pushed, but without title or resume id.
    if (preview) {
        preview->setTitle(row.fullname);
        preview->setPid(row.resume_id);
    }
}
