/*
 * Shows the form for one spare-time skill and sends it to the service. loadLayout() builds the
 * controls and the constraints that place them; editing the description changes one constraint's
 * constant and has them applied again. The form moves by setting the whole view's y, once for the
 * edit itself and again if the keyboard would still cover the save button. One flag tells the hint
 * from typed text, and another lets a single save run at a time.
 */
#include "resume/AddLeisureSkillViewController.h"

#include <cmath>

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/T_Interface.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"
#include "ui/Make.h"

namespace {

constexpr double kMoveSeconds = 0.3;
const gfx::Color kPageGrey = gfx::Color::rgb(235, 235, 235);
const gfx::Color kDarkGrey = gfx::Color::rgb(53, 53, 53);

}  // namespace

// ---- the layout: the views and rules of the form's layout file, built in code

void AddLeisureSkillViewController::loadLayout() {
    using ui::LayoutAttribute;
    using ui::LayoutConstraint;
    // The frames given to the controls below are starting values; the rules applied at the end of
    // this method decide the final places.
    ui::View& root = *view();
    root.setBackgroundColor(kPageGrey);

    // The white card: both fields lie over it (it takes no touches, so they stay theirs).
    btn_done = ui::makeButton(ui::Rect(15, 15, 290, kCardHeight), "", {},
                              {.background = gfx::Color::white(), .cornerRadius = 5});
    // The card is a button used as a plain background, so its touches are switched off.
    btn_done->setUserInteractionEnabled(false);
    root.addSubview(btn_done);

    textField_skillName =
        ui::makeTextField(ui::Rect(25, 25, 270, 36), "技能名称", {gfx::Font::system(15), kDarkGrey});
    textField_skillName->setDelegate(ui::shared(this));
    root.addSubview(textField_skillName);
    auto line = ui::makeBox(ui::Rect(25, 61, 270, 1), {.background = kPageGrey});
    line->setUserInteractionEnabled(false);
    root.addSubview(line);

    textView_skilldesc = ui::make<ui::TextView>(ui::Rect(25, 67, 270, 128));
    textView_skilldesc->setFont(gfx::Font::system(14));
    textView_skilldesc->setDelegate(ui::shared(this));
    root.addSubview(textView_skilldesc);

    btn_addSkill = ui::makeButton(ui::Rect(15, 235, 290, 40), "保存",
                                  {gfx::Font::boldSystem(16), gfx::Color::white(), gfx::TextAlign::Center},
                                  {.background = gfx::Color::rgb(251, 86, 64), .cornerRadius = 8});
    btn_addSkill->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                            &AddLeisureSkillViewController::clickDone);
    root.addSubview(btn_addSkill);

    // The rules, in the order they are applied: the card first, then what follows it.
    btn_done_y = LayoutConstraint::make(*btn_done, LayoutAttribute::Top, &root, LayoutAttribute::Top, 1, 15);
    // Kept in a member because editing changes its constant. The description is 62 lower than the
    // card, so it goes from 138 to 168 when the card grows from 200 to 230, and the top of the
    // save button goes from 235 to 265.
    btn_done_AllHeight = LayoutConstraint::fixed(*btn_done, LayoutAttribute::Height, kCardHeight);
    // A rule that refers to another view reads that view's placed frame, so keep each view after
    // the one it hangs on: card, name, line, description, button.
    layout_ = {
        LayoutConstraint::fixed(*btn_done, LayoutAttribute::Left, 15),
        LayoutConstraint::make(*btn_done, LayoutAttribute::Width, &root, LayoutAttribute::Width, 1, -30),
        btn_done_y,
        btn_done_AllHeight,
        // The name: (10, 10, card width − 20, 36) in the card, a line under it.
        LayoutConstraint::make(*textField_skillName, LayoutAttribute::Left, btn_done.get(),
                               LayoutAttribute::Left, 1, 10),
        LayoutConstraint::make(*textField_skillName, LayoutAttribute::Top, btn_done.get(),
                               LayoutAttribute::Top, 1, 10),
        LayoutConstraint::make(*textField_skillName, LayoutAttribute::Width, btn_done.get(),
                               LayoutAttribute::Width, 1, -20),
        LayoutConstraint::fixed(*textField_skillName, LayoutAttribute::Height, 36),
        LayoutConstraint::make(*line, LayoutAttribute::Left, btn_done.get(), LayoutAttribute::Left, 1, 10),
        LayoutConstraint::make(*line, LayoutAttribute::Top, textField_skillName.get(),
                               LayoutAttribute::Bottom, 1, 0),
        LayoutConstraint::make(*line, LayoutAttribute::Width, btn_done.get(), LayoutAttribute::Width, 1, -20),
        // The description: from y 52 of the card to 10 points above its bottom, 10-point margins.
        LayoutConstraint::make(*textView_skilldesc, LayoutAttribute::Left, btn_done.get(),
                               LayoutAttribute::Left, 1, 10),
        LayoutConstraint::make(*textView_skilldesc, LayoutAttribute::Top, btn_done.get(),
                               LayoutAttribute::Top, 1, 52),
        LayoutConstraint::make(*textView_skilldesc, LayoutAttribute::Width, btn_done.get(),
                               LayoutAttribute::Width, 1, -20),
        LayoutConstraint::make(*textView_skilldesc, LayoutAttribute::Height, btn_done.get(),
                               LayoutAttribute::Height, 1, -62),
        // "保存": 20 points under the card.
        LayoutConstraint::fixed(*btn_addSkill, LayoutAttribute::Left, 15),
        LayoutConstraint::make(*btn_addSkill, LayoutAttribute::Top, btn_done.get(), LayoutAttribute::Bottom,
                               1, 20),
        LayoutConstraint::make(*btn_addSkill, LayoutAttribute::Width, &root, LayoutAttribute::Width, 1, -30),
        LayoutConstraint::fixed(*btn_addSkill, LayoutAttribute::Height, 40),
    };
    relayout();
    // Needs the text view made above; it puts the hint in until setSkill() brings a text.
    showDescription("");
}

