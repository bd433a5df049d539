/*
 * Tests the people search by rank, business and city, and the temporary department trees built
 * from it, on a small fixed organisation. SetUp adds people and departments to the base fixture's
 * store and linkPeople ties them together; a test then builds a tree and compares it as one string
 * from tree(), or compares the ids found, in order. The expected counts and orders follow from the
 * fixture table, so changing its rows means working them out again in several tests. The last test
 * covers the saved reference lists.
 */
#include "store/advanced_query.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

// Only text known at build time reaches a query.
static_assert(std::is_constructible_v<ConstSql, const char*>);
static_assert(!std::is_constructible_v<ConstSql, std::string>);

// Departments (id, parent, path of ancestors, name, sort):
//   1 A (top)   2 B under 1   3 C under 1,2   4 D under 1
//   12 L (top)  13 M under 12
// People (id: department rank prof area, status):
//   1001: 3 r3 p1 a12   2002: 3 r5 p1 a12, also 4 r5 p1 a12
//   3003: 2 r3 p2 a12   4004: 2 r3 p1 a7    5005: 13 r3 p1 a12
// Everyone is online but 1001; ties go by id.
class AdvancedQueryTest : public testing::ConvStoreTest {
 protected:
  // The base SetUp must run first: it provides the store that addEmp and `raw` write to, and the
  // people 1001, 2002 and 3003, who are not added here.
  void SetUp() override {
    ConvStoreTest::SetUp();
    addEmp(4004, "Di");
    addEmp(5005, "Ed");
    for (const char* sql : {
             "INSERT INTO department(dept_id,dept_parent,dept_parent_dept,dept_name,dept_sort) VALUES"
             "(1,0,'','A',1),(2,1,'1','B',2),(3,2,'1,2','C',3),(4,1,'1','D',4),(12,0,'','L',5),(13,12,'12','M',6)",
             "UPDATE employee SET emp_status=2 WHERE emp_id=1001",
         }) {
      ASSERT_EQ(raw->exec(sql), "") << sql;
    }
    linkPeople(false);
  }
  // Writes the same links in list order or backwards, after emptying the table, so that a test can
  // show that a result does not depend on row order. The values are person, department, rank, prof
  // and area.
  void linkPeople(bool reversed) {
    std::vector<std::string> rows = {"(1001,3,3,1,12)", "(2002,3,5,1,12)", "(2002,4,5,1,12)",
                                     "(3003,2,3,2,12)", "(4004,2,3,1,7)",   "(5005,13,3,1,12)"};
    if (reversed) std::reverse(rows.begin(), rows.end());
    ASSERT_EQ(raw->exec("DELETE FROM emp_dept"), "");
    for (const auto& r : rows) {
      ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id,rank_id,prof_id,area_id) VALUES" + r), "");
    }
  }
  // Renders one tree, in department order, as id:parent:sub_dept:emp_count:path. "3:2:0:2:1,2" is
  // department 3 under 2 with two people and the path 1,2; "-" stands for a NULL path. In the
  // trees below, a department with people found directly in it has sub_dept 0 and its path, and
  // one present just as an ancestor has 1 and "-".
  std::string tree(const TempDeptTree& of) {
    return q("SELECT group_concat(dept_id||':'||dept_parent||':'||sub_dept||':'||emp_count||':'||"
             "ifnull(dept_parent_dept,'-'),' ') FROM (SELECT * FROM temp_department WHERE tree_id=" +
             std::to_string(of.key()) + " ORDER BY dept_id)");
  }
  std::string tree() { return tree(*t); }
  static std::vector<std::int32_t> idsOf(const std::vector<std::shared_ptr<Emp>>& emps) {
    std::vector<std::int32_t> out;
    for (const auto& e : emps) out.push_back(e->emp_id);
    return out;
  }

  // `aq` must stay above `t`: members are initialised in the order of declaration, and `t` is made
  // from it.
  AdvanceQueryDAO& aq = AdvanceQueryDAO::getDataBase();
  std::shared_ptr<TempDeptTree> t = aq.newTempTree();
};

