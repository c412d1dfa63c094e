#include "resume/ResumeCenterViewController.h"

#include "ui/Button.h"
#include "ui/Make.h"

void ResumeCenterViewController::viewCanBeSee() {
    ScreenStub::viewCanBeSee();
    record("drawView");
    if (auto stack = myNavigationController()) {
        stack->setRightBtn({ui::makeButton(ui::Rect(0, 0, 50, 30), "创建", {.color = ui::Color::white()})});
    }
}

void ResumeCenterViewController::viewCannotBeSee() {
    ScreenStub::viewCannotBeSee();
    if (ui::View* above = view()->superview()) above->setUserInteractionEnabled(true);
}
