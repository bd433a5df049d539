// TextLinkView: shows a message body with links through an
// OHAttributedLabelEx and decides what a tap on a link does:
//   - no "." in it: a phone number, dialled through a hidden web view's
//     "tel:" load;
//   - "qorvcom": a robot choice, handed to robotClickTextBlock with whether
//     its text names a human agent;
//   - "href-": an HTML anchor, opened by the system for http and https only;
//   - anything else: OPEN_WEB_NOTIFICATION with the address ("http://" put
//     in front when it has no scheme), which the screen showing the view
//     opens in the application's web view.
// Make it with std::make_shared: the composite holds it weakly as delegate.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chat/render/oh_attributed_label_ex.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {
class WebView;
}

namespace chat {

// Posted on the main thread with the address as object.
inline constexpr const char* OPEN_WEB_NOTIFICATION = "OPEN_WEB_NOTIFICATION";

class TextLinkView final : public platform::ui::View, public OHAttributedLabelExDelegate {
 public:
  using RobotClickTextBlock = std::function<void(const std::string& choice, bool isAgent)>;

  TextLinkView();
  explicit TextLinkView(const platform::ui::Rect& frame);
  ~TextLinkView() override;
  const char* className() const override { return "TextLinkView"; }

  const std::string& textstr() const { return textstr_; }
  void setTextstr(std::string text) { textstr_ = std::move(text); }
  double textWidth() const { return textWidth_; }
  void setTextWidth(double width) { textWidth_ = width; }
  platform::ui::Color textColor() const { return textColor_; }
  void setTextColor(platform::ui::Color c) { textColor_ = c; }
  platform::ui::Color linkTextColor() const { return linkTextColor_; }
  void setLinkTextColor(platform::ui::Color c) { linkTextColor_ = c; }
  const std::shared_ptr<OHAttributedLabelEx>& labelEx() const { return labelEx_; }
  void setRobotClickTextBlock(RobotClickTextBlock block) { robotClick_ = std::move(block); }

  // A fresh composite laid out for textstr within textWidth, in the chat
  // font size; the view takes its frame at origin (0, 0) and returns the size.
  platform::ui::Size getViewSize();
  // Shows the composite measured last.
  void updateShowContent();

  void showTelephone(const std::string& number);
  void showUrl(const std::string& address);

  void attributedLabelExDidClickLinkWithURL(OHAttributedLabelEx& label, const std::string& url) override;

 private:
  std::string textstr_;
  double textWidth_ = 0;
  platform::ui::Color textColor_ = platform::ui::Color::blackColor();
  platform::ui::Color linkTextColor_ = platform::ui::Color::blueColor();
  std::shared_ptr<OHAttributedLabelEx> labelEx_;
  std::shared_ptr<platform::ui::WebView> callPhoneWebVw_;
  RobotClickTextBlock robotClick_;
};

}  // namespace chat
