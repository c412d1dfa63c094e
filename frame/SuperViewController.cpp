/*
 * Colours the view that the base loadView() builds, so that call comes first.
 */
#include "frame/SuperViewController.h"

#include "ui/Screen.h"

SuperViewController::SuperViewController() = default;
SuperViewController::~SuperViewController() = default;

void SuperViewController::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(backgroundColor());
}
