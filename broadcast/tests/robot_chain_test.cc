// The robot steps of the login chain, the menu and the chat robot's answers
// against the local peer.
#include <gtest/gtest.h>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_conn.h"
#include "connection/incoming_features.h"
#include "connection/notice_kinds.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/secrets.h"
#include "platform/http.h"

namespace broadcast {
namespace {

using connection::ChainStep;
using connection::testing::ConnPeerTest;
using testpeer::RobotMenuService;
using testpeer::RobotPages;

// These ids also appear as text, "5005" and "5006", in the directory rows that loginWith adds and
// in the queries on conv_records, so they have to change together.
constexpr std::uint32_t kIRobot = 5005;
constexpr std::uint32_t kFiles = 5006;

// Runs the whole login chain against the peer, several times in some tests. The menu fetch runs
// beside the chain and can outlast a session, so the fixture counts the logins and compares them
// with the fetches that have ended.
class RobotChainTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    configure(platform::Dictionary{{"OtherServerUrl", "127.0.0.1"}, {"OtherServerPort", peer_->http().port()}});
    peer_->robotMenu().install(peer_->http(), foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    http_ = std::make_shared<platform::HttpClient>();
    // The robot connection is shared by the whole process, so it is emptied before it gets this
    // test's HTTP client. TearDown does the reverse and takes the client away first.
    RobotConn::getConn().reset();
    RobotConn::getConn().setHttpClient(http_);
    connection::installIncomingFeatures(c());
    installRobotServices(c());
  }
  void TearDown() override {
    c().shutdown();
    // The menu fetch of the last login ends (a silent service at its
    // time-out) before the stores close.
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] { return RobotConn::getConn().menuFetchesEnded() >= fetchesBefore_ + logins_; }, 60));
    // The chain steps, the formatter and the chosen topic are taken back only after the wait
    // above, so a fetch that is still running finds them in place.
    c().chain().setStep(ChainStep::Robots, nullptr);
    c().chain().setStep(ChainStep::OfflineCount, nullptr);
    c().setRobotFormatter(nullptr);
    setSelectRobotMenu(std::nullopt);
    RobotConn::getConn().setHttpClient(nullptr);
    RobotConn::getConn().reset();
    ConnPeerTest::TearDown();
    // The peer may be missing if the set-up ended early. The check then compares two empty lists.
    EXPECT_EQ(peer_ ? peer_->violations() : std::vector<std::string>{}, std::vector<std::string>{});
  }

  // The ids count up from 6000 and each greeting carries its index, so the last of 14 robots is
  // 6013 with "greeting 13".
  static std::vector<testpeer::PeerRobot> robots(std::size_t n) {
    std::vector<testpeer::PeerRobot> out;
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back({static_cast<std::uint32_t>(6000 + i), 0, 1, "greeting " + std::to_string(i)});
    }
    return out;
  }

  // alice logs in holding `stored` as her robot stamp, the server's being
  // `login`; the chat robot and the file assistant are in her directory
  // once her database opens. True once the session is ready and idle.
  bool loginWith(std::uint32_t stored, std::uint32_t login, std::vector<testpeer::PeerRobot> list) {
    // A test may log in several times, so the stamp and the list are replaced each time but the
    // chat robot is added only once.
    im().updateFixture([&](testpeer::PeerFixture& f) {
      f.session.robotStamp = login;
      f.robots = std::move(list);
      if (!f.findEmployee(kIRobot)) {
        testpeer::PeerEmployee robot;
        robot.id = kIRobot;
        robot.code = "iRobot";
        robot.name = "小优";
        f.employees.push_back(robot);
      }
    });
    holdOrgStamps("1001");
    holdRobotStamp(stored);
    auto& center = platform::NotificationCenter::defaultCenter();
    // The rows go in when the login success is announced, because the user's database is not open
    // before that. The robot steps that follow look the two up by their codes.
    center.addObserver(this, foundation::LOGIN, platform::Value(), [](const platform::Notification& n) {
      auto payload = foundation::uVarloNotification::of(n);
      if (!payload || payload->cmdId() != foundation::kLoginSucceeded) return;
      store::OrgDAO().addEmp({platform::Dictionary{{"emp_id", "5005"}, {"emp_name", "小优"}, {"emp_code", "iRobot"}},
                              platform::Dictionary{{"emp_id", "5006"}, {"emp_name", "文件助手"}, {"emp_code", "Filetransfer"}}});
    });
    // Keeps the base at the count from before the first login. If 4 fetches had ended then, the
    // base is 4; the second login finds 5, takes off the one login made so far and gets 4 again.
    // TearDown then waits for 4 + 2.
    fetchesBefore_ = RobotConn::getConn().menuFetchesEnded() - logins_;
    ++logins_;
    // Each wait runs only if the one before it succeeded. The result is held in a variable so that
    // the observer is removed on failure as well; it captures nothing, but it would go on adding
    // rows at later logins.
    const bool ready = connectAndLogin() && waitReady() && waitIdle();
    center.removeObserver(this);
    return ready;
  }
  // The stamp belongs to a user's row, so the user id is set just for this write and cleared
  // again, and the login starts without a user.
  void holdRobotStamp(std::uint32_t stamp) {
    c().userId.set("1001");
    store::uVarloUser::getDatabase()->saveRobotUpdateTime(static_cast<std::int32_t>(stamp));
    c().userId.set("");
  }
  // Gives -1 when the user has no row, which cannot be mistaken for a stored stamp of 0.
  static std::int64_t storedRobotStamp() {
    auto row = store::uVarloUser::getDatabase()->searchUserByUserid("1001");
    return row ? (*row)["robot_updatetime"].longLongValue() : -1;
  }
  static int rows(const std::string& sql) { return static_cast<int>(store::OrgDAO().querySql(sql).size()); }
  // Seconds from the login request to the offline-count request.
  double countDelay() {
    // The last request of each kind is taken, since the peer keeps those of earlier logins in the
    // same test. If either is absent the result is huge, so a check for a short delay fails.
    const auto logins = im().received(testpeer::cmd::kLogin);
    const auto counts = im().received(testpeer::cmd::kGetOfflineMsgNum);
    if (logins.empty() || counts.empty()) return 1e9;
    return counts.back().at - logins.back().at;
  }

  std::shared_ptr<platform::HttpClient> http_;
  std::uint64_t fetchesBefore_ = 0;
  std::uint64_t logins_ = 0;
};

