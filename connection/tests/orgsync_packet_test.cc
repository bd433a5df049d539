// Packet-mode organisation sync against the local peer: pages collected and
// saved once, stamps stored, broken pages keeping the stored organisation
// with an error event of their own, and the side chains.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/orgsync_conn.h"
#include "connection/tests/orgsync_test_support.h"
#include "foundation/conn_events.h"
#include "foundation/user_defaults.h"
#include "platform/testsupport/notification_recorder.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;
namespace stamp_index = testpeer::stamp_index;

// Stamp carried by the display answers here. Stored, it proves the configuration was taken; the
// tests of broken or lost answers check that it is absent.
constexpr std::uint32_t kShowStamp = 1700000100;

// Each test starts with organisation data that does not fit in one page, so collecting pages is
// exercised by an ordinary login. Broken answers are installed through setHandler before the
// request they should meet.
class OrgSyncPacketTest : public OrgSyncPeerTest {
 protected:
  void SetUp() override {
    OrgSyncPeerTest::SetUp();
    // Five departments and five links: three pages of two each way.
    im().updateFixture([](testpeer::PeerFixture& f) {
      f.departments.push_back({4, 2, "North", "North", 4, "400", 1});
      f.departments.push_back({5, 3, "Audit", "Audit", 5, "500", 1});
    });
    // Five records at two a page arrive as 2 + 2 + 1, so the last page is a short one.
    im().setPageSize(2);
  }
  // Encodes the fixture's departments in their own order, so a test can drop a record before
  // building a page from them.
  std::vector<testpeer::Bytes> deptRecords() const {
    std::vector<testpeer::Bytes> out;
    for (const auto& d : fixture_.departments) out.push_back(testpeer::deptRecord(d));
    return out;
  }
  // Gives one record per pair of employee and department. An employee in two departments yields
  // two records, so the count is of links, not people.
  std::vector<testpeer::Bytes> linkRecords() const {
    std::vector<testpeer::Bytes> out;
    for (const auto& e : fixture_.employees) {
      for (const auto& l : e.departments) out.push_back(testpeer::empDeptRecord(e, l));
    }
    return out;
  }
  // A faulty answer must be reported through the sync's own event and leave the session ready; a
  // no-connect event would mean that bad data had been treated as a lost connection.
  void expectErrorEventOnly(const NotificationRecorder& rec, std::size_t errors = 1) {
    EXPECT_EQ(rec.count(ORG_SYNC_ERROR_NOTIFICATION), errors);
    EXPECT_EQ(rec.count(foundation::NO_CONNECT_NOTIFICATION), 0u);
    EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady);
  }
};

