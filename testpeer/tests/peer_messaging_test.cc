// The IM server's message road, driven by bare clients: sends are checked
// and answered, routed to a logged-in receiver at once or held for its next
// offline request, and held until acknowledged, so a cut connection loses
// nothing. The send checks and the receipt checks are tables.
#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_control.h"
#include "testpeer/tests/peer_bare_client.h"

namespace testpeer {
namespace {

using baretest::BareClient;
using baretest::idOf;
using baretest::sendBody;
using platform::VirtualTime;

struct Notice {
  std::uint32_t sender, receiver;
  std::string group;
  std::uint64_t msgId;
  std::uint8_t offline;
  std::uint16_t total, sequence;
  std::uint32_t netId;
  std::string text;
};

Notice readNotice(const Packet& p) {
  In in(p.body);
  Notice n{};
  n.sender = static_cast<std::uint32_t>(in.u32());
  n.receiver = static_cast<std::uint32_t>(in.u32());
  n.group = in.field(20);
  n.msgId = in.u64();
  in.skip(6);
  n.offline = static_cast<std::uint8_t>(in.u8());
  in.skip(12);
  n.total = static_cast<std::uint16_t>(in.u16());
  n.sequence = static_cast<std::uint16_t>(in.u16());
  const std::size_t length = in.u16();
  in.u32();
  n.netId = static_cast<std::uint32_t>(in.u32());
  const std::string body = in.text(length);
  n.text = body.size() >= 10 ? body.substr(10) : "";
  return n;
}

Bytes ackBody(std::uint32_t user, const Notice& n) { return Out().u32(user).u64(n.msgId).u32(n.netId).take(); }

class MessagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t1", false});
    f.accounts.push_back({"bob", "pw", 1002, "Bob", "Bob", 1, "t2", false});
    f.groups.push_back({"g1", "Team", 1001, {1001, 1002, 1003}});
    server_ = std::make_unique<ImServer>(f);
    ASSERT_TRUE(server_->ok());
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    server_.reset();
  }
  std::unique_ptr<BareClient> login(std::string_view account) {
    auto c = std::make_unique<BareClient>(server_->port());
    EXPECT_TRUE(c->login(account, "pw"));
    return c;
  }
  // Sends the offline request and reads the count and the notices.
  std::vector<Notice> fetchOffline(BareClient& c, std::uint32_t user) {
    c.send(cmd::kGetOfflineMsgNum, Out().u32(user).u8(2).take());
    const auto count = c.next(cmd::kGetOfflineMsgNumAck);
    EXPECT_TRUE(count);
    std::vector<Notice> out;
    const std::size_t n = count ? In(count->body).u32() : 0;
    for (std::size_t i = 0; i < n; ++i) {
      const auto p = c.next(cmd::kMsgNotice);
      if (!p) break;
      out.push_back(readNotice(*p));
    }
    return out;
  }

  platform::ScopedManualClock clock_;
  std::unique_ptr<ImServer> server_;
  std::unique_ptr<BareClient> a_, b_;
};

TEST_F(MessagingTest, SendIsAnsweredAndRoutedToTheLoggedInReceiver) {
  a_ = login("alice");
  b_ = login("bob");
  a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, 1), "hello"));
  const auto answer = a_->next(cmd::kSendMsgAck);
  ASSERT_TRUE(answer);
  EXPECT_EQ(hexText(answer->body), "00000000" + hexText(Out().u64(idOf(1001, 1)).bytes()));
  const auto p = b_->next(cmd::kMsgNotice);
  ASSERT_TRUE(p);
  const Notice n = readNotice(*p);
  EXPECT_EQ(n.sender, 1001u);
  EXPECT_EQ(n.receiver, 1002u);
  EXPECT_EQ(n.msgId, idOf(1001, 1));
  EXPECT_EQ(n.offline, 0);
  EXPECT_EQ(n.text, "hello");
  b_->send(cmd::kMsgNoticeAck, ackBody(1002, n));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return server_->acks().size() == 1; }, 5));
  EXPECT_EQ(server_->checkAcks({1002, {idOf(1001, 1)}, 0, true}), std::vector<std::string>{});
  EXPECT_TRUE(server_->waiting(1002).empty());
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, GroupSendReachesEveryOtherMember) {
  a_ = login("alice");
  b_ = login("bob");
  a_->send(cmd::kSendMsg, sendBody(1001, 0, "g1", idOf(1001, 2), "all"));
  const auto p = b_->next(cmd::kMsgNotice);
  ASSERT_TRUE(p);
  EXPECT_EQ(readNotice(*p).group, "g1");
  // Member 1003 is not logged in: the notice waits for it.
  ASSERT_EQ(server_->waiting(1003).size(), 1u);
  EXPECT_EQ(server_->waiting(1003)[0].groupFlag, 1);
  EXPECT_TRUE(server_->waiting(1001).empty());
}

