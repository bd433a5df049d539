#include "settings/font_size_util.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"

namespace settings {
namespace {

class FontSizeUtilTest : public foundation::testing::FoundationTest {
 protected:
  void setBody(double size) {
    platform::DeviceProfile p = platform::DeviceProfile::golden();
    p.preferredBodyFontSize = size;
    device_.emplace(p);
  }
  std::optional<platform::ScopedDeviceProfile> device_;
};

TEST_F(FontSizeUtilTest, ChosenSizeSystemSizeOrSixteen) {
  struct Case {
    const char* custom;  // nullptr: key absent
    bool followSystem;
    double body;
    int size;
  };
  const Case cases[] = {
      {nullptr, false, 17, 16},  // nothing stored
      {"18", false, 17, 18},
      {"20", false, 17, 20},  // written by other means: taken as it is
      {"0", false, 17, 16},   // no usable size: the default, not a zero-point font
      {"abc", false, 17, 16},
      {"14", true, 23, 23},   // following the system wins over the stored size
      {nullptr, true, 17.5, 17},  // cut toward zero
  };
  for (const Case& c : cases) {
    setBody(c.body);
    if (c.custom) {
      foundation::UserDefaults::setStringValueWithKey("custom_font_size", platform::Value(std::string(c.custom)));
    } else {
      foundation::UserDefaults::setStringValueWithKey("custom_font_size", platform::Value());
    }
    foundation::UserDefaults::setStringValueWithKey("refer_os_font_size", platform::Value(c.followSystem));
    EXPECT_EQ(FontSizeUtil::getFontSize(), c.size) << (c.custom ? c.custom : "absent") << " " << c.followSystem;
    EXPECT_EQ(FontSizeUtil::getGroupInfoFontSize(), c.size - 2);
  }
}

TEST_F(FontSizeUtilTest, OnlyTheFourSizesAreStored) {
  const std::pair<int, const char*> cases[] = {{14, "14"}, {15, "16"}, {16, "16"}, {18, "18"}, {20, "16"}, {22, "22"}};
  for (const auto& [chosen, stored] : cases) {
    FontSizeUtil::setFontSize(chosen);
    EXPECT_EQ(foundation::UserDefaults::getStringValueForKey("custom_font_size").stringValue(), stored) << chosen;
  }
  FontSizeUtil::setReferOsFontSize(true);
  EXPECT_TRUE(FontSizeUtil::referOsFontSize());
  FontSizeUtil::setReferOsFontSize(false);
  EXPECT_FALSE(FontSizeUtil::referOsFontSize());
}

}  // namespace
}  // namespace settings
