// The peer's control lines run through its command table against a live IM
// server: what each line answers, what a logged-in user's client hears and
// what is held for a user who is not logged in.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "platform/test_clock.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_control.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_schedule.h"
#include "testpeer/tests/peer_bare_client.h"

namespace testpeer {
namespace {

// Control lines go in through PeerControl::run, and their effect is read back at up to three
// places: the answer text, the packets a logged-in bare client receives, and the notices the
// server holds for a user who is away. describe gives a decoded packet and a held MessageSpec the
// same one-line form, so a table row can state either as plain text. Each test sets up the manual
// clock before its server, and waiting for a packet that never comes costs virtual time. Rows of a
// table share one server and run in order, so a row may depend on the ones before it.
std::string describe(const MessageSpec& m) {
  const bool prefixed = m.body.size() >= send_msg::kTextPrefix &&
                        m.body.find_first_not_of('\0') == send_msg::kTextPrefix;
  return "text " + std::to_string(m.sender) + "->" + std::to_string(m.receiver) + " type " +
         std::to_string(m.type) + " confirm " + std::to_string(m.mass) + " receipt " + std::to_string(m.receipt) +
         (m.groupFlag != 0 ? " group " + m.groupId : "") +
         (prefixed ? " " + m.body.substr(send_msg::kTextPrefix) : " unprefixed " + m.body);
}

// The fields of a message notice (63) that the control lines set.
MessageSpec readNoticeSpec(const Bytes& body) {
  // The reads follow the wire order and each moves the position on, so a field that is not wanted
  // still has to be skipped by its exact size.
  In in(body);
  MessageSpec m;
  m.sender = static_cast<std::uint32_t>(in.u32());
  m.receiver = static_cast<std::uint32_t>(in.u32());
  m.groupId = in.field(msg_notice::kGroupIdSize);
  m.msgId = in.u64();
  m.groupFlag = static_cast<std::uint8_t>(in.u8());
  m.groupTime = static_cast<std::uint32_t>(in.u32());
  m.type = static_cast<std::uint8_t>(in.u8());
  m.offline = static_cast<std::uint8_t>(in.u8());
  m.mass = static_cast<std::uint8_t>(in.u8());
  m.receipt = static_cast<std::uint8_t>(in.u8());
  in.skip(8 + 1 + 1 + 2 + 2);  // source id, parts, part number, offline total and sequence
  // The length stands before the time and net id but the text comes after them, so it is kept
  // across the skip.
  const std::size_t length = in.u16();
  in.skip(8);  // time, net id
  m.body = in.text(length);
  return m;
}

// What the client heard next ("" when nothing came).
std::string heardBy(baretest::BareClient& client) {
  // Takes one packet only; a second one caused by the same line would show up as a mismatch in the
  // next row. An empty result can also mean that the connection has ended.
  const auto p = client.next();
  if (!p) return "";
  if (p->command == cmd::kMsgNotice) return describe(readNoticeSpec(p->body));
  if (p->command == cmd::kKickNotice) return "kick " + std::to_string(In(p->body).u32());
  return "command " + std::to_string(p->command);
}

TEST(PeerControl, LinesAnswerAndAct) {
  platform::ScopedManualClock clock;
  PeerFixture f;
  f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
  ImServer server(f);
  ASSERT_TRUE(server.ok());
  baretest::BareClient alice(server.port());
  ASSERT_TRUE(alice.login("alice", "pw"));
  PeerControl control(server);
  // "{http}" in a routed text names the peer's HTTP side, whose port a
  // script cannot know.
  PeerHttp http;
  setControlledPeerHttp(&http);
  const std::string base = "http://127.0.0.1:" + std::to_string(http.port());

  // A private line wraps its text in this JSON under "data" and sets confirm to 1; a post line
  // sends the bare text with confirm 0.
  const std::string privateHi = R"({"type":"razevu","contentType":0,"data":"see you at 9"})";
  struct Case {
    std::string line, answer, heard, held;  // held: the newest notice waiting for 1003
  } cases[] = {
      {"private 1002 1001 see you at 9", "", "text 1002->1001 type 0 confirm 1 receipt 0 " + privateHi, ""},
      // Quotes in the text stay inside "data".
      {"private 1002 1003  say \"密\"", "", "",
       R"(text 1002->1003 type 0 confirm 1 receipt 0 {"type":"razevu","contentType":0,"data":"say \"密\""})"},
      {"post 1002 1001 hello there", "", "text 1002->1001 type 0 confirm 0 receipt 0 hello there", ""},
      {"post 1002 1003 later", "", "", "text 1002->1003 type 0 confirm 0 receipt 0 later"},
      {"post 1002 1001 see {http}/a.html and {http}/b", "",
       "text 1002->1001 type 0 confirm 0 receipt 0 see " + base + "/a.html and " + base + "/b", ""},
      {"grouppost 1002 1001 g20261218 CA1234 机组", "", "text 1002->1001 type 0 confirm 0 receipt 0 group g20261218 CA1234 机组",
       ""},
      {"grouppost 1002 1001", "usage: grouppost FROM TO GROUP TEXT…", "", ""},
      {"private 1002", "usage: private FROM TO TEXT…", "", ""},
      {"kick 1001", "", "kick 1001", ""},
      {"kick alice", "usage: kick USER", "", ""},
      {"refuse maybe", "usage: refuse on|off", "", ""},
      {"nonsense 1 2", "unknown command nonsense", "", ""},
      {"   ", "", "", ""},
  };
  // held.back() counts only when the list has grown. Without this, the notice held for 1003 by the
  // second row would be reported again for the third, which sends to 1001.
  std::size_t heldBefore = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = control.run(c.line);
    EXPECT_EQ(result.answer, c.answer);
    EXPECT_FALSE(result.quit);
    // Read for every row, also where nothing is expected, so that a refused line which still sent
    // something would be caught.
    EXPECT_EQ(heardBy(alice), c.heard);
    const auto held = server.waiting(1003);
    EXPECT_EQ(held.size() > heldBefore ? describe(held.back()) : "", c.held);
    heldBefore = held.size();
  }
  EXPECT_TRUE(control.run("quit").quit);
  EXPECT_EQ(server.violations(), std::vector<std::string>{});
  // http is a local of this test, so its pointer is withdrawn before it is destroyed.
  setControlledPeerHttp(nullptr);
}

