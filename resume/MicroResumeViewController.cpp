/*
 * Shows one micro resume: fetches it by id, keeps it in `resume_` and draws it as labels on
 * `content_`. Each appearance decides what happens: with no resume held it loads, and with
 * `stale_` set by a save notification it fetches again. Both paths share the `loading_` guard and
 * end in `drawView`, which rebuilds the page from `resume_`; on failure, only the first load puts
 * up the notice. The id has to be set before the first appearance, since a request copies it when
 * it starts.
 */
#include "resume/MicroResumeViewController.h"

#include <string>
#include <utility>
#include <vector>

#include "base/OwnedTimer.h"
#include "core/Changes.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "resume/EditResumeViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kDark = gfx::Color::rgb(53, 53, 53);
const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);

// The section mark and the heading at y.
void addSectionHead(ui::View& into, double y, const std::string& title) {
    into.addSubview(ui::makeBox(ui::Rect(20, y, 3, 14), {.background = gfx::Color::rgb(16, 100, 163)}));
    into.addSubview(ui::makeLabel(ui::Rect(40, y, 100, 14), title, {gfx::Font::system(14), kDark}));
}

}  // namespace

void MicroResumeViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    content_ = ui::makeBox(ui::Rect(0, 0, InitData::Width(), InitData::Height()),
                           {.background = gfx::Color::white()});
    view()->addSubview(content_);
    // A save only marks the page; the fetch itself waits for the next `viewCanBeSee`.
    saved_ = base::NotificationCenter::defaultCenter().add(
        changes::kMicroResumeSaved, nullptr,
        base::whileAlive(ui::shared(this), [](MicroResumeViewController& s, const base::Notification& n) {
            // A notification without an int "id" gives null and is ignored, as is one for another
            // notice or one that comes while no resume is held.
            const int* id = n.get<int>("id");
            if (id && *id == s.mid_ && s.resume_) s.stale_ = true;
        }));
}

void MicroResumeViewController::viewCanBeSee() {
    if (!resume_) {
        load();
    } else if (stale_) {
        // Cleared before the request starts, so a save arriving while it runs can set the mark
        // anew.
        stale_ = false;
        reload();
    }
    // The bar belongs to the stack, not to this page, so title and button are set at each
    // appearance and `viewCannotBeSee` takes the button away again.
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("微简历");
    auto edit = ui::makeButton(ui::Rect(0, 0, 40, 40), "编辑", {gfx::Font::system(14), gfx::Color::white()});
    edit->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                    &MicroResumeViewController::editResume);
    stack->setRightBtn({edit});
}

void MicroResumeViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MicroResumeViewController::load() {
    // Both an appearance and a tap on the failed notice lead here; this keeps to one request at a
    // time and never replaces a resume already held.
    if (loading_ || resume_) return;
    loading_ = true;
    frame::load(
        this, [id = mid_] { return ITF_Other().simpleResumeShowByID(id); },
        [](MicroResumeViewController& s, std::optional<T_Resume> resume) {
            // Reset ahead of the early returns: left true, it would make `load` and `reload`
            // return at once from then on.
            s.loading_ = false;
            if (s.resume_) return;
            if (!resume) {
                // The request has alerted; the page says that the load failed, and a tap on that
                // loads again.
                s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            s.resume_ = std::move(resume);
            s.drawView();
        });
}

void MicroResumeViewController::reload() {
    if (loading_) return;
    loading_ = true;
    frame::load(
        this, [id = mid_] { return ITF_Other().simpleResumeShowByID(id); },
        [](MicroResumeViewController& s, std::optional<T_Resume> resume) {
            s.loading_ = false;
            if (!resume) return;  // the request has alerted; what shows stays
            s.resume_ = std::move(resume);
            s.drawView();
        });
}

void MicroResumeViewController::drawView() {
    // Walks a copy of the list, because `removeFromSuperview` changes the subviews during the
    // loop. `resume_` must be set by now; both callers store it first.
    for (auto& shown : std::vector(content_->subviews())) shown->removeFromSuperview();
    call_.reset();
    const T_Resume& r = *resume_;
    const double width = InitData::Width();
    ui::View& into = *content_;
    const gfx::Font font = gfx::Font::system(13);

    // Head.
    into.addSubview(ui::makeLabel(ui::Rect(20, 20, 80, 30), r.fullname, {gfx::Font::system(15), kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(90, 20, 160, 30), "更新于" + r.refreshtime, {font, kGrey}));
    into.addSubview(ui::makeLabel(ui::Rect(20, 50, 250, 15),
                                  r.sex_cn + "|" + r.birthdate + "岁|" + r.experience_cn, {font, kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(20, 68, 70, 15), "意向职位：", {font, kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(80, 68, 150, 15), r.intention_jobs, {font, kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(20, 85, 70, 15), "意向地区：", {font, kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(80, 85, 150, 15), r.district_cn, {font, kDark}));
    double height = 100;

    // Self description, in full over as many lines as it takes.
    into.addSubview(ui::makeBox(ui::Rect(0, 108, width, 1), {.background = gfx::Color::rgb(235, 235, 235)}));
    height += 20;
    addSectionHead(into, height, "自我描述");
    height += 20;
    // Measured at the width the label gets, so the height fits the same line breaks. On a width of
    // 320 that is 280; a text 45 high starts at 140 and puts the contact heading at 140 + 45 + 10
    // = 195.
    const double textHeight = ui::measureText(r.specialty, font, {width - 40, 0}).height;
    auto specialty = ui::makeLabel(ui::Rect(20, height, width - 40, textHeight), r.specialty, {font, kDark});
    specialty->setNumberOfLines(0);
    into.addSubview(specialty);
    height += textHeight + 10;

    // Contact.
    addSectionHead(into, height, "联系方式");
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(20, height, 53, 14), "联系人:", {font, kDark}));
    into.addSubview(ui::makeLabel(ui::Rect(73, height, 100, 14), r.fullname, {font, kDark}));
    height += 20;
    into.addSubview(ui::makeLabel(ui::Rect(20, height, 67, 14), "联系电话:", {font, kDark}));
    auto phone = ui::makeLabel(ui::Rect(87, height, 100, 14), r.telephone, {font, kDark});
    // `call` finds the number by this tag among the button's siblings, so label and button have to
    // stay in the same parent.
    phone->setTag(kPhoneTag);
    into.addSubview(phone);
    call_ = ui::makeImageButton(ui::Rect(175, height - 3, 15, 18), gfx::Image::named("man_phone.png"));
    call_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &MicroResumeViewController::call);
    into.addSubview(call_);
}

void MicroResumeViewController::editResume() {
    auto form = ui::make<EditResumeViewController>();
    form->setMid(mid_);
    if (auto stack = myNavigationController()) stack->pushAndDisplayViewController(form);
}

void MicroResumeViewController::call(ui::Control& button) {
    ui::View* row = button.superview();
    if (!row) return;
    // The text is read at the tap, so the number dialled is the one on show. The search ends at
    // the first sibling with the tag, even if that isn't a label.
    for (const auto& sibling : row->subviews()) {
        if (sibling->tag() != kPhoneTag) continue;
        if (auto* label = dynamic_cast<ui::Label*>(sibling.get()))
            ui::Application::shared().openURL("tel://" + label->text());
        return;
    }
}
