// What the login answer and the dispatcher do beyond the chain, against the
// local peer: the 30 s login time-out of an unanswered login, the password
// state byte, the own user's names and code from the local directory, the
// own user marked offline when the line goes, and the mass-send answer.
#include <gtest/gtest.h>

#include <cstring>

#include "agent/commands.h"
#include "connection/dispatcher.h"
#include "connection/features.h"
#include "connection/incoming_features.h"
#include "connection/service_hooks.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"

namespace connection::testing {
namespace {

class SessionAnswersTest : public ConnPeerTest {
 protected:
  void TearDown() override {
    // The hooks of the mass-send test refer to its local variables, which are gone by the time
    // this runs. They are emptied first so that nothing in the base teardown can call into them.
    setIncomingHooks({});
    ConnPeerTest::TearDown();
  }

  static std::string employeeColumn(const char* column) {
    const auto rows = store::uVarloDAO::getDatabase().querySql(
        std::string("SELECT ") + column + " FROM employee WHERE emp_id=1001");
    return rows.empty() ? "<none>" : rows[0][column].stringValue();
  }
};

TEST_F(SessionAnswersTest, AnUnansweredLoginTimesOutAfterThirtySeconds) {
  im().setLoginAnswered(false);
  platform::NotificationRecorder recorder;
  // True here means that the login went out, not that it was accepted; the peer never answers it.
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !im().logins().empty(); }, 5));
  // The wait above may have used a little of the limit already, so a whole second is left as
  // margin. The 1.5 s that follow carry the clock at least half a second past the limit.
  platform::VirtualTime::advance(kLoginTimeout - 1);
  EXPECT_EQ(recorder.count(foundation::LOGIN), 0u);
  EXPECT_TRUE(c().isLoginCmd.load());

  platform::VirtualTime::advance(1.5);
  ASSERT_EQ(recorder.count(foundation::LOGIN), 1u);
  EXPECT_EQ(cmdOf(recorder.named(foundation::LOGIN)[0]), foundation::kLoginTimedOut);
  const auto results = recorder.named(foundation::com_tulve_uvarlo_im_login);
  ASSERT_FALSE(results.empty());
  // Only the last post is looked at, so earlier ones under this name would not fail the test.
  EXPECT_EQ(results.back().userInfo[foundation::kLoginRetCodeKey].intValue(), foundation::kLoginRetTimedOut);
  EXPECT_FALSE(c().isLoginCmd.load());
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
}

// State 0 raises the flag and state 1 leaves it down. Running 0 first also shows that a later
// login lowers a flag the earlier one raised.
TEST_F(SessionAnswersTest, PasswordStateByteSaysWhetherThePasswordMustChange) {
  for (const std::uint8_t state : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(state));
    // Changed before the login, because the byte travels in the login answer.
    im().updateFixture([state](testpeer::PeerFixture& f) { f.session.passwordState = state; });
    loginReady();
    EXPECT_EQ(c().isNeetModifyPwd.load(), state == 0);
    // The session must have ended before the next round logs in, so the loop waits for user status
    // 2 and not just for the cut.
    im().cut(1001);
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() == 2; }, 10));
  }
}

TEST_F(SessionAnswersTest, AnUnnamedUserTakesNamesAndCodeFromTheDirectory) {
  // The user's database already knows her.
  c().userId.set("1001");
  auto& dao = store::uVarloDAO::getDatabase();
  ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
  ASSERT_TRUE(dao.initDatabase("1001"));
  // The row is stored with status 2, so the 0 read at the end can come only from the login.
  ASSERT_TRUE(dao.operateSql("INSERT INTO employee(emp_id,emp_name,emp_name_eng,emp_code,emp_status) "
                             "VALUES(1001,'Varga Aliz','Alice V','AV-7',2)",
                             dao.getDbHandle(), nullptr));
  // The id was needed only to prepare the database; the login has to set it itself.
  c().userId.set("");
  // The own information the login asks for would rename her: it stays away.
  im().setHandler(agent::CMD_GETEMPLOYEEINFO, testpeer::answerWith({}));
  // With both names blank in the account, the directory row is the only source left for the user
  // name checked below.
  im().updateFixture([](testpeer::PeerFixture& f) {
    for (auto& a : f.accounts) {
      if (a.userId == 1001) a.name = a.englishName = "";
    }
  });
  loginReady();
  EXPECT_EQ(c().userName.get(), "Varga Aliz");
  EXPECT_EQ(c().user_code.get(), "AV-7");
  // The own row as the session sees it: online, names kept.
  EXPECT_EQ(employeeColumn("emp_status"), "0");
  EXPECT_EQ(employeeColumn("emp_name_eng"), "Alice V");
}

