// The agent reads the peer's synchronisation answers with its own parsers:
// paged departments and links, ranks and areas, logo stamps, the display
// configuration and a large fixed group. What the peer writes from its
// tables, the agent must read back field for field.
#include "agent/commands.h"
#include "agent/list_records.h"
#include "agent/wire.h"
#include "testpeer/peer_answers.h"
#include "testpeer/tests/agent_peer_fixture.h"

namespace agent::peertest {
namespace {

class AgentOrgSyncTest : public AgentPeerTest {
 protected:
  // The record areas of every page answering one request, in order, read
  // at `areaAt` with the "more pages" count at `moreAt`.
  std::vector<std::vector<std::uint8_t>> pages(std::uint16_t answer, std::size_t moreAt, std::size_t areaAt) {
    std::vector<std::vector<std::uint8_t>> out;
    for (;;) {
      const auto r = nextOf(answer);
      if (!r) break;
      const auto body = r->body();
      out.emplace_back(body.begin() + areaAt, body.begin() + areaAt + kListAreaSize);
      if (hostAt<std::uint16_t>(*r, moreAt) == 0) break;
    }
    return out;
  }
  template <class Record, class Parse>
  std::vector<Record> readAll(const std::vector<std::vector<std::uint8_t>>& areas, Parse parse) {
    std::vector<Record> out;
    for (const auto& area : areas) {
      std::size_t offset = 0;
      Record rec;
      AgentCode code;
      while ((code = parse(area, offset, rec)) == kAgentOk) out.push_back(rec);
      EXPECT_EQ(code, kAgentListEnd);
    }
    return out;
  }
};

TEST_F(AgentOrgSyncTest, DepartmentsAndLinksReadBackInPages) {
  ASSERT_TRUE(connectAndLogin());
  im().setPageSize(1);
  ASSERT_EQ(CLIENT_GetDeptInfo(h(), 0, 2), kAgentOk);
  const auto deptPages = pages(CMD_GETDEPTLISTACK, 7, 11);
  EXPECT_EQ(deptPages.size(), fixture_.departments.size());
  const auto depts = readAll<DeptRecord>(deptPages, CLIENT_ParseDeptList);
  ASSERT_EQ(depts.size(), fixture_.departments.size());
  for (std::size_t i = 0; i < depts.size(); ++i) {
    const testpeer::PeerDepartment& want = fixture_.departments[i];
    EXPECT_EQ(depts[i].deptId, want.id);
    EXPECT_EQ(depts[i].parentId, want.parent);
    EXPECT_EQ(depts[i].name, want.name);
    EXPECT_EQ(depts[i].englishName, want.englishName);
    EXPECT_EQ(depts[i].sortKey, want.sort);
    EXPECT_EQ(depts[i].telephone, want.telephone);
    EXPECT_EQ(depts[i].updateType, 1);
  }
  im().setPageSize(0);
  ASSERT_EQ(CLIENT_GetEmpDeptInfo(h(), 0, 2), kAgentOk);
  const auto links = readAll<UserDeptRecord>(pages(CMD_GETUSERDEPTACK, 7, 11), CLIENT_ParseUserDept);
  ASSERT_EQ(links.size(), 5u);
  // Bob's second department.
  EXPECT_EQ(links[2].empId, 1002u);
  EXPECT_EQ(links[2].deptId, 3u);
  EXPECT_EQ(links[2].code, "bob");
  EXPECT_EQ(links[2].name, "Bob Lind");
  EXPECT_EQ(links[2].sex, 1);
  EXPECT_EQ(links[2].sortKey, 1);
  EXPECT_EQ(links[2].profession, 2);
  EXPECT_EQ(links[2].area, 2);
}

TEST_F(AgentOrgSyncTest, RanksAreasLogosAndDisplayLevelsReadBack) {
  ASSERT_TRUE(connectAndLogin());
  im().updateFixture([](testpeer::PeerFixture& f) { f.displayConfig = {1700000100, 1, {{2, 0}, {3, 2}}}; });
  ASSERT_EQ(CLIENT_GetUserRPA(h(), CMD_GETUSERRANK, 0, 2), kAgentOk);
  const auto ranks = readAll<RankRecord>(pages(CMD_GETUSERRANKACK, 6, 10), CLIENT_ParseUserRank);
  ASSERT_EQ(ranks.size(), 3u);
  EXPECT_EQ(ranks[2].id, 3);
  EXPECT_EQ(ranks[2].name, "Manager");
  ASSERT_EQ(CLIENT_GetUserRPA(h(), CMD_GETUSERAREA, 0, 2), kAgentOk);
  const auto areas = readAll<AreaRecord>(pages(CMD_GETUSERAREAACK, 6, 10), CLIENT_ParseUserArea);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].name, "South");
  ASSERT_EQ(CLIENT_SyncEmpLogo(h(), 0, 2), kAgentOk);
  const auto logos = readAll<EmpFlagRecord>(pages(CMD_GETUSERHEADICONLISTACK, 6, 10), CLIENT_ParseEmpLogoSync);
  ASSERT_EQ(logos.size(), 1u);  // only alice has a logo stamp
  EXPECT_EQ(logos[0].empId, 1001u);
  ASSERT_EQ(CLIENT_SyncDeptShowConfig(h(), 0, 2), kAgentOk);
  const auto show = nextOf(CMD_GETDEPTSHOWCONFIGACK);
  ASSERT_TRUE(show);
  EXPECT_EQ(hostAt<std::uint32_t>(*show, 2), 1001u);
  EXPECT_EQ(show->body()[7], 1);
  EXPECT_EQ(hostAt<std::uint32_t>(*show, 8), 1700000100u);
  EXPECT_EQ(show->body()[12], 1);
  std::vector<std::uint8_t> area(show->body().begin() + 17, show->body().begin() + 17 + kListAreaSize);
  const auto levels = readAll<DeptShowRecord>({area}, CLIENT_ParseDeptShowConfig);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].deptId, 3u);
  EXPECT_EQ(levels[1].showLevel, 2);
}