TEST_F(OrgSyncPacketTest, PagesAreSavedOnceWithTheirStamps) {
  // Must be on before the login, because the sync that reads it runs inside loginAndSync().
  foundation::uVarloConfig::getConfig().setNeedSyncDeptShowConfig(true);
  // Five levels: three display pages too.
  im().updateFixture(
      [](testpeer::PeerFixture& f) { f.displayConfig = {kShowStamp, 1, {{1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 2}}}; });
  // Created before the login so that it hears the events of the first sync. Tests that look at a
  // later step create theirs after loginAndSync().
  NotificationRecorder rec;
  loginAndSync();

  // One request brings all the pages, so three pages must still count as a single request.
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 1u);
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 1u);
  EXPECT_EQ(orgSync().deptPage(), 3);
  EXPECT_EQ(orgSync().userDeptPage(), 3);
  EXPECT_EQ(one("SELECT count(*) FROM department"), "5");
  // The list starts with the department itself and goes depth first: 1, then 2 with its child 4,
  // then 3 with its child 5.
  EXPECT_EQ(one("SELECT sub_dept FROM department WHERE dept_id=1"), "1,2,4,3,5");
  EXPECT_EQ(one("SELECT dept_name_contain_parent FROM department WHERE dept_id=5"), "Head office/Finance/Audit");
  EXPECT_EQ(one("SELECT count(*) FROM emp_dept"), "5");
  EXPECT_EQ(one("SELECT emp_count FROM department WHERE dept_id=1"), "5");
  EXPECT_EQ(stamp("dept_updatetime"), serverStamp(stamp_index::kDepartments));
  EXPECT_EQ(stamp("emp_dept_updatetime"), serverStamp(stamp_index::kLinks));
  // Display configuration: all asked for (the departments were just
  // replaced), default 1, then the levels.
  ASSERT_EQ(requests(agent::CMD_GETDEPTSHOWCONFIG), 1u);
  const testpeer::Bytes showBody = im().received(agent::CMD_GETDEPTSHOWCONFIG)[0].body;
  testpeer::In showRequest(showBody);
  showRequest.skip(9);  // company, own id, terminal
  // Zero in this field asks for the whole configuration; a held stamp would ask for the changes
  // since it.
  EXPECT_EQ(showRequest.u32(), 0u);
  EXPECT_EQ(column("SELECT display_flag FROM department ORDER BY dept_id"),
            (std::vector<std::string>{"1", "1", "0", "1", "2"}));
  EXPECT_EQ(stamp("dept_show_config_updatetime"), std::to_string(kShowStamp));
  std::vector<int> orgCmds;
  for (const auto& r : rec.named(foundation::ORG_NOTIFICATION)) orgCmds.push_back(cmdOf(r));
  // Comparing the whole list also fails on an extra event or one of another kind, which counting
  // the refreshes would miss.
  EXPECT_EQ(orgCmds, (std::vector<int>{foundation::kOrgRefreshed, foundation::kOrgRefreshed}));
  EXPECT_EQ(rec.count(ORG_SYNC_ERROR_NOTIFICATION), 0u);
  // The company, asked for because its stamp was newer.
  EXPECT_EQ(requests(agent::CMD_GETCOMPINFO), 1u);
  EXPECT_EQ(one("SELECT comp_name FROM company WHERE comp_id=" + std::to_string(fixture_.companyId)),
            fixture_.companyName);
  EXPECT_EQ(foundation::UserDefaults::getCompId(), static_cast<std::int32_t>(fixture_.companyId));
  EXPECT_EQ(stamp("comp_updatetime"), serverStamp(0));
}

TEST_F(OrgSyncPacketTest, ChangedEmployeesDeleteOneAndMarkTwo) {
  loginAndSync();
  // With all flags set to Y beforehand, an N found later can come only from the changed-employee
  // answer.
  store::uVarloDAO::getDatabase().querySql("UPDATE employee SET emp_info_flag='Y'");
  // Any value other than 0 and kInitialServerStamp counts as a held stamp, and without one
  // getEmployeeInfo() would not ask for the list.
  c().stamps.oldEmp = 1;
  // The digit beside each id is the kind of change: 3 deletes the employee, 1 marks the row with
  // N. At two records a page, the deletion and one mark share the first page and the other mark
  // comes in the second.
  im().setHandler(agent::CMD_GETUSERLIST,
                  testpeer::answerWith(listPages(agent::CMD_GETUSERLISTACK, true,
                                                 {testpeer::idDigitRecord(1003, 3), testpeer::idDigitRecord(1002, 1),
                                                  testpeer::idDigitRecord(1004, 1)},
                                                 2)));
  orgSync().getEmployeeInfo();
  // The new stamp is the signal that the answer was saved, so the rows are read only after it.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return stamp("emp_updatetime") == serverStamp(stamp_index::kEmployees); }, 10));
  EXPECT_EQ(one("SELECT count(*) FROM employee WHERE emp_id=1003"), "0");
  EXPECT_EQ(column("SELECT emp_info_flag FROM employee WHERE emp_id IN (1002,1004) ORDER BY emp_id"),
            (std::vector<std::string>{"N", "N"}));
}

