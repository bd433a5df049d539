// The history view's table and paging: rows by chat kind, heights and cells
// from the renderer, the work a built row starts (its own rules, not the
// chat screen's: no read notice for pictures, image-text or wiki, the
// failure mark on files too, a loading row always 40 high), heads, the
// window opened at a hit, older pages from the store and held ones from
// memory, and the store each chat kind reads.
#include <algorithm>
#include <utility>

#include "broadcast/mass_dao.h"
#include "chat/chat_message_table.h"
#include "chat/chat_screen_state.h"
#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/person_screen.h"
#include "chat/render/date_cell.h"
#include "chat/render/group_info_cell.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "foundation/device_util.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "chat/talk_session_util2.h"
#include "platform/queue.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// Shows a conversation's records around a search hit and extends them in both directions as the
// user scrolls. convRecordArray holds the shown records, oldest first, and unloadQueryResultArray
// the later ones already read but not yet shown. Table position 0 is the loading row, so a
// record's position is its array index plus one, as a section or a row depending on the chat kind.
// initData fills both arrays, scrollViewDidScroll appends held records or schedules
// getHistoryRecord for older ones, and isLoading keeps two loads from overlapping. Building a cell
// can also start work such as read notices and downloads, the latter through media_, which may be
// null.
constexpr double kHtLoadingRowHeight = 40;
constexpr double kHtMassHeaderHeight = 30;
constexpr double kHtHeadPressSeconds = 0.5;
constexpr double kHtOlderPageDelay = 0.5;
constexpr double kHtOlderPageGap = 20;
constexpr std::size_t kHtShownAtOpening = 20;
constexpr std::size_t kHtHeldPerPull = 20;
constexpr std::int32_t kHtOlderPageSize = 10;
// The gap must be larger than this: a record exactly 180 seconds after the last shown time gets no
// time line.
constexpr std::int64_t kHtTimeLineGapSeconds = 180;
constexpr std::int32_t kHtRecordTypeNoTime = 2;
constexpr std::int32_t kHtSendFlagSending = 0;
constexpr std::int32_t kHtSendFlagUploading = 2;
constexpr std::int32_t kHtSendFlagFailed = 3;
constexpr std::int32_t kHtSendFlagGone = -1;
constexpr std::int32_t kHtDownloadRunning = 3;
constexpr const char* kHtEmptyRowCellID = "historyEmptyRowCellID";
constexpr const char* kHtUnbindLine = "正在下载，需要解除DownloadProgressDelegate";

// Limited to the user's own messages (msg_flag 0), so a received record with the same send_flag
// value never shows as being sent.
bool htSendingOrUploading(const store::ConvRecord& r) {
  return r.msg_flag == 0 && (r.send_flag == kHtSendFlagSending || r.send_flag == kHtSendFlagUploading);
}


// Accepts null because viewWithTag finds nothing in cells that lack the tagged part.
void htShow(ui::View* view, bool shown) {
  if (view) view->setHidden(!shown);
}

// A row whose record has no cell here: an empty cell of the row's height,
// as the chat table does.
std::shared_ptr<ui::TableViewCell> htEmptyCell(ui::TableView& table) {
  auto cell = table.dequeueReusableCell(kHtEmptyRowCellID);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kHtEmptyRowCellID);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

std::int64_t htSeconds(const store::ConvRecord& record) { return platform::Value(record.msg_time).longLongValue(); }

// Entries that are not records are skipped, so the result can be shorter than the array. The
// records are shared, not copied: display flags set on them later are written into the very
// objects the answer holds.
std::vector<ChatHistoryView::RecordPtr> htRecordsOf(const platform::Value& array) {
  std::vector<ChatHistoryView::RecordPtr> out;
  for (std::size_t i = 0; i < array.size(); ++i) {
    // The store hands its fresh records over for display.
    if (auto record = array.at(i).object<store::ConvRecord>()) {
      out.push_back(std::const_pointer_cast<store::ConvRecord>(record));
    }
  }
  return out;
}

}  // namespace

// ---------------- rows and records ----------------

ChatHistoryView::RecordPtr ChatHistoryView::recordAt(ui::IndexPath indexPath) const {
  // The loading row gives index -1 and thus null. Callers take null as "loading row", and it also
  // covers a position past the end of the array.
  const std::int32_t index = getIndexByIndexPath(indexPath);
  if (index < 0 || static_cast<std::size_t>(index) >= convRecordArray.size()) return nullptr;
  return convRecordArray[static_cast<std::size_t>(index)];
}

// Position 1 is index 0 and position 0 is -1, so the result needs a range check before it is used
// on the array.
std::int32_t ChatHistoryView::getIndexByIndexPath(ui::IndexPath indexPath) const {
  return static_cast<std::int32_t>(recordPerSection() ? indexPath.section : indexPath.row) - 1;
}