TEST_F(AgentOrgSyncTest, ASevenHundredMemberFixedGroupArrivesInThreeNotices) {
  testpeer::PeerFixedGroup g{"fg-all", "Everyone", 1001, 1700000300, {}};
  for (std::uint32_t i = 0; i < 700; ++i) g.members.emplace_back(5000 + i, i % 100 == 0 ? 1 : 0);
  im().updateFixture([&](testpeer::PeerFixture& f) { f.fixedGroups = {g}; });
  ASSERT_TRUE(connectAndLogin());
  ASSERT_EQ(CLIENT_SyncSystemGroup(h(), 0), kAgentOk);
  const auto count = nextOf(CMD_SYNCREGULARGROUPACK);
  ASSERT_TRUE(count);
  EXPECT_EQ(hostAt<std::uint16_t>(*count, 4), 1);
  std::uint32_t next = 5000;
  for (std::uint16_t n : {300, 300, 100}) {
    const auto page = nextOf(CMD_CREATEREGULARGROUPNOTICE2);
    ASSERT_TRUE(page);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page->body().data() + 4)), "fg-all");
    EXPECT_EQ(hostAt<std::uint16_t>(*page, 132), 700);
    ASSERT_EQ(hostAt<std::uint16_t>(*page, 134), n);
    for (std::size_t k = 0; k < n; ++k, ++next) {
      EXPECT_EQ(hostAt<std::uint32_t>(*page, 136 + 5 * k), next);
      EXPECT_EQ(page->body()[136 + 5 * k + 4], next % 100 == 0 ? 1 : 0);
    }
  }
  // The request as the peer decoded it.
  ASSERT_EQ(im().regularGroupSyncs().size(), 1u);
  EXPECT_EQ(im().regularGroupSyncs()[0].userId, 1001u);
  EXPECT_EQ(testpeer::hexText(im().received(CMD_SYNCREGULARGROUP)[0].body), "000003e900000000");
}

