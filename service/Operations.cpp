/*
 * Fills one Registry with the operations of every group below by handing the same object to each
 * group's register function; a new group needs its own call here.
 */
#include "service/Registry.h"

namespace service {

void registerOperations(Registry& registry) {
    registerAccountOps(registry);
    registerCodeTableOps(registry);
    registerHomeOps(registry);
    registerSearchOps(registry);
    registerCompanyOps(registry);
    registerUploadOps(registry);
    registerResumeOps(registry);
    registerSectionOps(registry);
    registerPersonListOps(registry);
    registerApplicationOps(registry);
    registerWorkspaceOps(registry);
    registerPostOps(registry);
    registerNewsOps(registry);
    registerOtherOps(registry);
}

}  // namespace service
