#include "app/ScreenRegistry.h"
#include "service/Service.h"
#include "support/ScreenFixture.h"
