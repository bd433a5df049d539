// VESKQRCodeViewController: a static page with the build's logo and the QR
// picture of the application's download site (shipped in the bundle; the
// page does not draw it). The insets follow the screen class; its button
// opens the download site, a build setting ("VESKDownloadSite" in the main
// bundle's Info.plist), in the browser: http or https only. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

namespace settings {

class VESKQRCodeViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "VESKQRCodeViewController";
  const char* className() const override { return kClassName; }
  static constexpr char kDownloadSiteKey[] = "VESKDownloadSite";
  static constexpr int kDownloadButtonTag = 3111;

  // The QR picture's side insets and the logo's distance from the top.
  struct Insets {
    double side;
    double logoTop;
  };
  // By screen class: a phone whose longer side is 667 or 736 points has its
  // own, every other phone and any tablet 65 and 40.
  static Insets insetsFor(bool tablet, double longerSide);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // The button's action: the download site in the browser. False (logged)
  // when the setting is missing or not an http or https address.
  bool gotoDownloadWebView();
  static std::string downloadSiteAddress();

  // The outlets.
  platform::ui::ImageView* veskLogo() const { return veskLogo_.get(); }
  platform::ui::ImageView* QRCodeView() const { return QRCodeView_.get(); }
  platform::ui::Button* downloadButton() const { return downloadButton_.get(); }
  double qrCodeConstraintsLeft() const { return qrCodeConstraintsLeft_; }
  double qrCodeConstraintsRight() const { return qrCodeConstraintsRight_; }
  double logoTopConstraints() const { return logoTopConstraints_; }

 private:
  std::shared_ptr<platform::ui::ImageView> veskLogo_;
  std::shared_ptr<platform::ui::ImageView> QRCodeView_;
  std::shared_ptr<platform::ui::Button> downloadButton_;
  double qrCodeConstraintsLeft_ = 65;
  double qrCodeConstraintsRight_ = 65;
  double logoTopConstraints_ = 40;
};

}  // namespace settings
