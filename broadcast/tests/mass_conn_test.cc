// Mass messages against the local peer: the send packets byte for byte, the
// answers, received mass messages and replies, through the real session.
#include <gtest/gtest.h>

#include <cstring>

#include "broadcast/mass_conn.h"
#include "connection/tests/notice_test_support.h"
#include "testpeer/peer_mass.h"

namespace broadcast {
namespace {

using connection::testing::kAlice;
using connection::testing::kBob;
using platform::Dictionary;

// Sends a reply without being a member of the mass conversation, to show that such a reply is not
// counted.
constexpr std::uint32_t kCarol = 1003;

// Bytes laid out by hand from the tables: a zero-filled buffer with fields
// put at their offsets.
struct Layout {
  // The setters return the object, so a packet can be written as one chained expression. The size
  // given at the start must cover the last field put.
  std::vector<std::uint8_t> b;
  explicit Layout(std::size_t n) : b(n, 0) {}
  // Writes the highest byte first: be(0, 1234, 4) stores 00 00 04 D2.
  Layout& be(std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - i)));
    return *this;
  }
  // No terminator is written; the zero fill after the text serves as one when the field is longer.
  Layout& text(std::size_t at, const std::string& s) {
    std::memcpy(b.data() + at, s.data(), s.size());
    return *this;
  }
  Layout& bytes(std::size_t at, const std::vector<std::uint8_t>& s) {
    std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }
};

// std::string's own repeat constructor takes a single char, which cannot hold a two-byte character
// such as é.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Builds the record in memory only, which is enough for massBody since it reads nothing but the
// record.
std::shared_ptr<store::ConvRecord> record(int type, const std::string& body, const std::string& fileName = "",
                                          const std::string& size = "0") {
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_type = type;
  r->msg_body = body;
  r->file_name = fileName;
  r->file_size = size;
  return r;
}

// A text body is a 10-byte head and the text, so 990 bytes of text fill 1,000. File bodies put the
// size at 0, the name at 4 and the token at 305, and end at 346; a long message adds its opening
// text from 346 to 396.
TEST(MassBodyTest, BodiesFollowTheTablesAndCutOnlyWholeCharacters) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  // The cut cases follow from the field widths less a closing zero. The name field spans 4 to 305,
  // so 300 bytes or 150 é fit. The token field spans 305 to 346 and holds 40 bytes. The opening
  // text has 50 bytes, where "a" and 24 é take 49 and another é would not fit. A file record (type
  // 4) has no mass body and gives an empty vector.
  struct Case {
    const char* what;
    std::shared_ptr<store::ConvRecord> r;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"text", record(0, "hi"), Layout(12).text(10, "hi").b},
      {"990 text bytes", record(0, std::string(990, 'a')), Layout(1000).text(10, std::string(990, 'a')).b},
      {"picture", record(1, "TOK", "p.png", "1234"), Layout(346).be(0, 1234, 4).text(4, "p.png").text(305, "TOK").b},
      {"voice", record(2, "VTOK", "v.amr", "7"), Layout(346).be(0, 7, 4).text(4, "v.amr").text(305, "VTOK").b},
      {"long message", record(7, "LTOK", "the head", "5000"),
       Layout(396).be(0, 5000, 4).text(4, "LTOK.txt").text(305, "LTOK").text(346, "the head").b},
      {"long fields cut", record(7, std::string(50, 'k'), "a" + repeat(e, 30), "1"),
       Layout(396).be(0, 1, 4).text(4, std::string(50, 'k') + ".txt").text(305, std::string(40, 'k'))
           .text(346, "a" + repeat(e, 24)).b},
      {"name cut before its zero", record(1, "T", repeat(e, 200), "1"),
       Layout(346).be(0, 1, 4).text(4, repeat(e, 150)).text(305, "T").b},
      {"file: no body", record(4, "F", "f.doc", "9"), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MassConn::massBody(*c.r), c.want) << c.what;
  }
  // Byte 2 falls inside é, so the whole character goes and only "a" is left.
  EXPECT_EQ(MassConn::cutUtf8("a" + e, 2), "a");
  // Two characters of three bytes each: a limit of 5 leaves room for the first one only.
  EXPECT_EQ(MassConn::cutUtf8("\xE4\xBD\xA0\xE5\xA5\xBD", 5), "\xE4\xBD\xA0");
}

