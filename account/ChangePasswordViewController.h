#pragma once
#include <string>

#include "frame/ScreenStub.h"

// Stand-in of the password change: checks the three entries, changes the stored member's password
// at the service (a person's or a company's) and, when that is done, closes and keeps the new
// password with the member.
class ChangePasswordViewController : public ScreenStub {
  public:
    // 0 a person (as made), 1 a company.
    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    // The "确定" button with the old password, the new one and its repetition.
    void sureButClick(const std::string& oldPwd, const std::string& newPwd, const std::string& repeated);

  private:
    int type_ = 0;
};
