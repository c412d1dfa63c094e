/*
 * Keeps a copy of the service's keyword list in array_ and redraws the screen from it. Loading and
 * adding both pass the service's answer through takeList before anything is drawn, while a
 * deletion removes the entry from the copy once the service has agreed. known_ tells an empty list
 * from one that was never received. Whether textFieldView_ exists is the typing state: it decides
 * the label and action of the right bar button, so that button is rebuilt after the state changes.
 */
#include "account/ShieldingViewController.h"

#include <algorithm>

#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace {

// One request serves both changes: an entry with just a keyword adds it, an entry with its ID
// deletes it. The callers here look only at whether a list came back, not at its contents.
std::optional<std::vector<T_ShieldCompany>> shieldList(const T_User& member, int pid,
                                                       const std::optional<T_ShieldCompany>& entry) {
    return T_Interface().resumeShieldCompanyByUsername(member.username, member.userpwd, pid, entry);
}

// The outcome travels with the list because a missing list alone is ambiguous: it can mean an
// empty list or a failed request.
ShieldingViewController::Listed listOf(const T_User& member, int pid) {
    Outcome outcome;
    auto list = T_Interface().resumeShieldCompanyByUsername(member.username, member.userpwd, pid,
                                                            std::nullopt, &outcome);
    return {std::move(list), outcome.kind};
}

}  // namespace

void ShieldingViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
}

void ShieldingViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("设置屏蔽企业");
    showRightButton();
}

void ShieldingViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void ShieldingViewController::setPid(int pid) {
    pid_ = pid;
    if (loaded_) return;
    // Set when the load starts, not when it succeeds. A failed first load is repeated by a tap on
    // the notice, which calls loadList directly.
    loaded_ = true;
    loadList();
}

void ShieldingViewController::loadList() {
    frame::load(
        this, [member = InitData::getUser().value_or(T_User{}), pid = pid_] { return listOf(member, pid); },
        [](ShieldingViewController& s, Listed listed) {
            s.takeList(std::move(listed));
            s.drawView();
        });
}

void ShieldingViewController::takeList(Listed listed) {
    // No reply, or refused: the keywords shown stay (none is ever taken for "no keyword").
    if (!listed.list && listed.outcome != Outcome::Kind::Done) return;
    // Done without a list counts as an empty list: {no list, Done} sets known_ and empties array_,
    // while {no list, NoReply} has already returned and changed nothing.
    known_ = true;
    array_ = listed.list ? std::move(*listed.list) : std::vector<T_ShieldCompany>{};
}

void ShieldingViewController::showKnown() {
    if (known_) {
        failed_.hide();
        return;
    }
    // Before the service has given the list, the screen says that it failed and a tap asks again.
    failed_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
}

void ShieldingViewController::showRightButton() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto button = ui::makeButton(ui::Rect(0, 0, 40, 40), isTyping() ? "确定" : "添加",
                                 {gfx::Font::system(14), gfx::Color::white()});
    // The action is fixed when the button is made, so a button left over from the other state
    // would run the wrong method. Call this after each change of textFieldView_.
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      isTyping() ? &ShieldingViewController::sure : &ShieldingViewController::addShield);
    stack->setRightBtn({button});
}

void ShieldingViewController::drawView() {
    if (textFieldView_) {
        InitData::distory(textFieldView_);
        // isTyping reads this pointer, so it must be cleared before showRightButton runs below, or
        // the bar would still offer "确定".
        textFieldView_ = nullptr;
        textField_ = nullptr;
    }
    const double width = InitData::Width();
    if (!label_) {
        label_ = ui::makeLabel(ui::Rect(15, 20, width - 30, 40),
                               "如果不想让某家公司看到你的公开简历，可进行屏蔽设置，最多可以设置5个公司。",
                               {gfx::Font::system(13), gfx::Color::rgb(53, 53, 53), gfx::TextAlign::Left, 0});
    }
    // addShield takes the label off the view, and this puts the same label back.
    if (!label_->superview()) view()->addSubview(label_);
    showList(0);
    ui::Rect frame = label_->frame();
    // showList must run first: it makes the table when array_ holds entries, so the pointer is
    // valid here, and it sets the height used. Two keywords give a table 79 high and a label at
    // 89.
    frame.origin.y = array_.empty() ? 20 : mainTableView_->frame().maxY() + 10;
    label_->setFrame(frame);
    showRightButton();
    showKnown();
}

