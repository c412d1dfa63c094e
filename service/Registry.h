#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "service/RequestContext.h"

namespace service {

class Service;

// One operation of the script: the values its act field may take (empty: it takes none) and what it
// does.
struct Operation {
    std::vector<std::string> acts;
    std::function<void(RequestContext&)> handler;
    const char* actField = "act";
    // True when it only reads the store: it runs beside other reads, on a read connection. Only such
    // operations answer a GET; every other one is asked for by POST.
    bool reads = false;
    // True for a public list, which reads the store and shows the same to every client: its reply hangs
    // on its fields, the store and the second it is asked in, nothing else (no session, no cookie). The
    // service gives it again from its reply cache while the store and the second are the same.
    bool cached = false;
    // What a request of a cached list does all the same when its reply comes from the cache, as the
    // handler does it (a search counted among the hot words): the fields, the client's address and the
    // second of the request. It does not touch the store.
    std::function<void(Service&, const Fields&, const std::string& client, int64_t now)> repeated = nullptr;
};

// The operations by `mact`. Each Ops*.cpp file adds its own with one register function, listed in
// Operations.cpp.
class Registry {
  public:
    void add(const std::string& mact, Operation operation) { operations_[mact] = std::move(operation); }
    // An operation that only reads the store (a write attempted there fails).
    void addReading(const std::string& mact, Operation operation) {
        operation.reads = true;
        add(mact, std::move(operation));
    }
    // A public list (a reading operation whose replies are cached).
    void addPublicList(const std::string& mact, Operation operation) {
        operation.cached = true;
        addReading(mact, std::move(operation));
    }
    const Operation* find(const std::string& mact) const {
        auto it = operations_.find(mact);
        return it == operations_.end() ? nullptr : &it->second;
    }
    size_t size() const { return operations_.size(); }

  private:
    std::map<std::string, Operation> operations_;
};

// Registers every operation the service serves.
void registerOperations(Registry& registry);

void registerAccountOps(Registry& registry);
void registerCodeTableOps(Registry& registry);
void registerHomeOps(Registry& registry);
void registerSearchOps(Registry& registry);
void registerCompanyOps(Registry& registry);
void registerUploadOps(Registry& registry);
void registerResumeOps(Registry& registry);
void registerSectionOps(Registry& registry);
void registerPersonListOps(Registry& registry);
void registerApplicationOps(Registry& registry);
void registerWorkspaceOps(Registry& registry);
void registerPostOps(Registry& registry);
void registerNewsOps(Registry& registry);
void registerOtherOps(Registry& registry);

}  // namespace service
