// A conversation's settings on the IM server: the receive flag (113 -> 114)
// and the quit answer, each answered as its knob says, set through the
// control line as a demo run sets it.
#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_control.h"
#include "testpeer/tests/peer_bare_client.h"

namespace testpeer {
namespace {

// Unlike the quit body, this one puts the conversation id before the user. The id is padded to its
// fixed width, so the two numbers sit at the same offsets whatever its length.
Bytes rcvFlagBody(const std::string& conv, std::uint32_t user, std::uint32_t flag) {
  return Out().field(conv, conv_settings::kConvIdSize).u32(user).u32(flag).take();
}

// Each test starts with alice logged in as user 1001, and 1001 and 1002 both members of g1. The
// clock is declared first, so it outlives the server and the client, and the client goes before
// the server it is connected to.
class ConvSettingsPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
    f.groups.push_back({"g1", "Team", 1002, {1001, 1002}});
    server_ = std::make_unique<ImServer>(f);
    ASSERT_TRUE(server_->ok());
    alice_ = std::make_unique<baretest::BareClient>(server_->port());
    ASSERT_TRUE(alice_->login("alice", "pw"));
  }
  // "result CONV" of the answer to `command`, "none" when nothing came.
  std::string answerTo(std::uint16_t command, const Bytes& body, std::uint16_t answerCommand) {
    alice_->send(command, body);
    const auto p = alice_->next(answerCommand);
    if (!p) return "none";
    In in(p->body);
    // The two answers are laid out differently: the receive-flag answer has the conversation first
    // and then a 32-bit result, the quit answer a 16-bit result first and then the conversation.
    // Both come out as the same text, so "7 g1" and "5 g1" compare alike.
    if (answerCommand == conv_settings::kSetRcvFlagAck) {
      const std::string conv = in.field(conv_settings::kConvIdSize);
      return std::to_string(static_cast<std::int32_t>(in.u32())) + " " + conv;
    }
    const auto result = static_cast<std::int16_t>(in.u16());
    return std::to_string(result) + " " + in.field(20);
  }
  platform::ScopedManualClock clock_;
  std::unique_ptr<ImServer> server_;
  std::unique_ptr<baretest::BareClient> alice_;
};

TEST_F(ConvSettingsPeerTest, ReceiveFlagIsAnsweredAsTheKnobSays) {
  PeerControl control(*server_);
  // The cases share one server and build on each other. The first stores 1; the next two ask for 0
  // but are refused or left unanswered, so 1 must remain; the last is accepted and stores 0.
  // Reordering them changes the expected stored values.
  struct Case {
    const char* line;  // control line first ("" none)
    std::uint32_t flag;
    std::string answer;
    std::optional<std::uint32_t> stored;
  } cases[] = {
      {"", 1, "0 g1", 1u},
      {"answer rcvflag 7", 0, "7 g1", 1u},  // refused: the stored flag stays
      {"answer rcvflag none", 0, "none", 1u},
      {"answer rcvflag 0", 0, "0 g1", 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (*c.line) {
      EXPECT_EQ(control.run(c.line).answer, "");
    }
    EXPECT_EQ(answerTo(conv_settings::kSetRcvFlag, rcvFlagBody("g1", 1001, c.flag), conv_settings::kSetRcvFlagAck),
              c.answer);
    std::optional<std::uint32_t> stored;
    server_->convSettings([&](ConvSettingsService& s) { stored = s.storedFlag(1001, "g1"); });
    EXPECT_EQ(stored, c.stored);
  }
  std::size_t seen = 0;
  server_->convSettings([&](ConvSettingsService& s) { seen = s.rcvFlags().size(); });
  // All four requests are recorded, the refused and the unanswered one included.
  EXPECT_EQ(seen, 4u);
  // A control line that works answers with empty text, so text here means the line was turned
  // down.
  EXPECT_EQ(control.run("answer rcvflag maybe").answer, "answer: the answer is a number or none");
  EXPECT_EQ(control.run("answer sideways 0").answer, "answer: rcvflag or quit");
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(ConvSettingsPeerTest, AMalformedOrForeignReceiveFlagIsAViolation) {
  // This request breaks two rules at once: user 1002 is not the one logged in, and 3 is no valid
  // flag. It gives two violations, the user's first.
  alice_->send(conv_settings::kSetRcvFlag, rcvFlagBody("g1", 1002, 3));
  // The flag is left out, so the body is 20 + 4 = 24 bytes.
  alice_->send(conv_settings::kSetRcvFlag, Out().field("g1", 20).u32(1001).take());
  ASSERT_TRUE(alice_->next(conv_settings::kSetRcvFlagAck));
  // An answer may arrive before the last violation is recorded, so the test waits for the count
  // before it indexes the list.
  platform::VirtualTime::runUntil([&] { return server_->violations().size() >= 3; }, 5);
  const auto faults = server_->violations();
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_NE(faults[0].find("receive flag for user 1002"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("receive flag 3"), std::string::npos) << faults[1];
  EXPECT_NE(faults[2].find("receive-flag request of 24 bytes"), std::string::npos) << faults[2];
}

TEST_F(ConvSettingsPeerTest, QuitIsDoneRefusedOrUnanswered) {
  PeerControl control(*server_);
  const Bytes quit = Out().u32(1001).field("g1", 20).take();
  EXPECT_EQ(control.run("answer quit 5").answer, "");
  EXPECT_EQ(answerTo(cmd::kQuitGroup, quit, cmd::kQuitGroupAck), "5 g1");
  EXPECT_EQ(control.run("answer quit none").answer, "");
  EXPECT_EQ(answerTo(cmd::kQuitGroup, quit, cmd::kQuitGroupAck), "none");
  // Refused and unanswered quits leave the member in the group.
  EXPECT_EQ(server_->fixture().findGroup("g1")->members, (std::vector<std::uint32_t>{1001, 1002}));
  // The accepted quit comes last because it removes 1001 from the group, which the earlier steps
  // need as a member.
  EXPECT_EQ(control.run("answer quit 0").answer, "");
  EXPECT_EQ(answerTo(cmd::kQuitGroup, quit, cmd::kQuitGroupAck), "0 g1");
  EXPECT_EQ(server_->fixture().findGroup("g1")->members, (std::vector<std::uint32_t>{1002}));
}

}  // namespace
}  // namespace testpeer
