// The saves of a completed sync step against a golden table of derived
// values: sub-department lists, ancestor lists, path names and counts.
#include "store/orgsync_save.h"

#include <gtest/gtest.h>

#include "store/orgsync_files.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/tests/orgsync_tree_support.h"

namespace store::testing {
namespace {

using orgsync::makeDeptRecord;

// Bob's two links and Dee's place directly in Head make the expected counts differ from a plain
// count of people or of leaf departments.
class OrgSyncSaveTest : public OrgStoreTest {
 protected:
  // Head(1) > Stores(2) > North(4), Head > Finance(3); Ada 1001 in 2, Bob
  // 2002 in 2 and 3, Cy 3003 in 4, Dee 4004 in 1.
  void saveOrganisation() {
    ASSERT_TRUE(testing::saveTree(
        *org, {{1, 0, "Head", "HeadE"}, {2, 1, "Stores", "StoresE"}, {3, 1, "Finance", "FinanceE"}, {4, 2, "North", "NorthE"}}));
    // The departments are saved first, so the links find the tree over which their counts are
    // summed.
    ASSERT_TRUE(orgsync::saveEmpDepts(*org, {linkRecord(1001, 2, "ada", "Ada"), linkRecord(2002, 2, "bob", "Bob"),
                                             linkRecord(2002, 3, "bob", "Bob"), linkRecord(3003, 4, "cy", "Cy"),
                                             linkRecord(4004, 1, "dee", "Dee")}));
  }
};

TEST_F(OrgSyncSaveTest, DerivedValuesMatchTheGoldenTable) {
  saveOrganisation();
  // Sub-department lists start with the department itself and go depth first: 4 follows its parent
  // 2 before the sibling 3. Ancestor lists run from the root down and leave out the department, so
  // the root has NULL. Stores counts Ada, Bob and Cy from North, which makes 3; Head adds Bob's
  // Finance link and Dee for 5.
  const struct {
    int dept;
    const char* subDept;
    const char* parents;
    const char* path;
    const char* pathEng;
    const char* count;
  } golden[] = {
      {1, "1,2,4,3", "NULL", "Head", "HeadE", "5"},
      {2, "2,4", "1", "Head/Stores", "HeadE/StoresE", "3"},
      {3, "3", "1", "Head/Finance", "HeadE/FinanceE", "1"},
      {4, "4", "1,2", "Head/Stores/North", "HeadE/StoresE/NorthE", "1"},
  };
  for (const auto& g : golden) {
    SCOPED_TRACE(g.dept);
    EXPECT_EQ(col("sub_dept", g.dept), g.subDept);
    EXPECT_EQ(col("dept_parent_dept", g.dept), g.parents);
    EXPECT_EQ(col("dept_name_contain_parent", g.dept), g.path);
    EXPECT_EQ(col("dept_name_contain_parent_eng", g.dept), g.pathEng);
    EXPECT_EQ(col("emp_count", g.dept), g.count);
  }
}

TEST_F(OrgSyncSaveTest, HiddenLinksAreNotCountedAndDeletionsApply) {
  saveOrganisation();
  // The permission is written directly in SQL, which leaves the counts alone; the link save that
  // follows has to work them out again.
  exec("UPDATE emp_dept SET permission=1 WHERE emp_id=3003");
  ASSERT_TRUE(orgsync::saveEmpDepts(*org, {[] {
                                      auto l = linkRecord(2002, 3, "bob", "Bob");
                                      l.updateType = orgsync::kUpdateDelete;
                                      return l;
                                    }()}));
  EXPECT_EQ(col("emp_count", 4), "0");
  EXPECT_EQ(col("emp_count", 2), "2");
  EXPECT_EQ(col("emp_count", 3), "0");
  // Five links less Cy's hidden one and Bob's deleted one leave 3: Ada and Bob in Stores, and Dee
  // in Head.
  EXPECT_EQ(col("emp_count", 1), "3");
  // A department deletion leaves the others' derived values whole.
  ASSERT_TRUE(orgsync::saveDepts(*org, {makeDeptRecord("3", "1", "Finance", "", orgsync::kUpdateDelete, "3", "")}));
  EXPECT_EQ(q("SELECT count(*) FROM department WHERE dept_id=3"), "0");
  // The deleted id must also vanish from the list stored on its ancestor, or lookups by that list
  // would still name department 3.
  EXPECT_EQ(col("sub_dept", 1), "1,2,4");
}

TEST_F(OrgSyncSaveTest, AFirstLoadThatFailsLeavesTheOrganisationAndItsIndexes) {
  saveOrganisation();
  // A plain index the load cannot build again over its rows: it drops the
  // plain indexes first and fails at the rebuild.
  exec("CREATE INDEX employee_overflow ON employee("
       "abs(CASE WHEN emp_id < 5000 THEN 0 ELSE -9223372036854775807 - 1 END))");
  // The snapshot joins index names, employee count and id sum, link count and a derived count, so
  // a missing index shows up as clearly as a lost or added row.
  auto state = [&] {
    return q("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name)") +
           q("SELECT count(*) || '/' || sum(emp_id) FROM employee") + q("SELECT count(*) FROM emp_dept") +
           col("emp_count", 1);
  };
  const std::string before = state();
  std::vector<EmpDeptDL> links;
  // Ids run from 5000 to 6199, so every new employee falls into the failing branch of the index.
  for (int i = 0; i < 1200; ++i) links.push_back(linkRecord(5000 + i, 4, "e" + std::to_string(i), "人"));
  EXPECT_FALSE(orgsync::saveEmpDepts(*org, links));
  // Equal snapshots mean that the rows were rolled back and the dropped indexes are there again.
  EXPECT_EQ(state(), before);
}

// The user's refresh: a complete list takes the place of the stored kind in
// one transaction, so a list that fails to save leaves the old rows.
TEST_F(OrgSyncSaveTest, ACompleteListReplacesTheKindAndAFailedOneLeavesIt) {
  saveOrganisation();
  // The list names only 1 and 2, so 3 and 4 go without any deletion record, and the derived list
  // of Head shrinks with them.
  ASSERT_TRUE(orgsync::saveDepts(*org, {makeDeptRecord("1", "0", "Head", "HeadE", 1, "1", ""),
                                        makeDeptRecord("2", "1", "Stores", "StoresE", 1, "2", "")},
                                 orgsync::SaveMode::ReplaceAll));
  EXPECT_EQ(q("SELECT group_concat(dept_id) FROM (SELECT dept_id FROM department ORDER BY dept_id)"), "1,2");
  EXPECT_EQ(col("sub_dept", 1), "1,2");

  // The same failing index is used again, this time to break a replacement after the old rows may
  // already have been removed.
  exec("CREATE INDEX employee_overflow ON employee("
       "abs(CASE WHEN emp_id < 5000 THEN 0 ELSE -9223372036854775807 - 1 END))");
  const std::string before = q("SELECT group_concat(emp_id) FROM (SELECT emp_id FROM employee ORDER BY emp_id)") +
                             q("SELECT count(*) FROM emp_dept");
  std::vector<EmpDeptDL> failing;
  for (int i = 0; i < 1200; ++i) failing.push_back(linkRecord(5000 + i, 2, "e" + std::to_string(i), "人"));
  // Were the removal and the insert separate transactions, the old employees would be gone at this
  // point.
  EXPECT_FALSE(orgsync::saveEmpDepts(*org, failing, orgsync::SaveMode::ReplaceAll));
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM (SELECT emp_id FROM employee ORDER BY emp_id)") +
                q("SELECT count(*) FROM emp_dept"),
            before);
  // With the index gone, the last part runs on the usual schema.
  exec("DROP INDEX employee_overflow");

