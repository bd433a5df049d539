// The in-memory people search (texts by kind, the exact / prefix / other
// order, one hit per link, the cap) and the department search.
#include <set>

#include "foundation/char_class.h"
#include "store/org_memory.h"
#include "store/tests/fixtures/org_test_support.h"

namespace store::testing {
namespace {

using platform::Value;

// Tests fill the tables first and then call getEmployeeList, because the people search reads the
// list in memory and sees later table changes only after another load.
class OrgSearchTest : public OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    // The settings decide which fields a text of each kind is compared with. They are made before
    // any test loads the list or searches it.
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedGetEmpSimplePinyinToMemory(true);
    config.setNeedGetEmpAllPinyinToMemory(true);
    config.setSearchEmpByLetter(Value(7));
    config.setSearchEmpByNumber(Value(4));
    config.setSearchEmpBySpecialChar(Value(12));
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "总部"), deptRecord(2, 1, "研发"), deptRecord(3, 1, "市场")}));
  }
  // A person with the spellings and mobile set directly; sort orders the
  // in-memory list (higher first).
  void person(int id, int dept, const std::string& code, const std::string& name, const std::string& simple,
              const std::string& all, int sort, const std::string& mobile = "") {
    // The link is saved first because saving it writes the employee row; done the other way round,
    // it would replace the spellings and the mobile set by the UPDATE.
    ASSERT_TRUE(org->saveEmpDepts({linkRecord(id, dept, code, name, sort)}));
    exec("UPDATE employee SET emp_pinyin_simple='" + simple + "', emp_pinyin_all='" + all + "', emp_mobile='" +
         mobile + "' WHERE emp_id=" + std::to_string(id));
  }
  std::vector<int> search(const std::string& text) {
    auto hits = org->searchUserBy(text);
    // No result at all becomes -1, so that a text that was not searched differs from a search
    // without hits, which gives an empty list.
    return hits ? ids(*hits) : std::vector<int>{-1};
  }
};

