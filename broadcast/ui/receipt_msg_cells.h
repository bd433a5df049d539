// The rows of the read-confirmation list, one class per message kind. Each
// keeps its subviews as members; the list fills them. Frames use S, the main
// screen's width.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace broadcast {

// Time and tip labels shared by the four rows; `tipX` is the tip's distance
// from the right edge (90 for text and pictures, 80 for voice and files).
class ReceiptMsgBaseCell : public platform::ui::TableViewCell {
 public:
  ReceiptMsgBaseCell(const std::string& reuseIdentifier, double tipX);
  std::shared_ptr<platform::ui::Label> timeLabel;
  std::shared_ptr<platform::ui::Label> unreadCounts;
};

class ReceiptMsgTextCell : public ReceiptMsgBaseCell {
 public:
  static constexpr const char* kReuseIdentifier = "textMsgCellIdentify";
  ReceiptMsgTextCell();
  const char* className() const override { return "ReceiptMsgTextCell"; }
  std::shared_ptr<platform::ui::Label> textMsgLabel;
};

class ReceiptMsgPicCell : public ReceiptMsgBaseCell {
 public:
  static constexpr const char* kReuseIdentifier = "pictureCellIdentify";
  ReceiptMsgPicCell();
  const char* className() const override { return "ReceiptMsgPicCell"; }
  std::shared_ptr<platform::ui::ImageView> picture;
};

class ReceiptMsgRecordCell : public ReceiptMsgBaseCell {
 public:
  static constexpr const char* kReuseIdentifier = "recordCellIdentify";
  ReceiptMsgRecordCell();
  const char* className() const override { return "ReceiptMsgRecordCell"; }
  // A strip holding an empty 40 × 40 icon and the duration.
  std::shared_ptr<platform::ui::View> playOrPauseBtn;
  std::shared_ptr<platform::ui::Label> durationLabel;
};

class ReceiptMsgFileCell : public ReceiptMsgBaseCell {
 public:
  static constexpr const char* kReuseIdentifier = "fileCellIdentify";
  ReceiptMsgFileCell();
  const char* className() const override { return "ReceiptMsgFileCell"; }
  std::shared_ptr<platform::ui::ImageView> fileImgView;
  std::shared_ptr<platform::ui::Label> fileName;
  std::shared_ptr<platform::ui::Label> fileSize;
};

}  // namespace broadcast