TEST_F(AdvancedQueryTest, CriteriaAreTheConjunctionOfTheGivenLists) {
  struct Case {
    const char *rank, *business, *city;
    std::vector<std::int32_t> found;
  } cases[] = {
      {"", "", "", {}},                               // no list: nobody
      {"3,5", "", "12", {2002, 3003, 5005, 1001}},    // online first; 4004 is in area 7
      {"3", "1", "", {4004, 5005, 1001}},
      {"5", "", "7", {}},
      {"3,x", "", "", {}},                            // not ids: refused, nothing found
      {"3;DROP TABLE employee", "", "", {}},
  };
  // An empty list sets no limit as long as another one is given. In the second case 2002 appears
  // once despite two links, and 1001 comes last as the one person offline.
  for (const Case& c : cases) {
    auto found = aq.getResultByRank(c.rank, c.business, c.city);
    EXPECT_EQ(idsOf(found), c.found) << c.rank << "|" << c.business << "|" << c.city;
    EXPECT_EQ(aq.getAllNumFromResult(c.rank, c.business, c.city), static_cast<std::int32_t>(c.found.size()));
    auto chooser = aq.getChooseArrayByRank(c.rank, c.business, c.city);
    EXPECT_EQ(chooser.header.has_value(), !c.found.empty());
  }
  // Five employees left show that the text of the last case was not run as SQL.
  EXPECT_EQ(q("SELECT count(*) FROM employee"), "5");
  auto one = aq.getResultByRank("5", "", "")[0];
  // 2002 is linked to departments 3 and 4 yet carries department 1 here, so a row of the flat
  // result does not tell the person's own department.
  EXPECT_EQ(one->emp_dept, 1);
  EXPECT_EQ(one->emp_level, 1);
  EXPECT_EQ(aq.getChooseArrayByRank("5", "", "").header->type_name, "筛选结果");
}

TEST_F(AdvancedQueryTest, TheTreeCountsDistinctPeopleWhateverTheRowOrder) {
  // Found: 2 (3003, 4004), 3 (1001, 2002), 4 (2002), 13 (5005). 2 is both a
  // found department and the ancestor of 3; 2002 sits in 3 and in 4.
  const std::string want = "1:0:1:4:- 2:1:0:4:1 3:2:0:2:1,2 4:1:0:1:1 12:0:1:1:- 13:12:0:1:12";
  // Department 1 counts 4 people although five links lie below it, because 2002 counts once.
  ASSERT_TRUE(t->createTempDepts("3,5", "", ""));
  EXPECT_EQ(tree(), want);
  // In list order, 2 is named as the ancestor of 3 before its own people come; backwards its own
  // people come first. Both must give it sub_dept 0 and a count of 4.
  linkPeople(true);
  ASSERT_TRUE(t->createTempDepts("3,5", "", ""));
  EXPECT_EQ(tree(), want);

  auto top = t->getTempDeptInfoWithLevel("0", 0, true);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].dept_name, "A");
  EXPECT_EQ(top[0].totalNum, 4);
  EXPECT_EQ(top[0].subDeptsStr, "1");
  EXPECT_TRUE(top[0].isChecked);
  EXPECT_EQ(t->getEmpNumByParentDeptID("3"), 2);
  EXPECT_EQ(t->getEmpNumByParentDeptID("99"), 0);
  EXPECT_EQ(aq.getTempDeptEmpNum("3", "3,5", "", ""), 2);

  // A second search replaces the tree.
  ASSERT_TRUE(t->createTempDepts("", "2", ""));
  // Only 3003 has prof 2, so department 2 and its ancestor 1 remain with one person each; a
  // leftover 12 or 13 would show here.
  EXPECT_EQ(tree(), "1:0:1:1:- 2:1:0:1:1");
}

TEST_F(AdvancedQueryTest, PeopleBelowADepartmentMatchWholePathElementsOnly) {
  ASSERT_TRUE(t->createTempDepts("3,5", "", ""));
  struct Case {
    const char* dept;
    std::vector<std::int32_t> found;
  } cases[] = {{"1", {2002, 3003, 4004, 1001}},  // not 13, whose path "12" begins with 1
               {"2", {2002, 3003, 4004, 1001}},
               {"12", {5005}},
               {"4", {2002}}};
  for (const Case& c : cases) {
    auto found = t->getTempDeptEmpByParent(c.dept, true, "3,5", "", "");
    EXPECT_EQ(idsOf(found), c.found) << c.dept;
    // Each person carries the department asked for, not the linked one: 2002 found below 1 has
    // emp_dept 1.
    for (const auto& e : found) EXPECT_EQ(e->emp_dept, std::stoi(c.dept));
  }
  // Unlike the query above, this one takes direct links: 1001 has rank 3 too, but sits in 3 below
  // 2 and is left out. The level and the check flag passed in come back on the rows.
  auto inDept = t->getTempDeptEmpInfoWithLevel("2", 3, true, "3", "", "");
  EXPECT_EQ(idsOf(inDept), (std::vector<std::int32_t>{3003, 4004}));
  EXPECT_EQ(inDept[0].get()->emp_level, 3);
  EXPECT_TRUE(inDept[0]->isSelected);
}

