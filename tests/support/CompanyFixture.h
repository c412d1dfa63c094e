#pragma once
#include <functional>
#include <string>
#include <vector>

#include "net/ITF_Company.h"
#include "support/RequestFixture.h"

namespace testsupport {

// The company member the company requests are made for: "acme" with the password "pw".
T_User acme();

// A job as the publishing form fills it, every number field with a value no other has (so a field sent
// under another's name shows): a C++ internship in Haidian, Beijing (site 4), its codes those of the
// demo store, so the stand-in service takes it too. Its id, old deadline, days and time added are a
// loaded record's; a publish sends none of them.
T_AddJob filledJob();

// Publishes `count` jobs as the demo store's company (demo_company) on the service the application's
// requests go to: filledJob() each, named "新岗位0", "新岗位1", ... in that order. Fails the test at
// the first that is not published.
void publishAsDemoCompany(int count);

// For tests of the company requests: a RequestFixture with an ITF_Company.
class CompanyFixture : public RequestFixture {
  protected:
    // One row of a table of failures: the reply scripted for an operation, the call (true when it
    // reports success), the result it must give and the alert messages it must leave.
    struct Failure {
        const char* what;
        std::string mact, act;
        testsupport::Reply reply;
        std::function<bool(ITF_Company&)> succeeded;
        bool success;
        std::vector<std::string> alerts;
    };
    void expectEachFailure(const std::vector<Failure>& rows);

    ITF_Company company;
};

}  // namespace testsupport
