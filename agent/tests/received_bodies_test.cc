/*
 * Feeds hand-built packets through convertReceivedPacket and compares the host-order records it
 * emits, byte by byte, with expected bodies. The helpers put an 8-byte header on a body, run one
 * conversion with a fresh scratch record, and return the outcome with copies of the records the
 * sink received. Table tests cover plain field conversion and count clamping; later tests cover
 * bodies that are expanded, split into several records, or rewritten for the own user or another
 * terminal. The last tests cover packets that yield no record, and call
 * CLIENT_UnpackUserStatusList directly with both byte orders.
 */
#include "agent/received_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "agent/commands.h"
#include "agent/tests/bytes.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

// Keeps a copy of each record it is given, in arrival order. The copy matters because one packet
// can produce several records while the caller supplies a single scratch record, so a stored
// reference could not tell them apart.
class Collect : public HostRecordSink {
 public:
  void put(const HostRecord& r) override { records.push_back(r); }
  std::vector<HostRecord> records;
};

// The length field counts the header as well as the body: a 4-byte body gives 12. The last four
// header bytes are a fixed pattern that no test here reads back.
std::vector<std::uint8_t> packetOf(std::uint16_t command, const B& body) {
  return B().be16(static_cast<std::uint16_t>(8 + body.size())).be16(command).be32(0x11223344).bytes(body.span());
}

struct Converted {
  ConvertOutcome outcome;
  std::vector<HostRecord> records;
};

// ownUser defaults to 7 because the display-configuration row in FieldsTurnToHostOrder carries
// user id 7 and expects its body to be kept. Changing the default would make that row take the
// path for another user.
Converted convert(std::uint16_t command, const B& body, std::uint32_t ownUser = 7) {
  Collect sink;
  HostRecord scratch;
  const auto packet = packetOf(command, body);
  Converted c;
  c.outcome = convertReceivedPacket(packet, ownUser, scratch, sink);
  // The sink is local and about to go away, so its records are moved out. The outcome was stored
  // one line earlier, so both halves describe the same call.
  c.records = std::move(sink.records);
  return c;
}

// n must not exceed the size of body(), because first(n) has that as a precondition. body()
// reaches beyond bodyLength(), so a caller can also look at bytes behind the converted part.
std::string bodyHex(const HostRecord& r, std::size_t n) { return hexOf(std::span(r.body()).first(n)); }

// Checks up to the end of body(), not just up to bodyLength(), so stray bytes behind the converted
// data are caught too. It is true when from equals the body size, since no bytes are left to test.
bool zeroFrom(const HostRecord& r, std::size_t from) {
  return std::all_of(r.body().begin() + static_cast<std::ptrdiff_t>(from), r.body().end(),
                     [](std::uint8_t b) { return b == 0; });
}

// wire is the body as received and host is the expected start of the converted body. host may be
// shorter than wire: the clamping test lists only the bytes up to the point it cares about.
struct Case {
  const char* name;
  std::uint16_t command;
  B wire;
  B host;
};

