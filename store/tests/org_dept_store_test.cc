// Departments and their derived columns: sub-department lists, ancestor
// chains, path names and counts, on small fixture trees, including data
// that are not a tree (a missing parent, a parent cycle).
#include "store/tests/fixtures/org_test_support.h"

namespace store::testing {
namespace {

using platform::Dictionary;

// Adds nothing to OrgStoreTest; it gives these tests a suite name of their own.
class OrgDeptStoreTest : public OrgStoreTest {};

TEST_F(OrgDeptStoreTest, ThreeLevelsGetTheirListsChainsAndPaths) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A", "EA"), deptRecord(2, 1, "B", "EB"), deptRecord(3, 2, "C", "EC")}));
  // sub_dept begins with the department itself, while dept_parent_dept leaves it out and lists the
  // ancestors from the top down. A top department has no ancestors and holds NULL, not an empty
  // string.
  EXPECT_EQ(col("sub_dept", 1), "1,2,3");
  EXPECT_EQ(col("sub_dept", 2), "2,3");
  EXPECT_EQ(col("sub_dept", 3), "3");
  EXPECT_EQ(col("dept_parent_dept", 3), "1,2");
  EXPECT_EQ(col("dept_parent_dept", 2), "1");
  EXPECT_EQ(col("dept_parent_dept", 1), "NULL");
  EXPECT_EQ(col("dept_name_contain_parent", 3), "A/B/C");
  EXPECT_EQ(col("dept_name_contain_parent_eng", 3), "EA/EB/EC");
  EXPECT_EQ(col("dept_name_contain_parent", 1), "A");
  EXPECT_EQ(org->getDeptNameByID(3), "A/B/C");
  EXPECT_EQ(org->getParentDepts("3"), (std::vector<std::string>{"1", "2"}));
  std::vector<std::string> below;
  // Appends to the given vector and leaves out the starting department, unlike the sub_dept
  // column.
  org->getAllDeptsUnderDeptID("1", below);
  EXPECT_EQ(below, (std::vector<std::string>{"2", "3"}));
}

TEST_F(OrgDeptStoreTest, SubDepartmentsAreDepthFirstWithChildrenInAscendingId) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "R"), deptRecord(9, 1, "X"), deptRecord(4, 1, "Y"), deptRecord(5, 4, "Z"),
                         deptRecord(7, 9, "W")}));
  // Input order does not matter: 9 arrives before 4, yet 4 is visited first. Its child 5 follows
  // at once, before the walk goes on to 9 and its child 7.
  EXPECT_EQ(col("sub_dept", 1), "1,4,5,9,7");
}

// A top department keeps two names: dept_name holds the short form and its own path column the
// full one. Departments below build their path from the short form. A name that no rule matches,
// such as 普通公司, is stored unchanged.
TEST_F(OrgDeptStoreTest, TopLevelNamesAreShortenedAndPathsBelowBeginWithTheShortName) {
  struct Case {
    std::string full;
    std::string stored;
  } cases[] = {{"万达集团股份有限公司", "集团"},
               {"某某商业地产公司", "商业地产"},
               {"某某文化产业公司", "文化集团"},
               {"集团股份与商业地产", "集团"},  // first rule wins
               {"普通公司", "普通公司"}};
  int id = 10;
  for (const auto& c : cases) {
    // Each case takes a new top id from 11 on and a child 100 above it, so the trees of earlier
    // cases stay in the table without interfering.
    ++id;
    ASSERT_TRUE(syncDepts({deptRecord(id, 0, c.full), deptRecord(id + 100, id, "部")}));
    EXPECT_EQ(col("dept_name", id), c.stored) << c.full;
    EXPECT_EQ(col("dept_name_contain_parent", id), c.full);
    EXPECT_EQ(col("dept_name_contain_parent", id + 100), c.stored + "/部");
    // For a top department this returns the short name, although its path column holds the full
    // one.
    EXPECT_EQ(org->getDeptNameByID(id), c.stored);
  }
}

