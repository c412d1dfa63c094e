/*
 * Draws a company's home screen, with a header, a three-button menu and seven tappable rows, and
 * fills it from the service. viewCanBeSee is the way in: it draws the views once, lays out the
 * rows and requests the summary, which summaryArrived either shows or answers by putting the
 * profile form in this screen's place. Buttons and rows carry tags that menuSelected and
 * selectedThis turn into screens, pushed through openScreen. Requests go through frame::load,
 * whose second function gets the screen and the result; logout makes its request directly. The
 * views must exist before layoutRows or show can place and fill them.
 */
#include "employer/CompanyCenterViewController.h"

#include <string>
#include <utility>

#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "employer/CompanyScreenEntries.h"
#include "employer/PublishViewController.h"
#include "frame/CustomNavigationController.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Company.h"
#include "net/MainThreadRequest.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace {

constexpr double kTopHeight = 133;
// The menu starts 10 points under the header: buttons span 143 to 193 and titles 203 to 218, so
// rows can begin at 220. Moving anything in drawMenu has to respect this edge.
constexpr double kMenuBottom = 220;
constexpr double kNameX = 130;
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Color kBand = gfx::Color::rgb(235, 235, 235);
const gfx::Color kBadgeRed = gfx::Color::rgb(236, 72, 72);
const gfx::Font kBadgeFont = gfx::Font::system(12);
const gfx::Font kNameFont = gfx::Font::system(15);

// The sample stands in the value label until show() or a failed first load replaces it; width is
// that of the value label, not of the caption.
struct Fact {
    const char* caption;
    const char* sample;
    double width;
};
// The order is shared with the values array in show(), which fills the labels by index.
constexpr Fact kFacts[4] = {
    {"性质：", "股份制企业", 100},
    {"规模：", "20-99人", 100},
    {"行业：", "计算机软件", 140},
    {"地址：", "市中心人民路1号", 140},
};
const char* const kMenuImages[3] = {"zhaopin.png", "guanli.png", "sousuo.png"};
const char* const kMenuTitles[3] = {"发布职位", "管理职位", "搜索简历"};
// Row i gets tag i + 1, and layout, badges and selectedThis all depend on the position, so a new
// or moved text needs changes there too.
const char* const kRowTexts[7] = {"应聘简历", "已下载的简历", "发起的面试邀请", "收藏的简历",
                                  "手机认证", "修改密码",     "退出登录"};

// The standard alert with the message as it is, also without one.
void alertAsIs(const std::string& message) {
    // netAlert would put the unreadable-reply text in place of an empty message, so that case goes
    // to standardAlert, which needs the main thread.
    if (!message.empty()) {
        InitData::netAlert(message);
        return;
    }
    InitData::standardAlert({"提示", "", "确定"});
}

}  // namespace

void CompanyCenterViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void CompanyCenterViewController::viewCanBeSee() {
    // An empty view marks the first visit. Later visits keep the views, with their last texts, and
    // only lay out and load again.
    if (view()->subviews().empty()) drawView();
    layoutRows();
    getCompanyCenterInfo();
    if (auto stack = myNavigationController()) stack->setBarTitle("企业中心");
}

void CompanyCenterViewController::drawView() {
    drawTop();
    drawMenu();
    drawRows();
}

void CompanyCenterViewController::drawTop() {
    const double width = InitData::Width();
    topView_ = ui::makeBox(ui::Rect(0, 0, width, kTopHeight), {.background = gfx::Color::white()});
    view()->addSubview(topView_);

    logoBut_ = ui::makeImageButton(ui::Rect(20, 15, 95, 95), {});
    logoBut_->setBackgroundImage(gfx::Image::named("logo.png"));
    logoBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                        &CompanyCenterViewController::logoButClick);
    topView_->addSubview(logoBut_);
    // Comes after logoBut_ is made, because the arriving picture is set on that button.
    downLoadPic();

    // The width stays 0 until show() has measured the company name; the edit button starts at the
    // same x and is then moved to the end of the name.
    nameField_ = ui::makeTextField(ui::Rect(kNameX, 15, 0, 15), "请输入公司名称",
                                   {kNameFont, gfx::Color::rgb(53, 53, 53)});
    nameField_->setUserInteractionEnabled(false);  // it only shows the name
    topView_->addSubview(nameField_);

    editBut_ = ui::makeImageButton(ui::Rect(kNameX, 15, 20, 20), {});
    editBut_->setBackgroundImage(gfx::Image::named("edit.jpg"));
    editBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                        &CompanyCenterViewController::editButClicked);
    topView_->addSubview(editBut_);

    const ui::TextStyle small{gfx::Font::system(12), kGrey};
    for (size_t k = 0; k < 4; ++k) {
        const double y = 45 + 20 * static_cast<double>(k);
        topView_->addSubview(ui::makeLabel(ui::Rect(kNameX, y, 40, 15), kFacts[k].caption, small));
        facts_[k] = ui::makeLabel(ui::Rect(165, y, kFacts[k].width, 15), kFacts[k].sample, small);
        topView_->addSubview(facts_[k]);
    }
}