// Most rows swap each integer wider than a byte, but some keep network order on purpose. Row 116
// is delivered unchanged, row 178 keeps its first u32, and row 212 keeps the u32 behind the text.
// In row 187 the second u32 of an entry is swapped when the byte before it is 1 (value 6) and kept
// when that byte is 2 (value 8). Text and raw byte runs pass through untouched.
TEST(ReceivedBodies, FieldsTurnToHostOrder) {
  // In this table wire and host have the same length, because these commands are converted in
  // place without expansion. The loop depends on that: it expects bodyLength() to equal the wire
  // size and zeros from the host size on.
  const std::vector<Case> cases = {
      {"24 logout answer", CMD_LOGOUTACK, B().be32(0x01020304).u8(3), B().le32(0x01020304).u8(3)},
      {"28 heartbeat answer", CMD_ALIVEACK, B().be32(12), B().le32(12)},
      {"30 profile answer", CMD_MODIINFOACK, B().be32(0xFFFFFFFE), B().le32(0xFFFFFFFE)},
      {"31 employee record", kCmdEmployeeRecord31, B().be32(1).u8(9).be32(2).be32(3).be32(4).hex("0004"),
       B().le32(1).u8(9).le32(2).le32(3).le32(4).hex("0004")},
      {"34 company", CMD_GETCOMPINFOACK, B().be32(0).be32(9).field("c", 110).be32(5).be32(6),
       B().le32(0).le32(9).field("c", 110).le32(5).le32(6)},
      {"38 list answer", CMD_GETDEPTLISTACK, B().be16(1).u8(0xFF).be32(2).be16(3).be16(4).text("0004"),
       B().le16(1).u8(0xFF).le32(2).le16(3).le16(4).text("0004")},
      {"46 employee answer", CMD_GETEMPLOYEEINFOACK, B().be32(0).be32(1).be32(2).hex("0006 00000001"),
       B().le32(0).le32(1).le32(2).hex("0006 00000001")},
      {"48 group created", CMD_CREATEGROUPACK,
       B().be32(0).field("g", 20).field("n", 51).be32(0x65).be16(2).be32(10).be32(11),
       B().le32(0).field("g", 20).field("n", 51).le32(0x65).le16(2).le32(10).le32(11)},
      {"52 group changed", CMD_MODIGROUPACK, B().be32(1).field("g", 20).u8(0).field("v", 51).be32(5),
       B().le32(1).field("g", 20).u8(0).field("v", 51).le32(5)},
      {"53 group change notice", CMD_MODIGROUPNOTICE, B().field("g", 20).u8(0).field("v", 51).be32(3).be32(5),
       B().field("g", 20).u8(0).field("v", 51).le32(3).le32(5)},
      {"56 group info", CMD_GETGROUPINFOACK,
       B().be32(0).be32(1).field("g", 20).field("n", 51).zeros(51).be32(2).be16(1).be32(3),
       B().le32(0).le32(1).field("g", 20).field("n", 51).zeros(51).le32(2).le16(1).le32(3)},
      {"59 member notice", CMD_MODIMEMBERNOTICE, B().be32(1).field("g", 20).u8(1).be32(2).be16(2).be32(3).be32(4),
       B().le32(1).field("g", 20).u8(1).le32(2).le16(2).le32(3).le32(4)},
      {"62 send answer", CMD_SENDMSGACK, B().be32(0).be64(0x0102030405060708), B().le32(0).le64(0x0102030405060708)},
      {"66 state list", CMD_GETUSERSTATELISTACK, B().be32(0).be16(9).be16(2).be32(5).u8(1).u8(3).be32(6).u8(2).u8(1),
       B().le32(0).le16(9).le16(2).le32(5).u8(1).u8(3).le32(6).u8(2).u8(1)},
      {"70 mass answer", CMD_SENDMASSMSGACK, B().be32(0).be64(9), B().le32(0).le64(9)},
      {"71 broadcast", CMD_BROADCASTNOTICE,
       B().be32(1).be32(2).be64(3).be32(4).u8(5).u8(2).be64(6).field("t", 300).be16(13).zeros(10).text("abc"),
       B().le32(1).le32(2).le64(3).le32(4).u8(5).u8(2).le64(6).field("t", 300).le16(13).zeros(10).text("abc")},
      {"74 read answer", CMD_MSGREADACK, B().be32(0).be32(1).be32(2).be64(3), B().le32(0).le32(1).le32(2).le64(3)},
      {"75 read notice", CMD_MSGREADNOTICE, B().be32(1).be32(2).be64(3).u8(4).be32(5),
       B().le32(1).le32(2).le64(3).u8(4).le32(5)},
      {"79", kCmdUnnamed79, B().be32(1).be32(2).be64(3).be32(4), B().le32(1).le32(2).le64(3).le32(4)},
      {"82 fixed-group count", CMD_SYNCREGULARGROUPACK, B().be32(1).be16(2), B().le32(1).le16(2)},
      {"84 check answer", CMD_CHECKTIMEACK, B().be32(1).be32(2), B().le32(1).le32(2)},
      {"86 offline count", CMD_GETOFFLINEMSGNUMACK, B().be32(300), B().le32(300)},
      {"90 quit answer", CMD_QUITGROUPACK, B().be16(0xFFFF).field("g", 20), B().le16(0xFFFF).field("g", 20)},
      {"91 quit notice", CMD_QUITGROUPNOTICE, B().be32(1).be32(2).field("g", 20), B().le32(1).le32(2).field("g", 20)},
      {"94 logo answer", CMD_NOTIFYLOGOCHANGEACK, B().be16(1), B().le16(1)},
      {"95 profile notice", CMD_MODIINFONOTICE, B().be32(1).u8(7).u8(0).field("logo", 50),
       B().le32(1).u8(7).u8(0).field("logo", 50)},
      {"98 service text kept", CMD_UVZR_SYNC_RSP, B().text("<x>\x01\x02</x>"), B().text("<x>\x01\x02</x>")},
      {"101 push notice", CMD_UVZR_PUSH_NOTICE,
       B().be16(1).be16(2).be32(3).be32(4).be32(5).be32(6).be64(7).be32(8).u8(1).be16(9).be16(10).text("hi"),
       B().le16(1).le16(2).le32(3).le32(4).le32(5).le32(6).le64(7).le32(8).u8(1).le16(9).le16(10).text("hi")},
      {"103 schedule answer", CMD_CREATESCHEDULEACK, B().be32(1), B().le32(1)},
      {"104 schedule notice", CMD_CREATESCHEDULENOTICE,
       B().be32(1).zeros(402).be32(2).be32(3).u8(1).u8(1).be16(1).be32(4),
       B().le32(1).zeros(402).le32(2).le32(3).u8(1).u8(1).le16(1).le32(4)},
      {"107 sync type", CMD_GETDATALISTTYPEACK, B().be16(1).be32(2).zeros(369).be32(3).be32(4).be32(5),
       B().le16(1).le32(2).zeros(369).le32(3).le32(4).le32(5)},
      {"108", kCmdUnnamed108, B().be32(1).be32(2).be32(3).be32(4).be32(5), B().le32(1).le32(2).le32(3).le32(4).le32(5)},
      {"111 schedule deleted", CMD_DELETESCHEDULENOTICE, B().be32(1).field("s", 20), B().le32(1).field("s", 20)},
      {"114 receive flag", CMD_SETRCVMSGFLAGACK, B().field("c", 20).be32(1), B().field("c", 20).le32(1)},
      {"116 kept", CMD_SETUNREADMSGNUMACK, B().be32(1), B().be32(1)},
      {"118 ranks", CMD_GETUSERRANKACK, B().be16(1).be32(2).be16(3).be16(4).text("0004"),
       B().le16(1).le32(2).le16(3).le16(4).text("0004")},
      {"135 fixed group", CMD_CREATEREGULARGROUPNOTICE,
       B().be32(1).field("g", 20).field("n", 50).zeros(50).be32(2).be16(1).be32(3).u8(1),
       B().le32(1).field("g", 20).field("n", 50).zeros(50).le32(2).le16(1).le32(3).u8(1)},
      {"137 fixed group deleted", CMD_DELETEREGULARGROUPNOTICE, B().be32(1).be32(2).field("g", 20),
       B().le32(1).le32(2).field("g", 20)},
      {"160 logo stamps", CMD_GETUSERHEADICONLISTACK, B().be16(1).be32(2).be16(3).be16(4),
       B().le16(1).le32(2).le16(3).le16(4)},
      {"171 app list kept", CMD_APPLISTNOTICE, B().text("[1]"), B().text("[1]")},
      {"176 user-data sync", CMD_ROAMINGDATA_SYNC_RSP, B().be32(1).u8(2).u8(3).be16(2).be32(4).be32(5),
       B().le32(1).u8(2).u8(3).le16(2).le32(4).le32(5)},
      {"178 user-data answer, result in network order", CMD_ROAMINGDATA_MODI_RSP,
       B().be32(0x0000000C).be32(1).u8(2).be32(3).u8(2).u8(1).be16(2).be32(8).be32(9),
       B().be32(0x0000000C).le32(1).u8(2).le32(3).u8(2).u8(1).le16(2).le32(8).le32(9)},
      {"179 user-data notice, status groups", CMD_ROAMINGDATA_MODI_NOTICE,
       B().be32(1).u8(2).be32(3).u8(1).u8(0).be16(1).be16(0).be16(1).be16(0).be32(8).be32(9),
       B().le32(1).u8(2).le32(3).u8(1).u8(0).le16(1).le16(0).le16(1).le16(0).le32(8).le32(9)},
      {"184 kick", CMD_KICKNOTICE, B().be32(7), B().le32(7)},
      {"185 disabled", CMD_FORBIDNOTICE, B().be32(7).u8(1).be32(2), B().le32(7).u8(1).le32(2)},
      {"187 read sync", CMD_MSGREADNOTIFY,
       B().be32(1).u8(0).be16(2).be32(5).u8(1).be32(6).zeros(16).be32(7).u8(2).be32(8).zeros(16),
       B().le32(1).u8(0).le16(2).le32(5).u8(1).le32(6).zeros(16).le32(7).u8(2).be32(8).zeros(16)},
      {"188 large fixed group", CMD_CREATEREGULARGROUPNOTICE2,
       B().be32(1).field("g", 20).zeros(100).be32(2).be16(3).be16(4).be16(5).be16(1).be32(6).u8(1),
       B().le32(1).field("g", 20).zeros(100).le32(2).le16(3).le16(4).le16(5).le16(1).le32(6).u8(1)},
      {"191 robots", CMD_ROBOTSYNC_RSP,
       B().be32(1).be32(2).u8(3).u8(4).be32(5).be16(6).be16(7).be16(1).be32(8).be32(9).u8(1).field("hello", 300),
       B().le32(1).le32(2).u8(3).u8(4).le32(5).le16(6).le16(7).le16(1).le32(8).le32(9).u8(1).field("hello", 300)},
      {"192", kCmdUnnamed192, B().be32(1).be32(2).hex("aabb").be16(3), B().le32(1).le32(2).hex("aabb").le16(3)},
      {"197 recall answer", CMD_MSGCANCELACK, B().be32(1).be64(2).be64(3), B().le32(1).le64(2).le64(3)},
      {"202 virtual groups", CMD_SYNCVIRTUALGROUPACK, B().be32(1).u8(2).be32(3).be32(4).be16(5),
       B().le32(1).u8(2).le32(3).le32(4).le16(5)},
      {"207 favourites", CMD_SYNCCOLLECTIONACK, B().be32(1).be32(2).be32(3).u8(4).be16(5),
       B().le32(1).le32(2).le32(3).u8(4).le16(5)},
      {"209 favourite answer", CMD_MODICOLLECTIONACK, B().be32(1).be32(2).be32(3).hex("0102").be16(1).be64(4),
       B().le32(1).le32(2).le32(3).hex("0102").le16(1).le64(4)},
      {"210 favourite added elsewhere", CMD_COLLECTIONNOTICE,
       B().be32(1).be32(2).u8(3).u8(1).zeros(4).be32(4).be32(5).be32(6).u8(1).be32(7).u8(0).field("c", 20).be64(8)
           .be32(9).be16(10).be16(11).text("x"),
       B().le32(1).le32(2).u8(3).u8(1).zeros(4).le32(4).le32(5).le32(6).u8(1).le32(7).u8(0).field("c", 20).le64(8)
           .le32(9).le16(10).le16(11).text("x")},
      {"210 favourites deleted elsewhere", CMD_COLLECTIONNOTICE,
       B().be32(1).be32(2).u8(3).u8(3).zeros(4).be16(2).be64(4).be64(5),
       B().le32(1).le32(2).u8(3).u8(3).zeros(4).le16(2).le64(4).le64(5)},
      {"212 display configuration for this user", CMD_GETDEPTSHOWCONFIGACK,
       B().be16(1).be32(7).u8(0).u8(1).be32(2).u8(1).be16(3).be16(1).text("0009").be32(5).text("2"),
       B().le16(1).le32(7).u8(0).u8(1).le32(2).u8(1).le16(3).le16(1).text("0009").be32(5).text("2")},
      {"214", kCmdUnnamed214, B().be32(1).zeros(35).be16(1).be32(2).be32(3).u8(4).be32(5).hex("aabb"),
       B().le32(1).zeros(35).le16(1).le32(2).le32(3).u8(4).le32(5).hex("aabb")},
      {"215", kCmdUnnamed215, B().be32(1).zeros(35).be16(1).fill(160, 0xAB).be32(2).be32(3).zeros(0),
       B().le32(1).zeros(35).le16(1).fill(160, 0xAB).le32(2).le32(3)},
      {"216", kCmdUnnamed216, B().be32(1), B().le32(1)},
  };
  // The row name goes into the failure message. The two ASSERT checks leave the whole test on
  // failure, so records[0] is not touched when nothing was delivered, but later rows then do not
  // run either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted out = convert(c.command, c.wire);
    ASSERT_EQ(out.outcome.code, kAgentOk);
    ASSERT_EQ(out.records.size(), 1u);
    const HostRecord& r = out.records[0];
    EXPECT_EQ(r.command(), c.command);
    EXPECT_EQ(r.bodyLength(), c.wire.size());
    EXPECT_EQ(bodyHex(r, c.host.size()), hexOf(c.host.span()));
    EXPECT_TRUE(zeroFrom(r, c.host.size()));
  }
}

