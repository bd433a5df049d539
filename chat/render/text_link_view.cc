#include "chat/render/text_link_view.h"

#include "platform/ui/web_view.h"

namespace ui = platform::ui;

namespace chat {

TextLinkView::TextLinkView() : TextLinkView(ui::Rect()) {}
TextLinkView::TextLinkView(const ui::Rect& frame) : View(frame) {}
TextLinkView::~TextLinkView() = default;
ui::Size TextLinkView::getViewSize() { return {}; }
void TextLinkView::updateShowContent() {}
void TextLinkView::showTelephone(const std::string&) {}
void TextLinkView::showUrl(const std::string&) {}
void TextLinkView::attributedLabelExDidClickLinkWithURL(OHAttributedLabelEx&, const std::string&) {}

}  // namespace chat
