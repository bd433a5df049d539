// Special and white lists: which rules apply to the logged-in user (1001),
// the permission bytes they write, and what a deletion restores.
#include "store/orgsync_permission.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/test_clock.h"
#include "platform/thread.h"

#include "store/org_memory.h"
#include "store/orgsync_save.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/tests/orgsync_tree_support.h"

namespace store::testing {
namespace {

// Each bit stands alone: 1 hides the employee, 2 hides part of the information, 4 hides the state
// and 8 forbids messages. The value 5 is 4 + 1, so it gives hidden and state hidden, while
// messages stay allowed.
TEST(PermissionBits, FlagsOfAByte) {
  const struct {
    int value;
    bool hidden, partHidden, stateHidden, canSend;
  } cases[] = {{0, false, false, false, true},  {1, true, false, false, true}, {2, false, true, false, true},
               {3, true, true, false, true},    {4, false, false, true, true}, {5, true, false, true, true},
               {8, false, false, false, false}, {15, true, true, true, false}};
  for (const auto& c : cases) {
    PermissionModel p(c.value);
    EXPECT_EQ(p.isHidden(), c.hidden) << c.value;
    EXPECT_EQ(p.isHidePartInfo(), c.partHidden) << c.value;
    EXPECT_EQ(p.hideState(), c.stateHidden) << c.value;
    EXPECT_EQ(p.canSendMsg(), c.canSend) << c.value;
    // None of the tested values counts as hiding all information, not even 15 with its four bits
    // set.
    EXPECT_FALSE(p.isHideAllInfo());
  }
  BlackListModel rule;
  // Type 3 has the hidden bit set and collapses to 1, dropping the part-hidden bit; 8 has no such
  // bit and is kept as it is.
  rule.setHideType(3);
  EXPECT_EQ(rule.hideType(), 1);  // hidden is always written as 1
  rule.setHideType(8);
  EXPECT_EQ(rule.hideType(), 8);
}

// The tree gives the user one department with an ancestor and a descendant, plus a branch he does
// not belong to. Bob has a link on both sides, so a rule on Finance can be seen to change one of
// his links and not the other.
class PermissionTest : public OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    // Head(1) > Stores(2) > North(4); Head > Finance(3) > Audit(5).
    // The user 1001 works in Stores; 2002 in Stores and Finance; 3003 in
    // Audit; 4004 in North.
    ASSERT_TRUE(saveTree(*org, {{1, 0, "Head"}, {2, 1, "Stores"}, {3, 1, "Finance"}, {4, 2, "North"}, {5, 3, "Audit"}}));
    ASSERT_TRUE(orgsync::saveEmpDepts(*org, {linkRecord(1001, 2, "ada", "Ada"), linkRecord(2002, 2, "bob", "Bob"),
                                             linkRecord(2002, 3, "bob", "Bob"), linkRecord(3003, 5, "cy", "Cy"),
                                             linkRecord(4004, 4, "dee", "Dee")}));
    org->getEmployeeList();
    // The recount flag starts out false, so a test that finds it true knows that its own rule
    // raised it.
    dao.setNeedReComputeDeptEmpCout(false);
  }

  // The type goes through setHideType, so a rule built with 3 already holds 1 before it reaches
  // the DAO.
  static BlackListModel rule(int id, int type, int hide) {
    BlackListModel r;
    r.userId = id;
    r.userType = type;
    r.setHideType(hide);
    return r;
  }
  // Permissions are kept per link and not per person, which is why a department is needed too:
  // 2002 has two rows that can differ.
  std::string permissionOf(int emp, int dept) {
    return q("SELECT permission FROM emp_dept WHERE emp_id=" + std::to_string(emp) +
             " AND dept_id=" + std::to_string(dept));
  }
  std::string rules() { return q("SELECT count(*) FROM black_list"); }
  // Gives null when no table is loaded. The shared pointer keeps a record alive for its holder
  // even if the table is replaced meanwhile.
  std::shared_ptr<Emp> inMemory(int emp, int dept) {
    auto table = OrgMemory::shared().employees();
    return table ? table->link(emp, dept) : nullptr;
  }

  PermissionDAO& dao = PermissionDAO::getDatabase();
};