void CompanyCenterViewController::drawMenu() {
    const double width = InitData::Width();
    // The 240 points are two steps of 95 plus one button of 50. On a 320-point width the buttons
    // start at 40, 135 and 230 and end at 280, leaving 40 on both sides.
    const double left = (width - 240) / 2;
    const double y = kTopHeight + 10;
    for (int k = 0; k < 3; ++k) {
        const double x = left + 95 * k;
        auto button = ui::makeImageButton(ui::Rect(x, y, 50, 50), {});
        button->setBackgroundImage(gfx::Image::named(kMenuImages[k]));
        button->setTag(k + 1);
        // The handler holds the screen weakly, so it does not keep the screen alive, and a tap
        // after the screen is gone does nothing.
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          [weak = ui::weak(this), tag = k + 1](ui::Control&) {
                              if (auto self = weak.lock()) self->menuSelected(tag);
                          });
        view()->addSubview(button);
        menu_[static_cast<size_t>(k)] = button;
        // The title is 83.33 wide and centred under a 50-point button, hence the shift by half the
        // difference, 16.67.
        view()->addSubview(ui::makeLabel(ui::Rect(x - 16.67, y + 60, 83.33, 15), kMenuTitles[k],
                                         {gfx::Font::system(15), kGrey, gfx::TextAlign::Center}));
    }
}

// Creates the row views with zero heights and positions; layoutRows, called at the end, gives them
// their real places. The order in which subviews are added to a row matters, since layoutRows
// finds them by index: text 0, arrow 1, then a badge or the phone label as 2.
void CompanyCenterViewController::drawRows() {
    const double width = InitData::Width();
    for (int i = 0; i < 7; ++i) {
        if (i == 0 || i == 4) {
            bands_[i == 0 ? 0 : 1] = ui::makeBox(ui::Rect(0, 0, width, 5), {.background = kBand});
            view()->addSubview(bands_[i == 0 ? 0 : 1]);
        }
        // Added after the previous row or band, the line is drawn over the last point of it, where
        // layoutRows puts it.
        lines_[static_cast<size_t>(i)] = ui::makeBox(ui::Rect(15, 0, width - 30, 1), {.background = kBand});
        view()->addSubview(lines_[static_cast<size_t>(i)]);
        auto row = ui::makeBox(ui::Rect(0, 0, width, 0), {.background = gfx::Color::white()});
        const int tag = i + 1;
        row->setTag(tag);
        row->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak = ui::weak(this), tag](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->selectedThis(tag);
            }));
        row->addSubview(ui::makeLabel(ui::Rect(20, 0, 200, 0), kRowTexts[i], {gfx::Font::system(15), kGrey}));
        row->addSubview(ui::makeImageView(ui::Rect(width - 40, 0, 20, 25), gfx::Image::named("go.png")));
        // Rows 0 to 3 get a counter badge, which has no width until showCount sets one, and row 4
        // gets the phone state. Rows 5 and 6 have no third subview.
        if (i < 4) {
            auto badge = ui::makeLabel(ui::Rect(width - 40, 0, 0, 0), "",
                                       {kBadgeFont, gfx::Color::white(), gfx::TextAlign::Center},
                                       {.background = kBadgeRed,
                                        .cornerRadius = 7,
                                        .borderWidth = 1,
                                        .borderColor = kBadgeRed,
                                        .clips = true});
            row->addSubview(badge);
            badges_[static_cast<size_t>(i)] = badge;
        } else if (i == 4) {
            phoneLabel_ =
                ui::makeLabel(ui::Rect(width - 40 - 130, 0, 130, 0), "",
                              {gfx::Font::system(14), gfx::Color::rgb(228, 48, 40), gfx::TextAlign::Right});
            row->addSubview(phoneLabel_);
        }
        view()->addSubview(row);
        rows_[static_cast<size_t>(i)] = row;
    }
    layoutRows();
}