TEST_F(OrgSyncPacketTest, ABrokenChangedEmployeePageAdvancesNoStamp) {
  loginAndSync();
  c().stamps.oldEmp = 1;
  // One record a page puts the deletion of 1003 in a sound first page, ahead of the broken one. If
  // pages were applied as they arrived, 1003 would already be gone.
  auto pages = listPages(agent::CMD_GETUSERLISTACK, true,
                         {testpeer::idDigitRecord(1003, 3), testpeer::idDigitRecord(1002, 1)}, 1);
  // The last page, with none to come, announces two records and holds one.
  pages[1] = brokenListPage(agent::CMD_GETUSERLISTACK, true, {testpeer::idDigitRecord(1002, 1)}, 0, true);
  im().setHandler(agent::CMD_GETUSERLIST, testpeer::answerWith(pages));
  NotificationRecorder rec;
  orgSync().getEmployeeInfo();
  // Waits for the error event, since the stamp that marks success must not appear.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return rec.count(ORG_SYNC_ERROR_NOTIFICATION) == 1; }, 10));
  EXPECT_EQ(one("SELECT count(*) FROM employee WHERE emp_id=1003"), "1");  // not deleted
  EXPECT_NE(stamp("emp_updatetime"), serverStamp(stamp_index::kEmployees));
}

TEST_F(OrgSyncPacketTest, WithoutAnEmployeeStampOnlyTheServersIsTaken) {
  loginAndSync();
  // Both values mean that no employee stamp is held yet. There is nothing to ask changes against,
  // so the server's stamp is stored without a request.
  for (std::uint32_t held : {0u, kInitialServerStamp}) {
    c().stamps.oldEmp = held;
    orgSync().getEmployeeInfo();
    EXPECT_EQ(requests(agent::CMD_GETUSERLIST), 0u) << held;
    EXPECT_EQ(stamp("emp_updatetime"), serverStamp(stamp_index::kEmployees)) << held;
  }
}

TEST_F(OrgSyncPacketTest, RanksProfessionsAndAreasInPages) {
  // Replaces the page size of two, so each record travels in a page of its own.
  im().setPageSize(1);
  // Update type 3 is a deletion, so the third rank must not be among the stored names below.
  im().updateFixture([](testpeer::PeerFixture& f) { f.ranks[2].updateType = 3; });
  loginAndSync();
  // Starts the whole chain: ranks, then professions, then areas. The area stamp is therefore the
  // one to wait for.
  orgSync().getRankInfo();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return stamp("area_updatetime") == serverStamp(testpeer::stamp_index::kAreas); }, 10));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(column("SELECT rank_name FROM rank ORDER BY rank_id"), (std::vector<std::string>{"Staff", "Lead"}));
  EXPECT_EQ(one("SELECT count(*) FROM profession"), "2");
  EXPECT_EQ(one("SELECT count(*) FROM area"), "2");
  EXPECT_EQ(stamp("rank_updatetime"), serverStamp(testpeer::stamp_index::kRanks));
  EXPECT_EQ(stamp("prof_updatetime"), serverStamp(testpeer::stamp_index::kProfessions));
  for (std::uint16_t cmd : {agent::CMD_GETUSERRANK, agent::CMD_GETUSERPROF, agent::CMD_GETUSERAREA}) {
    EXPECT_EQ(requests(cmd), 1u) << cmd;
  }
}

TEST_F(OrgSyncPacketTest, ABrokenRankPageIsAskedForABoundedNumberOfTimes) {
  loginAndSync();
  // The page announces two ranks and holds one. The handler stays in place, so each repeated
  // request meets the same fault.
  im().setHandler(agent::CMD_GETUSERRANK,
                  testpeer::answerWith({brokenListPage(agent::CMD_GETUSERRANKACK, false,
                                                       {testpeer::rankRecord({1, "Staff", 0, 1})}, 0, true)}));
  orgSync().getRankInfo();
  // The request for professions shows that the ranks were given up and the chain moved on.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return requests(agent::CMD_GETUSERPROF) == 1; }, 10));
  EXPECT_EQ(requests(agent::CMD_GETUSERRANK), 1u + kRpaRetries);
  // The counter includes the first request, so it ends one above the number of retries.
  EXPECT_EQ(orgSync().rpaAttempts(store::orgsync::RpaKind::Rank), kRpaRetries + 1);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(stamp("rank_updatetime"), "0");
  // The one readable rank in the broken page is not stored either.
  EXPECT_EQ(one("SELECT count(*) FROM rank"), "0");
}