TEST(PeerControl, HelpListsEveryRowWithItsArguments) {
  platform::ScopedManualClock clock;
  ImServer server(PeerFixture{});
  PeerControl control(server);
  // The added newline lets the first help row match the same pattern as the others: a newline, the
  // whole usage, then a space. The space keeps a usage from matching the start of a longer one.
  const std::string help = "\n" + control.run("help").answer;
  for (const char* usage :
       {"kick USER", "disable USER", "cut USER", "drop", "refuse on|off", "message FROM TO TEXT…", "post FROM TO TEXT…",
        "private FROM TO TEXT…", "key MODULUS EXPONENT", "stall token|upload|download|check [TOKEN]", "quit"}) {
    EXPECT_NE(help.find(std::string("\n") + usage + " "), std::string::npos) << usage << " in\n" << help;
  }
}

TEST(PeerControl, RightsSetAddOrTakeBitsOfLaterLogins) {
  platform::ScopedManualClock clock;
  PeerFixture f;
  // 195 is 128 + 64 + 2 + 1, so bit 256 is clear: adding it gives 451, and adding it again leaves
  // 451 because bits are set, not summed. Taking 1 from 3 leaves 2. 70000 does not fit in 16 bits
  // and is refused with both values unchanged.
  f.session.rights = 195;
  ImServer server(f);
  PeerControl control(server);
  const std::string usage = "usage: rights N|+N|-N [once]";
  const struct {
    std::string line, answer;
    std::uint16_t rights;
    std::optional<std::uint16_t> nextLogin;
  } cases[] = {
      {"rights +256", "", 451, {}},
      {"rights +256", "", 451, {}},
      {"rights -256", "", 195, {}},
      {"rights +256 once", "", 195, 451},  // the base stays for the logins after the next
      {"rights 3", "", 3, 451},
      {"rights -1", "", 2, 451},
      {"rights 70000", usage, 2, 451},
      {"rights x1", usage, 2, 451},
      {"rights", usage, 2, 451},
      {"rights +256 twice", usage, 2, 451},
  };
  // Nobody logs in during this test, so the 451 set by the "once" row stays pending through all
  // the rows after it, even when "rights 3" replaces the base.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(control.run(c.line).answer, c.answer);
    EXPECT_EQ(server.fixture().session.rights, c.rights);
    EXPECT_EQ(server.fixture().session.nextLoginRights, c.nextLogin);
  }
}