// The delivered count is the smallest of the count sent, the capacity and the whole entries that
// arrived. A member count of 400 followed by two ids becomes 2, and 301 states become 300. Where
// several counts share one id list they are served in order: 1, 5, 9, 9 with three ids becomes 1,
// 2, 0, 0. A read-sync entry takes 25 bytes, so with 9 bytes left the count is 0 and those bytes
// stay in network order.
TEST(ReceivedBodies, CountsAreClampedToCapacityAndToBytesReceived) {
  const std::vector<Case> cases = {
      {"member count above what arrived", CMD_MODIMEMBERACK,
       B().be32(0).field("g", 20).u8(0).be32(1).be16(400).be32(3).be32(4),
       B().le32(0).field("g", 20).u8(0).le32(1).le16(2).le32(3).le32(4)},
      {"state list above 300", CMD_GETUSERSTATELISTACK, B().be32(0).be16(0).be16(301).zeros(6 * 301),
       B().le32(0).le16(0).le16(300)},
      {"message text length above the text", CMD_MSGNOTICE,
       B().be32(1).be32(2).zeros(20).be64(3).u8(0).be32(0).u8(1).u8(0).u8(0).u8(0).be64(0).u8(1).u8(1).be16(0)
           .be16(0).be16(2000).be32(4).be32(5).text("hello"),
       B().le32(1).le32(2).zeros(20).le64(3).u8(0).le32(0).u8(1).u8(0).u8(0).u8(0).le64(0).u8(1).u8(1).le16(0)
           .le16(0).le16(5).le32(4).le32(5).text("hello")},
      {"broadcast length above 1000", CMD_BROADCASTNOTICE, B().zeros(330).be16(5000).zeros(1100),
       B().zeros(330).le16(1000)},
      {"robot count above 6", CMD_ROBOTSYNC_RSP, B().zeros(18).be16(7).zeros(309 * 7),
       B().zeros(18).le16(6)},
      {"user-data status groups above what arrived", CMD_ROAMINGDATA_MODI_NOTICE,
       B().be32(1).u8(2).be32(3).u8(3).u8(0).be16(1).be16(5).be16(9).be16(9).be32(8).be32(9).be32(10),
       B().le32(1).u8(2).le32(3).u8(3).u8(0).le16(1).le16(2).le16(0).le16(0).le32(8).le32(9).le32(10)},
      {"user-data department list above 400", CMD_ROAMINGDATA_MODI_RSP,
       B().be32(0).be32(1).u8(2).be32(3).u8(2).u8(1).be16(401).zeros(4 * 401),
       B().be32(0).le32(1).u8(2).le32(3).u8(2).u8(1).le16(400)},
      {"virtual group members above 200", CMD_VIRTUALGROUPNOTICE, B().zeros(42).be16(300).zeros(770).fill(1600, 0),
       B().zeros(42).le16(200)},
      {"read sync entries above what arrived", CMD_MSGREADNOTIFY, B().be32(1).u8(0).be16(60000).be32(5).u8(1).be32(6),
       B().le32(1).u8(0).le16(0).be32(5).u8(1).be32(6)},
      {"deletions above the body", CMD_COLLECTIONNOTICE, B().zeros(9).u8(3).zeros(4).be16(0xFFFF).be64(1),
       B().zeros(9).u8(3).zeros(4).le16(1).le64(1)},
  };
  // Only the leading bytes are compared, so a row makes no statement about what lies behind its
  // expected part, such as the bytes of entries beyond the clamped count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted out = convert(c.command, c.wire);
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(bodyHex(out.records[0], c.host.size()), hexOf(c.host.span()));
  }
}

