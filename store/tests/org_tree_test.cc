// Tree levels, people of a department grouped by presence (from memory and
// from the table), picker lists and the in-memory load and its hooks.
#include <thread>

#include "store/tests/fixtures/org_test_support.h"

namespace store::testing {
namespace {

using platform::Dictionary;

// The fifth argument of deptRecord is the sort. Departments are listed by ascending sort, so 3
// comes before 2, while people are listed by descending sort.
class OrgTreeTest : public OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "总部"), deptRecord(2, 1, "研发", "", 2), deptRecord(3, 1, "市场", "", 1),
                           deptRecord(4, 2, "前端")}));
    // Department 2, in list order (emp_sort descending): offline, online on
    // a phone, away, online on a PC, online on a PC with presence hidden.
    ASSERT_TRUE(syncLinks({linkRecord(40, 2, "e40", "甲", 5), linkRecord(41, 2, "e41", "乙", 4),
                           linkRecord(42, 2, "e42", "丙", 3), linkRecord(43, 2, "e43", "丁", 2),
                           linkRecord(44, 2, "e44", "戊", 1)}));
    // Status 0 is online, 1 away and 2 offline; login type 1 is a phone and 3 a PC. Person 40 gets
    // no update and stays offline.
    org->updateEmpStatus({Dictionary{{"emp_id", 41}, {"emp_status", 0}, {"emp_login_type", 1}},
                          Dictionary{{"emp_id", 42}, {"emp_status", 1}, {"emp_login_type", 1}},
                          Dictionary{{"emp_id", 43}, {"emp_status", 0}, {"emp_login_type", 3}},
                          Dictionary{{"emp_id", 44}, {"emp_status", 0}, {"emp_login_type", 3}}});
    exec("UPDATE emp_dept SET is_special=1, permission=4 WHERE emp_id=44");
  }
};

TEST_F(OrgTreeTest, PeopleAreGroupedByPresence) {
  // From the table (the list is not loaded): presence hiding is a memory rule.
  EXPECT_EQ(ids(org->getEmpsByDeptID(2, 1)), (std::vector<int>{43, 44, 42, 41, 40}));
  org->getEmployeeList();
  auto people = org->getEmpsByDeptID(2, 3);
  // In memory, 44 hides his presence and is grouped with the offline people, after 40 because of
  // his lower sort. The second argument comes back as emp_level.
  EXPECT_EQ(ids(people), (std::vector<int>{43, 42, 41, 40, 44}));
  EXPECT_EQ(people[0]->emp_level, 3);
  EXPECT_TRUE(people[4]->isSpecial);
  foundation::uVarloConfig::getConfig().setNeedDisplayUserStatus(false);
  // Without the status display there are no groups and the plain list order remains.
  EXPECT_EQ(ids(org->getEmpsByDeptID(2, 1)), (std::vector<int>{40, 41, 42, 43, 44}));
}

TEST_F(OrgTreeTest, DisplayFlagsHideDepartmentsOrOnlyTheirPeople) {
  auto names = [&](const std::string& parent) {
    std::vector<int> out;
    for (const auto& d : org->getLocalNextDeptInfoWithLevel(parent, 1)) out.push_back(d->dept_id);
    return out;
  };
  EXPECT_EQ(names("1"), (std::vector<int>{3, 2}));  // by dept_sort
  auto level = org->getLocalNextDeptInfoWithSelected("1", 2, true);
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[1]->totalNum, 5);
  EXPECT_EQ(level[1]->dept_parent, 1);
  EXPECT_EQ(level[1]->dept_level, 2);
  EXPECT_TRUE(level[1]->isChecked);

  // Flag 1 keeps the department in its level but empties its list of people, whether that is read
  // from the table or from memory. Flag 0 takes the department itself out, and so does
  // dept_permission 1 under flag 2.
  exec("UPDATE department SET display_flag=1 WHERE dept_id=2");
  EXPECT_EQ(names("1"), (std::vector<int>{3, 2}));
  EXPECT_TRUE(org->getEmpsByDeptID(2, 1).empty());  // table path
  org->getEmployeeList();
  EXPECT_TRUE(org->getEmpsByDeptID(2, 1).empty());  // memory path
  exec("UPDATE department SET display_flag=0 WHERE dept_id=2");
  EXPECT_EQ(names("1"), std::vector<int>{3});
  exec("UPDATE department SET display_flag=2, dept_permission=1 WHERE dept_id=2");
  EXPECT_EQ(names("1"), std::vector<int>{3});
}

TEST_F(OrgTreeTest, TheDepartmentsPeopleByStatusThenCode) {
  exec("UPDATE employee SET emp_status=NULL WHERE emp_id=40");
  exec("UPDATE employee SET emp_status=3 WHERE emp_id=41");
  auto people = org->getDeptEmpInfoWithSelected("2", 4, true);
  // Person 40 has a NULL status and is left out. Status 3 puts 41 last, but 42 with status 1
  // stands before 43 and 44 with status 0, so the order is not that of the raw numbers.
  EXPECT_EQ(ids(people), (std::vector<int>{42, 43, 44, 41}));
  EXPECT_EQ(people[0]->emp_dept, 2);
  EXPECT_EQ(people[0]->emp_level, 4);
  EXPECT_TRUE(people[0]->isSelected);
  EXPECT_FALSE(org->getDeptEmpInfoWithLevel("2", 4)[0]->isSelected);
}

