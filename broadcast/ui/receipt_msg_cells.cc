/*
 * Builds the subviews of the receipt message rows once, at construction: the base constructor puts
 * the time and unread count on top, then each derived constructor adds its own content from y 30
 * or 35 down.
 */
#include "broadcast/ui/receipt_msg_cells.h"

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/font.h"

namespace broadcast {

namespace ui = platform::ui;

namespace {

// Read when a cell is built, so a later change of width does not move frames already set.
double receiptCellScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

std::shared_ptr<ui::Label> receiptCellLabel(const ui::Rect& frame, double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(fontSize));
  return label;
}

}  // namespace

// tipX is measured back from the right screen edge: on a 320 point screen 90 puts the count at x
// 230, ending 20 points short of the edge, and 80 ends it 10 short.
ReceiptMsgBaseCell::ReceiptMsgBaseCell(const std::string& reuseIdentifier, double tipX)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  timeLabel = receiptCellLabel(ui::Rect(20, 10, 70, 20), 11);
  contentView().addSubview(timeLabel);
  unreadCounts = receiptCellLabel(ui::Rect(receiptCellScreenWidth() - tipX, 10, 70, 20), 11);
  unreadCounts->setTextAlignment(ui::TextAlignment::Right);
  contentView().addSubview(unreadCounts);
}

ReceiptMsgTextCell::ReceiptMsgTextCell() : ReceiptMsgBaseCell(kReuseIdentifier, 90) {
  textMsgLabel = receiptCellLabel(ui::Rect(20, 30, receiptCellScreenWidth() - 40, 45), 17);
  // Zero lifts the line limit so long text can wrap; the frame set above stays 45 high.
  textMsgLabel->setNumberOfLines(0);
  contentView().addSubview(textMsgLabel);
}

ReceiptMsgPicCell::ReceiptMsgPicCell() : ReceiptMsgBaseCell(kReuseIdentifier, 90) {
  picture = std::make_shared<ui::ImageView>(ui::Rect(20, 30, 160, 110));
  contentView().addSubview(picture);
}

ReceiptMsgRecordCell::ReceiptMsgRecordCell() : ReceiptMsgBaseCell(kReuseIdentifier, 80) {
  playOrPauseBtn = std::make_shared<ui::View>(ui::Rect(20, 35, receiptCellScreenWidth() - 40, 40));
  // No member keeps this image view; it is reached only through the subviews of playOrPauseBtn.
  playOrPauseBtn->addSubview(std::make_shared<ui::ImageView>(ui::Rect(10, 10, 40, 40)));
  // Relative to playOrPauseBtn, so x 50 here is x 70 in the cell.
  durationLabel = std::make_shared<ui::Label>(ui::Rect(50, 20, 50, 20));
  playOrPauseBtn->addSubview(durationLabel);
  contentView().addSubview(playOrPauseBtn);
}

ReceiptMsgFileCell::ReceiptMsgFileCell() : ReceiptMsgBaseCell(kReuseIdentifier, 80) {
  fileImgView = std::make_shared<ui::ImageView>(ui::Rect(20, 35, 43, 43));
  contentView().addSubview(fileImgView);
  // The image ends at x 63, which leaves a 5 point gap before the text.
  fileName = receiptCellLabel(ui::Rect(68, 35, receiptCellScreenWidth() - 70, 20), 13);
  contentView().addSubview(fileName);
  fileSize = receiptCellLabel(ui::Rect(68, 60, 70, 20), 12);
  fileSize->setTextColor(ui::Color::grayColor());
  contentView().addSubview(fileSize);
}

}  // namespace broadcast
