// Shared set-up of the connection tests: the foundation's test environment
// (virtual time, a fresh home, the build's resources), the local peer
// serving the default fixture, the configuration pointing at it, alice's
// stored account, and `conn` with its services installed. Tear-down ends
// the session's threads before the peer and the clock go.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/msg_sender.h"
#include "connection/offline_phase.h"
#include "connection/service_hooks.h"
#include "connection/sync_chain.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/org_dao.h"
#include "store/org_memory.h"
#include "store/user_data_sync.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"
#include "testpeer/im_server.h"

namespace connection::testing {

// The application manager as the tests want it: active, counting the
// reconnects the connection layer asks for.
class TestHooks final : public SessionHooks {
 public:
  bool isApplicationActive() override { return active.load(); }
  bool needAutoConnect() override { return autoConnect.load(); }
  void connCheckTimeout() override { ++reconnects; }
  void stopConnCheckTimer() override { ++checkTimerStops; }
  std::atomic<bool> active{true};
  std::atomic<bool> autoConnect{true};
  std::atomic<int> reconnects{0};
  std::atomic<int> checkTimerStops{0};
};

// A text message field: the 10 lead bytes, then the text.
inline std::string textField(const std::string& text) { return std::string(10, '\0') + text; }

// The cmdId of a recorded connection-layer post (-1 without a payload).
inline int cmdOf(const platform::NotificationRecorder::Record& r) {
  auto n = r.object.object<foundation::uVarloNotification>();
  return n ? n->cmdId() : -1;
}

// What installing a feature plugs into the process's one session and the
// store, taken when made and put back when destroyed (after the session's
// threads have ended): the dispatcher's table and the hooks that can be read
// are restored; the others (the road's, the phase's, the sender's, the
// chain's and the organisation store's), which the bare session never sets,
// are emptied. Without it a feature one test installs would answer in the
// next.
class FeaturePlugs {
 public:
  FeaturePlugs()
      : handlers_(conn::getConn().dispatcher().table()), incoming_(incomingHooks()), userData_(store::userDataHost()) {}
  ~FeaturePlugs() {
    conn& c = conn::getConn();
    c.dispatcher().restoreTable(std::move(handlers_));
    IncomingRoad& road = c.road();
    road.setNoticeFilter({});
    road.setSummaryFetcher({});
    road.setMentionTest({});
    road.setLocalNotifier({});
    road.setReceiptPresence({});
    c.sender().setSendAckFilter({});
    c.sender().setReadNoticeHooks({});
    c.sender().setReadNoticeAnswerListener({});
    for (ChainStep step : {ChainStep::Dept, ChainStep::DeptShowConfig, ChainStep::EmpDept, ChainStep::FixedGroups}) {
      c.chain().setStep(step, nullptr);
    }
    c.offline().setPhaseHooks({});
    setIncomingHooks(incoming_);
    store::OrgDAO::setSyncHooks({});
    store::setUserDataHost(userData_);
    store::OrgMemory::shared().setHooks({});
  }
  FeaturePlugs(const FeaturePlugs&) = delete;
  FeaturePlugs& operator=(const FeaturePlugs&) = delete;

 private:
  Dispatcher::Table handlers_;
  IncomingHooks incoming_;
  std::shared_ptr<store::UserDataHost> userData_;
};

class ConnPeerTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    if (restoresFeatures()) plugs_.emplace();
    auto loaded = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    fixture_ = std::move(loaded).value();
    peer_ = std::make_unique<testpeer::TestPeer>(fixture_);
    ASSERT_TRUE(peer_->ok());
    // The key file the client ships with, for the fixture's numbers.
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir()).isOk());
    ASSERT_TRUE(
        platform::atomicWrite(foundation::StringUtil::getHomeDir() + "/rsa_public.key", "      3233        17").isOk());
    configure({});
    useAccount("alice", "alice-pass-16byt");
    hooks_ = std::make_shared<TestHooks>();
    c().setSessionHooks(hooks_);
    c().installServices();
  }

  void TearDown() override {
    c().shutdown();
    c().setSessionHooks(nullptr);
    c().userId.set("");
    // The chat a test left open: a later message to that conversation
    // would count as read in place (the open chat's sound, no badge).
    c().curConvId.set("");
    closeStores();
    if (peer_) {
      EXPECT_EQ(peer_->im().violations(), std::vector<std::string>{});
    }
    peer_.reset();
  }

  static conn& c() { return conn::getConn(); }

  // Whether the features a test installs are taken out after it (see
  // FeaturePlugs).
  virtual bool restoresFeatures() const { return true; }

  // The configuration: the peer's access servers, plus `extra`.
  void configure(const platform::Dictionary& extra) {
    platform::Dictionary config{
        {"PrimaryServerUrl", "127.0.0.1"},
        {"PrimaryServerPort", static_cast<int>(peer_->primary().port())},
        {"SecondServerUrl", "127.0.0.1"},
        {"SecondServerPort", static_cast<int>(peer_->second().port())},
    };
    for (const auto& [key, value] : extra) config.set(key, value);
    foundation::uVarloConfig::getConfig().parseConfig(config);
  }

  // alice logged in with her organisation stamps held, the session ready
  // and its work done.
  void loginReady() {
    holdOrgStamps("1001");
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitIdle());
  }
  testpeer::ImServer& im() { return peer_->im(); }

  static void useAccount(const std::string& account, const std::string& password) {
    foundation::UserDefaults::setPassword(password, account);
  }

  static void closeStores() {
    auto& dao = store::uVarloDAO::getDatabase();
    if (auto db = dao.getDbHandle()) db->close();
    dao.setDBHandleToNil();
    dao.setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
    if (auto user = store::uVarloUser::getDatabase(); user->getDbHandle()) user->getDbHandle()->close();
    store::uVarloUser::releaseDatabase();
  }

  // Stores the server's department and employee-department stamps as held
  // by `userId`, so the chain passes those two steps.
  void holdOrgStamps(const std::string& userId) {
    c().userId.set(userId);
    auto user = store::uVarloUser::getDatabase();
    ASSERT_TRUE(user->initDatabase());
    user->saveCurUser("alice", "alice-pass-16byt");
    user->saveDeptUpdateTime(std::to_string(fixture_.session.stamps.at(1)));
    user->saveEmpDeptUpdateTime(std::to_string(fixture_.session.stamps.at(3)));
    c().userId.set("");
  }

  // Connects and logs in; true once the login went out.
  bool connectAndLogin() { return c().initConn() && c().login(); }

  // Waits (virtual time) until the session is ready and the work queue idle.
  bool waitReady(double seconds = 120) {
    return platform::VirtualTime::runUntil(
        [] { return c().connStatus() == foundation::kConnStatusReady && c().offline().isOfflineMsgFinish(); },
        seconds);
  }
  bool waitIdle(double seconds = 10) {
    return platform::VirtualTime::runUntil([] { return c().isDataSaved(); }, seconds);
  }

  // Destroyed last, after every tear-down has ended the session.
  std::optional<FeaturePlugs> plugs_;
  testpeer::PeerFixture fixture_;
  std::unique_ptr<testpeer::TestPeer> peer_;
  std::shared_ptr<TestHooks> hooks_;
};

}  // namespace connection::testing