// The wire form packs four length-prefixed strings back to back, while the record gives each a
// fixed slot. The slots start at 1, 257, 513 and 642, each a length byte plus 255, 255, 128 and
// 128 bytes of room. Together with the leading byte that makes 1 + 256 + 256 + 129 + 129 = 771,
// where the fixed part begins.
TEST(ReceivedBodies, LoginAnswerIsExpandedWithTheU16At965KeptInNetworkOrder) {
  B fixed;  // the 407 bytes from 771 on
  fixed.be32(0xAABBCCDD).be32(9).be32(7).u8(1);
  // Consecutive distinct numbers make a skipped or shifted slot visible: slot i lies at 784 + 4 *
  // (i - 1), so the 18th is at 852.
  for (std::uint32_t i = 1; i <= 18; ++i) fixed.be32(i);
  fixed.be16(0x0102);
  for (std::uint32_t i = 1; i <= 20; ++i) fixed.be32(100 + i);
  // The values 955, 957, 959, 963, 968 and 970 equal the offsets at which they must appear in the
  // expanded body, so a misplaced field shows up directly. 0x1234 lands at 965, the one u16 that
  // is not swapped.
  fixed.be32(0x11).be32(0x12).u8(1).be16(0x13).be16(0x14).u8(2).u8(3).u8(4).u8(5)
      .be16(955).be16(957).be16(959).be16(180).be16(963).be16(0x1234).u8(24).be16(968).be16(970).u8(6).u8(1)
      .field("extra", 200).be32(0x01020304);
  // Guards the hand-built block: one field too many or too few would move all later offsets and
  // make the checks below fail for the wrong reason.
  ASSERT_EQ(fixed.size(), kLoginAckFixedSize);
  const B wire = B().u8(0).u8(2).text("ok").u8(3).text("T0K").u8(2).text("Li").u8(0).bytes(fixed.span());

  const Converted out = convert(CMD_LOGINACK, wire);
  ASSERT_EQ(out.outcome.code, kAgentOk);
  ASSERT_EQ(out.records.size(), 1u);
  const HostRecord& r = out.records[0];
  EXPECT_EQ(r.bodyLength(), kLoginAckSize);
  const auto b = r.body();
  EXPECT_EQ(hexOf(b.subspan(0, 4)), hexOf(B().u8(0).u8(2).text("ok").span()));
  EXPECT_EQ(hexOf(b.subspan(257, 4)), hexOf(B().u8(3).text("T0K").span()));
  EXPECT_EQ(hexOf(b.subspan(513, 3)), hexOf(B().u8(2).text("Li").span()));
  // Offset 642 is the length byte of the fourth string, which is empty. Reading 0 here shows that
  // the third string did not run out of its slot.
  EXPECT_EQ(b[642], 0);
  EXPECT_EQ(hexOf(b.subspan(771, 13)), hexOf(B().le32(0xAABBCCDD).le32(9).le32(7).u8(1).span()));
  EXPECT_EQ(hexOf(b.subspan(784, 8)), hexOf(B().le32(1).le32(2).span()));
  EXPECT_EQ(hexOf(b.subspan(852, 4)), hexOf(B().le32(18).span()));  // server time, the 18th slot
  EXPECT_EQ(hexOf(b.subspan(856, 10)), hexOf(B().le16(0x0102).le32(101).le32(102).span()));
  EXPECT_EQ(hexOf(b.subspan(955, 17)),
            hexOf(B().le16(955).le16(957).le16(959).le16(180).le16(963).be16(0x1234).u8(24).le16(968).le16(970).span()));
  // The last u32 sits behind the 200-byte field at 974, so it ends at 1178, which is 771 + 407.
  EXPECT_EQ(hexOf(b.subspan(1174, 4)), hexOf(B().le32(0x01020304).span()));
  EXPECT_TRUE(zeroFrom(r, kLoginAckSize));
}