ui::IndexPath ChatHistoryView::getIndexPathByIndex(std::int32_t index) const {
  // Inverse of getIndexByIndexPath. Index 4 becomes section 5, row 0 in a sectioned chat and row
  // 5, section 0 otherwise; -1 and anything below it lead to the loading row.
  const auto position = static_cast<std::size_t>(std::max(index, -1) + 1);
  return recordPerSection() ? ui::IndexPath::forRow(0, position) : ui::IndexPath::forRow(position, 0);
}

std::int32_t ChatHistoryView::getArrayIndexByMsgId(std::int32_t msgId) const {
  // Searches from the newest end, so if an id occurs twice the later record is found. Null entries
  // are passed over, and -1 means not shown.
  for (std::size_t i = convRecordArray.size(); i-- > 0;) {
    if (convRecordArray[i] && convRecordArray[i]->msgId == msgId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t ChatHistoryView::getLastDisplayTimeMsg(std::int32_t index) const {
  // An index beyond the end is pulled back to the last record. The search includes `index` itself,
  // which is why setTimeDisplay clears the record's own flag before calling.
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(convRecordArray.size()) - 1); i >= 0;
       --i) {
    if (convRecordArray[static_cast<std::size_t>(i)]->isTimeDisplay) return i;
  }
  return -1;
}

// Decides whether a record carries a time line, measured from the nearest earlier record that has
// one. The record must already stand at `index` in convRecordArray, and a batch must be handled in
// ascending order, since each decision depends on those before it.
void ChatHistoryView::setTimeDisplay(store::ConvRecord& record, std::int32_t index) const {
  if (record.recordType == kHtRecordTypeNoTime && record.msg_type == store::kMsgTypeGroupInfo) {
    record.isTimeDisplay = false;
    return;
  }
  if (index == 0) {
    record.isTimeDisplay = true;
    return;
  }
  // Without this reset a flag left from before would make the record find itself, giving a gap of
  // 0 and hiding its time.
  record.isTimeDisplay = false;
  const std::int32_t last = getLastDisplayTimeMsg(index);
  // With a time shown at 1000, a record at 1180 gets none and one at 1181 does. No earlier time
  // line (-1) can occur when the records before are notices without a time, and the time is then
  // shown.
  record.isTimeDisplay =
      last < 0 || htSeconds(record) - htSeconds(*convRecordArray[static_cast<std::size_t>(last)]) > kHtTimeLineGapSeconds;
}

void ChatHistoryView::scrollToEnd() {
  if (!chatTableView || convRecordArray.empty()) return;
  chatTableView->scrollToRow(getIndexPathByIndex(static_cast<std::int32_t>(convRecordArray.size()) - 1),
                             ui::TableViewScrollPosition::Bottom, false);
}

// `n` is a table position, so 1 means the first record. The properties are worked out again before
// the reload, because heights and cells are built from the record. A position outside the array
// still reloads the table.
void ChatHistoryView::reloadRow(std::int32_t n) {
  const std::int32_t index = n - 1;
  if (index >= 0 && static_cast<std::size_t>(index) < convRecordArray.size()) {
    talkSessionUtil::setPropertyOfConvRecord(*convRecordArray[static_cast<std::size_t>(index)]);
  }
  reloadTableData();
}

void ChatHistoryView::reloadTableData() {
  if (chatTableView) chatTableView->reloadData();
}

std::int32_t ChatHistoryView::getRequestTimeout() {
  // Without connection hooks the timeout is the one for network type 0.
  auto hooks = connection::conn::getConn().hooks();
  return foundation::StringUtil::getRequestTimeout(hooks ? hooks->netType() : 0);
}

void ChatHistoryView::processSpinnerOfCell(ui::View& cell, const store::ConvRecord& record) {
  spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), htSendingOrUploading(record));
}

// ---------------- sections, heights, headers ----------------

std::size_t ChatHistoryView::numberOfSections(ui::TableView&) {
  // The extra section, or the extra row below, is the loading row. It is present even with no
  // records, so position 0 is always valid to scroll to.
  return recordPerSection() ? convRecordArray.size() + 1 : 1;
}

std::size_t ChatHistoryView::numberOfRows(ui::TableView&, std::size_t) {
  return recordPerSection() ? 1 : convRecordArray.size() + 1;
}

