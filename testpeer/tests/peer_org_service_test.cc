// The synchronisation answers of the peer, read back byte by byte: list
// records and pages, the stamp rule, fixed-group pages, personal lists and
// the request checks.
#include "testpeer/peer_org_service.h"

#include <gtest/gtest.h>

#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

constexpr std::uint32_t kUser = 1001;
constexpr std::uint32_t kNow = 1700000500;

PeerFixture organisation() {
  PeerFixture f;
  f.companyId = 7;
  f.session.stamps.assign(18, 1700000000);
  for (std::uint32_t i = 1; i <= 5; ++i) f.departments.push_back({i, i - 1, "D" + std::to_string(i), "", 0, "", 1});
  PeerEmployee e;
  e.id = 1002;
  e.code = "bob";
  e.name = "Bob";
  e.sex = 1;
  e.departments.push_back({2, 5, 3, 4, 9, 1});
  f.employees.push_back(e);
  return f;
}

Bytes stampRequest(std::uint32_t user, std::uint32_t company, std::uint8_t terminal, std::uint32_t stamp) {
  return Out().u32(user).u32(company).u8(terminal).u32(stamp).take();
}

struct ListAnswer {
  std::int32_t result;
  std::uint16_t toCome, records;
  std::string area;  // the used part, end digits included
};

ListAnswer readList(const Reply& r, bool withFlagByte) {
  In in(r.body);
  in.u16();
  if (withFlagByte) in.u8();
  ListAnswer a{};
  a.result = static_cast<std::int32_t>(in.u32());
  a.toCome = static_cast<std::uint16_t>(in.u16());
  a.records = static_cast<std::uint16_t>(in.u16());
  const std::string area = in.text(list_area::kSize);
  a.area = area.substr(0, static_cast<std::size_t>(std::stoi(area.substr(0, 4))));
  EXPECT_EQ(in.left(), 0u);
  return a;
}

class OrgServiceTest : public ::testing::Test {
 protected:
  std::vector<Reply> serve(std::uint16_t command, const Bytes& body) {
    auto r = service_.serve(command, body, kUser, kNow, faults_);
    EXPECT_TRUE(r) << command;
    return r ? *r : std::vector<Reply>{};
  }
  PeerFixture fixture_ = organisation();
  OrgService service_{fixture_};
  std::vector<std::string> faults_;
};

TEST_F(OrgServiceTest, DepartmentsComeInNumberedPagesOfTextCodedRecords) {
  service_.setPageSize(2);
  const auto replies = serve(cmd::kGetDeptList, stampRequest(kUser, 7, 2, 0));
  ASSERT_EQ(replies.size(), 3u);
  std::uint16_t records = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(replies[i].command, cmd::kGetDeptListAck);
    const ListAnswer a = readList(replies[i], true);
    EXPECT_EQ(a.toCome, 2 - i);
    records += a.records;
  }
  EXPECT_EQ(records, 5);
  EXPECT_EQ(faults_, std::vector<std::string>{});
  // One record as the department reader expects it.
  fixture_.departments = {{2, 1, "Stores", "", 3, "12", 1}};
  const ListAnswer one = readList(serve(cmd::kGetDeptList, stampRequest(kUser, 7, 2, 0))[0], true);
  EXPECT_EQ(hexText(Bytes(one.area.begin() + 4, one.area.end())),
            "0025" "00000002" "00000000" "303036" "53746f726573" "303030" "00000001" "00000000" "31" "0003"
            "3032" "3132");
  EXPECT_EQ(one.area.substr(0, 4), "0041");
}

TEST_F(OrgServiceTest, LinksCarryTheEmployeeAndItsDepartmentFields) {
  const ListAnswer a = readList(serve(cmd::kGetUserDept, stampRequest(kUser, 7, 2, 0))[0], true);
  ASSERT_EQ(a.records, 1);
  // length, dept 2, employee 1002, "03bob", "003Bob", "000", 7 zeros, sex '1',
  // sort 5, rank '3', profession '4', area 9, u32 0, update type '1'
  EXPECT_EQ(hexText(Bytes(a.area.begin() + 4, a.area.end())),
            "002b" "00000002" "000003ea" "3033626f62" "303033426f62" "303030" "00000000000000" "31" "0005" "33" "34"
            "0009" "00000000" "31");
}

