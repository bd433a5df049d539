#include "platform/media/ui/demo_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/application.h"
#include "platform/home.h"
#include "platform/media/capture_devices.h"
#include "platform/media/location.h"
#include "platform/media/tests/demo_media.h"
#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"
#include "platform/test_clock.h"

namespace platform::media {
namespace {

class DemoDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = AppHome::bundleRoot();
    const std::string demo = demoMedia("");
    AppHome::setBundleRoot(demo.substr(0, demo.find("/VESKBundle.bundle/")));
  }
  void TearDown() override {
    AppHome::setBundleRoot(previousBundle_);
    PhotoLibraryScript::shared().resetForTesting();
    MediaDevices::shared().resetForTesting();
    ImagePickerController::resetForTesting();
    LocationScript::shared().reset();
    Application::shared().resetForTesting();
  }
  ScopedManualClock clock_;
  std::string previousBundle_;
};

TEST_F(DemoDevicesTest, LaunchFillsTheStandInsFromTheBundle) {
  ASSERT_TRUE(installDemoDevices().isOk());
  EXPECT_EQ(PhotoLibraryScript::shared().folder(), demoMedia("CameraRoll"));
  EXPECT_TRUE(MediaDevices::shared().isSourceTypeAvailable(PickerSourceType::Camera));
  ImagePickerController picker;
  ASSERT_TRUE(picker.captureAnswer());
  EXPECT_EQ(picker.captureAnswer()->picture.pixelWidth(), 320);
  picker.setMediaTypes({kMediaTypeMovie});
  EXPECT_EQ(picker.captureAnswer()->moviePath, demoMedia("CameraRoll/MOV_0005.mp4"));
  ASSERT_TRUE(LocationScript::shared().fixture());
  EXPECT_EQ(LocationScript::shared().fixture()->userPosition, (Coordinate{39.915, 116.404}));
  EXPECT_TRUE(Application::shared().canOpenURL("iosamap://navi"));
}

}  // namespace
}  // namespace platform::media