double ChatHistoryView::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto record = recordAt(indexPath);
  // Always 40, whether or not older records remain.
  if (!record) return kHtLoadingRowHeight;
  if (recordPerSection()) {
    if (record->msg_type == store::kMsgTypeGroupInfo) return GroupInfoCell::cellHeight(*record);
    const auto massRows = chatRowWork().massRows;
    // The height hook is optional, and it may decline a record by returning no value; both cases
    // fall through to the general message height.
    if (massRows.heightForRecord) {
      if (auto h = massRows.heightForRecord(*record)) return *h;
    }
  }
  return talkSessionUtil::getMsgBodyHeight(*record);
}

std::optional<double> ChatHistoryView::heightForHeader(ui::TableView&, std::size_t section) {
  if (!recordPerSection() || section == 0) return 0.0;
  auto record = recordAt(ui::IndexPath::forRow(0, section));
  if (!record || record->msg_type == store::kMsgTypeGroupInfo) return 0.0;
  // The height is kept even when the record shows no time: viewForHeader then returns no view, and
  // the 30 points remain as space between messages.
  return kHtMassHeaderHeight;
}

std::shared_ptr<ui::View> ChatHistoryView::viewForHeader(ui::TableView&, std::size_t section) {
  if (!recordPerSection() || section == 0) return nullptr;
  auto record = recordAt(ui::IndexPath::forRow(0, section));
  if (!record || record->msg_type == store::kMsgTypeGroupInfo || !record->isTimeDisplay) return nullptr;
  // The DateCell only serves to lay out the time; its content view is returned as the header and
  // the cell itself is let go.
  auto date = std::make_shared<DateCell>();
  date->configureCell(*record);
  return date->contentViewPtr();
}

// ---------------- cells ----------------

std::shared_ptr<ui::TableViewCell> ChatHistoryView::loadingCell() {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // There is a single loadingIndic, added to whichever loading cell was built last, so starting
  // and stopping it needs no lookup of the cell.
  if (loadingIndic) cell->contentView().addSubview(loadingIndic);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ChatHistoryView::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto record = recordAt(indexPath);
  if (!record) return loadingCell();
  if (recordPerSection()) {
    // These types have a mass layout. Any other type in a sectioned chat, such as a file, is drawn
    // by messageCell like a normal message.
    if (record->msg_type == store::kMsgTypeGroupInfo || record->msg_type == store::kMsgTypeText ||
        record->msg_type == store::kMsgTypePic || record->msg_type == store::kMsgTypeRecord ||
        record->msg_type == store::kMsgTypeLongMsg) {
      return massCell(table, record);
    }
  }
  return messageCell(table, record);
}

std::shared_ptr<ui::TableViewCell> ChatHistoryView::massCell(ui::TableView& table, const RecordPtr& record) {
  // The mass cells are the broadcast layer's, shared with the chat screen.
  auto cell = massRowCell(table, *record);
  // The table must be given a cell, so a record the mass layer has none for gets the empty one.
  return cell ? cell : htEmptyCell(table);
}

const ChatCellHooks& ChatHistoryView::cellHooks() {
  if (cellHooks_) return *cellHooks_;
  // Made once; each hook reads the collaborator's when a new cell is made,
  // so a collaborator installed after the first rows still reaches them.
  using Hook = ChatCellHooks::Attach ChatCellHooks::*;
  ChatCellHooks hooks;
  // Held weakly because the hooks are stored in the view itself; a strong pointer would form a
  // cycle and the view would never be released.
  std::weak_ptr<ChatHistoryView> weak = std::static_pointer_cast<ChatHistoryView>(shared_from_this());
  for (Hook hook : {&ChatCellHooks::addGestureToFile, &ChatCellHooks::addSingleTapToPicViewOfCell,
                    &ChatCellHooks::addPlayAudioToCell, &ChatCellHooks::addSingleTapToVideoOfCell}) {
    // The member pointer `hook` picks the same hook on both sides, so one body serves the four
    // kinds. With no view or no collaborator at the time of the call, the cell is left without
    // that gesture.
    hooks.*hook = [weak, hook](ui::TableViewCell& cell) {
      auto self = weak.lock();
      if (self && self->media_) ChatCellHooks::attach(self->media_->cellHooks().*hook, cell);
    };
  }
  // Kept apart from the loop because the view adds its own head gestures first, and these work
  // without a media collaborator.
  hooks.addCommonGesture = [weak](ui::TableViewCell& cell) {
    auto self = weak.lock();
    if (!self) return;
    self->processHeadImage(cell);
    if (self->media_) ChatCellHooks::attach(self->media_->cellHooks().addCommonGesture, cell);
  };
  cellHooks_ = std::move(hooks);
  return *cellHooks_;
}

