/*
 * Lays out a static page from a logo, a square QR picture and a button, and sends the button's tap
 * to the browser. loadView creates the three views without frames, viewDidLoad then fills in the
 * pictures and picks the insets for the device, and each layout pass computes the frames from
 * those insets and the current width. The address is read from the build setting both for the
 * button's title and again at the tap, where it is checked before it is opened.
 */
#include "settings/ui/vesk_qrcode_view_controller.h"

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "settings/ui/about_view_controller.h"

namespace settings {

namespace ui = platform::ui;

namespace {

constexpr double kQRCodeGapBelowLogo = 20;
constexpr double kQRCodeButtonGap = 15;
constexpr double kQRCodeButtonHeight = 40;

}  // namespace

// The lengths are compared exactly, so 667 gives side 70 and top 50, while 668 falls through to 65
// and 40. A tablet gets the last pair even if its longer side is 736.
VESKQRCodeViewController::Insets VESKQRCodeViewController::insetsFor(bool tablet, double longerSide) {
  if (!tablet && longerSide == 667) return {70, 50};
  if (!tablet && longerSide == 736) return {80, 70};
  return {65, 40};
}

std::string VESKQRCodeViewController::downloadSiteAddress() {
  return foundation::StringUtil::infoString(kDownloadSiteKey);
}

void VESKQRCodeViewController::loadView() {
  ViewController::loadView();
  // The page's outlets; their frames follow the insets in viewWillLayoutSubviews.
  veskLogo_ = std::make_shared<ui::ImageView>();
  QRCodeView_ = std::make_shared<ui::ImageView>();
  downloadButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  downloadButton_->setTag(kDownloadButtonTag);
  downloadButton_->setTitle(downloadSiteAddress());
  downloadButton_->setTitleColor(ui::Color::rgb255(2, 139, 230));
  downloadButton_->titleLabel().setFont(ui::Font::systemFont(15));
  view()->addSubview(veskLogo_);
  view()->addSubview(QRCodeView_);
  view()->addSubview(downloadButton_);
}

void VESKQRCodeViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  veskLogo_->setImage(foundation::StringUtil::getImageByResName("settings_logo"));
  QRCodeView_->setImage(foundation::StringUtil::getImageByResName("setting_download_qrcode"));
  setTitle(foundation::StringUtil::getLocalizableString("settings_download_website"));
  const platform::DeviceProfile device = platform::deviceProfile();
  const Insets insets = insetsFor(device.idiom == platform::UserInterfaceIdiom::Pad, device.longerSide());
  // Must be set before the first layout pass, which reads these fields; until then they hold the
  // header's defaults of 65, 65 and 40.
  qrCodeConstraintsLeft_ = qrCodeConstraintsRight_ = insets.side;
  logoTopConstraints_ = insets.logoTop;
  // The controller owns the button and the button keeps this action, so a strong capture would
  // form a cycle and neither would be freed.
  std::weak_ptr<VESKQRCodeViewController> weak = sharedAs<VESKQRCodeViewController>();
  downloadButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->gotoDownloadWebView();
  });
}

void VESKQRCodeViewController::viewWillLayoutSubviews() {
  const double width = view()->bounds().size.width;
  const ui::Size logo = veskLogo_->image().size();
  veskLogo_->setFrame(ui::Rect((width - logo.width) / 2, logoTopConstraints_, logo.width, logo.height));
  // Clamped because a view narrower than both insets would give a negative size: width 100 with
  // insets of 65 gives 0, not -30.
  const double side = std::max(0.0, width - qrCodeConstraintsLeft_ - qrCodeConstraintsRight_);
  // Everything below the logo is stacked from its image height. With width 375, insets 70 and 50
  // and a logo 100 high, the picture starts at 170 and is 235 square, and the button starts at
  // 420.
  const double qrTop = logoTopConstraints_ + logo.height + kQRCodeGapBelowLogo;
  QRCodeView_->setFrame(ui::Rect(qrCodeConstraintsLeft_, qrTop, side, side));
  downloadButton_->setFrame(
      ui::Rect(qrCodeConstraintsLeft_, qrTop + side + kQRCodeButtonGap, side, kQRCodeButtonHeight));
}

bool VESKQRCodeViewController::gotoDownloadWebView() {
  const std::string address = downloadSiteAddress();
  if (!aboutViewController::isOpenableLink(address)) {
    foundation::LogUtil::debug("VESKQRCodeViewController::gotoDownloadWebView,refused " + address);
    return false;
  }
  // Reached only with an accepted address; the result is what openURL reports, so false does not
  // always mean that the address was refused.
  return platform::Application::shared().openURL(address);
}

}  // namespace settings
