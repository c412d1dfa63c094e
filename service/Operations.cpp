// Every operation the script serves. A group of operations lives in its own OpsXxx.cpp with one
// registerXxxOps() function that adds its handlers (see OpsCompany.cpp); a new group is one new file,
// one declaration in Registry.h and one line here. Its tables belong in a new step of the migrations
// in Store.cpp.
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