std::shared_ptr<ui::TableViewCell> ChatHistoryView::messageCell(ui::TableView& table, const RecordPtr& record) {
  // The factory attaches the hooks, so gestures belong to the cell and not to the record. Reused
  // cells keep them, which is why handlers look up the record at the time of the tap.
  auto cell = getHistoryMsgCell(table, *record, cellHooks());
  if (!cell) return htEmptyCell(table);
  talkSessionUtil::configureCell(*cell, *record);
  // Has to run before startRowWork: it sets the spinner by the sending state alone, and a row that
  // is downloading gets its spinner turned on afterwards.
  processSpinnerOfCell(*cell, *record);
  // Files show their failure mark too (the chat screen leaves it to the
  // file's state line).
  htShow(cell->viewWithTag(msgtag::kFailMark), record->msg_flag == 0 && record->send_flag == kHtSendFlagFailed);
  startRowWork(*cell, record);
  // Set explicitly in both directions, because a reused cell keeps the setting of its previous
  // record. For the user's own receipt messages only groups accept the tap; chat kinds other than
  // group and single leave the setting unchanged.
  if (auto* receipt = cell->viewWithTag(msgtag::kReceiptTip)) {
    if (record->msg_flag != 0 || !record->isReceiptMsg()) {
      receipt->setUserInteractionEnabled(false);
    } else if (talkType == kTalkTypeGroup) {
      receipt->setUserInteractionEnabled(true);
    } else if (talkType == kTalkTypeSingle) {
      receipt->setUserInteractionEnabled(false);
    }
  }
  return cell;
}

// Runs whenever a row is built, so it must tolerate repeats for the same record. Where it starts a
// download it sets isDownLoading first, and the next build of the row then shows progress instead
// of starting another. With no collaborator the flag stays false, so a later build can still start
// the download.
void ChatHistoryView::startRowWork(ui::TableViewCell& cell, const RecordPtr& record) {
  auto& r = *record;
  ChatHistoryMediaPort* media = media_.get();
  ui::View* spinner = cell.viewWithTag(msgtag::kSpinner);
  switch (r.msg_type) {
    case store::kMsgTypeText:
      talkSessionUtil::sendReadNotice(r);
      break;
    case store::kMsgTypePic:
      // No read notice here: only opening the picture sends one.
      if (r.isBigPicExist) {
        if (htSendingOrUploading(r)) htShow(cell.viewWithTag(msgtag::kPicProgressText), true);
      } else if (r.isSmallPicExist) {
        if (r.isDownLoading) {
          ui::View* bar = cell.viewWithTag(msgtag::kPicProgress);
          if (bar) talkSessionUtil::displayProgressView(*bar);
          // The bar is bound again at each build, because didEndDisplayingCell detaches it when
          // the row scrolls off.
          if (media) media->attachDownloadProgress(record, bar);
        }
      } else if (r.isDownLoading) {
        spinRowIndicator(spinner, true);
      } else if (media) {
        r.isDownLoading = true;
        spinRowIndicator(spinner, true);
        media->autoDownloadSmallPic(cell, record);
      }
      break;
    case store::kMsgTypeRecord:
      if (r.isAudioExist) {
        // Only a received voice can show the mark, and only while is_set_redstate is 1.
        if (r.msg_flag == 1 && r.is_set_redstate == 1) htShow(cell.viewWithTag(msgtag::kNewMark), true);
      } else if (r.send_flag != kHtSendFlagGone) {
        // Voices with send_flag -1 never get here, so showing such a row does not request its
        // file.
        if (r.isDownLoading) {
          spinRowIndicator(spinner, true);
        } else if (media) {
          r.isDownLoading = true;
          // The view's transfer kind decides between the plain and the resumable download; videos
          // below always take the resumable one.
          if (usesPlainTransfers()) {
            media->downloadFile(r.msgId, &cell);
          } else {
            media->downloadResumeFile(r.msgId, &cell);
          }
        }
      }
      break;
    case store::kMsgTypeVideo: {
      talkSessionUtil::sendReadNotice(r);
      ui::View* bar = cell.viewWithTag(msgtag::kFileProgress);
      if (r.isVideoExist) {
        // Progress needs a live upload request as well as the sending state, as a record can be
        // marked as sending with no request attached to it.
        if (htSendingOrUploading(r) && hasRecordModel(r.uploadRequest)) {
          if (bar) talkSessionUtil::displayProgressView(*bar);
          if (media) media->attachUploadProgress(record, nullptr);
        }
        break;
      }
      if (r.isDownLoading) {
        spinRowIndicator(spinner, true);
      } else if (media) {
        r.isDownLoading = true;
        media->downloadResumeFile(r.msgId, &cell);
      }
      // Tested after the start above, not as an alternative to it, so a download begun in this
      // same pass can already show its bar if its request and running state are set.
      if (hasRecordModel(r.downloadRequest) && r.download_flag == kHtDownloadRunning) {
        if (bar) talkSessionUtil::displayProgressView(*bar);
        if (media) media->attachDownloadProgress(record, bar);
      }
      break;
    }
    case store::kMsgTypeFile: {
      ui::View* bar = cell.viewWithTag(msgtag::kFileProgress);
      // A missing file is not fetched here, unlike voices and videos; the row only reflects a
      // transfer that is already running.
      if (r.isFileExists) {
        if (htSendingOrUploading(r) && bar) talkSessionUtil::displayProgressView(*bar);
      } else if (r.isDownLoading) {
        if (bar) talkSessionUtil::displayProgressView(*bar);
        if (media) media->attachDownloadProgress(record, bar);
      }
      // Comes last and for every state, so that the label also replaces whatever a reused cell
      // showed before.
      talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(cell, r);
      break;
    }
    case store::kMsgTypeLongMsg:
      // The notice waits until the text is on the device: a long message still to be fetched is
      // not reported as read just because its row was drawn.
      if (r.isLongMsgExist) {
        talkSessionUtil::sendReadNotice(r);
      } else if (r.send_flag != kHtSendFlagGone) {
        if (r.isDownLoading) {
          spinRowIndicator(spinner, true);
        } else if (media) {
          r.isDownLoading = true;
          media->downloadFile(r.msgId, &cell);
        }
      }
      break;
    default:
      // Image-text and wiki rows send no read notice here.
      break;
  }
}