TEST(ReceivedBodies, LoginAnswerStringsAreBoundedByFieldAndBody) {
  // A 200-byte name keeps 128 bytes; the fixed part still starts behind all 200.
  const B wire = B().u8(0).u8(0).u8(0).u8(200).fill(200, 'n').u8(0).be32(0xAABBCCDD);
  const Converted ok = convert(CMD_LOGINACK, wire);
  ASSERT_EQ(ok.records.size(), 1u);
  // The stored length is the shortened 128, not the 200 that was sent, so a reader of the record
  // stays inside the slot. The next check finds the following length byte still 0, so the 72
  // surplus bytes did not spill over.
  EXPECT_EQ(ok.records[0].body()[513], 128);
  EXPECT_EQ(ok.records[0].body()[513 + 129], 0);
  // Only 4 of the 407 fixed bytes were sent, and the answer is still delivered. A short fixed part
  // is accepted, unlike a string that overruns the body.
  EXPECT_EQ(hexOf(ok.records[0].body().subspan(771, 4)), hexOf(B().le32(0xAABBCCDD).span()));

  // A string running past the body is a malformed answer: nothing is delivered.
  const Converted bad = convert(CMD_LOGINACK, B().u8(0).u8(50).text("short"));
  // The second string claims 50 bytes and only 5 follow. Where the later fields start depends on
  // the string lengths, so the whole answer is refused rather than cut short.
  EXPECT_EQ(bad.outcome.code, kAgentBadFrame);
  EXPECT_TRUE(bad.records.empty());
}

