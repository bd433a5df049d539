// The host facade over a real store and the connection singleton: the login
// codes that reach the login block (online, network down, the request
// timer's time-out) through a session port, the logout check by state, the
// language rule, the portrait answers and the failure order of a text send.
#include <gtest/gtest.h>

#include <atomic>

#include "apps/ui/open_ctx_manager.h"
#include "connection/conn.h"
#include "conversations/session_port.h"
#include "foundation/conn_events.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

// The application manager as the facade sees it.
class FacadePort : public conversations::SessionPort {
 public:
  bool isNetworkOk() const override { return networkOk; }
  bool needAutoConnect() override { return autoConnect; }
  bool beginConnecting() override { return gateFree; }
  // The real login's request timer, without a server to answer it.
  void loginAction() override {
    // Counts the logins that got past every check, so a test can tell a started login from one
    // refused earlier.
    ++logins;
    auto& c = connection::conn::getConn();
    // No server will ever answer this login, so only the timer started below can end it. Both the
    // flag and the timer sit on the connection singleton and outlive the test, which is why
    // TearDown undoes them.
    c.isLoginCmd = true;
    c.startTimeoutTimer(connection::kLoginTimeout);
  }
  // The defaults let a login run all the way to loginAction. A test turns off one flag at a time
  // to stop it at that step.
  bool networkOk = true;
  bool autoConnect = true;
  bool gateFree = true;
  int logins = 0;
};

class OpenCtxManagerTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // Gives the stored employee 2002 the account name that the send test uses, so a text to "bob"
    // ends up in conversation 2002.
    ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='bob' WHERE emp_id=2002"), "");
    conversations::installSessionPort(port_);
    auto& c = connection::conn::getConn();
    c.userId.set("1001");
    // Offline is the starting point: with status 0 handleLogin answers 0 at once and the later
    // steps are never reached.
    c.userStatus = 2;
    c.setConnStatus(0);
    // The block captures the fixture while the manager is a singleton, so TearDown has to take it
    // off again. Codes pile up in codes_, and each expectation therefore lists the whole history
    // of the test.
    manager().setLoginResultBlock([this](std::int32_t code) { codes_.push_back(code); });
  }
  void TearDown() override {
    auto& c = connection::conn::getConn();
    // A timer left running would fire in a later test as soon as that test moves the virtual time
    // far enough.
    c.stopTimeoutTimer();
    c.isLoginCmd = false;
    c.userStatus = 2;
    c.setConnStatus(0);
    c.userId.set("");
    manager().setLoginResultBlock(nullptr);
    // The portrait blocks set in a test capture its local variables by reference and must not stay
    // on the singleton after it.
    manager().setGetPortraitResultBlock(nullptr);
    manager().setSetPortraitResultBlock(nullptr);
    conversations::installSessionPort(nullptr);
    ConvStoreTest::TearDown();
  }
  static OpenCtxManager& manager() { return OpenCtxManager::getManager(); }

  std::shared_ptr<FacadePort> port_ = std::make_shared<FacadePort>();
  std::vector<std::int32_t> codes_;
};

TEST_F(OpenCtxManagerTest, LoginCodesReachTheLoginBlock) {
  // Online already: 0 at once, nothing started.
  connection::conn::getConn().userStatus = 0;
  manager().handleLogin();
  EXPECT_EQ(codes_, std::vector<std::int32_t>{0});
  // Back to offline, or the next calls would also answer 0 without looking at the network.
  connection::conn::getConn().userStatus = 2;

  // The network down: 1, rather than no answer at all.
  port_->networkOk = false;
  manager().handleLogin();
  EXPECT_EQ(codes_, (std::vector<std::int32_t>{0, 1}));
  port_->networkOk = true;

  // A connect under way answers for both: nothing started here.
  port_->gateFree = false;
  manager().handleLogin();
  // No code is expected for this call either: the final list {0, 1, 5} has no entry between the
  // network answer and the time-out.
  EXPECT_EQ(port_->logins, 0);
  port_->gateFree = true;

  // The login request's 30 s timer: 5.
  manager().handleLogin();
  EXPECT_EQ(port_->logins, 1);
  // One second past the limit, so the 30 s timer is certainly due at 31 s.
  platform::VirtualTime::advance(connection::kLoginTimeout + 1);
  EXPECT_EQ(codes_, (std::vector<std::int32_t>{0, 1, 5}));

  // No automatic login when it is not allowed.
  port_->autoConnect = false;
  manager().autoLogin();
  // Still the one login from the timer step above; a second one would make it 2.
  EXPECT_EQ(port_->logins, 1);
}

TEST_F(OpenCtxManagerTest, LoginFromTheHostRunsOnItsOwnThreadAndAnswersTheNewBlock) {
  port_->networkOk = false;
  // The answer comes from another thread, hence the atomic. The value -100 stands for "no answer
  // yet", which keeps a real answer of 0 distinguishable from silence.
  std::atomic<int> answered{-100};
  manager().imLoginWithName("Bob", "secret", [&](std::int32_t code) { answered = code; });
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return answered.load() != -100; }, 5));
  EXPECT_EQ(answered.load(), OpenCtxManager::kLoginNetworkDown);
  // The account is stored in lower case, "Bob" as "bob", and it is stored even though this login
  // failed.
  EXPECT_EQ(foundation::UserDefaults::getUserAccount().value_or(""), "bob");
  EXPECT_TRUE(codes_.empty()) << "the new block replaced the old one";
}