// A received broadcast notice as the agent hands it over: header fields in
// host order, the body as sent.
std::vector<std::uint8_t> hostNotice(std::uint32_t sender, std::uint8_t type, std::uint64_t massId,
                                     const std::vector<std::uint8_t>& body, std::optional<std::uint16_t> length = {},
                                     std::size_t field = 1000) {
  // The head takes 332 bytes and `field` is the room for the body that follows. `length` is the
  // length the notice claims, so a test can make it differ from what the buffer holds.
  std::vector<std::uint8_t> n(332 + field, 0);
  // Copies the value as it lies in memory, which gives host order. The width comes from the
  // argument's type, so the calls below spell out their integer types.
  auto put = [&](std::size_t at, auto v) { std::memcpy(n.data() + at, &v, sizeof v); };
  put(0, sender);
  put(4, kAlice);
  put(8, std::uint64_t{777});
  put(16, std::uint32_t{1700000000});
  n[20] = type;
  n[21] = 1;
  put(22, massId);
  put(330, length.value_or(static_cast<std::uint16_t>(body.size())));
  // Copies no more than the room in the buffer, whatever length was claimed above.
  std::copy(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min(body.size(), field)), n.begin() + 332);
  return n;
}

TEST(MassNoticeTest, ReceivedBodiesOfEveryKindAndLength) {
  const auto text = [](const std::string& t) { return Layout(10 + t.size()).text(10, t).b; };
  const auto file = [](std::uint32_t size, const std::string& name, const std::string& token) {
    return Layout(346).be(0, size, 4).text(4, name).text(305, token).b;
  };
  // A voice message keeps its seconds up to 60, while 0 and 61 are both read as 10. A claimed
  // length of 1,001 still yields the 990 characters that fit. The short frame has 15 body bytes,
  // the 10-byte head and "short", and the claimed 65,535 must not carry the reader beyond them.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> notice;
    std::string body;
    std::string fileName;
    int fileSize;
  } cases[] = {
      {"text", hostNotice(kBob, 0, 9, text("hello")), "hello", "", 0},
      {"picture", hostNotice(kBob, 1, 9, file(2048, "p.jpg", "PTOK")), "PTOK", "p.jpg", 2048},
      {"voice of 0 s", hostNotice(kBob, 2, 9, file(0, "v.amr", "VTOK")), "VTOK", "v.amr", 10},
      {"voice of 61 s", hostNotice(kBob, 2, 9, file(61, "v.amr", "VTOK")), "VTOK", "v.amr", 10},
      {"voice of 60 s", hostNotice(kBob, 2, 9, file(60, "v.amr", "VTOK")), "VTOK", "v.amr", 60},
      {"long message", hostNotice(kBob, 7, 9, Layout(396).be(0, 900, 4).text(305, "LTOK").text(346, "head").b), "LTOK",
       "head", 900},
      {"length 1,000", hostNotice(kBob, 0, 9, text(std::string(990, 'x'))), std::string(990, 'x'), "", 0},
      {"length 1,001", hostNotice(kBob, 0, 9, text(std::string(990, 'x')), 1001), std::string(990, 'x'), "", 0},
      {"length 65,535 in a short frame", hostNotice(kBob, 0, 9, text("short"), 65535, 15), "short", "", 0},
  };
  for (const Case& c : cases) {
    auto n = MassConn::getMsgNoticeObject(c.notice);
    ASSERT_TRUE(n) << c.what;
    EXPECT_TRUE(n->isMassMsg);
    // This is the id of the mass message itself, the 9 in the cases, while msgId is the notice's
    // own 777.
    EXPECT_EQ(n->srcMsgIdOfMassMsg, 9);
    EXPECT_EQ(n->msgId, 777);
    EXPECT_EQ(n->senderId, static_cast<int>(kBob));
    EXPECT_EQ(n->msgBody, c.body) << c.what;
    EXPECT_EQ(n->fileName, c.fileName) << c.what;
    EXPECT_EQ(n->fileSize, c.fileSize) << c.what;
    EXPECT_LE(n->msgLen, 1000) << c.what;
  }
  // Here the buffer has its full body room but claims a length of 0; the next check passes only 40
  // bytes, which end well before the body would start at 332.
  EXPECT_FALSE(MassConn::getMsgNoticeObject(hostNotice(kBob, 0, 9, {}, 0))) << "an empty body";
  EXPECT_FALSE(MassConn::getMsgNoticeObject(std::vector<std::uint8_t>(40, 0))) << "no body at all";
}

