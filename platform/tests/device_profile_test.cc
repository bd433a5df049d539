// Device profiles by name, as a run's configuration picks one.
#include "platform/device_profile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DeviceProfileTest, ProfilesByTheirNames) {
  struct Case {
    const char* name;
    double width;
    double height;
    double scale;
  } cases[] = {{"iPhone4s", 320, 480, 2}, {"iPhone5", 320, 568, 2}, {"iPhone6", 375, 667, 2},
               {"iPhone6Plus", 414, 736, 3}, {"iPad", 768, 1024, 2}};
  for (const auto& c : cases) {
    auto p = DeviceProfile::named(c.name);
    // The result is dereferenced on the next lines, so an unknown name has to end the test here.
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->screenWidth, c.width) << c.name;
    EXPECT_EQ(p->screenHeight, c.height) << c.name;
    EXPECT_EQ(p->scale, c.scale) << c.name;
  }
  EXPECT_EQ(DeviceProfile::named("iPad")->idiom, UserInterfaceIdiom::Pad);
  // Names match exactly. A different case, an added space, an unlisted model or an empty name
  // gives no profile, with no default put in its place.
  for (const char* unknown : {"", "iphone6", "iPhone 6", "iPhone7"}) EXPECT_FALSE(DeviceProfile::named(unknown)) << unknown;
}

}  // namespace
}  // namespace platform
