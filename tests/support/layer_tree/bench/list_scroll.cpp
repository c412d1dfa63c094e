#include "browse/JobListViewController.h"
#include "support/ScreenFixture.h"