TEST_F(OrgSyncPacketTest, ADepartmentPageAnnouncingMoreThanItHoldsKeepsTheStore) {
  // Of n departments, n - 1 are sent while the page announces n, as if the last record had been
  // lost on the way.
  auto records = deptRecords();
  records.pop_back();
  im().setHandler(agent::CMD_GETDEPTLIST, testpeer::answerWith({brokenListPage(agent::CMD_GETDEPTLISTACK, true,
                                                                               records, 0, true)}));
  NotificationRecorder rec;
  loginAndSync();
  expectErrorEventOnly(rec);
  // The text names the department data as faulty, so the user is told which part of the sync
  // failed.
  EXPECT_EQ(rec.named(ORG_SYNC_ERROR_NOTIFICATION)[0].object.object<foundation::uVarloNotification>()->info()
                ->stringForKey(kOrgSyncErrorKey),
            "同步部门数据有误");
  // This is the first login, so the organisation that is kept is an empty one.
  EXPECT_EQ(one("SELECT count(*) FROM department"), "0");
  EXPECT_NE(stamp("dept_updatetime"), serverStamp(stamp_index::kDepartments));
  // The chain went on: the links came with the stored departments kept.
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 1u);
  EXPECT_EQ(stamp("emp_dept_updatetime"), serverStamp(stamp_index::kLinks));
}

TEST_F(OrgSyncPacketTest, ARefusedDepartmentAnswerSavesNothing) {
  // The 1 is the result code, where the good pages carry 0. The page itself is well formed and
  // empty, so the refusal alone must stop the save.
  im().setHandler(agent::CMD_GETDEPTLIST,
                  testpeer::answerWith({{agent::CMD_GETDEPTLISTACK,
                                         testpeer::buildListAnswer(true, 1, 0, testpeer::pageRecords({}).front())}}));
  NotificationRecorder rec;
  loginAndSync();
  // The refused answer is still counted as a page.
  EXPECT_EQ(orgSync().deptPage(), 1);
  EXPECT_EQ(one("SELECT count(*) FROM department"), "0");
  EXPECT_NE(stamp("dept_updatetime"), serverStamp(stamp_index::kDepartments));
  expectErrorEventOnly(rec);
}

TEST_F(OrgSyncPacketTest, ABrokenMiddleLinkPageDropsTheWholeAnswer) {
  auto links = linkRecords();
  auto pages = listPages(agent::CMD_GETUSERDEPTACK, true, links, 2);
  // Guards the access to pages[1] and makes sure that it really is a middle page.
  ASSERT_EQ(pages.size(), 3u);
  // Carries the same two links and the same number to come as the page it replaces, but the first
  // record's length is damaged. The announced count is right, so the fault shows only when the
  // records are read.
  pages[1] = brokenListPage(agent::CMD_GETUSERDEPTACK, true, {links[2], links[3]}, 1, false, true);
  im().setHandler(agent::CMD_GETUSERDEPT, testpeer::answerWith(pages));
  NotificationRecorder rec;
  loginAndSync();
  expectErrorEventOnly(rec);
  // The sound first and last pages must not be saved on their own.
  EXPECT_EQ(one("SELECT count(*) FROM emp_dept"), "0");
  EXPECT_NE(stamp("emp_dept_updatetime"), serverStamp(stamp_index::kLinks));
  EXPECT_EQ(one("SELECT count(*) FROM department"), "5");  // the departments were fine
}

TEST_F(OrgSyncPacketTest, ABrokenDisplayPageGoesOnToTheLinks) {
  foundation::uVarloConfig::getConfig().setNeedSyncDeptShowConfig(true);
  // Two levels are held and three announced. This page comes first with one to come, and the good
  // page after it ends the answer.
  auto broken = testpeer::pageRecords({testpeer::idDigitRecord(3, 0), testpeer::idDigitRecord(5, 1)}).front();
  ++broken.records;
  auto good = testpeer::pageRecords({testpeer::idDigitRecord(4, 0)}).front();
  im().setHandler(agent::CMD_GETDEPTSHOWCONFIG,
                  testpeer::answerWith(
                      {{agent::CMD_GETDEPTSHOWCONFIGACK,
                        testpeer::buildDeptShowConfigAnswer(1001, true, kShowStamp, 1, 1, broken)},
                       {agent::CMD_GETDEPTSHOWCONFIGACK,
                        testpeer::buildDeptShowConfigAnswer(1001, true, kShowStamp, 1, 0, good)}}));
  NotificationRecorder rec;
  loginAndSync();
  expectErrorEventOnly(rec);
  // Had the good page been applied, department 4 would show 0, and the answer's default of 1 would
  // show elsewhere. A 2 in all rows means that neither was used.
  EXPECT_EQ(column("SELECT DISTINCT display_flag FROM department"), (std::vector<std::string>{"2"}));
  EXPECT_NE(stamp("dept_show_config_updatetime"), std::to_string(kShowStamp));
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 1u);
}

