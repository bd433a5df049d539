/*
 * Runs the image picker in a window and checks which delegate calls arrive, in what order and with
 * what media. An answer comes either from the class-wide script or from taps on the picker's own
 * buttons, and the delegate records it and closes the picker. The script, capture fixtures and
 * orientation hook belong to the class, not to one picker, so the fixture resets them around each
 * test. Nothing is delivered until the driver has run the animations.
 */
#include "platform/media/ui/image_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/media/movie_file.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

std::string demoMovie() { return demoMedia("CameraRoll/MOV_0005.mp4"); }

// Keeps the calls in order and, like the client, dismisses the picker when
// it has the picture.
class Opener : public ImagePickerDelegate {
 public:
  void willShowViewController(ui::NavigationController&, ui::ViewController&, bool) override { log.push_back("willShow"); }
  void didShowViewController(ui::NavigationController&, ui::ViewController&, bool) override { log.push_back("didShow"); }
  void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& info) override {
    // The suffix tells whether the picker was still on screen when the call came. The tests expect
    // it to be, since the delegate is the one that dismisses it.
    log.push_back(std::string("finish ") + info.mediaType + (picker.presentingViewController() ? " presented" : ""));
    picked.push_back(info);
    picker.dismissViewController(true);
  }
  void didCancel(ImagePickerController& picker) override {
    log.push_back("cancel");
    // This override does not dismiss the picker itself, so it passes the call on to the base
    // class; the scripted test expects nothing to be presented after a cancel.
    ImagePickerDelegate::didCancel(picker);
  }
  std::vector<std::string> log;
  std::vector<PickedMedia> picked;
};

class ImagePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImagePickerController::resetForTesting();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override { ImagePickerController::resetForTesting(); }

  // Configures the picker before presenting it, so the delegate is in place for willShow. It does
  // not wait for the animations, which lets a test look at the log before an answer can arrive;
  // callers wait themselves.
  std::shared_ptr<ImagePickerController> present(PickerSourceType source, bool editing) {
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(editing);
    picker->setPickerDelegate(opener_);
    root_->presentViewController(picker, true);
    return picker;
  }

  ScopedManualClock clock_;
  ScopedTestHome home_;
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
  ui::UIDriver driver_;
};

TEST_F(ImagePickerTest, ScriptedPictureMovieAndCancelReachTheDelegateInThePhonesOrder) {
  const ui::Image photo = ui::Image::blank(64, 48);
  // The answers are queued and used up one per presented picker, in this order, so the three
  // present calls below must keep to the same sequence.
  ImagePickerController::script().push(PickerAnswer::pickPicture(photo));
  ImagePickerController::script().push(PickerAnswer::pickMovie(demoMovie()));
  ImagePickerController::script().push(PickerAnswer::cancel());

  present(PickerSourceType::Camera, true);
  // Right after the call the pick must not have been reported yet. An early willShow is allowed,
  // so the log need not be empty.
  EXPECT_TRUE(opener_->log.empty() || opener_->log.back() != "finish public.image presented");
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_EQ(opener_->log, (std::vector<std::string>{"willShow", "didShow", "finish public.image presented"}));
  ASSERT_EQ(opener_->picked.size(), 1u);
  EXPECT_EQ(opener_->picked[0].originalImage.pixelWidth(), 64);
  EXPECT_EQ(opener_->picked[0].editedImage.pixelWidth(), 48);  // the centred square
  // The shorter side, 48, sets the size of the square, and the spare width is split evenly: (64 -
  // 48) / 2 = 8 for x, while y stays 0.
  EXPECT_EQ(opener_->picked[0].cropRect, ui::Rect(8, 0, 48, 48));
  // The metadata describes the original picture, not the 48-pixel crop.
  EXPECT_EQ(opener_->picked[0].metadata.get("PixelWidth").intValue(), 64);

  opener_->log.clear();
  present(PickerSourceType::Camera, false);
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(opener_->log, (std::vector<std::string>{"willShow", "didShow", "finish public.movie presented"}));
  ASSERT_EQ(opener_->picked.size(), 2u);
  const std::string url = opener_->picked[1].mediaURL;
  ASSERT_EQ(url.rfind("file://", 0), 0u);
  EXPECT_DOUBLE_EQ(movieDuration(url.substr(7)), 3.0);
  EXPECT_TRUE(opener_->picked[1].editedImage.isNull());

  opener_->log.clear();
  // The hook is set on the class before the next picker is created, and that picker must report
  // its mask.
  ImagePickerController::setSupportedOrientationsForAllPickers(
      [] { return unsigned{ui::kOrientationMaskLandscapeLeft | ui::kOrientationMaskLandscapeRight}; });
  EXPECT_EQ(present(PickerSourceType::PhotoLibrary, false)->supportedInterfaceOrientations(),
            unsigned{ui::kOrientationMaskLandscapeLeft | ui::kOrientationMaskLandscapeRight});
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(opener_->log, (std::vector<std::string>{"willShow", "didShow", "cancel"}));
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(ImagePickerTest, UnscriptedPickerWaitsForTheUsersTap) {
  auto picker = present(PickerSourceType::Camera, false);
  ASSERT_TRUE(driver_.waitForAnimations());
  // Ten minutes of virtual time pass, to show that a picker without a script does not time out or
  // answer by itself.
  VirtualTime::advance(600);
  EXPECT_EQ(opener_->log, (std::vector<std::string>{"willShow", "didShow"}));
  EXPECT_EQ(root_->presentedViewController(), picker.get());

  // Without a capture the "use" button does nothing; cancel ends it.
  EXPECT_TRUE(driver_.tapText("Use"));
  EXPECT_EQ(opener_->log.size(), 2u);
  EXPECT_TRUE(driver_.tapText("Cancel"));
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(opener_->log.back(), "cancel");

  // A picture is on offer, but the picker below takes movies only and the movie path names no
  // file, so "Use" has nothing it can deliver.
  ImagePickerController::setCaptureFixtures(ui::Image::blank(8, 8), demoMovie() + ".missing.mp4");
  // Built by hand because present() has no parameter for the media types, which are set here
  // before the picker is shown.
  picker = std::make_shared<ImagePickerController>();
  picker->setSourceType(PickerSourceType::Camera);
  picker->setMediaTypes({kMediaTypeMovie});
  picker->setPickerDelegate(opener_);
  root_->presentViewController(picker, true);
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_TRUE(driver_.tapText("Use"));
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(opener_->log.back(), "cancel");  // a movie that cannot be handed over is no pick
}

}  // namespace
}  // namespace platform::media