class MassConnTest : public connection::testing::NoticePeerTest {
 protected:
  // The base class goes first because the services are installed on the session it provides.
  void SetUp() override {
    NoticePeerTest::SetUp();
    installMassServices(c());
    MassConn::forgetPackets();
  }
  static MassDAO& mass() { return MassDAO::getDatabase(); }

  // A sent record of the mass conversation "m1" as the chat screen stores it.
  std::shared_ptr<store::ConvRecord> storeSent(const std::string& body, const std::string& origin,
                                               std::vector<std::pair<int, int>> members = {}, int type = 0,
                                               const std::string& fileName = "", const std::string& fileSize = "0") {
    // The first call in a test creates "m1"; later calls add their records to the same
    // conversation.
    if (mass().isFirstSendMsg("m1")) {
      mass().addConversation(Dictionary{{"conv_id", "m1"}, {"conv_title", "Team"}, {"create_emp_id", 1001},
                                        {"create_time", "1"}, {"last_msg_id", -1}, {"emp_count", 1}});
    }
    platform::Array rows;
    // The loop's own `type` is the member type and hides the parameter only here; the record below
    // uses the parameter as its message type.
    for (auto [type, id] : members) rows.push_back(Dictionary{{"conv_id", "m1"}, {"member_type", type}, {"member_id", id}});
    if (!rows.empty()) mass().addConvMember(rows);
    // The caller chooses origin_msg_id, so a test knows beforehand which id the packets must
    // carry.
    auto stored = mass().addConvRecord(Dictionary{{"conv_id", "m1"},     {"emp_id", 1001},      {"msg_type", type},
                                                  {"msg_body", body},    {"msg_time", "100"},   {"read_flag", 0},
                                                  {"msg_flag", 0},       {"send_flag", 0},      {"origin_msg_id", origin},
                                                  {"file_name", fileName}, {"file_size", fileSize}});
    // Read back from the database, so the test works with the row's own msgId; null when the
    // insert failed, which callers check.
    return stored ? mass().getConvRecordByMsgId((*stored)["msg_id"].longLongValue()) : nullptr;
  }
  // With deptEvery at 7, positions 0, 7 and 14 become departments 500, 507 and 514, and the others
  // employees 3000 + position. 0 gives employees only, and also keeps the modulo from dividing by
  // zero.
  static std::vector<MassRecipient> people(int n, int deptEvery = 0) {
    std::vector<MassRecipient> out;
    for (int i = 0; i < n; ++i) {
      if (deptEvery != 0 && i % deptEvery == 0) {
        auto d = std::make_shared<store::Dept>();
        d->dept_id = 500 + i;
        out.emplace_back(d);
      } else {
        auto e = std::make_shared<store::Emp>();
        e->setEmpId(3000 + i);
        out.emplace_back(e);
      }
    }
    return out;
  }
  // The flag changes when the server's answer has been handled, some time after sendMassMsg
  // returns, so it is polled.
  bool waitSendFlag(std::int64_t id, int flag) {
    return waitFor([&] { return mass().getSendFlagByMsgId(id) == flag; });
  }
};

