/*
 * Lists the entries of one resume section, picked by a type of 3, 4, 6 or 7, and lets the person
 * add, edit and delete them. Each time the screen comes to the top it loads the list, and nextPage
 * takes the answer into array_, from which the table is built. The type selects the request, the
 * bar title, the delete question and the form, while a variant carries the four record kinds
 * through shared code. A long press goes from the cell to the list by tag, then through a
 * confirmation to a blocking delete. setPid has to come before the screen appears.
 */
#include "resume/EducationArrayViewController.h"

#include <algorithm>
#include <utility>

#include "base/OwnedTimer.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/MainThreadRequest.h"
#include "net/T_Interface.h"
#include "resume/SectionForms.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

// ---- the row

EducationTableViewCell::EducationTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default) {}

// Adds new views and a new recognizer without removing earlier ones, so it needs a fresh cell,
// which cellForRow gives it. The layout assumes a row 55 high, with the dividing line in the last
// point, at y 54.
void EducationTableViewCell::setTitle(const std::string& title, const std::string& start,
                                      const std::string& end, int type) {
    const double width = InitData::Width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::View& content = contentView();
    content.addSubview(ui::makeLabel(ui::Rect(20, 10, 200, 20), title,
                                     {gfx::Font::system(15), gfx::Color::rgb(53, 53, 53)}));
    content.addSubview(ui::makeLabel(ui::Rect(20, 30, 270, 16), type == 3 ? start : start + "到" + end,
                                     {gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)}));
    content.addSubview(ui::makeImageView(ui::Rect(width - 40, 15, 20, 25), gfx::Image::named("go.png")));
    content.addSubview(
        ui::makeBox(ui::Rect(15, 54, width - 30, 1), {.background = gfx::Color::rgb(235, 235, 235)}));
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(base::whileAlive(
        ui::shared(this), [](EducationTableViewCell& c, ui::GestureRecognizer&) { c.longPressToDo(); }));
    press->setMinimumPressDuration(1.0);
    addGestureRecognizer(press);
    sign_ = true;
}

// A recognizer can call its handler more than once during one press, so sign_ drops at the first
// report and later calls do nothing. Only setTitle sets it again, which happens when a reload
// builds a new cell.
void EducationTableViewCell::longPressToDo() {
    if (!sign_) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    sign_ = false;
    delegate->longPressToDo(tag());
}

// ---- the list

namespace {

using Entry = EducationArrayViewController::Entry;

// The numbers 3, 4, 6 and 7 recur in deleteQuestion, formName, request, onlyId and cellForRow, so
// a further section has to be added to each of them and to the Entry variant.
const char* barTitle(int type) {
    switch (type) {
        case 3:
            return "闲余技能";
        case 4:
            return "工作经历";
        case 6:
            return "教育经历";
        case 7:
            return "培训经历";
        default:
            return "";
    }
}

const char* deleteQuestion(int type) {
    switch (type) {
        case 3:
            return "确定要删除该条闲余技能吗？";
        case 4:
            return "确定要删除当前工作经历吗？";
        case 6:
            return "确定要删除当前教育经验吗？";
        case 7:
            return "确定要删除该条培训经历吗？";
        default:
            return "";
    }
}

// These are keys for the class registry, so each must equal the name its form is registered under.
// The compiler cannot check that, and pushForm opens nothing when no form is made.
const char* formName(int type) {
    switch (type) {
        case 3:
            return "AddLeisureSkillViewController";
        case 4:
            return "WordViewController";
        case 6:
            return "EducationViewController";
        case 7:
            return "TrainViewController";
        default:
            return "";
    }
}

// Works on whichever record the variant holds, which requires each kind in Entry to have an ID
// that converts to int.
int idOf(const Entry& e) {
    return std::visit([](const auto& r) { return static_cast<int>(r.ID); }, e);
}

}  // namespace

// Private to the class, so the free functions below cannot name it. They return Sent instead, and
// getArray moves the two fields across.
struct EducationArrayViewController::Listed {
    Outcome outcome;
    std::vector<Entry> entries;
};

