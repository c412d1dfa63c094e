#pragma once
#include <array>
#include <memory>
#include <optional>

#include "frame/CutImageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_CompanyCenter.h"

namespace ui {
class Button;
class Label;
class TextField;
class View;
}  // namespace ui

// "企业中心": the home of a logged-in company. A top block with the logo (tap to change it), the
// name with its edit button and four facts; three menu buttons (publish a job, manage jobs, search
// resumes); seven rows tagged 1 to 7: the four resume lists with their counters, phone verification
// with its state, password change and logout. The summary is loaded each time the screen comes to
// the top (a load that brings none keeps what shows; before any, the phone row says the load
// failed); a company without a profile is sent to the profile form.
class CompanyCenterViewController : public SuperViewController, public cutImageDelegate {
  public:
    enum Menu { PublishMenu = 1, ManageMenu = 2, SearchMenu = 3 };
    enum RowTag { Applications = 1, Downloaded, Interviews, Favourites, Phone, Password, Logout };

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The cropped logo: uploaded at once, shown once the service took it.
    void getCutImage(const gfx::Image& image) override;

  private:
    // A menu button's tap (Menu), a row's tap (RowTag), the logo and the edit button.
    void menuSelected(int tag);
    void selectedThis(int tag);
    void logoButClick();
    void editButClicked();

    void drawView();
    void drawTop();
    void drawMenu();
    void drawRows();
    void layoutRows();
    void downLoadPic();
    void getCompanyCenterInfo();
    void summaryArrived(std::optional<T_CompanyCenter> summary);
    void show(const T_CompanyCenter& summary);
    void showCount(ui::Label& badge, int count);
    void getAddMode();
    void openScreen(const ui::ViewControllerPtr& screen);
    void logout();
    bool isTop() const;
    bool onStack() const;

    std::optional<T_CompanyCenter> companyCenter_;
    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::Button> logoBut_;
    std::shared_ptr<ui::TextField> nameField_;
    std::shared_ptr<ui::Button> editBut_;
    std::array<std::shared_ptr<ui::Label>, 4> facts_;
    std::array<std::shared_ptr<ui::Label>, 4> badges_;
    std::shared_ptr<ui::Label> phoneLabel_;
    std::array<std::shared_ptr<ui::Button>, 3> menu_;
    std::array<std::shared_ptr<ui::View>, 7> rows_;
    std::array<std::shared_ptr<ui::View>, 7> lines_;
    std::array<std::shared_ptr<ui::View>, 2> bands_;
    // The phone row's notice while no summary has come.
    frame::LoadFailedNotice failed_{[this] { getCompanyCenterInfo(); }};
};
