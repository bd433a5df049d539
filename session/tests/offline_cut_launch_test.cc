// The launched client losing its connection inside the offline phase: the
// phase ends with nothing saved or acknowledged, the automatic login alone
// (the conversation list's 5 s timer) logs in again, and the next phase
// stores every waiting message once, in order, each acknowledged once.
// And a store that cannot write for a while (a full disk): the conversation
// list's tip line says so once, nothing is acknowledged meanwhile, and once
// writes succeed the messages arrive without a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/storage_retry.h"
#include "conversations/contact_view_controller.h"
#include "conversations/conv_list_status.h"
#include "conversations/main_view_controller.h"
#include "platform/user_defaults.h"
#include "session/app_delegate.h"
#include "session/guide_overlay.h"
#include "session/tests/session_test_env.h"
#include "store/storage_state.h"
#include "store/tests/full_storage.h"

namespace session::testing {
namespace {

using platform::VirtualTime;

constexpr std::size_t kWaiting = 4;

class LaunchedSessionTest : public SessionPeerTest {
 protected:
  ~LaunchedSessionTest() override { MainScreenHook::sharedUtil().setWindow({}); }

  void TearDown() override {
    foundation::StatusMonitor::getStatusMonitor().storageFullProperty().removeObserver(this);
    SessionPeerTest::TearDown();
  }

  void SetUp() override {
    SessionPeerTest::SetUp();
    foundation::StatusMonitor::getStatusMonitor().storageFullProperty().observe(
        this, [this](const bool&, const bool& now) { toldStorageFull_.push_back(now); });
    holdOrgStamps("1001");
    useBuildTabs();
  }

  // Texts from bob wait for alice; their message ids in posting order.
  // `length`: the characters of each text.
  std::vector<std::uint64_t> postWaiting(std::size_t n, std::size_t length = 0) {
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < n; ++i) {
      testpeer::MessageSpec m;
      m.sender = 1002;
      m.receiver = 1001;
      m.msgId = 0x4000000000009000 + i;
      m.time = 1700000500 + static_cast<std::uint32_t>(i);
      m.body = connection::testing::textField(bodyOf(i, length));
      im().post(1001, m);
      ids.push_back(m.msgId);
    }
    return ids;
  }

  static std::string bodyOf(std::size_t i, std::size_t length) {
    std::string body = "waiting " + std::to_string(i);
    if (body.size() < length) body.append(length - body.size(), '.');
    return body;
  }

  void launch() {
    platform::Application::shared().setDelegate(delegate_);
    platform::Application::shared().launch();
  }

  static std::size_t storedTexts() {
    return store::uVarloDAO::getDatabase().querySql("SELECT id FROM conv_records WHERE conv_id='1002'").size();
  }

  // Every waiting text stored once, in order, each acknowledged once, and
  // nothing left at the server.
  void expectStoredOnceInOrder(const std::vector<std::uint64_t>& ids, std::size_t length = 0) {
    const auto rows =
        store::uVarloDAO::getDatabase().querySql("SELECT msg_body FROM conv_records WHERE conv_id='1002' ORDER BY id");
    ASSERT_EQ(rows.size(), ids.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]["msg_body"].stringValue(), bodyOf(i, length));
    }
    EXPECT_EQ(im().checkAcks({1001, ids}), std::vector<std::string>{});
    EXPECT_TRUE(im().waiting(1001).empty());
  }

  // The conversation list's tip line as the launched main tabs show it.
  static std::string tipLine() {
    auto main = conversations::mainViewController::current();
    auto* list = main ? dynamic_cast<conversations::contactViewController*>(main->contactController()) : nullptr;
    return list && list->status() ? list->status()->title() : "<no conversation list>";
  }

  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
  // What the status monitor said of the storage, in order.
  std::vector<bool> toldStorageFull_;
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

