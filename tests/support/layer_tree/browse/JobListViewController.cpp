#include "browse/JobListViewController.h"

#include "frame/ScreenLoad.h"
