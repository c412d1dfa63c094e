/*
 * Loads one message for the stored member and lays it out as a white box sized to its text.
 * setMessageId starts the load, and the answer either fills pms_ and redraws or, with nothing
 * loaded yet, raises the failed notice. Deletion goes by messageID_ alone, so it works without a
 * loaded message. Both requests carry copies of the member and the id and touch the screen only in
 * their answer step.
 */
#include "account/MessageDetailViewController.h"

#include <algorithm>

#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Font kTextFont = gfx::Font::system(14);
// Longer text is held to this height, so the white box is at most 2055 high.
constexpr double kMaxTextHeight = 2000;

}  // namespace

void MessageDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void MessageDetailViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("消息提醒");
    auto remove =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "删除", {gfx::Font::system(14), gfx::Color::white()});
    remove->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &MessageDetailViewController::cleanButClick);
    stack->setRightBtn({remove});
}

void MessageDetailViewController::viewCannotBeSee() {
    // The bar belongs to the stack and outlasts this screen's turn on top, so the button is taken
    // out on leaving.
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void MessageDetailViewController::setMessageId(int pmid) {
    messageID_ = pmid;
    load();
}

void MessageDetailViewController::load() {
    // With no stored member the request still goes out, with the name and password of a default
    // record.
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [member, pmid = messageID_] {
            return T_Interface().pmsDetailByUsername(member.username, member.userpwd, pmid);
        },
        [](MessageDetailViewController& s, std::optional<T_Pms> pms) {
            // A message loaded earlier stays on show when a later load fails.
            if (!pms) {
                // The request has alerted: no empty message, but the failed notice, whose tap loads
                // again. "删除" still deletes the message of the id given.
                if (!s.pms_)
                    s.failed_.show(*s.view(), frame::LoadFailedNotice::centredIn(s.view()->bounds()));
                return;
            }
            s.failed_.hide();
            // Stored before drawView runs, since that reads the text and the date from pms_.
            s.pms_ = std::move(pms);
            s.drawView();
        });
}

void MessageDetailViewController::drawView() {
    // Each draw builds a new box; without this a second load would lay one over the other.
    if (box_) box_->removeFromSuperview();
    const double width = InitData::Width();
    const std::string text = pms_ ? pms_->message : std::string();
    gfx::Size size = ui::measureText(text, kTextFont, {width - 34, kMaxTextHeight});
    size.height = std::min(size.height, kMaxTextHeight);
    // The 55 is 20 above the text, 5 between text and date, 14 for the date and 16 below. Text 60
    // high gives a box of 115 with the date from 85 to 99.
    box_ = ui::makeBox(ui::Rect(0, 0, width, size.height + 55), {.background = gfx::Color::white()});
    view()->addSubview(box_);
    if (!pms_) return;
    auto label = ui::makeLabel(ui::Rect(17, 20, size.width, size.height), "",
                               {kTextFont, gfx::Color::rgb(53, 53, 53), gfx::TextAlign::Left, 0});
    label->setAttributedText(InitData::getMutableAttributedStringWithString(text));
    box_->addSubview(label);
    // The whole date: the label ends 20 from the right edge and grows leftwards from its 80 points.
    const gfx::Font dateFont = gfx::Font::system(13);
    const double dateWidth = std::max(80.0, ui::measureText(pms_->dateline, dateFont).width);
    box_->addSubview(ui::makeLabel(ui::Rect(width - 20 - dateWidth, size.height + 25, dateWidth, 14),
                                   pms_->dateline, {dateFont, gfx::Color::rgb(105, 105, 105)}));
}

void MessageDetailViewController::cleanButClick() {
    // The message of the id given, never a pmid of 0 (which the service reads as a page request).
    const int pmid = messageID_;
    if (pmid <= 0) return;
    const T_User member = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [member, pmid] { return T_Interface().pmsByUsername(member.username, member.userpwd, 0, 0, pmid); },
        [](MessageDetailViewController& s, const std::optional<std::vector<T_Pms>>& done) {
            // Without an answer the screen stays open, so the deletion can be tried again.
            if (!done) return;
            InitData::netAlert("删除成功");
            if (auto stack = s.myNavigationController()) stack->dismissViewController();
        });
}
