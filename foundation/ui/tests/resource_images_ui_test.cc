/*
 * Checks how picture names become images, both by screen scale and by the bundle searched. The
 * first test runs against the shipped icons and changes the device profile between lookups; the
 * second swaps in an empty bundle and puts one icon beside it in the directory above. A name found
 * in neither place gives a null image rather than a failure.
 */
#include "foundation/ui/resource_images_ui.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/files.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::LogCapture;

// Path of an icon in the shipped bundle, used as the source for a copy.
std::string shippedIcon(const std::string& file) {
  return testing::resourcesRoot() + "/VESKBundle.bundle/" + file;
}

TEST_F(FoundationTest, PicturesFromTheBuildBundleFollowTheScreen) {
  // The profiles in this test nest: a later one takes over for the lookups after it, and they are
  // undone in reverse order when the test ends.
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone6());
  platform::ui::Image pdf = StringUtil::getImageByResName("chat_files_pdf");
  ASSERT_FALSE(pdf.isNull());
  EXPECT_EQ(pdf.scale(), 2);
  // 80 pixels at scale 2 make a 40-point icon.
  EXPECT_EQ(pdf.pixelWidth(), 80);

  // The 4s takes the plain name first, and its 2x screen reads that file's
  // 2x variant, as the phone's loader does; a 1x screen reads the plain file.
  platform::ScopedDeviceProfile small(platform::DeviceProfile::iPhone4s());
  platform::ui::Image plain = StringUtil::getImageByResName("chat_files_pdf.png");
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain.scale(), 2);
  platform::DeviceProfile oneX = platform::DeviceProfile::iPhone4s();
  oneX.scale = 1;
  platform::ScopedDeviceProfile lowResolution(oneX);
  plain = StringUtil::getImageByResName("chat_files_pdf.png");
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain.scale(), 1);

  // The upper-case extension still finds an icon.
  EXPECT_FALSE(StringUtil::getFileDefaultImage("Q3.PDF").isNull());
}

TEST_F(FoundationTest, TheMainBundleIsTheFallBack) {
  const std::string bundle = useOwnMainBundle("EmptyBundle");
  // The parent directory of the returned bundle path, where the fallback looks.
  const std::string root = bundle.substr(0, bundle.rfind('/'));
  ASSERT_TRUE(platform::copyItem(shippedIcon("chat_files_zip.png"), root + "/icon.png").isOk());

  LogCapture log;
  EXPECT_FALSE(StringUtil::getImageByResName("icon").isNull());
  // Compared whole, so a hit in the fallback logs just the miss in the custom bundle. A name
  // missing from both also logs the "mainbundle" line, as below.
  EXPECT_EQ(log.text(), "StringUtil::getImageByResName customBundle resName is icon\n");
  EXPECT_FALSE(MHFileTool::imageWithResourcesName("icon.png").isNull());

  EXPECT_TRUE(StringUtil::getImageByResName("nowhere").isNull());
  EXPECT_TRUE(log.contains("mainbundle resName is nowhere"));
  EXPECT_TRUE(StringUtil::getImageByResName("").isNull());
  EXPECT_TRUE(StringUtil::getFileDefaultImage("a.pdf").isNull()) << "this bundle has no icons";
}

}  // namespace
}  // namespace foundation
