/*
 * Shows a picture and a button that leads to the registration form. The form is told the member
 * type through setType before it goes on the stack, so the type is set by the time it is shown.
 */
#include "account/RegisterMainViewController.h"

#include <algorithm>

#include "account/RegisterViewController.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

void RegisterMainViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    ui::View& root = *view();
    root.setBackgroundColor(gfx::Color::pattern(gfx::Image::named("color.jpg")));
    const double width = root.bounds().width();
    const double height = root.bounds().height();
    // Keeps 80 units free at the bottom, and does not go below zero on a very low view.
    const double above = std::max(height - 80, 0.0);
    // The largest square that fits: at 320 by 480, above is 400 and side is 320, so the picture
    // starts at 0, 40.
    const double side = std::min(width, above);
    root.addSubview(ui::makeImageView(gfx::Rect((width - side) / 2, (above - side) / 2, side, side),
                                      gfx::Image::named("mainImg.png")));
    // At a height of 480 the button spans 336 to 380 and overlaps the picture, which is why it is
    // added later.
    auto person = ui::makeImageButton(gfx::Rect((width - 130) / 2, height - 100 - 44, 130, 44),
                                      gfx::Image::named("gerenzhuce.jpg"));
    person->setImage(gfx::Image::named("gerenzhuceSelected.jpg"), ui::StateHighlighted);
    person->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &RegisterMainViewController::gerenzhuce);
    root.addSubview(person);
}

void RegisterMainViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("注册");
}

void RegisterMainViewController::gerenzhuce() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto form = ui::make<RegisterViewController>();
    form->setType(2);
    // Replaces this screen, so going back from the form does not return to the choice.
    stack->popAndPushViewController(form);
}

void RegisterMainViewController::qiyezhuce() {
    auto stack = myNavigationController();
    if (!stack) return;
    auto form = ui::make<RegisterViewController>();
    form->setType(1);
    // Here the form goes on top and this screen stays beneath it, unlike the form of type 2.
    stack->pushAndDisplayViewController(form);
}
