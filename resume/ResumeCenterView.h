#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

// What a resume card reports to the list that shows it.
class ResumeCenterViewDelegate {
  public:
    virtual ~ResumeCenterViewDelegate() = default;
    virtual void privacySet() = 0;
    // An action button, by index (0 edit, 1 preview, 2 refresh, 3 visibility, 4 shielding, 5 delete).
    virtual void butClicked(int index) = 0;
    virtual void haveApplyClicked() = 0;
    virtual void careMeClicked() = 0;
    virtual void inviteClicked() = 0;
    // The card's photo button.
    virtual void getPicture(ui::Button& picture) = 0;
};

// One resume as a full-page card: a white panel with the photo, the visibility button, the title,
// the refresh and creation times and three counters, and below it six action buttons in two rows.
// It is built with sample texts; the list fills it through the setters.
class ResumeCenterView : public ui::View {
  public:
    static constexpr int kActionTagBase = 255;

    explicit ResumeCenterView(const ui::Rect& frame);
    std::string className() const override { return "ResumeCenterView"; }

    void setDelegate(std::weak_ptr<ResumeCenterViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void setTitle(const std::string& title);
    // "刷新时间   " followed by the text.
    void setUpdateTime(const std::string& time);
    // Appended to the create label's current text.
    void setCreatTime(const std::string& time);
    void setPrivacySetTitle(const std::string& title);
    void setHaveApply(const std::string& count);
    void setCareMe(const std::string& count);
    void setInvite(const std::string& count);
    // The photo of the address, from the image file cache (downloaded first on a miss), at once on the
    // calling thread; nothing changes when no picture comes back.
    void setPicture(const std::string& url);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& updateLabel() const { return updateLabel_; }
    const std::shared_ptr<ui::Label>& creatLabel() const { return creatLabel_; }
    const std::shared_ptr<ui::Label>& haveApplyLa() const { return haveApplyLa_; }
    const std::shared_ptr<ui::Label>& careMeLa() const { return careMeLa_; }
    const std::shared_ptr<ui::Label>& inviteLa() const { return inviteLa_; }
    const std::shared_ptr<ui::Button>& picture() const { return picture_; }
    const std::shared_ptr<ui::Button>& privacySetButton() const { return privacySet_; }

  protected:
    void didMake() override;

  private:
    void getPicture();
    void privacyTapped();
    void butClicked(ui::Control& button);

    std::shared_ptr<ui::Label> titleLabel_, updateLabel_, creatLabel_, haveApplyLa_, careMeLa_, inviteLa_;
    std::shared_ptr<ui::Button> picture_, privacySet_;
    std::weak_ptr<ResumeCenterViewDelegate> delegate_;
};
