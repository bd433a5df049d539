// The peer's robots read back byte by byte: list pages and their shapes,
// the stamp rule, the chat robot's answers and the question check, and the
// signed menu.
#include "testpeer/peer_robot.h"

#include <gtest/gtest.h>

#include "platform/crypto.h"
#include "platform/http.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

constexpr std::uint32_t kRobotUser = 1001;

// Builds n robots with ids from 900 upwards and a stamp of 50. Employee 900 is there even when n
// is 0, and it is the one sentToRobot writes to.
PeerFixture robotFixture(std::size_t n) {
  PeerFixture f;
  f.companyId = 7;
  f.session.robotStamp = 50;
  for (std::size_t i = 0; i < n; ++i) f.robots.push_back({static_cast<std::uint32_t>(900 + i), 3, 1, "hi"});
  PeerEmployee robot;
  robot.id = 900;
  robot.code = "IROBOT";
  f.employees.push_back(robot);
  return f;
}

// The two single bytes follow the user id, and the first is the terminal. Any stamp below the
// fixture's 50 makes this an acceptable request.
Bytes robotSyncRequest(std::uint32_t stamp) { return Out().u32(7).u32(kRobotUser).u8(2).u8(0).u32(stamp).take(); }

// What a page's header says, next to the size of its whole body. Keeping both lets a test see a
// page whose count does not match its bytes.
struct RobotPage {
  std::uint16_t total, number, count;
  std::size_t bytes;
};

// Reads just the header of each reply: two u32, two skipped bytes, the stamp and three u16, which
// is 4 + 4 + 2 + 4 + 6 = 20 bytes. This is the 20 that the tests below add or step over.
std::vector<RobotPage> robotPagesOf(const std::vector<Reply>& replies) {
  std::vector<RobotPage> out;
  for (const Reply& r : replies) {
    EXPECT_EQ(r.command, cmd::kRobotSyncRsp);
    In in(r.body);
    EXPECT_EQ(in.u32(), 7u);
    EXPECT_EQ(in.u32(), kRobotUser);
    in.skip(2);
    // The reply carries the fixture's own stamp, not the one the client sent.
    EXPECT_EQ(in.u32(), 50u);
    const auto total = static_cast<std::uint16_t>(in.u16());
    const auto number = static_cast<std::uint16_t>(in.u16());
    out.push_back({total, number, static_cast<std::uint16_t>(in.u16()), r.body.size()});
  }
  return out;
}

TEST(PeerRobotTest, ListPagesOfSixAndTheirShapes) {
  struct Case {
    std::string name;
    RobotPages shape;
    std::size_t robots;
    std::vector<std::pair<int, int>> pages;  // (count, body bytes) of each page
    int total;
  };
  // A record takes 4 + 4 + 1 + 300 = 309 bytes, so 14 robots make pages of 6, 6 and 2. An empty
  // list is still one page with a total of 1, while NoPages sends a bare header with a total of 0.
  // ShortPage cuts 103 bytes off the last page but leaves its count at 2, and CountAbove6 sends
  // seven records although the fixture has two robots.
  const std::vector<Case> cases = {
      {"14 robots", RobotPages::Pages, 14, {{6, 20 + 6 * 309}, {6, 20 + 6 * 309}, {2, 20 + 2 * 309}}, 3},
      {"none", RobotPages::Pages, 0, {{0, 20}}, 1},
      {"no pages", RobotPages::NoPages, 14, {{0, 20}}, 0},
      {"short last page", RobotPages::ShortPage, 8, {{6, 20 + 6 * 309}, {2, 20 + 2 * 309 - 103}}, 2},
      {"count of 7", RobotPages::CountAbove6, 2, {{7, 20 + 7 * 309}}, 1},
  };
  for (const Case& c : cases) {
    RobotService service;
    service.setPages(c.shape);
    std::vector<std::string> faults;
    const auto pages = robotPagesOf(service.serveSync(robotSyncRequest(10), kRobotUser, robotFixture(c.robots), faults));
    EXPECT_EQ(faults, std::vector<std::string>{}) << c.name;
    ASSERT_EQ(pages.size(), c.pages.size()) << c.name;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].total, c.total) << c.name;
      EXPECT_EQ(pages[i].count, c.pages[i].first) << c.name << " page " << i;
      EXPECT_EQ(pages[i].bytes, static_cast<std::size_t>(c.pages[i].second)) << c.name << " page " << i;
    }
  }
}

TEST(PeerRobotTest, ARecordCarriesItsGreetingInAFixedField) {
  PeerFixture f = robotFixture(1);
  // Exactly as long as the field, so the text fills it with no room for a terminator.
  f.robots[0].greeting = std::string(300, 'g');
  RobotService service;
  std::vector<std::string> faults;
  const auto replies = service.serveSync(robotSyncRequest(0), kRobotUser, f, faults);
  ASSERT_EQ(replies.size(), 1u);
  In in(std::span(replies[0].body).subspan(20));
  EXPECT_EQ(in.u32(), 900u);
  EXPECT_EQ(in.u32(), 3u);
  EXPECT_EQ(in.u8(), 1u);
  EXPECT_EQ(in.text(300), std::string(300, 'g'));
  // Nothing follows the greeting, which confirms the 309 bytes a record takes in the page sizes
  // above.
  EXPECT_EQ(in.left(), 0u);
}

