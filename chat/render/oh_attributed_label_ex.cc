#include "chat/render/oh_attributed_label_ex.h"

namespace ui = platform::ui;

namespace chat {

bool hasRobotChoices(std::string_view body) {
  return body.find("[link]") != std::string_view::npos || body.find("[link submit=") != std::string_view::npos;
}
RobotChoices robotChoicesOf(std::string_view body) { return {std::string(body), {}, 0}; }

std::shared_ptr<OHAttributedLabelEx> OHAttributedLabelEx::create() {
  std::shared_ptr<OHAttributedLabelEx> ex(new OHAttributedLabelEx());
  ex->label_->setDelegate(ex);
  return ex;
}
OHAttributedLabelEx::OHAttributedLabelEx() : label_(std::make_shared<OHAttributedLabel>(ui::Rect())) {}
void OHAttributedLabelEx::setFrameOrigin(ui::Point origin) { frameOrigin_ = origin; }
void OHAttributedLabelEx::setTextColor(ui::Color color) { label_->setTextColor(color); }
void OHAttributedLabelEx::setLinkColor(ui::Color color) { label_->setLinkColor(color); }
void OHAttributedLabelEx::setFont(const ui::Font& font) { label_->setFont(font); }
const ui::Font& OHAttributedLabelEx::font() const { return label_->font(); }
void OHAttributedLabelEx::updateUI() {}
void OHAttributedLabelEx::decodeText() {}
void OHAttributedLabelEx::placePictureViews() {}
ui::AttributedString OHAttributedLabelEx::help2GetAttributedStringWithText(std::string_view, const ui::Font&, OHAttributedLabel*,
                                                                      std::vector<ImageDescriptor>*) {
  return {};
}
std::optional<std::string> OHAttributedLabelEx::imageResourceNameOfEmoji(std::string_view) { return std::nullopt; }
std::vector<std::string> OHAttributedLabelEx::componentsMatchedEmojiWithString(std::string_view) { return {}; }
std::vector<std::string> OHAttributedLabelEx::componentsMatchedLinkWithString(std::string_view) { return {}; }
ui::Size OHAttributedLabelEx::heightWithText(std::string_view, const ui::Font&, double) { return {}; }
bool OHAttributedLabelEx::attributedLabelShouldFollowLink(OHAttributedLabel&, const std::string& url) {
  if (auto d = delegate_.lock()) d->attributedLabelExDidClickLinkWithURL(*this, url);
  return false;
}

}  // namespace chat
