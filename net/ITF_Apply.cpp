#include "net/ITF_Apply.h"

#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "records/Record.h"