// No sync is asked for when the held stamp equals the login stamp or is newer. As a signed 32-bit
// number 0x90000000 is -1879048192, which is below 5; an unsigned comparison would start a sync
// here.
TEST_F(RobotChainTest, HeldStampsAskForNothingAndCountAtOnce) {
  struct Case {
    std::uint32_t stored, login;
  };
  // Signed: a login stamp past 2^31 is older than 5.
  for (const Case& k : {Case{0, 0}, Case{5, 5}, Case{7, 5}, Case{5, 0x90000000u}}) {
    ASSERT_TRUE(loginWith(k.stored, k.login, robots(2))) << k.stored << "/" << k.login;
    EXPECT_TRUE(im().robotSyncStamps().empty()) << k.stored << "/" << k.login;
    const auto sent = c().chain().sentSteps();
    // The step must be skipped, not sent and answered quickly.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ChainStep::Robots), 0);
    EXPECT_LT(countDelay(), 1.0) << "no step time-out in between";
    // The session is ended fully so that the next case goes through the whole chain again.
    c().logout(0);
    c().shutdown();
  }
}

// A page holds at most six robots, so 14 of them need three pages. The list is saved after the
// last page, and the stamp goes from 3 to 5 with it.
TEST_F(RobotChainTest, ThreePagesAreSavedOnceThenTheStampThenTheCount) {
  im().setPageSize(0);
  ASSERT_TRUE(loginWith(3, 5, robots(14)));
  // One request carrying the held stamp brings all three pages. The client does not ask page by
  // page.
  EXPECT_EQ(im().robotSyncStamps(), std::vector<std::uint32_t>{3});
  EXPECT_EQ(RobotConn::getConn().curPage(), 3);
  EXPECT_EQ(rows("SELECT robot_id FROM robot"), 14);
  // The two middle numbers stand in the other order here: the peer's robot is written as id, 0, 1
  // and the stored entry as id, 1, 0.
  EXPECT_EQ(RobotDAO::getDatabase().robots().back(), (RobotEntry{6013, 1, 0, "greeting 13"}));
  EXPECT_EQ(storedRobotStamp(), 5);
  EXPECT_LT(countDelay(), 1.0);
}