namespace {

struct Sent {
    Outcome outcome;
    std::vector<Entry> entries;
};

// Turns the service's typed list into variants, so that the code after it handles one type for the
// four sections.
template <class R>
Sent taken(T_Interface::SectionEntries<R> got) {
    Sent s{std::move(got.outcome), {}};
    for (auto& e : got.entries) s.entries.emplace_back(std::move(e));
    return s;
}

// The section's request: no entry lists, an entry with only its id deletes.
Sent request(int type, const T_User& m, int pid, const std::optional<Entry>& entry) {
    T_Interface api;
    switch (type) {
        case 3: {
            std::optional<T_Skill> e;
            // std::get throws when the entry is of another kind than the type says, so both must
            // belong to the same section. onlyId keeps to this by building its record from the
            // same type.
            if (entry) e = std::get<T_Skill>(*entry);
            return taken(api.resumeUserLeisureSkillByUsername(m.username, m.userpwd, pid, e));
        }
        case 4: {
            std::optional<T_Work> e;
            if (entry) e = std::get<T_Work>(*entry);
            return taken(api.resumeWorkByUsername(m.username, m.userpwd, pid, e));
        }
        case 6: {
            std::optional<T_Education> e;
            if (entry) e = std::get<T_Education>(*entry);
            return taken(api.resumeEducationByUsername(m.username, m.userpwd, pid, e));
        }
        case 7: {
            std::optional<T_Training> e;
            if (entry) e = std::get<T_Training>(*entry);
            return taken(api.resumeTrainByUsername(m.username, m.userpwd, pid, e));
        }
        default:
            // A type outside the four sends nothing and counts as a refusal, so callers take their
            // failure path.
            return Sent{Outcome::refused(""), {}};
    }
}

// A record of the section's kind holding only `id`.
Entry onlyId(int type, int id) {
    switch (type) {
        case 3:
            return T_Skill{.ID = id};
        case 4:
            return T_Work{.ID = id};
        case 6:
            return T_Education{.ID = id};
        default:
            return T_Training{.ID = id};
    }
}

void alertRefusal(const Outcome& outcome) {
    if (outcome.kind == Outcome::Kind::Refused && !outcome.message.empty())
        InitData::netAlert(outcome.message);
}

}  // namespace

void EducationArrayViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    // After a failed load a tap on the free area tries again.
    auto retry = std::make_shared<ui::TapGestureRecognizer>(
        base::whileAlive(ui::shared(this), [](EducationArrayViewController& s, ui::GestureRecognizer&) {
            if (s.failed_) s.getArray();
        }));
    // The recognizer covers the whole view, so touches have to go on to the rows beneath it;
    // otherwise a tap meant for a row could be cancelled.
    retry->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(retry);
}

void EducationArrayViewController::setPid(int pid, int type) {
    pid_ = pid;
    type_ = type;
}

// An answer that arrives after this still updates array_ and the table, but nextPage then neither
// opens nor pops a screen.
void EducationArrayViewController::viewCannotBeSee() {
    onTop_ = false;
}

// onTop_ is set before the load starts, so that the answer finds it true. The add button is put
// back on each return because pushForm may have taken it off the bar.
void EducationArrayViewController::viewCanBeSee() {
    onTop_ = true;
    getArray();
    if (auto stack = myNavigationController()) stack->setBarTitle(barTitle(type_));
    showAddButton();
}

void EducationArrayViewController::showAddButton() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto button =
        ui::makeButton(ui::Rect(0, 0, 40, 40), "添加", {gfx::Font::system(14), gfx::Color::white()});
    button->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &EducationArrayViewController::add);
    stack->setRightBtn({button});
}

void EducationArrayViewController::getArray() {
    failed_ = false;
    // Only the answer to the latest load counts. If load 1 is still out when load 2 starts, loads_
    // is 2 and the answer to load 1 is dropped, so a slow old list cannot replace a newer one.
    const int load = ++loads_;
    frame::load(
        this,
        [member = InitData::getUser().value_or(T_User{}), pid = InitData::getPid(), type = type_] {
            Sent s = request(type, member, pid, std::nullopt);
            return Listed{std::move(s.outcome), std::move(s.entries)};
        },
        [load](EducationArrayViewController& s, Listed listed) {
            if (load != s.loads_) return;  // a newer load is on its way
            s.nextPage(std::move(listed));
        });
}