// Wire flags 3 and 4 become 0 and 1, and the first two ids trade places. Such a message is also
// left out of countsAsNotice. Flags 0 and 1 pass through with the ids in their order and do count.
TEST(ReceivedBodies, MessageNoticeFromAnotherTerminalIsTurnedAround) {
  struct {
    std::uint8_t wireFlag, hostFlag;
    bool swapped;
  } cases[] = {{3, 0, true}, {4, 1, true}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    // The flag is at 4 + 4 + 20 + 8 = 36, and the body ends right there. Conversion has to cope
    // with the missing remainder of the notice.
    const B notice = B().be32(100).be32(200).zeros(20).be64(1).u8(c.wireFlag);
    const Converted out = convert(CMD_MSGNOTICE, notice);
    ASSERT_EQ(out.records.size(), 1u);
    const auto b = out.records[0].body();
    EXPECT_EQ(b[36], c.hostFlag);
    EXPECT_EQ(hexOf(b.first(8)), hexOf(c.swapped ? B().le32(200).le32(100).span() : B().le32(100).le32(200).span()));
    EXPECT_EQ(out.outcome.countsAsNotice, !c.swapped);
  }
  // The recall notice follows the same rule with its flag at 4 + 4 + 36 = 44: flag 4 becomes 1 and
  // the ids are exchanged.
  const B recall = B().be32(100).be32(200).zeros(36).u8(4);
  const Converted out = convert(CMD_MSGCANCELNOTICE, recall);
  EXPECT_EQ(out.records[0].body()[44], 1);
  EXPECT_EQ(hexOf(out.records[0].body().first(8)), hexOf(B().le32(200).le32(100).span()));
}

// The body names user 8 while the own user is 7. The byte at 7 drops from 1 to 0 and everything
// from 17 on, where the variable part starts, is zeroed. The fields between are still converted,
// as the u32 at 8 shows.
TEST(ReceivedBodies, DisplayConfigurationForAnotherUserIsCleared) {
  const B wire = B().be16(1).be32(8).u8(0).u8(1).be32(2).u8(1).be16(0).be16(1).text("0009").be32(5).text("2");
  const Converted out = convert(CMD_GETDEPTSHOWCONFIGACK, wire, 7);
  const auto b = out.records[0].body();
  EXPECT_EQ(b[7], 0);
  EXPECT_TRUE(zeroFrom(out.records[0], 17));
  EXPECT_EQ(hexOf(b.subspan(8, 4)), hexOf(B().le32(2).span()));
}

// Four counts are followed by one run of ids. An id's group decides the two bytes written behind
// it: (0,3), (1,3), (2,3) and (1,1) in that order. The output is a u32 count followed by 6-byte
// entries, and the body length is the full list size however few entries are used.
TEST(ReceivedBodies, StatusChangeBecomesStatusLists) {
  const B wire = B().be16(1).be16(1).be16(1).be16(1).be32(10).be32(11).be32(12).be32(13);
  const Converted out = convert(CMD_USERSTATUSNOTICE, wire);
  ASSERT_EQ(out.records.size(), 1u);
  const HostRecord& r = out.records[0];
  EXPECT_EQ(r.command(), CMD_USERSTATUSNOTICE);
  EXPECT_EQ(r.bodyLength(), kStatusListSize);
  EXPECT_EQ(bodyHex(r, 28),
            hexOf(B().le32(4).le32(10).u8(0).u8(3).le32(11).u8(1).u8(3).le32(12).u8(2).u8(3).le32(13).u8(1).u8(1).span()));

  // More ids than one list holds go out as a second list instead of being lost.
  // 621 ids: the most a 2500-byte packet carries.
  B many = B().be16(600).be16(0).be16(0).be16(21);
  for (std::uint32_t i = 0; i < 621; ++i) many.be32(1000 + i);
  const Converted two = convert(CMD_USERSTATUSNOTICE, many);
  ASSERT_EQ(two.records.size(), 2u);
  EXPECT_EQ(bodyHex(two.records[0], 4), hexOf(B().le32(400).span()));
  // The second list continues at index 400, which is id 1400. That is still inside the first group
  // of 600, so the group position has to carry over from one list to the next.
  EXPECT_EQ(bodyHex(two.records[1], 10), hexOf(B().le32(221).le32(1400).u8(0).u8(3).span()));
  // Entry 220 is the last of 621 ids. It belongs to the fourth group and so carries (1,1).
  EXPECT_EQ(hexOf(two.records[1].body().subspan(4 + 220 * 6, 6)), hexOf(B().le32(1620).u8(1).u8(1).span()));

  // Counts claiming more ids than arrived read only the ids that arrived.
  const Converted cut = convert(CMD_USERSTATUSNOTICE, B().be16(60000).be16(60000).be16(0).be16(0).be32(5));
  ASSERT_EQ(cut.records.size(), 1u);
  // The first group takes the single id, so it is marked (0,3) and nothing is left for the second
  // group despite its count.
  EXPECT_EQ(bodyHex(cut.records[0], 10), hexOf(B().le32(1).le32(5).u8(0).u8(3).span()));
  EXPECT_TRUE(zeroFrom(cut.records[0], 10));
}

