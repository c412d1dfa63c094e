/*
 * Draws a photo header over a menu of seven rows, fills in the counters from the service and opens
 * the screen for a tapped row. The views are drawn once and kept, while the counters are asked for
 * again on each showing and written into the labels that drawView stored. A row's tag ties the
 * parts together: drawView uses it to pick the rows with a badge or the phone state, and
 * selectThis to pick the screen. The photo, the counters and the upload go through frame::load,
 * but logout makes its request directly.
 */
#include "account/UserCenterViewController.h"

#include <string>

#include "base/OwnedTimer.h"
#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/MainThreadRequest.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

constexpr double kPhoto = 83;
constexpr int kRows = 7;
const char* const kRowTexts[kRows] = {"个人信息", "简历中心", "我的收藏", "消息提醒",
                                      "手机认证", "修改密码", "退出登录"};
// Where each row begins below the one before: 1-pt gaps, 6 pt between the two groups.
constexpr double kRowOffset[kRows] = {1, 2, 3, 4, 10, 11, 12};
const gfx::Color kMenuGrey = gfx::Color::rgb(235, 235, 235);
const gfx::Color kBadgeRed = gfx::Color::rgb(236, 72, 72);
// The same font draws the badge and measures its text in showCount; if the two differed, the badge
// width would not fit the number.
const gfx::Font kBadgeFont = gfx::Font::system(12);

}  // namespace

void UserCenterViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (view()->subviews().empty()) drawView();
}

void UserCenterViewController::viewCanBeSee() {
    // drawView adds views without removing old ones, so it runs only on an empty view. It must
    // come before getUserInfo, whose reply writes into the labels it makes.
    if (view()->subviews().empty()) drawView();
    getUserInfo();
    if (auto stack = myNavigationController()) stack->setBarTitle("会员中心");
}

void UserCenterViewController::drawView() {
    const double width = InitData::Width();
    const double height = InitData::Height();
    const gfx::Image background = gfx::Image::named("background.png");
    const gfx::Size headerSize = InitData::calculateImageSize({width, height}, background.size(), 0);
    const double headerHeight = headerSize.height;
    auto header = ui::makeImageView(ui::Rect(0, 0, headerSize.width, headerHeight), background);
    header->setUserInteractionEnabled(true);
    view()->addSubview(header);

    // Centred across the header and 5 pt above its middle; a radius of half the side makes it a
    // circle. In a header 200 high the photo spans 53.5 to 136.5 and the name starts at 141.5.
    imgBut_ = ui::makeImageButton(
        ui::Rect(width / 2 - kPhoto / 2, (headerHeight - kPhoto) / 2 - 5, kPhoto, kPhoto), {},
        {.cornerRadius = kPhoto / 2, .borderWidth = 2, .borderColor = gfx::Color::white(), .clips = true});
    imgBut_->setBackgroundImage(gfx::Image::named("center_person.png"));
    imgBut_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &UserCenterViewController::getPicture);
    header->addSubview(imgBut_);
    downLoadPic();

    const std::string name = InitData::getUser() ? InitData::getUser()->username : std::string();
    header->addSubview(ui::makeLabel(ui::Rect(10, (headerHeight - kPhoto) / 2 + kPhoto, width - 20, 20), name,
                                     {gfx::Font::system(15), gfx::Color::white(), gfx::TextAlign::Center}));

    auto menu =
        ui::makeBox(ui::Rect(0, headerHeight - 1, width, height - headerHeight), {.background = kMenuGrey});
    view()->addSubview(menu);
    // The rows share what is left of the menu equally. The last one ends at 7h + 12, which is 69
    // pt above the menu's bottom edge.
    const double h = (height - headerHeight - 81) / kRows;
    for (int k = 0; k < kRows; ++k) {
        const int tag = kFirstRowTag + k;
        // With h at 40 the fourth row spans 124 to 164 and the fifth starts at 170, which gives
        // the 6-pt gap between the groups.
        auto row = ui::makeBox(ui::Rect(3, k * h + kRowOffset[k], width - 6, h),
                               {.background = gfx::Color::white()});
        row->setTag(tag);
        row->addSubview(ui::makeLabel(ui::Rect(10, 5, width / 2, h - 10), kRowTexts[k],
                                      {gfx::Font::system(16), gfx::Color::rgb(102, 102, 102)}));
        row->addSubview(
            ui::makeImageView(ui::Rect(width - 40 - 3, (h - 25) / 2, 20, 25), gfx::Image::named("go.png")));
        row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(base::whileAlive(
            ui::shared(this),
            [tag](UserCenterViewController& s, ui::GestureRecognizer&) { s.selectThis(tag); })));
        // The badges and the phone state sit in row coordinates at the screen's x positions.
        if (tag == 202 || tag == 203) {
            // The badge starts with no width, so nothing red shows until showCount gives it a
            // number.
            auto badge = ui::makeLabel(ui::Rect(width - 40 - 3, h / 3 - 2, 0, h / 3 + 5), "",
                                       {kBadgeFont, gfx::Color::white(), gfx::TextAlign::Center},
                                       {.background = kBadgeRed,
                                        .cornerRadius = 7,
                                        .borderWidth = 1,
                                        .borderColor = kBadgeRed,
                                        .clips = true});
            row->addSubview(badge);
            (tag == 202 ? collectLabel_ : numberLabel_) = badge;
        }
        if (tag == 204) {
            authenLabel_ =
                ui::makeLabel(ui::Rect(width - 40 - 3 - 130, 0, 130, h), "",
                              {gfx::Font::system(14), gfx::Color::rgb(228, 48, 40), gfx::TextAlign::Right});
            row->addSubview(authenLabel_);
        }
        menu->addSubview(row);
    }
    // White strips over the edges of both groups.
    const double firstGroup = 4 * h + 3;
    const double secondTop = 4 * h + kRowOffset[4];
    // Three rows and the two 1-pt gaps between them, as the first group is four rows and three
    // gaps. The 6-pt band between the groups is left out and stays grey over the full width.
    const double secondGroup = 3 * h + 2;
    for (double x : {0.0, width - 7}) {
        // Added after the rows, the strips lie on top and cover the ends of the grey gaps, which
        // then look like inset lines.
        menu->addSubview(
            ui::makeBox(ui::Rect(x, kRowOffset[0], 7, firstGroup), {.background = gfx::Color::white()}));
        menu->addSubview(
            ui::makeBox(ui::Rect(x, secondTop, 7, secondGroup), {.background = gfx::Color::white()}));
    }
}

