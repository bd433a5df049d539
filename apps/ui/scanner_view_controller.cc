/*
 * Reads barcodes from the camera on one screen and turns a QR code into either text for a delegate
 * or a web link to open. Batches arrive on a serial queue, where one accepted code stops the
 * camera and is stored; the main queue then judges it and ends the scan, opens the link or starts
 * the camera again. The running flag, the capture, the found codes and the allowed types are
 * shared by both queues under one mutex. A second screen lets the user pick the allowed types and
 * hands the list back to the scanner.
 */
#include "apps/ui/scanner_view_controller.h"

#include <algorithm>
#include <utility>

#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/url.h"
#include "settings/new_my_view_controller.h"

namespace apps {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

// Used twice: it shortens the line against the frame's edge and sets where the line's travel
// begins.
constexpr double kScanLineMargin = 10;
constexpr double kScanLineSeconds = 2.0;
constexpr double kScanLineRepeats = 10240;
constexpr char kScanTitle[] = "二维码";
constexpr char kScanLoadingText[] = "正在加载...";
constexpr char kScanCancelTitle[] = "取消";
constexpr char kScanHint[] = "将二维码放入框内,即可自动扫描";
constexpr char kScanFrameImage[] = "扫描框.png";
constexpr char kScanLineImage[] = "扫描线.png";

// A function-local static is built on first use, even with several threads, so the opener can be
// set before any scanner exists.
std::mutex& scannerOpenerMutex() {
  static std::mutex mu;
  return mu;
}

// Hold scannerOpenerMutex while touching the returned reference; the slot does no locking itself.
ScannerViewController::LinkOpener& scannerOpenerSlot() {
  static ScannerViewController::LinkOpener opener;
  return opener;
}

bool scannerOpenLink(const std::string& address, ui::ViewController& above) {
  ScannerViewController::LinkOpener opener;
  {
    // Only the copy is made under the lock. The opener runs after it is released, so an opener
    // that itself calls setLinkOpener does not deadlock.
    std::lock_guard lock(scannerOpenerMutex());
    opener = scannerOpenerSlot();
  }
  if (opener) return opener(address, above);
  return settings::NewMyViewControllerOfCustomTableview::openDasKelHtml5(address, above);
}

// Only web addresses leave the scanner: any other text in a code is data,
// never something to run or open.
bool scannerIsWebAddress(const std::string& text) {
  auto url = platform::parseUrl(text);
  // Plain text, another scheme such as ftp, or an address with an empty host all give false.
  return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty();
}

// The top of its navigation stack in an application not in the background.
bool scannerOnView(ui::ViewController& screen) {
  auto* nav = screen.navigationController();
  // A screen already popped has no navigation controller and gives false too. Every application
  // state other than Background counts as on view.
  return nav && nav->topViewController() == &screen &&
         platform::Application::shared().state() != platform::ApplicationState::Background;
}

void scannerPop(ui::ViewController& screen) {
  if (auto* nav = screen.navigationController()) nav->popViewController(true);
}

}  // namespace

// ---------------- Barcode ----------------

std::shared_ptr<Barcode> Barcode::processMetadataObject(const media::MetadataObject& object) {
  // The object belongs to a batch passed by reference, while the barcode is read later on the main
  // queue, so the fields are copied into it.
  auto barcode = std::make_shared<Barcode>();
  barcode->barcodeType = object.type;
  barcode->barcodeData = object.stringValue;
  barcode->metadataObject = object;
  return barcode;
}

// One list serves both screens: the scanner's starting filter and the rows of the settings screen,
// in this order.
const std::vector<std::string>& defaultBarcodeTypes() {
  static const std::vector<std::string> types{
      media::kBarcodeTypeQR,     media::kBarcodeTypePDF417,      media::kBarcodeTypeUPCE,  media::kBarcodeTypeAztec,
      media::kBarcodeTypeCode39, media::kBarcodeTypeCode39Mod43, media::kBarcodeTypeEAN13, media::kBarcodeTypeEAN8,
      media::kBarcodeTypeCode93, media::kBarcodeTypeCode128};
  return types;
}

// ---------------- the scanner ----------------

void ScannerViewController::setLinkOpener(LinkOpener opener) {
  std::lock_guard lock(scannerOpenerMutex());
  scannerOpenerSlot() = std::move(opener);
}

ScannerViewController::ScannerViewController() = default;

ScannerViewController::~ScannerViewController() {
  // The observers are registered under this raw pointer, so they must be gone before the object
  // is.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (capture_) {
    // The running observer goes first, so the stop that follows is not reported to a screen being
    // destroyed.
    capture_->removeRunningObserver();
    capture_->stopRunning();
  }
}

