// Story: the service stops under the application and starts again on the same port. What the person
// sent while it was away failed with one message each, and what was typed stayed; the first try once it
// is back goes out and is answered: the feedback form, and a photo uploaded in the member centre.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/FeekbackViewController.h"
#include "account/MoreCenterViewController.h"
#include "account/UserCenterViewController.h"
#include "browse/RootViewController.h"
#include "frame/CutImageViewController.h"
#include "kits/ImagePicker.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace stories {
namespace {

constexpr const char* kNetworkAlert = "网络请求超时，请稍后重试!";

gfx::Image picture(int width, int height, uint32_t colour) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    return gfx::Image::fromPixels(width, height, width * 4, reinterpret_cast<const uint8_t*>(pixels.data()),
                                  1);
}

class ServiceReturnsStory : public StoryFixture {
  protected:
    // The member's photo as the service keeps it.
    std::vector<std::string> storedPhoto() {
        return column("SELECT photo FROM member WHERE username = 'demo_person'");
    }
    // In the member centre: the photo tapped, the picture taken from the album and the crop kept whole.
    void uploadPhoto(UserCenterViewController& centre, const gfx::Image& chosen) {
        kits::ImagePickerController::scriptPick(chosen);
        ASSERT_TRUE(tap(testsupport::findIn<ui::Button>(centre.view().get())));  // the photo
        advance(0.5);
        ASSERT_NE(screenAs<CutImageViewController>(), nullptr) << screenName();
        ASSERT_TRUE(tapOnScreen("从手机相册获取"));
        advance(1);
        ASSERT_TRUE(tapBarButton(0));  // keep the crop
        advance(0.5);
        ASSERT_EQ(screen(), &centre) << screenName();
    }
};

TEST_F(ServiceReturnsStory, FeedbackSentWhileTheServiceIsAwayIsToldOnceAndGoesOutOnceItIsBack) {
    launchPastTheGuide();
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();
    ASSERT_TRUE(tap(text("更多", stackOfTab(Home)->navBar().get())));
    advance(0.5);
    ASSERT_NE(screenAs<MoreCenterViewController>(), nullptr) << screenName();
    ASSERT_TRUE(tapOnScreen("用户反馈"));
    advance(0.5);
    auto* form = screenAs<FeekbackViewController>();
    ASSERT_NE(form, nullptr) << screenName();
    ASSERT_TRUE(tap(tagged(2, form->view().get())));  // 建议
    ASSERT_TRUE(tap(one<ui::TextView>(form->view().get())));
    type("希望增加夜班职位");
    ASSERT_TRUE(tap(field("请输入您的联系方式")));
    type("13800000000");
    pressReturn();

    stopTheService();
    // Each failed try is told once, and nothing waits behind the message for the next tap: the request
    // layer's network alert, or, while the 10-second rule holds that back, the form's own.
    const struct {
        const char* when;
        const char* told;
    } tries[] = {
        {"the first try", kNetworkAlert},
        {"again at once", "反馈失败"},
    };
    for (const auto& attempt : tries) {
        SCOPED_TRACE(attempt.when);
        ASSERT_TRUE(tapOnScreen("提交"));
        EXPECT_EQ(answerTheAlert(), attempt.told);
        EXPECT_EQ(alertMessage(), "");
        ASSERT_EQ(screen(), form) << screenName();
        EXPECT_EQ(one<ui::TextView>(form->view().get())->text(), "希望增加夜班职位");
        EXPECT_EQ(field("13800000000")->text(), "13800000000");
        const auto* chosen = dynamic_cast<const ui::Control*>(tagged(2, form->view().get()));
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->isSelected());
    }
    EXPECT_TRUE(column("SELECT id FROM feedback WHERE tel = '13800000000'").empty());

    // Back: the first try goes out and is answered.
    startTheServiceAgain();
    ASSERT_TRUE(tapOnScreen("提交"));
    EXPECT_EQ(answerTheAlert(), "反馈成功！");
    EXPECT_NE(screenAs<MoreCenterViewController>(), nullptr) << screenName();
    EXPECT_EQ(column("SELECT feedback FROM feedback WHERE tel = '13800000000'"),
              std::vector<std::string>{"希望增加夜班职位"});
}

TEST_F(ServiceReturnsStory, APhotoUploadedWhileTheServiceIsAwayGoesUpOnceItIsBack) {
    launchPastTheGuide();
    chooseTab(Mine);
    logIn("demo_person", "demo123");
    auto* centre = screenAs<UserCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();
    const std::vector<std::string> before = storedPhoto();
    ASSERT_EQ(before.size(), 1u);

    stopTheService();
    uploadPhoto(*centre, picture(600, 600, 0xff3366aa));
    EXPECT_EQ(answerTheAlert(), kNetworkAlert);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(storedPhoto(), before);

    // Back: the first upload goes up and is answered, with no message.
    startTheServiceAgain();
    uploadPhoto(*centre, picture(600, 600, 0xffaa6633));
    EXPECT_EQ(alertMessage(), "");
    const std::vector<std::string> after = storedPhoto();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].empty());
    EXPECT_NE(after, before);
}

}  // namespace
}  // namespace stories