void ShieldingViewController::showList(double top) {
    // Once made, the table is kept; when the list becomes empty it only shrinks to height 0.
    if (!array_.empty() && !mainTableView_) {
        const double width = InitData::Width();
        mainTableView_ = ui::make<ui::TableView>(ui::Rect(0, top, width, 0));
        mainTableView_->setDataSource(ui::shared(this));
        mainTableView_->setDelegate(ui::shared(this));
        mainTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::SingleLine);
        mainTableView_->setSeparatorInset({});
        view()->addSubview(mainTableView_);
        // Added after the table, the two strips lie over its outer 15 pt and cover the ends of the
        // separator lines.
        viewLeft_ = ui::makeBox(ui::Rect(0, top, 15, 0), {.background = gfx::Color::white()});
        viewRight_ = ui::makeBox(ui::Rect(width - 15, top, 15, 0), {.background = gfx::Color::white()});
        view()->addSubview(viewLeft_);
        view()->addSubview(viewRight_);
    }
    if (!mainTableView_) return;
    mainTableView_->reloadData();
    placeTable(top);
}

void ShieldingViewController::placeTable(double top) {
    if (!mainTableView_) return;
    // One point less than the rows need, which cuts off the line under the last row: 3 keywords
    // give 119. With no keywords the result would be -1, so it is held at 0.
    const double height = std::max(0.0, static_cast<double>(array_.size()) * kCellHeight - 1);
    mainTableView_->setFrame(ui::Rect(0, top, InitData::Width(), height));
    viewLeft_->setFrame(ui::Rect(0, top, 15, height));
    viewRight_->setFrame(ui::Rect(InitData::Width() - 15, top, 15, height));
}

void ShieldingViewController::addShield() {
    // The limit counts the keywords the service gave: without its list there is nothing to count.
    if (!known_) {
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (label_) label_->removeFromSuperview();
    // Four keywords still let the typing row open; with five it stays closed.
    if (static_cast<int>(array_.size()) >= kMaxKeywords) {
        InitData::netAlert("已经添加了5个屏蔽字段");
        return;
    }
    // A row already open is kept, along with the text in it.
    if (textFieldView_) return;
    const double width = InitData::Width();
    textFieldView_ = ui::makeBox(ui::Rect(0, 0, width, 40), {.background = gfx::Color::white()});
    textField_ = ui::makeTextField(ui::Rect(20, 0, width - 40, 40), "",
                                   {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)});
    textFieldView_->addSubview(textField_);
    // The button covers the last 40 pt of the field and is added after it, so it lies on top. The
    // insets of 10 leave a 20 by 20 area for the picture.
    auto clear = ui::makeImageButton(ui::Rect(width - 20 - 40, 0, 40, 40), gfx::Image::named("cancel.png"));
    clear->setImageEdgeInsets({10, 10, 10, 10});
    clear->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &ShieldingViewController::clearBut);
    textFieldView_->addSubview(clear);
    view()->addSubview(textFieldView_);
    // Moves the list below the 40-pt typing row with a gap of 5; if no table has been made yet,
    // this does nothing.
    placeTable(45);
    showRightButton();
}

void ShieldingViewController::clearBut() {
    if (textField_) textField_->setText("");
}

