// The session's port for the main tabs against the peer: the conversation
// list's reconnect button runs the automatic login's own connect behind the
// one connecting gate, so an update the server demands stops it as well.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversations/conv_list_status.h"
#include "conversations/session_port.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

// The list as its status line sees it: no bar, nothing drawn.
class BareList final : public conversations::ConvListStatusHost {
 public:
  void setStatusTitle(const std::string&) override {}
  void setStatusTableHeader(std::shared_ptr<ui::View>) override {}
  void scrollStatusTableToTop() override {}
  ui::NavigationBar* statusNavigationBar() override { return nullptr; }
};

class MainScreenPortTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    port_ = installMainScreen([] {}, [] {});
    status_ = conversations::ConvListStatus::create(list_);
    status_->viewDidLoad();
  }
  void TearDown() override {
    status_.reset();
    uninstallMainScreen(port_);
    SessionPeerTest::TearDown();
  }

  // The reconnect button, and the wait for its thread.
  void pressReconnect() {
    status_->reLinkButtonAction();
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return status_->reLinkThreadsRunning() == 0; }, 60));
  }

  BareList list_;
  std::shared_ptr<conversations::SessionPort> port_;
  std::shared_ptr<conversations::ConvListStatus> status_;
};

TEST_F(MainScreenPortTest, TheReconnectButtonStopsAtAForcedUpdateLikeTheAutomaticLogin) {
  struct Case {
    const char* what;
    std::uint8_t updateFlag;
    bool logsIn;
  };
  const Case cases[] = {{"no update", 0, true}, {"forced update", 1, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto answer = peer_->defaultAnswer();
    answer.updateFlag = k.updateFlag;
    answer.newestVersion = "9.9.9";
    answer.updateUrl = "https://update.example.com/uvarlo";
    peer_->primary().setAnswer(answer);
    c().setConnStatus(foundation::kConnStatusNotConnected);
    const auto loginsBefore = logins();

    pressReconnect();
    platform::VirtualTime::advance(1);
    if (k.logsIn) {
      ASSERT_TRUE(waitReady());
      EXPECT_EQ(logins(), loginsBefore + 1);
      EXPECT_TRUE(ui::visibleDialogs().empty());
      c().shutdown();
    } else {
      EXPECT_EQ(logins(), loginsBefore);
      EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
      ASSERT_EQ(ui::visibleDialogs().size(), 1u);
      EXPECT_EQ(ui::visibleDialogs()[0]->dialogTag(), kForcedUpdateAlertTag);
    }
  }
}

TEST_F(MainScreenPortTest, TheReconnectButtonStartsNothingWhileAConnectHoldsTheGate) {
  c().setConnStatus(foundation::kConnStatusConnecting);
  const auto accessBefore = peer_->primary().requests().size();
  pressReconnect();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(peer_->primary().requests().size(), accessBefore);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusConnecting);
  c().setConnStatus(foundation::kConnStatusNotConnected);
}

}  // namespace
}  // namespace session::testing
