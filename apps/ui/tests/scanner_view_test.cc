// The QR scanner on the camera stand-in: injected batches by kind and
// order, the delegate and the link opener by processType, web addresses
// only, a screen pushed above, background and foreground, no camera, the
// settings screen's reduced list, and a fixture picture read by zbar giving
// the batch the shell injects.
#include "apps/ui/scanner_view_controller.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/tests/foundation_test_env.h"
#include "platform/clock.h"
#include "platform/media/capture_devices.h"
#include "platform/media/ui/barcode_image.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace apps {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using platform::VirtualTime;

class RecordingScanDelegate : public ScannerViewDelegate {
 public:
  void barcodeFound(ui::ViewController&, const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

media::MetadataObject scanCode(const char* type, const char* text) { return {type, text, true}; }

// Puts a scanner on a real navigation stack in a visible window. The capture devices and the link
// opener are shared by the whole process, so SetUp sets them afresh and TearDown clears them.
class ScannerViewTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    auto& devices = media::MediaDevices::shared();
    devices.resetForTesting();
    devices.setCameraDevices(true, false);
    devices.setCameraAuthorization(media::AuthorizationStatus::Authorized);
    // The opener is static and captures the fixture, so it must be removed before the fixture
    // goes. The screen's address is kept for comparison only and is never dereferenced.
    ScannerViewController::setLinkOpener([this](const std::string& address, ui::ViewController& above) {
      opened.push_back(address);
      openedAbove = &above;
      return true;
    });
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // The screens come off the window while the opener and the devices are still in place.
    window_->setRootViewController(nullptr);
    ScannerViewController::setLinkOpener(nullptr);
    media::MediaDevices::shared().resetForTesting();
    VirtualTime::settle();
  }

  std::shared_ptr<ScannerViewController> push(int processType) {
    auto scanner = std::make_shared<ScannerViewController>();
    // Type 1 hands the text to the delegate and type 0 hands a web address to the link opener.
    // Both settings are made before the push, so the scanner has them when it comes on view.
    scanner->setProcessType(processType);
    scanner->setScannerDelegate(delegate_);
    nav_->pushViewController(scanner, false);
    // Gives the scanner time to come on view and start its capture; the tests check isScanning
    // right after this.
    VirtualTime::advance(0.1);
    return scanner;
  }
  // The batch through the capture's queue and the result step on main.
  void see(const media::MetadataBatch& batch) {
    media::BarcodeCapture::injectBatch(batch);
    // The predicate never holds, so this runs for the full 0.3 s. A test that expects nothing thus
    // waits as long as one that expects a hit.
    VirtualTime::runUntil([] { return false; }, 0.3);
  }

  std::shared_ptr<RecordingScanDelegate> delegate_ = std::make_shared<RecordingScanDelegate>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::vector<std::string> opened;
  ui::ViewController* openedAbove = nullptr;
};