// The body holds a first id, a last id and two bits per user. 0x55 is the value 1 four times, so
// 250 bytes mark users 1 to 1000 as (1,3), cut into lists of 400, 400 and 200. The lists go out
// under the status-change command, so a consumer sees one format for both sources.
TEST(ReceivedBodies, FullStatusBitmapIsCutIntoListsOf400) {
  const B all1 = B().be32(1).be32(1000).fill(250, 0x55);
  const Converted out = convert(CMD_GETUSERSTATUSACK, all1);
  ASSERT_EQ(out.records.size(), 3u);
  EXPECT_EQ(bodyHex(out.records[0], 10), hexOf(B().le32(400).le32(1).u8(1).u8(3).span()));
  EXPECT_EQ(bodyHex(out.records[1], 10), hexOf(B().le32(400).le32(401).u8(1).u8(3).span()));
  EXPECT_EQ(bodyHex(out.records[2], 10), hexOf(B().le32(200).le32(801).u8(1).u8(3).span()));
  for (const auto& r : out.records) EXPECT_EQ(r.command(), CMD_USERSTATUSNOTICE);

  // Values 0..3 of one byte, lowest bits first: none, (1,3), (2,3), (1,1).
  const Converted mixed = convert(CMD_GETUSERSTATUSACK, B().be32(20).be32(23).u8(0b11100100));
  ASSERT_EQ(mixed.records.size(), 1u);
  // Bit pair 0 belongs to id 20 and has the value 0, which produces no entry. The list therefore
  // starts at 21 and holds three entries, not four.
  EXPECT_EQ(bodyHex(mixed.records[0], 22),
            hexOf(B().le32(3).le32(21).u8(1).u8(3).le32(22).u8(2).u8(3).le32(23).u8(1).u8(1).span()));
}

