// The test-only fault switch: while it is set the script answers status 0 with the message given, or
// nothing at all; the client sees a refusal or no reply; unset, the service answers as before.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "net/PostController.h"

using servicetest::ServiceFixture;

namespace {

class FaultSwitch : public ServiceFixture {};

TEST_F(FaultSwitch, StatusZeroThenNoReplyThenAnswersAgain) {
    const std::string body = "mact=subsite_district&&phonekey=520831&&categorytype=subsite";
    ASSERT_EQ(post(body).json["status"], 1);

    service->setFault(service::Service::Fault::StatusZero, "服务维护中");
    EXPECT_EQ(service->fault(), service::Service::Fault::StatusZero);
    auto raw = post(body);
    EXPECT_EQ(raw.http, 200);
    EXPECT_EQ(raw.json["status"], 0);
    EXPECT_TRUE(raw.json["data"].is_null());
    EXPECT_EQ(raw.json["errormsg"], "服务维护中");
    // A list method of ITF_Other shows the message and gives nothing.
    EXPECT_FALSE(ITF_Other().getSubSite());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"服务维护中"});

    service->setFault(service::Service::Fault::NoReply);
    EXPECT_EQ(post(body).http, 0);  // the connection closed before the body
    const Reply none = PostController().connectUrlData(InitData::Path(), body);
    EXPECT_FALSE(none.received());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{InitData::failureMessage(InitData::Failure::NoReply)});

    service->setFault(service::Service::Fault::None);
    EXPECT_EQ(post(body).json["status"], 1);
    EXPECT_TRUE(ITF_Other().getSubSite());
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