// The first code whose type is in the allowed list is the hit, and the rest of the batch is
// ignored. The face in the second case is skipped because it is not an allowed type. The bar code
// in the third case is allowed, so it uses up the batch: "late" is never delivered and scanning
// resumes.
TEST_F(ScannerViewTest, TheFirstAllowedCodeOfABatchDecides) {
  struct Case {
    const char* name;
    int processType;
    media::MetadataBatch batch;
    std::vector<std::string> toDelegate;
    std::vector<std::string> toOpener;
    bool stillScanning;
  };
  const Case cases[] = {
      {"QR first, to the delegate", 1,
       {scanCode(media::kBarcodeTypeQR, "hello"), scanCode(media::kBarcodeTypeEAN13, "6901234567892")},
       {"hello"}, {}, false},
      {"QR first, to the opener", 0,
       {scanCode(media::kMetadataTypeFace, ""), scanCode(media::kBarcodeTypeQR, "https://apps.vesk.example/a")},
       {}, {"https://apps.vesk.example/a"}, false},
      {"a bar code first: scanning goes on", 1,
       {scanCode(media::kBarcodeTypeEAN13, "6901234567892"), scanCode(media::kBarcodeTypeQR, "late")},
       {}, {}, true},
      {"not a web address: dropped, scanning goes on", 0,
       {scanCode(media::kBarcodeTypeQR, "javascript:alert(1)")}, {}, {}, true},
      {"a file address: dropped", 0, {scanCode(media::kBarcodeTypeQR, "file:///etc/passwd")}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The delegate and the opener's list are shared by all cases, so each case starts with them
    // empty.
    delegate_->texts.clear();
    opened.clear();
    auto scanner = push(c.processType);
    ASSERT_TRUE(scanner->isScanning());
    see(c.batch);
    EXPECT_EQ(delegate_->texts, c.toDelegate);
    EXPECT_EQ(opened, c.toOpener);
    // A text that was handed on ends the scanning; a dropped one must leave the scanner ready for
    // the next code.
    EXPECT_EQ(scanner->isScanning(), c.stillScanning);
    if (!c.toDelegate.empty()) {
      // With the delegate the scanner takes itself off the stack and gives up its capture. With
      // the opener it stays, since it is the screen the link is opened above.
      EXPECT_NE(nav_->topViewController(), scanner.get()) << "the scanner closes after handing the text over";
      EXPECT_EQ(scanner->capture(), nullptr);
    }
    if (!c.toOpener.empty()) {
      EXPECT_EQ(openedAbove, scanner.get());
    }
    // Removes a scanner that is still on the stack, so the next batch meets only the scanner of
    // its own case. After a delegate case it is already gone and this changes nothing.
    nav_->popToRootViewController(false);
    VirtualTime::advance(0.1);
  }
}

TEST_F(ScannerViewTest, TheSettingsScreenCanLeaveOnlyQRCodes) {
  auto scanner = push(1);
  scanner->settingsButtonPressed();
  VirtualTime::advance(0.5);
  auto settings = scanner->settingsVC;
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->barcodeSwitches.size(), 10u);
  // Starts at 1 because switch 0 is the QR code, the one type that has to remain.
  for (std::size_t i = 1; i < settings->barcodeSwitches.size(); ++i) settings->barcodeSwitches[i]->setOn(false);
  settings->saveButtonPressed();
  // Saving closes the settings screen; the scanner needs this time to be on top and scanning
  // again.
  VirtualTime::advance(0.5);
  EXPECT_EQ(scanner->allowedBarcodeTypes, std::vector<std::string>{media::kBarcodeTypeQR});
  ASSERT_EQ(nav_->topViewController(), scanner.get());
  ASSERT_TRUE(scanner->isScanning());
  // The same order of types, bar code first, used up the whole batch in the table test. With the
  // bar code type switched off it is passed over and the QR code behind it becomes the hit.
  see({scanCode(media::kBarcodeTypeEAN13, "6901234567892"), scanCode(media::kBarcodeTypeQR, "after the bar")});
  EXPECT_EQ(delegate_->texts, std::vector<std::string>{"after the bar"}) << "the bar code is not a hit any more";
  // A new scanner starts from the default list again.
  EXPECT_EQ(push(1)->allowedBarcodeTypes, defaultBarcodeTypes());
}

TEST_F(ScannerViewTest, BackgroundStopsForegroundRestartsAndAScreenAboveOpensNothing) {
  auto scanner = push(0);
  ASSERT_TRUE(scanner->isScanning());
  EXPECT_FALSE(scanner->frameView->isHidden()) << "the overlay shows while the capture runs";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(platform::UIApplicationDidEnterBackgroundNotification);
  VirtualTime::advance(0.1);
  EXPECT_FALSE(scanner->isScanning());
  EXPECT_TRUE(scanner->frameView->isHidden());
  // Injected while in the background; nothing may be kept back and delivered once scanning
  // restarts.
  see({scanCode(media::kBarcodeTypeQR, "https://apps.vesk.example/bg")});
  EXPECT_TRUE(opened.empty()) << "a stopped capture sees nothing";
  center.post(platform::UIApplicationWillEnterForegroundNotification);
  VirtualTime::advance(0.1);
  EXPECT_TRUE(scanner->isScanning());

  // The code is read, but another screen is on top before the result step.
  media::BarcodeCapture::injectBatch({scanCode(media::kBarcodeTypeQR, "https://apps.vesk.example/late")});
  // The batch above is injected directly and not through see(), which would run the result step
  // before this push. The scanner is then no longer on top when the result arrives, and the link
  // must not open over the other screen.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  VirtualTime::runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(opened.empty());
}