void ShieldingViewController::sure() {
    if (!textField_) return;
    const std::string keyword = textField_->text();
    // A keyword of nothing but spaces shields nothing: it is asked for and not sent.
    if (keyword.find_first_not_of(" \t") == std::string::npos) {
        // The search also finds nothing in an empty text, so this one test covers both cases.
        InitData::netAlert("请输入屏蔽关键字");
        return;
    }
    frame::load(
        this,
        [member = InitData::getUser().value_or(T_User{}), pid = pid_, keyword] {
            // The change is sent before the list is fetched, so the list can already contain the
            // new keyword. It is fetched after a refusal as well, to show what the service holds
            // now.
            const bool added = shieldList(member, pid, T_ShieldCompany{.comkeyword = keyword}).has_value();
            return std::make_pair(added, listOf(member, pid));
        },
        [](ShieldingViewController& s, std::pair<bool, Listed> got) {
            s.takeList(std::move(got.second));
            if (got.first) {
                // Another reply may have redrawn the screen and removed the field in the meantime,
                // hence the test. The keyboard is dismissed before drawView discards the field.
                if (s.textField_) s.textField_->resignFirstResponder();
                s.drawView();
                return;
            }
            // Refused: the typing row stays, with what was typed, over the list as it now stands.
            s.showList(45);
        });
}

int ShieldingViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(array_.size());
}

std::optional<double> ShieldingViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kCellHeight;
}

ui::TableViewCellPtr ShieldingViewController::cellForRow(ui::TableView& table, const ui::IndexPath& at) {
    auto cell = ui::dequeue<ui::TableViewCell>(table, "tableSampleIdentifier");
    const size_t row = static_cast<size_t>(at.row);
    cell->textLabel().setText("    " + (row < array_.size() ? array_[row].comkeyword : std::string()));
    // The tag is the row plus 1, and customAlertViewbuttonClicked takes the 1 off again: the third
    // row has tag 3 and index 2.
    cell->setTag(at.row + 1);
    bool pressable = false;
    for (const auto& g : cell->gestureRecognizers())
        pressable |= g->className() == "LongPressGestureRecognizer";
    if (!pressable) {
        // One recogniser per cell, whether new or reused.
        auto press = std::make_shared<ui::LongPressGestureRecognizer>(
            base::whileAlive(ui::shared(this), [](ShieldingViewController& s, ui::GestureRecognizer& g) {
                // The cell is taken from the recogniser and its row is not captured, because a
                // reused cell may stand for a different row by then.
                if (g.view()) s.longPressToDo(*g.view());
            }));
        press->setMinimumPressDuration(1.0);
        cell->addGestureRecognizer(press);
    }
    return cell;
}

void ShieldingViewController::longPressToDo(ui::View& cell) {
    if (!selected_.expired()) return;  // this press (or another) already asks
    selected_ = cell.shared_from_this();
    auto alert = ui::make<CustomAlertView>();
    alert->setTag(kAlertTag);
    alert->setDelegate(ui::weak(this));
    alert->setDirection(0, "消息确认", std::string("你确定要删除当前屏蔽企业吗？"), {"确认", "取消"});
    view()->addSubview(alert);
}

void ShieldingViewController::customAlertViewbuttonClicked(int index) {
    const auto& subviews = view()->subviews();
    if (!subviews.empty() && subviews.back()->tag() == kAlertTag) subviews.back()->removeFromSuperview();
    // The cell is fetched before the reset, which would lose it. The reset happens on "取消" too;
    // otherwise longPressToDo would go on ignoring presses while the cell lives.
    const auto cell = selected_.lock();
    selected_.reset();
    if (index == 0 && cell) deleteContent(cell->tag() - 1);
}

void ShieldingViewController::deleteContent(int index) {
    // The list may have become shorter while the question was open.
    if (index < 0 || static_cast<size_t>(index) >= array_.size()) return;
    const T_ShieldCompany entry = array_[static_cast<size_t>(index)];
    // An entry without an id cannot be named to the service (it would read it as a new keyword).
    if (entry.ID <= 0) return;
    frame::load(
        this,
        [member = InitData::getUser().value_or(T_User{}), pid = pid_, entry] {
            return shieldList(member, pid, entry).has_value();
        },
        [id = entry.ID](ShieldingViewController& s, bool done) {
            if (!done) return;
            // Matched by ID and not by position, since another reply may have replaced the list
            // while this request was out.
            s.array_.erase(std::remove_if(s.array_.begin(), s.array_.end(),
                                          [id](const T_ShieldCompany& e) { return e.ID == id; }),
                           s.array_.end());
            s.drawView();
        });
}
