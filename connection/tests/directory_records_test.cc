// conn's face of the in-memory directory: a person by code whatever the
// case, every record, the one shared Dept per department that keeps the
// pickers' marks (a new department table starts new ones), and clearing the
// marks. Then the last login's rights as the per-install database answers
// them, from a login against the peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "connection/conn.h"
#include "connection/tests/orgsync_test_support.h"
#include "connection/tests/presence_test_support.h"
#include "store/uvarlo_user.h"

namespace connection::testing {
namespace {

bool loadDepartmentsOfDirectory() {
  directory()->getAllDeptId();
  return platform::VirtualTime::runUntil([] { return store::OrgMemory::shared().departments() != nullptr; }, 10);
}

TEST_F(PresenceTest, ConnHandsOutTheSharedRecordsAndClearsTheirMarks) {
  ASSERT_TRUE(loadDirectory());
  ASSERT_TRUE(loadDepartmentsOfDirectory());

  auto bob = c().getEmpByEmpCode("BoB");
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->emp_id, 1002);
  const auto records = store::OrgMemory::shared().recordsOf(1002);
  EXPECT_NE(std::find(records.begin(), records.end(), bob), records.end()) << "a shared record, not a copy";
  EXPECT_EQ(c().getEmpByEmpCode(""), nullptr);
  EXPECT_EQ(c().getEmpByEmpCode("nobody"), nullptr);

  const auto all = c().getAllEmpInfoArray();
  EXPECT_EQ(all.size(), 6u);
  ASSERT_NE(c().allEmpArray(), nullptr);
  EXPECT_EQ(c().allEmpArray()->list, all);

  auto ten = c().getDeptInMemoryByDeptId(10);
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->dept_name, "Ten");
  EXPECT_EQ(ten->dept_type, store::kDeptTypeReal);
  EXPECT_EQ(c().getDeptInMemoryByDeptId(10), ten) << "one record per department";
  EXPECT_EQ(c().getDeptInMemoryByDeptId(999), nullptr);

  ten->isChecked = true;
  auto twenty = c().getDeptInMemoryByDeptId(20);
  twenty->isChecked = true;
  for (const auto& emp : all) emp->isSelected = true;
  c().setAllDeptsNotSelect();
  c().setAllEmpNotSelect();
  EXPECT_FALSE(ten->isChecked);
  EXPECT_FALSE(twenty->isChecked);
  for (const auto& emp : all) EXPECT_FALSE(emp->isSelected);

  // A reloaded department table: new records, none carrying an old mark.
  ten->isChecked = true;
  store::OrgMemory::shared().clearDepartments();
  ASSERT_TRUE(loadDepartmentsOfDirectory());
  auto reloaded = c().getDeptInMemoryByDeptId(10);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_NE(reloaded, ten);
  EXPECT_FALSE(reloaded->isChecked);
}

class LoginRightsPeerTest : public OrgSyncPeerTest {
 protected:
  static void rights(testpeer::PeerFixture& f) {
    f.session.rights = 0x40 | 0x1;  // the many-replies right (bit 7) among others
    f.session.purview = {{1, 80}, {8, 300}};
  }
  void SetUp() override {
    OrgSyncPeerTest::SetUp();
    im().updateFixture(rights);
  }
};

TEST_F(LoginRightsPeerTest, TheLastLoginsRightsAnswerTheDatabasesQuestions) {
  auto user = store::uVarloUser::getDatabase();
  loginAndSync();
  EXPECT_TRUE(user->isCanHundred());
  EXPECT_EQ(user->isCanMass_maxGroupNum(), 300);

  im().updateFixture([](testpeer::PeerFixture& f) {
    f.session.rights = 0x1;
    f.session.purview = {{1, 80}};
  });
  c().logout();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() != 0; }, 10));
  loginAndSync();
  EXPECT_FALSE(user->isCanHundred());
  EXPECT_EQ(user->isCanMass_maxGroupNum(), 0) << "no limit pair 8 in this answer";
}

}  // namespace
}  // namespace connection::testing
