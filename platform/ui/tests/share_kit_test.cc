// The share kit stand-in: registration goes to the application's record,
// each share is recorded and answered on the main loop (later, not inside
// the call), a target that was never registered answers an error, and
// Moments goes with the WeChat registration.
#include "platform/ui/share_kit.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/application.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"

namespace platform::ui {
namespace {

class ShareKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kit and the application are singletons shared by the whole process, so both are reset on
    // the way in as well as on the way out.
    RunLoop::setMainThread();
    Application::shared().resetForTesting();
    ShareKit::shared().resetForTesting();
  }
  void TearDown() override {
    // Answers still queued run here, while clock_ is in force and before the reset, so none is
    // left over for the next test.
    VirtualTime::settle();
    ShareKit::shared().resetForTesting();
    Application::shared().resetForTesting();
  }
  ScopedManualClock clock_;
};

TEST_F(ShareKitTest, SharesAreRecordedAndAnsweredLater) {
  auto& kit = ShareKit::shared();
  kit.setAppKey("5a7bafd635bde337a17e0769");
  kit.setPlatform(SharePlatform::WeChatSession, "wx4796c83ff3e23855", "credential", "https://r");
  // back() is read after setPlatform, so registering a platform must not add a record behind the
  // one setAppKey made.
  EXPECT_EQ(Application::shared().recordedServiceCalls().back(),
            (std::pair<std::string, std::string>{"share-kit", "5a7bafd635bde337a17e0769"}));
  kit.setScriptedResult({true, "", "分享成功"});
  std::vector<ShareResult> answers;
  const ShareWebPage page{"春季内购会", "凭券入场", Image::blank(30, 20), "http://fair/internal_purchase?id=7"};
  // The scripted result is a success for all three; QQ, never registered, must fail in spite of
  // it.
  for (SharePlatform p : {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline, SharePlatform::QQ}) {
    kit.shareWebPage(p, page, nullptr, [&](const ShareResult& r) { answers.push_back(r); });
  }
  EXPECT_TRUE(answers.empty());
  VirtualTime::settle();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].message, "分享成功");
  EXPECT_TRUE(answers[1].ok);  // Moments rides on the WeChat registration
  EXPECT_FALSE(answers[2].ok);
  // The refused QQ share is in the list too: it holds attempts, not successes.
  ASSERT_EQ(kit.shares().size(), 3u);
  EXPECT_EQ(kit.shares()[1].platform, SharePlatform::WeChatTimeline);
  EXPECT_EQ(kit.shares()[1].title, "春季内购会");
  EXPECT_EQ(kit.shares()[1].webpageUrl, "http://fair/internal_purchase?id=7");
  EXPECT_EQ(kit.shares()[1].thumbnailSize, (Size{30, 20}));
}

TEST_F(ShareKitTest, FavouritesRegisterWeChatAndTheMessagesNeedNoRegistration) {
  auto& kit = ShareKit::shared();
  // One registration, made under the favourites, has to serve both the session and Moments.
  kit.setPlatform(SharePlatform::WeChatFavorite, "wx1", "credential", "s");
  std::vector<bool> ok;
  for (SharePlatform p : {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline, SharePlatform::Sms,
                          SharePlatform::Email, SharePlatform::QQ}) {
    // A null image is no ground for refusal. The answers are pushed in the order of the calls,
    // which is what the list below relies on.
    kit.shareWebPage(p, ShareWebPage{"t", "", Image(), "http://a/"}, nullptr, [&](const ShareResult& r) { ok.push_back(r.ok); });
  }
  VirtualTime::settle();
  EXPECT_EQ(ok, (std::vector<bool>{true, true, true, true, false}));
}

}  // namespace
}  // namespace platform::ui
