/*
 * Adds the publishing form's own rows below the common ones and tells the base class where to read
 * them.
 */
#include "resume/PublicResumeViewController.h"

#include "base/Text.h"
#include "ui/Label.h"

void PublicResumeViewController::viewDidLoad() {
    MicroResumeForm::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    drawCommonRows(10, nullptr);
    form_->addChooser(MicroForm::Chooser::Validity, "有效期", "请选择有效期", std::string());
    form_->addChooser(MicroForm::Chooser::LongText, "自我描述", "请输入自我描述", std::string());
    form_->addBand();
    form_->addText("联系电话", "请输入联系电话", std::string());
    form_->addBand();
    form_->addText("管理密码", "请输入管理密码", std::string(), true);
    form_->finish();
}

T_Resume PublicResumeViewController::collect() const {
    // Rows count from 0 and bands don't count: validity is 6, phone 8, password 9.
    return collectRows(6, 8, 9);
}