void ChatHistoryView::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) {
  foundation::UIAdapterUtil::removeBackground(cell);
  // The custom background is for sectioned chats, and notices are left without it; in the other
  // chats clearing the default background is the whole job.
  if (!recordPerSection()) return;
  auto record = recordAt(indexPath);
  if (record && record->msg_type != store::kMsgTypeGroupInfo) {
    foundation::UIAdapterUtil::customCellBackground(table, cell, indexPath);
  }
}

void ChatHistoryView::didEndDisplayingCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath indexPath) {
  // Unbinds the progress bar of a row that left the screen, since the cell may be reused for
  // another record and would show foreign progress. The transfer itself is not stopped here.
  // Records without a live request, and types other than picture and file, are left alone.
  if (recordPerSection()) return;
  auto record = recordAt(indexPath);
  if (!record || !record->isDownLoading || !hasRecordModel(record->downloadRequest)) return;
  if (record->msg_type != store::kMsgTypePic && record->msg_type != store::kMsgTypeFile) return;
  foundation::LogUtil::debug(std::string("didEndDisplayingCell,") + kHtUnbindLine);
  // Upload observers stay: the history view binds none of its own.
  if (media_) media_->detachDownloadProgress(record);
}

// Selecting a row does nothing; taps are handled by the recognizers attached to the parts of a
// cell.
void ChatHistoryView::didSelectRow(ui::TableView&, ui::IndexPath) {}

// ---------------- heads ----------------

void ChatHistoryView::processHeadImage(ui::TableViewCell& cell) {
  ui::View* head = cell.viewWithTag(msgtag::kHead);
  if (!head) return;
  head->setUserInteractionEnabled(true);
  std::weak_ptr<ChatHistoryView> weak = std::static_pointer_cast<ChatHistoryView>(shared_from_this());
  // Finds the record from the touch position when the gesture fires. Capturing the record instead
  // would go wrong as soon as the cell is reused for another row.
  auto under = [weak](ui::GestureRecognizer& g) -> RecordPtr {
    auto self = weak.lock();
    if (!self || !self->chatTableView) return nullptr;
    auto path = self->chatTableView->indexPathForRowAtPoint(g.locationInView(self->chatTableView.get()));
    return path ? self->recordAt(*path) : nullptr;
  };
  head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, under](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    if (auto record = under(g); self && record) self->viewUserInfo(record);
  }));
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak, under](ui::GestureRecognizer& g) {
    // Each state of the press is passed on, and `under` may give null; iconLongPress sorts out
    // both.
    if (auto self = weak.lock()) self->iconLongPress(under(g), static_cast<int>(g.state()));
  });
  press->setMinimumPressDuration(kHtHeadPressSeconds);
  head->addGestureRecognizer(press);
}

void ChatHistoryView::viewUserInfo(const RecordPtr& record) {
  auto* nav = navigationController();
  if (!record || !nav) return;
  // The user's own head opens the profile; a colleague's the person card,
  // which refuses (and says so) a colleague hidden from the user.
  const PersonScreen target = personScreenFor(std::to_string(record->emp_id));
  // An unknown screen name gives null, and nothing opens.
  auto person = ui::makeScreen(target.name);
  if (!person) return;
  // The arguments go in before the push, and a screen that refuses them is not shown at all.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(person.get())) {
    if (!receiver->setOpenArguments(target.arguments).isOk()) return;
  }
  nav->pushViewController(person, true);
}