TEST_F(OrgDeptStoreTest, AMissingParentLeavesTheParentIdAndTheOwnName) {
  ASSERT_TRUE(syncDepts({deptRecord(5, 99, "Lone")}));
  // The chain keeps 99 although no such department exists, but a name cannot be found for it, so
  // the path consists of the own name alone.
  EXPECT_EQ(col("dept_parent_dept", 5), "99");
  EXPECT_EQ(col("dept_name_contain_parent", 5), "Lone");
  EXPECT_EQ(org->getDeptNameByID(5), "Lone");
  EXPECT_EQ(org->getDeptNameByID(404), std::nullopt);
}

TEST_F(OrgDeptStoreTest, AParentCycleEndsEveryWalk) {
  // 7 and 8 are each other's parent; 9 hangs below 8.
  ASSERT_TRUE(syncDepts({deptRecord(7, 8, "G"), deptRecord(8, 7, "H"), deptRecord(9, 8, "I")}));
  // Each walk stops at a department it has already visited. From 7 it reaches 8, whose children
  // are 7, already seen, and 9, which gives "7,8,9". Upward from 9 it meets 8, then 7, then 8
  // again and ends there; written from the top down that is "7,8".
  EXPECT_EQ(col("sub_dept", 7), "7,8,9");
  EXPECT_EQ(col("sub_dept", 8), "8,7,9");
  EXPECT_EQ(col("dept_parent_dept", 7), "8");
  EXPECT_EQ(col("dept_name_contain_parent", 7), "H/G");
  EXPECT_EQ(col("dept_parent_dept", 9), "7,8");
  EXPECT_EQ(col("dept_name_contain_parent", 9), "G/H/I");
  EXPECT_EQ(org->getDeptNameByID(9), "G/H/I");
  EXPECT_EQ(org->getDeptNameWithParentByDeptInfo(*org->searchDept("9")), "G/H/I");
  // A department that is its own parent.
  ASSERT_TRUE(syncDepts({deptRecord(20, 20, "Self")}));
  EXPECT_EQ(col("sub_dept", 20), "20");
  EXPECT_EQ(org->getDeptNameByID(20), "Self");
  // Hiding also climbs through the parents, so it has to come to an end on the same cycle.
  org->hideDeptAndSubDept(9);
  EXPECT_EQ(col("display_flag", 9), "0");
}

TEST_F(OrgDeptStoreTest, ABatchDeletesFirstThenReplacesTheOthers) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A"), deptRecord(2, 1, "B")}));
  exec("INSERT INTO emp_dept(emp_id, dept_id) VALUES(50, 2)");
  foundation::testing::LogCapture logs;
  // The trailing 3 marks the record of department 2 as a deletion. The other two are written as
  // additions or replacements, which is why the log counts 2 and 1.
  ASSERT_TRUE(org->addDept({deptRecord(2, 1, "B", "", 0, 3), deptRecord(1, 0, "A2"), deptRecord(3, 1, "C")}));
  EXPECT_TRUE(logs.contains("addorupdate 2 ,delete 1"));
  EXPECT_EQ(q("SELECT count(*) FROM department WHERE dept_id=2"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE dept_id=2"), "1");  // left to the link sync
  EXPECT_EQ(col("dept_name", 1), "A2");
  // A record without sub_dept and without children keeps its own id.
  EXPECT_EQ(col("sub_dept", 3), "3");
}

TEST_F(OrgDeptStoreTest, DerivedStepsWriteNothingWhenTheirSwitchesAreOff) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setNeedCalculateDeptSubDept(false);
  config.setNeedCalculateDeptParentDept(false);
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A"), deptRecord(2, 1, "B")}));
  // With the switches off the columns keep what the plain insert gave them: the own id as sub_dept
  // and an empty path.
  EXPECT_EQ(col("sub_dept", 1), "1");
  EXPECT_EQ(col("dept_name_contain_parent", 2), "");
}

// One failing record does not undo the batch. The record whose id is not a number is logged and
// passed over, 1 and 2 are stored, and addDept still returns true.
TEST_F(OrgDeptStoreTest, BadRecordsAreSkippedAndTheRestOfTheBatchIsKept) {
  foundation::testing::LogCapture logs;
  ASSERT_TRUE(org->addDept({deptRecord(1, 0, "A"), Dictionary{{"dept_id", "x'); DROP TABLE department;--"},
                                                                {"dept_name", "bad"}},
                            deptRecord(2, 1, "B")}));
  EXPECT_TRUE(logs.contains("addDept sql 操作失败"));
  EXPECT_EQ(q("SELECT group_concat(dept_id) FROM department"), "1,2");
}