TEST_F(OrgSyncPacketTest, AnUnansweredDisplayRequestPassesAfterFiveSeconds) {
  foundation::uVarloConfig::getConfig().setNeedSyncDeptShowConfig(true);
  // An empty list of replies makes the peer take the request and stay silent.
  im().setHandler(agent::CMD_GETDEPTSHOWCONFIG, testpeer::answerWith({}));
  loginAndSync();
  // Tells that the chain went on because the wait ran out, not because an answer came.
  EXPECT_TRUE(c().isSyncDeptShowTimeout.load());
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 1u);
  EXPECT_EQ(stamp("emp_dept_updatetime"), serverStamp(stamp_index::kLinks));
}

TEST_F(OrgSyncPacketTest, TheUsersRefreshSyncsAgainAndEndsReady) {
  loginAndSync();
  // Created after the login, so the refresh events of the first sync do not count below.
  NotificationRecorder rec;
  store::OrgDAO org;
  org.refreshOrgByHand();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return rec.count(foundation::ORG_NOTIFICATION) > 0; }, 30));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(cmdOf(rec.named(foundation::ORG_NOTIFICATION).back()), foundation::kOrgManualRefreshFinished);
  EXPECT_EQ(rec.count(foundation::ORG_NOTIFICATION), 1u);  // no 28 on the way
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady);
  EXPECT_FALSE(orgSync().isRefreshOrgByHand());
  // One request from the login and one from the refresh.
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 2u);
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 2u);
  // The refresh replaces the rows; adding to them would leave more than five.
  EXPECT_EQ(one("SELECT count(*) FROM department"), "5");
  EXPECT_EQ(one("SELECT count(*) FROM emp_dept"), "5");
}

// The user's refresh replaced every department and its display request went
// unanswered: the refresh still ends after the request's 5 s, and the next
// login asks for the whole configuration, not its changes.
TEST_F(OrgSyncPacketTest, ARefreshWhoseDisplayAnswerNeverComesEndsAndLeavesAllOfItToAsk) {
  foundation::uVarloConfig::getConfig().setNeedSyncDeptShowConfig(true);
  // Only department 3 differs from the default of 1, which makes its 0 the mark of an applied
  // configuration.
  im().updateFixture([](testpeer::PeerFixture& f) { f.displayConfig = {kShowStamp, 1, {{3, 0}}}; });
  loginAndSync();
  // These two checks make the end of the test meaningful: the flag and the stamp must be there
  // before the refresh can lose them.
  ASSERT_EQ(one("SELECT display_flag FROM department WHERE dept_id=3"), "0");
  ASSERT_EQ(stamp("dept_show_config_updatetime"), std::to_string(kShowStamp));

  // Set after the login, so the first display request is answered and the refresh's is not.
  im().setHandler(agent::CMD_GETDEPTSHOWCONFIG, testpeer::answerWith({}));
  NotificationRecorder rec;
  store::OrgDAO org;
  org.refreshOrgByHand();
  // The 30 seconds leave room for the 5 that the unanswered request takes.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return rec.count(foundation::ORG_NOTIFICATION) > 0; }, 30));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(cmdOf(rec.named(foundation::ORG_NOTIFICATION).back()), foundation::kOrgManualRefreshFinished);
  EXPECT_NE(one("SELECT display_flag FROM department WHERE dept_id=3"), "0");
  // The new department rows no longer have their levels, so keeping the old stamp would make the
  // next login ask for changes only and miss department 3. Zero makes it ask for everything.
  EXPECT_EQ(stamp("dept_show_config_updatetime"), "0");
}

}  // namespace
}  // namespace connection::testing