TEST_F(LaunchedSessionTest, ALiveMessageOvertakingTheOfflinePhaseStaysItsRowsLastMessage) {
  // Two older texts wait; the phase delivers them slowly, and a newer one
  // from bob arrives live in the middle of it.
  postWaiting(2);
  im().paceNextOffline(1);
  launch();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !im().received(testpeer::cmd::kGetOfflineMsgNum).empty(); }, 60));
  ASSERT_FALSE(c().offline().isOfflineMsgFinish()) << "the phase still runs";
  testpeer::MessageSpec live;
  live.sender = 1002;
  live.receiver = 1001;
  live.msgId = 0x4000000000009100;
  live.time = 1700000900;
  live.body = connection::testing::textField("live and newest");
  im().post(1001, live);
  ASSERT_TRUE(VirtualTime::runUntil([] { return storedTexts() == 3; }, 60));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(store::uVarloDAO::getDatabase()
                .querySql("SELECT last_msg_body FROM conversation WHERE conv_id='1002'")
                .at(0)["last_msg_body"]
                .stringValue(),
            "live and newest");
  // The row the list shows.
  auto main = conversations::mainViewController::current();
  auto* list = main ? dynamic_cast<conversations::contactViewController*>(main->contactController()) : nullptr;
  ASSERT_NE(list, nullptr);
  const auto row = list->model().find("1002");
  ASSERT_TRUE(row && row->last_record);
  EXPECT_EQ(row->last_record->msg_body, "live and newest");
}

TEST_F(LaunchedSessionTest, AFullStorageIsToldOnceAndItsMessagesComeBackWithoutARestart) {
  constexpr std::size_t kTexts = 3;
  constexpr std::size_t kLength = 1700;  // a text notice holds up to 1790
  launch();
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  ASSERT_TRUE(waitIdle());
  const std::string ready = tipLine();
  ASSERT_EQ(ready, "消息");
  const auto pageSize = store::uVarloDAO::getDatabase().querySql("PRAGMA page_size");
  ASSERT_EQ(pageSize.size(), 1u);
  ASSERT_GT(kTexts * kLength, static_cast<std::size_t>(pageSize[0]["page_size"].intValue()))
      << "the batch needs a page more than the full store has";
  auto full = std::make_unique<store::testing::FullStorage>(store::uVarloDAO::getDatabase().getDbHandle());
  ASSERT_TRUE(full->isFull());

  // The line goes; the texts wait for the next login's offline phase, whose
  // batch the store cannot write.
  im().cut(1001);
  const auto ids = postWaiting(kTexts, kLength);
  ASSERT_TRUE(VirtualTime::runUntil([] { return store::StorageState::failing(); }, 60));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(tipLine(), "消息(存储空间已满)");
  const std::size_t loginsWhenFull = logins();

  // Still full at the retry: the session is made again, the batch fails
  // again; the tip stays, told once; nothing is acknowledged or stored.
  VirtualTime::advance(connection::kStorageRetryDelay + 5);
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(logins(), loginsWhenFull + 1) << "one retry";
  EXPECT_TRUE(store::StorageState::failing());
  EXPECT_EQ(tipLine(), "消息(存储空间已满)");
  EXPECT_EQ(toldStorageFull_, std::vector<bool>{true});
  EXPECT_TRUE(im().acks().empty());
  EXPECT_EQ(storedTexts(), 0u);
  EXPECT_EQ(im().waiting(1001).size(), kTexts);

  // Space again: the next retry brings the texts, each stored and
  // acknowledged once, and the tip goes.
  full.reset();
  ASSERT_TRUE(VirtualTime::runUntil([] { return storedTexts() == kTexts; }, connection::kStorageRetryDelay + 30));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  expectStoredOnceInOrder(ids, kLength);
  EXPECT_EQ(toldStorageFull_, (std::vector<bool>{true, false}));
  EXPECT_EQ(tipLine(), ready);
}

}  // namespace
}  // namespace session::testing