TEST_F(OrgDeptStoreTest, CompaniesHaveNoKey) {
  org->addCompany("7", "Acme");
  EXPECT_EQ(org->getCompanyNameBy("7"), "Acme");
  // Adding the same company again makes a second row instead of replacing the first. The lookup
  // answers only when exactly one row matches, so two rows give nothing, just as none do.
  org->addCompany("7", "Acme");
  EXPECT_EQ(org->getCompanyNameBy("7"), std::nullopt);
  EXPECT_EQ(org->getCompanyNameBy("8"), std::nullopt);
}

TEST_F(OrgDeptStoreTest, TheInMemoryTableAndItsReads) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A", "EA"), deptRecord(2, 1, "B"), deptRecord(3, 2, "C")}));
  EXPECT_TRUE(org->getChildDepts("2").empty());  // not loaded yet
  EXPECT_EQ(org->getParentDeptListName(2), "");
  // Loads the in-memory table. getChildDepts and getParentDeptListName read only from there and
  // return empty results until this has run, even though the rows are in the database.
  org->getAllDeptId();
  // The list starts with the department itself, as sub_dept does.
  EXPECT_EQ(org->getChildDepts("2"), (std::vector<std::string>{"2", "3"}));
  EXPECT_TRUE(org->getChildDepts("404").empty());
  auto table = OrgMemory::shared().departments();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->list.size(), 3u);
  EXPECT_FALSE(table->byId.at(2)->deptNameEng.has_value());  // empty stays absent
  EXPECT_EQ(org->getParentDeptListName(1), "A");
  foundation::LanUtil::setUserlanguage("en");
  EXPECT_EQ(org->getParentDeptListName(1), "EA");
  EXPECT_EQ(org->getParentDeptListName(2), "B");  // no English name: the name
}

TEST_F(OrgDeptStoreTest, ReadsForListsAndPickers) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A"), deptRecord(2, 1, "B"), deptRecord(3, 1, "Hidden")}));
  exec("UPDATE department SET dept_permission=1 WHERE dept_id=3");
  exec("INSERT INTO employee(emp_id, emp_name) VALUES(50, 'x')");
  exec("INSERT INTO emp_dept(emp_id, dept_id) VALUES(50, 2), (51, 2)");
  // The links were inserted directly, so the stored counts have to be worked out before they are
  // read.
  ASSERT_TRUE(org->updateDeptEmpCount());
  auto list = org->getDeptList();
  // Department 3 is left out of the list because of its permission, but it stays in the sub_dept
  // text of 1. The total of 1 covers its whole branch: both links of department 2 count, including
  // the one for 51.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->subDeptsStr, "1,2,3");
  EXPECT_EQ(list[0]->totalNum, 2);
  EXPECT_EQ(org->getDeptNumBy(2), 2);
  EXPECT_EQ(org->getDeptNumBy(404), 0);
  EXPECT_EQ(org->getDeptEmpCount(), 1);  // 51 has no employee row
  auto types = org->getTypeArray();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].type_name, "最近讨论组");
  EXPECT_EQ(types[1].type_id, 2);
  EXPECT_FALSE(org->getChooseArray().header.has_value());  // no recent contacts
}

TEST_F(OrgDeptStoreTest, TableOrderReadsKeepRowOrderWhateverIndexThePlannerPicks) {
  // Indexes that cover the reads would otherwise hand the rows over in
  // their own order (by name, by code).
  exec("CREATE INDEX by_name ON department(dept_name, emp_count, sub_dept, dept_permission)");
  exec("CREATE INDEX by_flag_and_code ON employee(emp_info_flag, emp_code)");
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "Zeta"), deptRecord(2, 1, "Alpha"), deptRecord(3, 1, "Mid")}));
  exec("INSERT INTO employee(emp_id, emp_code, emp_info_flag) VALUES(60, 'zz', 'N'), (61, 'aa', 'N')");
  std::vector<std::int32_t> ids;
  for (const auto& dept : org->getDeptList()) ids.push_back(dept->dept_id);
  // Taken from the index by_name the order would be 2, 3, 1, and by_flag_and_code would put 61
  // before 60.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(org->selectFirstNoDetailEmpId(), 60);
}

}  // namespace
}  // namespace store::testing