TEST_F(AdvancedQueryTest, TheTreeOfListedPeople) {
  ASSERT_TRUE(t->createTempDeptsByEmpIdList("2002,5005"));
  // Here 2 is just an ancestor of 3, so it has sub_dept 1 and no path, where the rank search gave
  // it 0 and the path 1.
  EXPECT_EQ(tree(), "1:0:1:1:- 2:1:1:1:- 3:2:0:1:1,2 4:1:0:1:1 12:0:1:1:- 13:12:0:1:12");
  EXPECT_EQ(aq.getTempDeptEmpNumByEmpIdList("3", "1001,2002"), 2);
  EXPECT_EQ(idsOf(t->getTempDeptEmpInfoWithLevel("3", 2, false, "2002,4004")), (std::vector<std::int32_t>{2002}));
  // Text that is not an id list still answers true and empties the tree; group_concat over no rows
  // is NULL.
  ASSERT_TRUE(t->createTempDeptsByEmpIdList("nobody"));
  EXPECT_EQ(tree(), "NULL");
}

TEST_F(AdvancedQueryTest, EachScreensTreeIsItsOwn) {
  // A kept filter result and a list of chosen people built meanwhile.
  ASSERT_TRUE(t->createTempDepts("3,5", "", ""));
  // Both trees keep their rows in temp_department and are told apart by tree_id, so building this
  // one must not disturb `t`.
  auto chosen = aq.newTempTree();
  ASSERT_TRUE(chosen->createTempDeptsByEmpIdList("5005"));
  EXPECT_EQ(tree(), "1:0:1:4:- 2:1:0:4:1 3:2:0:2:1,2 4:1:0:1:1 12:0:1:1:- 13:12:0:1:12");
  EXPECT_EQ(tree(*chosen), "12:0:1:1:- 13:12:0:1:12");
  EXPECT_EQ(idsOf(t->getTempDeptEmpByParent("1", false, "3,5", "", "")).size(), 4u);
  EXPECT_EQ(chosen->getTempDeptInfoWithLevel("0", 0, false).size(), 1u);
  EXPECT_EQ(t->getEmpNumByParentDeptID("13"), 1);
  EXPECT_EQ(chosen->getEmpNumByParentDeptID("1"), 0);
  // A tree let go leaves nothing behind.
  const std::string key = std::to_string(chosen->key());
  // The key is read before this reset, since the pointer is empty afterwards. Letting go removes
  // the rows of that key and leaves the two top departments of `t`.
  chosen.reset();
  EXPECT_EQ(q("SELECT count(*) FROM temp_department WHERE tree_id=" + key), "0");
  EXPECT_EQ(t->getTempDeptInfoWithLevel("0", 0, false).size(), 2u);
}

TEST_F(AdvancedQueryTest, ReferenceListsSaveInOneTransaction) {
  EXPECT_TRUE(aq.saveArea({}));
  ASSERT_TRUE(aq.saveRank({Rank{5, "five"}, Rank{3, "three"}}));
  ASSERT_TRUE(aq.saveProf({Profession{1, "sales"}}));
  ASSERT_TRUE(aq.saveArea({Area{false, 12, 0, "Shanghai"}, Area{false, 7, 12, "Pudong"}}));
  auto ranks = aq.getrRankArray();
  EXPECT_EQ(ranks.header->type_name, "级别");
  EXPECT_TRUE(ranks.header->isExtended);
  ASSERT_EQ(ranks.rows.size(), 2u);
  // Saved as 5 and then 3 but read with 3 first, so the list does not keep the order of saving.
  EXPECT_EQ(ranks.rows[0].rankName, "three");
  EXPECT_EQ(aq.getrBusinessArray().rows[0].profName, "sales");
  // The argument is the parent area: 12 finds Pudong, but not Shanghai, whose own id is 12 and
  // whose parent is 0.
  auto cities = aq.getrCityArray(12);
  EXPECT_EQ(cities.header->type_name, "全部");
  ASSERT_EQ(cities.rows.size(), 1u);
  EXPECT_EQ(cities.rows[0].parentArea, 12);
  EXPECT_TRUE(aq.getrCityArray(7).rows.empty());

  // A second connection to the same file holds the write lock, so saveRank cannot write and must
  // answer false. The count after its COMMIT shows that nothing of the failed save was kept.
  testing::RawDb other(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite");
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
  EXPECT_FALSE(aq.saveRank({Rank{9, "nine"}}));
  ASSERT_EQ(other.exec("COMMIT"), "");
  EXPECT_EQ(q("SELECT count(*) FROM rank"), "2");
}

}  // namespace
}  // namespace store
