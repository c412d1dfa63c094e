#include "media/Player.h"

#include "ui/View.h"