void ChatHistoryView::iconLongPress(const RecordPtr& record, int gestureState) {
  if (talkType != kTalkTypeGroup || !record) return;
  // The end of the press would otherwise repeat the mention. Other repeated states are harmless,
  // because a name already in the text is not added twice.
  if (gestureState == static_cast<int>(ui::GestureState::Ended)) return;
  auto emp = store::uVarloDAO::getDatabase().getEmployeeById(std::to_string(record->emp_id));
  // An unknown employee is ignored, and so is the user's own head.
  if (!emp || std::to_string(emp->emp_id) == connection::conn::getConn().userId.get()) return;
  if (!messageTextField) return;
  // The field is off screen: the mention reaches the draft when the view is
  // left.
  const std::string name = emp->storedEmpName();
  const std::string text = messageTextField->text();
  // With the draft "Hello" and the name Ann the field becomes "Hello@Ann "; pressing again leaves
  // it unchanged.
  if (text.find("@" + name) == std::string::npos) messageTextField->setText(text + "@" + name + " ");
}

// ---------------- opening at the hit ----------------

void ChatHistoryView::initData() {
  // The tag is used up here, so calling initData again does not reload or lose the pages fetched
  // since. The size limit below is read again at every call.
  if (needUpdateTag == 1) {
    needUpdateTag = 0;
    unloadQueryResultArray.clear();
    convRecordArray.clear();
    // For any other way of opening, the arrays stay empty and just the loading row remains.
    if (fromType == kFromMsgSearchHit && fromConv) loadSearchResults(*fromConv);
  }
  maxSendFileSize = static_cast<float>(foundation::UserDefaults::getMaxSendFileSize());
}

void ChatHistoryView::loadSearchResults(const store::Conversation& conversation) {
  std::vector<RecordPtr> window;
  if (talkType == kTalkTypeMassChat) {
    // One store for the window, the counts and the older pages.
    const std::int32_t hit = conversation.last_record ? conversation.last_record->msgId : 0;
    const auto counts = store::QueryDAO::getDatabase().countMassConvRecordsAroundHit(conversation.conv_id, hit);
    // Starts the window kRecordsBeforeHit records before the hit, or at 0 when fewer precede it,
    // so start never goes negative. The limit total - start then reads through to the newest
    // record.
    const std::int32_t start = counts.before - std::min(counts.before, store::QueryDAO::kRecordsBeforeHit);
    totalCount = counts.total;
    window = broadcast::MassDAO::getDatabase().getConvRecordBy(conversation.conv_id, counts.total - start, start);
  } else {
    const platform::Dictionary answer = store::QueryDAO::getDatabase().getConvRecordListByConversation(conversation);
    // totalCount covers the whole conversation, not the window; scrollViewDidScroll compares it
    // with the records held to tell whether older ones remain.
    totalCount = answer.intForKey("total_count");
    window = htRecordsOf(answer["result_array"]);
  }
  // Any value other than 0 will do: scrollViewDidScroll takes 0 as "nothing older", and the true
  // offset is only worked out by the first getHistoryRecord.
  offset = 1;
  // A window of 50 records shows the first 20 and holds 30 for scrolling down; a window of 12
  // shows them all and holds none.
  const std::size_t shown = std::min(window.size(), kHtShownAtOpening);
  convRecordArray.assign(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(shown));
  unloadQueryResultArray.assign(window.begin() + static_cast<std::ptrdiff_t>(shown), window.end());
  const std::int32_t hitId = conversation.last_record ? conversation.last_record->msgId : 0;
  std::optional<std::int32_t> hitIndex;
  // Runs in ascending order after the array is filled, as setTimeDisplay looks back at the records
  // before each one.
  for (std::size_t i = 0; i < convRecordArray.size(); ++i) {
    auto& record = *convRecordArray[i];
    setTimeDisplay(record, static_cast<std::int32_t>(i));
    talkSessionUtil::setPropertyOfConvRecord(record);
    // Found by id, wherever the store's order put it.
    if (!hitIndex && record.msgId == hitId) hitIndex = static_cast<std::int32_t>(i);
  }
  // Stored as a table position, so the first record is 1 and 0 means that the hit is not among the
  // records shown.
  searchHitRow_ = hitIndex ? *hitIndex + 1 : 0;
  reloadTableData();
  if (chatTableView) {
    // Follows the reload, since the row must exist before it can be scrolled to. Without a hit, -1
    // maps to the loading row and the list opens at its top.
    chatTableView->scrollToRow(getIndexPathByIndex(hitIndex.value_or(-1)), ui::TableViewScrollPosition::Top, false);
  }
  initDraft();
}