void UserCenterViewController::downLoadPic() {
    const std::string path = InitData::getUser() ? InitData::getUser()->photo_img : std::string();
    if (path.empty()) return;  // the default photo stays; nothing is asked for
    frame::load(
        this, frame::Overlay::None, [path] { return DealCacheController().getImageData(path); },
        [](UserCenterViewController& s, std::optional<std::string> bytes) {
            // Missing, empty or undecodable bytes leave the picture that is already shown.
            if (!bytes || bytes->empty()) return;
            const gfx::Image photo = gfx::Image::fromData(*bytes);
            if (photo) s.imgBut_->setBackgroundImage(photo);
        });
}

void UserCenterViewController::getUserInfo() {
    // A copy goes with the request, so a change of the session's user meanwhile does not affect
    // it.
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this, [member] { return T_Interface().getUserCenterInfByUser(member); },
        [](UserCenterViewController& s, const std::optional<T_UserCenter>& centre) {
            s.showCounters(centre);
        });
}

void UserCenterViewController::showCounters(const std::optional<T_UserCenter>& centre) {
    if (!centre) {
        // No reply, or refused: the counters and the phone state shown stay as they were; before any,
        // the phone row says that the load failed (not that the phone is unverified), and a tap on it
        // loads again.
        if (!countersShown_) {
            // The notice shares the label's right edge but is 180 wide against 130, so it starts
            // 50 pt farther left. It is placed in the row itself, in the same coordinates as the
            // label.
            ui::View* row = authenLabel_->superview();
            const ui::Rect at = authenLabel_->frame();
            constexpr double kWidth = 180;
            if (row)
                failed_.show(*row, ui::Rect(at.maxX() - kWidth, at.y(), kWidth, at.height()),
                             {gfx::Font::system(13), gfx::Color::rgb(228, 48, 40), gfx::TextAlign::Right});
        }
        return;
    }
    countersShown_ = true;
    failed_.hide();
    // Any value other than 0 counts as verified.
    if (centre->mobileAudit != 0) {
        authenLabel_->setText("手机已认证");
        authenLabel_->setTextColor(gfx::Color::rgb(102, 102, 73));
    } else {
        authenLabel_->setText("未认证手机");
        authenLabel_->setTextColor(gfx::Color::rgb(228, 48, 40));
    }
    showCount(*collectLabel_, centre->favNum);
    showCount(*numberLabel_, centre->pmsNum);
}