TEST_F(OrgTreeTest, PickerListsOfRecentContactsAndGroupMembers) {
  auto& dao = uVarloDAO::getDatabase();
  dao.addConversation({Dictionary{{"conv_id", "42"}, {"conv_type", 0}, {"conv_title", "c"}, {"create_emp_id", 1001}},
                       Dictionary{{"conv_id", "43"}, {"conv_type", 0}, {"conv_title", "d"}, {"create_emp_id", 1001}},
                       Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "G"}, {"create_emp_id", 1001}}});
  dao.addConvEmp({Dictionary{{"conv_id", "g1"}, {"emp_id", 40}}, Dictionary{{"conv_id", "g1"}, {"emp_id", 41}}});
  // Person 41 joins the group and is removed again, so the member list below must show just 40.
  dao.deleteConvEmp({Dictionary{{"conv_id", "g1"}, {"emp_id", 41}}});
  auto recent = org->getRecentEmpInfoWithSelected("1", 1, true);
  // The group conversation adds nobody here. Unlike in the department list above, status 0 comes
  // before status 1, which puts 43 ahead of 42.
  EXPECT_EQ(ids(recent), (std::vector<int>{43, 42}));  // by status, then code
  EXPECT_EQ(recent[0]->emp_dept, 1);
  EXPECT_TRUE(recent[0]->isSelected);
  EXPECT_EQ(ids(org->getRecentGroupMemberWithSelected("1", 1, false, "g1")), std::vector<int>{40});
  auto choose = org->getChooseArray();
  ASSERT_TRUE(choose.header);
  EXPECT_EQ(choose.header->type_name, "筛选结果");
  EXPECT_TRUE(choose.header->isExtended);
  EXPECT_EQ(choose.contacts.size(), 2u);
}

TEST_F(OrgTreeTest, LoadsRunThroughTheHooksOnceAndSwapWhole) {
  int loads = 0;
  // The first hook is called when people are wanted and no list is loaded. markEmployeesLoading
  // must return true before the load starts; it returns false once the list is there, as the last
  // line checks.
  OrgMemory::shared().setHooks({[&] {
                                  ++loads;
                                  if (OrgMemory::shared().markEmployeesLoading()) org->getEmployeeList();
                                },
                                {}});
  auto before = org->getEmpsByDeptID(2, 1);  // asks for the load, which runs inline here
  EXPECT_EQ(loads, 1);
  auto snapshot = OrgMemory::shared().employees();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->list.size(), 5u);
  org->getEmpsByDeptID(2, 1);
  EXPECT_EQ(loads, 1);  // loaded: not asked again
  ASSERT_TRUE(syncLinks({linkRecord(45, 3, "e45", "己")}));
  // Clearing drops the current list, so the next read asks for a load. The snapshot taken earlier
  // keeps its 5 people while the new list has 6.
  OrgMemory::shared().clearEmployees();
  org->getEmpsByDeptID(3, 1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(snapshot->list.size(), 5u);  // an older snapshot is untouched
  EXPECT_EQ(OrgMemory::shared().employees()->list.size(), 6u);
  EXPECT_FALSE(OrgMemory::shared().markEmployeesLoading());
}

TEST_F(OrgTreeTest, RobotsAndSpecialPeopleAreMarkedInMemory) {
  // The robot row must exist before the load, which sets the marks. Person 40 is offline in the
  // table, but as a robot he reads as status 0.
  exec("INSERT INTO robot(robot_id) VALUES(40)");
  org->getEmployeeList();
  auto robot = OrgMemory::shared().recordsOf(40);
  ASSERT_EQ(robot.size(), 1u);
  EXPECT_TRUE(robot[0]->isRobot());
  EXPECT_EQ(robot[0]->emp_status(), 0);
  auto special = OrgMemory::shared().recordsOf(44);
  ASSERT_EQ(special.size(), 1u);
  EXPECT_TRUE(special[0]->permission->hideState());
}

TEST_F(OrgTreeTest, ReadersKeepTheirSnapshotWhileAnotherThreadReloads) {
  // The first load is finished before the thread starts, so a reader finds a list from the
  // beginning.
  org->getEmployeeList();
  std::thread loader([&] {
    for (int i = 0; i < 5; ++i) org->getEmployeeList();
  });
  for (int i = 0; i < 20; ++i) {
    auto snapshot = OrgMemory::shared().employees();
    ASSERT_TRUE(snapshot);
    // Each reload replaces the list as a whole, so a reader sees 5 people whether he gets the old
    // list or the new one, and never a list half filled.
    EXPECT_EQ(snapshot->list.size(), 5u);
    EXPECT_EQ(ids(org->getEmpsByDeptID(2, 1)).size(), 5u);
  }
  loader.join();
}

}  // namespace
}  // namespace store::testing