void ChatHistoryView::initDraft() {
  const std::string draft = getLastInputMsgByConvId(convId);
  if (messageTextField) messageTextField->setText(draft);
  // The length is counted in bytes of the string, not characters, so text beyond ASCII in UTF-8
  // counts more than it shows.
  message_len = static_cast<std::int32_t>(draft.size());
}

// ---------------- paging ----------------

void ChatHistoryView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Other scroll views may report to the same delegate; they must not trigger paging.
  if (!chatTableView || &scrollView != chatTableView.get()) return;
  const auto held = static_cast<std::int32_t>(convRecordArray.size() + unloadQueryResultArray.size());
  if (scrollView.contentOffset().y < 0) {
    // Three reasons not to load: everything is already held, the last page reached the oldest
    // record, or a load is under way.
    if (held >= totalCount || offset == 0 || isLoading) return;
    // Set before the delay, because further scroll events arrive during the half second and each
    // would schedule its own load. hideLoadingCell clears it when the page is in.
    isLoading = true;
    if (loadingIndic) {
      loadingIndic->setHidden(false);
      loadingIndic->startAnimating();
    }
    std::weak_ptr<bool> alive = alive_;
    // The view may be closed during the delay, so the token is checked before the raw `this` is
    // used.
    platform::mainQueue().after(kHtOlderPageDelay, [this, alive] {
      if (alive.lock()) getHistoryRecord();
    });
    return;
  }
  if (unloadQueryResultArray.empty()) return;
  const ui::EdgeInsets& inset = scrollView.contentInset();
  // Appends once the view is pulled past the end. With no insets, an offset of 900 and a height of
  // 500 reach 1400, which passes a content height of 1380 but not one of 1400.
  if (scrollView.contentOffset().y + scrollView.bounds().size.height - inset.bottom - inset.top <=
      scrollView.contentSize().height) {
    return;
  }
  if (isLoading) return;
  isLoading = true;
  // 30 held records are added as 20 on the first pull and 10 on the second. No store access is
  // needed, so this happens at once and not after a delay.
  const std::size_t taken = std::min(unloadQueryResultArray.size(), kHtHeldPerPull);
  const std::size_t first = convRecordArray.size();
  convRecordArray.insert(convRecordArray.end(), unloadQueryResultArray.begin(),
                         unloadQueryResultArray.begin() + static_cast<std::ptrdiff_t>(taken));
  unloadQueryResultArray.erase(unloadQueryResultArray.begin(),
                               unloadQueryResultArray.begin() + static_cast<std::ptrdiff_t>(taken));
  // Begins at the first appended record; those before it keep their time lines, and the new ones
  // are measured against them.
  for (std::size_t i = first; i < convRecordArray.size(); ++i) {
    setTimeDisplay(*convRecordArray[i], static_cast<std::int32_t>(i));
    talkSessionUtil::setPropertyOfConvRecord(*convRecordArray[i]);
  }
  reloadTableData();
  isLoading = false;
}

void ChatHistoryView::getHistoryRecord() {
  // Counted again on each pull, as messages may have been added or deleted since the view opened.
  totalCount = getConvRecordCountBy(convId);
  loadCount = static_cast<std::int32_t>(convRecordArray.size() + unloadQueryResultArray.size());
  std::vector<RecordPtr> page;
  if (talkType != kTalkTypeMassChat && !isVirGroup) {
    // Before the oldest shown record, not at an offset from the newest:
    // messages arriving while the view is open would move that offset back
    // onto rows already shown.
    const store::ConvRecord* oldest = convRecordArray.empty() ? nullptr : convRecordArray.front().get();
    store::ConvDAO::RecordPage older =
        store::uVarloDAO::getDatabase().getConvRecordsBefore(convId, oldest, kHtOlderPageSize);
    page = std::move(older.records);
    // In this branch both members are results, not inputs: offset becomes the number of records
    // still older, and 0 there stops further pulls.
    limit = static_cast<std::int32_t>(page.size());
    offset = older.olderCount;
  } else {
    // Offsets here count from the oldest record. With 100 in total and 30 loaded, limit 10 and
    // offset 60 read records 60 to 69, just before the loaded 70 to 99. With 35 in total, the last
    // 5 are read from offset 0.
    if (loadCount + kHtOlderPageSize < totalCount) {
      limit = kHtOlderPageSize;
      offset = totalCount - loadCount - kHtOlderPageSize;
    } else {
      // The floor of 0 covers a total that has dropped below the number loaded; the read is then
      // skipped.
      limit = std::max(0, totalCount - loadCount);
      offset = 0;
    }
    // limit and offset must be set by now, because getConvRecordBy reads them from the members and
    // takes just the id.
    if (limit > 0) page = getConvRecordBy(convId);
  }
  convRecordArray.insert(convRecordArray.begin(), page.begin(), page.end());
  auto& transfers = message::talkSessionUtil2::getTalkSessionUtil();
  // The page was put in front, so its records are exactly the indexes 0 to page.size() - 1, and
  // only they need preparing.
  for (std::size_t i = 0; i < page.size(); ++i) {
    auto& record = *convRecordArray[i];
    setTimeDisplay(record, static_cast<std::int32_t>(i));
    talkSessionUtil::setPropertyOfConvRecord(record);
    transfers.setDownloadPropertyOfRecord(record);
  }
  // Must be measured before the reload; the growth in content height is what keeps the visible
  // rows in place.
  const double before = chatTableView ? chatTableView->contentSize().height : 0;
  reloadTableData();
  hideLoadingCell();
  if (chatTableView) {
    // The row that was at the top stays in view, 20 points of the new rows
    // above it.
    const double after = chatTableView->contentSize().height;
    // If the content grows from 800 to 1200 points, the offset becomes 380: 400 points of new
    // rows, less the 20 left visible.
    chatTableView->setContentOffset(ui::Point(0, after - before - kHtOlderPageGap));
  }
}

