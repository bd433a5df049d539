#include "agent/request_bodies.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "agent/packet.h"
#include "agent/tests/bytes.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

using Writer = std::function<SizeResult(std::span<std::uint8_t>)>;

struct BodyCase {
  const char* name;
  Writer write;
  std::vector<std::uint8_t> expected;
};

std::vector<std::uint8_t> run(const Writer& w, SizeResult& r) {
  std::vector<std::uint8_t> area(kRequestArea - kPacketHeaderSize, 0xEE);
  r = w(area);
  area.resize(r.ok() ? r.size : 0);
  return area;
}

const std::uint32_t kMembers[] = {10, 11};
const std::uint32_t kOne[] = {12};
const std::uint8_t kHi[] = {'h', 'i'};
const MassRecipient kRecipients[] = {{5, 0}, {6, 1}};
const std::uint32_t kPartner[] = {0x10};
const std::string_view kLogoGroups[] = {"g1"};
const std::uint32_t kIds34[] = {3, 4};
const std::uint32_t kId5[] = {5};
const std::uint64_t kDeleted[] = {0x55};

TEST(RequestBodies, EveryBodyMatchesItsLayout) {
  const std::vector<BodyCase> cases = {
      {"21 login (compact)j",
       [](auto out) {
         return AgentPackLogin({.appType = "3.01.002", .account = "alice", .password = "pw", .deviceToken = "tok"}, out);
       },
       B().field("3.01.002", 20).u8(5).text("alice").u8(2).field("pw", 16).zeros(6).u8(3).text("tok")},
      {"21 login option bytes copied unconverted",
       [](auto out) {
         return AgentPackLogin({.appType = "", .account = "a", .password = "", .option = {1, 2, 3, 4, 5, 6}}, out);
       },
       B().zeros(20).u8(1).text("a").u8(2).zeros(16).hex("010203040506").u8(0)},
      {"23 logout", [](auto out) { return writeLogout({.ownId = 0x01020304, .logoutType = 1}, out); },
       B().hex("01020304 03 00 01")},
      {"27 alive", [](auto out) { return writeSingleU32(0x01020304, out); }, B().hex("01020304")},
      {"29 modify info", [](auto out) { return writeModiInfo({1, 2, "ab"}, out); },
       B().be32(1).u8(2).u8(2).text("ab")},
      {"33 company info", [](auto out) { return writeTwoU32(1, 2, out); }, B().be32(1).be32(2)},
      {"37 stamp request", [](auto out) { return writeStampRequest({7, 9, 2, 0x5A5A5A5A}, out); },
       B().be32(7).be32(9).u8(2).be32(0x5A5A5A5A)},
      {"45 employee info", [](auto out) { return writeTwoU32(5, 1, out); }, B().be32(5).be32(1)},
      {"47 create group",
       [](auto out) { return writeCreateGroup({1, "g1", "Team", 0x65000000, kMembers}, out); },
       B().be32(1).field("g1", 20).field("Team", 51).be32(0x65000000).be16(2).be32(10).be32(11)},
      {"51 modify group", [](auto out) { return writeModiGroup({1, "g1", 0, "New", 0x65000001}, out); },
       B().be32(1).field("g1", 20).u8(0).field("New", 51).be32(0x65000001)},
      {"55 group info", [](auto out) { return writeGroupIdRequest(1, "g1", out); }, B().be32(1).field("g1", 20)},
      {"57 modify members",
       [](auto out) { return writeModiMember({1, "g1", 0, 0x65000002, kOne}, out); },
       B().be32(1).field("g1", 20).u8(0).be32(0x65000002).be16(1).be32(12)},
      {"61 send message",
       [](auto out) {
         MessageHead h{.senderId = 1, .receiverId = 2, .msgId = 0x0102030405060708, .msgType = 1,
                       .readConfirmFlag = 1, .receiptFlag = 2, .extraId = 0x77, .time = 0x65000003};
         return writeSendMsg(h, kHi, out);
       },
       B().be32(1).be32(2).zeros(20).be64(0x0102030405060708).u8(0).u8(1).u8(1).u8(2).be64(0x77)
           .be32(0x65000003).u8(0).u8(0).be16(2).text("hi")},
      {"61 group message",
       [](auto out) {
         MessageHead h{.senderId = 1, .groupId = "g1", .msgId = 9, .convKind = 1, .msgType = 2, .time = 3};
         return writeSendMsg(h, kHi, out);
       },
       B().be32(1).be32(0).field("g1", 20).be64(9).u8(1).u8(2).u8(0).u8(0).be64(0).be32(3).u8(0).u8(0).be16(2).text("hi")},
      {"64 notice receipt", [](auto out) { return writeMsgNoticeAck(1, 0x0102030405060708, 0x99, out); },
       B().be32(1).be64(0x0102030405060708).be32(0x99)},
      {"69 mass message",
       [](auto out) {
         return writeMassMsg({.ownId = 1, .recipients = kRecipients, .msgId = 0x11, .time = 0x65000004, .msgType = 1,
                              .originMsgId = 0x22, .title = "T", .body = kHi},
                             out);
       },
       B().be32(1).be32(5).u8(0).be32(6).u8(1).zeros(98 * 5).be16(2).be64(0x11).be32(0x65000004).u8(1).u8(1)
           .be64(0x22).field("T", 300).be16(2).text("hi")},
      {"73 read notice", [](auto out) { return writeMsgRead({1, 2, 0x33, 1, 0x65000005}, out); },
       B().be32(1).be32(2).be64(0x33).u8(1).be32(0x65000005)},
      {"81 fixed-group stamp", [](auto out) { return writeTwoU32(1, 0x44, out); }, B().be32(1).be32(0x44)},
      {"83 check time", [](auto out) { return writeSingleU32(0x65000006, out); }, B().be32(0x65000006)},
      {"85 offline count", [](auto out) { return writeOfflineMsgNum(1, 2, out); }, B().be32(1).u8(2)},
      {"93 logo change",
       [](auto out) { return writeNotifyLogoChange({1, 7, "L1", kPartner, kLogoGroups}, out); },
       B().be32(1).u8(7).u8(2).field("L1", 50).u8(1).be32(0x10).zeros(36).u8(1).field("g1", 20).zeros(180)},
      {"102 create schedule",
       [](auto out) {
         return writeSchedule({1, "s1", "T", "D", "", 0x65000000, 0x65000E10, 1, 1, kId5}, out);
       },
       B().be32(1).field("s1", 20).field("T", 61).field("D", 301).zeros(20).be32(0x65000000).be32(0x65000E10)
           .u8(1).u8(1).be16(1).be32(5)},
      {"106 sync type", [](auto out) { return writeDataListType({1, 2, 2, 1, 0, 0x10, 0x20}, out); },
       B().be32(1).be32(2).u8(2).u8(0).u8(1).u8(0).u8(0).be32(0x10).be32(0x20).be32(0)},
      {"109 delete schedule", [](auto out) { return writeDeleteSchedule(1, "s1", "g1", out); },
       B().be32(1).field("s1", 20).field("g1", 20)},
      {"113 receive flag", [](auto out) { return writeSetRcvMsgFlag("c1", 1, 1, out); },
       B().field("c1", 20).be32(1).be32(1)},
      {"115 unread count", [](auto out) { return writeTwoU32(1, 17, out); }, B().be32(1).be32(17)},
      {"159 logo stamps", [](auto out) { return writeStampRequest({7, 9, 2, 0}, out); },
       B().be32(7).be32(9).u8(2).be32(0)},
      {"175 user-data sync", [](auto out) { return writeRoamingSync({1, 2, 2, 6, 0x30}, out); },
       B().be32(1).be32(2).u8(2).u8(6).be32(0x30)},
      {"177 user-data change", [](auto out) { return writeRoamingModi({1, 2, 2, 1, kIds34}, out); },
       B().be32(1).be32(0).u8(2).u8(2).u8(1).be16(2).be32(3).be32(4)},
      {"182 status request", [](auto out) { return writeUserStatus({2, 2, 1, 3, kId5}, out); },
       B().be32(2).u8(2).be32(1).u8(3).be16(1).be32(5)},
      {"190 robot sync", [](auto out) { return writeRobotSync({7, 9, 2, 0x5A}, out); },
       B().be32(9).be32(7).u8(2).u8(0).be32(0x5A)},
      {"196 older recall",
       [](auto out) { return writeMsgCancel({1, 2, "c", 0x0A, 0x0B, {1, 2}, 0x0C}, out); },
       B().be32(1).be32(2).field("c", 20).be64(0x0A).be64(0x0B).hex("0102").be32(0x0C)},
      {"199 recall receipt", [](auto out) { return writeMsgCancelNoticeAck(1, 0x0A, 0x0B, 0x0C, out); },
       B().be32(1).be64(0x0A).be64(0x0B).be32(0x0C)},
      {"201 virtual groups", [](auto out) { return writeVirtualGroupSync({7, 9, 2, 0x5A}, out); },
       B().u8(2).be32(9).be32(7).be32(0x5A)},
      {"206 favourites sync", [](auto out) { return writeCompanyFirstStampRequest({7, 9, 2, 0x5A}, out); },
       B().be32(9).be32(7).u8(2).be32(0x5A)},
      {"208 favourite added",
       [](auto out) {
         ModiCollectionRequest r{.companyId = 2, .ownId = 1, .operation = 1};
         r.item = {.companyId = 2, .ownId = 1, .time = 0x65000000, .senderId = 3, .convType = 0, .convId = "c1",
                   .originMsgId = 0x44, .msgTime = 0x65000001, .field66 = 2, .content = kHi};
         return writeModiCollection(r, out);
       },
       B().be32(2).be32(1).u8(2).u8(1).zeros(4).be32(2).be32(1).be32(0x65000000).u8(1).be32(3).u8(0)
           .field("c1", 20).be64(0x44).be32(0x65000001).be16(0).be16(2).text("hi").zeros(1868 - 70)},
      {"208 favourites deleted",
       [](auto out) {
         return writeModiCollection({.companyId = 2, .ownId = 1, .operation = 3, .deletedIds = kDeleted}, out);
       },
       B().be32(2).be32(1).u8(2).u8(3).zeros(4).be16(1).be64(0x55).zeros(1868 - 24)},
      {"211 display configuration", [](auto out) { return writeCompanyFirstStampRequest({7, 9, 2, 0}, out); },
       B().be32(9).be32(7).u8(2).be32(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SizeResult r;
    const auto body = run(c.write, r);
    ASSERT_TRUE(r.ok()) << std::hex << r.code;
    EXPECT_EQ(r.size, c.expected.size());
    EXPECT_EQ(hexOf(body), hexOf(c.expected));
  }
}

TEST(RequestBodies, FixedSizes) {
  struct Case {
    const char* name;
    Writer write;
    std::size_t size;
  } cases[] = {
      {"21 login 45 + L1 + L2",
       [](auto out) { return AgentPackLogin({.account = std::string(32, 'a'), .deviceToken = std::string(128, 't')}, out); },
       45 + 32 + 128},
      {"23", [](auto out) { return writeLogout({}, out); }, 7},
      {"51", [](auto out) { return writeModiGroup({.value = std::string(51, 'v')}, out); }, 80},
      {"55", [](auto out) { return writeGroupIdRequest(1, std::string(20, 'g'), out); }, 24},
      {"61 1800-byte text",
       [](auto out) { return writeSendMsg({}, std::vector<std::uint8_t>(1800), out); }, 56 + 1800},
      {"69 1000-byte text", [](auto out) {
         return writeMassMsg({.body = std::vector<std::uint8_t>(1000)}, out); }, 830 + 1000},
      {"93", [](auto out) { return writeNotifyLogoChange({}, out); }, 298},
      {"102 500 members", [](auto out) {
         return writeSchedule({.members = std::vector<std::uint32_t>(500)}, out); }, 418 + 2000},
      {"106", [](auto out) { return writeDataListType({}, out); }, 25},
      {"109", [](auto out) { return writeDeleteSchedule(1, "", "", out); }, 44},
      {"113", [](auto out) { return writeSetRcvMsgFlag("", 1, 1, out); }, 28},
      {"182 as many ids as fit", [](auto out) {
         return writeUserStatus({.ids = std::vector<std::uint32_t>(kStatusRequestIdsMax)}, out); },
       12 + 4 * kStatusRequestIdsMax},
      {"196", [](auto out) { return writeMsgCancel({}, out); }, 50},
      {"199", [](auto out) { return writeMsgCancelNoticeAck(0, 0, 0, 0, out); }, 24},
      {"208 empty item", [](auto out) { return writeModiCollection({}, out); }, 1868},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SizeResult r;
    run(c.write, r);
    ASSERT_TRUE(r.ok()) << std::hex << r.code;
    EXPECT_EQ(r.size, c.size);
    EXPECT_LE(r.size + kPacketHeaderSize, kRequestArea);
  }
}

TEST(RequestBodies, LimitsAreRefusedBeforeWriting) {
  const std::vector<std::uint32_t> ids501(501), ids401(401), idsTooMany(kStatusRequestIdsMax + 1);
  const std::vector<std::uint8_t> text1801(1801), text1001(1001), content1801(1801);
  const std::vector<MassRecipient> recipients101(101);
  const std::vector<std::uint32_t> partners11(11);
  const std::vector<std::uint64_t> deleted232(232);
  const std::string big(2000, 'x');
  struct Case {
    const char* name;
    Writer write;
    AgentCode code;
  } cases[] = {
      {"login app type 21", [](auto o) { return AgentPackLogin({.appType = std::string(21, 'a')}, o); }, kAgentBadArgument},
      {"login account 33", [](auto o) { return AgentPackLogin({.account = std::string(33, 'a')}, o); }, kAgentBadArgument},
      {"login password 17", [](auto o) { return AgentPackLogin({.password = std::string(17, 'p')}, o); }, kAgentBadArgument},
      {"login token 129", [](auto o) { return AgentPackLogin({.deviceToken = std::string(129, 't')}, o); }, kAgentBadArgument},
      {"profile value 256", [](auto o) { return writeModiInfo({.value = std::string(256, 'v')}, o); }, kAgentBodyTooLong},
      {"group id 21", [](auto o) { return writeCreateGroup({.groupId = std::string(21, 'g')}, o); }, kAgentBadArgument},
      {"group name 51", [](auto o) { return writeCreateGroup({.name = std::string(51, 'n')}, o); }, kAgentBodyTooLong},
      {"group members 501", [&](auto o) { return writeCreateGroup({.members = ids501}, o); }, kAgentBodyTooLong},
      {"group value 52", [](auto o) { return writeModiGroup({.value = std::string(52, 'v')}, o); }, kAgentBodyTooLong},
      {"member change 501", [&](auto o) { return writeModiMember({.members = ids501}, o); }, kAgentBodyTooLong},
      {"message 1801", [&](auto o) { return writeSendMsg({}, text1801, o); }, kAgentBodyTooLong},
      {"message group id 21", [](auto o) { return writeSendMsg({.groupId = std::string(21, 'g')}, {}, o); }, kAgentBadArgument},
      {"mass recipients 101", [&](auto o) { return writeMassMsg({.recipients = recipients101}, o); }, kAgentBodyTooLong},
      {"mass text 1001", [&](auto o) { return writeMassMsg({.body = text1001}, o); }, kAgentBodyTooLong},
      {"mass title 301", [](auto o) { return writeMassMsg({.title = std::string(301, 't')}, o); }, kAgentBodyTooLong},
      {"logo partners 11", [&](auto o) { return writeNotifyLogoChange({.partners = partners11}, o); }, kAgentBodyTooLong},
      {"logo text 51", [](auto o) { return writeNotifyLogoChange({.logo = std::string(51, 'l')}, o); }, kAgentBodyTooLong},
      {"service JSON over 1023", [&](auto o) { return writePsData({.text = std::string_view(big)}, o); }, kAgentBodyTooLong},
      {"schedule members 501", [&](auto o) { return writeSchedule({.members = ids501}, o); }, kAgentBadArgument},
      {"schedule title 62", [](auto o) { return writeSchedule({.title = std::string(62, 't')}, o); }, kAgentBodyTooLong},
      {"conversation id 21", [](auto o) { return writeSetRcvMsgFlag(std::string(21, 'c'), 1, 1, o); }, kAgentBadArgument},
      {"user-data ids 401", [&](auto o) { return writeRoamingModi({.ids = ids401}, o); }, kAgentBodyTooLong},
      {"status ids over the area", [&](auto o) { return writeUserStatus({.ids = idsTooMany}, o); }, kAgentBodyTooLong},
      {"favourite content 1801", [&](auto o) {
         ModiCollectionRequest r;
         r.item.content = content1801;
         return writeModiCollection(r, o); }, kAgentBodyTooLong},
      {"favourite deletions 232", [&](auto o) { return writeModiCollection({.operation = 3, .deletedIds = deleted232}, o); }, kAgentBodyTooLong},
      {"favourite operation 4", [](auto o) { return writeModiCollection({.operation = 4}, o); }, kAgentBadArgument},
      {"area too small", [](auto o) { return writeLogout({}, o.first(6)); }, kAgentBadArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> area(kRequestArea - kPacketHeaderSize, 0xEE);
    const SizeResult r = c.write(area);
    EXPECT_EQ(r.code, c.code);
    if (std::string_view(c.name) != "area too small") {
      EXPECT_EQ(area, std::vector<std::uint8_t>(area.size(), 0xEE));
    }
  }
}

TEST(RequestBodies, ServiceAccountJson) {
  struct Case {
    PsDataRequest r;
    std::string json;
  } cases[] = {
      {{"u\"1", 5, "text", "\"hi\"", 7},
       R"j({"fromUser":"u\"1","toUser":5,"msgType":"text","content":{"text":"hi","sequence":7}})j"},
      {{"u1", -1, "menuMessage", "a\"b\n", 0},
       R"j({"fromUser":"u1","toUser":-1,"msgType":"menuMessage","content":{"text":"a\"b\n","sequence":0}})j"},
      {{"u1", 5, "text", std::nullopt, 1},
       R"j({"fromUser":"u1","toUser":5,"msgType":"text","content":{"text":"(null)","sequence":1}})j"},
      {{"\x01", 0, "t", "{}", 2},
       R"j({"fromUser":"\u0001","toUser":0,"msgType":"t","content":{"text":{},"sequence":2}})j"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out(1100);
    const SizeResult r = writePsData(c.r, out);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(out.begin(), out.begin() + r.size), c.json);
  }
}