// Returns a shared reference, so a caller can go on using the capture after releaseCapture has
// emptied the field. It takes mu_, which is not recursive: never call it with the lock held.
std::shared_ptr<media::BarcodeCapture> ScannerViewController::capture() const {
  std::lock_guard lock(mu_);
  return capture_;
}

void ScannerViewController::setupCapture() {
  if (capture_) return;
  auto capture = media::BarcodeCapture::makeWithDefaultDevice();
  // Without a camera capture_ stays null. The screen still loads, and startScanning then only
  // hides the loading views.
  if (!capture) {
    foundation::LogUtil::debug("ScannerViewController: no video device, no capture");
    return;
  }
  queue_ = platform::makeSerialQueue("scanner metadata");
  // The screen owns the capture and the capture holds these callbacks; a strong reference here
  // would keep both alive for good. shared_from_this also needs an owner, so this cannot run from
  // the constructor.
  std::weak_ptr<ScannerViewController> weak =
      std::static_pointer_cast<ScannerViewController>(shared_from_this());
  capture->setMetadataObjectsDelegate(
      [weak](const media::MetadataBatch& batch) {
        auto self = weak.lock();
        if (!self) return;
        self->captureOutput(batch);
        // The screen may have been closed meanwhile: its last reference
        // must not go on this queue, where its views would be destroyed.
        platform::mainQueue().async([self = std::move(self)] {});
      },
      queue_);
  // runningChanged touches views, so the report is moved to the main queue wherever it comes from.
  capture->observeRunning([weak](bool running) {
    platform::mainQueue().async([weak, running] {
      if (auto self = weak.lock()) self->runningChanged(running);
    });
  });
  // The field is filled last, when both callbacks are in place, so other threads never see a
  // half-configured capture.
  std::lock_guard lock(mu_);
  capture_ = std::move(capture);
}

void ScannerViewController::viewDidLoad() {
  foundation::UIAdapterUtil::hideTabBar(*this);
  std::weak_ptr<ui::ViewController> weakSelf = shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weakSelf] {
    if (auto self = weakSelf.lock()) scannerPop(*self);
  });
  setTitle(kScanTitle);
  setupCapture();

  auto& root = *view();
  root.setBackgroundColor(ui::Color::blackColor());
  const ui::Rect bounds = root.bounds();
  auto preview = std::make_shared<ui::View>(bounds);
  preview->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root.addSubview(preview);
  foundBarcodes.clear();
  // Loading resets the filter to the full list; settingsChanged can narrow it afterwards.
  allowedBarcodeTypes = defaultBarcodeTypes();

  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ScannerViewController> weak = std::static_pointer_cast<ScannerViewController>(shared_from_this());
  center.addObserver(this, platform::UIApplicationWillEnterForegroundNotification, {},
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->startScanning();
                     });
  // Stopping here clears running_, which is what lets the foreground observer's startScanning get
  // past its own check.
  center.addObserver(this, platform::UIApplicationDidEnterBackgroundNotification, {},
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->stopScanning();
                     });

  const ui::Point middle = bounds.center();
  indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
  indicator->setCenter(middle);
  indicator->startAnimating();
  root.addSubview(indicator);
  loadingLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 20));
  loadingLabel->setCenter(ui::Point(middle.x, middle.y + 40));
  loadingLabel->setTextColor(ui::Color::whiteColor());
  loadingLabel->setFont(ui::Font::systemFont(16));
  loadingLabel->setTextAlignment(ui::TextAlignment::Center);
  loadingLabel->setText(kScanLoadingText);
  root.addSubview(loadingLabel);

  cancelButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  cancelButton->setTitle(kScanCancelTitle);
  cancelButton->setFrame(ui::Rect(bounds.width() / 2 - 20, bounds.height() - 120 - 30, 40, 30));
  cancelButton->addAction(ui::kControlEventTouchUpInside, [weakSelf](ui::Control&, ui::ControlEvent) {
    if (auto self = weakSelf.lock()) scannerPop(*self);
  });
  root.addSubview(cancelButton);

  // The frame is a square of 70% of the screen width. On a 375 by 667 view with a 375 wide screen
  // the edge is 262.5, so the frame sits at x 56.25 and y 182.25, 20 above the middle, and the
  // hint starts at y 464.75.
  frameEdge_ = 0.7 * platform::deviceProfile().screenWidth;
  const double s = frameEdge_;
  frameView = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(kScanFrameImage));
  frameView->setFrame(ui::Rect(bounds.width() / 2 - s / 2, bounds.height() / 2 - s / 2 - 20, s, s));
  frameView->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Frame, line and hint stay hidden until the capture reports that it is running; runningChanged
  // shows them.
  frameView->setHidden(true);
  root.addSubview(frameView);
  lineView = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(kScanLineImage));
  lineView->setFrame(ui::Rect(5, 5, s - kScanLineMargin, 2));
  lineView->setContentMode(ui::ContentMode::ScaleAspectFill);
  lineView->setHidden(true);
  // As a child of the frame, the line is placed in the frame's own coordinates.
  frameView->addSubview(lineView);
  hintLabel = std::make_shared<ui::Label>(ui::Rect(frameView->frame().x(), frameView->frame().maxY() + 20, s, 20));
  hintLabel->setTextColor(ui::Color::whiteColor());
  hintLabel->setTextAlignment(ui::TextAlignment::Center);
  hintLabel->setAdjustsFontSizeToFitWidth(true);
  hintLabel->setText(kScanHint);
  hintLabel->setHidden(true);
  root.addSubview(hintLabel);
}