TEST_F(MessagingTest, ACreatedGroupIsAnnouncedAndRoutedTo) {
  a_ = login("alice");
  b_ = login("bob");
  a_->send(cmd::kCreateGroup, Out().u32(1001).field("g-new", 20).field("New", 51).u32(1700000100).u16(1).u32(1002).take());
  const auto created = a_->next(cmd::kCreateGroupAck);
  ASSERT_TRUE(created);
  EXPECT_EQ(In(created->body).u32(), 0u);
  const auto notice = b_->next(cmd::kCreateGroupNotice);
  ASSERT_TRUE(notice);
  In in(notice->body);
  EXPECT_EQ(in.u32(), 1001u);
  EXPECT_EQ(in.field(20), "g-new");
  a_->send(cmd::kSendMsg, sendBody(1001, 0, "g-new", idOf(1001, 3), "hi all"));
  const auto p = b_->next(cmd::kMsgNotice);
  ASSERT_TRUE(p);
  EXPECT_EQ(readNotice(*p).text, "hi all");
  b_->send(cmd::kGetGroupInfo, Out().u32(1002).field("g-new", 20).take());
  const auto info = b_->next(cmd::kGetGroupInfoAck);
  ASSERT_TRUE(info);
  In i(info->body);
  EXPECT_EQ(i.u32(), 0u);
  EXPECT_EQ(i.u32(), 1001u);
  i.skip(20 + 51 + 51 + 4);
  EXPECT_EQ(i.u16(), 2u);  // the creator joins its own group
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, MemberChangesRenamesAndQuittingReachTheMembers) {
  a_ = login("alice");
  b_ = login("bob");
  // Alice removes bob from g1: both answers, and bob hears of it.
  a_->send(cmd::kModiMember, Out().u32(1001).field("g1", 20).u8(1).u32(1700000100).u16(1).u32(1002).take());
  const auto ack = a_->next(cmd::kModiMemberAck);
  ASSERT_TRUE(ack);
  EXPECT_EQ(In(ack->body).u32(), 0u);
  ASSERT_TRUE(b_->next(cmd::kModiMemberNotice));
  a_->send(cmd::kSendMsg, sendBody(1001, 0, "g1", idOf(1001, 4), "without bob"));
  ASSERT_TRUE(a_->next(cmd::kSendMsgAck));
  EXPECT_TRUE(server_->waiting(1002).empty());
  // Bob back in; a rename reaches him; alice quits.
  a_->send(cmd::kModiMember, Out().u32(1001).field("g1", 20).u8(0).u32(1700000101).u16(1).u32(1002).take());
  ASSERT_TRUE(b_->next(cmd::kModiMemberNotice));
  a_->send(cmd::kModiGroup, Out().u32(1001).field("g1", 20).u8(0).field("Renamed", 51).u32(1700000102).take());
  const auto renamed = b_->next(cmd::kModiGroupNotice);
  ASSERT_TRUE(renamed);
  In r(renamed->body);
  EXPECT_EQ(r.field(20), "g1");
  r.u8();
  EXPECT_EQ(r.field(51), "Renamed");
  a_->send(cmd::kQuitGroup, Out().u32(1001).field("g1", 20).take());
  ASSERT_TRUE(a_->next(cmd::kQuitGroupAck));
  const auto quit = b_->next(cmd::kQuitGroupNotice);
  ASSERT_TRUE(quit);
  EXPECT_EQ(In(quit->body).u32(), 1001u);
  EXPECT_EQ(server_->fixture().findGroup("g1")->members, (std::vector<std::uint32_t>{1003, 1002}));
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, MessagesForAnAbsentReceiverComeAtItsOfflineRequest) {
  a_ = login("alice");
  for (std::uint64_t i = 1; i <= 3; ++i) {
    a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, i), "m" + std::to_string(i)));
    ASSERT_TRUE(a_->next(cmd::kSendMsgAck));
  }
  b_ = login("bob");
  const auto notices = fetchOffline(*b_, 1002);
  ASSERT_EQ(notices.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notices[i].text, "m" + std::to_string(i + 1));
    EXPECT_EQ(notices[i].offline, 1);
    EXPECT_EQ(notices[i].total, 3);
    EXPECT_EQ(notices[i].sequence, i + 1);
  }
  for (const Notice& n : notices) {
    b_->send(cmd::kMsgNoticeAck, ackBody(1002, n));
    VirtualTime::advance(0.01);
  }
  ASSERT_TRUE(VirtualTime::runUntil([&] { return server_->acks().size() == 3; }, 5));
  EXPECT_EQ(server_->checkAcks({1002, {idOf(1001, 1), idOf(1001, 2), idOf(1001, 3)}, 0.01, true}),
            std::vector<std::string>{});
  // A second request finds nothing left.
  EXPECT_TRUE(fetchOffline(*b_, 1002).empty());
}

