/*
 * Loads one job post by mid_ and lays it out as a single scrolling page with an edit button and a
 * call button. A load is started when the page comes to the top, but only the first time or after
 * a save notice for the same id has set stale_. The reply replaces job_, and drawView then throws
 * the old page away and builds a new one from it. The edit button opens the form for the same id,
 * and a save reported through the notification brings the change back here.
 */
#include "browse/MicroZhaoPinViewController.h"

#include <string>
#include <utility>

#include "base/OwnedTimer.h"
#include "browse/PublicJobViewController.h"
#include "core/Changes.h"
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

const gfx::Color kText = gfx::Color::rgb(53, 53, 53);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);
const gfx::Color kRule = gfx::Color::rgb(235, 235, 235);

void addSectionHead(ui::View& into, double y, const std::string& title) {
    // Bar and title share a middle line: the bar runs from y to y + 14 and the label from y - 2 to
    // y + 16, so both centre on y + 7.
    into.addSubview(ui::makeBox(ui::Rect(20, y, 3, 14), {.background = gfx::Color::rgb(16, 100, 163)}));
    into.addSubview(ui::makeLabel(ui::Rect(28, y - 2, 200, 18), title, {gfx::Font::system(14), kText}));
}

}  // namespace

void MicroZhaoPinViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    saved_ = base::NotificationCenter::defaultCenter().add(
        changes::kMicroJobSaved, nullptr,
        base::whileAlive(ui::shared(this), [](MicroZhaoPinViewController& s, const base::Notification& n) {
            const int* id = n.get<int>("id");
            // Only marks the post. The request waits for viewCanBeSee, so several saves before the
            // page is back on top cost one load. A notice without an id, or for another post, is
            // ignored.
            if (id && *id == s.mid_) s.stale_ = true;
        }));
}

void MicroZhaoPinViewController::viewCanBeSee() {
    if (!asked_ || stale_) {
        // Set before the request and kept even if it fails, so merely coming back to the page does
        // not ask again.
        asked_ = true;
        // Cleared before the load starts, so a save reported while it runs marks the post again
        // and the next visit reloads it.
        stale_ = false;
        load();
    }
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("微招聘");
    auto edit = ui::makeButton(ui::Rect(0, 0, 40, 40), "编辑", {gfx::Font::system(14), gfx::Color::white()});
    edit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &MicroZhaoPinViewController::editZhaopin);
    stack->setRightBtn({edit});
}