  ASSERT_TRUE(orgsync::saveEmpDepts(*org, {linkRecord(2002, 2, "bob", "Bob")}, orgsync::SaveMode::ReplaceAll));
  // Everyone the list leaves out goes, but the user keeps his own row.
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM (SELECT emp_id FROM employee ORDER BY emp_id)"), "1001,2002");
  // Only the employee row of 1001 is spared; his link to Stores was not in the list and is
  // removed.
  EXPECT_EQ(q("SELECT group_concat(emp_id || ':' || dept_id) FROM emp_dept"), "2002:2");
}

TEST_F(OrgSyncSaveTest, ChangedEmployeesAreDeletedOrMarkedStale) {
  saveOrganisation();
  // All rows start as Y, so an N afterwards can only come from the save.
  exec("UPDATE employee SET emp_info_flag='Y'");
  // Type 3 removes the employee, while type 1 only marks the row as N, since the record carries an
  // id and no new details. Employee 1001 is not listed and has to keep Y.
  const auto saved = orgsync::saveChangedEmps(
      *org, {platform::Dictionary{{"emp_id", "3003"}, {"update_type", 3}},
             platform::Dictionary{{"emp_id", "2002"}, {"update_type", 1}},
             platform::Dictionary{{"emp_id", "4004"}, {"update_type", 1}}});
  EXPECT_EQ(saved.deleted, 1u);
  EXPECT_EQ(saved.changed, 2u);
  EXPECT_EQ(q("SELECT count(*) FROM employee WHERE emp_id=3003"), "0");
  EXPECT_EQ(q("SELECT emp_info_flag FROM employee WHERE emp_id=2002"), "N");
  EXPECT_EQ(q("SELECT emp_info_flag FROM employee WHERE emp_id=1001"), "Y");
}

TEST_F(OrgSyncSaveTest, RanksProfessionsAndAreas) {
  auto& dao = AdvanceQueryDAO::getDataBase();
  // The third value is used as the parent area, which places Town under area 7; the ranks and
  // professions pass 0.
  EXPECT_TRUE(orgsync::saveRpa(dao, orgsync::RpaKind::Rank, {{1, "Staff", 0}, {2, "Lead", 0}}));
  EXPECT_TRUE(orgsync::saveRpa(dao, orgsync::RpaKind::Prof, {{1, "Retail", 0}}));
  EXPECT_TRUE(orgsync::saveRpa(dao, orgsync::RpaKind::Area, {{7, "North", 0}, {8, "Town", 7}}));
  EXPECT_EQ(q("SELECT group_concat(rank_name) FROM rank"), "Staff,Lead");
  EXPECT_EQ(q("SELECT prof_name FROM profession WHERE prof_id=1"), "Retail");
  EXPECT_EQ(q("SELECT parent_area FROM area WHERE area_id=8"), "7");
}

}  // namespace
}  // namespace store::testing