// Each person can be reached through different fields, and the sorts 4 to 1 fix the list order.
// Person 10 matches zs by initials and by the code zs01, yet is expected once.
TEST_F(OrgSearchTest, TextsByKindSearchTheirFields) {
  foundation::uVarloConfig::getConfig().setSupportSearchByPhone(true);
  person(10, 2, "zs01", "张三", "zs", "zhangsan", 4, "13800001111");
  person(11, 3, "wang", "王五", "ww", "wangwu", 3, "13900002222");
  person(12, 3, "8801", "李四", "ls", "lisi", 2, "13700003333");
  person(13, 2, "#ops", "赵六", "zl", "zhaoliu", 1);
  org->getEmployeeList();
  struct Case {
    std::string text;
    std::int32_t kind;
    std::vector<int> expected;
  } cases[] = {
      {"zs", foundation::StringUtil::kSearchLetter, {10}},   // initials
      {"ZS", foundation::StringUtil::kSearchLetter, {10}},   // lower-cased first
      {"wu", foundation::StringUtil::kSearchLetter, {11}},   // full spelling
      {"wang", foundation::StringUtil::kSearchLetter, {11}}, // spelling and code: once
      {"880", foundation::StringUtil::kSearchNumber, {12}},  // code
      {"2222", foundation::StringUtil::kSearchNumber, {11}}, // any part of the mobile
      {"张", foundation::StringUtil::kSearchHanzi, {10}},
      {"李四", foundation::StringUtil::kSearchHanzi, {12}},
      {"#op", foundation::StringUtil::kSearchOther, {13}},
      {"qq", foundation::StringUtil::kSearchLetter, {}},
  };
  for (const auto& c : cases) {
    // The kind picks the fields to search, so it is checked on its own; a wrong kind then shows up
    // apart from a wrong match.
    EXPECT_EQ(foundation::StringUtil::getStringType(c.text), c.kind) << c.text;
    EXPECT_EQ(search(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(search(""), std::vector<int>{-1});  // kind 4: none
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(Value(3));
  // Two characters are below the minimum of 3, so no search is made. The lower-level call below
  // reports the same case as an empty list instead.
  EXPECT_EQ(search("zs"), std::vector<int>{-1});
  EXPECT_TRUE(org->getEmpsByNameOrPinyin("zs", foundation::StringUtil::kSearchTooShort).empty());
}

TEST_F(OrgSearchTest, ExactThenPrefixThenOtherAndOnePassNeverRepeatsAnother) {
  person(20, 2, "a20", "甲", "lzs", "lizhangsan", 9);
  person(21, 2, "a21", "乙", "zsh", "zhangshaohua", 8);
  person(22, 2, "a22", "丙", "zs", "zhangsan", 7);
  person(23, 2, "a23", "丁", "xx", "zs", 6);      // exact in the second pass
  person(24, 2, "a24", "戊", "zs", "zs", 5);      // both passes: found once
  person(25, 3, "a25", "己", "zs", "zhangsan", 4);  // hidden below
  exec("UPDATE department SET display_flag=1 WHERE dept_id=3");
  org->getEmployeeList();
  // Match quality goes before sort: 22 and 24 have the exact initials, 23 the exact full spelling,
  // 21 begins with zs, and 20 has it inside lzs and comes last in spite of the highest sort. Exact
  // hits of a later pass still precede prefix hits of an earlier one.
  EXPECT_EQ(search("zs"), (std::vector<int>{22, 24, 23, 21, 20}));
  // The taken marks are the search's own: a second search finds the same.
  EXPECT_EQ(search("zs"), (std::vector<int>{22, 24, 23, 21, 20}));
  // Initials keep letter case; the other fields do not.
  exec("UPDATE employee SET emp_pinyin_simple='ZS' WHERE emp_id=22");
  // Person 22 can now be found only inside his code, compared without regard to case. That moves
  // him from first place to last, behind 20, whose inside hit comes from the earlier pass over the
  // initials.
  exec("UPDATE employee SET emp_code='XZSX' WHERE emp_id=22");
  org->getEmployeeList();
  auto hits = org->getEmpsByNameOrPinyin("zs", foundation::StringUtil::kSearchLetter);
  EXPECT_EQ(ids(hits), (std::vector<int>{24, 23, 21, 20, 22}));
}

TEST_F(OrgSearchTest, APersonInTwoDepartmentsIsFoundOncePerDepartment) {
  ASSERT_TRUE(org->saveEmpDepts({linkRecord(30, 2, "two", "双岗", 1), linkRecord(30, 3, "two", "双岗", 1)}));
  org->getEmployeeList();
  org->getAllDeptId();
  auto hits = org->getEmpsByNameOrPinyin("双岗", foundation::StringUtil::kSearchHanzi);
  ASSERT_EQ(hits.size(), 2u);
  // Both links have sort 1, so the test compares the departments as a set and does not depend on
  // which hit comes first.
  std::set<std::string> depts = {hits[0]->parent_dept_list.get(), hits[1]->parent_dept_list.get()};
  EXPECT_EQ(depts, (std::set<std::string>{"研发", "市场"}));
  EXPECT_EQ(hits[0]->emp_level, 0);
  EXPECT_FALSE(hits[0]->isAddToSearchResult);
}

TEST_F(OrgSearchTest, TheCapOfOneHundredAppliesOnlyWhenSet) {
  std::vector<EmpDeptDL> links;
  // Starting at 1000 gives all codes four digits, so their text order is also their numeric order
  // and the first hit is cap1000.
  for (int i = 0; i < 150; ++i) links.push_back(linkRecord(100 + i, 2, "cap" + std::to_string(1000 + i), "人"));
  ASSERT_TRUE(org->saveEmpDepts(links));
  org->getEmployeeList();
  org->setLimitWhenSearchUser(true);
  auto capped = org->getEmpsByNameOrPinyin("cap", foundation::StringUtil::kSearchLetter);
  ASSERT_EQ(capped.size(), 100u);
  EXPECT_EQ(capped.front()->empCode.get(), "cap1000");
  // searchUserBy switches the limit off and leaves it off, so a caller who wants the cap has to
  // set it again before the next getEmpsByNameOrPinyin. That is why the last call returns all 150.
  EXPECT_EQ(search("cap").size(), 150u);  // the conversation search is never capped
  EXPECT_FALSE(org->limitWhenSearchUser());  // and it leaves the cap off
  EXPECT_EQ(org->getEmpsByNameOrPinyin("cap", foundation::StringUtil::kSearchLetter).size(), 150u);
}

TEST_F(OrgSearchTest, HitsAreCopiesAndTheSharedRecordsAreLeftAlone) {
  person(70, 2, "c70", "复制", "fz", "fuzhi", 1);
  org->getEmployeeList();
  org->getAllDeptId();
  auto shared = OrgMemory::shared().employees()->link(70, 2);
  ASSERT_TRUE(shared);
  // A level of 3 marks the shared record. The hit must show 0 and the shared record must keep 3,
  // which fails if the search hands out or changes the shared object.
  shared->emp_level = 3;
  auto hits = org->getEmpsByNameOrPinyin("fz", foundation::StringUtil::kSearchLetter);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].get(), shared.get());
  EXPECT_EQ(hits[0]->parent_dept_list.get(), "研发");
  EXPECT_EQ(hits[0]->emp_level, 0);
  EXPECT_EQ(shared->emp_level, 3);
  EXPECT_EQ(shared->parent_dept_list.get(), "");
}

// Person 400 has the highest sort and is met first, but zhangw lies inside his spelling
// lizhangwei. The 120 others begin with it and fill the cap of 100, so he is left out; without the
// cap he is last of 121.
TEST_F(OrgSearchTest, ACapFilledByPrefixHitsLeavesTheHitsInsideOut) {
  std::vector<EmpDeptDL> links;
  for (int i = 0; i < 120; ++i) links.push_back(linkRecord(200 + i, 2, "w" + std::to_string(1000 + i), "伟", 1));
  links.push_back(linkRecord(400, 2, "w400", "李伟", 5));  // first in the list, but found inside the field
  ASSERT_TRUE(org->saveEmpDepts(links));
  exec("UPDATE employee SET emp_pinyin_all='zhangwei' WHERE emp_id <> 400");
  exec("UPDATE employee SET emp_pinyin_all='lizhangwei' WHERE emp_id = 400");
  org->getEmployeeList();
  foundation::uVarloConfig::getConfig().setSearchEmpByLetter(Value(2));
  org->setLimitWhenSearchUser(true);
  auto capped = org->getEmpsByNameOrPinyin("zhangw", foundation::StringUtil::kSearchLetter);
  ASSERT_EQ(capped.size(), 100u);
  EXPECT_EQ(capped.front()->emp_id, 200);
  auto all = org->searchUserBy("zhangw");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 121u);
  EXPECT_EQ(all->back()->emp_id, 400);
}

