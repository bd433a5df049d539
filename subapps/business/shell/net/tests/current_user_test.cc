// The current user read afresh from the messenger's defaults and session,
// and the portal delegate's shared flag.
#include "subapps/business/shell/net/current_user.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "foundation/user_defaults.h"
#include "platform/testsupport/scoped_home.h"
#include "store/emp.h"

namespace business {
namespace {

namespace UD = foundation::UserDefaults;
using connection::conn;

// Checks that the current-user getters follow the places they read from: the saved defaults, the
// connection's user code and its logged-in employee record. The tests write to one of these and
// read it back through UserinfoUtil with no refresh in between. The code and the employee sit on
// the shared connection object, so TearDown empties both for the next test. A last test covers the
// portal delegate, which is shared in the same way.
class CurrentUserTest : public ::testing::Test {
 protected:
  void TearDown() override {
    conn::getConn().user_code.set("");
    conn::getConn().loginConn().setCurUser(nullptr);
  }
  platform::ScopedTestHome home_;
};

TEST_F(CurrentUserTest, ReadsEveryValueAtEachCall) {
  // With nothing saved and no employee set, the texts come as "" and the sex as 0, so callers get
  // a value even before a login.
  EXPECT_EQ(UserinfoUtil::getVESKToken(), "");
  EXPECT_EQ(UserinfoUtil::getEmpID(), "");
  EXPECT_EQ(UserinfoUtil::getEmpTitle(), "");
  EXPECT_EQ(UserinfoUtil::getEmpSex(), 0);
  UD::saveVESKToken("t1");
  UD::saveVESKEmpId("2001");
  UD::saveVESKEmpName("李明");
  EXPECT_EQ(UserinfoUtil::getVESKToken(), "t1");
  EXPECT_EQ(UserinfoUtil::getEmpID(), "2001");
  EXPECT_EQ(UserinfoUtil::getEmpName(), "李明");
  UD::saveVESKToken("t2");  // another user: nothing was kept
  EXPECT_EQ(UserinfoUtil::getVESKToken(), "t2");

  auto emp = std::make_shared<store::Emp>();
  emp->deptName = std::string("北区门店");
  emp->emp_mail = std::string("li.ming@example.com");
  emp->emp_sex = 1;
  conn::getConn().loginConn().setCurUser(emp);
  EXPECT_EQ(UserinfoUtil::getEmpTitle(), "北区门店");
  EXPECT_EQ(UserinfoUtil::getEmpMail(), "li.ming@example.com");
  EXPECT_EQ(UserinfoUtil::getEmpSex(), 1);
}

TEST_F(CurrentUserTest, EmployeeNumberDropsTheLastTwoCharacters) {
  const struct {
    const char* code;
    // The cut goes by length, not by content: "0020010001" loses its final "01" and leaves
    // "00200100". Codes of two characters or fewer give "".
    const char* number;
  } cases[] = {{"0020010001", "00200100"}, {"A5", ""}, {"7", ""}, {"", ""}};
  for (const auto& c : cases) {
    conn::getConn().user_code.set(c.code);
    EXPECT_EQ(UserinfoUtil::getUserCode(), c.code);
    EXPECT_EQ(UserinfoUtil::getUserCodeWithoutA5(), c.number) << c.code;
  }
}

TEST_F(CurrentUserTest, ThePortalDelegateIsSharedWithItsFlag) {
  BusinessPortalDelegate& one = BusinessPortalDelegate::shareInstance();
  // The delegate outlives this test, so its flag is remembered here and put back below.
  const auto before = one.refresh();
  one.setRefresh(5);
  EXPECT_EQ(&BusinessPortalDelegate::shareInstance(), &one);
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 5);
  one.setRefresh(before);
  EXPECT_EQ(one.subAppName(), "test");
  EXPECT_EQ(one.subAppBundleId(), "testBundleId");
}

}  // namespace
}  // namespace business