TEST_F(OpenCtxManagerTest, LogoutIsRefusedWhileConnectingLoadingOrReceiving) {
  using foundation::StringUtil::getLocalizableString;
  const std::pair<int, std::string> cases[] = {{0, ""},
                                               {1, getLocalizableString("settings_connecting_server")},
                                               {2, getLocalizableString("settings_loading_organizational_structure")},
                                               {3, getLocalizableString("settings_receiving_messages")},
                                               {4, ""}};
  // An empty reason doubles as "logout allowed". State 2, for instance, must return false and fill
  // in the loading text, while state 4 returns true.
  for (const auto& [state, reason] : cases) {
    SCOPED_TRACE(state);
    connection::conn::getConn().setConnStatus(state);
    // The preset text shows that the message is written on a refusal only.
    std::string message = "untouched";
    EXPECT_EQ(manager().canLogoutWithMessage(&message), reason.empty());
    EXPECT_EQ(message, reason.empty() ? "untouched" : reason);
  }
}

TEST_F(OpenCtxManagerTest, OnlyZeroChoosesChinese) {
  // Zero comes last, so the stored language has to change from "en" to "zh-Hans" rather than
  // merely start out right.
  for (int lan : {1, 2, -1, 0}) {
    SCOPED_TRACE(lan);
    manager().setLan(lan);
    EXPECT_EQ(foundation::LanUtil::userLanguage().value_or(""), lan == 0 ? "zh-Hans" : "en");
  }
}

TEST_F(OpenCtxManagerTest, PortraitAnswersReachTheirBlocks) {
  std::vector<std::string> paths;
  manager().setGetPortraitResultBlock([&](const std::string& path) { paths.push_back(path); });
  // The value has the form path, bar, account. "/logos/b.png|bob" gives the block the path and
  // stores it for bob; without a bar the whole text is the path; "|cy" gives an empty path.
  auto post = [](const std::string& value) {
    platform::NotificationCenter::defaultCenter().post(OpenCtxManager::kGetPortraitNotification, platform::Value(),
                                                       platform::Dictionary{{"logo_path", value}});
  };
  post("/logos/b.png|bob");
  post("no-bar");
  post("|cy");
  // Read straight after the posts with no time advanced, so the blocks have to run inside post
  // itself.
  EXPECT_EQ(paths, (std::vector<std::string>{"/logos/b.png", "no-bar", ""}));
  EXPECT_EQ(foundation::UserDefaults::getUserLogoPath("bob"), "/logos/b.png");
  EXPECT_EQ(foundation::UserDefaults::getUserLogoPath("cy"), "");

  std::vector<std::pair<int, std::string>> uploads;
  // Without a picture the block is answered at once with -1. It stays installed, so the
  // notification posted below reaches the same block and adds the 0 entry.
  manager().setPortrait(std::nullopt, [&](std::int32_t code, const std::string& text) {
    uploads.emplace_back(code, text);
  });
  // Here the dictionary travels as the posted object, whereas the portrait download above passes
  // it as the third argument.
  platform::NotificationCenter::defaultCenter().post(
      OpenCtxManager::kSetPortraitNotification, platform::Value(platform::Dictionary{{"new_logo_path", "/n.png"}}));
  EXPECT_EQ(uploads, (std::vector<std::pair<int, std::string>>{{-1, "头像不存在"}, {0, "/n.png"}}));
}

TEST_F(OpenCtxManagerTest, FallbacksForUnknownPeopleAndCodes) {
  EXPECT_EQ(manager().getEmpInfoWithUserCode(""), nullptr);
  // Nobody with that account and no portrait file: the default picture.
  const std::string path = manager().getUserLogoPathWithUserAccount("nobody");
  EXPECT_TRUE(path.ends_with("/female.png")) << path;
  EXPECT_TRUE(platform::pathExists(path));
  // Emptied so that no error text on the connection can take part; code -1 then gives the general
  // failure text.
  connection::conn::getConn().accessErrMsg.set("");
  EXPECT_EQ(OpenCtxManager::getErrorMsgByLoginCode(-1),
            foundation::StringUtil::getLocalizableString("Connection_failed"));
}

TEST_F(OpenCtxManagerTest, ATextSendFailsInOrderAndAnUnsentMessageIsMarkedFailed) {
  auto& c = connection::conn::getConn();
  // Every failure returns a plain false, so the order shows only through the state set up before
  // each call and the rows found afterwards.
  EXPECT_FALSE(manager().sendTxtMsg("", "bob")) << "before the connection is looked at";
  EXPECT_FALSE(manager().sendTxtMsg("hi", "bob")) << "not connected";
  // State 4 gets the send past the connection check, so the next refusal is down to the unknown
  // receiver.
  c.setConnStatus(4);
  EXPECT_FALSE(manager().sendTxtMsg("hi", "nobody"));
  // An unknown receiver is refused before anything is stored.
  EXPECT_EQ(raw->one("SELECT COUNT(*) FROM conv_records"), "0");
  // Stored, but the connection has no agent to take it.
  EXPECT_FALSE(manager().sendTxtMsg("hi", "bob"));
  // The row stays although the send returned false, and flag 3 marks it as failed. Conversation
  // 2002 is bob, by the account name set in SetUp.
  EXPECT_EQ(raw->one("SELECT send_flag FROM conv_records WHERE conv_id='2002'"), "3");
}

}  // namespace
}  // namespace apps
