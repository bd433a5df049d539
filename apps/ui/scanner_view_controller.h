// ScannerViewController: the full-screen QR scanner. It reads code batches
// from the camera's capture (BarcodeCapture) on its own serial queue and
// acts on the first code of an allowed type: a QR code's text goes to the
// delegate (processType other than 0) or, at processType 0, to the me tab's
// link opener above this screen while it is on top (http and https only;
// other text is dropped and scanning goes on). A code of another allowed
// type leaves the scanner scanning. Without a camera the screen stays black
// with its cancel button. SettingsViewController chooses the allowed types
// for one scanner (nothing is stored). Main thread, except detection on the
// scanner's queue.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "platform/media/barcode_capture.h"
#include "platform/ui/view_controller.h"

namespace platform {
class DispatchQueue;
}
namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class Switch;
class View;
}  // namespace platform::ui

namespace apps {

// One detected code.
class Barcode {
 public:
  static std::shared_ptr<Barcode> processMetadataObject(const platform::media::MetadataObject& object);
  const std::string& getBarcodeType() const { return barcodeType; }
  const std::string& getBarcodeData() const { return barcodeData; }
  std::string barcodeType;
  std::string barcodeData;
  platform::media::MetadataObject metadataObject;
};

class SettingsViewController;

// The ten types that count by default, in order.
const std::vector<std::string>& defaultBarcodeTypes();

class ScannerViewController : public platform::ui::ViewController, public ScannerHost {
 public:
  static constexpr const char* kClassName = "ScannerViewController";
  // The opener of a text read at processType 0 (the me tab's web-page
  // opener by default): true when it opened a page.
  using LinkOpener = std::function<bool(const std::string& address, platform::ui::ViewController& above)>;
  static void setLinkOpener(LinkOpener opener);

  ScannerViewController();
  ~ScannerViewController() override;
  const char* className() const override { return kClassName; }

  // ScannerHost.
  void setProcessType(int processType) override { this->processType = processType; }
  void setScannerDelegate(std::weak_ptr<ScannerViewDelegate> delegate) override { this->delegate = std::move(delegate); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void startScanning();
  void stopScanning();
  bool isScanning() const;
  // The detection of one batch (the capture's queue).
  void captureOutput(const platform::media::MetadataBatch& batch);
  // The result step (main).
  void processResult();
  // The allowed types replaced by a copy (the settings screen's save).
  void settingsChanged(const std::vector<std::string>& types);
  // The settings screen pushed with this scanner as its delegate.
  void settingsButtonPressed();
  // The scan line's animation: a vertical translation, repeated.
  static void moveYTime(platform::ui::View& line, double seconds, double fromY, double toY, double repeats);

  int processType = 0;
  std::weak_ptr<ScannerViewDelegate> delegate;
  std::vector<std::string> allowedBarcodeTypes;
  std::vector<std::shared_ptr<Barcode>> foundBarcodes;
  std::shared_ptr<SettingsViewController> settingsVC;
  // Null without a camera, and after a QR result.
  std::shared_ptr<platform::media::BarcodeCapture> capture() const;
  // The overlay: frame, scan line, hint; the loading indicator and label.
  std::shared_ptr<platform::ui::ImageView> frameView;
  std::shared_ptr<platform::ui::ImageView> lineView;
  std::shared_ptr<platform::ui::Label> hintLabel;
  std::shared_ptr<platform::ui::ActivityIndicatorView> indicator;
  std::shared_ptr<platform::ui::Label> loadingLabel;
  std::shared_ptr<platform::ui::Button> cancelButton;

 private:
  void setupCapture();
  void runningChanged(bool running);
  void releaseCapture();
  mutable std::mutex mu_;
  std::shared_ptr<platform::media::BarcodeCapture> capture_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  bool running_ = false;
  double frameEdge_ = 0;
};

class SettingsViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "SettingsViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  // The allowed list from the switches that are on, in switch order, handed
  // to the delegate; then the screen pops.
  void saveButtonPressed();

  std::weak_ptr<ScannerViewController> delegate;
  std::shared_ptr<platform::ui::Button> saveButton;
  std::vector<std::shared_ptr<platform::ui::Switch>> barcodeSwitches;
  std::vector<std::string> barcodeTypes;
  std::vector<std::string> allowedBarcodeTypes;
};

}  // namespace apps