// A packet holds up to 100 recipients, and one with fewer closes the message. That is why 100
// recipients need a second, empty packet, 250 make 100, 100 and 50, and 0 still make one.
TEST_F(MassConnTest, PacketsAreLaidOutAsTheTableSaysForEveryRecipientCount) {
  ASSERT_TRUE(loginAlice());
  struct Case {
    int recipients;
    std::vector<int> counts;
  } cases[] = {{0, {0}}, {1, {1}}, {100, {100, 0}}, {250, {100, 100, 50}}};
  // Raised before each use, so each case has its own id; the values need more than 32 bits and so
  // exercise the full eight-byte field.
  std::int64_t origin = 0x5000000000000001;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.recipients);
    auto r = storeSent("to " + std::to_string(k.recipients), std::to_string(++origin));
    ASSERT_TRUE(r);
    const auto to = people(k.recipients, 7);
    // seen() keeps the packets of earlier cases too, so this marks where the present case starts.
    const std::size_t before = im().mass().seen().size();
    ASSERT_TRUE(MassConn::sendMassMsg(c(), to, *r));
    ASSERT_TRUE(waitFor([&] { return im().mass().seen().size() == before + k.counts.size(); }));
    const auto seen = im().mass().seen();
    const std::vector<std::uint8_t> body = Layout(10 + r->msg_body.size()).text(10, r->msg_body).b;
    // Runs on across the packets of one message: the second packet's first entry is recipient 100,
    // employee 3100, and not a restart at 3000.
    std::size_t next = 0;
    for (std::size_t p = 0; p < k.counts.size(); ++p) {
      // Only the closing packet goes out under the record's own id. Earlier ones carry other ids,
      // which keeps their answers apart, but name the record at offset 520.
      const auto& got = seen[before + p];
      const bool last = p + 1 == k.counts.size();
      if (last) {
        EXPECT_EQ(got.msgId, static_cast<std::uint64_t>(origin)) << "the last packet is the record's";
      } else {
        EXPECT_NE(got.msgId, static_cast<std::uint64_t>(origin));
      }
      // The send time cannot be known exactly, so it is checked within 5 seconds here and then
      // copied into the expected packet.
      EXPECT_NEAR(static_cast<double>(got.time), static_cast<double>(im().serverTime()), 5);
      // The fixed part is 830 bytes, with 100 recipient slots of 5 bytes between offsets 4 and
      // 504.
      Layout want(830 + body.size());
      want.be(0, kAlice, 4);
      for (int i = 0; i < k.counts[p]; ++i, ++next) {
        const bool dept = next % 7 == 0;
        // A slot is a four-byte id and a one-byte kind, 1 for a department and 0 for an employee;
        // slot 1 starts at byte 9.
        want.be(4 + 5 * i, dept ? 500 + next : 3000 + next, 4).be(8 + 5 * i, dept ? 1 : 0, 1);
      }
      // After the slots come the recipient count at 504, this packet's id at 506, the time at 514
      // and the message type at 518. The record's id stands at 520, the body length at 828 and the
      // body at 830.
      want.be(504, k.counts[p], 2).be(506, got.msgId, 8).be(514, got.time, 4).be(518, 0, 1).be(519, 1, 1);
      want.be(520, origin, 8).be(828, body.size(), 2).bytes(830, body);
      // Comparing the whole packet also proves that unused slots are zero.
      EXPECT_EQ(got.packet, want.b) << "packet " << p;
    }
    // Waits for the answers of this case, so that they do not arrive while the next one is being
    // checked.
    ASSERT_TRUE(waitSendFlag(r->msgId, kMassSendSent));
  }
}

