/*
 * Fetches the service's about record once and builds the whole screen from it. Each showing calls
 * load, which returns at once while a request runs or when the record is already held. A reply is
 * stored in about_ first and then drawn, because draw and the tap handler both read from it. A
 * failed load leaves about_ empty and shows the notice, so the next showing or a tap on the notice
 * can try again. The rows report taps by number to selectThis, which opens a page or hands a URL
 * to the application.
 */
#include "account/AboutUsViewController.h"

#include <string>

#include "account/IntroduceViewController.h"
#include "account/MenuRow.h"
#include "base/OwnedTimer.h"
#include "base/Settings.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/Application.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

// The version label ends at 110 + 20 = 130, so the rows start 30 pt below it.
constexpr double kFirstRowY = 160;

}  // namespace

void AboutUsViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void AboutUsViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("关于我们");
    load();
}

void AboutUsViewController::load() {
    if (about_ || loading_) return;
    loading_ = true;
    const std::string version = base::settings().getString("version").value_or("");
    frame::load(
        this,
        [version] {
            // The request works on a copy of the version and not on the screen; the version
            // travels in the record so that draw finds both in one place.
            auto about = ITF_Other().aboutUsByActType(0);
            if (about) about->version = version;
            return about;
        },
        [](AboutUsViewController& s, std::optional<T_AboutUs> about) {
            // Cleared before the outcome is looked at, since load would otherwise refuse the retry
            // from the notice.
            s.loading_ = false;
            // draw only adds views, so a second run would lay another set over the first.
            if (s.about_) return;
            if (!about) {
                // The request has alerted; the screen says that the load failed, and a tap on that
                // (or its next showing) loads again.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.about_ = std::move(about);
            s.draw();
        });
}

void AboutUsViewController::draw() {
    const double width = view()->bounds().width();
    view()->addSubview(
        ui::makeImageView(ui::Rect((width - 60) / 2, 40, 60, 60), gfx::Image::named("app_name.png")));
    view()->addSubview(
        ui::makeLabel(ui::Rect(0, 110, width, 20), about_->sitename + about_->version,
                      {gfx::Font::system(14), gfx::Color::rgb(153, 153, 153), gfx::TextAlign::Center}));

    struct Row {
        const char* name;
        std::string value;
    };
    const Row rows[] = {
        {"欢迎页", ""}, {"网站介绍", ""}, {"客服电话", about_->tel}, {"官方网站", about_->website}};
    // White behind the rows, so that the gaps between them show as rules inset from both sides.
    view()->addSubview(ui::makeBox(ui::Rect(0, kFirstRowY, width, 4 * MenuRow::kPitch - 1),
                                   {.background = gfx::Color::white()}));
    for (int i = 0; i < 4; ++i) {
        const double y = kFirstRowY + MenuRow::kPitch * i;
        // From the second row on, a rule lies on the last point of the pitch above, 12 pt in from
        // both sides; the first row has nothing above to be parted from.
        if (i > 0) {
            view()->addSubview(ui::makeBox(ui::Rect(12, y - 1, width - 24, 1),
                                           {.background = gfx::Color::rgb(235, 235, 235)}));
        }
        // The tag is the index plus one, so rows[0] arrives in selectThis as 1. Reordering the
        // table means changing the cases there too.
        auto row = MenuRow::make(
            y, width, i + 1, rows[i].name,
            base::whileAlive(ui::shared(this), [](AboutUsViewController& s, int tag) { s.selectThis(tag); }));
        if (!rows[i].value.empty()) {
            // The value starts at 100 and stops 35 pt before the right edge: a width of 320 leaves
            // it 185.
            row->addSubview(ui::makeLabel(ui::Rect(100, 0, width - 100 - 35, MenuRow::kHeight), rows[i].value,
                                          {gfx::Font::system(14), gfx::Color::rgb(53, 53, 53)}));
        }
        view()->addSubview(row);
    }
}

void AboutUsViewController::selectThis(int tag) {
    if (!about_) return;
    auto stack = myNavigationController();
    switch (tag) {
        case 1:
            // The page is looked up by class name and the result may be null, so nothing is pushed
            // unless both page and stack exist.
            if (auto guide = ui::ClassRegistry::make("GuideViewController"); guide && stack) {
                stack->pushAndDisplayViewController(guide);
            }
            break;
        case 2:
            if (!about_->introduce.empty() && stack) {
                auto introduce = ui::make<IntroduceViewController>();
                stack->pushAndDisplayViewController(introduce);
                introduce->setIntroduce(about_->introduce);
            }
            break;
        case 3:
            if (!about_->tel.empty()) ui::Application::shared().openURL("tel://" + about_->tel);
            break;
        case 4:
            if (!about_->website.empty()) ui::Application::shared().openURL(about_->website);
            break;
        default:
            break;
    }
}
