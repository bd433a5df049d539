#include "broadcast/pin_bar.h"

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

namespace ui = platform::ui;
using foundation::LogUtil::debug;

namespace {

constexpr double kPinImageX = 10;
constexpr double kPinImageWidth = 16;
constexpr double kRightMargin = 10;
constexpr double kTitleXWithPin = 36;
constexpr double kTitleXWithoutPin = 20;

}  // namespace

// ---- CustomReceiptMsgButton ----

CustomReceiptMsgButton::CustomReceiptMsgButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {}

void CustomReceiptMsgButton::setIsDingMsg(bool ding) {
  isDingMsg_ = ding;
  setNeedsLayout();
}

ui::Rect CustomReceiptMsgButton::imageRectForContentRect(const ui::Rect& content) const {
  if (!isDingMsg_) return ui::Rect();
  double height = kPinImageWidth;
  const ui::Image image = currentImage();
  if (!image.isNull() && image.size().width > 0) {
    height = static_cast<float>(kPinImageWidth * image.size().height / image.size().width);
  }
  return ui::Rect(content.origin.x + kPinImageX, content.origin.y + (content.size.height - height) / 2, kPinImageWidth,
                  height);
}

ui::Rect CustomReceiptMsgButton::titleRectForContentRect(const ui::Rect& content) const {
  const double x = isDingMsg_ ? kTitleXWithPin : kTitleXWithoutPin;
  return ui::Rect(content.origin.x + x, content.origin.y, content.size.width - kRightMargin - x, content.size.height);
}

void CustomReceiptMsgButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect content = bounds();
  imageView().setFrame(imageRectForContentRect(content));
  imageView().setHidden(!isDingMsg_);
  titleLabel().setFrame(titleRectForContentRect(content));
  titleLabel().setTextAlignment(ui::TextAlignment::Left);
}

// ---- ReceiptMsgUtil ----

ReceiptMsgUtil& ReceiptMsgUtil::getUtil() {
  static auto* util = new ReceiptMsgUtil();
  return *util;
}

void ReceiptMsgUtil::setHost(std::weak_ptr<PinBarHost> host) { host_ = std::move(host); }

void ReceiptMsgUtil::reset() {
  if (pinMsgButton_) pinMsgButton_->removeFromSuperview();
  pinMsgButton_.reset();
  pinMsgArray_.clear();
  unreadMsgNumber_ = 0;
  host_.reset();
}

void ReceiptMsgUtil::addPinMsgButton() {
  if (!foundation::uVarloConfig::getConfig().needImportantMsgSetTop()) return;
  auto chat = host();
  if (!pinMsgButton_ && chat && chat->view()) {
    auto view = chat->view();
    pinMsgButton_ = std::make_shared<CustomReceiptMsgButton>(ui::Rect(0, 0, view->frame().size.width, kBarHeight));
    pinMsgButton_->setTag(kBarTag);
    if (foundation::UIAdapterUtil::isPLAHUApp()) {
      pinMsgButton_->setBackgroundColor(ui::Color::rgb255(87, 170, 47, 0.75));
      pinMsgButton_->setTitleColor(ui::Color::whiteColor());
    } else {
      pinMsgButton_->setBackgroundColor(ui::Color::rgb255(238, 233, 193, 1));
      pinMsgButton_->setTitleColor(ui::Color::blackColor());
    }
    pinMsgButton_->setImage(foundation::StringUtil::getImageByResName("dingxiaoxi.png"));
    pinMsgButton_->titleLabel().setFont(ui::Font::systemFont(14));
    pinMsgButton_->titleLabel().setLineBreakMode(ui::LineBreakMode::TruncateTail);
    view->addSubview(pinMsgButton_);
    pinMsgButton_->addTarget(this, ui::kControlEventTouchUpInside,
                             [this](ui::Control&, ui::ControlEvent) { scrollToMsg(); });
    debug("addPinMsgButton 增加钉消息button");
  }
  if (pinMsgButton_) pinMsgButton_->setHidden(true);
}

void ReceiptMsgUtil::getNewPinMsgs() {
  auto chat = host();
  if (!pinMsgButton_ || !chat) return;
  const platform::Dictionary answer = store::uVarloDAO::getDatabase().getNewPinMsgs(chat->convId());
  pinMsgArray_.clear();
  for (const platform::Value& v : answer["pin_msgs"].array()) {
    if (auto record = v.object<store::ConvRecord>()) pinMsgArray_.push_back(std::move(record));
  }
  unreadMsgNumber_ = answer["unread_msg_count"].intValue();
  debug("getNewPinMsgs  钉消息总条数" + std::to_string(pinMsgArray_.size()) + " 未读消息总条数" +
        std::to_string(unreadMsgNumber_));
}

void ReceiptMsgUtil::displayRecentPinMsg() {
  if (!pinMsgButton_) return;
  if (pinMsgArray_.empty()) {
    pinMsgButton_->setHidden(true);
    return;
  }
  const store::ConvRecord& shown = *pinMsgArray_.back();
  pinMsgButton_->setHidden(false);
  pinMsgButton_->setIsDingMsg(shown.isDavediMsg());
  pinMsgButton_->setTitle(getPinMsgTip(shown));
  if (auto parent = pinMsgButton_->superview()) parent->bringSubviewToFront(pinMsgButton_.get());
}

std::string ReceiptMsgUtil::getPinMsgTip(const store::ConvRecord& record) const {
  if (record.msg_type == store::kMsgTypeText && record.msg_body == kJumpTitle) return kJumpTitle;
  return record.emp_name() +
         foundation::StringUtil::getUserTipsWithMsgType(record.msg_type, record.msg_body).value_or("");
}

void ReceiptMsgUtil::deletePinMsg(const store::ConvRecord& record) {
  for (auto it = pinMsgArray_.rbegin(); it != pinMsgArray_.rend(); ++it) {
    if ((*it)->msgId != record.msgId) continue;
    debug("deletePinMsg  pin msg  " + std::to_string(record.msgId) + " 已经显示 可以移除");
    pinMsgArray_.erase(std::next(it).base());
    displayRecentPinMsg();
    return;
  }
}

void ReceiptMsgUtil::hidePinMsgButton() {
  if (pinMsgButton_ && !pinMsgButton_->isHidden()) pinMsgButton_->setHidden(true);
}

void ReceiptMsgUtil::scrollToMsg() {
  auto chat = host();
  if (pinMsgArray_.empty() || !chat) return;
  const std::int32_t msgId = pinMsgArray_.back()->msgId;
  const std::int64_t index = chat->getArrayIndexByMsgId(msgId);
  if (index < 0) {
    debug("scrollToMsg 没有找到这条pinMsg " + std::to_string(msgId));
    return;
  }
  if (auto table = chat->chatTableView()) {
    table->scrollToRow(chat->getIndexPathByIndex(index), ui::TableViewScrollPosition::Middle, false);
  }
}

}  // namespace broadcast
