#include "frame/FormRows.h"

#include "frame/ScreenLoad.h"
#include "kits/MapView.h"
#include "media/Player.h"
#include "net/Reply.h"