// The right edge stays at the arrow while the width follows the number, so the badge grows to the
// left. A text 14 wide gives a badge 29 wide that starts 72 pt from the screen width. Counts below
// 1 shrink it to nothing.
void UserCenterViewController::showCount(ui::Label& badge, int count) {
    ui::Rect frame = badge.frame();
    const double right = InitData::Width() - 40 - 3;
    if (count < 1) {
        badge.setText("");
        frame.size.width = 0;
    } else {
        const std::string text = std::to_string(count);
        badge.setText(text);
        frame.size.width = ui::measureText(text, kBadgeFont, {100, 25}).width + 15;
    }
    frame.origin.x = right - frame.size.width;
    badge.setFrame(frame);
}

void UserCenterViewController::selectThis(int tag) {
    auto stack = myNavigationController();
    if (!stack) return;
    // Handled before the switch because logging out opens no screen over this one and must not
    // hide the tab bar.
    if (tag == kLogoutTag) {
        logout();
        return;
    }
    ui::ViewControllerPtr next;
    switch (tag) {
        case 200:
            next = ui::ClassRegistry::make("InfoViewController");
            break;
        case 201:
            next = ui::ClassRegistry::make("ResumeCenterViewController");
            break;
        case 202:
            next = ui::ClassRegistry::make("ColloctionViewController");
            // The list kind is set before the push. The cast of a null pointer gives null, so a
            // screen that could not be made passes through here and is caught after the switch.
            if (auto* list = dynamic_cast<frame::RecordListEntry*>(next.get())) list->setType(3, 0);
            break;
        case 203:
            next = ui::ClassRegistry::make("MessageViewController");
            break;
        case 204:
            next = ui::ClassRegistry::make("AuthenticationViewController");
            break;
        case 205:
            next = ui::ClassRegistry::make("ChangePasswordViewController");
            break;
        default:
            return;
    }
    // Leaving here keeps the tab bar visible when no screen was made.
    if (!next) return;
    // Only a row that opens a screen hides the tab bar: closing that screen shows it again.
    stack->setTabBarHidden(true);
    stack->pushAndDisplayViewController(next);
}

void UserCenterViewController::logout() {
    const T_User user = InitData::getUser().value_or(T_User{});
    // The request below runs in this call, not through frame::load, so the method waits for the
    // answer. This object has to live until then, which is why it is a named local.
    const AllowMainThreadRequest shortWait(MainThreadRequest::PersonLogout);
    // If the service does not confirm, the user stays logged in and the screen stays.
    if (!T_Interface().loginOutByUsername(user.username, user.userpwd)) return;
    // Cleared before the login screen is made, since that screen logs a person in with the name
    // and password still held in the session.
    InitData::setUser(std::nullopt);
    auto keep = ui::shared(this);  // the stack lets go of this screen below
    if (auto stack = myNavigationController()) {
        stack->setTabBarHidden(false);
        if (auto login = ui::ClassRegistry::make("LoginViewController"))
            stack->popAndPushViewController(login);
    }
}

void UserCenterViewController::getPicture() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto cut = ui::make<CutImageViewController>();
    cut->getPicture();
    // The cut picture comes back through getCutImage; the weak reference does not keep this screen
    // alive.
    cut->setDelegate(ui::weak(this));
    stack->pushAndDisplayViewController(cut);
}

void UserCenterViewController::getCutImage(const gfx::Image& image) {
    if (!image) return;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [user, png = image.pngData()] {
            // The picture is turned into PNG bytes when the function is created, so the request
            // only carries finished data.
            return T_Interface().personalPhotoByUsername(user.username, user.userpwd, 0, png);
        },
        [image](UserCenterViewController& s, bool done) {
            // The header changes only after the service has accepted the picture, and it uses the
            // one in memory without downloading it again.
            if (done) s.imgBut_->setBackgroundImage(image);
        });
}
