#include "host/WindowHost.h"

#include "ui/View.h"
