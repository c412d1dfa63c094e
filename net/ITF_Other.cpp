#include "net/ITF_Other.h"

#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "records/Record.h"
