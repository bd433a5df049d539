// The ticket scanner: the camera's code reader (BarcodeCapture) under a
// dimmed overlay with a clear square and a moving scan line (QRView). A QR
// code holding an "http://" address has its "id" checked by the fair
// server; the answer shows for one second in a toast on the key window,
// with a sound, and successes are counted while the screen lives. The same
// code in front of the camera is checked once; a code read while a toast
// shows is checked when it is read again after it. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/barcode_capture.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/value.h"
#include "subapps/news/fair/fair_screens.h"

namespace platform {
class Timer;
}

namespace fair {

inline constexpr char kScanSound[] = "scanVoice";
inline constexpr char kScanSoundType[] = "mp3";
// Under the clear square.
inline constexpr char kScanHint[] = "将入场券二维码放入框内，即可自动扫描";

// The address's query as a dictionary (a repeated key: an array of its
// values), or nothing (no "?"; no "&" and no "=").
std::optional<platform::Dictionary> getURLParameters(const std::string& address);

class QRUtil {
 public:
  static platform::ui::Rect screenBounds();
  static platform::media::VideoOrientation videoOrientationFromCurrentDeviceOrientation();
};

class QRItem : public platform::ui::Button {
 public:
  QRItem(const platform::ui::Rect& frame, const std::string& titile, unsigned type);
  const char* className() const override { return "QRItem"; }
  unsigned type = 0;  // 0 QR code, 1 bar code
};

class QRMenu : public platform::ui::View {
 public:
  explicit QRMenu(const platform::ui::Rect& frame);
  const char* className() const override { return "QRMenu"; }
  std::function<void(QRItem& item)> didSelectedBlock;
};

class QRViewDelegate {
 public:
  virtual ~QRViewDelegate() = default;
  virtual void scanTypeConfig(QRItem& item) = 0;
};

class QRView : public platform::ui::View {
 public:
  static constexpr double kSquare = 250;
  static constexpr double kLineInterval = 0.02;
  explicit QRView(const platform::ui::Rect& frame);
  ~QRView() override;
  const char* className() const override { return "QRView"; }

  void layoutSubviews() override;
  void didMoveToWindow() override;
  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;
  // One step of the scan line.
  void show();
  void initQrMenu();

  std::weak_ptr<QRViewDelegate> delegate;
  platform::ui::Size transparentArea{kSquare, kSquare};
  platform::ui::ImageView* qrLine() const { return qrLine_.get(); }
  double qrLineY() const { return qrLineY_; }
  bool isLineRunning() const { return timer_ != nullptr; }

 private:
  void startLine();
  void stopLine();
  std::shared_ptr<platform::ui::ImageView> qrLine_;
  std::shared_ptr<QRMenu> qrMenu_;
  double qrLineY_ = 0;
  std::shared_ptr<platform::Timer> timer_;
};

class QVScanQRCodeViewController : public QVBaseViewController, public QRViewDelegate {
 public:
  static constexpr char kClassName[] = "QVScanQRCodeViewController";
  static constexpr double kToastSeconds = 1;
  explicit QVScanQRCodeViewController(std::function<void(const std::string&)> scanCompleteHandler);
  ~QVScanQRCodeViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void startRunning();
  void stopRunning();
  void updateLayout();
  void scanTypeConfig(QRItem& item) override;
  // The reader's batch (on the main queue).
  void captureOutput(const platform::media::MetadataBatch& batch);
  void setUrlString(const std::string& text);
  void hexiaoAction(const std::string& text);
  void playSoundEffect(const std::string& name, const std::string& type);
  void updataWindows(bool success, const std::string& resultStr);
  void updateHexiaoCount() {}

  bool isInCheck() const { return isInCheck_; }
  std::int64_t hexiaoCount() const { return hexiaoCount_; }
  const std::string& qrCodeStr() const { return qrCodeStr_; }
  std::shared_ptr<platform::media::BarcodeCapture> session() const { return session_; }
  QRView& qrView();
  platform::ui::View* preview() const { return preview_.get(); }
  platform::ui::View* toast() const { return toast_.get(); }
  int soundFileObject() const { return soundFileObject_; }

 private:
  std::function<void(const std::string&)> scanCompleteBlock_;
  bool isInCheck_ = false;
  std::string urlString_;
  std::string qrCodeStr_;
  std::int64_t hexiaoCount_ = 0;
  int soundFileObject_ = 0;
  std::shared_ptr<platform::media::BarcodeCapture> session_;
  std::shared_ptr<platform::ui::View> preview_;
  std::shared_ptr<QRView> qrView_;
  std::shared_ptr<platform::ui::View> toast_;
};

}  // namespace fair