TEST_F(MessagingTest, NoticesACutConnectionLeftUnacknowledgedComeAgain) {
  a_ = login("alice");
  b_ = login("bob");
  a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, 1), "first"));
  a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, 2), "second"));
  const auto first = b_->next(cmd::kMsgNotice);
  const auto second = b_->next(cmd::kMsgNotice);
  ASSERT_TRUE(first && second);
  b_->send(cmd::kMsgNoticeAck, ackBody(1002, readNotice(*first)));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return server_->acks().size() == 1; }, 5));
  server_->cut(1002);
  EXPECT_FALSE(server_->online(1002));
  EXPECT_FALSE(b_->next());  // the client sees its connection end
  // A resend of the same message id is answered but not routed twice.
  a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, 2), "second"));
  ASSERT_TRUE(a_->next(cmd::kSendMsgAck));
  b_ = login("bob");
  const auto again = fetchOffline(*b_, 1002);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].text, "second");
  EXPECT_EQ(again[0].netId, readNotice(*second).netId);
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, AnOfflineCutAnnouncesAllDeliversKAndEndsTheConnection) {
  a_ = login("alice");
  for (std::uint64_t i = 1; i <= 3; ++i) {
    a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, i), "m" + std::to_string(i)));
    ASSERT_TRUE(a_->next(cmd::kSendMsgAck));
  }
  PeerControl control(*server_);
  EXPECT_EQ(control.run("offlinecut x").answer, "usage: offlinecut K");
  EXPECT_EQ(control.run("offlinecut 2").answer, "");
  b_ = login("bob");
  const double asked = platform::monotonicNow();
  b_->send(cmd::kGetOfflineMsgNum, Out().u32(1002).u8(2).take());
  const auto count = b_->next(cmd::kGetOfflineMsgNumAck);
  ASSERT_TRUE(count);
  EXPECT_EQ(In(count->body).u32(), 3u);
  for (std::uint16_t i = 1; i <= 2; ++i) {
    const auto p = b_->next(cmd::kMsgNotice);
    ASSERT_TRUE(p);
    const Notice n = readNotice(*p);
    EXPECT_EQ(n.text, "m" + std::to_string(i));
    EXPECT_EQ(n.total, 3);
    EXPECT_EQ(n.sequence, i);
    EXPECT_NEAR(platform::monotonicNow() - asked, i * ImServer::kOfflineCutGap, 0.06);
  }
  EXPECT_FALSE(b_->next());  // the connection ends instead of the third
  EXPECT_FALSE(server_->online(1002));

  // The next request, uncut, hands out all three again.
  b_ = login("bob");
  const auto again = fetchOffline(*b_, 1002);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2].text, "m3");
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, ReceiptsOfUnknownNoticesAndFaultySendsAreViolations) {
  a_ = login("alice");
  a_->send(cmd::kMsgNoticeAck, Out().u32(1001).u64(5).u32(99).take());
  Bytes noPrefix = sendBody(1001, 1002, "", idOf(1001, 1), "x");
  noPrefix[send_msg::kHeadSize] = 'A';
  a_->send(cmd::kSendMsg, noPrefix);
  ASSERT_TRUE(a_->next(cmd::kSendMsgAck));
  const auto v = server_->violations();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("never delivered to user 1001"), std::string::npos) << v[0];
  EXPECT_NE(v[1].find("without its 10-zero prefix"), std::string::npos) << v[1];
}