TEST_F(OrgServiceTest, AClientAtTheServersStampGetsOneEmptyPage) {
  struct Case {
    std::uint16_t request, answer;
    bool withFlagByte;
  } cases[] = {{cmd::kGetDeptList, cmd::kGetDeptListAck, true},
               {cmd::kGetUserList, cmd::kGetUserListAck, true},
               {cmd::kGetUserDept, cmd::kGetUserDeptAck, true},
               {cmd::kGetUserRank, cmd::kGetUserRankAck, false},
               {cmd::kGetUserHeadIconList, cmd::kGetUserHeadIconListAck, false}};
  for (const Case& c : cases) {
    const auto replies = serve(c.request, stampRequest(kUser, 7, 2, 1700000000));
    ASSERT_EQ(replies.size(), 1u) << c.request;
    EXPECT_EQ(replies[0].command, c.answer);
    const ListAnswer a = readList(replies[0], c.withFlagByte);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.records, 0);
    EXPECT_EQ(a.area, "0004");
  }
  EXPECT_EQ(faults_, std::vector<std::string>{});
}

TEST_F(OrgServiceTest, RequestsOfAnotherSessionAreFaults) {
  serve(cmd::kGetDeptList, stampRequest(1002, 8, 3, 0));
  ASSERT_EQ(faults_.size(), 3u);
  EXPECT_NE(faults_[0].find("own id 1002"), std::string::npos);
  EXPECT_NE(faults_[1].find("company id 8"), std::string::npos);
  EXPECT_NE(faults_[2].find("terminal type 3"), std::string::npos);
  faults_.clear();
  serve(cmd::kGetDeptList, Bytes(12, 0));
  ASSERT_EQ(faults_.size(), 1u);
  EXPECT_NE(faults_[0].find("12 bytes, not 13"), std::string::npos);
  EXPECT_FALSE(service_.serve(cmd::kAlive, {}, kUser, kNow, faults_));
}

TEST_F(OrgServiceTest, ALargeFixedGroupComesInPagesOfThreeHundred) {
  PeerFixedGroup g{"fg700", "Everyone", 1001, 1700000300, {}};
  for (std::uint32_t i = 0; i < 700; ++i) g.members.emplace_back(2000 + i, i == 0 ? 1 : 0);
  fixture_.fixedGroups.push_back(g);
  const auto replies = serve(cmd::kSyncRegularGroup, Out().u32(kUser).u32(0).take());
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(hexText(replies[0].body), "6553f100" "0001");
  const std::uint16_t sizes[] = {300, 300, 100};
  std::uint32_t next = 2000;
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(replies[i].command, cmd::kCreateRegularGroupNotice2);
    In in(replies[i].body);
    EXPECT_EQ(in.u32(), 1001u);
    EXPECT_EQ(in.field(20), "fg700");
    EXPECT_EQ(in.field(50), "Everyone");
    in.skip(50);
    EXPECT_EQ(in.u32(), 1700000300u);
    in.skip(4);
    EXPECT_EQ(in.u16(), 700u);
    const std::size_t n = in.u16();
    EXPECT_EQ(n, sizes[i - 1]);
    for (std::size_t k = 0; k < n; ++k, ++next) {
      EXPECT_EQ(in.u32(), next);
      EXPECT_EQ(in.u8(), next == 2000 ? 1u : 0u);
    }
    EXPECT_EQ(in.left(), 0u);
  }
  ASSERT_EQ(service_.regularGroupSyncs().size(), 1u);
  EXPECT_EQ(service_.regularGroupSyncs()[0].userId, kUser);
  // A client at the server's stamp hears of no group.
  EXPECT_EQ(hexText(serve(cmd::kSyncRegularGroup, Out().u32(kUser).u32(1700000000).take())[0].body), "6553f100" "0000");
}

TEST_F(OrgServiceTest, PersonalListsAreServedChangedAndAnnounced) {
  fixture_.userData.push_back({kUser, 1, 0, {1002, 1003}});
  const auto sync = serve(cmd::kRoamingDataSync, Out().u32(kUser).u32(7).u8(2).u8(1).u32(0).take());
  ASSERT_EQ(sync.size(), 1u);
  EXPECT_EQ(hexText(sync[0].body), "00000000" "00" "01" "0002" "000003ea" "000003eb");
  // A department added: answer with the new stamp and the plain id block.
  const auto modi = serve(cmd::kRoamingDataModi, Out().u32(kUser).u32(0).u8(2).u8(2).u8(1).u16(1).u32(9).take());
  ASSERT_EQ(modi.size(), 1u);
  EXPECT_EQ(hexText(modi[0].body), "00000000" "00000000" "00" "6553f2f4" "02" "01" "0001" "00000009");
  EXPECT_EQ(service_.userData(kUser, 2), std::vector<std::uint32_t>{9});
  // A contact removed on another device: notice with the presence block.
  const Bytes notice = service_.changeUserData(kUser, 1, 2, {1002}, kNow + 1);
  EXPECT_EQ(hexText(notice), "00000000" "00" "6553f2f5" "01" "02" "0000" "0000" "0001" "0000" "000003ea");
  EXPECT_EQ(service_.userData(kUser, 1), std::vector<std::uint32_t>{1003});
  ASSERT_EQ(service_.roamingSyncs().size(), 1u);
  EXPECT_EQ(service_.roamingSyncs()[0].dataType, 1);
  ASSERT_EQ(service_.roamingModis().size(), 1u);
  EXPECT_EQ(service_.roamingModis()[0].ids, std::vector<std::uint32_t>{9});
  EXPECT_EQ(faults_, std::vector<std::string>{});
  // A refused change leaves the list alone.
  service_.setRoamingModiResult(5);
  serve(cmd::kRoamingDataModi, Out().u32(kUser).u32(0).u8(2).u8(2).u8(2).u16(1).u32(9).take());
  EXPECT_EQ(service_.userData(kUser, 2), std::vector<std::uint32_t>{9});
}