// Checks the body inside a real packet, where massBody alone was checked before. One recipient
// gives one packet, so that packet is also the last.
TEST_F(MassConnTest, EveryKindOfBodyGoesOutInOnePacketLaidOutByHand) {
  ASSERT_TRUE(loginAlice());
  struct Case {
    const char* what;
    int type;
    std::string body;
    std::string fileName;
    std::string fileSize;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"990 text bytes", 0, std::string(990, 't'), "", "0", Layout(1000).text(10, std::string(990, 't')).b},
      {"picture", 1, "PTOK", "p.png", "2048", Layout(346).be(0, 2048, 4).text(4, "p.png").text(305, "PTOK").b},
      {"long message", 7, "LTOK", "the head", "5000",
       Layout(396).be(0, 5000, 4).text(4, "LTOK.txt").text(305, "LTOK").text(346, "the head").b},
  };
  std::int64_t origin = 0x5200000000000001;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto r = storeSent(k.body, std::to_string(++origin), {}, k.type, k.fileName, k.fileSize);
    ASSERT_TRUE(r);
    const std::size_t before = im().mass().seen().size();
    ASSERT_TRUE(MassConn::sendMassMsg(c(), people(1), *r));
    ASSERT_TRUE(waitFor([&] { return im().mass().seen().size() == before + 1; }));
    // A copy of the packet that followed the ones already counted in `before`.
    const auto got = im().mass().seen()[before];
    Layout want(830 + k.want.size());
    // The same id stands at 506 and 520, because a single packet goes out under the record's own
    // id. The one recipient is employee 3000, kind 0.
    want.be(0, kAlice, 4).be(4, 3000, 4).be(8, 0, 1).be(504, 1, 2).be(506, origin, 8).be(514, got.time, 4);
    want.be(518, k.type, 1).be(519, 1, 1).be(520, origin, 8).be(828, k.want.size(), 2).bytes(830, k.want);
    EXPECT_EQ(got.packet, want.b);
    EXPECT_TRUE(waitSendFlag(r->msgId, kMassSendSent));
  }
}

// 150 recipients make two packets, 100 and 50, so one attempt can have a refused packet and an
// unanswered one. What the first attempt left behind must not decide the outcome of the second.
TEST_F(MassConnTest, ARefusalFromAnEarlierAttemptDoesNotFailTheResend) {
  ASSERT_TRUE(loginAlice());
  auto r = storeSent("again", std::to_string(0x5300000000000001));
  ASSERT_TRUE(r);
  // The full packet refused, the last one never answered.
  im().mass().setResults({9}, {1});
  ASSERT_TRUE(MassConn::sendMassMsg(c(), people(150), *r));
  // The refusal of the full packet is enough to fail the record; the closing packet's answer is
  // not needed.
  ASSERT_TRUE(waitSendFlag(r->msgId, kMassSendFailed));
  // The chat screen sends it again, and this time the server takes it all.
  mass().updateSendFlagByMsgId(r->msgId, 0);
  im().mass().setResults({});
  // The same record is used, so both attempts share its id, which is what could mix up their
  // answers.
  ASSERT_TRUE(MassConn::sendMassMsg(c(), people(150), *r));
  EXPECT_TRUE(waitSendFlag(r->msgId, kMassSendSent));
}