TEST_F(MessagingTest, ReceiptsOfHandMadeNoticesAreNoFault) {
  a_ = login("alice");
  MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = 9;
  m.netId = 42;
  m.body = std::string(10, '\0') + "by hand";
  server_->sendMessage(m);
  const auto p = a_->next(cmd::kMsgNotice);
  ASSERT_TRUE(p);
  a_->send(cmd::kMsgNoticeAck, ackBody(1001, readNotice(*p)));
  a_->send(cmd::kMsgNoticeAck, ackBody(1001, readNotice(*p)));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return server_->acks().size() == 2; }, 5));
  EXPECT_FALSE(server_->acks()[0].duplicate);
  EXPECT_TRUE(server_->acks()[1].duplicate);
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
}

TEST_F(MessagingTest, RefusedSendsAreAnsweredWithTheResultAndNotRouted) {
  a_ = login("alice");
  server_->setSendResult(7);
  a_->send(cmd::kSendMsg, sendBody(1001, 1002, "", idOf(1001, 1), "no"));
  const auto answer = a_->next(cmd::kSendMsgAck);
  ASSERT_TRUE(answer);
  EXPECT_EQ(In(answer->body).u32(), 7u);
  EXPECT_TRUE(server_->waiting(1002).empty());
}

TEST_F(MessagingTest, CheckIsAnsweredWithItsSerialAndReadNoticesReachTheSender) {
  a_ = login("alice");
  b_ = login("bob");
  a_->send(cmd::kCheckTime, Out().u32(4242).take());
  const auto check = a_->next(cmd::kCheckTimeAck);
  ASSERT_TRUE(check);
  EXPECT_EQ(In(check->body).u32(), 4242u);
  b_->send(cmd::kMsgRead, Out().u32(1002).u32(1001).u64(idOf(1001, 9)).u8(1).u32(1700000200).take());
  const auto readAck = b_->next(cmd::kMsgReadAck);
  ASSERT_TRUE(readAck);
  const auto notice = a_->next(cmd::kMsgReadNotice);
  ASSERT_TRUE(notice);
  In in(notice->body);
  EXPECT_EQ(in.u32(), 1002u);
  EXPECT_EQ(in.u32(), 1001u);
  EXPECT_EQ(in.u64(), idOf(1001, 9));
}

TEST(SendFaultsTest, NamesWhatASoundClientNeverSends) {
  auto sent = [](std::uint32_t sender, std::uint32_t to, std::string group, std::uint64_t id, std::string text,
                 std::uint8_t privateFlag, std::uint8_t receipt, std::uint64_t extra) {
    SentMessage m;
    m.sender = sender;
    m.receiver = to;
    m.groupId = std::move(group);
    m.msgId = id;
    m.privateFlag = privateFlag;
    m.receiptByte = receipt;
    m.extraId = extra;
    m.body.assign(send_msg::kTextPrefix, 0);
    m.body.insert(m.body.end(), text.begin(), text.end());
    m.text = text;
    return m;
  };
  struct Case {
    const char* name;
    SentMessage m;
    const char* fault;  // "" when sound
  } cases[] = {
      {"sound single", sent(1001, 1002, "", idOf(1001, 1), "hi", 0, 0, 0), ""},
      {"sound private", sent(1001, 1002, "", idOf(1001, 1), R"({"type":"x","contentType":0,"data":"hi"})", 1, 0, 0),
       ""},
      {"sound private file",
       sent(1001, 1002, "", idOf(1001, 1), R"({"type":"x","contentType":1,"fileurl":"k","filename":"p.png"})", 1, 0, 0),
       ""},
      {"private without data", sent(1001, 1002, "", idOf(1001, 1), R"({"type":"x","contentType":0})", 1, 0, 0),
       "without \"data\""},
      {"private file without url", sent(1001, 1002, "", idOf(1001, 1), R"({"type":"x","contentType":2})", 1, 0, 0),
       "without \"fileurl\""},
      {"sound mass reply", sent(1001, 1002, "", idOf(1001, 1), "hi", 0, 2, 123), ""},
      {"other sender", sent(1003, 1002, "", idOf(1001, 1), "hi", 0, 0, 0), "sender 1003"},
      {"foreign id", sent(1001, 1002, "", idOf(1003, 1), "hi", 0, 0, 0), "does not carry this user"},
      {"receiver and group", sent(1001, 1002, "g1", idOf(1001, 1), "hi", 0, 0, 0), "exactly one of"},
      {"private and receipt", sent(1001, 1002, "", idOf(1001, 1), "hi", 1, 1, 0), "private flag 1 beside"},
      {"stray extra id", sent(1001, 1002, "", idOf(1001, 1), "hi", 0, 1, 9), "extra id 9"},
      {"private body unflagged",
       sent(1001, 1002, "", idOf(1001, 1), R"({"type":"x","contentType":1,"fileurl":"k"})", 0, 0, 0),
       "private-chat body without the private flag"},
  };
  auto recall = [&](std::uint64_t recalled, std::string text, std::uint8_t receipt) {
    SentMessage m = sent(1001, 1002, "", idOf(1001, 2), std::move(text), 0, receipt, recalled);
    m.type = send_msg::kTypeRecall;
    m.text.clear();
    return m;
  };
  const Case recalls[] = {
      {"sound recall", recall(idOf(1001, 1), "recall msg", 0), ""},
      {"recall of nothing", recall(0, "recall msg", 0), "without the recalled message's id"},
      {"recall body", recall(idOf(1001, 1), "recall", 0), "recall body is not"},
      {"recall receipt", recall(idOf(1001, 1), "recall msg", 1), "recall with receipt byte 1"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(recalls), std::end(recalls));
  for (const Case& c : all) {
    const auto faults = sendFaults(c.m, 1001);
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(faults, std::vector<std::string>{}) << c.name;
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.name;
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.name << ": " << faults[0];
    }
  }
}

