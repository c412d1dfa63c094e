#include "records/T_Ads.h"