TEST_F(OrgSearchTest, NamesConvertedAtSaveAreFoundBySpelling) {
  // The switch works at save time, so it has to be on before the links are saved. The three
  // spellings stored are the spaced one, the joined one and the initials.
  foundation::uVarloConfig::getConfig().setNeedCreateEmpPinyinByEmpName(true);
  ASSERT_TRUE(org->saveEmpDepts({linkRecord(40, 2, "e40", "张三"), linkRecord(41, 2, "e41", "王五")}));
  EXPECT_EQ(q("SELECT emp_pinyin || '|' || emp_pinyin_all || '|' || emp_pinyin_simple FROM employee WHERE "
              "emp_id=40"),
            "zhang san|zhangsan|zs");
  // The search does run here, hence an empty list and not -1.
  EXPECT_EQ(search("zs"), std::vector<int>{});  // nothing in memory yet
  org->getEmployeeList();
  EXPECT_EQ(search("zs"), std::vector<int>{40});
  EXPECT_EQ(search("wangw"), std::vector<int>{41});
}

TEST_F(OrgSearchTest, DepartmentSearchMatchesTheTextLiterally) {
  // SetUp has already saved departments 1 to 3 without spellings; the ones synced below get
  // theirs.
  foundation::uVarloConfig::getConfig().setNeedCreateDeptPinyinByDeptName(true);
  ASSERT_TRUE(syncDepts({deptRecord(4, 1, "研发%部", "R&D"), deptRecord(5, 1, "研发部", "Dev_Ops"),
                         deptRecord(6, 1, "隐藏研发")}));
  exec("UPDATE department SET dept_permission=1 WHERE dept_id=6");
  auto names = [](const std::vector<std::shared_ptr<Dept>>& depts) {
    std::vector<int> out;
    for (const auto& d : depts) out.push_back(d->dept_id);
    return out;
  };
  EXPECT_EQ(names(org->getDeptByNameOrPinyin("研发", foundation::StringUtil::kSearchHanzi)),
            (std::vector<int>{2, 4, 5}));
  // As a LIKE wildcard the percent sign would also let departments 2 and 5 match; taken literally,
  // it fits only the name that contains it.
  EXPECT_EQ(names(org->getDeptByNameOrPinyin("发%", foundation::StringUtil::kSearchHanzi)), std::vector<int>{4});
  // Department 2 was saved before the spelling switch: no spelling.
  EXPECT_EQ(names(org->getDeptByNameOrPinyin("yanfa", foundation::StringUtil::kSearchLetter)),
            (std::vector<int>{4, 5}));
  // The English name is searched too, without regard to case. Here the underscore is part of
  // Dev_Ops, while in the next text it must not stand for the v of Dev.
  EXPECT_EQ(names(org->getDeptByNameOrPinyin("dev_o", foundation::StringUtil::kSearchLetter)), std::vector<int>{5});
  EXPECT_EQ(names(org->getDeptByNameOrPinyin("de_", foundation::StringUtil::kSearchLetter)), std::vector<int>{});
  EXPECT_TRUE(org->getDeptByNameOrPinyin("研发", foundation::StringUtil::kSearchNumber).empty());
}

