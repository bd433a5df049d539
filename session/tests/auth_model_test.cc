// The rights model: bits counted from 1 (shift modulo 32), the three flags
// and the mass-message limit.
#include "session/auth_model.h"

#include <gtest/gtest.h>

namespace session {
namespace {

class AuthModelTest : public ::testing::Test {
 protected:
  void TearDown() override { AuthModel::getModel().reset(); }
};

TEST_F(AuthModelTest, BitsAndFlagsFollowTheMask) {
  struct Case {
    std::uint32_t mask;
    int bit;
    bool set;
    bool yhbh, yhwy, vosp;
  };
  const Case cases[] = {
      {64, 7, true, true, false, false},      // bit 7 is the value 64
      {63, 7, false, false, false, false},
      {128, 8, true, false, true, false},
      {256, 9, true, false, false, true},
      {0x1C0, 1, false, true, true, true},
      {1, 33, true, false, false, false},     // shift 32 wraps to bit 1
      {0xFFFF, 17, false, true, true, true},  // the field has 16 bits
      {0x8000, 16, true, false, false, false},
  };
  auto& m = AuthModel::getModel();
  for (const Case& c : cases) {
    m.setAuth(c.mask);
    EXPECT_EQ(m.checkBit(c.bit), c.set) << c.mask << " bit " << c.bit;
    EXPECT_EQ(m.canYHBY(), c.yhbh) << c.mask;
    EXPECT_EQ(m.canYHWY(), c.yhwy) << c.mask;
    EXPECT_EQ(m.canVOSP(), c.vosp) << c.mask;
    EXPECT_EQ(m.auth(), c.mask);
  }
}

TEST_F(AuthModelTest, MaxMassRecipientsReadsKeyEightOrZero) {
  auto& m = AuthModel::getModel();
  m.applyLogin(128, {{"1", "500"}, {"2", "20971520"}, {"8", "300"}});
  EXPECT_EQ(m.maxYHWY(), 300);
  m.applyLogin(128, {{"1", "500"}});  // a later answer without the pair
  EXPECT_EQ(m.maxYHWY(), 0);
  m.setAuthDic({{"8", "lots"}});
  EXPECT_EQ(m.maxYHWY(), 0);
  EXPECT_TRUE(m.canYHWY());  // a login replaces values, nothing clears them
}

TEST(UserInfoDisplayModelTest, KeepsTheLastValue) {
  UserInfoDisplayModel::getModel().setIDisplay(-3);
  EXPECT_EQ(UserInfoDisplayModel::getModel().iDisplay(), -3);
  UserInfoDisplayModel::getModel().setIDisplay(0);
}

}  // namespace
}  // namespace session
