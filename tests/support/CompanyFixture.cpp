#include "support/CompanyFixture.h"

namespace testsupport {

T_User acme() {
    T_User user;
    user.username = "acme";
    user.userpwd = "pw";
    return user;
}

void CompanyFixture::expectEachFailure(const std::vector<Failure>& rows) {
    for (const Failure& row : rows) {
        SCOPED_TRACE(row.what);
        service.on(row.mact, row.act, row.reply);
        EXPECT_EQ(row.succeeded(company), row.success);
        EXPECT_EQ(takeAlerts(), row.alerts);
    }
}

}  // namespace testsupport
