// The special list the server sends unasked after a login (131): people the
// fixture names as not to be messaged or hidden reach the store and the
// in-memory records, on a first login (the organisation arriving after the
// list) and on a later one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/tests/orgsync_test_support.h"
#include "platform/test_clock.h"
#include "store/emp.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace connection::testing {
namespace {

constexpr std::uint32_t kNoMessagePerson = 1003;  // Carol
constexpr std::uint32_t kHiddenPerson = 1004;     // Dave

void markSpecialPeople(testpeer::PeerFixture& f) {
  for (auto& e : f.employees) {
    if (e.id == kNoMessagePerson) e.noMessage = true;
    if (e.id == kHiddenPerson) e.hidden = true;
  }
}

class SpecialListPeerTest : public OrgSyncPeerTest {
 protected:
  void SetUp() override {
    OrgSyncPeerTest::SetUp();
    markSpecialPeople(fixture_);
    im().updateFixture(markSpecialPeople);
  }

  static std::string permissionOf(std::uint32_t empId) {
    return one("SELECT group_concat(permission) FROM emp_dept WHERE emp_id = " + std::to_string(empId));
  }
  // The stored person as a screen reads it.
  static bool canMessage(std::uint32_t empId) {
    auto emp = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(empId));
    return emp && emp->permission && emp->permission->canSendMsg();
  }
};

TEST_F(SpecialListPeerTest, FirstLoginStoresWhoMayNotBeMessagedOrSeen) {
  loginAndSync();
  EXPECT_FALSE(canMessage(kNoMessagePerson));
  EXPECT_TRUE(canMessage(1002));
  EXPECT_EQ(permissionOf(1002), "0,0");
  EXPECT_EQ(permissionOf(kHiddenPerson), "1");
  auto& db = store::uVarloDAO::getDatabase();
  auto treeOfDave = [&db] {
    std::vector<std::int32_t> ids;
    for (const auto& emp : db.getEmpsByDeptID(1, 1)) ids.push_back(emp->emp_id);
    return ids;
  };
  EXPECT_EQ(treeOfDave(), std::vector<std::int32_t>{}) << "hidden from the tree read from the store";
  // The in-memory records the trees and pickers read.
  db.getEmployeeList();
  const auto carol = store::OrgMemory::shared().recordsOf(kNoMessagePerson);
  ASSERT_FALSE(carol.empty());
  for (const auto& emp : carol) EXPECT_FALSE(emp->permission->canSendMsg());
  EXPECT_EQ(treeOfDave(), std::vector<std::int32_t>{}) << "hidden from the in-memory tree";
}

// A later login whose organisation sync stores the departments and links
// anew (newer stamps): the list arrives before them, and the stored rules
// still hold once they are in.
TEST_F(SpecialListPeerTest, RulesOutliveLinksStoredAnewOnALaterLogin) {
  loginAndSync();
  c().logout();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() != 0; }, 10));
  im().updateFixture([](testpeer::PeerFixture& f) {
    f.session.stamps[testpeer::stamp_index::kDepartments] += 100;
    f.session.stamps[testpeer::stamp_index::kLinks] += 100;
  });
  const std::size_t linkRequests = requests(agent::CMD_GETUSERDEPT);
  loginAndSync();
  EXPECT_GT(requests(agent::CMD_GETUSERDEPT), linkRequests) << "the links were stored again";
  EXPECT_FALSE(canMessage(kNoMessagePerson));
  EXPECT_EQ(permissionOf(kHiddenPerson), "1");
  EXPECT_EQ(permissionOf(1002), "0,0");
}

}  // namespace
}  // namespace connection::testing