void CompanyCenterViewController::layoutRows() {
    // Without rows there is nothing to place; the bands and lines are made together with them.
    if (!rows_[0]) return;
    // The rows share the height left under the menu; a tab bar shown over the bottom of the screen is
    // left out, so that no row lies under it.
    double bottom = InitData::Height();
    auto* stack = dynamic_cast<CustomNavigationController*>(myNavigationController().get());
    // Inside a CustomNavigationController the stack is asked for the tab bar, otherwise the screen
    // itself.
    ui::TabBarController* tabs = stack ? stack->tabBarController() : tabBarController();
    if (tabs && !tabs->isTabBarHidden()) bottom -= tabs->tabBar().frame().height();
    // The 10 points are the two bands of 5. With bottom at 454 a row is (454 - 220 - 10) / 7 = 32
    // high: the first group runs from 225 to 353, the second from 358 to 454, exactly the bottom.
    const double h = (bottom - kMenuBottom - 10) / 7;
    double y = kMenuBottom;
    for (size_t i = 0; i < 7; ++i) {
        if (i == 0 || i == 4) {
            bands_[i == 0 ? 0 : 1]->setFrame(ui::Rect(0, y, InitData::Width(), 5));
            y += 5;
        }
        ui::Rect line = lines_[i]->frame();
        line.origin.y = y - 1;
        lines_[i]->setFrame(line);
        ui::View& row = *rows_[i];
        row.setFrame(ui::Rect(0, y, InitData::Width(), h));
        const auto& parts = row.subviews();
        parts[0]->setFrame(ui::Rect(20, 0, 200, h));
        ui::Rect arrow = parts[1]->frame();
        arrow.origin.y = (h - 25) / 2;
        parts[1]->setFrame(arrow);
        if (parts.size() > 2) {
            // Only the vertical place changes here. The badge's x and width belong to showCount,
            // which in turn leaves y and height alone, so the two can run in either order.
            ui::Rect extra = parts[2]->frame();
            if (i < 4) {
                extra.origin.y = h / 3 - 2;
                extra.size.height = h / 3 + 5;
            } else {
                extra.size.height = h;
            }
            parts[2]->setFrame(extra);
        }
        y += h;
    }
}

// Reads the member's logo name before the load starts and captures a copy. No name, no bytes or
// bytes that are no image all leave the button with its present picture.
void CompanyCenterViewController::downLoadPic() {
    const std::string logo = InitData::getUser() ? InitData::getUser()->logo : std::string();
    frame::load(
        this,
        [logo]() -> std::optional<std::string> {
            if (logo.empty()) return std::nullopt;
            return DealCacheController().getImageData(logo);
        },
        [](CompanyCenterViewController& s, std::optional<std::string> bytes) {
            if (!bytes || bytes->empty()) return;
            const gfx::Image image = gfx::Image::fromData(*bytes);
            if (image) s.logoBut_->setBackgroundImage(image);
        });
}

// With no member signed in, the request still goes out, with an empty T_User.
void CompanyCenterViewController::getCompanyCenterInfo() {
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [member] { return ITF_Company().getCompanyCenterInfoByUser(member); },
        [](CompanyCenterViewController& s, std::optional<T_CompanyCenter> summary) {
            s.summaryArrived(std::move(summary));
        });
}

// Tells whether this screen is still among the stack's controllers, even if covered by others. A
// result that arrives after it was replaced must not touch the navigation.
bool CompanyCenterViewController::onStack() const {
    auto* stack = dynamic_cast<CustomNavigationController*>(myNavigationController().get());
    if (!stack) return false;
    for (const auto& screen : stack->controllers()) {
        if (screen.get() == this) return true;
    }
    return false;
}

bool CompanyCenterViewController::isTop() const {
    auto* stack = dynamic_cast<CustomNavigationController*>(myNavigationController().get());
    return stack && stack->topViewController() == this;
}