// Ends a pull for older records. Clearing isLoading here is what allows the next load, so every
// path through getHistoryRecord has to reach it.
void ChatHistoryView::hideLoadingCell() {
  if (loadingIndic) {
    loadingIndic->stopAnimating();
    loadingIndic->setHidden(true);
  }
  isLoading = false;
}

// ---------------- the store by chat kind ----------------

ChatHistoryView::RecordPtr ChatHistoryView::getConvRecordByMsgId(const std::string& msgId) {
  // The mass store keys messages by number, so the text id is converted, while the other store
  // takes it as text. updateSendFlagByMsgId follows the same rule.
  if (talkType == kTalkTypeMassChat) {
    return broadcast::MassDAO::getDatabase().getConvRecordByMsgId(platform::Value(msgId).longLongValue());
  }
  return store::uVarloDAO::getDatabase().getConvRecordByMsgId(msgId);
}

std::int32_t ChatHistoryView::getConvRecordCountBy(const std::string& id) {
  // Must read the same store as getConvRecordBy, since getHistoryRecord computes offsets from this
  // count.
  if (talkType == kTalkTypeMassChat) return broadcast::MassDAO::getDatabase().getConvRecordCountBy(id);
  return store::uVarloDAO::getDatabase().getConvRecordCountBy(id);
}

std::vector<ChatHistoryView::RecordPtr> ChatHistoryView::getConvRecordBy(const std::string& id) {
  // The mass check comes first and wins over isVirGroup. All three reads use the limit and offset
  // members left by the caller.
  if (talkType == kTalkTypeMassChat) return broadcast::MassDAO::getDatabase().getConvRecordBy(id, limit, offset);
  if (isVirGroup) return store::uVarloDAO::getDatabase().getConvRecordByVirGroup(id, limit, offset);
  return store::uVarloDAO::getDatabase().getConvRecordBy(id, limit, offset);
}

void ChatHistoryView::updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag) {
  // Writes to the store only; a record already shown keeps its send_flag until the caller changes
  // it.
  if (talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateSendFlagByMsgId(platform::Value(msgId).longLongValue(), sendFlag);
  } else {
    store::uVarloDAO::getDatabase().updateSendFlagByMsgId(msgId, sendFlag);
  }
}

std::string ChatHistoryView::getLastInputMsgByConvId(const std::string& id) {
  // Drafts are kept per store, so reading and writing one must branch on the chat kind in the same
  // way.
  if (talkType == kTalkTypeMassChat) return broadcast::MassDAO::getDatabase().getLastInputMsgByConvId(id);
  return store::uVarloDAO::getDatabase().getLastInputMsgByConvId(id);
}

void ChatHistoryView::updateLastInputMsgByConvId(const std::string& id, const std::string& text) {
  if (talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateLastInputMsgByConvId(id, text);
  } else {
    store::uVarloDAO::getDatabase().updateLastInputMsgByConvId(id, text);
  }
}

void ChatHistoryView::updateLastInputMsgTimeByConvId(const std::string& id) {
  // The time comes from the connection's getCurrentTime, not from a direct reading of the device
  // clock, and is stored as text.
  const std::string now = std::to_string(connection::conn::getConn().getCurrentTime());
  if (talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateLastInputMsgTimeByConvId(id, now);
  } else {
    store::uVarloDAO::getDatabase().updateLastInputMsgTimeByConvId(id, now);
  }
}

}  // namespace chat
