#include "net/Reply.h"

#include "core/InitData.h"
#include "net/Form.h"