TEST_F(OrgServiceTest, DisplayConfigurationAndRobotsFollowTheFixture) {
  fixture_.displayConfig = {1700000400, 1, {{2, 0}, {3, 2}}};
  const auto show = serve(cmd::kGetDeptShowConfig, Out().u32(7).u32(kUser).u8(2).u32(0).take());
  ASSERT_EQ(show.size(), 1u);
  In in(show[0].body);
  in.u16();
  EXPECT_EQ(in.u32(), kUser);
  in.u8();
  EXPECT_EQ(in.u8(), 1u);  // has update
  EXPECT_EQ(in.u32(), 1700000400u);
  EXPECT_EQ(in.u8(), 1u);  // default shown
  EXPECT_EQ(in.u16(), 0u);
  EXPECT_EQ(in.u16(), 2u);
  const std::string area = in.text(14);
  EXPECT_EQ(hexText(Bytes(area.begin(), area.end())), "30303134" "00000002" "30" "00000003" "32");
  const auto current = serve(cmd::kGetDeptShowConfig, Out().u32(7).u32(kUser).u8(2).u32(1700000400).take());
  EXPECT_EQ(current[0].body[7], 0);  // no update
  EXPECT_EQ(faults_, std::vector<std::string>{});
}

TEST_F(OrgServiceTest, SyncTypeAnswerNamesEachKindsModeAndFile) {
  const auto packets = serve(cmd::kGetDataListType, Out().u32(kUser).u32(7).u8(2).u8(0).u8(1).u8(1).u8(0).u32(5).u32(6).u32(0).take());
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].body.size(), data_list_type::kSize);
  EXPECT_EQ(packets[0].body[9], 1);  // packet mode by default
  EXPECT_EQ(packets[0].body[10], 1);
  service_.setSyncType(0, {0, 1, "http://127.0.0.1:1/orgfile/dept.zip", "pw1", 1700000100}, {});
  const Bytes body = serve(cmd::kGetDataListType, Out().u32(kUser).u32(7).u8(2).u8(0).u8(1).u8(1).u8(0).u32(5).u32(6).u32(0).take())[0].body;
  In in(body);
  in.u16();
  EXPECT_EQ(in.u32(), 0u);
  EXPECT_EQ(in.u8(), 1u);  // department file kind
  in.skip(2);
  EXPECT_EQ(in.u8(), 0u);  // departments by file
  EXPECT_EQ(in.u8(), 1u);  // links by packets
  in.skip(1);
  EXPECT_EQ(in.field(100), "http://127.0.0.1:1/orgfile/dept.zip");
  EXPECT_EQ(in.field(21), "pw1");
  EXPECT_EQ(in.field(100), "");
  in.skip(21 + 121);
  EXPECT_EQ(in.u32(), 1700000100u);
  EXPECT_EQ(in.u32(), 0u);
  EXPECT_EQ(faults_, std::vector<std::string>{});
}

TEST_F(OrgServiceTest, ProfileChangesAreAnsweredAsTheKnobSays) {
  struct Case {
    ProfileChangeAnswer answer;
    std::vector<std::int32_t> results;  // one per answer packet
  };
  const Case cases[] = {{ProfileChangeAnswer::Accepted, {0}},
                        {ProfileChangeAnswer::Refused, {1}},
                        {ProfileChangeAnswer::Silent, {}}};
  for (const Case& k : cases) {
    service_.setProfileChangeAnswer(k.answer);
    std::vector<std::int32_t> results;
    for (const Reply& r : serve(cmd::kModiInfo, Out().u32(kUser).u8(12).lv("1").take())) {
      EXPECT_EQ(r.command, cmd::kModiInfoAck);
      results.push_back(static_cast<std::int32_t>(In(r.body).u32()));
    }
    EXPECT_EQ(results, k.results);
  }
  // Each change is seen, whatever the answer.
  ASSERT_EQ(service_.profileChanges().size(), 3u);
  EXPECT_EQ(service_.profileChanges()[2].field, 12);
  EXPECT_EQ(service_.profileChanges()[2].value, "1");
  EXPECT_EQ(faults_, std::vector<std::string>{});
}

}  // namespace
}  // namespace testpeer
