/*
 * Checks what an employee record reports once its own fields are combined with the user language,
 * a name lookup callback, the bundle name and the store. The lookup is static, so tests that
 * install one reset it to null before they end, or it would outlive the local variables it
 * captures. The store-backed tests rely on the fixture's rows, in which 2002 is Bob. They follow a
 * record through id assignment, mapping from a row and import of an outside dictionary.
 */
#include "store/emp.h"

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "foundation/lan_util.h"
#include "store/tests/conv_test_support.h"
#include "store/zr_org_util.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::ConvStoreTest;

// The English name wins only when the language is English and that name is not empty; otherwise
// the plain name is shown, then the code. In Chinese the English name is no fallback: with an
// empty name, "Zhang" is passed over and "zs" is shown.
TEST(EmpTest, DisplayNameFollowsLanguageThenNameThenCodeWithoutTouchingTheStore) {
  struct Case {
    const char* language;
    const char* name;
    const char* eng;
    const char* code;
    const char* shown;
  } cases[] = {
      {"zh-Hans", "张三", "Zhang", "zs", "张三"},  {"en", "张三", "Zhang", "zs", "Zhang"},
      {"en", "张三", "", "zs", "张三"},            {"zh-Hans", "", "Zhang", "zs", "zs"},
      {"en", "", "", "zs", "zs"},
  };
  int lookups = 0;
  Emp::setNameLookup([&](const std::string&) -> std::optional<std::string> {
    ++lookups;
    // No case expects this text, so a lookup that was used would fail the name comparison as well
    // as the counter.
    return "stored";
  });
  for (const Case& c : cases) {
    foundation::LanUtil::setUserlanguage(c.language);
    Emp e;
    e.setEmp_name(c.name);
    e.empNameEng = c.eng;
    e.empCode = std::string(c.code);
    EXPECT_EQ(e.emp_name(), std::optional<std::string>(c.shown)) << c.language << "/" << c.name << "/" << c.eng;
    EXPECT_EQ(e.getEmpName(), e.emp_name());
  }
  EXPECT_EQ(lookups, 0);
  Emp::setNameLookup(nullptr);
}

// An answer of nullopt is not remembered, so two reads ask twice, each time with the id as decimal
// text. The stored name stays empty, which keeps a later successful lookup possible.
TEST(EmpTest, EmptyNamesAskTheLookupAtEveryCallAndKeepNothing) {
  std::vector<std::string> asked;
  Emp::setNameLookup([&](const std::string& id) -> std::optional<std::string> {
    asked.push_back(id);
    return std::nullopt;
  });
  Emp e;
  e.setEmpId(42);
  EXPECT_EQ(e.emp_name(), std::nullopt);
  EXPECT_EQ(e.emp_name(), std::nullopt);
  EXPECT_EQ(asked, (std::vector<std::string>{"42", "42"}));
  EXPECT_EQ(e.storedEmpName(), "");
  Emp::setNameLookup(nullptr);
}

// Whatever is assigned, be it text, an empty string or no value, the getter gives "0".
TEST(EmpTest, LogoAlwaysReadsZero) {
  for (std::optional<std::string> logo : {std::optional<std::string>("123"), std::optional<std::string>(""),
                                          std::optional<std::string>()}) {
    Emp e;
    e.setEmp_logo(logo);
    EXPECT_EQ(e.emp_logo(), "0");
  }
}

// The ids 5 and 12 tell the two orders apart, because as text "12" would sort before "5".
TEST(EmpTest, CompareByEmpIdIsNumeric) {
  Emp five, twelve;
  five.setEmpId(5);
  twelve.setEmpId(12);
  EXPECT_LT(five.compareByEmpId(twelve), 0);
  EXPECT_GT(twelve.compareByEmpId(five), 0);
  EXPECT_EQ(five.compareByEmpId(five), 0);
}

// With all bits clear the record can send and is not hidden, so a zero mask means no restriction.
TEST(EmpTest, NewRecordMayReceiveMessagesAndHidesNothing) {
  Emp e;
  ASSERT_NE(e.permission, nullptr);
  EXPECT_EQ(e.permission->permission(), "00000000");
  EXPECT_TRUE(e.permission->canSendMsg());
  EXPECT_FALSE(e.permission->isHidden());
  EXPECT_FALSE(e.isRobot());
}

TEST(EmpTest, PermissionBitsReadMostSignificantFirst) {
  // 1 + 4 + 8 is 13, written 00001101: the leftmost character stands for 128 and the rightmost for
  // 1. Sending was allowed with a zero mask and is denied here, so a set bit takes that right
  // away.
  PermissionModel p(1 | 4 | 8);
  EXPECT_EQ(p.permission(), "00001101");
  EXPECT_TRUE(p.isHidden());
  EXPECT_FALSE(p.isHidePartInfo());
  EXPECT_TRUE(p.hideState());
  EXPECT_FALSE(p.canSendMsg());
  EXPECT_FALSE(p.isHideAllInfo());
}