TEST_F(RobotChainTest, BrokenPagesAreDroppedAndTheTimeOutGoesOn) {
  struct Case {
    std::string name;
    RobotPages pages;
    int saved;  // robots stored afterwards
    std::int64_t stamp;
  };
  // An empty sync is a complete one: it removes the robot saved before and takes the new stamp 5.
  // A broken page leaves both the earlier robot and its stamp 3, so the held stamp is still older
  // than the server's.
  const std::vector<Case> cases = {
      {"no pages: total 0 counts as one empty page", RobotPages::NoPages, 0, 5},
      {"a short last page", RobotPages::ShortPage, 1, 3},
      {"a page counting 7", RobotPages::CountAbove6, 1, 3},
  };
  for (const Case& k : cases) {
    // What an earlier sync left.
    ASSERT_TRUE(loginWith(2, 3, robots(1))) << k.name;
    c().logout(0);
    c().shutdown();
    // Set only after the first login, which needs good pages to store the one robot that a dropped
    // sync must leave alone.
    im().setRobotPages(k.pages);
    ASSERT_TRUE(loginWith(3, 5, robots(8))) << k.name;
    EXPECT_EQ(rows("SELECT robot_id FROM robot"), k.saved) << k.name;
    EXPECT_EQ(storedRobotStamp(), k.stamp) << k.name;
    // One saved robot marks the cases whose sync never completed. Nothing ends the step there
    // except its time-out, so the count comes late; the second taken off is a margin.
    if (k.saved == 1) {
      EXPECT_GT(countDelay(), connection::kChainStepTimeout - 1) << "after the step's time-out: " << k.name;
    }
    // The next case begins with a login that must sync properly.
    im().setRobotPages(RobotPages::Pages);
    c().logout(0);
    c().shutdown();
  }
}

TEST_F(RobotChainTest, GreetingsFromTheWireOnceAtLoginAndMovedOnOpening) {
  // With no terminator in the field, the greeting has to be read by the field's length. Reading up
  // to a NUL would run on into the bytes that follow.
  const std::string full(300, 'g');  // fills its field: no NUL
  // A lone \xE9 at the end is not valid UTF-8. The robot is still stored, but with an empty
  // greeting, and an empty greeting makes no record.
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, full}, {kFiles, 0, 1, std::string("caf\xE9", 4)}}));
  EXPECT_EQ(RobotDAO::getDatabase().robots(),
            (std::vector<RobotEntry>{{kIRobot, 1, 0, full}, {kFiles, 1, 0, ""}}));
  auto greetings = [] {
    return store::OrgDAO().querySql("SELECT conv_id||'|'||read_flag||'|'||msg_time AS r FROM conv_records "
                                    "WHERE msg_type=0 AND conv_id IN ('5005','5006') ORDER BY id");
  };
  ASSERT_EQ(greetings().size(), 1u) << "the file assistant's greeting was not UTF-8";
  const std::string first = greetings()[0].stringForKey("r");
  // The first seven characters are the conversation id and the read flag. The time after them
  // depends on the run and is only compared with itself below.
  EXPECT_EQ(first.substr(0, 7), "5005|1|");
  c().logout(0);
  c().shutdown();
  // Equal stamps mean that no list is fetched, so the greeting step works from the stored robots
  // and must notice that its record is already there.
  ASSERT_TRUE(loginWith(5, 5, {{kIRobot, 0, 1, full}}));
  ASSERT_EQ(greetings().size(), 1u) << "once";
  // Without this step the clock could still show the greeting's first time, and a moved record
  // would look like an untouched one.
  platform::VirtualTime::advance(100);
  RobotDAO::getDatabase().initGreetingsWithRobotId(kIRobot, "小优");
  ASSERT_EQ(greetings().size(), 1u);
  EXPECT_NE(greetings()[0].stringForKey("r"), first) << "moved to now";
}

