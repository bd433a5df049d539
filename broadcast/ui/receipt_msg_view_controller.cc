/*
 * Lists the read-confirmation messages of one conversation and opens the recipients of the one
 * tapped. The records load from ReceiptDAO on first use and stay cached until setOpenArguments
 * names another conversation, so convID has to be set before the table first asks. cellForRow
 * picks a cell class by message type, fills what is special to it, then sets the time and the
 * confirmation tip common to all kinds. Rows, heights and taps index the same cached list.
 */
#include "broadcast/ui/receipt_msg_view_controller.h"

#include "broadcast/receipt_dao.h"
#include "broadcast/ui/receipt_msg_cells.h"
#include "broadcast/ui/receipt_msg_detail_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace broadcast {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

// Both limits are inclusive and count whole hours from the start of the message's local day, not
// from the message itself.
constexpr std::int64_t kReceiptListSameDayHours = 23;
constexpr std::int64_t kReceiptListRecentHours = 479;  // up to 20 days

// Gives nothing when the file is missing, can't be read, is empty or doesn't decode, so the caller
// can simply try another file.
std::optional<ui::Image> receiptPictureAt(const std::string& path) {
  if (!platform::pathExists(path)) return std::nullopt;
  const auto bytes = files::EncryptFileManege::getDataWithPath(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  auto image = ui::Image::decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!image.ok()) return std::nullopt;
  return std::move(image).value();
}

}  // namespace

std::optional<ui::Image> receiptPictureOfBody(const std::string& body) {
  // The body names a file of the folder, never a path out of it.
  if (body.empty() || body.find('/') != std::string::npos) return std::nullopt;
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  // For the body "123" this tries 123.png and then small123.png. The second is also used when the
  // first exists but can't be decoded.
  if (auto full = receiptPictureAt(folder + "/" + body + ".png")) return full;
  return receiptPictureAt(folder + "/small" + body + ".png");
}

std::string ReceiptMsgViewController::displayTimeOfRow(std::int64_t msgTime, double now) {
  // The offset is taken at the message's own time, so a change of summer time since then doesn't
  // shift its local hour.
  const std::int64_t zone = platform::secondsFromGMT(static_cast<double>(msgTime));
  const std::int64_t since = static_cast<std::int64_t>(now) - msgTime;
  // The local hour of the message plus the whole hours since: the hours
  // from the start of the message's local day until now.
  const std::int64_t hours = ((msgTime + zone) / 3600) % 24 + since / 3600;
  // Stays in force from 480 hours on, and below -23. A message at 09:00 seen at 17:30 gives 9 + 8
  // = 17 and shows "HH:mm"; one at 22:00 seen three hours later gives 25 and shows "MM/dd HH:mm".
  // A message time ahead of the clock makes the second term negative, which the lower bound allows
  // for.
  const char* pattern = "yy/MM/dd";
  if (hours >= -kReceiptListSameDayHours && hours <= kReceiptListSameDayHours) {
    pattern = "HH:mm";
  } else if (hours >= kReceiptListSameDayHours + 1 && hours <= kReceiptListRecentHours) {
    pattern = "MM/dd HH:mm";
  }
  return platform::DateFormatter(pattern).format(static_cast<double>(msgTime));
}

bool ReceiptMsgViewController::isConfirmedByAll(std::int32_t msgId) {
  auto& receipts = ReceiptDAO::getDataBase();
  // Runs two queries, and cellForRow calls it for each row it fills. With no recipients it
  // compares 0 with 0 and returns true.
  return receipts.getReadUserCountOfMsg(msgId) >= receipts.getTotalUserCountOfMsg(msgId);
}

const std::vector<std::shared_ptr<store::ConvRecord>>& ReceiptMsgViewController::receiptMsgData() {
  // An empty result is cached as well; only a reset optional leads to a new query.
  if (!data_) data_ = ReceiptDAO::getDataBase().getReceiptMsgByconvID(convID);
  return *data_;
}