void AddLeisureSkillViewController::relayout() {
    ui::applyConstraints(layout_);
}

// ---- life

void AddLeisureSkillViewController::viewDidLoad() {
    // The frame comes first because the card and the button take their widths from it: a view 320
    // wide gives 320 − 30 = 290.
    view()->setFrame(ui::Rect(0, 0, InitData::AllWidth(), InitData::AllHeight()));
    loadLayout();
    // The observers come after the layout, since their handlers use the controls without a null
    // test.
    registerKeyBoardNotification();
}

void AddLeisureSkillViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("闲余技能");
    // Clears whatever buttons the previous screen left in the shared bar.
    stack->setRightBtn({});
}

void AddLeisureSkillViewController::setSkill(const T_Skill& skill) {
    // The whole record is kept, but save() takes only its ID; the name and the description are
    // read back from the controls.
    skill_ = skill;
    textField_skillName->setText(skill.skill_name.value_or(""));
    showDescription(skill.skill_desc);
}

// ---- the description and its hint

void AddLeisureSkillViewController::showDescription(const std::string& text) {
    // The hint is real text inside the text view, so this flag, not a comparison of strings, tells
    // it from what the person wrote. Every change of the text made here must keep the flag in
    // step.
    hintShown_ = text.empty();
    textView_skilldesc->setText(hintShown_ ? std::string(kHint) : text);
    textView_skilldesc->setTextColor(hintShown_ ? gfx::Color::lightGray() : gfx::Color::black());
}

std::string AddLeisureSkillViewController::description() const {
    return hintShown_ ? std::string() : textView_skilldesc->text();
}

void AddLeisureSkillViewController::textViewDidBeginEditing(ui::TextView& text) {
    if (&text != textView_skilldesc.get()) return;
    // The animation holds the form weakly, so it neither keeps a closed form alive nor touches one
    // that is gone.
    std::weak_ptr<AddLeisureSkillViewController> weak = ui::weak(this);
    ui::View::animate(kMoveSeconds, [weak] {
        if (auto self = weak.lock()) {
            self->btn_done_AllHeight->setConstant(kCardHeightEditing);
            // A new constant moves nothing by itself; the rules have to be applied again, inside
            // the animation so that the change is animated.
            self->relayout();
        }
    });
    changeFrame();
    // Runs only while the hint is up, so text already written stays when the person comes back to
    // it.
    if (hintShown_) {
        hintShown_ = false;
        text.setText("");
        text.setTextColor(gfx::Color::black());
    }
}

void AddLeisureSkillViewController::textViewDidEndEditing(ui::TextView& text) {
    if (&text != textView_skilldesc.get()) return;
    std::weak_ptr<AddLeisureSkillViewController> weak = ui::weak(this);
    ui::View::animate(kMoveSeconds, [weak] {
        if (auto self = weak.lock()) {
            self->btn_done_AllHeight->setConstant(kCardHeight);
            self->relayout();
        }
    });
    resumeFrame();
    // An emptied description gets its hint back, which also sets the flag that makes description()
    // return "".
    if (text.text().empty()) showDescription("");
}

bool AddLeisureSkillViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// ---- moving out of the keyboard's way