// A record is sent only if none of its packets is refused. The 991-byte text makes a body of 10 +
// 991 = 1,001 bytes, one above the limit, so sendMassMsg returns false and marks the record failed
// itself.
TEST_F(MassConnTest, AnswersMarkTheRecordSentOrFailedAndAnAgentRefusalFailsIt) {
  ASSERT_TRUE(loginAlice());
  // `results` are the peer's answers in packet order, 0 for accepted. `accepted` is what
  // sendMassMsg returns, and `posted` tells whether the chat screen is notified.
  struct Case {
    const char* what;
    int recipients;
    std::vector<std::int32_t> results;
    std::string body;
    bool accepted;
    int state;
    bool posted;
  } cases[] = {
      {"one packet accepted", 1, {0}, "a", true, kMassSendSent, true},
      {"last packet refused", 1, {7}, "b", true, kMassSendFailed, false},
      {"a full packet refused", 150, {9, 0}, "c", true, kMassSendFailed, false},
      {"991 text bytes", 1, {}, std::string(991, 'x'), false, kMassSendFailed, false},
  };
  std::int64_t origin = 0x5100000000000001;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto r = storeSent(k.body, std::to_string(++origin));
    ASSERT_TRUE(r);
    im().mass().setResults(k.results);
    // Made anew for each case, so that notifications of earlier cases are not counted.
    platform::NotificationRecorder rec;
    const std::size_t before = im().mass().seen().size();
    EXPECT_EQ(MassConn::sendMassMsg(c(), people(k.recipients), *r), k.accepted);
    ASSERT_TRUE(waitSendFlag(r->msgId, k.state));
    // Leaves time for further answers: with results 9 and 0, the accepted closing packet must not
    // turn the failed record into a sent one.
    runFor(1);
    EXPECT_EQ(mass().getSendFlagByMsgId(r->msgId), k.state) << "and stays so";
    if (!k.accepted) {
      EXPECT_EQ(im().mass().seen().size(), before) << "nothing went out";
    }
    const auto posts = rec.named(foundation::CONVERSATION_NOTIFICATION);
    // Success is announced exactly once, and a failure posts nothing under this name.
    ASSERT_EQ(posts.size(), k.posted ? 1u : 0u);
    if (!k.posted) continue;
    EXPECT_EQ(connection::testing::cmdOf(posts[0]), foundation::kMessageSent);
    auto n = posts[0].object.object<foundation::uVarloNotification>();
    ASSERT_TRUE(n && n->info());
    // The notification names the local row id, not the origin id that travelled in the packets.
    EXPECT_EQ((*n->info())[foundation::kMassMsgIdKey].stringValue(), std::to_string(r->msgId));
  }
}

// Covers four notices: a text, the same text repeated, one from an unknown sender, and a picture.
// Only the first and the last may leave a record.
TEST_F(MassConnTest, AReceivedMassMessageBecomesItsOwnConversationOnce) {
  ASSERT_TRUE(loginAlice());
  auto push = [&](std::uint32_t sender, std::uint64_t msgId, std::uint8_t type, testpeer::Bytes body) {
    testpeer::BroadcastSpec b;
    b.sender = sender;
    b.receiver = kAlice;
    b.msgId = msgId;
    b.time = 1700000500;
    b.type = type;
    // The mass id is the same for each notice, so Bob's messages belong to one conversation
    // although their message ids differ.
    b.massId = 0x6000000000000001;
    b.body = std::move(body);
    im().sendPacketTo(kAlice, testpeer::cmd::kBroadcastNotice, testpeer::buildBroadcastNotice(b));
  };
  platform::NotificationRecorder rec;
  push(kBob, 0x6100000000000001, 0, testpeer::massTextBody("all hands at 3"));
  push(kBob, 0x6100000000000001, 0, testpeer::massTextBody("all hands at 3"));  // a repeat
  push(4242, 0x6100000000000002, 0, testpeer::massTextBody("from nobody"));
  push(kBob, 0x6100000000000003, 1, testpeer::massFileBody(99, "pic.jpg", "PICTOK"));
  // The conversation id joins the mass id and the sender's id, so the same mass id from another
  // sender would be a separate conversation.
  const std::string convId = std::to_string(0x6000000000000001) + "|1002";
  ASSERT_TRUE(waitFor([&] { return column("SELECT id FROM conv_records WHERE conv_id=?", {convId}).size() == 2; }));
  // The wait above ends as soon as two rows exist; this extra time would let a wrongly stored
  // repeat show up.
  runFor(1);
  ASSERT_TRUE(waitIdle());
  // The title is the sender's name, and conversation type 8 marks it as a received mass message.
  EXPECT_EQ(one("SELECT conv_type||'|'||conv_title FROM conversation WHERE conv_id=?", {convId}), "8|Bob Lind");
  EXPECT_EQ(column("SELECT origin_msg_id||'|'||msg_type||'|'||msg_body||'|'||file_name||'|'||file_size||'|'||"
                   "read_flag||'|'||msg_flag FROM conv_records WHERE conv_id=? ORDER BY id",
                   {convId}),
            (std::vector<std::string>{std::to_string(0x6100000000000001) + "|0|all hands at 3||0|1|1",
                                      std::to_string(0x6100000000000003) + "|1|PICTOK|pic.jpg|99|1|1"}));
  // Matches on the sender's part of the id, whichever mass id stands in front of it.
  EXPECT_EQ(one("SELECT count(*) FROM conversation WHERE conv_id LIKE '%|4242'"), "0") << "unknown sender";
  int announced = 0;
  for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
    // Other commands are posted under the same notification name, so only new-message ones are
    // counted.
    announced += connection::testing::cmdOf(r) == foundation::kNewMessage ? 1 : 0;
  }
  EXPECT_EQ(announced, 2);
}