// The walk ends at the last id or at the end of the bitmap, whichever comes first; two bytes give
// 8 ids however large the range. The row ending at 0xFFFFFFFF needs a loop that does not depend on
// the id passing the last one, since a u32 would wrap to 0. At most 1400 bitmap bytes count: 1400
// * 4 = 5600 ids make 14 lists, where 1500 bytes would have made 15.
TEST(ReceivedBodies, FullStatusRangeIsBoundedByTheBitmapReceived) {
  struct {
    const char* name;
    B wire;
    std::size_t records;
    std::uint32_t count;
  } cases[] = {
      {"last below first", B().be32(100).be32(50).fill(10, 0xFF), 0, 0},
      {"range past two bitmap bytes", B().be32(1).be32(0xFFFFFFFF).fill(2, 0xFF), 1, 8},
      {"ids up to the top of the range", B().be32(0xFFFFFFFC).be32(0xFFFFFFFF).u8(0xFF), 1, 4},
      {"no bitmap", B().be32(1).be32(5), 0, 0},
      {"bitmap longer than 1400 bytes", B().be32(0).be32(0xFFFFFFFF).fill(1500, 0xFF), 14, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted out = convert(CMD_GETUSERSTATUSACK, c.wire);
    ASSERT_EQ(out.records.size(), c.records);
    if (c.records) {
      EXPECT_EQ(bodyHex(out.records[0], 4), hexOf(B().le32(c.count).span()));
    }
  }
}

// On the wire both lists are packed, but the record reserves 100 entries for each. The first list
// has 7-byte entries and the second 14-byte entries, so the second starts at 12 + 700 = 712 and
// the trailing byte moves to 712 + 1400 = 2112.
TEST(ReceivedBodies, SpecialListsExpandIntoFixedArrays) {
  const B wire = B().be32(0).be32(9).be16(2).be16(1)
                     .be32(5).hex("010203").be32(6).hex("040506")
                     .be32(7).be32(8).be32(9).u8(1).u8(2)
                     .u8(0x77);
  const Converted out = convert(CMD_GETSPECIALLISTACK, wire);
  ASSERT_EQ(out.records.size(), 1u);
  const HostRecord& r = out.records[0];
  EXPECT_EQ(r.bodyLength(), kSpecialListAckSize);
  EXPECT_EQ(bodyHex(r, 26), hexOf(B().le32(0).le32(9).le16(2).le16(1).le32(5).hex("010203").le32(6).hex("040506").span()));
  EXPECT_EQ(hexOf(r.body().subspan(712, 14)), hexOf(B().le32(7).le32(8).le32(9).u8(1).u8(2).span()));
  EXPECT_EQ(r.body()[2112], 0x77);

  // The notice has a 16-byte head instead of 12, because its first field is a u64. Its trailing
  // byte therefore lands at 16 + 700 + 1400 = 2116.
  const B notice = B().be64(0x0102030405060708).be32(9).be16(1).be16(0).be32(5).hex("010203").u8(0x66);
  const Converted n = convert(CMD_MODISPECIALLISTNOTICE, notice);
  const HostRecord& nr = n.records[0];
  EXPECT_EQ(nr.bodyLength(), kModiSpecialListNoticeSize);
  EXPECT_EQ(bodyHex(nr, 23), hexOf(B().le64(0x0102030405060708).le32(9).le16(1).le16(0).le32(5).hex("010203").span()));
  EXPECT_EQ(nr.body()[2116], 0x66);
}

TEST(ReceivedBodies, SpecialListCountsAreClamped) {
  B over = B().be32(0).be32(0).be16(150).be16(0);
  for (std::uint32_t i = 0; i < 150; ++i) over.be32(i).hex("000000");
  const Converted a = convert(CMD_GETSPECIALLISTACK, over);
  EXPECT_EQ(bodyHex(a.records[0], 12), hexOf(B().le32(0).le32(0).le16(100).le16(0).span()));
  // Entry 99 is the last one that fits, and finding id 99 there shows that the first 100 were kept
  // in order.
  EXPECT_EQ(hexOf(a.records[0].body().subspan(12 + 99 * 7, 4)), hexOf(B().le32(99).span()));

  // Counts beyond the bytes: only whole entries that arrived are kept.
  const Converted b = convert(CMD_GETSPECIALLISTACK, B().be32(0).be32(0).be16(50).be16(50).be32(1).hex("000000").be32(2));
  // Eleven bytes follow the counts: one whole 7-byte entry and 4 bytes of a second. The first
  // count becomes 1, the other 0, and the partial entry leaves no trace from offset 12 + 7 = 19
  // on.
  EXPECT_EQ(bodyHex(b.records[0], 12), hexOf(B().le32(0).le32(0).le16(1).le16(0).span()));
  EXPECT_TRUE(zeroFrom(b.records[0], 19));
}

// The lead byte selects the layout. With 101 the fields are swapped, including four u16 counts at
// 34 and the ids behind them at 42, and the record reports a fixed body length. With another lead
// byte the length is the one received and the u32 stays in network order.
TEST(ReceivedBodies, ProtocolDataWithLeadByte101) {
  const B wire = B().u8(101).be16(2).u8(0).be32(3).u8(0).be32(4).be32(5).be64(6).be32(7).zeros(5)
                     .be16(1).be16(0).be16(1).be16(0).be32(8).be32(9);
  const Converted out = convert(CMD_PROTOCOL_DATA, wire);
  const HostRecord& r = out.records[0];
  EXPECT_EQ(r.bodyLength(), kProtocolDataBodySize);
  EXPECT_EQ(bodyHex(r, 50), hexOf(B().u8(101).le16(2).u8(0).le32(3).u8(0).le32(4).le32(5).le64(6).le32(7).zeros(5)
                                       .le16(1).le16(0).le16(1).le16(0).le32(8).le32(9).span()));
  // Any other lead byte: delivered as received.
  const Converted raw = convert(CMD_PROTOCOL_DATA, B().u8(7).be32(1));
  EXPECT_EQ(raw.records[0].bodyLength(), 5u);
  EXPECT_EQ(bodyHex(raw.records[0], 5), "0700000001");
}

// Sink and scratch are shared by all four calls, so the final size check also proves that the
// first three delivered nothing.
TEST(ReceivedBodies, PacketsThatCannotBeQueued) {
  Collect sink;
  HostRecord scratch;
  // Unknown command: dropped.
  auto unknown = packetOf(250, B().be32(1));
  ConvertOutcome o = convertReceivedPacket(unknown, 7, scratch, sink);
  EXPECT_TRUE(o.unknownCommand);
  EXPECT_EQ(o.records, 0u);
  // Header only: dropped.
  o = convertReceivedPacket(B().be16(8).be16(CMD_ALIVEACK).be32(0).span(), 7, scratch, sink);
  // The command is known here but there is no body, so the packet is skipped without an error code
  // and the connection can go on.
  EXPECT_EQ(o.records, 0u);
  EXPECT_EQ(o.code, kAgentOk);
  // Over 2500 bytes: the connection closes.
  std::vector<std::uint8_t> big = packetOf(CMD_MSGNOTICE, B().zeros(2493));
  o = convertReceivedPacket(big, 7, scratch, sink);
  EXPECT_EQ(o.code, kAgentFrameTooLong);
  // A length field above the decoded bytes reads only the decoded bytes.
  o = convertReceivedPacket(B().be16(0xFFFF).be16(CMD_ALIVEACK).be32(0).be32(2).span(), 7, scratch, sink);
  ASSERT_EQ(o.records, 1u);
  // Twelve bytes were handed in, so the body is 4 bytes long whatever the length field of 0xFFFF
  // claims.
  EXPECT_EQ(sink.records.back().bodyLength(), 4u);
  EXPECT_TRUE(sink.records.size() == 1);
}

// The first argument tells whether the source is in network order; the output is in host order
// either way. Groups map to the same byte pairs as in the packet path.
TEST(UnpackUserStatusList, HostAndNetworkOrderSources) {
  std::vector<std::uint8_t> out(kStatusListSize);
  ASSERT_EQ(CLIENT_UnpackUserStatusList(true, B().be16(0).be16(0).be16(1).be16(1).be32(5).be32(6).span(), out), kAgentOk);
  EXPECT_EQ(hexOf(std::span(out).first(16)), hexOf(B().le32(2).le32(5).u8(2).u8(3).le32(6).u8(1).u8(1).span()));

  ASSERT_EQ(CLIENT_UnpackUserStatusList(false, B().le16(1).le16(0).le16(0).le16(0).le32(9).span(), out), kAgentOk);
  EXPECT_EQ(hexOf(std::span(out).first(10)), hexOf(B().le32(1).le32(9).u8(0).u8(3).span()));

  B many = B().le16(450).le16(0).le16(0).le16(0);
  for (int i = 0; i < 450; ++i) many.le32(i);
  ASSERT_EQ(CLIENT_UnpackUserStatusList(false, many.span(), out), kAgentOk);
  // This call has one output buffer, so the 50 ids beyond 400 are dropped and the result is still
  // kAgentOk. The packet path would emit a second list instead.
  EXPECT_EQ(hexOf(std::span(out).first(4)), hexOf(B().le32(400).span()));

  std::vector<std::uint8_t> small(100);
  // A buffer too small for a full list is refused instead of being filled as far as it goes.
  EXPECT_EQ(CLIENT_UnpackUserStatusList(false, many.span(), small), kAgentBadArgument);
}

}  // namespace
}  // namespace agent