TEST_F(OrgSearchTest, LookupsByCodeInMemoryAndInTheTable) {
  person(50, 2, "Ada", "阿达", "ad", "ada", 1);
  foundation::testing::LogCapture logs;
  // Before the list is loaded, the memory lookup gives null and logs that there is no employee
  // data. The lookup by account falls back to the table, so it already finds 50.
  EXPECT_EQ(org->getEmpFromMemoryByEmpCode("ada"), nullptr);
  EXPECT_TRUE(logs.contains("内存中还没有员工数据"));
  EXPECT_EQ(org->getEmpIdByUserAccount("ADA"), 50);  // from the table
  EXPECT_EQ(org->getEmpIdByUserAccount("nobody"), -1);
  org->getEmployeeList();
  auto found = org->getEmpFromMemoryByEmpCode("ADA");
  ASSERT_TRUE(found);
  // The record found by code comes back already selected.
  EXPECT_TRUE(found->isSelected);
  EXPECT_EQ(org->getEmpIdByUserAccount("aDa"), 50);  // from memory
  EXPECT_EQ(org->getEmpIdByUserAccount("nobody"), -1);
  EXPECT_EQ(org->getEmpByUserAccount("ADA")->emp_id, 50);
  EXPECT_EQ(org->getEmpByUserAccount("nobody"), nullptr);
}

TEST_F(OrgSearchTest, TheDepartmentLineOfAHitInThePlahuBuild) {
  ASSERT_TRUE(org->saveEmpDepts({linkRecord(60, 2, "p60", "双岗"), linkRecord(60, 3, "p60", "双岗"),
                                 linkRecord(61, 3, "p61", "单岗")}));
  org->getEmployeeList();
  org->getAllDeptId();
  Emp two;
  two.setEmpId(60);
  // Only the id is set on the Emp; the call fills in its department line. In contrast to the
  // search, which gives one hit per link, the names of both departments are joined with a comma,
  // in either order.
  org->setPlahuEmpDept(two);
  const std::string line = two.parent_dept_list.get();
  EXPECT_TRUE(line == "研发,市场" || line == "市场,研发") << line;
  Emp one;
  one.setEmpId(61);
  org->setPlahuEmpDept(one);
  EXPECT_EQ(one.parent_dept_list.get(), "市场");
  Emp nobody;
  nobody.setEmpId(404);
  org->setPlahuEmpDept(nobody);
  // An unknown id leaves the line empty.
  EXPECT_EQ(nobody.parent_dept_list.get(), "");
}

}  // namespace
}  // namespace store::testing