void CompanyCenterViewController::summaryArrived(std::optional<T_CompanyCenter> summary) {
    if (!onStack()) return;  // the centre was closed meanwhile
    if (!summary) {
        // After a failure the screen keeps what it showed. Before any summary it shows no sample
        // facts and no counters, and the phone row says that the load failed (not that the phone is
        // unverified); a tap on it loads again.
        if (!companyCenter_) {
            // show() also writes the phone text, so that label is cleared after it, not before.
            show(T_CompanyCenter{});
            phoneLabel_->setText("");
            if (ui::View* row = phoneLabel_->superview()) {
                const ui::Rect at = phoneLabel_->frame();
                constexpr double kWidth = 180;
                // The failure text ends where the phone label ends but reaches further left: on a
                // 320-point width the label spans 150 to 280 and this box 100 to 280.
                failed_.show(*row, ui::Rect(at.maxX() - kWidth, 0, kWidth, row->bounds().height()),
                             {gfx::Font::system(13), gfx::Color::rgb(228, 48, 40), gfx::TextAlign::Right});
            }
        }
        return;
    }
    failed_.hide();
    // Stored before the profile test, because editButClicked reads the audit state from it even
    // when the summary is not shown.
    companyCenter_ = std::move(summary);
    if (companyCenter_->profile == 0) {
        // Only the centre on top gives its place to the profile form; under another screen the next
        // return to the centre loads the summary again and does it then.
        if (!isTop()) return;
        auto stack = myNavigationController();
        auto form = ui::ClassRegistry::make("EditCompanyViewController");
        if (!stack || !form) return;
        auto keep = ui::shared(this);  // the stack lets go of this screen below
        stack->popAndPushViewController(form);
        return;
    }
    show(*companyCenter_);
}

void CompanyCenterViewController::show(const T_CompanyCenter& summary) {
    phoneLabel_->setText(summary.mobileAudit != 0 ? "手机已认证" : "未认证手机");
    const int counts[4] = {summary.comeResume, summary.downResume, summary.interResume, summary.favResume};
    for (size_t k = 0; k < 4; ++k) showCount(*badges_[k], counts[k]);

    const double width = InitData::Width();
    // The name is measured with at most width - 145 points, and the edit button follows it: a name
    // 90 wide puts the button at 130 + 90 = 220.
    const double w = ui::measureText(summary.companyName, kNameFont, {width - 145, 15}).width;
    nameField_->setFrame(ui::Rect(kNameX, 15, w, 15));
    nameField_->setText(summary.companyName);
    editBut_->setFrame(ui::Rect(kNameX + w, 15, 20, 20));

    const std::string* values[4] = {&summary.natureCn, &summary.scaleCn, &summary.tradeCn, &summary.address};
    for (size_t k = 0; k < 4; ++k) facts_[k]->setText(*values[k]);
}

// Keeps the badge's right edge at width - 40, where the arrow begins, and lets it grow to the
// left. On a 320-point width a text 7 wide gives x = 258 and width 22, ending at 280. A count
// below 1 shrinks the badge to no width; its old text stays set.
void CompanyCenterViewController::showCount(ui::Label& badge, int count) {
    ui::Rect frame = badge.frame();
    const double width = InitData::Width();
    if (count >= 1) {
        const std::string text = std::to_string(count);
        badge.setText(text);
        const double w = ui::measureText(text, badge.font(), {100, 25}).width;
        frame.origin.x = width - 55 - w;
        frame.size.width = w + 15;
    } else {
        frame.origin.x = width - 40;
        frame.size.width = 0;
    }
    badge.setFrame(frame);
}

void CompanyCenterViewController::openScreen(const ui::ViewControllerPtr& screen) {
    auto stack = myNavigationController();
    // A null screen, as when a class could not be made, is ignored before the tab bar is hidden,
    // so callers need not test for it.
    if (!stack || !screen) return;
    // The screens opened from the centre use the whole screen; back on the centre the tab bar shows.
    stack->setTabBarHidden(true);
    stack->pushAndDisplayViewController(screen);
}

void CompanyCenterViewController::menuSelected(int tag) {
    if (!myNavigationController()) return;
    switch (tag) {
        case PublishMenu:
            // Publishing needs an answer from the service first; the other two entries open their
            // screens at once.
            getAddMode();
            return;
        case ManageMenu:
            openScreen(ui::ClassRegistry::make("ManageViewController"));
            return;
        case SearchMenu:
            openScreen(ui::ClassRegistry::make("SearchResumeViewController"));
            return;
        default:
            return;
    }
}