TEST(RequestBodies, ServiceAccountTextMustBeOneJsonValue) {
  // Each would change the request's structure if pasted in as text.
  const char* injected[] = {
      R"(1,"toUser":99)", R"("a"},"toUser":99,"x":{"y":1)", "{}{}", "", "hi", "[1,", "\"\u0000",
  };
  for (const char* text : injected) {
    std::vector<std::uint8_t> out(1100, 0xEE);
    EXPECT_EQ(writePsData({"u1", 5, "text", std::string_view(text), 1}, out).code, kAgentBadArgument) << text;
    EXPECT_EQ(out, std::vector<std::uint8_t>(1100, 0xEE));
  }
  // A menu message carries any text as a string.
  std::vector<std::uint8_t> out(1100);
  const SizeResult r = writePsData({"u1", 5, "menuMessage", std::string_view(R"(1,"toUser":99)"), 1}, out);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(std::string(out.begin(), out.begin() + r.size),
            R"j({"fromUser":"u1","toUser":5,"msgType":"menuMessage","content":{"text":"1,\"toUser\":99","sequence":1}})j");
  // Values of every kind go in as written by the JSON writer.
  const SizeResult v = writePsData({"u1", 5, "text", std::string_view(R"( {"a" : [1, true, null]} )"), 1}, out);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(std::string(out.begin(), out.begin() + v.size),
            R"j({"fromUser":"u1","toUser":5,"msgType":"text","content":{"text":{"a":[1,true,null]},"sequence":1}})j");
}

TEST(RequestPacketTest, HeaderCarriesLengthCommandAndSequence) {
  RequestPacket p;
  const SizeResult body = writeSingleU32(1, p.bodyArea());
  const auto packet = p.seal(CMD_ALIVE, body.size, 0x01020304);
  EXPECT_EQ(hexOf(packet), "000c001b0102030400000001");

  // A 1800-byte text goes out as a packet of 1864 bytes.
  RequestPacket m;
  const SizeResult text = writeSendMsg({}, std::vector<std::uint8_t>(1800), m.bodyArea());
  EXPECT_EQ(m.seal(CMD_SENDMSG, text.size, 0).size(), 1864u);
}

TEST(RequestPacketTest, SequenceCountsUpByOne) {
  const std::uint32_t a = nextPacketSequence();
  const std::uint32_t b = nextPacketSequence();
  EXPECT_EQ(b, a + 1);
}

}  // namespace
}  // namespace agent
