// The peer's salary model through the staff-API calls: slips only for a
// token that passed a check, never for another employee's number, and a
// password check that answers "6002" when wrong.
#include "subapps/business/pay/salary/tests/salary_test_support.h"

namespace business::testing {
namespace {

class SalaryPeerTest : public SalaryTest {
 protected:
  // The call's error code ("" on success) and its slips.
  std::string slipOf(const std::string& month, std::vector<KTWEmolumentDetailModel>* slips = nullptr) {
    std::optional<std::string> code;
    KTWNetManager::shareManager().request_Emolument_DetailByTime(month, [&](auto list, auto error) {
      code = error ? error->errorCode : "";
      if (slips && list) *slips = *list;
    });
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return code.has_value(); }, 10));
    return code.value_or("none");
  }
  std::string check(bool set, const std::string& digits) {
    std::optional<std::string> code;
    auto done = [&](auto answer, auto error) {
      code = error ? error->errorCode : (answer && !answer->empty() ? (*answer)[0] : "");
    };
    if (set) {
      KTWNetManager::shareManager().request_Emolument_SecretSetByPassword(digits, done);
    } else {
      KTWNetManager::shareManager().request_Emolument_SecretRightByPassword(digits, done);
    }
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return code.has_value(); }, 10));
    return code.value_or("none");
  }
};

TEST_F(SalaryPeerTest, SlipsOnlyAfterAPassedCheckAndOnlyTheTokensOwn) {
  // 20 May 2018: the newest month with a slip is April.
  EXPECT_EQ(testpeer::PeerSalary::newestMonth(), "201804");
  EXPECT_EQ(slipOf("201804"), "10002") << "no check passed yet";
  EXPECT_EQ(check(false, "135790"), "6002") << "no password set";
  EXPECT_EQ(check(true, "13579"), "10001") << "not six digits";
  EXPECT_EQ(check(true, "135790"), "success");
  std::vector<KTWEmolumentDetailModel> slips;
  EXPECT_EQ(slipOf("201804", &slips), "");
  ASSERT_EQ(slips.size(), 1u);
  EXPECT_EQ(slips[0].Xzze, "8000");
  // A month without a slip: an empty list.
  slips.clear();
  EXPECT_EQ(slipOf("201802", &slips), "");
  EXPECT_TRUE(slips.empty());
  // The slip lacking "sbgjj".
  EXPECT_EQ(slipOf("201801", &slips), "");
  ASSERT_EQ(slips.size(), 1u);
  EXPECT_FALSE(slips[0].sbgjj.has_value());
  // Another employee's number with this token: refused, no slip.
  foundation::UserDefaults::saveVESKEmpId("2002");
  slips.clear();
  EXPECT_EQ(slipOf("201804", &slips), "10001");
  EXPECT_TRUE(slips.empty());
  // Another employee's token sees only its own slips, after its own check.
  logInAs("wangfang", "wang1234", "vesk3e8b50", "2002");
  EXPECT_EQ(slipOf("201804"), "10002");
  EXPECT_EQ(check(false, "135790"), "success");
  EXPECT_EQ(slipOf("201804", &slips), "");
  ASSERT_EQ(slips.size(), 1u);
  EXPECT_EQ(slips[0].Xzze, "11000");
  // A wrong check withdraws the token's pass.
  EXPECT_EQ(check(false, "000000"), "6002");
  EXPECT_EQ(slipOf("201804"), "10002");
}

}  // namespace
}  // namespace business::testing
