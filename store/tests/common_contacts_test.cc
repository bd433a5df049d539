// The user's short lists: the flags of common contacts (own, company, both),
// common contacts in presence order, common departments, and the group
// kinds (fixed, common, recent ordinary groups).
#include "store/common_contacts.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/test_clock.h"
#include "store/merged_logo_store.h"
#include "store/tests/conv_test_support.h"
#include "store/user_data_sync_dao.h"

namespace store {
namespace {

using platform::Dictionary;

class CommonContactsTest : public testing::ConvStoreTest {
 protected:
  void TearDown() override {
    // Group rows start merged-logo builds in the background.
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return MergedLogoDAO::buildsInFlight() == 0; }, 10));
    ConvStoreTest::TearDown();
  }
  static CommonContactsDAO& lists() { return CommonContactsDAO::getDatabase(); }
  static UserDataDAO& data() { return UserDataDAO::getDatabase(); }
  void exec(const std::string& sql) { ASSERT_EQ(raw->exec(sql), "") << sql; }
  std::string flags() { return q("SELECT group_concat(emp_id||':'||is_default,' ') FROM (SELECT * FROM common_emp ORDER BY emp_id)"); }
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<Emp>>& people) {
    std::vector<std::string> out;
    for (const auto& e : people) out.push_back(std::to_string(e->emp_id) + (e->isDefaultCommonEmp ? "d" : ""));
    return out;
  }
  template <typename T>
  static std::vector<std::string> convIds(const std::vector<std::shared_ptr<T>>& convs) {
    std::vector<std::string> out;
    for (const auto& c : convs) out.push_back(c->conv_id);
    return out;
  }
};

TEST_F(CommonContactsTest, DefaultFlagsOfCommonContacts) {
  using Step = std::function<void(UserDataDAO&)>;
  const Step own = [](UserDataDAO& d) { d.addCommonEmp({"2002"}, false); };
  const Step company = [](UserDataDAO& d) { d.addDefalutCommonEmp({"2002"}); };
  const Step dropCompany = [](UserDataDAO& d) { d.removeAllDefaultCommonEmp(); };
  const Step dropOwn = [](UserDataDAO& d) { d.removeCommonEmp("2002"); };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* flags;  // "NULL": no row
    bool isDefault;
  } cases[] = {
      {"chosen by the user", {own}, "2002:0", false},
      {"a company default only", {company}, "2002:1", true},
      {"chosen, then made a default", {own, company}, "2002:2", true},
      {"a default, then chosen", {company, own}, "2002:2", true},
      {"both, defaults withdrawn: the user's choice stays", {own, company, dropCompany}, "2002:0", false},
      {"a default withdrawn: gone", {company, dropCompany}, "NULL", false},
      // The user choosing again keeps the company's side.
      {"both, chosen again", {own, company, own}, "2002:2", true},
      {"both, the user removes it: the default stays", {own, company, dropOwn}, "2002:1", true},
      {"a default the user removes: stays", {company, dropOwn}, "2002:1", true},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM common_emp");
    for (const Step& s : c.steps) s(data());
    EXPECT_EQ(flags(), c.flags) << c.what;
    EXPECT_EQ(data().isDefaultCommonEmp("2002"), c.isDefault) << c.what;
    EXPECT_EQ(data().isCommonEmp("2002"), std::string(c.flags) != "NULL") << c.what;
  }
}

TEST_F(CommonContactsTest, CommonContactsNeedADepartmentAndComeInPresenceOrder) {
  exec("INSERT INTO employee(emp_id,emp_name,emp_code) VALUES(4004,'Dee','dee'),(5005,'Eve','eve')");
  exec("UPDATE employee SET emp_code=lower(emp_name) WHERE emp_code IS NULL");
  // Ada online on a PC, Bob away, Cy online on a phone, Dee offline.
  exec("UPDATE employee SET emp_status=0, emp_login_type=3 WHERE emp_id=1001");
  exec("UPDATE employee SET emp_status=1, emp_login_type=3 WHERE emp_id=2002");
  exec("UPDATE employee SET emp_status=0, emp_login_type=1 WHERE emp_id=3003");
  exec("UPDATE employee SET emp_status=2, emp_login_type=3 WHERE emp_id IN (4004,5005)");
  // Bob is in two departments under different rights; Eve in none.
  exec("INSERT INTO emp_dept(emp_id,dept_id,emp_sort,permission) VALUES"
       "(4004,10,9,0),(3003,10,5,0),(2002,10,1,0),(2002,20,1,4),(1001,10,0,0)");
  data().addCommonEmp({"1001", "2002", "3003", "4004", "5005"}, false);
  data().addDefalutCommonEmp({"3003"});

  const auto people = lists().getAllCommonEmp();
  EXPECT_EQ(ids(people), (std::vector<std::string>{"1001", "2002", "2002", "3003d", "4004"}));
  ASSERT_EQ(people.size(), 5u);
  EXPECT_NE(people[1]->permission->hideState(), people[2]->permission->hideState());
  EXPECT_EQ(people[3]->storedEmpName(), "Cy");
}

