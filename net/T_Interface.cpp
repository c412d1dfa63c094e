#include "net/T_Interface.h"

#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "records/Record.h"