// After a bar code the result step normally starts the scanning again, as the table test shows.
// Here it has to notice that the scanner is covered and leave the camera off.
TEST_F(ScannerViewTest, ABarCodeReadAsAScreenIsPushedAboveLeavesTheCameraOffUntilItsReturn) {
  auto scanner = push(1);
  media::BarcodeCapture::injectBatch({scanCode(media::kBarcodeTypeEAN13, "6901234567892")});
  // The capture's queue has taken the hit; the result step waits for main.
  while (scanner->isScanning()) std::this_thread::yield();
  auto above = std::make_shared<ui::ViewController>();
  nav_->pushViewController(above, false);
  VirtualTime::runUntil([] { return false; }, 0.3);
  EXPECT_FALSE(scanner->isScanning()) << "no camera under another screen";
  // A QR code would be delivered by a running capture, so the empty delegate list confirms that
  // the camera is really off.
  see({scanCode(media::kBarcodeTypeQR, "unseen")});
  EXPECT_TRUE(delegate_->texts.empty());
  EXPECT_EQ(nav_->topViewController(), above.get());
  nav_->popViewController(false);
  VirtualTime::advance(0.1);
  // The restart comes from the screen returning to view, not from the result step, which has
  // already run.
  EXPECT_TRUE(scanner->isScanning()) << "back on view, scanning goes on";
}

TEST_F(ScannerViewTest, WithoutACameraTheScreenStaysBlackWithItsCancelButton) {
  // Has to come before the push, because the scanner makes its capture while coming on view.
  media::MediaDevices::shared().setCameraDevices(false, false);
  auto scanner = push(1);
  EXPECT_EQ(scanner->capture(), nullptr);
  EXPECT_FALSE(scanner->isScanning());
  EXPECT_EQ(scanner->view()->backgroundColor(), ui::Color::blackColor());
  EXPECT_FALSE(scanner->indicator->isAnimating()) << "the indicator stops once on view";
  EXPECT_TRUE(scanner->frameView->isHidden());
  ASSERT_TRUE(scanner->cancelButton);
  EXPECT_EQ(scanner->cancelButton->currentTitle(), "取消");
  // A result of 0 means that no capture took the batch.
  EXPECT_EQ(media::BarcodeCapture::injectBatch({scanCode(media::kBarcodeTypeQR, "x")}), 0);
  // The cancel button must work without a capture, or the user could not leave the black screen by
  // it.
  scanner->cancelButton->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  VirtualTime::advance(0.5);
  EXPECT_NE(nav_->topViewController(), scanner.get());
}

TEST_F(ScannerViewTest, CameraAccessRefusedDeliversNothing) {
  // The camera itself is still present from SetUp; only the permission differs from the other
  // tests.
  media::MediaDevices::shared().setCameraAuthorization(media::AuthorizationStatus::Denied);
  auto scanner = push(1);
  EXPECT_EQ(media::BarcodeCapture::injectBatch({scanCode(media::kBarcodeTypeQR, "x")}), 0);
  VirtualTime::advance(0.3);
  EXPECT_TRUE(delegate_->texts.empty());
}

TEST_F(ScannerViewTest, FixturePicturesReadByZbarGiveTheSameBatch) {
  // The path starts from the source root, so the pictures are found whatever directory the test
  // runs in.
  const std::string fixtures = std::string(UVARLO_TEST_SOURCE_ROOT) + "/platform/media/tests/fixtures/";
  auto qr = media::decodeBarcodeImageFile(fixtures + "scan_qr.png");
  ASSERT_TRUE(qr.ok()) << qr.status().message();
  ASSERT_EQ(qr.value().size(), 1u);
  EXPECT_EQ(qr.value()[0].type, media::kBarcodeTypeQR);
  EXPECT_EQ(qr.value()[0].stringValue, "https://apps.vesk.example/scan?id=7");
  auto bar = media::decodeBarcodeImageFile(fixtures + "scan_ean13.png");
  ASSERT_TRUE(bar.ok());
  ASSERT_EQ(bar.value().size(), 1u);
  EXPECT_EQ(bar.value()[0].type, media::kBarcodeTypeEAN13);
  EXPECT_EQ(bar.value()[0].stringValue, "6901234567892");
  // An unreadable file is a failed result, not a successful one with an empty batch.
  EXPECT_FALSE(media::decodeBarcodeImageFile(fixtures + "missing.png").ok());

  auto scanner = push(0);
  // The decoder returns the same batch type that the capture takes, so its result goes in
  // unchanged. The opener must then receive the whole address, query included.
  see(qr.value());
  EXPECT_EQ(opened, std::vector<std::string>{"https://apps.vesk.example/scan?id=7"});
}

}  // namespace
}  // namespace apps
