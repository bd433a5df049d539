// The peer's mass-message service: what it refuses in a send, whom a send
// reaches, the per-packet answers and the colleague who replies.
#include <gtest/gtest.h>

#include "testpeer/peer_mass.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

// A send body as the table lays it out.
Bytes massSend(std::uint32_t sender, const std::vector<MassRecipientSeen>& to, std::uint64_t msgId,
               std::uint64_t massId, const Bytes& body, std::optional<std::uint16_t> count = {}) {
  // A send has 100 recipient slots of 5 bytes, the unused ones zero, so the body's offset does not
  // depend on the number of recipients. `to` must hold at most 100 entries, as the padding is
  // computed by unsigned subtraction. `count` overrides the true number to make a send that
  // contradicts itself.
  Out o;
  o.u32(sender);
  for (const auto& e : to) o.u32(e.id).u8(e.kind);
  o.zeros((100 - to.size()) * 5);
  o.u16(count.value_or(static_cast<std::uint16_t>(to.size()))).u64(msgId).u32(1000).u8(0).u8(1).u64(massId);
  o.zeros(300).u16(body.size()).raw(body);
  return o.take();
}

PeerFixture company() {
  PeerFixture f;
  // Department 3 lies under 2 and 2 under 1, while 4 stands apart; parent 0 marks a top
  // department.
  for (auto [id, parent] : {std::pair{1u, 0u}, {2u, 1u}, {3u, 2u}, {4u, 0u}}) {
    PeerDepartment d;
    d.id = id;
    d.parent = parent;
    f.departments.push_back(d);
  }
  auto emp = [](std::uint32_t id, std::uint32_t dept) {
    PeerEmployee e;
    e.id = id;
    e.departments = {PeerEmployeeDept{dept}};
    return e;
  };
  f.employees = {emp(10, 1), emp(11, 2), emp(12, 3), emp(13, 4), emp(14, 3)};
  // Employee 11 belongs to two departments, 2 and 4.
  f.employees[1].departments.push_back(PeerEmployeeDept{4});
  f.massReplier = 12;
  f.massReply = "got it";
  return f;
}

TEST(PeerMassTest, BrokenSendsAreNamed) {
  const Bytes body = massTextBody("hi");
  std::vector<MassRecipientSeen> hundred(100, MassRecipientSeen{7, 0});
  // The first two sends have the right size and lie in their count: 101 is over the limit, and 0
  // leaves a filled slot that should be empty. The third is too short for the fixed fields.
  struct Case {
    const char* what;
    Bytes send;
    std::string fault;
  } cases[] = {
      {"count above 100", massSend(1, {}, 5, 5, body, 101), "recipients"},
      {"entry past the count", massSend(1, {{7, 0}}, 5, 5, body, 0), "past the count"},
      {"short", Bytes(100, 0), "bytes"},
  };
  for (Case& c : cases) {
    std::string error;
    EXPECT_FALSE(readMassSend(c.send, error)) << c.what;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
  }
  Bytes longer = massSend(1, {}, 5, 5, body);
  longer.push_back(0);
  std::string error;
  EXPECT_FALSE(readMassSend(longer, error)) << "a byte beyond the body";

  // A send that cannot be read fails the test here; the placeholder just lets the comparison go
  // on.
  auto faultsOf = [](const Bytes& send, std::uint32_t user) {
    std::string e;
    auto m = readMassSend(send, e);
    EXPECT_TRUE(m) << e;
    return m ? massSendFaults(*m, user) : std::vector<std::string>{"unreadable"};
  };
  // A mass message may span several packets. One with fewer than 100 recipients is the last and
  // must carry the mass id as its own message id, while a full one must carry a different id. The
  // pairs below test both sides of that rule.
  EXPECT_EQ(faultsOf(massSend(1, {{7, 0}}, 5, 5, body), 1), std::vector<std::string>{});
  EXPECT_EQ(faultsOf(massSend(1, hundred, 6, 5, body), 1), std::vector<std::string>{});
  EXPECT_EQ(faultsOf(massSend(1, {{7, 0}}, 6, 5, body), 1).size(), 1u) << "the last packet under another id";
  EXPECT_EQ(faultsOf(massSend(1, hundred, 5, 5, body), 1).size(), 1u) << "a full packet under the mass id";
  EXPECT_EQ(faultsOf(massSend(2, {}, 5, 5, body), 1).size(), 1u) << "someone else's id";
}

