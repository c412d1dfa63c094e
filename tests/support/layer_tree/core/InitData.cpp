#include "core/InitData.h"

#include "Version.h"
#include "records/Record.h"
#include "ui/View.h"