// Rules arrive on the message thread while screens read the records on the
// main thread (ThreadSanitizer runs this in CI's threaded stage).
TEST_F(PermissionTest, RulesAppliedOnTheMessageThreadChangeTheRecordsOnTheMainThread) {
  // Both records are taken before the thread starts, so the loop below keeps reading objects that
  // the rules may be changing at that moment.
  auto bob = inMemory(2002, 2);
  auto audit = inMemory(3003, 5);
  ASSERT_TRUE(bob && audit);
  std::atomic<bool> done{false};
  // Twenty rounds end at i = 19, which is odd, so the last rules are 2 for employee 2002 and 8 for
  // department 5. The final checks expect just these values.
  platform::Thread messages("messages", [&] {
    for (int i = 0; i < 20; ++i) {
      dao.updateSpecialUser(rule(2002, kSpecialEmployee, i % 2 == 0 ? 8 : 2));
      dao.updateSpecialUser(rule(5, kSpecialDept, i % 2 == 0 ? 2 : 8));
    }
    done = true;
  });
  // What a card reads before it offers a chat, while the rules arrive.
  volatile bool seen = false;
  while (!done.load()) {
    // Writing to a volatile keeps the compiler from dropping reads whose result is otherwise
    // unused.
    for (const auto& emp : {bob, audit}) seen = emp->permission && emp->permission->canSendMsg();
  }
  (void)seen;
  // The join comes before settling, so the last rule has been issued by the time the outstanding
  // work is drained.
  messages.join();
  platform::VirtualTime::settle();
  // The records are looked up again instead of going through the earlier pointers, and the
  // database rows are compared too, as both copies must end up with the same permission.
  EXPECT_TRUE(inMemory(2002, 2)->permission->isHidePartInfo());
  EXPECT_TRUE(inMemory(2002, 2)->permission->canSendMsg());
  EXPECT_FALSE(inMemory(3003, 5)->permission->canSendMsg());
  EXPECT_EQ(permissionOf(2002, 2), "2");
  EXPECT_EQ(permissionOf(3003, 5), "8");
}

TEST_F(PermissionTest, RulesAboutTheUserOrHisDepartmentsAreIgnored) {
  const struct {
    const char* what;
    int id, type;
  } cases[] = {{"the user himself", 1001, kSpecialEmployee},
               {"his own department", 2, kSpecialDept},
               {"an ancestor of it", 1, kSpecialDept}};
  // These rules are not even stored, which the row count shows. Type 1 is used because an applied
  // rule would hide the user from his own organisation.
  for (const auto& c : cases) {
    dao.addSpeicalUser(rule(c.id, c.type, 1));
    EXPECT_EQ(rules(), "0") << c.what;
  }
  EXPECT_EQ(permissionOf(1001, 2), "0");
  EXPECT_EQ(col("dept_permission", 1), "0");
}

TEST_F(PermissionTest, HideThreeIsStoredAndWrittenAsHidden) {
  dao.addSpeicalUser(rule(3003, kSpecialEmployee, 3));
  EXPECT_EQ(q("SELECT hide_type || '/' || isblack FROM black_list WHERE user_id=3003"), "1/1");
  EXPECT_EQ(permissionOf(3003, 5), "1");
  ASSERT_TRUE(inMemory(3003, 5));
  EXPECT_TRUE(inMemory(3003, 5)->permission->isHidden());
  EXPECT_TRUE(dao.needReComputeDeptEmpCout());
  // Rules only raise the flag; the counts change here. Head counts links and not people: five
  // links less Cy's hidden one make 4, with Bob counted twice.
  dao.reComputeDeptEmpCountIfNeed();
  EXPECT_EQ(col("emp_count", 5), "0");
  EXPECT_EQ(col("emp_count", 1), "4");
  EXPECT_FALSE(dao.needReComputeDeptEmpCout());  // cleared once the counts are done
}

TEST_F(PermissionTest, AWhiteListEntryForTheUserExemptsHim) {
  // The third value names the user who is exempted, here the logged-in one. The rule that follows
  // is still stored, but with an apply flag of 0, so it changes neither the permission nor the
  // counts.
  dao.addWhiteUser({3003, kSpecialEmployee, 1001, kSpecialAdd});
  dao.addSpeicalUser(rule(3003, kSpecialEmployee, 1));
  EXPECT_EQ(q("SELECT hide_type || '/' || isblack FROM black_list WHERE user_id=3003"), "1/0");
  EXPECT_EQ(permissionOf(3003, 5), "0");
  EXPECT_FALSE(dao.needReComputeDeptEmpCout());
  // Another user's exemption says nothing about this user.
  dao.addWhiteUser({4004, kSpecialEmployee, 2002, kSpecialAdd});
  dao.addSpeicalUser(rule(4004, kSpecialEmployee, 1));
  EXPECT_EQ(q("SELECT isblack FROM black_list WHERE user_id=4004"), "1");
  EXPECT_EQ(permissionOf(4004, 4), "1");
}

