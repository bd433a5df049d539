// The send-result and group-creation knobs through their control lines: a
// bare client hears the result set for its sends and the answer chosen for
// its group creations (made, refused, or none).
#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_control.h"
#include "testpeer/tests/peer_bare_client.h"

namespace testpeer {
namespace {

// The id and the name are written as fixed-width fields, so the numbers after them keep their
// offsets whatever id a case uses. The u16 of 1 stands ahead of the one member, 1002.
Bytes createGroupBody(const std::string& id) {
  return Out().u32(1001).field(id, group::kIdSize).field("New", group::kNameSize).u32(1700000100).u16(1).u32(1002).take();
}

TEST(PeerSendResults, ControlLinesSetTheSendResultAndTheGroupCreationAnswer) {
  // Declared first, so the manual clock is in place before the server is built and is still there
  // when the server is destroyed.
  platform::ScopedManualClock clock;
  PeerFixture f;
  f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
  ImServer server(f);
  ASSERT_TRUE(server.ok());
  baretest::BareClient alice(server.port());
  ASSERT_TRUE(alice.login("alice", "pw"));
  PeerControl control(server);

  // An empty answer means the line was accepted. The code given here comes back unchanged as the
  // first u32 of the acknowledgement.
  EXPECT_EQ(control.run("sendresult 68").answer, "");
  alice.send(cmd::kSendMsg, baretest::sendBody(1001, 1002, "", baretest::idOf(1001, 1), "hello"));
  auto ack = alice.next(cmd::kSendMsgAck);
  ASSERT_TRUE(ack);
  EXPECT_EQ(In(ack->body).u32(), 68u);
  EXPECT_TRUE(server.waiting(1002).empty());  // a refused send routes nothing

  struct Case {
    std::string line;
    std::string id;
    std::optional<std::uint32_t> result;  // none: no answer
  } cases[] = {{"groupcreate refuse", "g-refused", 1}, {"groupcreate silent", "g-silent", std::nullopt},
               {"groupcreate create", "g-made", 0}};
  // Each line replaces the setting of the one before. For the silent case the wait must end with
  // nothing, and the rest of the body is skipped because there is no answer to read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(control.run(c.line).answer, "");
    alice.send(cmd::kCreateGroup, createGroupBody(c.id));
    const auto answer = alice.next(cmd::kCreateGroupAck);
    ASSERT_EQ(answer.has_value(), c.result.has_value());
    if (!answer) continue;
    In in(answer->body);
    EXPECT_EQ(in.u32(), *c.result);
    EXPECT_EQ(in.field(group::kIdSize), c.id);
  }
  // The creation that was acknowledged with 0 really is in the fixture, and the refused one left
  // no trace there.
  EXPECT_NE(server.fixture().findGroup("g-made"), nullptr);
  EXPECT_EQ(server.fixture().findGroup("g-refused"), nullptr);

  EXPECT_EQ(control.run("sendresult x").answer, "usage: sendresult CODE");
  EXPECT_EQ(control.run("groupcreate maybe").answer, "usage: groupcreate create|refuse|silent");
  // Refusals asked for by a control line are not held against the client, and neither are the two
  // malformed control lines.
  EXPECT_EQ(server.violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace testpeer
