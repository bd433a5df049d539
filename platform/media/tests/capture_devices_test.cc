#include "platform/media/capture_devices.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runloop.h"
#include "platform/test_clock.h"

namespace platform::media {
namespace {

class CaptureDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override { MediaDevices::shared().resetForTesting(); }
  void TearDown() override { MediaDevices::shared().resetForTesting(); }
  ScopedManualClock clock_;
  MediaDevices& devices_ = MediaDevices::shared();
};

TEST_F(CaptureDevicesTest, DefaultIsAPhoneWithoutCameraAndNothingDetermined) {
  EXPECT_FALSE(devices_.isSourceTypeAvailable(PickerSourceType::Camera));
  EXPECT_TRUE(devices_.isSourceTypeAvailable(PickerSourceType::PhotoLibrary));
  EXPECT_EQ(devices_.cameraAuthorization(), AuthorizationStatus::NotDetermined);
  // The flags stand for rear and front, in that order. One front camera is enough to make the
  // Camera source available.
  devices_.setCameraDevices(false, true);
  EXPECT_TRUE(devices_.isSourceTypeAvailable(PickerSourceType::Camera));
  EXPECT_FALSE(devices_.isCameraDeviceAvailable(CameraDevice::Rear));
  EXPECT_TRUE(devices_.isCameraDeviceAvailable(CameraDevice::Front));
  devices_.setPhotoLibraryAvailable(false);
  EXPECT_FALSE(devices_.isSourceTypeAvailable(PickerSourceType::SavedPhotosAlbum));
  devices_.setCameraAuthorization(AuthorizationStatus::Limited);  // photos only
  EXPECT_EQ(devices_.cameraAuthorization(), AuthorizationStatus::Authorized);
}

TEST_F(CaptureDevicesTest, RequestsAnswerOnMainLaterOrNever) {
  std::vector<int> answers;
  devices_.setPhotosRequestAnswer(AuthorizationStatus::Limited);
  devices_.requestPhotosAuthorization([&](AuthorizationStatus s) {
    EXPECT_TRUE(isMainThread());
    answers.push_back(static_cast<int>(s));
  });
  devices_.setCameraRequestAnswer(AuthorizationStatus::Denied);
  devices_.requestCameraAccess([&](bool granted) { answers.push_back(granted ? 100 : 200); });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(devices_.photosAuthorization(), AuthorizationStatus::NotDetermined);
  VirtualTime::settle();
  // 4 is Limited as a number and 200 marks a refused camera request, so the list also checks that
  // answers come in the order of the requests.
  EXPECT_EQ(answers, (std::vector<int>{4, 200}));
  EXPECT_EQ(devices_.photosAuthorization(), AuthorizationStatus::Limited);
  EXPECT_EQ(devices_.cameraAuthorization(), AuthorizationStatus::Denied);

  // A decided state answers as it is; an undecided user never answers.
  devices_.requestCameraAccess([&](bool granted) { answers.push_back(granted ? 100 : 200); });
  // The first request left the state at Limited, which would be answered as decided. It has to go
  // back to NotDetermined for the missing answer to matter.
  devices_.setPhotosAuthorization(AuthorizationStatus::NotDetermined);
  devices_.setPhotosRequestAnswer(std::nullopt);
  devices_.requestPhotosAuthorization([&](AuthorizationStatus s) { answers.push_back(static_cast<int>(s)); });
  VirtualTime::advance(600);
  EXPECT_EQ(answers, (std::vector<int>{4, 200, 200}));
  EXPECT_EQ(devices_.log.summary().size(), 4u);
}

}  // namespace
}  // namespace platform::media
