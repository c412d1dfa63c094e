#pragma once
#include <memory>
#include <string>

#include "frame/SuperViewController.h"

namespace ui {
class Label;
}

// The site introduction: a title, a rule and the body, which first holds the operating company's
// name and then the application's own introduction of the service.
class IntroduceViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Once the view is built: shows the built-in introduction in the body (justified, its size fitted
    // within the body's box) whatever the argument says; the argument only tells that the service
    // has an introduction.
    void setIntroduce(const std::string& introduce);

    // The built-in introduction of the service.
    static const std::string& introductionText();
    // What the body shows before the introduction is set.
    static const std::string& companyName();

  private:
    std::shared_ptr<ui::Label> body_;
};