void AddLeisureSkillViewController::registerKeyBoardNotification() {
    auto& center = base::NotificationCenter::defaultCenter();
    // The tokens end these observations when the form goes.
    keyboardShow_ = center.add(ui::kKeyboardWillShowNotification, nullptr,
                               [this](const base::Notification& n) { keyboardWillShow(n); });
    keyboardHide_ = center.add(ui::kKeyboardWillHideNotification, nullptr,
                               [this](const base::Notification& n) { keyboardWillHide(n); });
}

void AddLeisureSkillViewController::moveTo(double y) {
    // The target y is absolute, so moves do not add up: the latest one decides where the view
    // ends. The other three frame values are read when the block runs and stay as they are.
    std::weak_ptr<ui::View> screenView = view();
    ui::View::animate(kMoveSeconds, [screenView, y] {
        if (auto v = screenView.lock()) {
            const ui::Rect frame = v->frame();
            v->setFrame(ui::Rect(frame.x(), y, frame.width(), frame.height()));
        }
    });
}

void AddLeisureSkillViewController::changeFrame() {
    // Scales with the screen: a height of 568 gives −81, and 1136 gives −162.
    moveTo(-81 * InitData::AllHeight() / 568);
}

void AddLeisureSkillViewController::resumeFrame() {
    moveTo(0);
}

void AddLeisureSkillViewController::keyboardWillShow(const base::Notification& notification) {
    // Only the description needs this move; the name field sits at the top of the form.
    if (!textView_skilldesc->isFirstResponder()) return;
    const auto change = ui::KeyboardChange::from(notification);
    if (!change) return;
    const auto keyboardHeight = static_cast<int64_t>(change->endFrame.height());
    // How far the keyboard reaches above the bottom of the save button, in whole points. With a
    // keyboard of 253, a height of 504 and the button ending at 305, it is 253 − (504 − 305) = 54,
    // so the view goes to y −54. At 0 or below the button is clear and the view stays where
    // changeFrame() sent it.
    offset_ = static_cast<int64_t>(keyboardHeight - (InitData::Height() - btn_addSkill->frame().maxY()));
    if (offset_ >= 1) moveTo(-static_cast<double>(offset_));
}

void AddLeisureSkillViewController::keyboardWillHide(const base::Notification& notification) {
    (void)notification;
    // When the name field has the focus, neither the view nor offset_ is changed.
    if (textField_skillName->isFirstResponder()) return;
    if (offset_ >= 1) moveTo(0);
    // With the offset back at 0, a second call for the same keyboard does nothing; touchesBegan()
    // relies on this when it calls here directly.
    offset_ = 0;
}

void AddLeisureSkillViewController::touchesBegan(const ui::Touch& touch) {
    (void)touch;
    // Editing has to end first: while the name field still had the focus, the call below would
    // return at once.
    view()->endEditing(true);
    keyboardWillHide(base::Notification{});
}

// ---- the save

void AddLeisureSkillViewController::clickDone() {
    save();
}

void AddLeisureSkillViewController::save() {
    // Ignores further taps while a save is under way, so one skill is not sent twice.
    if (saving_) return;
    // Ending the edit before reading runs textViewDidEndEditing(), so an emptied description is
    // back to its hint and is read as "".
    view()->endEditing(true);
    skillDesc_ = description();
    skillName_ = textField_skillName->text();
    if (skillName_.empty()) {
        InitData::netAlert("请填写技能名称");
        return;
    }
    T_Skill record;
    record.skill_name = skillName_;
    record.skill_desc = skillDesc_;
    // The id is that of the skill given to setSkill(), or 0 when none was given. The record is
    // built afresh, so no other field of that skill is sent.
    record.ID = skill_.ID;
    // Set only after the name check, so a form stopped by an empty name can be saved again.
    saving_ = true;
    const T_User user = InitData::getUser().value_or(T_User{});
    frame::load(
        this,
        [username = user.username, password = user.userpwd, pid = InitData::getPid(), record] {
            return T_Interface().resumeUserLeisureSkillByUsername(username, password, pid, record).outcome;
        },
        [](AddLeisureSkillViewController& s, const Outcome& outcome) {
            if (outcome) {
                // Taken: the form is done and takes no further save.
                if (auto stack = s.myNavigationController()) stack->dismissViewController();
                return;
            }
            // Reopens the form for another try after any failure, whether the service refused or
            // no reply came.
            s.saving_ = false;
            // Refused: say so and keep every entry; no reply: the transport has alerted.
            if (outcome.kind == Outcome::Kind::Refused)
                InitData::netAlert(outcome.message.empty() ? "保存失败" : outcome.message);
        });
}