// A reply is recognised by the id it quotes together with its sender. Bob is a member and quotes
// 5555, so his replies count; Carol is no member, and 4444 names no sent message, so those two are
// stored as plain messages.
TEST_F(MassConnTest, RepliesOfRecipientsAreCountedAndCopiedOthersTakeTheOrdinaryRoad) {
  ASSERT_TRUE(loginAlice());
  auto sent = storeSent("lunch?", "5555", {{kMassMemberEmp, static_cast<int>(kBob)}});
  ASSERT_TRUE(sent);
  platform::NotificationRecorder rec;
  auto replyOf = [&](std::uint32_t from, const std::string& text, std::uint64_t source) {
    // `this->` is needed because the lambda's own parameter is called text and hides the fixture's
    // helper.
    auto m = this->text(text, from);
    m.receipt = 2;
    m.sourceId = source;
    deliver(m);
    return m.msgId;
  };
  // Text followed by a picture marker gives two parts, so two copies are expected in Bob's chat.
  const auto both = replyOf(kBob, "yes[#photo.jpg]", 5555);
  // The marker has an extension but no name, so it yields no picture, and only the text after it
  // is copied.
  const auto empty = replyOf(kBob, "[#.png]after", 5555);
  const auto stranger = replyOf(kCarol, "me too", 5555);
  // A picture message is a single part, so its copy keeps the message's own id without a number
  // added.
  auto pic = from(kBob, 1, connection::testing::filePayload(1234, "a.jpg", "KEYR"));
  pic.receipt = 2;
  pic.sourceId = 5555;
  deliver(pic);
  const auto unknown = replyOf(kBob, "which?", 4444);
  // This message was delivered last, so its row is the one to wait for before looking at the rest.
  ASSERT_TRUE(waitFor([&] { return rowCount(unknown) == 1; }));
  ASSERT_TRUE(waitIdle());
  const std::string b = std::to_string(both);
  // Copies carry the reply's id, a bar and a part number that counts down: of two parts the text
  // gets 2 and the photo 1.
  EXPECT_EQ(column("SELECT origin_msg_id||'|'||msg_type||'|'||msg_body||'|'||file_name||'|'||read_flag FROM "
                   "conv_records WHERE conv_id='1002' AND origin_msg_id LIKE ? ORDER BY id",
                   {b + "|%"}),
            (std::vector<std::string>{b + "|2|0|yes||0", b + "|1|1|photo|photo.jpg|0"}))
      << "one read copy of each part";
  // The empty marker was part 2 of 2, and "after" therefore keeps number 1.
  EXPECT_EQ(column("SELECT origin_msg_id FROM conv_records WHERE origin_msg_id LIKE ?", {std::to_string(empty) + "|%"}),
            std::vector<std::string>{std::to_string(empty) + "|1"})
      << "the empty marker used up number 2";
  EXPECT_EQ(recordsOf(stranger), std::vector<std::string>{"1003|0|me too||0|2|1"}) << "stored as a plain message";
  EXPECT_EQ(recordsOf(unknown), std::vector<std::string>{"1002|0|which?||0|2|1"});
  EXPECT_EQ(column("SELECT read_flag FROM conv_records WHERE origin_msg_id=?", {std::to_string(pic.msgId)}),
            std::vector<std::string>{"0"})
      << "a picture reply: one read copy under its own id";
  // The mass conversation keeps each reply whole, with its markers unsplit, and send_msg_id links
  // it to the sent record's row id.
  EXPECT_EQ(column("SELECT emp_id||'|'||msg_body||'|'||read_flag||'|'||send_msg_id FROM mass_conv_records WHERE "
                   "msg_flag=1 ORDER BY id"),
            (std::vector<std::string>{"1002|yes[#photo.jpg]|1|" + std::to_string(sent->msgId),
                                      "1002|[#.png]after|1|" + std::to_string(sent->msgId),
                                      "1002|KEYR|1|" + std::to_string(sent->msgId)}));
  int massNotices = 0;
  for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
    auto n = r.userInfo["msg_notice"].object<connection::NewMsgNotice>();
    // Notices of type 3 report a counted reply; the copies in the single chat and the plain
    // messages post other notices, which are skipped.
    if (!n || n->msgType != 3) continue;
    ++massNotices;
    EXPECT_EQ(n->convId, "m1");
    EXPECT_EQ(n->msgId, std::to_string(sent->msgId));
  }
  // Bob's two texts and his picture: one notice for each reply, not for each part.
  EXPECT_EQ(massNotices, 3);
  // Each message is acknowledged exactly once, whichever way it was stored.
  for (auto id : {both, empty, stranger, pic.msgId, unknown}) EXPECT_EQ(acksOf(id), 1u) << id;
}