TEST(CheckAcksTest, ReportsMissingRepeatedOutOfOrderAndHastyReceipts) {
  auto ack = [](std::uint64_t id, double at, std::uint32_t user = 7) { return AckRecord{1, user, id, 0, at, false}; };
  struct Case {
    const char* name;
    std::vector<AckRecord> acks;
    const char* problem;  // "" when met
  } cases[] = {
      {"met", {ack(1, 0), ack(2, 0.01), ack(3, 0.02), ack(9, 0.021, 8)}, ""},
      {"missing", {ack(1, 0), ack(3, 0.02)}, "message 2 never acknowledged"},
      {"repeated", {ack(1, 0), ack(2, 0.01), ack(2, 0.02), ack(3, 0.03)}, "message 2 acknowledged again"},
      {"order", {ack(2, 0), ack(1, 0.01), ack(3, 0.02)}, "receipt 1 is of message 2, expected 1"},
      {"hasty", {ack(1, 0), ack(2, 0.005), ack(3, 0.02)}, "only 5"},
      {"unexpected", {ack(1, 0), ack(2, 0.01), ack(3, 0.02), ack(4, 0.03)}, "unexpected receipt of message 4"},
  };
  for (const Case& c : cases) {
    const auto problems = checkAcks(c.acks, {7, {1, 2, 3}, 0.01, true});
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problems, std::vector<std::string>{}) << c.name;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "" : problems[0]);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    }
  }
}

TEST_F(MessagingTest, QueuedPacketsAndImmediateNoticesKeepTheirOrder) {
  // A read notice goes through the send queue while a posted message is
  // answered at once; a script that sends the notice first must see it
  // arrive first, however late the server thread moves its queue.
  a_ = login("alice");
  constexpr std::uint64_t kPairs = 30;
  for (std::uint64_t i = 1; i <= kPairs; ++i) {
    server_->sendReadNotice(1001, 1002, idOf(1001, i), 1700000300);
    MessageSpec m;
    m.sender = 1001;
    m.receiver = 1002;
    m.msgId = idOf(1001, 100 + i);
    m.time = 1700000300;
    m.body = std::string(10, '\0') + "m";
    server_->post(1001, m);
  }
  for (std::uint64_t i = 1; i <= kPairs; ++i) {
    const auto first = a_->next();
    const auto second = a_->next();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->command, cmd::kMsgReadNotice) << "pair " << i;
    EXPECT_EQ(second->command, cmd::kMsgNotice) << "pair " << i;
  }
}

}  // namespace
}  // namespace testpeer