// The two characters of the name take three bytes each and so count as 6. The whole sum is 36 + 6
// + 1 + 5 + 2 + 1 = 51. The language is set first because emp_name() depends on it.
TEST(EmpTest, LengthCountsUtf8BytesOfTheTextsPlus36) {
  foundation::LanUtil::setUserlanguage("zh-Hans");
  Emp e;
  e.setEmp_name("张三");  // 6 bytes
  e.emp_mail = std::string("a@b.c");  // 5
  e.empCode = std::string("zs");     // 2
  e.empPinyinSimple = "z";           // 1
  EXPECT_EQ(e.getLength(), 36 + 6 + 1 /* "0" */ + 5 + 2 + 1);
}

class EmpBuildTest : public testing::StoreTest {};

TEST_F(EmpBuildTest, AppNoticeAccountsOnlyInPlahuAndTorvelinBuilds) {
  struct Case {
    const char* bundle;
    const char* code;
    bool notice;
  } cases[] = {
      {"PlaHuBundle", "TODO", true},     {"TORVELINBundle", "meeting", true}, {"PlaHuBundle", "Attendance", true},
      {"VESKBundle", "TODO", false},     {"PlaHuBundle", "", false},          {"PlaHuBundle", "todos", false},
      {"TORVELINBundle", "EMAIL", true},
  };
  for (const Case& c : cases) {
    useOwnMainBundle(c.bundle);
    Emp e;
    e.empCode = std::string(c.code);
    EXPECT_EQ(e.isAppNoticeAccount(), c.notice) << c.bundle << " " << c.code;
  }
}

class EmpStoreTest : public ConvStoreTest {};

// Neither record has a name or a code, so emp_name() turns to the store. Id 2002 is found there,
// while 9999 has no row and is shown as its own digits.
TEST_F(EmpStoreTest, NamelessRecordFindsItsNameInTheStoreOrFallsBackToTheId) {
  foundation::LanUtil::setUserlanguage("zh-Hans");
  Emp known, unknown;
  known.setEmpId(2002);
  unknown.setEmpId(9999);
  EXPECT_EQ(known.emp_name(), "Bob");
  EXPECT_EQ(unknown.emp_name(), "9999");
}

// Only setEmp_id checks the id against the robot table; setEmpId just assigns it. For a robot the
// values set below are overridden on reading, so status 2 reads as 0 and login type 1 as 3. The
// robot row must exist before the id is set.
TEST_F(EmpStoreTest, RobotIdsReadOnlineOnAPcOnlyThroughSetEmp_id) {
  ASSERT_EQ(raw->exec("INSERT INTO robot(robot_id) VALUES(5005)"), "");
  Emp checked, bulk, person;
  checked.setEmp_id(5005);
  bulk.setEmpId(5005);
  person.setEmp_id(2002);
  for (Emp* e : {&checked, &bulk, &person}) {
    e->setEmp_status(2);
    e->setLoginType(1);
  }
  EXPECT_TRUE(checked.isRobot());
  EXPECT_EQ(checked.emp_status(), 0);
  EXPECT_EQ(checked.loginType(), 3);
  EXPECT_FALSE(bulk.isRobot());
  EXPECT_EQ(bulk.emp_status(), 2);
  EXPECT_FALSE(person.isRobot());
  EXPECT_EQ(person.loginType(), 1);
}

TEST_F(EmpStoreTest, RowMapperPutsTheCodeWhereTheNameIsEmpty) {
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_info_flag,emp_status,emp_login_type) "
                      "VALUES(4004,'','dee','Y',1,3)"),
            "");
  auto e = dao().getEmpByDicData(dao().querySql("SELECT * FROM employee WHERE emp_id=4004").at(0));
  // The mapper writes the code into the stored name itself, unlike the display rule, which falls
  // back to the code only on reading.
  EXPECT_EQ(e->storedEmpName(), "dee");
  EXPECT_TRUE(e->info_flag);
  EXPECT_EQ(e->emp_status(), 1);
  EXPECT_EQ(e->loginType(), 3);
}

TEST_F(EmpStoreTest, OutsideRecordIsImportedOnceAndLinkedToTheDefaultDepartment) {
  struct Case {
    int id;
    int sex;
    // Only an incoming 0 becomes 1; both 1 and 2 become 0.
    int expectedSex;
  } cases[] = {{7001, 0, 1}, {7002, 1, 0}, {7003, 2, 0}};
  for (const Case& c : cases) {
    auto e = ZROrgUtil::getEmpByBQEmpDic(
        Dictionary{{"EMP_ID", c.id}, {"EMP_NAME", "N"}, {"EMP_SEX", c.sex}, {"EMP_CODE", "c"}});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->emp_sex, c.expectedSex);
    EXPECT_EQ(e->emp_status(), 2);
    EXPECT_EQ(q("SELECT dept_id FROM emp_dept WHERE emp_id=" + std::to_string(c.id)), "99999");
  }
  // An existing person is neither overwritten nor linked; the caller still
  // gets the record it handed over.
  auto again = ZROrgUtil::getEmpByBQEmpDic(Dictionary{{"EMP_ID", 2002}, {"EMP_NAME", "Other"}, {"EMP_SEX", 0}});
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->storedEmpName(), "Other");
  EXPECT_EQ(q("SELECT emp_name FROM employee WHERE emp_id=2002"), "Bob");
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE emp_id=2002"), "0");
  // Without a dictionary there is nothing to import, and the result is null.
  EXPECT_EQ(ZROrgUtil::getEmpByBQEmpDic(std::nullopt), nullptr);
}

}  // namespace
}  // namespace store