platform::Status ReceiptMsgViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "convId" && key != "convID") return platform::Status::invalidArgument("unknown argument " + key + " (convId)");
  }
  // Both spellings of the key are accepted; convId wins when both are present.
  const std::string conv = arguments.contains("convId") ? arguments.stringForKey("convId") : arguments.stringForKey("convID");
  if (conv.empty()) return platform::Status::invalidArgument("convId is needed");
  convID = conv;
  // The cached records belong to the previous conversation, so they must go when convID changes.
  data_.reset();
  return platform::Status();
}

void ReceiptMsgViewController::viewDidLoad() {
  setTitle(getLocalizableString("chatmessage_receipt_msg_list"));
  table_ = std::make_shared<ui::TableView>(ui::Screen::bounds(), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
  foundation::UIAdapterUtil::setExtraCellLineHidden(*table_);
  view()->addSubview(table_);
}

std::size_t ReceiptMsgViewController::numberOfRows(ui::TableView&, std::size_t) { return receiptMsgData().size(); }

double ReceiptMsgViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  const auto& data = receiptMsgData();
  if (indexPath.row >= data.size()) return kRowHeight;
  // Has to follow the same type test as cellForRow, so that a picture cell gets the taller row.
  return data[indexPath.row]->msg_type == store::kMsgTypePic ? kPicRowHeight : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ReceiptMsgViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const auto& data = receiptMsgData();
  if (indexPath.row >= data.size()) return std::make_shared<ReceiptMsgTextCell>();
  const store::ConvRecord& record = *data[indexPath.row];
  // One reusable cell of the kind, made when the table has none queued.
  auto reuse = [&table]<class Cell>() {
    auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
    return cell ? cell : std::make_shared<Cell>();
  };
  std::shared_ptr<ReceiptMsgBaseCell> row;
  switch (record.msg_type) {
    case store::kMsgTypePic: {
      auto cell = reuse.operator()<ReceiptMsgPicCell>();
      // When no picture is found an empty image is set, so that a reused cell doesn't show the
      // previous message's.
      cell->picture->setImage(receiptPictureOfBody(record.msg_body).value_or(ui::Image()));
      row = cell;
      break;
    }
    case store::kMsgTypeRecord: {
      auto cell = reuse.operator()<ReceiptMsgRecordCell>();
      cell->durationLabel->setText(record.file_size);
      row = cell;
      break;
    }
    case store::kMsgTypeFile: {
      auto cell = reuse.operator()<ReceiptMsgFileCell>();
      // The body of a file message is its server token; the name is what
      // the sender chose.
      const std::string name = record.file_name.empty() ? record.msg_body : record.file_name;
      cell->fileName->setText(name);
      cell->fileImgView->setImage(foundation::StringUtil::getFileDefaultImage(name));
      cell->fileSize->setText(record.file_size);
      row = cell;
      break;
    }
    default: {
      auto cell = reuse.operator()<ReceiptMsgTextCell>();
      std::string text = record.msg_body;
      // Text shows its body as it is. Other types that reach this branch show a tip for their
      // type, or the body when there is none.
      if (record.msg_type != store::kMsgTypeText) {
        text = foundation::StringUtil::getUserTipsWithMsgType(record.msg_type, record.msg_body).value_or(text);
      }
      cell->textMsgLabel->setText(text);
      row = cell;
      break;
    }
  }
  // Each branch above has set row by now. msg_time is text holding seconds; atoll turns text
  // without a leading number into 0.
  row->timeLabel->setText(displayTimeOfRow(std::atoll(record.msg_time.c_str()), platform::wallNow()));
  row->unreadCounts->setText(isConfirmedByAll(record.msgId) ? getLocalizableString("receipt_msg_read")
                                                            : record.receiptTips);
  return row;
}

void ReceiptMsgViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) {
  // Both are zeroed for each cell so that its margins don't indent the separator, matching the
  // table's own inset.
  cell.setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
  cell.setLayoutMargins(ui::EdgeInsets{0, 0, 0, 0});
}

void ReceiptMsgViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Clears the highlight, which would otherwise still be there on return from the detail screen.
  table.deselectRow(indexPath, true);
  const auto& data = receiptMsgData();
  if (indexPath.row >= data.size()) return;
  auto detail = std::make_shared<ReceiptMsgDetailViewController>();
  // Set before the push, because the detail screen loads its lists once, by this id, when its grid
  // first asks.
  detail->msgId = data[indexPath.row]->msgId;
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace broadcast
