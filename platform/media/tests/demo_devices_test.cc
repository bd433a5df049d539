#include "platform/media/ui/demo_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/application.h"
#include "platform/home.h"
#include "platform/media/address_book.h"
#include "platform/media/capture_devices.h"
#include "platform/media/location.h"
#include "platform/media/tests/demo_media.h"
#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace platform::media {
namespace {

class DemoDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = AppHome::bundleRoot();
    const std::string demo = demoMedia("");
    // Cuts the path down to the folder that holds the bundle:
    // "./resources/VESKBundle.bundle/DemoMedia/" becomes "./resources".
    AppHome::setBundleRoot(demo.substr(0, demo.find("/VESKBundle.bundle/")));
  }
  void TearDown() override {
    // The bundle root is global as well, so the value saved in SetUp is put back for the tests
    // that follow.
    AppHome::setBundleRoot(previousBundle_);
    PhotoLibraryScript::shared().resetForTesting();
    MediaDevices::shared().resetForTesting();
    ImagePickerController::resetForTesting();
    LocationScript::shared().reset();
    Application::shared().resetForTesting();
    AddressBookScript::shared().resetForTesting();
  }
  ScopedTestHome home_;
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
  // The same picker answers with the 320-pixel picture by default and with the movie file once its
  // media types ask for movies.
  picker.setMediaTypes({kMediaTypeMovie});
  EXPECT_EQ(picker.captureAnswer()->moviePath, demoMedia("CameraRoll/MOV_0005.mp4"));
  ASSERT_TRUE(LocationScript::shared().fixture());
  EXPECT_EQ(LocationScript::shared().fixture()->userPosition, (Coordinate{39.915, 116.404}));
  EXPECT_TRUE(Application::shared().canOpenURL("iosamap://navi"));
  // The demo people, with 2, 5 and no numbers, join the empty book once.
  ASSERT_TRUE(installDemoDevices().isOk());
  auto book = AddressBook::open();
  ASSERT_TRUE(book.ok());
  const auto people = book.value()->allPeople();
  // Still three people after two installs. The phone counts below also pin their order in the
  // book.
  ASSERT_EQ(people.size(), 3u);
  EXPECT_EQ(people[0].lastName + people[0].firstName, "陈建国");
  std::vector<std::size_t> numbers;
  for (const auto& p : people) numbers.push_back(p.phones.size());
  EXPECT_EQ(numbers, (std::vector<std::size_t>{2, 5, 0}));
}

}  // namespace
}  // namespace platform::media