TEST_F(RobotChainTest, TheMenuIsKeptAndStoredUnlessItsTimeMatches) {
  peer_->robotMenu().setMenu(testpeer::robotMenuDocument("A1", {{"Pay", "3"}, {"Leave", "x"}}));
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, "Hi"}}));
  // The session is ready without waiting for the menu, so the test has to wait for the fetch
  // itself before it looks at the result.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return RobotConn::getConn().menuFetchesEnded() >= logins_; }, 10));
  ASSERT_TRUE(RobotConn::getConn().robotMenuArray());
  EXPECT_EQ(RobotConn::getConn().robotMenuArray()->size(), 2u);
  const std::string storedA1 = RobotDAO::getDatabase().getRobotMenu().value_or("");
  EXPECT_NE(storedA1.find("update_time=\"A1\""), std::string::npos);
  c().logout(0);
  c().shutdown();

  // "a1" is the same version: kept in memory, not stored.
  peer_->robotMenu().setMenu(testpeer::robotMenuDocument("a1", {{"Travel", "9"}}));
  // Equal stamps again, and here they matter: a completed robot sync replaces the robots' rows,
  // and the stored menu would go with them.
  ASSERT_TRUE(loginWith(5, 5, {}));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return RobotConn::getConn().menuFetchesEnded() >= logins_; }, 10));
  EXPECT_EQ(RobotConn::getConn().robotMenuArray()->at(0).menuName, "Travel");
  EXPECT_EQ(RobotDAO::getDatabase().getRobotMenu(), storedA1);
  c().logout(0);
  c().shutdown();

  // A menu that does not parse is neither kept nor stored.
  peer_->robotMenu().setMenu("<robotMenu update_time=\"B2\"><topMenu>");
  ASSERT_TRUE(loginWith(5, 5, {}));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return RobotConn::getConn().menuFetchesEnded() >= logins_; }, 10));
  // The menu in memory is still the one from the second login, while the stored one is from the
  // first. A failed parse touches neither.
  EXPECT_EQ(RobotConn::getConn().robotMenuArray()->at(0).menuName, "Travel");
  EXPECT_EQ(RobotDAO::getDatabase().getRobotMenu(), storedA1);
  // One request for each login. The update time is in the document itself, so a matching version
  // saves the storing, not the fetch.
  EXPECT_EQ(peer_->robotMenu().requests(), 3u);
}

TEST_F(RobotChainTest, ASilentMenuServiceLeavesTheCountOnTime) {
  peer_->robotMenu().setMenu("", RobotMenuService::Serve::Silent);
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, "Hi"}}));
  EXPECT_LT(countDelay(), 1.0);
  // The session is ready and the count has been sent while the fetch is still open, which shows
  // that the chain does not wait for it.
  EXPECT_EQ(RobotConn::getConn().menuFetchesEnded(), fetchesBefore_);
  // The peer never answers, so the fetch can only end through the client's own time-out.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return RobotConn::getConn().menuFetchesEnded() > fetchesBefore_; },
                                              60));
  EXPECT_EQ(RobotConn::getConn().robotMenuArray(), nullptr);
  EXPECT_EQ(RobotDAO::getDatabase().getRobotMenu(), std::nullopt);
}