// Asks the service in which mode the member may add a job. Only a positive mode opens the form,
// which receives it before it is pushed.
void CompanyCenterViewController::getAddMode() {
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [member] { return ITF_Company().companyAddJobsByUser(member, std::nullopt); },
        [](CompanyCenterViewController& s, int mode) {
            if (mode <= 0) return;  // a refusal has alerted
            auto form = ui::make<PublishViewController>();
            form->setMode(mode);
            s.openScreen(form);
        });
}

void CompanyCenterViewController::selectedThis(int tag) {
    if (!myNavigationController()) return;
    ui::ViewControllerPtr next;
    switch (tag) {
        case Applications:
            next = ui::ClassRegistry::make("FindResumeViewController");
            // The casts in this switch give null for a missing screen or one without the
            // interface; the setup is then skipped, and openScreen ignores a null screen.
            if (auto* list = dynamic_cast<frame::ResultListEntry*>(next.get()))
                list->setType(1);  // applications
            break;
        case Downloaded:
        case Interviews:
        case Favourites:
            // One list screen serves three rows, told apart by the tag: the second row has tag 2
            // and gives type 5, the fourth has tag 4 and gives type 7.
            next = ui::ClassRegistry::make("ColloctionViewController");
            // 5 downloaded, 6 interviews sent, 7 favourites
            if (auto* list = dynamic_cast<frame::RecordListEntry*>(next.get())) list->setType(tag + 3, 0);
            break;
        case Phone:
        case Password:
            next = ui::ClassRegistry::make(tag == Phone ? "AuthenticationViewController"
                                                        : "ChangePasswordViewController");
            if (auto* screen = dynamic_cast<frame::MemberKindEntry*>(next.get()))
                screen->setType(1);  // a company
            break;
        case Logout:
            logout();
            // Returns instead of breaking, since logout replaces this screen and leaves nothing to
            // push.
            return;
        default:
            return;
    }
    openScreen(next);
}

void CompanyCenterViewController::logout() {
    const T_User member = InitData::getUser().value_or(T_User{});
    // The request below runs right here and holds up the caller until it ends, so the allowance
    // must exist before it.
    const AllowMainThreadRequest shortWait(MainThreadRequest::CompanyLogout);
    // A refused or failed logout keeps both the member and the screen.
    if (!ITF_Company().loginOutByUsername(member.username, member.userpwd)) return;
    InitData::setUser(std::nullopt);
    auto keep = ui::shared(this);  // the stack lets go of this screen below
    auto stack = myNavigationController();
    if (!stack) return;
    // The login screen takes the centre's place, also at the bottom of the stack.
    if (auto login = ui::ClassRegistry::make("LoginViewController")) stack->popAndPushViewController(login);
}

void CompanyCenterViewController::editButClicked() {
    if (!myNavigationController()) return;
    auto form = ui::ClassRegistry::make("EditCompanyViewController");
    if (!form) return;
    openScreen(form);
    // Unlike the other screens, the form is set up after it is pushed. It is editable while no
    // summary has arrived or audit is 0; any other audit value locks it.
    if (auto* entry = dynamic_cast<CompanyProfileEntry*>(form.get()))
        entry->setEditable(!companyCenter_ || companyCenter_->audit == 0);
}

void CompanyCenterViewController::logoButClick() {
    if (!myNavigationController()) return;
    auto cut = ui::make<CutImageViewController>();
    cut->getPicture();
    // The delegate is held weakly, so the picture screen does not keep this one alive.
    cut->setDelegate(ui::weak(this));
    openScreen(cut);
}

void CompanyCenterViewController::getCutImage(const gfx::Image& image) {
    if (!image) return;
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [member, png = image.pngData()] {
            return ITF_Company().companyPhotoByUsername(member.username, member.userpwd, png);
        },
        [image](CompanyCenterViewController& s, const Outcome& outcome) {
            // The new logo shows only once the service has it.
            if (outcome.kind == Outcome::Kind::Done) s.logoBut_->setBackgroundImage(image);
            // Without a reply the transport has told the user already.
            if (outcome.kind != Outcome::Kind::NoReply) alertAsIs(outcome.message);
        });
}