// Settles one load: a failure keeps the earlier entries, a filled list is drawn, and an empty one
// opens the form for a first entry or, if that form was already opened, leaves the screen.
void EducationArrayViewController::nextPage(Listed listed) {
    if (!listed.outcome) {
        // Arms the retry tap from viewDidLoad. getArray clears it again, so taps during a load do
        // not start another.
        failed_ = true;
        alertRefusal(listed.outcome);
        // The entries shown stay; before any, the screen says that the load failed.
        if (!array_) notice_.show(*view(), frame::LoadFailedNotice::centredIn(view()->bounds()));
        return;
    }
    notice_.hide();
    // Has to be filled before add() below, since pushForm refuses a new skill while there is no
    // list.
    array_ = std::move(listed.entries);
    if (!array_->empty()) {
        formForEmpty_ = false;
        drawView();
        return;
    }
    if (tableView_) drawView();
    auto stack = myNavigationController();
    if (!stack || !onTop_) return;
    if (formForEmpty_) {
        // Back from the form opened for the empty section, which is still empty.
        stack->popViewControllers(1);
        return;
    }
    // Set before the form opens, so that coming back without a saved entry is read as giving up
    // and pops this list. Without it each return would open the form again.
    formForEmpty_ = true;
    add();
}

void EducationArrayViewController::drawView() {
    const double width = InitData::Width();
    if (!tableView_) {
        tableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, width, 0));
        tableView_->setDataSource(ui::shared(this));
        tableView_->setDelegate(ui::shared(this));
        tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        view()->addSubview(tableView_);
    } else {
        tableView_->reloadData();
    }
    const double rows = array_ ? static_cast<double>(array_->size()) : 0;
    // The table is as tall as its rows, up to the screen height less 30. Three entries give 3 × 55
    // = 165, and the hint below then sits at y 175.
    const double height = std::min(rows * kRowHeight, InitData::Height() - 30);
    tableView_->setFrame(ui::Rect(0, 0, width, height));
    if (!holdHintView_) {
        holdHintView_ = ui::makeBox(ui::Rect(20, 0, 250, 15), {});
        holdHintView_->addSubview(ui::makeImageView(ui::Rect(0, 0, 15, 15), gfx::Image::named("tixin.png")));
        holdHintView_->addSubview(ui::makeLabel(ui::Rect(20, 0, 200, 15), "长按可删除",
                                                {gfx::Font::system(12), gfx::Color::rgb(102, 102, 102)}));
        view()->addSubview(holdHintView_);
    }
    holdHintView_->setFrame(ui::Rect(20, height + 10, 250, 15));
}

int EducationArrayViewController::numberOfRows(ui::TableView&, int) {
    return array_ ? static_cast<int>(array_->size()) : 0;
}

std::optional<double> EducationArrayViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::TableViewCellPtr EducationArrayViewController::cellForRow(ui::TableView&, const ui::IndexPath& at) {
    // Built afresh each time: a row never keeps the views of another entry.
    auto cell = ui::make<EducationTableViewCell>();
    // The tag carries the row to the long press: row 2 gets 2102, and the list's longPressToDo
    // turns that back into 2.
    cell->setTag(at.row + kFirstTag);
    cell->setDelegate(ui::weak(this));
    if (!array_ || at.row < 0 || static_cast<size_t>(at.row) >= array_->size()) return cell;
    const Entry& e = (*array_)[static_cast<size_t>(at.row)];
    if (const auto* skill = std::get_if<T_Skill>(&e)) {
        cell->setTitle(skill->skill_name.value_or(""), skill->skill_desc, "", 3);
    } else if (const auto* work = std::get_if<T_Work>(&e)) {
        cell->setTitle(work->companyName, work->starttime, work->endtime, 4);
    } else if (const auto* edu = std::get_if<T_Education>(&e)) {
        cell->setTitle(edu->school, edu->starttime, edu->endtime, 6);
    } else if (const auto* train = std::get_if<T_Training>(&e)) {
        cell->setTitle(train->agency, train->starttime, train->endtime, 7);
    }
    return cell;
}

// One confirmation at a time: while alert_ is set, further long presses are ignored. The row is
// kept in currentIndex_ because the alert answers with a button index alone.
void EducationArrayViewController::longPressToDo(int tag) {
    if (alert_) return;
    currentIndex_ = tag - kFirstTag;
    if (tableView_) {
        for (const auto& cell : tableView_->visibleCells()) {
            if (cell->tag() != tag) continue;
            selectBack_ = ui::makeBox(ui::Rect(0, 0, InitData::Width(), cell->frame().size.height),
                                      {.background = gfx::Color::black().withAlpha(0.3)});
            cell->addSubview(selectBack_);
        }
    }
    alert_ = ui::make<CustomAlertView>();
    alert_->setDirection(0, "消息确认", std::string(deleteQuestion(type_)), {"确认", "取消"});
    alert_->setDelegate(ui::weak(this));
    view()->addSubview(alert_);
}

