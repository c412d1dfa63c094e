#include "resume/SexPair.h"

#include "frame/FormRows.h"
