#pragma once
#include <memory>
#include <string>

#include "AccountFixture.h"
#include "account/PhoneRegistViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace accounttest {

// The phone registration of a person pushed on the Mine tab, and its code button.
class PhoneFixture : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        launchApp();
        screen = ui::make<PhoneRegistViewController>();
        screen->setType(2);
        mine()->pushAndDisplayViewController(screen);
        settle();
        codeLabel = dynamic_cast<ui::Label*>(text("获取验证码", screen->view().get()));
        // The transparent button lies right over its label.
        if (codeLabel) {
            const auto& row = codeLabel->superview()->subviews();
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                if (row[i].get() == codeLabel) codeButton = dynamic_cast<ui::Button*>(row[i + 1].get());
            }
        }
        ASSERT_NE(codeButton, nullptr);
    }
    void TearDown() override {
        screen.reset();
        AccountFixture::TearDown();
    }
    static Service codeSent(const std::string& code) {
        return Service::status(
            1, {{"mobile_rand", code}, {"send_time", "1700000000"}, {"verify_mobile", "13800000000"}});
    }
    // Taps the code button as a person would (it must take taps).
    void askForCode() { tap(codeButton); }

    std::shared_ptr<PhoneRegistViewController> screen;
    ui::Label* codeLabel = nullptr;
    ui::Button* codeButton = nullptr;
};

}  // namespace accounttest