TEST_F(PermissionTest, DepartmentRuleEightForbidsMessagesBelowIt) {
  // The rule is set on Finance only and must reach Audit below it, both in the department rows and
  // in the links of their employees.
  dao.addSpeicalUser(rule(3, kSpecialDept, 8));
  for (int dept : {3, 5}) EXPECT_EQ(col("dept_permission", dept), "8") << dept;
  EXPECT_EQ(col("dept_permission", 2), "0");
  EXPECT_EQ(permissionOf(2002, 3), "8");
  EXPECT_EQ(permissionOf(3003, 5), "8");
  // Bob's link in Stores lies outside the branch and keeps 0, while his Finance link has 8.
  EXPECT_EQ(permissionOf(2002, 2), "0");
  ASSERT_TRUE(inMemory(3003, 5));
  EXPECT_FALSE(inMemory(3003, 5)->permission->canSendMsg());
  EXPECT_FALSE(inMemory(3003, 5)->permission->isHidden());  // still listed
  EXPECT_TRUE(inMemory(2002, 2)->permission->canSendMsg());
  // Forbidding messages hides nobody, so no recount is asked for.
  EXPECT_FALSE(dao.needReComputeDeptEmpCout());
}

TEST_F(PermissionTest, AnEmployeesOwnRuleWinsAndItsDeletionRestoresTheDepartments) {
  dao.addSpeicalUser(rule(3, kSpecialDept, 8));
  // Marking Bob as special is a separate step from storing his rule; the mark is what later
  // department rules have to respect. His own 4 then replaces the 8 on the Finance link and the 0
  // on the Stores link.
  dao.saveIfIsSpecial({2002, kSpecialEmployee, kSpecialAdd, 4});
  dao.addSpeicalUser(rule(2002, kSpecialEmployee, 4));
  EXPECT_EQ(permissionOf(2002, 2), "4");
  EXPECT_EQ(permissionOf(2002, 3), "4");
  // A later department rule leaves the special employee alone.
  dao.updateSpecialUser(rule(3, kSpecialDept, 2));
  EXPECT_EQ(permissionOf(2002, 3), "4");
  EXPECT_EQ(permissionOf(3003, 5), "2");

  // The mark is removed before the rule, in the same order as they were added, so Bob no longer
  // counts as special when his links are restored.
  dao.saveIfIsSpecial({2002, kSpecialEmployee, kSpecialDelete, 4});
  dao.deleteSpecialUser(rule(2002, kSpecialEmployee, 4));
  // What comes back is the current permission of each department, 2 for Finance, and not the 8
  // that stood there when his rule was added.
  EXPECT_EQ(permissionOf(2002, 3), "2");  // the department's permission again
  EXPECT_EQ(permissionOf(2002, 2), "0");
  // permission() gives the byte as eight binary digits, so 2 reads 00000010.
  EXPECT_EQ(inMemory(2002, 3)->permission->permission(), "00000010");
  EXPECT_EQ(q("SELECT count(*) FROM black_list WHERE user_id=2002"), "0");
}

TEST_F(PermissionTest, TheApplyFlagFollowsTheWhiteList) {
  dao.addSpeicalUser(rule(4004, kSpecialEmployee, 1));
  dao.setNeedReComputeDeptEmpCout(false);
  // An exemption added: the rule stops applying.
  dao.addWhiteUser({4004, kSpecialEmployee, 1001, kSpecialAdd});
  // The stored rule is fetched again because isBlack() weighs it against the white list, while the
  // isBlack field only holds the last saved result. Setting the field and saving it is what
  // rewrites the permission.
  auto stored = dao.getSpeicialUser(4004, kSpecialEmployee);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(dao.isBlack(*stored));
  stored->isBlack = 0;
  dao.updateSpecialUserBlackFlag(*stored);
  EXPECT_EQ(permissionOf(4004, 4), "0");
  // Removed again: it applies once more.
  dao.deleteWhiteUser({4004, kSpecialEmployee, 1001, kSpecialDelete});
  stored = dao.getSpeicialUser(4004, kSpecialEmployee);
  EXPECT_TRUE(dao.isBlack(*stored));
  stored->isBlack = 1;
  dao.updateSpecialUserBlackFlag(*stored);
  // The rule stayed stored throughout, so setting its flag back to 1 is enough to hide the
  // employee again.
  EXPECT_EQ(permissionOf(4004, 4), "1");
  EXPECT_EQ(q("SELECT isblack FROM black_list WHERE user_id=4004"), "1");
}

}  // namespace
}  // namespace store::testing