TEST_F(AgentOrgSyncTest, EmployeeInformationReadsBackByItsMask) {
  im().updateFixture([](testpeer::PeerFixture& f) {
    f.employees[1].address = "Harbour Road 1";
    f.employees[1].title = "Buyer";
    f.employees[1].mail = "b@example.com";
    f.employees[1].mobile = "13800001002";
    f.employees[1].telephone = "010-123，010-456";
  });
  ASSERT_TRUE(connectAndLogin());
  for (std::uint32_t id : {1001u, 1002u}) {
    ASSERT_EQ(CLIENT_GetEmployeeInfo(h(), id, 1), kAgentOk);
    const auto r = nextOf(CMD_GETEMPLOYEEINFOACK);
    ASSERT_TRUE(r);
    EXPECT_EQ(hostAt<std::uint32_t>(*r, 0), 0u);
    EXPECT_EQ(hostAt<std::uint32_t>(*r, 4), 1u);  // the request's mode
    std::span<const std::uint8_t> area(r->body().data() + 12, kListAreaSize);
    std::size_t offset = 0;
    EmployeeRecord e;
    ASSERT_EQ(CLIENT_ParseEmployeeInfo(area, offset, e), kAgentOk);
    const testpeer::PeerEmployee& want = *fixture_.findEmployee(id);
    EXPECT_EQ(e.fields[EmployeeRecord::kEmpId].number, id);
    EXPECT_EQ(e.fields[EmployeeRecord::kName].text, want.name);
    EXPECT_EQ(e.fields[EmployeeRecord::kCode].text, want.code);
    EXPECT_EQ(e.fields[EmployeeRecord::kSex].number, want.sex);
    EXPECT_EQ(e.fields[19].text, want.signature);
    EXPECT_EQ(e.fields[5].text, id == 1002 ? "Harbour Road 1" : "");
    EXPECT_EQ(e.fields[6].text, id == 1002 ? "Buyer" : "");
    EXPECT_EQ(e.fields[7].text, id == 1002 ? "b@example.com" : "");
    EXPECT_EQ(e.fields[8].text, id == 1002 ? "13800001002" : "");
    EXPECT_EQ(e.fields[9].text, id == 1002 ? "010-123，010-456" : "");
  }
}

TEST_F(AgentOrgSyncTest, ReadSyncAndBroadcastNoticesKeepTheirFields) {
  ASSERT_TRUE(connectAndLogin());
  im().sendPacketTo(1001, testpeer::cmd::kMsgReadNotify,
                    testpeer::buildMsgReadNotify({{1700000001, 1, 1002, ""}, {1700000002, 2, 0, "g-team-0001"}}));
  const auto sync = nextOf(CMD_MSGREADNOTIFY);
  ASSERT_TRUE(sync);
  EXPECT_EQ(hostAt<std::uint16_t>(*sync, 5), 2);
  EXPECT_EQ(hostAt<std::uint32_t>(*sync, 7), 1700000001u);
  EXPECT_EQ(sync->body()[11], 1);
  EXPECT_EQ(hostAt<std::uint32_t>(*sync, 12), 1002u);
  EXPECT_EQ(sync->body()[32 + 4], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sync->body().data() + 32 + 5)), "g-team-0001");
  im().sendPacketTo(1001, testpeer::cmd::kBroadcastNotice,
                    testpeer::buildBroadcastNotice(1002, 1001, 77, 1700000003, 1, "Title", "Hello all"));
  const auto b = nextOf(CMD_BROADCASTNOTICE);
  ASSERT_TRUE(b);
  EXPECT_EQ(hostAt<std::uint32_t>(*b, 0), 1002u);
  EXPECT_EQ(hostAt<std::uint64_t>(*b, 8), 77u);
  EXPECT_EQ(b->body()[21], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->body().data() + 30)), "Title");
  EXPECT_EQ(hostAt<std::uint16_t>(*b, 330), 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->body().data() + 342)), "Hello all");
}

