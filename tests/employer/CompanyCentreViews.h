#pragma once
// The company centre as a person reads it: the menu's picture buttons, the rows by their texts with
// their badges and the phone state, the name, the facts, the logo and the edit button.
#include <array>
#include <string>

#include "employer/CompanyCenterViewController.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace centreviews {

// A menu button (CompanyCenterViewController::Menu), by the picture it shows.
inline ui::Button* menuButton(CompanyCenterViewController& centre, int menu) {
    static const char* const kPictures[3] = {"zhaopin.png", "guanli.png", "sousuo.png"};
    return testsupport::findButtonWithImageIn(kPictures[menu - 1], centre.view().get());
}

// A row (CompanyCenterViewController::RowTag), found by its text.
inline ui::View* row(CompanyCenterViewController& centre, int tag) {
    static const char* const kTexts[7] = {"应聘简历", "已下载的简历", "发起的面试邀请", "收藏的简历",
                                          "手机认证", "修改密码",     "退出登录"};
    ui::View* caption = testsupport::findTextIn(kTexts[tag - 1], centre.view().get());
    return caption ? caption->superview() : nullptr;
}

// The label a row shows at its right after its text: the counter badge of rows 1 to 4, the phone state
// of the phone row. The badge of an empty counter has no size.
inline ui::Label* rowValue(CompanyCenterViewController& centre, int tag) {
    ui::View* r = row(centre, tag);
    if (!r) return nullptr;
    int labels = 0;
    for (const auto& v : r->subviews()) {
        auto* label = dynamic_cast<ui::Label*>(v.get());
        if (label && ++labels == 2) return label;
    }
    return nullptr;
}
inline ui::Label* badge(CompanyCenterViewController& centre, int k) {
    return rowValue(centre, k + 1);
}
inline ui::Label* phoneLabel(CompanyCenterViewController& centre) {
    return rowValue(centre, CompanyCenterViewController::Phone);
}

// The company's name at the top.
inline ui::TextField* nameField(CompanyCenterViewController& centre) {
    return testsupport::findIn<ui::TextField>(centre.view().get());
}
inline ui::Button* editButton(CompanyCenterViewController& centre) {
    return testsupport::findButtonWithImageIn("edit.jpg", centre.view().get());
}
// The square logo at the top left.
inline ui::Button* logoButton(CompanyCenterViewController& centre) {
    for (auto* button : testsupport::findAllIn<ui::Button>(centre.view().get()))
        if (button->frame().size == ui::Size(95, 95)) return button;
    return nullptr;
}

// Fact k (nature, size, industry, address): the label after its caption.
inline ui::Label* fact(CompanyCenterViewController& centre, int k) {
    static const char* const kCaptions[4] = {"性质：", "规模：", "行业：", "地址："};
    ui::View* caption = testsupport::findTextIn(kCaptions[k], centre.view().get());
    if (!caption || !caption->superview()) return nullptr;
    const auto& around = caption->superview()->subviews();
    for (size_t i = 0; i + 1 < around.size(); ++i)
        if (around[i].get() == caption) return dynamic_cast<ui::Label*>(around[i + 1].get());
    return nullptr;
}

}  // namespace centreviews
