#pragma once
#include <memory>
#include <optional>

#include "frame/CutImageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_UserCenter.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// "会员中心": the home of a logged-in person. A header with the member's photo (tap to change it) and
// user name, and seven menu rows tagged 200 to 206: personal data, resume centre, favourite jobs,
// site messages, phone verification, password change and logout. The favourites and messages
// counters and the phone state are fetched each time the screen comes to the top; a fetch that brings
// nothing keeps what they showed (before any, the phone row says the load failed).
class UserCenterViewController : public SuperViewController, public cutImageDelegate {
  public:
    static constexpr int kFirstRowTag = 200;
    static constexpr int kLogoutTag = 206;

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The cropped photo: uploaded at once, shown when the service took it.
    void getCutImage(const gfx::Image& image) override;

  private:
    // A tap on the row tagged `tag`.
    void selectThis(int tag);
    // Logs the stored member out (on the main thread); when the service agrees, forgets the member,
    // shows the tab bar and puts a new login screen in this screen's place.
    void logout();
    // The photo button: opens the photo source and crop screen.
    void getPicture();

    void drawView();
    void downLoadPic();
    void getUserInfo();
    void showCounters(const std::optional<T_UserCenter>& centre);
    void showCount(ui::Label& badge, int count);

    std::shared_ptr<ui::Button> imgBut_;
    std::shared_ptr<ui::Label> collectLabel_;
    std::shared_ptr<ui::Label> numberLabel_;
    std::shared_ptr<ui::Label> authenLabel_;
    // Whether the counters and the phone state show what the service said.
    bool countersShown_ = false;
    frame::LoadFailedNotice failed_{[this] { getUserInfo(); }};
};