TEST_F(AgentOrgSyncTest, PersonalListsAndFixedGroupNoticesReachTheAgent) {
  ASSERT_TRUE(connectAndLogin());
  RoamingSyncRequest sync;
  sync.ownId = 1001;
  sync.companyId = 7;
  sync.dataType = 1;
  ASSERT_EQ(CLIENT_SyncUserData(h(), &sync), kAgentOk);
  const auto list = nextOf(CMD_ROAMINGDATA_SYNC_RSP);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->body()[5], 1);
  ASSERT_EQ(hostAt<std::uint16_t>(*list, 6), 2);
  EXPECT_EQ(hostAt<std::uint32_t>(*list, 8), 1002u);
  EXPECT_EQ(hostAt<std::uint32_t>(*list, 12), 1003u);
  EXPECT_EQ(testpeer::hexText(im().received(CMD_ROAMINGDATA_SYNC)[0].body), "000003e9" "00000007" "02" "01" "00000000");

  const std::uint32_t dept[] = {3};
  RoamingModiRequest modi;
  modi.ownId = 1001;
  modi.dataType = 2;
  modi.operation = 1;
  modi.ids = dept;
  ASSERT_EQ(CLIENT_ModiUserData(h(), &modi), kAgentOk);
  const auto changed = nextOf(CMD_ROAMINGDATA_MODI_RSP);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->body()[13], 2);
  EXPECT_EQ(changed->body()[14], 1);
  EXPECT_EQ(hostAt<std::uint16_t>(*changed, 15), 1);
  EXPECT_EQ(hostAt<std::uint32_t>(*changed, 17), 3u);
  ASSERT_EQ(im().roamingModis().size(), 1u);
  EXPECT_EQ(im().roamingModis()[0].ids, std::vector<std::uint32_t>{3});

  im().sendUserDataNotice(1001, 1, 2, {1003});
  const auto notice = nextOf(CMD_ROAMINGDATA_MODI_NOTICE);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->body()[9], 1);
  EXPECT_EQ(notice->body()[10], 2);
  EXPECT_EQ(hostAt<std::uint16_t>(*notice, 15), 1);  // one id, in the offline group
  EXPECT_EQ(hostAt<std::uint32_t>(*notice, 19), 1003u);

  im().sendFixedGroupDelete(1001, "fg-old", 1700000400);
  const auto gone = nextOf(CMD_DELETEREGULARGROUPNOTICE);
  ASSERT_TRUE(gone);
  EXPECT_EQ(hostAt<std::uint32_t>(*gone, 0), 1700000400u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gone->body().data() + 8)), "fg-old");
  EXPECT_EQ(im().violations(), std::vector<std::string>{});
}

TEST_F(AgentOrgSyncTest, SyncTypeAnswerPointsAtTheFileModeArchives) {
  ASSERT_TRUE(connectAndLogin());
  peer_->serveFileMode("zip-pass");
  DataListTypeRequest request;
  request.ownId = 1001;
  request.companyId = 7;
  request.deptWanted = 1;
  request.relationsWanted = 1;
  ASSERT_EQ(CLIENT_GetOrgSyncType(h(), &request), kAgentOk);
  const auto r = nextOf(CMD_GETDATALISTTYPEACK);
  ASSERT_TRUE(r);
  auto text = [&](std::size_t at) { return std::string(reinterpret_cast<const char*>(r->body().data() + at)); };
  EXPECT_EQ(r->body()[9], 0);  // departments by file
  EXPECT_EQ(r->body()[10], 0);  // links by file
  EXPECT_EQ(text(12), peer_->http().url("orgfile/dept.zip"));
  EXPECT_EQ(text(112), "zip-pass");
  EXPECT_EQ(text(133), peer_->http().url("orgfile/emp_dept.zip"));
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 375), fixture_.stamp(testpeer::stamp_index::kDepartments));
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 379), fixture_.stamp(testpeer::stamp_index::kLinks));
  ASSERT_EQ(im().received(CMD_GETDATALISTTYPE).size(), 1u);
}

TEST_F(AgentOrgSyncTest, StatusRequestsAnswerWhoIsHereAndWhoIsOffline) {
  ASSERT_TRUE(connectAndLogin());
  const std::uint32_t dept[] = {3};  // bob and carol
  UserStatusRequest request;
  request.companyId = 7;
  request.ownId = 1001;
  request.kind = 2;
  request.ids = dept;
  ASSERT_EQ(CLIENT_GetUserStatus(h(), &request), kAgentOk);
  const auto list = nextOf(CMD_USERSTATUSNOTICE);
  ASSERT_TRUE(list);
  ASSERT_EQ(hostAt<std::uint32_t>(*list, 0), 2u);
  EXPECT_EQ(hostAt<std::uint32_t>(*list, 4), 1002u);
  // The bitmap cannot say offline: a status change names them (server 0).
  EXPECT_EQ(list->body()[8], 0);
  EXPECT_EQ(list->body()[9], 3);
  EXPECT_EQ(hostAt<std::uint32_t>(*list, 10), 1003u);
  const std::uint32_t self[] = {1001};
  request.kind = 3;
  request.ids = self;
  ASSERT_EQ(CLIENT_GetUserStatus(h(), &request), kAgentOk);
  const auto own = nextOf(CMD_USERSTATUSNOTICE);
  ASSERT_TRUE(own);
  ASSERT_EQ(hostAt<std::uint32_t>(*own, 0), 1u);
  EXPECT_EQ(hostAt<std::uint32_t>(*own, 4), 1001u);
  EXPECT_EQ(own->body()[8], 1);  // present on a phone: status 1, login type 1
  EXPECT_EQ(own->body()[9], 1);
}

}  // namespace
}  // namespace agent::peertest