void ScannerViewController::viewDidAppear(bool) { startScanning(); }

void ScannerViewController::viewWillDisappear(bool) { stopScanning(); }

// Reached when the screen appears, when the application returns to the foreground and when a
// result is turned down. Repeated calls are harmless, as running_ lets only the first one through.
void ScannerViewController::startScanning() {
  // The indicator stops once the screen is on view, camera or not.
  if (indicator) indicator->stopAnimating();
  if (indicator) indicator->setHidden(true);
  if (loadingLabel) loadingLabel->setHidden(true);
  auto capture = this->capture();
  if (!capture) return;
  {
    // Test and set share one lock, so two callers cannot both start the camera.
    std::lock_guard lock(mu_);
    if (running_) return;
    running_ = true;
  }
  // The camera is asked for every type it offers; the user's choice is applied later, in
  // captureOutput.
  capture->setMetadataObjectTypes(media::BarcodeCapture::availableMetadataObjectTypes());
  capture->startRunning();
}

// Called from the main queue and from the metadata queue. The flag is cleared before the camera is
// told to stop, so a batch still on its way is dropped by captureOutput.
void ScannerViewController::stopScanning() {
  std::shared_ptr<media::BarcodeCapture> capture;
  {
    std::lock_guard lock(mu_);
    if (!running_) return;
    running_ = false;
    capture = capture_;
  }
  if (capture) capture->stopRunning();
}

bool ScannerViewController::isScanning() const {
  std::lock_guard lock(mu_);
  return running_;
}

void ScannerViewController::runningChanged(bool running) {
  // The three views are created together in viewDidLoad, so testing one covers them all.
  if (!frameView) return;
  frameView->setHidden(!running);
  hintLabel->setHidden(!running);
  lineView->setHidden(!running);
  if (running) {
    // With an edge of 262.5 the pass is given as 10 to 250.5: the end leaves the margin plus the
    // line's height of 2.
    moveYTime(*lineView, kScanLineSeconds, kScanLineMargin, frameEdge_ - kScanLineMargin - 2, kScanLineRepeats);
  } else {
    lineView->setTransform(ui::AffineTransform::identity());
  }
}

void ScannerViewController::moveYTime(ui::View& line, double seconds, double fromY, double toY, double repeats) {
  // Views here keep only end states: the line rests where a pass begins.
  (void)seconds;
  (void)toY;
  (void)repeats;
  line.setTransform(ui::AffineTransform::translation(0, fromY));
}

// Runs on the serial metadata queue. At most one code is taken per run of the camera: the first
// machine-readable one of an allowed type.
void ScannerViewController::captureOutput(const media::MetadataBatch& batch) {
  std::vector<std::string> allowed;
  {
    std::lock_guard lock(mu_);
    if (!running_) return;
    // The filter is copied so that the loop runs unlocked; stopScanning below takes the same mutex
    // and would deadlock otherwise.
    allowed = allowedBarcodeTypes;
  }
  for (const auto& object : batch) {
    if (!object.machineReadable) continue;
    auto barcode = Barcode::processMetadataObject(object);
    if (std::find(allowed.begin(), allowed.end(), barcode->barcodeType) == allowed.end()) continue;
    // Stopping comes before storing: the next batch finds running_ false and returns, so one code
    // seen in many frames gives one result.
    stopScanning();
    {
      std::lock_guard lock(mu_);
      foundBarcodes.push_back(barcode);
    }
    std::weak_ptr<ScannerViewController> weak = std::static_pointer_cast<ScannerViewController>(shared_from_this());
    platform::mainQueue().async([weak] {
      if (auto self = weak.lock()) self->processResult();
    });
    return;
  }
}

