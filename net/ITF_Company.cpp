#include "net/ITF_Company.h"

#include "net/Form.h"
#include "net/PostController.h"
#include "net/Reply.h"
#include "records/Record.h"
