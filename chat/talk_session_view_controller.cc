#include "chat/talk_session_view_controller.h"

#include <algorithm>
#include <iterator>

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace chat {

namespace ui = platform::ui;

std::shared_ptr<talkSessionViewController> talkSessionViewController::getTalkSession() {
  // Lives for the process: openers and the private-chat tick hold on to it.
  static auto* instance = new std::shared_ptr<talkSessionViewController>(
      std::make_shared<talkSessionViewController>(Tag{}));
  return *instance;
}

talkSessionViewController::talkSessionViewController(Tag) {}

void talkSessionViewController::removeConvNotification() {
  // The stand-in observes nothing yet.
}

void talkSessionViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  auto& root = *view();
  const double width = ui::Screen::bounds().size.width;
  line_ = std::make_shared<ui::Label>(ui::Rect(16, 120, width - 32, 44));
  line_->setFont(ui::Font::systemFont(16));
  line_->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  line_->setTextAlignment(ui::TextAlignment::Center);
  line_->setNumberOfLines(0);
  line_->setText(kNotBuiltLine);
  root.addSubview(line_);
  title_ = std::make_shared<ui::Label>(ui::Rect(16, 170, width - 32, 24));
  title_->setFont(ui::Font::systemFont(14));
  title_->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  title_->setTextAlignment(ui::TextAlignment::Center);
  root.addSubview(title_);
}

void talkSessionViewController::viewWillAppear(bool) {
  setTitle(titleStr);
  title_->setText(titleStr + (convId.empty() ? "" : " · " + convId));
  needUpdateTag = false;
}

platform::Status talkSessionViewController::setOpenArguments(const platform::Dictionary& arguments) {
  static constexpr const char* kKeys[] = {"convId", "titleStr", "talkType", "fromType", "last_msg_id"};
  for (const auto& [key, value] : arguments) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      return platform::Status::invalidArgument("unknown argument " + key +
                                               " (convId, titleStr, talkType, fromType, last_msg_id)");
  }
  if (arguments.contains("convId")) convId = arguments.stringForKey("convId");
  if (arguments.contains("titleStr")) titleStr = arguments.stringForKey("titleStr");
  if (arguments.contains("talkType")) talkType = arguments.intForKey("talkType");
  if (arguments.contains("fromType")) fromType = arguments.intForKey("fromType");
  if (arguments.contains("last_msg_id")) last_msg_id = arguments.intForKey("last_msg_id");
  needUpdateTag = true;
  return platform::Status::ok();
}

void talkSessionViewController::resetForTesting() {
  static_cast<ChatScreenState&>(*this) = ChatScreenState();
}

}  // namespace chat
