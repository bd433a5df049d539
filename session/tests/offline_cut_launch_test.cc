// The launched client losing its connection inside the offline phase: the
// phase ends with nothing saved or acknowledged, the automatic login alone
// (the conversation list's 5 s timer) logs in again, and the next phase
// stores every waiting message once, in order, each acknowledged once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversations/main_view_controller.h"
#include "platform/user_defaults.h"
#include "session/app_delegate.h"
#include "session/guide_overlay.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

using platform::VirtualTime;

constexpr std::size_t kWaiting = 4;

class LaunchedSessionTest : public SessionPeerTest {
 protected:
  ~LaunchedSessionTest() override { MainScreenHook::sharedUtil().setWindow({}); }

  void SetUp() override {
    SessionPeerTest::SetUp();
    holdOrgStamps("1001");
    // The build's tab positions.
    foundation::testing::writePlist(bundle_ + "/AppConfig.plist",
                                    platform::Dictionary{{"ConversationIndex", 0}, {"OrgIndex", 1},
                                                         {"MyIndex", 3}, {"SettingIndex", 2}});
    platform::UserDefaults::standard()->set(GuideImageView::kFirstTimeLoginKey, platform::Value(1));
  }

  // Texts from bob wait for alice; their message ids in posting order.
  std::vector<std::uint64_t> postWaiting(std::size_t n) {
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < n; ++i) {
      testpeer::MessageSpec m;
      m.sender = 1002;
      m.receiver = 1001;
      m.msgId = 0x4000000000009000 + i;
      m.time = 1700000500 + static_cast<std::uint32_t>(i);
      m.body = connection::testing::textField("waiting " + std::to_string(i));
      im().post(1001, m);
      ids.push_back(m.msgId);
    }
    return ids;
  }

  void launch() {
    platform::Application::shared().setDelegate(delegate_);
    platform::Application::shared().launch();
  }

  // Every waiting text stored once, in order, each acknowledged once, and
  // nothing left at the server.
  void expectStoredOnceInOrder(const std::vector<std::uint64_t>& ids) {
    const auto rows =
        store::uVarloDAO::getDatabase().querySql("SELECT msg_body FROM conv_records WHERE conv_id='1002' ORDER BY id");
    ASSERT_EQ(rows.size(), ids.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]["msg_body"].stringValue(), "waiting " + std::to_string(i));
    }
    EXPECT_EQ(im().checkAcks({1001, ids}), std::vector<std::string>{});
    EXPECT_TRUE(im().waiting(1001).empty());
  }

  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

class OfflineCutLaunchTest : public LaunchedSessionTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OfflineCutLaunchTest, TheAutomaticLoginAloneGetsEveryMessageOnce) {
  const std::size_t delivered = GetParam();
  const auto ids = postWaiting(kWaiting);
  im().cutNextOffline(delivered);
  launch();
  // The first session's line ends inside its offline phase.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return logins() == 1 && im().open() == 0; }, 60));
  ASSERT_TRUE(conversations::mainViewController::current()) << "the main tabs show the conversation list";
  const double cutAt = platform::monotonicNow();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return c().userStatus.load() == 2; }, 5));
  EXPECT_TRUE(c().offline().isOfflineMsgFinish()) << "the lost connection ended the phase";
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  EXPECT_TRUE(im().acks().empty()) << "nothing of the cut phase is acknowledged";
  EXPECT_EQ(store::uVarloDAO::getDatabase().querySql("SELECT id FROM conv_records WHERE conv_id='1002'").size(), 0u)
      << "nothing of the cut phase is stored";

  // No action of the user: the list's auto-connect timer logs in again.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return logins() == 2; }, ApplicationManager::kAutoConnectDelay + 1));
  EXPECT_LE(platform::monotonicNow() - cutAt, ApplicationManager::kAutoConnectDelay + 1);
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  // Long enough for every timer of the first session to have fired.
  VirtualTime::advance(60);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(logins(), 2u);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady);
  expectStoredOnceInOrder(ids);
}

// Cut between the count's answer and the first notice, after the first,
// after two, and before the last.
INSTANTIATE_TEST_SUITE_P(CutAfter, OfflineCutLaunchTest, ::testing::Values(0, 1, 2, kWaiting - 1),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Notices" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace session::testing
