/*
 * Measures and shows a text with tappable links, then routes each tap by the form of the link's
 * address. getViewSize has to run first: it builds a new label from the current text, width and
 * colours, so values set afterwards wait for the next measuring. updateShowContent then attaches
 * that label. Taps come back through the weak delegate, where the order of the tests decides which
 * handler runs.
 */
#include "chat/render/text_link_view.h"

#include <cstdlib>
#include <utility>

#include "broadcast/robot_answer.h"
#include "foundation/msg_util.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/url.h"
#include "platform/notification_center.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/web_view.h"
#include "settings/font_size_util.h"

namespace ui = platform::ui;

namespace chat {

TextLinkView::TextLinkView() : TextLinkView(ui::Rect()) {}
TextLinkView::TextLinkView(const ui::Rect& frame) : View(frame) {}
TextLinkView::~TextLinkView() = default;

ui::Size TextLinkView::getViewSize() {
  // Measuring again replaces the label; without this an attached old one would stay on screen
  // beside the new one.
  if (labelEx_) labelEx_->view()->removeFromSuperview();
  labelEx_ = OHAttributedLabelEx::create();
  // When no shared_ptr owns the view, lock() gives null, no delegate is set and taps do not arrive
  // here.
  if (auto self = std::dynamic_pointer_cast<TextLinkView>(weak_from_this().lock()))
    labelEx_->setDelegate(std::weak_ptr<OHAttributedLabelExDelegate>(self));
  labelEx_->setTextColor(textColor_);
  labelEx_->setLinkColor(linkTextColor_);
  labelEx_->setFont(ui::Font::systemFont(settings::FontSizeUtil::getFontSize()));
  labelEx_->setText(textstr_);
  labelEx_->setMaxWidth(textWidth_);
  labelEx_->updateUI();
  labelEx_->setFrameOrigin({0, 0});
  setFrame(labelEx_->view()->frame());
  return frame().size;
}

void TextLinkView::updateShowContent() {
  if (!labelEx_) return;
  labelEx_->setFrameOrigin({0, 0});
  addSubview(labelEx_->view());
  setFrame(labelEx_->view()->frame());
}

void TextLinkView::showTelephone(const std::string& number) {
  if (!callPhoneWebVw_) {
    callPhoneWebVw_ = std::make_shared<ui::WebView>(ui::Rect());
    callPhoneWebVw_->setHidden(true);
  }
  callPhoneWebVw_->loadRequest("tel:" + number);
}

void TextLinkView::showUrl(const std::string& address) {
  // "http://" in any case, "https://" only as written: the phone's test.
  const bool hasScheme = platform::toLowerAscii(address).find("http://") != std::string::npos ||
                         address.find("https://") != std::string::npos;
  const std::string url = hasScheme ? address : "http://" + address;
  platform::NotificationCenter::defaultCenter().post(OPEN_WEB_NOTIFICATION, platform::Value(url));
}

void TextLinkView::attributedLabelExDidClickLinkWithURL(OHAttributedLabelEx& label, const std::string& url) {
  // Anchors first (only they begin with "href-"): an address from outside
  // text must not reach the dialler (one without a "." would) or pass for a
  // robot choice.
  if (url.rfind("href-", 0) == 0) {
    const std::string address = foundation::StringUtil::replaceAll(url.substr(5), "&amp;", "&");
    // Only web pages leave the application; any other scheme an anchor
    // names (javascript:, file:, an app's own) is not opened.
    if (platform::hasWebScheme(address)) platform::Application::shared().openURL(address);
    return;
  }
  if (url.find('.') == std::string::npos) {
    showTelephone(url);
    return;
  }
  if (url.find("qorvcom") != std::string::npos) {
    if (!robotClick_) return;
    const std::size_t dot = url.find('.');
    // The index stands between the first and second dots: in "qorvcom.2.x" they are at 7 and 9, so
    // the count is 1 and the field "2". With no second dot, npos makes the count huge and substr
    // stops at the end of the string.
    const std::string field = url.substr(dot + 1, url.find('.', dot + 1) - dot - 1);
    char* end = nullptr;
    const long index = std::strtol(field.c_str(), &end, 10);
    // strtol stops at the first character it cannot read, so "2x" is refused. An empty field also
    // leaves end at the terminator, hence its own test.
    if (field.empty() || *end != '\0' || index < 0) return;
    // The choices are read again from the label's text and counted from 0. A number too large for
    // long comes back as LONG_MAX and fails the bound below.
    const auto choices = robotChoicesOf(label.text()).texts;
    if (static_cast<std::size_t>(index) >= choices.size()) return;
    const std::string& choice = choices[static_cast<std::size_t>(index)];
    robotClick_(choice, broadcast::PersonServiceSingle::sharePersonServiceSingle().contains(choice));
    return;
  }
  showUrl(url);
}

}  // namespace chat