// Index 0 deletes and any other index only closes. Clearing alert_ lets the next long press
// through, and the closing reload builds new cells with sign_ set; without it a row would stop
// reporting long presses after a cancel.
void EducationArrayViewController::customAlertViewbuttonClicked(int index) {
    if (selectBack_) selectBack_->removeFromSuperview();
    selectBack_.reset();
    if (alert_) alert_->removeFromSuperview();
    alert_.reset();
    if (index == 0) deleteContent(currentIndex_);
    if (tableView_) tableView_->reloadData();
}

// Changes array_ only after the service has agreed, so a failed delete leaves the list as it was.
void EducationArrayViewController::deleteContent(int row) {
    if (!array_ || row < 0 || static_cast<size_t>(row) >= array_->size()) return;
    const int id = idOf((*array_)[static_cast<size_t>(row)]);
    const T_User member = InitData::getUser().value_or(T_User{});
    // Has to be alive while the request runs, since it permits a request on the main thread. The
    // screen waits here for the answer.
    const AllowMainThreadRequest shortWait(MainThreadRequest::SectionEntryDelete);
    const Sent sent = request(type_, member, InitData::getPid(), onlyId(type_, id));
    if (!sent.outcome) {
        alertRefusal(sent.outcome);
        return;
    }
    // Erases by id and does not load again. Deleting the last entry leaves an empty list, not an
    // absent one, so the table shrinks to height 0 and no form opens.
    array_->erase(
        std::remove_if(array_->begin(), array_->end(), [id](const Entry& e) { return idOf(e) == id; }),
        array_->end());
    drawView();
}

void EducationArrayViewController::add() {
    pushForm(std::nullopt);
}

void EducationArrayViewController::didSelectRow(ui::TableView&, const ui::IndexPath& at) {
    if (!array_ || at.row < 0 || static_cast<size_t>(at.row) >= array_->size()) return;
    pushForm((*array_)[static_cast<size_t>(at.row)]);
}

void EducationArrayViewController::pushForm(const std::optional<Entry>& entry) {
    auto stack = myNavigationController();
    if (!stack) return;
    // The skills' limit counts the entries the service gave: without its list there is nothing to count.
    if (type_ == 3 && !entry && !array_) {
        InitData::netAlert(frame::kLoadFirstText);
        return;
    }
    if (type_ == 3) {
        stack->setRightBtn({});
        // Four entries still allow a fifth, while five refuse a new one. Editing is not limited,
        // because entry is then set.
        if (!entry && array_ && array_->size() >= kMaxSkills) {
            auto alert = ui::make<ui::AlertView>("提醒", "闲余技能不能超过五条", nullptr, "确定");
            alert->show();
            return;
        }
    } else if (entry) {
        stack->setRightBtn({});
    }
    auto form = ui::ClassRegistry::make(formName(type_));
    if (!form) return;
    if (entry) {
        // The form is known only by its base type, so the cast finds the interface it offers, and
        // the variant check keeps std::get from throwing.
        if (auto* f = dynamic_cast<WorkFormEntry*>(form.get()); f && std::holds_alternative<T_Work>(*entry))
            f->setWork(std::get<T_Work>(*entry));
        if (auto* f = dynamic_cast<EducationFormEntry*>(form.get());
            f && std::holds_alternative<T_Education>(*entry))
            f->setEducation(std::get<T_Education>(*entry));
        if (auto* f = dynamic_cast<TrainFormEntry*>(form.get());
            f && std::holds_alternative<T_Training>(*entry))
            f->setTrain(std::get<T_Training>(*entry));
    }
    stack->pushAndDisplayViewController(form);
    if (entry) {
        // The skill form gets its entry after the push, the other three before it.
        if (auto* f = dynamic_cast<SkillFormEntry*>(form.get()); f && std::holds_alternative<T_Skill>(*entry))
            f->setSkill(std::get<T_Skill>(*entry));
    }
}
