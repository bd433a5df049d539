// Department display flags (showing a branch, hiding upward, the default
// view), the organisation resets and the small lookups beside them.
#include "store/tests/fixtures/org_test_support.h"

namespace store::testing {
namespace {

using platform::Dictionary;

class OrgDisplayTest : public OrgStoreTest {
 protected:
  // 1 T
  // ├── 2 A ── 4 A1 ── 6 A1a
  // │      └── 5 A2
  // └── 3 B
  void SetUp() override {
    OrgStoreTest::SetUp();
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "T", "Top"), deptRecord(2, 1, "A"), deptRecord(3, 1, "B"),
                           deptRecord(4, 2, "A1", "Alpha1"), deptRecord(5, 2, "A2"), deptRecord(6, 4, "A1a")}));
  }
  // One digit for each department in order of id. The ids run from 1 to 6, so the nth digit
  // belongs to department n; 0 means hidden.
  std::string flags() { return q("SELECT group_concat(display_flag, '') FROM (SELECT display_flag FROM department "
                                 "ORDER BY dept_id)"); }
};

TEST_F(OrgDisplayTest, AnEmptyListWritesNothing) {
  ASSERT_TRUE(org->updateAllDeptWithDisplayFlag(1));
  EXPECT_TRUE(org->updatePartDeptDisplayFlags({}));
  EXPECT_EQ(flags(), "111111");
  // Only the listed departments change: digit 2 becomes 0, digit 3 becomes 2 and the rest keep
  // their 1.
  EXPECT_TRUE(org->updatePartDeptDisplayFlags({{2, 0}, {3, 2}}));
  EXPECT_EQ(flags(), "102111");
}

// The calls build on one another. Hiding 6 leaves 4 without a shown child, so 4 goes too; 5 is
// hidden already, so 2 follows. The climb stops at 1, which still shows 3 until that is hidden as
// well.
TEST_F(OrgDisplayTest, HidingGoesUpWhileAncestorsAreLeftWithoutShownChildren) {
  org->hideDeptAndSubDept(5);  // 2 still shows 4
  EXPECT_EQ(flags(), "222202");
  org->hideDeptAndSubDept(6);  // 4 loses its only child, then 2 its last
  EXPECT_EQ(flags(), "202000");
  org->hideDeptAndSubDept(3);  // and at last the top
  EXPECT_EQ(flags(), "000000");
  org->hideDeptAndSubDept(404);  // unknown: nothing
  EXPECT_EQ(flags(), "000000");
}

TEST_F(OrgDisplayTest, HidingABranchTakesEverythingBelowIt) {
  org->hideDeptAndSubDept(2);  // the top still shows 3
  EXPECT_EQ(flags(), "202000");
}

TEST_F(OrgDisplayTest, ShowingADeepDepartmentShowsItsAncestorsAndBranchOnly) {
  ASSERT_TRUE(org->updateAllDeptWithDisplayFlag(0));
  // Shows the ancestors 1 and 2, the department 4 itself and 6 below it. The siblings 3 and 5 stay
  // hidden.
  org->displayParentDeptAndSubDept(4);
  EXPECT_EQ(flags(), "220202");
  org->displayParentDeptAndSubDept(404);
  EXPECT_EQ(flags(), "220202");
}

// The walk goes up from the user's department to the one directly below the top and shows that
// whole branch. From 6 it passes 4 and arrives at 2, so 2, 4, 5 and 6 appear together with the
// top, while 3 stays hidden.
TEST_F(OrgDisplayTest, TheDefaultViewFollowsTheUsersDepartments) {
  struct Case {
    int dept;
    std::string expected;
  } cases[] = {
      {2, "222222"},  // directly below the top: everything
      {6, "220222"},  // deeper: the branch of the department below the top
      {1, "000000"},  // the top itself: nothing changes
  };
  for (const auto& c : cases) {
    // Each case starts with a single link for user 1001 and with every department hidden, so
    // nothing is carried over from the case before.
    exec("DELETE FROM emp_dept");
    exec("INSERT INTO emp_dept(emp_id, dept_id) VALUES(1001, " + std::to_string(c.dept) + ")");
    ASSERT_TRUE(org->updateAllDeptWithDisplayFlag(0));
    org->dspDefaultDept();
    EXPECT_EQ(flags(), c.expected) << c.dept;
  }
}

