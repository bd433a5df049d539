#include "chat/render/oh_attributed_label.h"

namespace ui = platform::ui;

namespace chat {

OHAttributedLabel::OHAttributedLabel() : OHAttributedLabel(ui::Rect()) {}
OHAttributedLabel::OHAttributedLabel(const ui::Rect& frame) : Label(frame) {}

void OHAttributedLabel::setAttString(ui::AttributedString text, std::vector<ImageDescriptor> images) {
  images_ = std::move(images);
  customLinks_.clear();
  setAttributedText(std::move(text));
}
void OHAttributedLabel::setAttributedString(ui::AttributedString text) { setAttString(std::move(text), {}); }
void OHAttributedLabel::placeImages() {}
void OHAttributedLabel::addCustomLink(const std::string& url, ui::TextRange range) { customLinks_.push_back({range, url}); }
void OHAttributedLabel::removeAllCustomLinks() { customLinks_.clear(); }
std::vector<TextLink> OHAttributedLabel::links() const { return customLinks_; }
ui::TextLayout OHAttributedLabel::textLayout() const { return {}; }
std::optional<std::size_t> OHAttributedLabel::characterIndexAtPoint(ui::Point) const { return std::nullopt; }
std::optional<TextLink> OHAttributedLabel::linkAtPoint(ui::Point) const { return std::nullopt; }
ui::Size OHAttributedLabel::sizeThatFits(ui::Size size) const { return Label::sizeThatFits(size); }
void OHAttributedLabel::drawRect(ui::Context& context, const ui::Rect& rect) const { Label::drawRect(context, rect); }
bool OHAttributedLabel::pointInside(ui::Point point) const { return Label::pointInside(point); }
void OHAttributedLabel::touchesBegan(const ui::TouchList& touches) { Label::touchesBegan(touches); }
void OHAttributedLabel::touchesMoved(const ui::TouchList& touches) { Label::touchesMoved(touches); }
void OHAttributedLabel::touchesEnded(const ui::TouchList& touches) { Label::touchesEnded(touches); }
void OHAttributedLabel::touchesCancelled(const ui::TouchList& touches) { Label::touchesCancelled(touches); }

}  // namespace chat