TEST_F(SessionAnswersTest, TheLostLineMarksTheOwnUserOfflineInTheStore) {
  loginReady();
  EXPECT_EQ(employeeColumn("emp_status"), "0");
  im().cut(1001);
  // The row is read straight after this wait, with no further time given, so the store must be
  // updated by the time user status 2 is seen here.
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() == 2; }, 10));
  EXPECT_EQ(employeeColumn("emp_status"), "2");
}

// A mass-send answer: 0 result, 4 u64 message id.
agent::HostRecord massAnswer(std::int32_t result, std::uint64_t msgId) {
  agent::HostRecord r;
  r.reset(agent::CMD_SENDMASSMSGACK);
  // Copied byte by byte because the 64-bit id starts at offset 4, where it need not be aligned.
  // The body length of 12 is 4 bytes of result plus 8 of id.
  std::memcpy(r.body().data(), &result, 4);
  std::memcpy(r.body().data() + 4, &msgId, 8);
  r.setBodyLength(12);
  return r;
}

TEST_F(SessionAnswersTest, TheMassSendAnswerMarksTheStoredMassMessageSent) {
  installIncomingFeatures(c());
  // Without a handler, the rows that expect no lookup and no post would pass for the wrong reason.
  ASSERT_TRUE(c().dispatcher().hasHandler(agent::CMD_SENDMASSMSGACK));
  std::vector<std::string> asked;
  std::vector<std::pair<std::string, int>> marked;
  IncomingHooks hooks;
  // Turns the message id of the answer into the id of the stored mass message: "77" gives "5",
  // anything else is unknown.
  hooks.massMsgIdByOriginMsgId = [&](const std::string& origin) -> std::optional<std::string> {
    asked.push_back(origin);
    if (origin == "77") return "5";
    return std::nullopt;
  };
  hooks.updateMassSendFlag = [&](const std::string& id, int flag) { marked.emplace_back(id, flag); };
  setIncomingHooks(hooks);

  struct Case {
    std::int32_t result;
    std::uint64_t msgId;
    bool looked;
    bool sent;
  };
  // The first row succeeds and is found, so it is marked and posted. In the second the id is
  // looked up but unknown, so nothing follows. In the third the negative result ends the handling
  // before any lookup.
  for (const Case& k : {Case{0, 77, true, true}, Case{0, 78, true, false}, Case{-3, 77, false, false}}) {
    SCOPED_TRACE(std::to_string(k.result) + "/" + std::to_string(k.msgId));
    asked.clear();
    marked.clear();
    platform::NotificationRecorder recorder;
    // The checks follow without moving the clock, so the handler has to finish its work inside
    // this call.
    c().dispatcher().dispatch(massAnswer(k.result, k.msgId));
    EXPECT_EQ(asked.size(), k.looked ? 1u : 0u);
    if (k.looked) {
      EXPECT_EQ(asked[0], std::to_string(k.msgId));
    }
    // Marking and posting go together: both happen once or neither does. The assertions also guard
    // the access to marked[0] and posts[0] below.
    ASSERT_EQ(marked.size(), k.sent ? 1u : 0u);
    const auto posts = recorder.named(foundation::CONVERSATION_NOTIFICATION);
    ASSERT_EQ(posts.size(), k.sent ? 1u : 0u);
    if (!k.sent) continue;
    EXPECT_EQ(marked[0], (std::pair<std::string, int>{"5", 1}));
    EXPECT_EQ(cmdOf(posts[0]), foundation::kMessageSent);
    auto n = posts[0].object.object<foundation::uVarloNotification>();
    ASSERT_TRUE(n && n->info());
    // The post names the stored mass message, 5, and not the 77 the answer came with.
    EXPECT_EQ((*n->info())[foundation::kMassMsgIdKey].stringValue(), "5");
  }
}

}  // namespace
}  // namespace connection::testing
