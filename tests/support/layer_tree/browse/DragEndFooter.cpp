#include "browse/DragEndFooter.h"

#include "frame/FormRows.h"
