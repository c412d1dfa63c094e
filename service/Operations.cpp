#include "service/Registry.h"

namespace service {

void registerOperations(Registry& registry) {
    registerAccountOps(registry);
    registerCodeTableOps(registry);
    registerHomeOps(registry);
    registerSearchOps(registry);
    registerCompanyOps(registry);
    registerUploadOps(registry);
}

}  // namespace service