TEST(PeerControl, BroadcastsOfTheirKindReachTheirUser) {
  platform::ScopedManualClock clock;
  PeerFixture f;
  f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
  ImServer server(f);
  ASSERT_TRUE(server.ok());
  baretest::BareClient alice(server.port());
  ASSERT_TRUE(alice.login("alice", "pw"));
  PeerControl control(server);
  struct Case {
    std::string line, answer;
    int kind;  // -1: nothing sent
    std::string title, text;
  } cases[] = {
      {"broadcast 1001 2003 0 放假通知|周一放假", "", 0, "放假通知", "周一放假"},
      {"broadcast 1001 2003 2 提醒", "", 2, "提醒", "提醒"},
      {"broadcast 1001 2003 1 mass", "usage: broadcast TO SENDER 0|2 TITLE[|TEXT]", -1, "", ""},
      {"broadcast 1001 2003 0", "usage: broadcast TO SENDER 0|2 TITLE[|TEXT]", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(control.run(c.line).answer, c.answer);
    // For a refused line this waits out the client's full five virtual seconds before it returns
    // nothing. A line without "|" sends its title as the text too, as the second row expects.
    const auto p = alice.next();
    if (c.kind < 0) {
      EXPECT_FALSE(p);
      continue;
    }
    ASSERT_TRUE(p);
    ASSERT_EQ(p->command, cmd::kBroadcastNotice);
    In in(p->body);
    EXPECT_EQ(in.u32(), 2003u) << "sender";
    EXPECT_EQ(in.u32(), 1001u) << "receiver";
    in.skip(8 + 4 + 1);  // message id, time, message type
    EXPECT_EQ(in.u8(), c.kind);
    in.skip(8);  // mass message id
    EXPECT_EQ(in.field(answer::kBroadcastTitleSize), c.title);
    const std::size_t length = in.u16();
    in.skip(answer::kBroadcastLead);
    // The length counts the lead bytes, the text and one closing byte, so both are taken off. The
    // 12 UTF-8 bytes of 周一放假 thus travel with a length of the lead plus 13.
    EXPECT_EQ(in.text(length - answer::kBroadcastLead - 1), c.text);
  }
}

// Alice logged in to a live server, with the control lines over it.
class AliceOnline : public ::testing::Test {
 protected:
  // alice_ has already tried to connect while the members were being built; the server is checked
  // first so that a failed start is not reported as a failed login.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(alice_.login("alice", "pw"));
  }
  // Static, so it can supply server_'s initializer without touching members that are not yet
  // built.
  static PeerFixture withAlice() {
    PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
    return f;
  }
  platform::ScopedManualClock clock_;
  ImServer server_{withAlice()};
  // Needs the port of a running server, so it must stay declared after server_.
  baretest::BareClient alice_{server_.port()};
  PeerControl control_{server_};
};

TEST_F(AliceOnline, ASentScheduleReachesItsUserNow) {
  EXPECT_EQ(control_.run("schedules send 1002 1001").answer, "usage: schedules hold|send FROM TO TITLE…");
  // The line without a title must send nothing; otherwise its notice would be taken for the one
  // expected below.
  EXPECT_FALSE(alice_.next());
  EXPECT_EQ(control_.run("schedules send 1002 1001 季度 复盘").answer, "");
  const auto p = alice_.next();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->command, cmd::kScheduleNotice);
  // The id and the times derive from the second in which the line ran, so the virtual clock must
  // still be in that second here.
  const auto now = static_cast<std::uint32_t>(platform::wallNow());
  ScheduleSeen expected;
  expected.creator = 1002;
  // Widened to 64 bits before multiplying, since the product overflows 32. With now at 1700000100
  // the id is 1700000100001002, the last digits being the creator.
  expected.id = expected.groupId = std::to_string(static_cast<std::uint64_t>(now) * 1000000 + 1002);
  expected.title = "季度 复盘";
  // The start is the next full hour: 1700000100 gives 1700002800, and the end is 1700006400. A
  // time exactly on the hour moves on to the following one.
  expected.start = (now / 3600 + 1) * 3600;
  expected.end = expected.start + 3600;
  expected.operation = 1;
  expected.members = {1002, 1001};
  // Compares the whole body, so fields left at their defaults and the order of the members,
  // creator first, matter as well.
  EXPECT_EQ(p->body, buildScheduleNotice(expected));
}

