#pragma once
#include "frame/SuperViewController.h"

// "注册": the registration choice. Its one button opens the e-mail registration of a person in the
// choice's place; the registration of a company is reached by no control.
class RegisterMainViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Puts the company registration form in this screen's place. No control of the screen calls it.
    void qiyezhuce();

  private:
    // The person button: the person registration form in this screen's place.
    void gerenzhuce();
};
