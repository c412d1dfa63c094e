#include "account/AboutUsViewController.h"

#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

void AboutUsViewController::viewDidLoad() {
    auto row = ui::makeButton(ui::Rect(0, 20, InitData::Width(), 44), "欢迎页", {},
                              {.background = ui::Color::white()});
    row->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &AboutUsViewController::selectThis);
    view()->addSubview(row);
}

void AboutUsViewController::selectThis() {
    record("selectThis");
    auto stack = myNavigationController();
    auto guide = ui::ClassRegistry::make("GuideViewController");
    if (stack && guide) stack->pushAndDisplayViewController(guide);
}