TEST(PeerRobotTest, ARequestForRobotsHeldAlreadyIsAFault) {
  // The stamp rule includes equality: a client at 50 already holds the list, just like one at 51.
  // Both are faults, while the requests with 10 and 0 above are not.
  for (std::uint32_t stamp : {50u, 51u}) {
    RobotService service;
    std::vector<std::string> faults;
    service.serveSync(robotSyncRequest(stamp), kRobotUser, robotFixture(1), faults);
    EXPECT_EQ(faults.size(), 1u) << stamp;
  }
  RobotService service;
  std::vector<std::string> faults;
  // Stamp 0 keeps the stamp rule out of it, so the fault comes from the sender. User and terminal
  // are both wrong, yet they are reported as a single fault.
  service.serveSync(Out().u32(7).u32(4242).u8(1).u8(0).u32(0).take(), kRobotUser, robotFixture(1), faults);
  EXPECT_EQ(faults.size(), 1u) << "another user and terminal";
}

SentMessage sentToRobot(const std::string& text) {
  SentMessage m;
  m.sender = kRobotUser;
  m.receiver = 900;
  m.msgId = 1;
  m.text = text;
  return m;
}

TEST(PeerRobotTest, TheChatRobotAnswersAndChecksRequestDocuments) {
  RobotService service;
  std::vector<std::string> faults;
  auto reply = service.answer(sentToRobot("wiki"), robotFixture(1), 1700000000, faults);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->sender, 900u);
  EXPECT_EQ(reply->receiver, kRobotUser);
  // Ten zero bytes stand ahead of the answer's text in the message body, and the size check at the
  // end of this test counts them too.
  EXPECT_EQ(reply->body, std::string(10, '\0') + robotAnswerFor("wiki"));
  ASSERT_TRUE(service.answer(sentToRobot("<?xml version=\"1.0\" encoding=\"UTF-8\"?><robotRequest><key><theme>Pay &amp; "
                                     "more</theme><value>3</value></key><question>imgmsg</question></robotRequest>"),
                             robotFixture(1), 1, faults));
  EXPECT_EQ(faults, std::vector<std::string>{});
  // Plain text and request documents are both recorded, in the order they came, so index 1 is the
  // document. Its theme is stored with the entity decoded.
  ASSERT_EQ(service.questions().size(), 2u);
  EXPECT_EQ(service.questions()[1].theme, "Pay & more");
  EXPECT_EQ(service.questions()[1].question, "imgmsg");
  // Not a robotRequest with its parts: still answered, and a fault.
  for (const std::string& bad : {std::string("<robotRequest><question>q</question></robotRequest>"),
                                 std::string("<?xml version=\"1.0\"?><robotRequest><key>")}) {
    // A list of its own for each document, so a fault from one cannot be counted for the other.
    // The first document lacks its key, the second breaks off in the middle.
    std::vector<std::string> f;
    EXPECT_TRUE(service.answer(sentToRobot(bad), robotFixture(1), 1, f));
    EXPECT_EQ(f.size(), 1u) << bad;
  }
  SentMessage other = sentToRobot("hello");
  // 1002 is not the robot, so there is no reply at all, unlike the faulty documents, which do get
  // one.
  other.receiver = 1002;
  EXPECT_FALSE(service.answer(other, robotFixture(1), 1, faults));
  for (const char* question : {"imgmsg", "musicmsg", "videomsg", "imgtxtmsg", "wiki", "hello"}) {
    // The 10 is the zero prefix, so the limit of 1800 holds for the whole body and not just its
    // text.
    EXPECT_LE(robotAnswerFor(question).size() + 10, 1800u) << question;
  }
}

TEST(PeerRobotTest, TheMenuAnswersOnlySignedRequests) {
  PeerHttp http;
  ASSERT_TRUE(http.start().isOk());
  RobotMenuService menu;
  menu.install(http, "KEY");
  menu.setMenu(robotMenuDocument("A1", {{"Pay", "3"}}));
  platform::HttpClient client;
  auto get = [&](const std::string& query) {
    platform::HttpRequest request;
    request.url = http.server().url("/USCService/robotmenu/?" + query);
    return client.send(request);
  };
  // The literals join into 10011799KEY: userid, t, guid and then the key given to install. The
  // order matters, and a query with other values needs a digest of its own.
  const std::string mdkey = platform::hexString(platform::md5(platform::ByteView("1001" "17" "99" "KEY")));
  const auto ok = get("userid=1001&t=17&guid=99&mdkey=" + mdkey + "&type=2");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.bodyText(), robotMenuDocument("A1", {{"Pay", "3"}}));
  EXPECT_EQ(get("userid=1001&t=17&guid=99&mdkey=00&type=2").status, 403);
  // The type is not part of the digest, so the signature is still right here and the missing
  // parameter alone causes the refusal.
  EXPECT_EQ(get("userid=1001&t=17&guid=99&mdkey=" + mdkey).status, 403) << "no type";
  EXPECT_EQ(menu.violations().size(), 2u);
  menu.setMenu("", RobotMenuService::Serve::NotFound);
  // The signature is checked as before and passes, so the 404 comes from the mode just set. The
  // request count below includes the two refused requests.
  EXPECT_EQ(get("userid=1001&t=17&guid=99&mdkey=" + mdkey + "&type=2").status, 404);
  EXPECT_EQ(menu.requests(), 4u);
}

}  // namespace
}  // namespace testpeer
