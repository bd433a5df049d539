// The message-sync switch against the peer: the server's three answers, the
// refused flag value, and answers that belong to other requests.
#include "message/msg_sync_util.h"

#include <gtest/gtest.h>

#include "connection/tests/notice_test_support.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/notification_center.h"

namespace message {
namespace {

using testpeer::ProfileChangeAnswer;

class MsgSyncUtilTest : public connection::testing::NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    util().resetForTesting();
  }
  void TearDown() override {
    util().resetForTesting();
    c().userRcvMsgFlag = 0;
    NoticePeerTest::TearDown();
  }
  static MsgSyncUtil& util() { return MsgSyncUtil::getUtil(); }
  // Asks for `flag`; the outcomes heard, as "result text".
  std::shared_ptr<std::vector<std::string>> ask(std::int32_t flag) {
    auto heard = std::make_shared<std::vector<std::string>>();
    util().setMsgSyncFlag(flag, [heard](std::int32_t result, const std::string& text) {
      heard->push_back(std::to_string(result) + " " + text);
    });
    return heard;
  }
  std::size_t changesSent() { return im().profileChanges().size(); }
  static bool blocking() { return foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }
  static std::string text(const char* key) { return foundation::StringUtil::getLocalizableString(key); }
};

TEST_F(MsgSyncUtilTest, TheServersAnswerCompletesTheChangeOnce) {
  ASSERT_TRUE(loginAlice());
  struct Case {
    ProfileChangeAnswer answer;
    double waitAfterSend;  // virtual seconds before the outcome is checked (after 29.5 s for silence)
    std::string expected;
    int flagAfter;
  };
  const Case cases[] = {
      {ProfileChangeAnswer::Accepted, 1, "0 设置成功", 1},
      {ProfileChangeAnswer::Refused, 1, "-1 " + text("usual_failed_to_modify"), 1},
      {ProfileChangeAnswer::Silent, 1, "-1 " + text("modifyGroupName_modify_timeout"), 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.answer));
    im().setProfileChangeAnswer(k.answer);
    const std::size_t before = changesSent();
    // Alternating values make an unchanged flag visible.
    const std::int32_t flag = k.answer == ProfileChangeAnswer::Accepted ? 1 : 0;
    auto heard = ask(flag);
    EXPECT_TRUE(blocking());
    if (k.answer == ProfileChangeAnswer::Silent) {
      runFor(29.5);
      EXPECT_TRUE(heard->empty()) << "still waiting before the 30 s time-out";
      EXPECT_TRUE(blocking());
    }
    runFor(k.waitAfterSend);
    EXPECT_EQ(*heard, std::vector<std::string>{k.expected});
    EXPECT_FALSE(blocking());
    EXPECT_EQ(c().userRcvMsgFlag.load(), k.flagAfter);
    EXPECT_EQ(util().getMsgSyncFlag(), k.flagAfter);
    ASSERT_EQ(changesSent(), before + 1);
    EXPECT_EQ(im().profileChanges().back().field, kMsgSyncUserInfoType);
    EXPECT_EQ(im().profileChanges().back().value, std::to_string(flag));
  }
}

TEST_F(MsgSyncUtilTest, OnlyItsOwnPendingChangeTakesAnAnswer) {
  ASSERT_TRUE(loginAlice());
  // A value other than 0 or 1 is refused at once, and nothing goes out.
  auto bad = ask(2);
  EXPECT_EQ(*bad, std::vector<std::string>{"-1 参数不正确"});
  EXPECT_FALSE(blocking());
  EXPECT_FALSE(util().isWaitingForAnswer());
  runFor(1);
  EXPECT_EQ(changesSent(), 0u);

  // Another profile change's answer while none of ours waits changes
  // nothing: the flag asked for earlier stays unapplied.
  auto accepted = ask(1);
  runFor(1);
  ASSERT_EQ(accepted->size(), 1u);
  c().userRcvMsgFlag = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(foundation::MODIFYUSER_NOTIFICATION, foundation::uVarloNotification::make(foundation::kModifyUserSucceeded));
  center.post(foundation::TIMEOUT_NOTIFICATION, foundation::uVarloNotification::make(foundation::kRequestTimedOut));
  EXPECT_EQ(c().userRcvMsgFlag.load(), 0);
  EXPECT_EQ(accepted->size(), 1u);

  // Without a handler the accepted change still sets the flag.
  util().setMsgSyncFlag(1, nullptr);
  runFor(1);
  EXPECT_EQ(c().userRcvMsgFlag.load(), 1);
  EXPECT_FALSE(util().isWaitingForAnswer());

  // A refused value while a change waits: each handler hears its own
  // outcome, once.
  c().userRcvMsgFlag = 0;
  auto waiting = ask(1);
  auto refused = ask(2);
  EXPECT_TRUE(util().isWaitingForAnswer());
  runFor(1);
  EXPECT_EQ(*refused, std::vector<std::string>{"-1 参数不正确"});
  EXPECT_EQ(*waiting, std::vector<std::string>{"0 设置成功"});
  EXPECT_EQ(c().userRcvMsgFlag.load(), 1);
  EXPECT_EQ(changesSent(), 3u);
}

TEST_F(MsgSyncUtilTest, AnotherRequestsAnswerDoesNotLeaveTheChangeWaitingForEver) {
  ASSERT_TRUE(loginAlice());
  im().setProfileChangeAnswer(ProfileChangeAnswer::Silent);
  auto heard = ask(1);
  runFor(5);
  // The connection has one request timer: the details request restarts it
  // and its answer stops it.
  ASSERT_TRUE(c().getUserInfo(1002));
  runFor(24.5);
  EXPECT_TRUE(heard->empty());
  EXPECT_TRUE(blocking());
  runFor(1);
  EXPECT_EQ(*heard, std::vector<std::string>{"-1 " + text("modifyGroupName_modify_timeout")});
  EXPECT_FALSE(blocking());
  EXPECT_FALSE(util().isWaitingForAnswer());
  EXPECT_EQ(c().userRcvMsgFlag.load(), 0);
}

TEST_F(MsgSyncUtilTest, OnlyItsOwnFieldsTimeOutEndsTheChange) {
  ASSERT_TRUE(loginAlice());
  im().setProfileChangeAnswer(ProfileChangeAnswer::Silent);
  auto heard = ask(1);
  runFor(1);
  // Another profile change's time-out, and one of a request of another kind.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(foundation::TIMEOUT_NOTIFICATION,
              foundation::uVarloNotification::make(foundation::kRequestTimedOut,
                                                   platform::Dictionary{{foundation::kModifyUserFieldKey, 8}}));
  center.post(foundation::TIMEOUT_NOTIFICATION, foundation::uVarloNotification::make(foundation::kRequestTimedOut));
  EXPECT_TRUE(heard->empty());
  EXPECT_TRUE(util().isWaitingForAnswer());
  center.post(foundation::TIMEOUT_NOTIFICATION,
              foundation::uVarloNotification::make(
                  foundation::kRequestTimedOut, platform::Dictionary{{foundation::kModifyUserFieldKey, kMsgSyncUserInfoType}}));
  EXPECT_EQ(*heard, std::vector<std::string>{"-1 " + text("modifyGroupName_modify_timeout")});
}

TEST_F(MsgSyncUtilTest, NoSessionNoRequest) {
  auto heard = ask(1);
  EXPECT_EQ(*heard, std::vector<std::string>{"-1 " + text("specialChoose_request_failed")});
  EXPECT_FALSE(blocking());
  EXPECT_FALSE(util().isWaitingForAnswer());
}

}  // namespace
}  // namespace message