void MicroZhaoPinViewController::viewCannotBeSee() {
    // The button belongs to the stack's bar and would otherwise stay there for the next screen.
    // viewCanBeSee makes a new one on each visit.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MicroZhaoPinViewController::load() {
    frame::load(
        this, [id = mid_] { return ITF_Other().simpleZhaopinShowByID(id); },
        [](MicroZhaoPinViewController& s, std::optional<T_AddJob> job) {
            if (!job) {
                // The request has alerted. A failed load keeps the post shown; with none yet, the page
                // says that the load failed.
                if (!s.job_)
                    s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            // A notice left by an earlier failure has to go before the page is drawn.
            s.failed_.hide();
            s.job_ = std::move(job);
            s.drawView();
        });
}

void MicroZhaoPinViewController::drawView() {
    if (!job_) return;
    // The page is rebuilt whole, so the old one is taken out first, or a reload would stack a
    // second page over it.
    if (content_) content_->removeFromSuperview();
    // Both point into the page just removed. call_ is made again only for a post with a number, so
    // without this reset it could keep the old button.
    call_.reset();
    phone_.reset();
    const double width = InitData::Width();
    // The page scrolls when the requirements run long, as the job and company pages do.
    auto scroll = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, InitData::Height()));
    scroll->setBackgroundColor(gfx::Color::white());
    scroll->setShowsHorizontalScrollIndicator(false);
    content_ = scroll;
    view()->addSubview(content_);
    const T_AddJob& job = *job_;
    ui::View& into = *content_;
    const gfx::Font font = gfx::Font::system(13);

    // Head.
    into.addSubview(
        ui::makeLabel(ui::Rect(20, 10, width - 40, 20), job.jobs_name, {gfx::Font::system(15), kText}));
    into.addSubview(ui::makeImageView(ui::Rect(20, 42, 18, 18), gfx::Image::named("watch.png")));
    into.addSubview(ui::makeLabel(ui::Rect(42, 42, 130, 18), job.olddeadline, {font, kGrey}));
    into.addSubview(ui::makeImageView(ui::Rect(175, 45, 25, 12), gfx::Image::named("eye.png")));
    into.addSubview(ui::makeLabel(ui::Rect(204, 42, width - 214, 18),
                                  "浏览" + std::to_string(job.click) + "次", {font, kGrey}));
    // From here height is the running top edge of the next item. The rule is at 75, the three
    // lines at 85, 105 and 125, and the loop ends at 145.
    double height = 75;
    into.addSubview(ui::makeBox(ui::Rect(0, height, width, 1), {.background = kRule}));
    height += 10;
    const std::pair<const char*, std::string> lines[] = {{"公司名称：", job.companyname},
                                                         {"工作地点：", job.district_cn},
                                                         {"招聘人数:", std::to_string(job.amount) + "人"}};
    for (const auto& [label, value] : lines) {
        into.addSubview(ui::makeLabel(ui::Rect(20, height, 65, 15), label, {font, kText}));
        into.addSubview(ui::makeLabel(ui::Rect(80, height, width - 100, 15), value, {font, kText}));
        height += 20;
    }

    // Requirements.
    into.addSubview(ui::makeBox(ui::Rect(0, height + 8, width, 1), {.background = kRule}));
    // The heading's bar is at 165 and the text starts at 185, which leaves the same 20 points
    // between heading and content as in the contact section.
    addSectionHead(into, height + 20, "职位要求");
    height += 40;
    // Measured with the font and width the label gets; a mismatch would cut the text or leave a
    // gap, as everything below is placed from this height. A text 100 high puts the contact
    // heading at 295.
    const double textHeight = ui::measureText(job.contents, font, {width - 40, 0}).height;
    auto contents = ui::makeLabel(ui::Rect(20, height, width - 40, textHeight), job.contents, {font, kText});
    contents->setNumberOfLines(0);
    into.addSubview(contents);
    height += textHeight + 10;

    // Contact.
    addSectionHead(into, height, "联系方式");
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(20, height, 60, 15), "联系人:", {font, kText}));
    into.addSubview(ui::makeLabel(ui::Rect(80, height, width - 100, 15), job.contact, {font, kText}));
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(20, height, 60, 15), "联系电话:", {font, kText}));
    phone_ = ui::makeLabel(ui::Rect(80, height, 110, 15), job.telephone, {font, kText});
    into.addSubview(phone_);
    // Without a number there is no button, and call_ stays null from the reset above.
    if (!job.telephone.empty()) {
        call_ = ui::makeImageButton(ui::Rect(195, height - 1, 15, 18), gfx::Image::named("man_phone.png"));
        call_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                         &MicroZhaoPinViewController::call);
        into.addSubview(call_);
    }
    // The phone line's top plus 30, which covers its 15 points and leaves a margin. In the example
    // of a text 100 high, that is 335 + 30 = 365.
    scroll->setContentSize({width, height + 30});
}

void MicroZhaoPinViewController::editZhaopin() {
    auto form = ui::make<PublicJobViewController>();
    // The form gets the id and not the loaded post, so editing can be opened even when the load
    // has failed.
    form->setMid(mid_);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(form);
}

void MicroZhaoPinViewController::call() {
    if (!phone_ || phone_->text().empty()) return;
    ui::Application::shared().openURL("tel://" + phone_->text());
}