TEST(PeerMassTest, DepartmentsReachTheirSubtreesAndTheReplierAnswers) {
  const PeerFixture f = company();
  MassService service;
  service.setResults({0, 3});
  // Results are used up in order: this send gets 0, the next 3. Department 2 takes in department
  // 3, so it reaches 11, 12 and 14; 11 is also named directly and is notified once. The sender,
  // 10, is in department 1 and not reached.
  auto first = service.serve(massSend(10, {{2, 1}, {13, 0}, {11, 0}}, 9, 9, massTextBody("hi")), 10, f, 500);
  EXPECT_EQ(first.faults, std::vector<std::string>{});
  ASSERT_TRUE(first.answer);
  EXPECT_EQ(first.answer->command, cmd::kSendMassMsgAck);
  EXPECT_EQ(first.answer->body, Out().u32(0).u64(9).take());
  std::vector<std::uint32_t> to;
  for (const auto& [user, notice] : first.notices) {
    to.push_back(user);
    EXPECT_EQ(notice.command, cmd::kBroadcastNotice);
    In in(notice.body);
    EXPECT_EQ(in.u32(), 10u);
    EXPECT_EQ(in.u32(), user);
  }
  EXPECT_EQ(to, (std::vector<std::uint32_t>{13, 11, 12, 14})) << "named people first, then the departments' people";
  // Employee 12, the replier, was reached through department 3. The reply names the mass id as its
  // source, and its text follows ten zero bytes.
  ASSERT_TRUE(first.reply);
  EXPECT_EQ(first.reply->sender, 12u);
  EXPECT_EQ(first.reply->receiver, 10u);
  EXPECT_EQ(first.reply->receipt, 2);
  EXPECT_EQ(first.reply->sourceId, 9u);
  EXPECT_EQ(first.reply->body, std::string(10, '\0') + "got it");

  // The replier is named here, but a refused send brings neither notices nor a reply.
  auto refused = service.serve(massSend(10, {{12, 0}}, 8, 8, massTextBody("again")), 10, f, 500);
  EXPECT_EQ(refused.answer->body, Out().u32(3).u64(8).take());
  EXPECT_TRUE(refused.notices.empty());
  EXPECT_FALSE(refused.reply);

  // The second list picks sends to leave unanswered, counted from this call: 0 is the next send,
  // although it is the third served.
  service.setResults({}, {0});
  auto silent = service.serve(massSend(10, {{12, 0}}, 7, 7, massTextBody("hello?")), 10, f, 500);
  EXPECT_FALSE(silent.answer) << "kept unanswered";
  EXPECT_TRUE(silent.notices.empty());
  EXPECT_FALSE(silent.reply);
  EXPECT_EQ(service.seen().size(), 3u);
}

TEST(PeerMassTest, BroadcastNoticesInEveryLayout) {
  BroadcastSpec b;
  b.sender = 1;
  b.receiver = 2;
  b.msgId = 3;
  b.time = 4;
  b.type = 7;
  b.massId = 5;
  b.body = massLongBody(6, "TOK", "head");
  const Bytes n = buildBroadcastNotice(b);
  // The fixed part is 4 + 16 + 1 + 1 + 8 + 300 + 2 = 332 bytes, and the long body 4 + 301 + 41 +
  // 50 = 396.
  ASSERT_EQ(n.size(), 332u + 396u);
  In in(n);
  EXPECT_EQ(in.u32(), 1u);
  in.skip(16);
  EXPECT_EQ(in.u8(), 7u);
  EXPECT_EQ(in.u8(), 1u);
  EXPECT_EQ(in.u64(), 5u);
  in.skip(300);
  EXPECT_EQ(in.u16(), 396u);
  EXPECT_EQ(in.u32(), 6u);
  EXPECT_EQ(in.field(301), "TOK.txt");
  EXPECT_EQ(in.field(41), "TOK");
  EXPECT_EQ(in.field(50), "head");
  EXPECT_EQ(massFileBody(1, "n", "t").size(), 346u);
  b.body = Bytes(1200, 'x');
  // The length sent can be set apart from the true one, to give clients a notice that lies. The
  // body of 1200 is still cut to 1000, and the false length sits at offset 330, just before it.
  b.length = 65535;
  const Bytes lying = buildBroadcastNotice(b);
  EXPECT_EQ(lying.size(), 1332u) << "the field holds 1,000 bytes";
  EXPECT_EQ(lying[330], 0xFF);
}

}  // namespace
}  // namespace testpeer
