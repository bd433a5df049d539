#include "foundation/phone_util.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"

namespace foundation {
namespace {

using PhoneUtil::PhoneMenuItem;
using PhoneUtil::PhoneNumbers;

class PhoneUtilTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    PhoneUtil::setDialer([this](const std::string& number) { dialled.push_back(number); });
  }
  void TearDown() override { PhoneUtil::setDialer(nullptr); }
  std::vector<std::string> dialled;
};

TEST_F(PhoneUtilTest, MenuOrderLabelsAndPictures) {
  const PhoneNumbers all{"010-1", "138", "020-2", "110"};
  const std::string tel = StringUtil::getLocalizableString("chats_talksession_tel");
  const std::string mobile = StringUtil::getLocalizableString("chats_talksession_mobile");
  EXPECT_EQ(PhoneUtil::phoneMenuItems(all),
            (std::vector<PhoneMenuItem>{{tel + ": 010-1", "010-1", ""},
                                        {mobile + ": 138", "138", "action_icon"},
                                        {"宅电: 020-2", "020-2", "action_icon"},
                                        {"紧急: 110", "110", "action_icon"}}));
  EXPECT_EQ(PhoneUtil::phoneMenuItems(PhoneNumbers{"", "", "020-2", ""}),
            (std::vector<PhoneMenuItem>{{"宅电: 020-2", "020-2", "action_icon"}}));
}

TEST_F(PhoneUtilTest, OneNumberIsDialledWithoutAMenu) {
  int menus = 0;
  PhoneUtil::showPopView(PhoneNumbers{"", "13800000000", "", ""}, [&](auto) { ++menus; });
  EXPECT_EQ(dialled, std::vector<std::string>{"13800000000"});
  EXPECT_EQ(menus, 0);

  std::vector<PhoneMenuItem> shown;
  PhoneUtil::showPopView(PhoneNumbers{"1", "2", "", ""}, [&](std::vector<PhoneMenuItem> items) { shown = items; });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(dialled.size(), 1u);
  PhoneUtil::callTelNum(shown[1]);
  EXPECT_EQ(dialled.back(), "2");

  PhoneUtil::showPopView(PhoneNumbers{}, [&](auto) { ++menus; });
  EXPECT_EQ(menus, 0);
}

TEST_F(PhoneUtilTest, ButtonNeedsANumberAndVisibleDetails) {
  const PhoneNumbers one{"", "", "", "110"};
  EXPECT_TRUE(PhoneUtil::needDisplayPhoneButton(one, {}));
  EXPECT_FALSE(PhoneUtil::needDisplayPhoneButton(PhoneNumbers{}, {}));
  EXPECT_FALSE(PhoneUtil::needDisplayPhoneButton(one, {true, false, false}));
  EXPECT_FALSE(PhoneUtil::needDisplayPhoneButton(one, {false, true, false}));
  EXPECT_FALSE(PhoneUtil::needDisplayPhoneButton(one, {false, false, true}));
}

}  // namespace
}  // namespace foundation
