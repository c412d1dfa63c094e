/*
 * Passes formBackground on unchanged; nothing from ScreenLoad.h is called.
 */
#include "browse/JobListViewController.h"

#include "frame/FormRows.h"
#include "frame/ScreenLoad.h"

unsigned jobListBackground() {
    return formBackground();
}
