#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ServiceFixture.h"
#include "records/T_Education.h"
#include "records/T_Resume.h"
#include "records/T_Training.h"
#include "records/T_User.h"
#include "records/T_Work.h"

namespace servicetest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A member as the client holds it.
T_User memberOf(const std::string& username, const std::string& password = "demo123");

// A complete resume of the creation form: basic data and intention (北京/海淀区, Java开发).
T_Resume sampleResume(const std::string& fullname = "林晓");
// Section entries with a period.
T_Education sampleEducation(const std::string& school = "北京大学");
T_Work sampleWork(const std::string& company = "北京某某科技有限公司");
T_Training sampleTraining(const std::string& agency = "某某培训中心");

// The fixture with member helpers: registering persons, raw requests as a member, refusal tables.
class MemberFixture : public ServiceFixture {
  protected:
    // Registers a person by mobile number with the code read from the service; its member.
    T_User registerPerson(const std::string& mobile, const std::string& password = "secret1");
    // A raw request of `mact` as the member, the fields after the member's.
    Raw as(const std::string& mact, const T_User& user, const Fields& fields);

    // A refusal row: the request must come back with status 0, data null and the message.
    struct Refused {
        std::string mact;
        Fields fields;
        std::string message;
    };
    void expectRefusals(const T_User& user, const std::vector<Refused>& rows);
    // A request from a client of its own: the loopback address `source` (127.0.0.x).
    Raw from(const std::string& source, const std::string& mact, const Fields& fields,
             const std::string& cookie = "");
    // A form POSTed to the stand-in provider's /provider/<provider>/<action> from `source`.
    Raw providerFrom(const std::string& source, const std::string& provider, const std::string& action,
                     const Fields& fields);

  private:
    // A form body POSTed to `path` from the loopback address `source`.
    Raw postFrom(const std::string& source, const std::string& path, const std::string& body,
                 const std::string& cookie);
};

}  // namespace servicetest