TEST(PeerControl, ChatKindsComeAgainAsNewMessagesForTheirUserOnly) {
  platform::ScopedManualClock clock;
  PeerFixture f;
  auto parsed = platform::parseJson(
      R"({"user": 1003, "peer": 1004, "messages": [{"sent": false, "type": 0, "text": "hi"},
          {"sent": true, "type": 1, "name": "a.png", "size": 10, "key": "pic1"}]})");
  ASSERT_TRUE(parsed.ok());
  f.chatKinds = *parsed;
  ImServer server(f);
  PeerControl control(server);
  // 1004 is only the peer of the chat: the line is accepted without complaint, but nothing is
  // held.
  EXPECT_TRUE(control.run("chatkinds 1004").answer.empty());
  EXPECT_TRUE(server.waiting(1004).empty()) << "the chat belongs to its user";
  control.run("chatkinds 1003");
  control.run("chatkinds 1003");
  const auto held = server.waiting(1003);
  // Two entries delivered twice. They lie in delivery order, so held[0] and held[2] are the same
  // "hi" from the first and the second run, and held[1] is the picture.
  ASSERT_EQ(held.size(), 4u);
  EXPECT_EQ(held[1].type, 1);
  EXPECT_NE(held[0].msgId, held[2].msgId) << "each delivery is a new message";
}

TEST(PeerControl, StallNamesARouteOfTheFileServer) {
  platform::ScopedManualClock clock;
  ImServer server(PeerFixture{});
  // The file server is an optional second argument; without it the line is understood but has
  // nothing to act on.
  EXPECT_EQ(PeerControl(server).run("stall download").answer, "stall: no file server");
  PeerFileServer files;
  PeerControl control(server, &files);
  EXPECT_EQ(control.run("stall download").answer, "");
  EXPECT_EQ(control.run("stall download t2").answer, "");
  EXPECT_EQ(control.run("stall sideways").answer, "usage: stall token|upload|download|check [TOKEN]");
}

TEST(PeerControl, OlderAddressesServeAHeldFileAndPictureMessagesNameIt) {
  platform::ScopedManualClock clock;
  ImServer server(PeerFixture{});
  EXPECT_EQ(PeerControl(server).run("older stall").answer, "older: no file server");
  PeerFileServer files;
  PeerControl control(server, &files);
  files.putFile("v1", "v1.amr", "#!AMR\nclip");
  // Held only in part, so "older hold half" is refused below and no older address serves it.
  files.putPartial("half", "half.amr", "#!AMR\nclip", 3);
  const std::string usage = "usage: older hold TOKEN|picture KEY|stall [KEY]|answer normal|404|500|empty";
  const struct {
    const char* line;
    std::string answer;
  } rows[] = {
      {"older hold v1", ""},
      {"older hold half", "older: no whole file is held under half"},
      {"older hold", usage},
      {"older picture p1", ""},
      {"older picture", usage},
      {"older stall", ""},
      {"older stall v1", ""},
      {"older answer 404", ""},
      {"older answer normal", ""},
      {"older answer 302", usage},
      {"older sideways", usage},
      {"picture 2009 1003", "usage: picture FROM TO KEY"},
  };
  for (const auto& row : rows) EXPECT_EQ(control.run(row.line).answer, row.answer) << row.line;
  EXPECT_EQ(files.olderFile("v1"), "#!AMR\nclip");
  EXPECT_FALSE(files.olderFile("half"));
  // "older picture p1" needs no file put beforehand; it creates one. A PNG file starts with a
  // non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(files.olderFile("p1").value_or("").substr(1, 3), "PNG");

  EXPECT_EQ(control.run("picture 2009 1003 v1").answer, "");
  const auto held = server.waiting(1003);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].type, 1);
  EXPECT_EQ(held[0].sender, 2009u);
  const std::string body(held[0].body.begin(), held[0].body.end());
  // The name in the message is made from the key plus ".png", although the file put under v1 is
  // called v1.amr.
  EXPECT_NE(body.find("v1.png"), std::string::npos);
}

}  // namespace
}  // namespace testpeer
