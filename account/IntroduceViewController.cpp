/*
 * Shows a fixed page of text whose body is filled in two steps. viewDidLoad() builds the page with
 * the company name as the body, and setIntroduce() later swaps in the long text and fits the label
 * to it. Both texts come from static functions, so they can be read without a screen.
 */
#include "account/IntroduceViewController.h"

#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/Make.h"

const std::string& IntroduceViewController::companyName() {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid between calls.
    static const std::string name = "星河岭网络科技有限公司";
    return name;
}

const std::string& IntroduceViewController::introductionText() {
    static const std::string text =
        "Kelvaro招聘(www.kelvaro.example)是由星河岭网络科技有限公司开发并运营的本地招聘服务平台，"
        "公司扎根于青屿市，多年来专注于区域人力资源信息服务。平台以打造本地一站式招聘系统为目标，"
        "把应届毕业生、各类技术人才与本地企业紧密连接在一起：求职者可以随时浏览最新职位、制作并投递简历、"
        "录制视频简历，让用人单位更直观地了解自己；企业可以发布职位、搜索人才、管理收到的申请，"
        "并通过招聘会和微招聘快速找到合适的员工。我们还提出了“闲时技能”的理念，鼓励每个人把业余时间"
        "和一技之长分享出来，让技能在需要它的地方发挥价值，也为求职者带来更多收入和机会。"
        "Kelvaro招聘将始终坚持真实、高效、便捷的服务原则，不断完善产品功能，提升服务品质，"
        "努力成为青屿市求职者和企业最信赖的招聘伙伴。欢迎您加入我们，一起开启新的职业旅程！";
    return text;
}

void IntroduceViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    const double width = view()->bounds().width();
    view()->addSubview(ui::makeLabel(ui::Rect(20, 20, width - 40, 20), "Kelvaro招聘",
                                     {gfx::Font::system(15), gfx::Color::rgb(255, 128, 0)}));
    view()->addSubview(
        ui::makeBox(ui::Rect(15, 40, width - 30, 1), {.background = gfx::Color::rgb(200, 200, 200)}));
    // The body starts with the height that remains below y 50, which is the room setIntroduce()
    // measures the text in.
    body_ = ui::makeLabel(ui::Rect(20, 50, width - 40, InitData::Height() - 50), companyName(),
                          {gfx::Font::system(13), gfx::Color::rgb(53, 53, 53), gfx::TextAlign::Left, 0});
    body_->setLineBreakMode(gfx::LineBreak::CharWrap);
    view()->addSubview(body_);
}

void IntroduceViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("网站介绍");
}

void IntroduceViewController::setIntroduce(const std::string& introduce) {
    (void)introduce;  // the service's text is not shown
    // A call before the view is built is dropped, not remembered: the body then shows the company
    // name until a later call.
    if (!isViewLoaded() || !body_) return;
    body_->setAttributedText(InitData::getMutableAttributedStringWithString(introductionText()));
    const ui::Rect box = body_->frame();
    const ui::Size needed = ui::measureText(introductionText(), body_->font(),
                                            ui::Size(box.width(), box.height()), gfx::LineBreak::WordWrap);
    body_->setFrame(ui::Rect(box.x(), box.y(), needed.width, needed.height));
}