TEST_F(OrgDisplayTest, PathNamesInEitherLanguage) {
  auto row = [&](int id) { return *org->searchDept(std::to_string(id)); };
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(row(6)), "T/A/A1/A1a");
  foundation::LanUtil::setUserlanguage("en");
  // The language is chosen for each part of the path: A and A1a have no English name and keep
  // their ordinary one.
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(row(6)), "Top/A/Alpha1/A1a");
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(row(1)), "Top");
  // Without any parent entry in the record there is no chain to follow, so only the own name is
  // returned, in the current language.
  Dictionary noParent{{"dept_id", 4}, {"dept_name", "A1"}, {"dept_name_eng", "Alpha1"}};
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(noParent), "Alpha1");
  foundation::LanUtil::setUserlanguage("zh-Hans");
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(noParent), "A1");
}

TEST_F(OrgDisplayTest, AResetKeepsTheUsersOwnRowAndTheRefreshRestartsTheSync) {
  auto users = uVarloUser::getDatabase();
  ASSERT_TRUE(users->initDatabase());
  users->saveCurUser("ada", "pw");
  users->saveDeptShowConfigUpdateTime(1600000000);
  int restarts = 0;
  int stampResets = 0;
  // The first hook restarts the sync and the second resets the stored update times; counting both
  // shows which of them each operation calls.
  OrgDAO::setSyncHooks({[&] { ++restarts; }, [&] { ++stampResets; }, {}});
  ASSERT_TRUE(syncLinks({linkRecord(1001, 2, "me", "Me"), linkRecord(20, 2, "p", "P"), linkRecord(21, 3, "q", "Q")}));

  // Removes every employee except user 1001 and all links, the user's own included. The
  // departments stay, and the update times are reset so that the next sync fetches everything
  // again.
  org->clearEmpDeptData();
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM employee"), "1001");
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM department"), "6");
  EXPECT_EQ(stampResets, 1);

  ASSERT_TRUE(syncLinks({linkRecord(20, 2, "p", "P")}));
  // The user's refresh deletes nothing and keeps the stamps: the sync's
  // complete answers replace the rows.
  org->refreshOrgByHand();
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM (SELECT emp_id FROM employee ORDER BY emp_id)"), "20,1001");
  // The two counts are joined as text: "6" departments and "1" link make "61".
  EXPECT_EQ(q("SELECT count(*) FROM department") + q("SELECT count(*) FROM emp_dept"), "61");
  EXPECT_EQ(users->querySql("SELECT dept_show_config_updatetime AS t FROM user_info")[0].intForKey("t"), 1600000000);
  EXPECT_EQ(restarts, 1);
}

TEST_F(OrgDisplayTest, SmallLookups) {
  EXPECT_EQ(org->getDeptIdOfMyComputerDept(), -1);
  // Both rows carry the name that is looked for, but 78 lies below department 1; the answer is 77,
  // the one at the top level. With no such department the result is -1, as it is for the rank of
  // an unknown user.
  ASSERT_TRUE(syncDepts({deptRecord(77, 0, "我的电脑"), deptRecord(78, 1, "我的电脑")}));
  EXPECT_EQ(org->getDeptIdOfMyComputerDept(), 77);
  EmpDeptDL link = linkRecord(30, 3, "r", "R");
  link.rankId = 6;
  ASSERT_TRUE(syncLinks({link}));
  EXPECT_EQ(org->getRankIdWithUserId(30), 6);
  EXPECT_EQ(org->getRankIdWithUserId(31), -1);
}

}  // namespace
}  // namespace store::testing