TEST_F(CommonContactsTest, CommonDepartmentsThatExistByTheirOrder) {
  exec("INSERT INTO department(dept_id,dept_name,dept_name_eng,dept_sort) VALUES"
       "(10,'Zed','Zed-en',2),(20,'Alpha','Alpha-en',1),(30,'Beta','Beta-en',1)");
  data().addCommonDept({"10", "20", "99"});
  const auto depts = lists().getAllCommonDept();
  ASSERT_EQ(depts.size(), 2u);
  EXPECT_EQ(depts[0]->dept_id, 20);
  EXPECT_EQ(depts[0]->dept_name, "Alpha");
  EXPECT_EQ(depts[0]->deptNameEng, "Alpha-en");
  EXPECT_EQ(depts[1]->dept_id, 10);
  EXPECT_TRUE(lists().isCommonDept(10));
  EXPECT_FALSE(lists().isCommonDept(30));
  const auto dic = lists().getAllCommonDeptDic();
  EXPECT_EQ(dic.size(), 2u);
  EXPECT_EQ(dic["20"].stringValue(), "YES");
  EXPECT_FALSE(dic.contains("99"));
}

TEST_F(CommonContactsTest, TheQemraBuildListsTheUsersOwnDepartmentsFirst) {
  exec("INSERT INTO department(dept_id,dept_name,dept_sort) VALUES(10,'Ten',1),(20,'Twenty',2),(30,'Thirty',3)");
  exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(1001,30),(1001,20)");
  data().addCommonDept({"10", "20"});
  auto idsOf = [] {
    std::vector<int> out;
    for (const auto& d : lists().getAllCommonDept()) out.push_back(d->dept_id);
    return out;
  };
  EXPECT_EQ(idsOf(), (std::vector<int>{10, 20}));
  useOwnMainBundle("QemraBundle");
  // 20 is common already: listed once, in its common place.
  EXPECT_EQ(idsOf(), (std::vector<int>{30, 10, 20}));
}

TEST_F(CommonContactsTest, GroupsByKind) {
  addConv("fixed-b", kConvTypeGroup);
  addConv("fixed-a", kConvTypeGroup);
  addConv("plain", kConvTypeGroup);
  addConv("2002", kConvTypeSingle);
  exec("UPDATE conversation SET group_type=1 WHERE conv_id LIKE 'fixed-%'");
  exec("UPDATE conversation SET conv_title='B' WHERE conv_id='fixed-b'");
  exec("UPDATE conversation SET conv_title='A' WHERE conv_id='fixed-a'");
  lists().addSystemGroupEmp({Dictionary{{"conv_id", "fixed-a"}, {"emp_id", 1001}, {"is_admin", 1}},
                             Dictionary{{"conv_id", "fixed-a"}, {"emp_id", 2002}, {"is_admin", 0}},
                             Dictionary{{"conv_id", "fixed-a"}, {"emp_id", 3003}, {"is_admin", 0}}});
  lists().deleteSystemGroupEmp(Dictionary{{"conv_id", "fixed-a"}, {"emp_id", 3003}});
  lists().setAdminOfSystemGroupEmp({Dictionary{{"conv_id", "fixed-b"}, {"emp_id", 1001}, {"is_admin", 0}}});

  const auto fixed = lists().getALlSystemGroup();
  EXPECT_EQ(convIds(fixed), (std::vector<std::string>{"fixed-a", "fixed-b"}));
  ASSERT_EQ(fixed.size(), 2u);
  EXPECT_EQ(fixed[0]->groupType, UserDataDAO::kFixedGroup);
  EXPECT_TRUE(lists().getALlCommonGroup().empty());
  EXPECT_TRUE(lists().isAdminOfConv("fixed-a"));
  EXPECT_FALSE(lists().isAdminOfConv("fixed-b"));
  EXPECT_EQ(q("SELECT group_concat(emp_id||':'||is_valid||':'||is_admin,' ') FROM "
              "(SELECT * FROM conv_emp WHERE conv_id='fixed-a' ORDER BY emp_id)"),
            "1001:0:1 2002:0:0 3003:1:0");
  EXPECT_EQ(lists().getGroupTypeValueByConvId("fixed-a"), CommonContactsDAO::kSendAsFixedGroup);
  EXPECT_EQ(lists().getGroupTypeValueByConvId("plain"), CommonContactsDAO::kSendAsGroup);

  lists().addCommonGroups({"plain"});
  EXPECT_EQ(convIds(lists().getALlCommonGroup()), std::vector<std::string>{"plain"});
}

TEST_F(CommonContactsTest, RecentOrdinaryGroupsNewestFirstAtMostAHundred) {
  std::string values;
  for (int i = 0; i < 105; ++i) {
    if (!values.empty()) values += ",";
    values += "('r" + std::to_string(i) + "',1,0,0," + std::to_string(1000 + i) + ")";
  }
  exec("INSERT INTO conversation(conv_id,conv_type,group_type,display_flag,last_msg_time) VALUES" + values);
  exec("UPDATE conversation SET display_flag=1 WHERE conv_id='r104'");  // not listed
  exec("UPDATE conversation SET group_type=2 WHERE conv_id='r103'");    // a common group
  const auto recent = lists().getRecentNormalGroups();
  ASSERT_EQ(recent.size(), 100u);
  EXPECT_EQ(recent.front()->conv_id, "r102");
  EXPECT_EQ(recent.back()->conv_id, "r3");
}

}  // namespace
}  // namespace store
