#pragma once
#include <functional>
#include <string>
#include <vector>

#include "net/ITF_Company.h"
#include "support/RequestFixture.h"

namespace testsupport {

// The company member the company requests are made for: "acme" with the password "pw".
T_User acme();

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