TEST_F(RobotChainTest, TheChatRobotAnswersEveryKind) {
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, "Hi"}}));
  struct Case {
    std::string question;
    std::int32_t msgType;
  };
  // The question picks the answer: the peer replies to a kind's name with an answer of that kind,
  // and to "hello" with plain text.
  const std::vector<Case> cases = {{"imgmsg", kRobotPicture}, {"musicmsg", kRobotMusic}, {"videomsg", kRobotVideo},
                                   {"imgtxtmsg", kRobotImgTxt}, {"wiki", kRobotWiki},   {"hello", kRobotText}};
  RobotMenu pay;
  pay.menuName = "Pay";
  pay.menuKey = "3";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Every other question goes out under a topic.
    setSelectRobotMenu(i % 2 ? std::optional<RobotMenu>(pay) : std::nullopt);
    const std::int64_t msgId = c().getNewMsgId();
    ASSERT_TRUE(c().sender().sendMsg("5005", 0, 0, cases[i].question, msgId, c().getCurrentTime(), 0));
    // The record must hold the peer's answer after the connection layer's rewrite, so the expected
    // body goes through the same function.
    const std::string want =
        connection::rewriteRobotAnswer(testpeer::robotAnswerFor(cases[i].question, peer_->http().url("robotfiles/")));
    // After question i there must be i + 1 received records, not counting the greeting "Hi", which
    // lies in the same conversation.
    ASSERT_TRUE(platform::VirtualTime::runUntil(
        [&] { return rows("SELECT id FROM conv_records WHERE conv_id='5005' AND msg_flag=1 AND msg_body<>'Hi'") ==
                     static_cast<int>(i + 1); },
        10))
        << cases[i].question;
    const auto stored = store::OrgDAO().querySql(
        "SELECT msg_body FROM conv_records WHERE conv_id='5005' AND msg_flag=1 ORDER BY id DESC LIMIT 1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].stringForKey("msg_body"), want) << "one record: " << cases[i].question;
    RobotResponseXmlParser parser;
    ASSERT_TRUE(parser.parse(want, true));
    EXPECT_EQ(parser.robotModel->msgType(), cases[i].msgType) << cases[i].question;
    if (cases[i].msgType == kRobotImgTxt) {
      ASSERT_EQ(parser.robotModel->imgtxtArray.size(), 2u);
      // As in the parser's own tests, the description comes from the Url's auth. The second
      // article is checked to show that each one gets its own.
      EXPECT_EQ(parser.robotModel->imgtxtArray[1].description, "AUTH2");
    }
  }
  const auto questions = im().robotQuestions();
  ASSERT_EQ(questions.size(), cases.size());
  // Question 0 went out without a topic and arrives as plain text. Question 1 had the topic and
  // arrives as a document with theme, value and question.
  EXPECT_FALSE(questions[0].document);
  EXPECT_TRUE(questions[1].document);
  EXPECT_EQ(questions[1].theme, "Pay");
  EXPECT_EQ(questions[1].value, "3");
  EXPECT_EQ(questions[1].question, "musicmsg");
  EXPECT_TRUE(PersonServiceSingle::sharePersonServiceSingle().contains("Robin Help"));
}

// The rewrite depends on the sender and not on the look of the text. The body holds &quot; so that
// a rewrite would show in the stored record.
TEST_F(RobotChainTest, AnotherSendersAnswerShapedTextStaysText) {
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, "Hi"}}));
  testpeer::MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = 77;
  m.parts = 0;
  m.time = c().getCurrentTime();
  m.body = connection::testing::textField(testpeer::robotAnswerFor("say &quot;hi&quot;"));
  im().post(1001, m);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return rows("SELECT id FROM conv_records WHERE conv_id='1002'") > 0; },
                                              10));
  const auto stored = store::OrgDAO().querySql("SELECT msg_body FROM conv_records WHERE conv_id='1002'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].stringForKey("msg_body"), testpeer::robotAnswerFor("say &quot;hi&quot;")) << "not rewritten";
}


TEST_F(RobotChainTest, AChangeOfUserForgetsTheChatRobotItsTopicsAndTheChosenTopic) {
  peer_->robotMenu().setMenu(testpeer::robotMenuDocument("A1", {{"Pay", "3"}}));
  ASSERT_TRUE(loginWith(0, 5, {{kIRobot, 0, 1, "Hi"}}));
  EXPECT_EQ(foundation::UserDefaults::getIRobotId(), static_cast<std::int32_t>(kIRobot));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return RobotConn::getConn().menuFetchesEnded() >= logins_; }, 10));
  ASSERT_TRUE(RobotConn::getConn().robotMenuArray());
  // The topic is chosen from alice's own menu, so it would be sent with bob's questions if the
  // change of user did not clear it.
  setSelectRobotMenu(RobotConn::getConn().robotMenuArray()->at(0));
  c().logout(0);
  c().shutdown();
  // Bob's company has no chat robot.
  im().updateFixture([](testpeer::PeerFixture& f) {
    std::erase_if(f.employees, [](const testpeer::PeerEmployee& e) { return e.id == kIRobot; });
  });
  // loginWith is not used for bob because it would put the chat robot back into the directory. His
  // login is therefore counted by hand, so that TearDown also waits for his menu fetch.
  useAccount("bob", "bob-pass");
  ++logins_;
  ASSERT_TRUE(connectAndLogin() && waitReady() && waitIdle());
  // The value -1 means that no chat robot is known. Alice's 5005 must not stay cached for the next
  // user.
  EXPECT_EQ(foundation::UserDefaults::getIRobotId(), -1);
  EXPECT_EQ(RobotConn::getConn().robotMenuArray(), nullptr);
  EXPECT_FALSE(getKnowledgeArray());
  EXPECT_EQ(formatMsg("leave"), "leave") << "no topic of alice's company";
}

}  // namespace
}  // namespace broadcast
