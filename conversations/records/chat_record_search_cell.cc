#include "conversations/records/chat_record_search_cell.h"

#include "platform/ui/label.h"

namespace conversations {

namespace {
constexpr double kRecordSearchTitleFontSize = 16.5;
// The time stands right of the title when the row shows one.
constexpr double kRecordSearchTimeWidth = 50;
}  // namespace

chatRecordSearchCell::chatRecordSearchCell(std::string reuseIdentifier) : QueryResultCell(std::move(reuseIdentifier)) {}

void chatRecordSearchCell::configCell(const store::Conversation& conv, const std::string& searchStr) {
  configLogo(conv);
  configConvName(conv, searchStr);
  configTime(conv);
  configDetail(conv);
  configRcvFlagView(conv);
}

void chatRecordSearchCell::configConvName(const store::Conversation& conv, const std::string& searchStr) {
  ui::Label* plain = nameLabel();
  if (!plain) return;
  plain->setFont(ui::Font::boldSystemFont(14));
  plain->removeFromSuperview();
  const double width = conv.displayTime ? getContentWidth() - kRecordSearchTimeWidth : getContentWidth();
  if (!convNameLalbel_) {
    convNameLalbel_ = std::make_shared<LastRecordView>();
    ui::Rect f = plain->frame();
    f.size.width = width;
    convNameLalbel_->setFrame(f);
  }
  convNameLalbel_->specialColor = kChatRecordHighlightColor;
  convNameLalbel_->specialStr = searchStr;
  convNameLalbel_->msgBody = conv.conv_title;
  convNameLalbel_->textFont = ui::Font::systemFont(kRecordSearchTitleFontSize);
  convNameLalbel_->textColor = ui::Color::darkGrayColor();
  convNameLalbel_->maxWidth = width;
  convNameLalbel_->display();
  cellView().addSubview(convNameLalbel_);
}

}  // namespace conversations
