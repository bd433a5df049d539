/*
 * Shows one picture with a back key and a send key, and passes it on as JPEG after a short delay.
 * The state that matters is imageData and sendTimer_: a set timer means a hand-over is pending,
 * and an empty picture means there is nothing left to send. sendButtonPressed starts the timer,
 * delaySend consumes the picture, and backButtonPressed clears both. imageData has to be set
 * before viewDidLoad, which copies it into the image view once.
 */
#include "chat/show_pre_image_view_controller.h"

#include <cstdlib>
#include <utility>

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/timer.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace chat {

namespace ui = platform::ui;

namespace {

constexpr double kPreviewWidth = 320;
constexpr double kTallPreviewHeight = 548;
constexpr double kShortPreviewHeight = 460;

// atoi reads only the leading digits, so "7.1" gives 7; text without any gives 0 and selects the
// layout for systems before 7.
int previewSystemMajorVersion() { return std::atoi(platform::deviceProfile().systemVersion.c_str()); }

}  // namespace

showPreImageViewController::~showPreImageViewController() {
  if (sendTimer_) sendTimer_->invalidate();
}

double showPreImageViewController::layoutHeight() {
  const ui::Size pixels = ui::Screen::pixelSize();
  return pixels.width == 640 && pixels.height == 1136 ? kTallPreviewHeight : kShortPreviewHeight;
}

void showPreImageViewController::viewDidLoad() {
  const double height = layoutHeight();
  imageView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kPreviewWidth, height));
  view()->addSubview(imageView);
  imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView->setBackgroundColor(ui::Color::blackColor());
  imageView->setImage(imageData);
  // The send key is a subview of the image view and gets touches only while its parent accepts
  // them.
  imageView->setUserInteractionEnabled(true);

  // The controller owns the send key and the key holds its action, so a strong capture would form
  // a cycle and keep both alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto back = foundation::UIAdapterUtil::pictureKey(ui::Rect(0, 0, 50, 30), "返回", "Return_botton.png", "Return_Click_botton.png");
  back->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<showPreImageViewController>(weak.lock())) self->backButtonPressed();
  });
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview"));

  ui::Rect sendFrame(110, 421, 100, 35);
  ui::Rect barFrame(0, 416, kPreviewWidth, 44);
  // Here the bar and the key both move up by 46 points (416 to 370, 421 to 375), which keeps the
  // key 5 points below the bar's top edge.
  if (height == kShortPreviewHeight && previewSystemMajorVersion() >= 7) {
    sendFrame = ui::Rect(110, 375, 100, 35);
    barFrame = ui::Rect(0, 370, kPreviewWidth, 44);
  }
  sendButton_ = foundation::UIAdapterUtil::pictureKey(sendFrame, "发送", "Button_exit_ico.png", "Button_exit_click_ico.png");
  sendButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<showPreImageViewController>(weak.lock())) self->sendButtonPressed();
  });
  bottomBar_ = std::make_shared<ui::Label>(barFrame);
  bottomBar_->setBackgroundColor(ui::Color::rgb255(34, 37, 47));
  bottomBar_->setOpaque(true);
  bottomBar_->setAlpha(0.6);
  // The bar goes in before the key so that the key lies on top. As siblings, they also do not
  // share the bar's 0.6 alpha.
  imageView->addSubview(bottomBar_);
  imageView->addSubview(sendButton_);
}

void showPreImageViewController::viewDidUnload() {
  imageData = {};
  imageView.reset();
  delegete = nullptr;
}

void showPreImageViewController::backButtonPressed() {
  imageData = {};
  // Leaving within the delay cancels the pending hand-over.
  if (sendTimer_) sendTimer_->invalidate();
  sendTimer_.reset();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void showPreImageViewController::sendButtonPressed() {
  // One hand-over per picture, however often the key is pressed.
  if (sendTimer_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  sendTimer_ = platform::Timer::schedule(kSendDelay, false, [weak](platform::Timer&) {
    if (auto self = std::dynamic_pointer_cast<showPreImageViewController>(weak.lock())) self->delaySend();
  });
}

void showPreImageViewController::delaySend() {
  sendTimer_.reset();
  // Clearing the picture below makes a later press end here, even though the timer is free again
  // by then.
  if (imageData.isNull()) return;
  auto encoded = imageData.encodeJpeg(kJpegQuality);
  // Released whether or not the encoding worked, so a failure is logged and not tried again.
  imageData = {};
  if (!encoded.ok()) {
    foundation::LogUtil::debug("delaySend: the picture could not be encoded: " + encoded.status().message());
    return;
  }
  // The local copy keeps the callable alive while it runs, even if the receiver clears delegete.
  if (auto receiver = delegete) receiver(platform::Data(encoded->begin(), encoded->end()));
}

unsigned showPreImageViewController::supportedInterfaceOrientations() const {
  return ui::kOrientationMaskPortrait;
}

}  // namespace chat