// Runs on the main queue, where screens may be pushed and popped. The camera is already stopped
// here, so each path must either start it again or release it.
void ScannerViewController::processResult() {
  std::shared_ptr<Barcode> last;
  {
    std::lock_guard lock(mu_);
    if (foundBarcodes.empty()) return;
    // Codes turned down earlier stay in the list, so the newest is the last one.
    last = foundBarcodes.back();
  }
  // Another kind of code is not a result: scanning goes on, but only while
  // this screen is still the one on view (a screen pushed above or the
  // background stopped it meanwhile, and their return starts it again).
  if (last->barcodeType != media::kBarcodeTypeQR) {
    if (scannerOnView(*this)) startScanning();
    return;
  }
  const std::string text = last->barcodeData;
  // Any value but 0 means the delegate wants the text itself. It gets whatever the QR code holds,
  // with no test for a web address, and the screen closes.
  if (processType != 0) {
    releaseCapture();
    if (auto d = delegate.lock()) d->barcodeFound(*this, text);
    scannerPop(*this);
    return;
  }
  auto* nav = navigationController();
  // A link is opened only from the screen on top; if another one has covered it, or it was popped,
  // the result is dropped.
  if (!nav || nav->topViewController() != this) {
    releaseCapture();
    return;
  }
  if (!scannerIsWebAddress(text)) {
    foundation::LogUtil::debug("ScannerViewController: the code holds no web address; scanning goes on");
    if (scannerOnView(*this)) startScanning();
    return;
  }
  releaseCapture();
  scannerOpenLink(text, *this);
}

// Ends scanning for this screen: with capture_ empty, startScanning returns early, and
// setupCapture runs only at load. A second call finds null and does nothing.
void ScannerViewController::releaseCapture() {
  std::shared_ptr<media::BarcodeCapture> capture;
  {
    std::lock_guard lock(mu_);
    capture = std::move(capture_);
    running_ = false;
  }
  if (!capture) return;
  capture->removeRunningObserver();
  capture->stopRunning();
}

// Takes effect with the next batch, since captureOutput copies the list each time. An empty list
// turns every code down.
void ScannerViewController::settingsChanged(const std::vector<std::string>& types) {
  std::lock_guard lock(mu_);
  allowedBarcodeTypes = types;
}

void ScannerViewController::settingsButtonPressed() {
  settingsVC = std::make_shared<SettingsViewController>();
  settingsVC->delegate = std::static_pointer_cast<ScannerViewController>(shared_from_this());
  if (auto* nav = navigationController()) nav->pushViewController(settingsVC, true);
}

// ---------------- the settings screen ----------------

void SettingsViewController::viewDidLoad() {
  barcodeTypes = defaultBarcodeTypes();
  auto& root = *view();
  root.setBackgroundColor(ui::Color::whiteColor());
  constexpr double kRow = 40;
  barcodeSwitches.clear();
  for (std::size_t i = 0; i < barcodeTypes.size(); ++i) {
    // Rows are 40 apart: the first is at y 10, the tenth at 370, and the save button follows at
    // 420.
    const double y = 10 + static_cast<double>(i) * kRow;
    auto label = std::make_shared<ui::Label>(ui::Rect(15, y, 220, 31));
    label->setText(barcodeTypes[i]);
    root.addSubview(label);
    auto toggle = std::make_shared<ui::Switch>(ui::Rect(root.bounds().width() - 66, y, 51, 31));
    // The tag ties a switch to its entry in barcodeTypes; saveButtonPressed reads it back as an
    // index.
    toggle->setTag(static_cast<int>(i));
    // Every switch starts on, whatever list the scanner is using at the time.
    toggle->setOn(true);
    root.addSubview(toggle);
    barcodeSwitches.push_back(toggle);
  }
  saveButton = std::make_shared<ui::Button>(ui::ButtonType::System);
  saveButton->setFrame(ui::Rect(15, 20 + static_cast<double>(barcodeTypes.size()) * kRow, 120, 36));
  saveButton->setTitle("Save");
  saveButton->setCornerRadius(8);
  saveButton->setBorderWidth(1.5);
  saveButton->setBorderColor(ui::Color::rgb255(0, 122, 255));
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  saveButton->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::static_pointer_cast<SettingsViewController>(weak.lock())) self->saveButtonPressed();
  });
  root.addSubview(saveButton);
}

// Rebuilds the list from the switches, so pressing twice adds no duplicates. If the scanner is
// already gone, the choice is dropped and the screen just closes.
void SettingsViewController::saveButtonPressed() {
  allowedBarcodeTypes.clear();
  for (const auto& toggle : barcodeSwitches) {
    const auto index = static_cast<std::size_t>(toggle->tag());
    if (toggle->isOn() && index < barcodeTypes.size()) allowedBarcodeTypes.push_back(barcodeTypes[index]);
  }
  if (auto scanner = delegate.lock()) scanner->settingsChanged(allowedBarcodeTypes);
  scannerPop(*this);
}

}  // namespace apps
