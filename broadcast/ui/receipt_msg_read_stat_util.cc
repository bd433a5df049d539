/*
 * Builds a plain table row once and fills it as often as it is reused. cellWithReuseIdentifier
 * places and tags three subviews, and configCell finds them again by those tags, so no cell
 * subclass is needed. A subview that can't be found is skipped silently, so both methods must keep
 * using the same tags.
 */
#include "broadcast/ui/receipt_msg_read_stat_util.h"

#include "broadcast/ui/receipt_member_logo.h"
#include "foundation/display_formats.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "store/emp.h"

namespace broadcast {

namespace ui = platform::ui;

std::shared_ptr<ui::TableViewCell> ReceiptMsgReadStatUtil::cellWithReuseIdentifier(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const float rowWidth = static_cast<float>(foundation::UIAdapterUtil::getTableCellContentWidth());

  auto logo = foundation::UserDisplayUtil::getUserLogoView();
  const ui::Size logoSize = logo->frame().size;
  // Keeps the logo's own size and centres it vertically: a height of 40 gives y = 7.5.
  logo->setFrame(ui::Rect(10, (kRowHeight - logoSize.height) / 2, logoSize.width, logoSize.height));
  logo->setTag(kLogoTag);
  cell->contentView().addSubview(logo);

  const float nameX = static_cast<float>(logo->frame().maxX()) + 5;
  auto name = std::make_shared<ui::Label>(ui::Rect(nameX, 0, 150, kRowHeight));
  name->setBackgroundColor(ui::Color::clearColor());
  name->setFont(ui::Font::boldSystemFont(16));
  name->setTag(kNameTag);
  cell->contentView().addSubview(name);

  // The time takes what the name leaves, less a margin of 10. With a logo 40 wide the name spans
  // 55 to 205, and a row of 320 leaves 105 for the time; longer text shrinks to fit.
  const float timeX = static_cast<float>(name->frame().maxX());
  auto time = std::make_shared<ui::Label>(ui::Rect(timeX, 0, rowWidth - timeX - 10, kRowHeight));
  time->setBackgroundColor(ui::Color::clearColor());
  time->setFont(ui::Font::systemFont(13));
  time->setTextColor(ui::Color::grayColor());
  time->setTextAlignment(ui::TextAlignment::Right);
  time->setAdjustsFontSizeToFitWidth(true);
  time->setTag(kReadTimeTag);
  cell->contentView().addSubview(time);
  return cell;
}

void ReceiptMsgReadStatUtil::configCell(ui::TableViewCell& cell, const store::Emp& emp, int readFlag) {
  ui::View& content = cell.contentView();
  if (ui::View* logo = content.viewWithTag(kLogoTag)) {
    foundation::UserDisplayUtil::setUserLogoView(*logo, receiptLogoPersonOf(emp));
  }
  if (auto* name = dynamic_cast<ui::Label*>(content.viewWithTag(kNameTag))) {
    // A missing name still writes an empty text, so a reused row doesn't keep the previous
    // person's.
    name->setText(emp.emp_name().value_or(""));
    foundation::UserDisplayUtil::setNameColor(*name, emp.emp_status());
  }
  if (auto* time = dynamic_cast<ui::Label*>(content.viewWithTag(kReadTimeTag))) {
    // Both states are set on each call, because a row last used for a reader may now serve someone
    // who has not read the message.
    time->setHidden(readFlag == 0);
    time->setText(readFlag == 0 ? std::string() : foundation::StringUtil::getDisplayTimeOfMsgRead(emp.msgReadTime));
  }
}

}  // namespace broadcast
