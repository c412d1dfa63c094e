#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "frame/SuperViewController.h"
#include "records/T_Skill.h"
#include "resume/SectionForms.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class LayoutConstraint;
}  // namespace ui

// "闲余技能": adds one spare-time skill (a name and a free description) to the current resume, or edits
// the one handed over by setSkill (before or after the push). The view is built in code as its layout
// file would describe it and reached through the file's outlets: a white card holding the name field
// and the description, and "保存" under it, placed by layout constraints. No bar buttons.
//
// While the description is edited the card grows to 230 and the view moves up (y = −81 × AllHeight /
// 568), then out of the keyboard's way by the bottom of "保存"; ending the edit brings back 200 and
// y 0. The save refuses an empty name ("请填写技能名称") without sending, sends an untouched
// description (the hint) as empty, closes the form only when the service took the skill, and
// otherwise alerts the refusal ("保存失败" when it has no message) and keeps every entry.
class AddLeisureSkillViewController : public SuperViewController,
                                      public SkillFormEntry,
                                      public ui::TextViewDelegate,
                                      public ui::TextFieldDelegate {
  public:
    static constexpr const char* kHint = "具体技能描述（比如：周末时间闲余，已通过钢琴十级）";
    static constexpr double kCardHeight = 200;
    static constexpr double kCardHeightEditing = 230;

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The skill edited: its id is sent with the save; the name field and the description show it.
    void setSkill(const T_Skill& skill) override;
    const T_Skill& editedSkill() const { return skill_; }

    // A touch outside the controls ends all editing.
    void touchesBegan(const ui::Touch& touch) override;

    // ---- text delegates
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    // "保存" (the layout wires btn_addSkill here), then the save.
    void clickDone();
    // The save itself, once the name is there.
    void save();

    // ---- the keyboard and the moves of the form
    void registerKeyBoardNotification();
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);
    // The view up by 81 points of a 568-point screen / back to y 0 (0.3 s).
    void changeFrame();
    void resumeFrame();

    // Builds the layout file's views and rules; the outlets are set here.
    void loadLayout();
    // Makes every rule of the layout hold again (after a constant changed).
    void relayout();
    // The description's text as the person wrote it ("" while it shows the hint).
    std::string description() const;
    void showDescription(const std::string& text);
    void moveTo(double y);

    // ---- outlets of the layout
    std::shared_ptr<ui::TextField> textField_skillName;
    std::shared_ptr<ui::TextView> textView_skilldesc;
    std::shared_ptr<ui::Button> btn_addSkill;
    std::shared_ptr<ui::Button> btn_done;
    std::shared_ptr<ui::LayoutConstraint> btn_done_y;
    std::shared_ptr<ui::LayoutConstraint> btn_done_AllHeight;

    T_Skill skill_;
    std::string skillName_, skillDesc_;
    int64_t offset_ = 0;
    bool hintShown_ = false;
    bool saving_ = false;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> layout_;
    // Last members: the observations end before anything else of the form goes.
    base::NotificationCenter::Token keyboardShow_, keyboardHide_;
};