// Runs the full circle: a mass message goes out, the peer lets Bob answer it, and the answer is
// counted although he was addressed only through his department.
TEST_F(MassConnTest, TheColleagueWhoAnswersMassMessagesIsCountedAsARecipient) {
  // Set before the login and the send, so the peer is ready to answer when the mass message
  // reaches it.
  im().updateFixture([](testpeer::PeerFixture& f) {
    f.massReplier = kBob;
    f.massReply = "on my way";
  });
  ASSERT_TRUE(loginAlice());
  auto sent = storeSent("meeting now", "7777", {{kMassMemberDept, 2}});
  ASSERT_TRUE(sent);
  // Bob's post in department 2 makes him a recipient of the department.
  store::uVarloDAO::getDatabase().querySql("INSERT INTO emp_dept(emp_id,dept_id) VALUES(1002,2)");
  // The row may exist already from the login, hence OR IGNORE. sub_dept lists the department
  // itself.
  store::uVarloDAO::getDatabase().querySql("INSERT OR IGNORE INTO department(dept_id,sub_dept) VALUES(2,'2')");
  platform::NotificationRecorder rec;
  auto dept = std::make_shared<store::Dept>();
  dept->dept_id = 2;
  ASSERT_TRUE(MassConn::sendMassMsg(c(), {dept}, *sent));
  // Bob's reply raises his unread count for this one sent record, which shows that he was taken as
  // a recipient.
  ASSERT_TRUE(waitFor([&] { return mass().getUnReadNumByEmpId(kBob, sent->msgId) == 1; }));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(mass().getSendFlagByMsgId(sent->msgId), kMassSendSent);
  // His answer also appears in the single chat with him, with read_flag 0 like the other copies of
  // replies.
  EXPECT_EQ(one("SELECT msg_body||'|'||read_flag FROM conv_records WHERE conv_id='1002'"), "on my way|0");
  int massNotices = 0;
  for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
    auto n = r.userInfo["msg_notice"].object<connection::NewMsgNotice>();
    massNotices += n && n->msgType == 3 ? 1 : 0;
  }
  // One reply gives one notice of type 3.
  EXPECT_EQ(massNotices, 1);
}

}  // namespace
}  // namespace broadcast
