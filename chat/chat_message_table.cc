/*
 * Serves one chat's message table from the record array in the screen state: the table asks for
 * counts, heights and cells, and an index that finds no record stands for the loading row. A
 * refresh with needUpdateTag set empties the rows and shortly afterwards reads the newest page or
 * a search result; a pull above the top then puts older records in front. Before a record is shown
 * its time line is decided and its display properties are set, since heights and cells are worked
 * out from them. Offset, limit, totalCount and isLoading steer the paging and must be set before
 * the next read or scroll event looks at them. For service accounts with an installed display,
 * many table callbacks hand over to it at once. Work that runs later reaches the table through
 * weak pointers, so a closed chat is simply skipped.
 */
#include "chat/chat_message_table.h"
#include "chat/person_screen.h"

#include <algorithm>
#include <utility>

#include "broadcast/mass_dao.h"
#include "broadcast/pin_bar.h"
#include "broadcast/robot_answer.h"
#include "broadcast/robot_dao.h"
#include "chat/chat_seams.h"
#include "chat/render/date_cell.h"
#include "chat/render/group_info_cell.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/msg_cells.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/file_assistant_doa.h"
#include "foundation/device_util.h"
#include "foundation/display_formats.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/talk_session_util2.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "settings/font_size_util.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/msg_search.h"
#include "store/private_chat_store.h"
#include "store/uvarlo_dao.h"
#include "store/virtual_group_store.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// The loading row's spinner: centred, 30 points square, 5 from the top.
constexpr double kSpinnerSide = 30;
// The first page is read this long after an emptied table was drawn.
constexpr double kFirstPageDelay = 0.001;
constexpr double kHeadPressSeconds = 0.5;
// Points an older page leaves above the record that was at the top.
constexpr double kHistoryGap = 20;
// Values of a record's send_flag. The spinner and fail mark tests pair them with msg_flag 0, the
// records sent from here; startDownload tests kSendFlagGone by itself.
constexpr std::int32_t kSendFlagSending = 0;
constexpr std::int32_t kSendFlagSent = 1;
constexpr std::int32_t kSendFlagUploading = 2;
constexpr std::int32_t kSendFlagFailed = 3;
constexpr std::int32_t kSendFlagForwardWaiting = 6;
constexpr std::int32_t kSendFlagGone = -1;
// A value of download_flag, which is separate from the isDownLoading mark: a row can have one
// without the other, so the code below tests them separately.
constexpr std::int32_t kDownloadRunning = 3;
constexpr std::int32_t kUserOffline = 2;
constexpr const char* kEmptyRowCellID = "emptyRowCellID";

// The wide test, for the spinner of ordinary message rows: a record waiting to be forwarded spins
// too, although no transfer of it runs yet.
bool sentInFlight(const store::ConvRecord& r) {
  return r.msg_flag == 0 &&
         (r.send_flag == kSendFlagSending || r.send_flag == kSendFlagUploading || r.send_flag == kSendFlagForwardWaiting);
}

// The narrow test, for progress views and the spinner of mass rows. A record with
// kSendFlagForwardWaiting passes sentInFlight but not this, so it spins without a progress bar.
bool sentSendingOrUploading(const store::ConvRecord& r) {
  return r.msg_flag == 0 && (r.send_flag == kSendFlagSending || r.send_flag == kSendFlagUploading);
}

// Takes null, so a viewWithTag result can be passed straight in whatever kind of cell it came
// from.
void showView(ui::View* view, bool shown) {
  if (view) view->setHidden(!shown);
}

void showProgress(ui::View* bar) {
  if (bar) talkSessionUtil::displayProgressView(*bar);
}

// Looks at the first member of a single chat only and ignores case, so a code of "IRobot" matches
// as well as "irobot". No members, or a null first one, means no.
bool isTalkWithiRobot(const ChatScreenState& state) {
  if (state.talkType != kTalkTypeSingle || state.convEmps.empty() || !state.convEmps.front()) return false;
  std::string code = state.convEmps.front()->empCode.get();
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char outside ASCII can have.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  return code == "irobot";
}

// A cell of the row's computed height that shows nothing: the row of a
// record whose kind has no cell here.
std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table) {
  auto cell = table.dequeueReusableCell(kEmptyRowCellID);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kEmptyRowCellID);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// Alerts here carry their message id as the text of a tagged label. A missing label, or a view of
// another type under the tag, gives empty text instead of failing.
std::string labelText(ui::View& alert, int tag) {
  auto* label = dynamic_cast<ui::Label*>(alert.viewWithTag(tag));
  return label ? label->text() : std::string();
}

}  // namespace

ChatMessageTable::ChatMessageTable(ChatScreenState& state) : state_(state) {}

// ---- service accounts: the type-10 display ----
std::shared_ptr<ServiceAccountDisplay> ChatMessageTable::serviceDisplay() const {
  // Asked anew on each call because the talk type can change under a living table (see
  // robotClick). Null for a service account means no display is installed, and the rows then come
  // from the serviceAccountRows slot.
  return state_.talkType == kTalkTypeServiceAccount ? serviceAccountDisplay() : nullptr;
}
// ---- end service accounts ----

ChatMessageTable::~ChatMessageTable() { *alive_ = false; }

// Needs the object to be owned by a shared_ptr already: before that weak_from_this is empty, and
// the table would be given no data source or delegate.
void ChatMessageTable::attach(const std::shared_ptr<ui::TableView>& table) {
  state_.chatTableView = table;
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setDataSource(weak_from_this());
  table->setDelegate(weak_from_this());
}

store::uVarloDAO& ChatMessageTable::dao() { return store::uVarloDAO::getDatabase(); }

// Decides the table's whole layout. Here each record is a section with one row; elsewhere the
// records are rows of a single section. Inserts and reloads must follow the same choice, or the
// table's counts no longer agree with what it was told.
bool ChatMessageTable::recordPerSection() const {
  return state_.talkType == kTalkTypeMassChat || state_.talkType == kTalkTypeServiceAccount;
}

// Null is an ordinary answer, not an error: callers read it as the loading row. The range check
// also covers an index path that outlived the rows it was made for.
RecordPtr ChatMessageTable::recordAt(ui::IndexPath indexPath) const {
  const std::int32_t index = state_.getIndexByIndexPath(indexPath);
  if (index < 0 || static_cast<std::size_t>(index) >= state_.convRecordArray.size()) return nullptr;
  return state_.convRecordArray[static_cast<std::size_t>(index)];
}

// ---- sections, rows, heights, headers ----

std::size_t ChatMessageTable::numberOfSections(ui::TableView&) {
  if (auto display = serviceDisplay()) return display->getNumberOfSection();  // service accounts
  // The extra one is the loading row. Five records make six sections of one row in a mass chat,
  // and one section of six rows in a single or group chat.
  return recordPerSection() ? state_.convRecordArray.size() + 1 : 1;
}

std::size_t ChatMessageTable::numberOfRows(ui::TableView&, std::size_t section) {
  if (auto display = serviceDisplay()) return display->getRowCountOfSection(section);  // service accounts
  // Read once per counting pass, so that measuring the rows after it need not ask the settings for
  // every row.
  passFontSize_ = settings::FontSizeUtil::getFontSize();
  return recordPerSection() ? 1 : state_.convRecordArray.size() + 1;
}

// What a row's measured height depends on besides the table's width and
// the chat font size: the body (and what is derived from it), the kind, the
// direction, the time line, the receipt kind and tips line and whether a
// private text is open or the row selected.
std::uint64_t ChatMessageTable::RowShape::flagsOf(const store::ConvRecord& r) {
  // Packs the small fields into one number: the kind in bits 0 to 31, the receipt kind in 32 to
  // 47, then one bit each from 48 to 51. The casts to unsigned stop a negative value from
  // spreading ones over the higher bits: a receiptMsgFlag of -1 fills its own 16 bits and no more.
  // A new property that changes a row's height must get a bit here or a field in RowShape, or old
  // heights stay in use.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.msg_type)) |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(r.receiptMsgFlag)) << 32 |
         static_cast<std::uint64_t>(r.msg_flag & 1) << 48 | static_cast<std::uint64_t>(r.isTimeDisplay) << 49 |
         static_cast<std::uint64_t>(r.isRaZevuMsgOpen) << 50 | static_cast<std::uint64_t>(r.isSelect) << 51;
}

bool ChatMessageTable::RowShape::matches(const store::ConvRecord& r) const {
  // The packed number is compared first, so most of the string comparisons are saved when a flag
  // has changed.
  return flags == flagsOf(r) && body == r.msg_body && receiptTips == r.receiptTips && fileName == r.file_name;
}

// Returns the kept height while the record still has the shape it was measured with, and measures
// again otherwise. The key is the record's address, so the shape, not the key, is what proves an
// entry current. Display properties must be set before a record comes here, or a height without
// them is kept.
double ChatMessageTable::measuredRowHeight(ui::TableView& table, const RecordPtr& record) {
  // Pictures and long messages are measured on what their files hold, which
  // a download changes under the same record: measured every time.
  if (record->msg_type == store::kMsgTypePic || record->msg_type == store::kMsgTypeLongMsg ||
      record->isRobotPicMsg()) {
    return talkSessionUtil::getMsgBodyHeight(*record);
  }
  const double width = table.bounds().size.width;
  // The size noted by numberOfRows is preferred. It is unset when a row is measured before the
  // table has counted its rows for the first time, and then the settings are asked.
  const int fontSize = passFontSize_ ? *passFontSize_ : settings::FontSizeUtil::getFontSize();
  // A new width or font size lays every row out again; a cache grown far
  // past the rows (records that left them) starts afresh.
  if (width != rowHeightsWidth_ || fontSize != rowHeightsFontSize_ ||
      rowHeights_.size() > 2 * state_.convRecordArray.size() + 64) {
    // With 20 records shown the limit is 2 * 20 + 64 = 104 entries: the 105th is still added, and
    // the next call clears the cache. The cost is one more measuring of the rows in use.
    rowHeights_.clear();
    rowHeightsWidth_ = width;
    rowHeightsFontSize_ = fontSize;
  }
  auto [found, added] = rowHeights_.try_emplace(record.get());
  CachedRowHeight& kept = found->second;
  // A new entry has a blank shape that an empty record might match, so `added` is tested first;
  // without it a height never measured could be returned.
  if (!added && kept.shape.matches(*record)) return kept.height;
  kept.record = record;
  kept.shape = RowShape{record->msg_body, record->receiptTips, record->file_name, RowShape::flagsOf(*record)};
  kept.height = talkSessionUtil::getMsgBodyHeight(*record);
  return kept.height;
}

// Forces the next measuring even when the shape looks the same, for changes the shape does not
// hold. Unknown or null pointers erase nothing.
void ChatMessageTable::forgetRowHeight(const store::ConvRecord* record) { rowHeights_.erase(record); }

double ChatMessageTable::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (auto display = serviceDisplay()) return display->getHeightOfIndexPath(indexPath);  // service accounts
  auto record = recordAt(indexPath);
  // A nonzero offset means older records remain, so the loading row needs its loading height.
  // getHistoryRecord reloads that row when the offset goes to or from zero.
  if (!record) return state_.offset != 0 ? kLoadingRowHeight : kLoadedRowHeight;
  if (state_.talkType == kTalkTypeMassChat) {
    if (record->msg_type == store::kMsgTypeGroupInfo) return GroupInfoCell::cellHeight(*record);
    const auto massRows = chatRowWork().massRows;
    if (massRows.heightForRecord) {
      // The installed feature may decline a record by returning an empty optional; the general
      // measuring below then answers. Heights of mass and service rows do not go through the
      // height cache.
      if (auto h = massRows.heightForRecord(*record)) return *h;
    }
    return talkSessionUtil::getMsgBodyHeight(*record);
  }
  if (state_.talkType == kTalkTypeServiceAccount) {
    const auto serviceRows = chatCellSlots().serviceAccountRows;
    if (serviceRows.heightForRecord) {
      if (auto h = serviceRows.heightForRecord(*record)) return *h;
    }
    return talkSessionUtil::getMsgBodyHeight(*record);
  }
  return measuredRowHeight(table, record);
}

// Only mass chats have headers, and neither the loading section nor a group info record gets one.
// The height is given even when the record shows no time line: viewForHeader then returns null and
// the header is a plain gap.
std::optional<double> ChatMessageTable::heightForHeader(ui::TableView&, std::size_t section) {
  if (auto display = serviceDisplay()) return display->getHeaderHeightOfSection(section);  // service accounts
  if (state_.talkType != kTalkTypeMassChat || section == 0) return 0.0;
  auto record = recordAt(ui::IndexPath::forRow(0, section));
  if (!record || record->msg_type == store::kMsgTypeGroupInfo) return 0.0;
  return kMassHeaderHeight;
}

std::shared_ptr<ui::View> ChatMessageTable::viewForHeader(ui::TableView& table, std::size_t section) {
  if (auto display = serviceDisplay()) return display->getHeaderViewOfSection(table, section);  // service accounts
  if (state_.talkType != kTalkTypeMassChat || section == 0) return nullptr;
  auto record = recordAt(ui::IndexPath::forRow(0, section));
  if (!record || record->msg_type == store::kMsgTypeGroupInfo || !record->isTimeDisplay) return nullptr;
  auto date = std::make_shared<DateCell>();
  date->configureCell(*record);
  // Only the content view goes to the table. The date cell itself ends with this method, so
  // nothing may rely on it afterwards.
  return date->contentViewPtr();
}

// ---- cells ----

ui::ActivityIndicatorView& ChatMessageTable::loadingSpinner() {
  // Made on first use and then shared, hidden until a pull starts it. Cells of the loading row
  // come and go, while the spinner and its running state stay the same.
  if (!state_.loadingIndic) {
    state_.loadingIndic = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    state_.loadingIndic->setHidden(true);
  }
  return *state_.loadingIndic;
}

// Builds a new cell on every call instead of reusing one, and puts the shared spinner into it.
std::shared_ptr<ui::TableViewCell> ChatMessageTable::loadingCell() {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Must come before addSubview: the call to loadingSpinner is what creates state_.loadingIndic,
  // and a first loading cell would otherwise be given a null view.
  loadingSpinner().setFrame(
      ui::Rect(ui::Screen::bounds().size.width / 2 - 5, 5, kSpinnerSide, kSpinnerSide));
  cell->contentView().addSubview(state_.loadingIndic);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ChatMessageTable::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (auto display = serviceDisplay()) return display->getCellOfTableView(table, indexPath);  // service accounts
  auto record = recordAt(indexPath);
  // The missing record is sorted out first, since the builders below dereference the record they
  // are given.
  if (!record) return loadingCell();
  if (state_.talkType == kTalkTypeServiceAccount) {
    const auto serviceRows = chatCellSlots().serviceAccountRows;
    auto cell = serviceRows.cellForRecord ? serviceRows.cellForRecord(table, *record) : nullptr;
    // The table must get a cell for every row it counted, so a slot that is not installed or that
    // returns null ends in the empty cell.
    return cell ? cell : emptyCell(table);
  }
  if (state_.talkType == kTalkTypeMassChat) return massCell(table, record);
  return messageCell(table, record);
}

// Returns null for a record whose kind has no mass cell; massCell turns that into an empty cell. A
// caller using this function directly has to handle the null itself.
std::shared_ptr<ui::TableViewCell> massRowCell(ui::TableView& table, store::ConvRecord& record) {
  if (record.msg_type == store::kMsgTypeGroupInfo) {
    // The cast gives null both when nothing waits for reuse and when the waiting cell is of
    // another class; a new cell is made in either case.
    auto cell = std::dynamic_pointer_cast<GroupInfoCell>(table.dequeueReusableCell("group_info_cell_id"));
    if (!cell) cell = std::make_shared<GroupInfoCell>();
    cell->configureCell(record);
    return cell;
  }
  const auto massRows = chatRowWork().massRows;
  auto cell = massRows.cellForRecord ? massRows.cellForRecord(table, record) : nullptr;
  // The spinner is set here for texts and pictures only; for other kinds it stays as the installed
  // builder left it.
  if (cell && (record.msg_type == store::kMsgTypeText || record.msg_type == store::kMsgTypePic)) {
    ChatMessageTable::processSpinnerOfCell(*cell, record);
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> ChatMessageTable::massCell(ui::TableView& table, const RecordPtr& record) {
  auto cell = massRowCell(table, *record);
  return cell ? cell : emptyCell(table);
}

const ChatCellHooks& ChatMessageTable::cellHooks() {
  if (cellHooks_) return *cellHooks_;
  // Made once per table: the factory runs a hook only on a cell it creates,
  // and each hook reads the installed one then, so features installed after
  // the table opened still reach their new cells.
  using Hook = ChatCellHooks::Attach ChatCellHooks::*;
  ChatCellHooks hooks;
  for (Hook hook : {&ChatCellHooks::addMapViewGesture, &ChatCellHooks::addJumpToViewGesture,
                    &ChatCellHooks::addGestureToFile, &ChatCellHooks::addGestureToStopFileDownload,
                    &ChatCellHooks::addImgTxtViewGesture, &ChatCellHooks::addSingleTapToHyperlink,
                    &ChatCellHooks::addSingleTapToPicViewOfCell, &ChatCellHooks::addPlayAudioToCell,
                    &ChatCellHooks::addSingleTapToVideoOfCell}) {
    // The member pointer is captured by value because the loop variable is long gone when the hook
    // runs. The lookup of chatScreenCellHooks stays inside the lambda; moved out, it would freeze
    // the hooks installed at this moment.
    hooks.*hook = [hook](ui::TableViewCell& cell) { ChatCellHooks::attach(chatScreenCellHooks().*hook, cell); };
  }
  // The heads' gestures are the table's own; the installed common gesture
  // adds the feature's taps after them.
  std::weak_ptr<ChatMessageTable> weak = weak_from_this();
  // The hooks are stored in the table itself, so a strong pointer here would form a cycle and the
  // table would never be freed. When the table is gone, the installed common gesture is still
  // attached.
  hooks.addCommonGesture = [weak](ui::TableViewCell& cell) {
    if (auto self = weak.lock()) self->processHeadImage(cell);
    ChatCellHooks::attach(chatScreenCellHooks().addCommonGesture, cell);
  };
  cellHooks_ = std::move(hooks);
  return *cellHooks_;
}

// Builds a row in a fixed order: cell, its content from the record, spinner and fail mark, then
// the row's own work. Building has side effects, as deletePinMsg is called for the record and
// downloads or read notices may start, so do not call it just to look at a cell.
std::shared_ptr<ui::TableViewCell> ChatMessageTable::messageCell(ui::TableView& table, const RecordPtr& record) {
  broadcast::ReceiptMsgUtil::getUtil().deletePinMsg(*record);
  record->isEdit = state_.isEditingConvRecord;
  auto cell = getMsgCell(table, *record, cellHooks());
  if (!cell) return emptyCell(table);
  talkSessionUtil::configureCell(*cell, *record);

  // Set either way, because a reused cell still shows the state of its former record. It has to
  // precede startRowWork, which turns the spinner on for downloads marked by isDownLoading alone;
  // run afterwards, this line could switch it off again.
  spinRowIndicator(cell->viewWithTag(msgtag::kSpinner),
                   sentInFlight(*record) || record->download_flag == kDownloadRunning);
  if (record->msg_flag == 0 && record->send_flag == kSendFlagFailed) {
    // A failed file gets no fail mark here; startRowWork sets its state label instead.
    if (record->msg_type != store::kMsgTypeFile) showView(cell->viewWithTag(msgtag::kFailMark), true);
  } else {
    showView(cell->viewWithTag(msgtag::kFailMark), false);
  }
  startRowWork(*cell, record);

  // Decides whether the receipt line reacts to taps. On a sent receipt message it does in a group
  // but not in a single chat; on a received one it does as long as readNoticeFlag is 0. For a
  // message without a receipt it is switched off, as the reused cell may have had it on.
  if (auto* receipt = cell->viewWithTag(msgtag::kReceiptTip)) {
    if (!record->isReceiptMsg() && !record->isDavediMsg()) {
      receipt->setUserInteractionEnabled(false);
    } else if (record->msg_flag == 0) {
      if (state_.talkType == kTalkTypeGroup) receipt->setUserInteractionEnabled(true);
      if (state_.talkType == kTalkTypeSingle) receipt->setUserInteractionEnabled(false);
    } else {
      receipt->setUserInteractionEnabled(record->readNoticeFlag == 0);
    }
  }
  return cell;
}

// Runs each time a row is built, so it must bear repetition: isDownLoading keeps a rebuilt row
// from starting its download twice. The hooks are read afresh per call and tested before use, so a
// feature that is not installed just leaves its part out.
void ChatMessageTable::startRowWork(ui::TableViewCell& cell, const RecordPtr& record) {
  auto& r = *record;
  const ChatRowWork work = chatRowWork();
  ui::View* spinner = cell.viewWithTag(msgtag::kSpinner);
  const bool downloadingWithRequest = r.isDownLoading && hasRecordModel(r.downloadRequest);
  switch (r.msg_type) {
    case store::kMsgTypeText: {
      // The tests of a text record run in order and the first match wins: a body that is a
      // hyperlink is never looked at as a location or a robot answer.
      if (isHyperlinkBody(r.msg_body)) {
        std::string title;
        std::string url;
        auto* link = dynamic_cast<HyperlinkCell*>(&cell);
        // If the body does not split, title and URL are not touched and the cell keeps what
        // configureCell gave it.
        if (link && HyperlinkCell::splitHyperlinkBody(r.msg_body, title, url)) {
          link->setTitle(std::move(title));
          link->setURL(std::move(url));
        }
      } else if (hasRecordModel(r.locationModel)) {
        if (talkSessionUtil::getImageDisplay(r).isNull()) {
          // Remembered before the snapshot is asked for, so that code running during the call
          // already finds the current record. A location whose picture exists skips all of this.
          state_.curLocationRecord = record;
          spinRowIndicator(cell.viewWithTag(msgtag::kLocationSpinner), true);
          if (work.takeLocationSnapshot) work.takeLocationSnapshot(cell, record);
        }
      } else if (r.isRobotFileMsg()) {
        // messageCell spares only kMsgTypeFile from the fail mark. A robot's file comes as a text
        // record, so the mark is taken off again here.
        showView(cell.viewWithTag(msgtag::kFailMark), false);
        if (downloadingWithRequest) spinRowIndicator(spinner, true);
        talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(cell, r);
      } else if (r.isRobotImgTxtMsg()) {
      } else if (r.isRobotPicMsg()) {
        if (downloadingWithRequest) spinRowIndicator(spinner, true);
      } else if (auto* robotText = dynamic_cast<TextLinkView*>(cell.viewWithTag(msgtag::kLinkText));
                 robotText && isTalkWithiRobot(state_)) {
        // Reached by what is left after the tests above; a robot's picture-and-text answer stops
        // at its own empty branch and gets no click block. The block lives in the cell's view, so
        // it holds the table weakly.
        std::weak_ptr<ChatMessageTable> weak = weak_from_this();
        robotText->setRobotClickTextBlock([weak](const std::string& text, bool isName) {
          if (auto self = weak.lock()) self->robotClick(text, isName);
        });
      }
      // Stands after the chain of tests, so the notice goes out for every text record, whichever
      // branch it took.
      talkSessionUtil::sendReadNotice(r);
      break;
    }
    case store::kMsgTypePic:
      // From best to least: the full picture, the small one, a running download, and last a new
      // download. A read notice is sent only once some picture is there and no download of it is
      // running.
      if (r.isBigPicExist) {
        talkSessionUtil::sendReadNotice(r);
        if (sentSendingOrUploading(r)) showView(cell.viewWithTag(msgtag::kPicProgressText), true);
      } else if (r.isSmallPicExist) {
        if (r.isDownLoading) {
          ui::View* bar = cell.viewWithTag(msgtag::kPicProgress);
          showProgress(bar);
          if (work.attachDownloadProgress) work.attachDownloadProgress(record, bar);
        } else {
          talkSessionUtil::sendReadNotice(r);
        }
      } else if (r.isDownLoading) {
        spinRowIndicator(spinner, true);
      } else if (work.autoDownloadSmallPic) {
        // Marked before the call, so that a row rebuilt while the download runs takes the branch
        // above and only spins. Without an installed downloader the mark stays off, and a later
        // build of the row can still start it.
        r.isDownLoading = true;
        spinRowIndicator(spinner, true);
        work.autoDownloadSmallPic(cell, record);
      }
      break;
    case store::kMsgTypeRecord:
      // A missing recording is fetched as soon as its row is built. The new mark is for received
      // recordings with is_set_redstate 1, and no read notice is sent from this branch.
      if (!r.isAudioExist) {
        startDownload(cell, record);
      } else if (r.msg_flag == 1 && r.is_set_redstate == 1) {
        showView(cell.viewWithTag(msgtag::kNewMark), true);
      }
      break;
    case store::kMsgTypeVideo: {
      // Sent before looking for the file, unlike pictures and long messages: building the row is
      // enough for a video.
      talkSessionUtil::sendReadNotice(r);
      ui::View* bar = cell.viewWithTag(msgtag::kFileProgress);
      if (r.isVideoExist) {
        if (sentSendingOrUploading(r) && hasRecordModel(r.uploadRequest)) {
          showProgress(bar);
          // The bar is shown, but the upload is attached without a view to drive.
          if (work.attachUploadProgress) work.attachUploadProgress(record, nullptr);
        }
        break;
      }
      if (r.isDownLoading) {
        spinRowIndicator(spinner, true);
      } else if (work.downloadResumeFile) {
        // Videos go straight to the resumable download, without the choice that startDownload
        // makes between plain and resumable transfers.
        r.isDownLoading = true;
        work.downloadResumeFile(r.msgId, &cell);
      }
      // Tested after the start above and not as its alternative, so a request that the start put
      // on the record would already count in this pass.
      if (hasRecordModel(r.downloadRequest) && r.download_flag == kDownloadRunning) {
        showProgress(bar);
        if (work.attachDownloadProgress) work.attachDownloadProgress(record, bar);
      }
      break;
    }
    case store::kMsgTypeFile: {
      ui::View* bar = cell.viewWithTag(msgtag::kFileProgress);
      // A file that is not on the device is not fetched here: the row only joins a download that
      // already runs. This differs from pictures, recordings, videos and long messages.
      if (r.isFileExists) {
        if (sentSendingOrUploading(r)) {
          showProgress(bar);
          if (hasRecordModel(r.uploadRequest) && work.attachUploadProgress) {
            // The bar is handed to the upload only with plain transfers; otherwise null is passed
            // and the bar is merely shown. A file being sent without an upload request shows its
            // bar but has nothing attached.
            work.attachUploadProgress(record, state_.usesPlainTransfers() ? bar : nullptr);
          }
        }
      } else if (hasRecordModel(r.downloadRequest) && r.download_flag == kDownloadRunning) {
        showProgress(bar);
        if (work.attachDownloadProgress) work.attachDownloadProgress(record, bar);
        if (work.attachFileDownloadHandlers) work.attachFileDownloadHandlers(record);
      }
      // Comes after both branches because the state label is needed whether the file is there, on
      // its way or absent.
      talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(cell, r);
      break;
    }
    case store::kMsgTypeLongMsg:
      // The read notice waits until the long text is on the device; before that the row fetches
      // it.
      if (r.isLongMsgExist) {
        talkSessionUtil::sendReadNotice(r);
      } else {
        startDownload(cell, record);
      }
      break;
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki:
      talkSessionUtil::sendReadNotice(r);
      break;
    default:
      break;
  }
}

// Starts a record's download at most once. A record with kSendFlagGone is left alone, and one
// already loading only gets its spinner back, which matters when its row was rebuilt in a new
// cell.
void ChatMessageTable::startDownload(ui::TableViewCell& cell, const RecordPtr& record) {
  if (record->send_flag == kSendFlagGone) return;
  if (record->isDownLoading) {
    spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), true);
    return;
  }
  const ChatRowWork work = chatRowWork();
  // The chat kind picks plain or resumable transfer. The chosen function belongs to the local
  // `work`, so that copy has to stay in scope until the call below.
  const auto& download = state_.usesPlainTransfers() ? work.downloadFile : work.downloadResumeFile;
  // Without a download service the record stays startable for when one is
  // installed.
  if (!download) return;
  // Set before the call, so a row built again during it finds the mark and does not start a second
  // download.
  record->isDownLoading = true;
  download(record->msgId, &cell);
}

// For mass rows. Unlike messageCell it counts neither downloads nor records waiting to be
// forwarded.
void ChatMessageTable::processSpinnerOfCell(ui::View& cell, const store::ConvRecord& record) {
  spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), sentSendingOrUploading(record));
}

// ---- rows coming and going, selection ----

void ChatMessageTable::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) {
  if (auto display = serviceDisplay()) return display->processWhenCellWillDisplay(cell, indexPath);  // service accounts
  // Done for ordinary and mass rows alike, and before the custom background, which it would
  // otherwise take away again.
  foundation::UIAdapterUtil::removeBackground(cell);
  if (state_.talkType != kTalkTypeMassChat) return;
  auto record = recordAt(indexPath);
  // The loading row has no record and group info has its own look, so neither gets the mass chat
  // background.
  if (record && record->msg_type != store::kMsgTypeGroupInfo) {
    foundation::UIAdapterUtil::customCellBackground(table, cell, indexPath);
  }
}

void ChatMessageTable::didEndDisplayingCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath indexPath) {
  // Progress is attached by startRowWork, which only ordinary message rows go through, so mass and
  // service rows have nothing to detach.
  if (recordPerSection()) return;
  auto record = recordAt(indexPath);
  if (!record) return;
  const auto detach = chatRowWork().detachProgress;
  // Once the row has left the screen, its cell may be reused for another record; a transfer still
  // attached would move that record's bar. Building the row again attaches it anew.
  if (detach) detach(record);
}

// The selection is part of what a row's height depends on, so the height is forgotten before the
// reload asks for it. Only this row is drawn again.
void ChatMessageTable::toggleSelection(const RecordPtr& record, ui::IndexPath indexPath) {
  record->isSelect = !record->isSelect;
  forgetRowHeight(record.get());
  if (state_.chatTableView) state_.chatTableView->reloadRows({indexPath}, ui::TableViewRowAnimation::None);
}

void ChatMessageTable::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  // Comes before the service display's return, so a tap puts the keyboard away in every kind of
  // chat.
  if (state_.messageTextField) state_.messageTextField->resignFirstResponder();
  if (auto display = serviceDisplay()) return display->didSelectRowAtIndexPath(indexPath);  // service accounts
  auto record = recordAt(indexPath);
  if (!record) return;
  if (state_.isEditingConvRecord) {
    toggleSelection(record, indexPath);
  } else if (record->isRaZevuMsg() && !record->isRaZevuMsgOpen) {
    talkSessionUtil::sendReadNoticeByHand(*record);
  }
}

// ---- store access by chat kind ----

RecordPtr ChatMessageTable::getConvRecordByMsgId(const std::string& msgId) {
  if (state_.talkType == kTalkTypeMassChat) {
    // The mass store takes the id as a number and the general one as text, so the id is converted
    // only here.
    return broadcast::MassDAO::getDatabase().getConvRecordByMsgId(platform::Value(msgId).longLongValue());
  }
  return dao().getConvRecordByMsgId(msgId);
}

// Feeds the paging by offset. Chats that pagesByKey accepts are paged without asking for a count.
std::int32_t ChatMessageTable::getConvRecordCountBy(const std::string& convId) {
  if (state_.talkType == kTalkTypeMassChat) return broadcast::MassDAO::getDatabase().getConvRecordCountBy(convId);
  // The service-account messages live in the service store, which does not
  // answer for pages yet.
  if (state_.talkType == kTalkTypeServiceAccount) return 0;
  return dao().getConvRecordCountBy(convId);
}

// Reads state_.limit and state_.offset, so both must be set before the call. The offset counts
// from the oldest record: of 25 records, limit 10 and offset 15 give the newest ten.
std::vector<RecordPtr> ChatMessageTable::getConvRecordBy(const std::string& convId) {
  if (state_.talkType == kTalkTypeMassChat) {
    return broadcast::MassDAO::getDatabase().getConvRecordBy(convId, state_.limit, state_.offset);
  }
  if (state_.talkType == kTalkTypeServiceAccount) return {};
  if (state_.isVirGroup) return dao().getConvRecordByVirGroup(convId, state_.limit, state_.offset);
  return dao().getConvRecordBy(convId, state_.limit, state_.offset);
}

std::string ChatMessageTable::getLastInputMsgByConvId(const std::string& convId) {
  if (state_.talkType == kTalkTypeMassChat) return broadcast::MassDAO::getDatabase().getLastInputMsgByConvId(convId);
  if (state_.talkType == kTalkTypeServiceAccount) {
    // A service account's draft is found by the service's own id and not by convId. Without a
    // model, or when the store does not know the service, there is no draft.
    if (!state_.serviceModel) return {};
    auto service = apps::PublicServiceDAO::getDatabase()->getServiceByServiceId(state_.serviceModel->serviceId);
    return service ? service->lastInputMsg : std::string();
  }
  return dao().getLastInputMsgByConvId(convId);
}

void ChatMessageTable::updateLastInputMsgByConvId(const std::string& convId, const std::string& text) {
  if (state_.talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateLastInputMsgByConvId(convId, text);
  } else if (state_.talkType == kTalkTypeServiceAccount) {
    if (state_.serviceModel) {
      apps::PublicServiceDAO::getDatabase()->saveLastInputMsgOfService(state_.serviceModel->serviceId, text);
      // The model in memory is changed along with the store, so code that reads the model sees the
      // same draft.
      state_.serviceModel->lastInputMsg = text;
    }
  } else {
    dao().updateLastInputMsgByConvId(convId, text);
  }
}

void ChatMessageTable::updateLastInputMsgTimeByConvId(const std::string& convId) {
  const std::string now = std::to_string(connection::conn::getConn().getCurrentTime());
  if (state_.talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateLastInputMsgTimeByConvId(convId, now);
  } else {
    dao().updateLastInputMsgTimeByConvId(convId, now);
  }
}

void ChatMessageTable::updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag) {
  if (state_.talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().updateSendFlagByMsgId(platform::Value(msgId).longLongValue(), sendFlag);
  } else {
    dao().updateSendFlagByMsgId(msgId, sendFlag);
  }
}

// ---- rows ----

void ChatMessageTable::reloadRow(std::int32_t n) {
  // `n` is a table row number, where row 0 is the loading row: 1 means the first record and 0 is
  // ignored. The record's properties are worked out again at once, but the table reloads on a
  // later turn of the main queue.
  const std::int32_t index = n - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= state_.convRecordArray.size()) return;
  if (auto& record = state_.convRecordArray[static_cast<std::size_t>(index)]) {
    talkSessionUtil::setPropertyOfConvRecord(*record);
    forgetRowHeight(record.get());
  }
  std::weak_ptr<ChatMessageTable> weak = weak_from_this();
  platform::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->reloadTableViewData();
  });
}

void ChatMessageTable::reloadTableViewData() {
  if (state_.chatTableView) state_.chatTableView->reloadData();
}

void ChatMessageTable::reloadRowOfRecord(const RecordPtr& record) {
  const auto& rows = state_.convRecordArray;
  // Compares pointers, not ids: another object for the same message, such as one freshly read from
  // the store, is not found and nothing is reloaded.
  const auto it = std::find(rows.begin(), rows.end(), record);
  if (!record || it == rows.end()) return;
  forgetRowHeight(record.get());
  if (!state_.chatTableView) return;
  const ui::IndexPath path = state_.getIndexPathByIndex(static_cast<std::int32_t>(it - rows.begin()));
  // The table must be told in its own units: a section where each record has one, a row otherwise.
  if (recordPerSection()) {
    state_.chatTableView->reloadSections({path.section}, ui::TableViewRowAnimation::None);
  } else {
    state_.chatTableView->reloadRows({path}, ui::TableViewRowAnimation::None);
  }
}

std::int32_t ChatMessageTable::getRequestTimeout() {
  auto hooks = connection::conn::getConn().hooks();
  // Without connection hooks the network type counts as 0, so a timeout is still returned.
  return foundation::StringUtil::getRequestTimeout(hooks ? hooks->netType() : 0);
}

// ---- refresh, pages, adding, acknowledgements ----

void ChatMessageTable::keepRowHeightsByKind() {
  // Set again before it matters, not once in attach, because the talk type can change while the
  // table lives.
  if (state_.chatTableView) state_.chatTableView->setKeepsRowHeightsOnUpdates(!recordPerSection());
}

// True when the table would carry heights over an insert although the font size has changed since
// they were measured. The caller then reloads everything instead of inserting. An empty cache
// answers no, as nothing measured can be stale.
bool ChatMessageTable::keptHeightsStale() {
  keepRowHeightsByKind();
  return state_.chatTableView && state_.chatTableView->keepsRowHeightsOnUpdates() && !rowHeights_.empty() &&
         settings::FontSizeUtil::getFontSize() != rowHeightsFontSize_;
}

// Reads the conversation only when needUpdateTag is set, for instance after robotClick has
// switched the chat; otherwise just the button and the title are brought up to date.
void ChatMessageTable::refresh() {
  keepRowHeightsByKind();
  if (host_.setRightBtn) host_.setRightBtn();
  if (state_.needUpdateTag) {
    // Cleared at once and not after the delayed read, so a second refresh in between does not
    // empty the table again.
    state_.needUpdateTag = false;
    state_.convRecordArray.clear();
    state_.unloadQueryResultArray.clear();
    // Besides giving the loading row its smaller height, a zero offset makes scrollViewDidScroll
    // ignore a pull until the first page is in.
    state_.offset = 0;
    // ---- robot: the chat robot's display ----
    if (isTalkWithiRobot(state_)) {
      if (auto opened = chatRobotHooks().conversationOpened) opened(state_);
    }
    // ---- end robot ----
    reloadTableViewData();
    // The emptied table is drawn before the new conversation is read.
    std::weak_ptr<ChatMessageTable> weak = weak_from_this();
    platform::mainQueue().after(kFirstPageDelay, [weak] {
      auto self = weak.lock();
      if (!self) return;
      auto& state = self->state_;
      // The state is looked at when the delay ends, so a conversation chosen in the meantime is
      // the one that gets read. Without a last record there is no hit to open at, and the ordinary
      // first page is read.
      if (state.fromType == kFromMsgSearchHit && state.fromConv && state.fromConv->last_record) {
        self->loadSearchResults(*state.fromConv);
      } else {
        self->getRecordsByConvId();
      }
    });
  }
  if (host_.initTitle) host_.initTitle();
}

void ChatMessageTable::rebuildRightButton() {
  if (host_.setRightBtn) host_.setRightBtn();
}

// ---- pages and drafts ----

void ChatMessageTable::prepareShownRecord(store::ConvRecord& record, std::int32_t index) {
  prepareRecordAmong(state_.convRecordArray, record, index);
}

// The steps are separate so that a page read ahead can have its records placed first and only some
// of them prepared. `index` is the record's position in `rows`, which need not be the shown array.
void ChatMessageTable::prepareRecordAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record,
                                          std::int32_t index) {
  placeRecordAmong(rows, record, index);
  prepareRecordProperties(record);
}

void ChatMessageTable::placeRecordAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record,
                                        std::int32_t index) {
  // Records of a mass chat keep the conv_type they were read with; the others take the kind of the
  // chat that shows them.
  if (state_.talkType != kTalkTypeMassChat) record.conv_type = state_.talkType;
  setTimeDisplayAmong(rows, record, index);
}

void ChatMessageTable::prepareRecordProperties(store::ConvRecord& record) {
  talkSessionUtil::setPropertyOfConvRecord(record);
  attachTransfers(record);
}

// Kept apart from the display properties because transfers can start or end between reading a page
// ahead and showing it. This part is therefore done again at the pull, even for records prepared
// early.
void ChatMessageTable::attachTransfers(store::ConvRecord& record) {
  auto& transfers = message::talkSessionUtil2::getTalkSessionUtil();
  transfers.setDownloadPropertyOfRecord(record);
  transfers.setUploadPropertyOfRecord(record);
}

// Runs before the first page is read, so a greeting added to the store can be part of that page.
// An id that converts to 0 is no partner, and a partner known as a robot is not looked up as a
// virtual group user.
void ChatMessageTable::addGreetingOfPartner() {
  if (state_.talkType != kTalkTypeSingle || state_.convId.empty()) return;
  const std::int32_t partner = platform::Value(state_.convId).intValue();
  if (partner == 0) return;
  auto& robots = broadcast::RobotDAO::getDatabase();
  if (robots.isRobotUser(partner)) {
    robots.initGreetingsWithRobotId(partner, state_.titleStr);
  } else if (auto& virtualGroups = store::VirtualGroupDAO::getDatabase(); virtualGroups.isVirtualGroupUser(partner)) {
    virtualGroups.initGreetingsWithUserId(partner, state_.titleStr);
  }
}

// Reads a conversation's newest page from scratch: kept heights, the page read ahead and waiting
// search results all belong to the former rows and go first. An empty convId leaves an empty table
// with nothing to page.
void ChatMessageTable::getRecordsByConvId() {
  if (auto display = serviceDisplay()) return display->loadRecords();  // service accounts
  rowHeights_.clear();
  olderPage_.reset();
  state_.convRecordArray.clear();
  state_.unloadQueryResultArray.clear();
  if (state_.convId.empty()) {
    state_.totalCount = 0;
    state_.offset = 0;
    reloadTableViewData();
    return;
  }
  addGreetingOfPartner();
  if (pagesByKey()) {
    const auto& pins = broadcast::ReceiptMsgUtil::getUtil();
    const std::int32_t unread = pins.unreadMsgNumber();
    if (unread > kHistoryPageSize && !pins.pinMsgArray().empty()) {
      foundation::LogUtil::debug(std::string(__func__) + " 新消息条数 大于 10条，需要取出所有的新消息");
      // All unread messages come in one page so that the pinned ones among them are present as
      // rows. Were the page size 10, 37 unread with a pin would read 37 records, and 8 unread the
      // usual 10.
      state_.limit = unread;
    } else {
      state_.limit = kHistoryPageSize;
    }
    store::ConvDAO::KeysetPage page = dao().getConvRecordPage(state_.convId, nullptr, state_.limit);
    // With paging by key the offset is just a mark, 1 when older records exist. Code that asks
    // whether it is zero works for both ways of paging, but it must not be used as a position
    // here. The total is likewise no real count: ten rows with older ones left give 11.
    state_.offset = page.hasOlder ? 1 : 0;
    state_.convRecordArray = std::move(page.records);
    state_.totalCount = static_cast<std::int32_t>(state_.convRecordArray.size()) + state_.offset;
  } else {
    loadNewestByOffset();
  }
  // The whole page is in the array before the first record is prepared, since the time lines are
  // decided by looking at neighbours in it.
  for (std::size_t i = 0; i < state_.convRecordArray.size(); ++i) {
    prepareShownRecord(*state_.convRecordArray[i], static_cast<std::int32_t>(i));
  }
  reloadTableViewData();
  if (!state_.convRecordArray.empty()) scrollToEnd();
  initDraft();
  // Last, as it needs the new rows and the new offset.
  prepareOlderPageSoon();
}

// These chats page by the time and id of the oldest shown record. Mass chats, service accounts and
// virtual groups page by count and offset instead.
bool ChatMessageTable::pagesByKey() const {
  return state_.talkType != kTalkTypeMassChat && state_.talkType != kTalkTypeServiceAccount && !state_.isVirGroup;
}

// Queues the reading of the page that the next pull will want. Whatever was kept before is
// dropped, because it belongs to another top record; a zero offset means there is nothing older to
// read.
void ChatMessageTable::prepareOlderPageSoon() {
  olderPage_.reset();
  if (!pagesByKey() || state_.offset == 0) return;
  const store::ConvRecord* oldest = oldestStoredRecord();
  if (!oldest) return;
  // The time and id are copied because the rows may be replaced before the queued work runs, and a
  // pointer to the old record would then lead nowhere.
  auto before = std::make_shared<store::ConvRecord>();
  before->msg_time = oldest->msg_time;
  before->msgId = oldest->msgId;
  std::weak_ptr<ChatMessageTable> weak = weak_from_this();
  // Posted after the page's layout pass: the page's frame comes first.
  platform::mainQueue().async([weak, convId = state_.convId, before] {
    auto self = weak.lock();
    // Only while the chat still shows that page at its top.
    if (!self || self->state_.convId != convId || !self->pagesByKey()) return;
    const store::ConvRecord* top = self->oldestStoredRecord();
    if (!top || top->msgId != before->msgId) return;
    self->readOlderPageAhead(*before);
  });
}

// A page read before it is asked for, together with what it depended on: chat, kind, the record it
// precedes, the state of the store and the context of its formatted times. takeOlderPage uses the
// page only if all of these still hold.
struct ChatMessageTable::OlderPage {
  std::string convId;
  std::int32_t talkType = 0;
  decltype(store::ConvRecord::msgId) beforeId = 0;
  std::string beforeTime;
  store::ConvDAO::RecordsStamp stamp;
  foundation::StringUtil::DisplayTimeContext timesContext;
  store::ConvDAO::KeysetPage page;
  // Per record: its display properties already set.
  std::vector<bool> prepared;
  // Ties the delayed measuring to this very page, so a measuring queued for an earlier page does
  // nothing.
  std::uint64_t generation = 0;
};

namespace {

// Display properties that setPropertyOfConvRecord takes from the record's
// row alone (and the day and language of its time): a text or a titled
// link, not private, without robot markup (a robot's file answer looks for
// its file). Other kinds look for files on the device, which no stamp of
// the store covers.
bool preparedFromRowAlone(const store::ConvRecord& record) {
  if (record.msg_type != store::kMsgTypeText && record.msg_type != store::kMsgTypeImgtxt &&
      record.msg_type != store::kMsgTypeWiki) {
    return false;
  }
  return !record.isRaZevuMsg() && !broadcast::RobotResponseXmlParser::mayHold(record.msg_body);
}

}  // namespace

// Reads, places and partly prepares the page before `before`. The texts are queued for measuring
// even when the page is then not kept, since the pull will most likely need the same sizes.
void ChatMessageTable::readOlderPageAhead(const store::ConvRecord& before) {
  auto kept = std::make_unique<OlderPage>();
  // Taken before the read: a change while it runs leaves the page stale.
  const std::optional<store::ConvDAO::RecordsStamp> stamp = dao().recordsStamp();
  kept->page = dao().getConvRecordPage(state_.convId, &before, kHistoryPageSize);
  std::vector<RecordPtr>& records = kept->page.records;
  const talkSessionUtil::PlainTextStyle style = talkSessionUtil::plainTextStyle();
  for (const auto& record : records) {
    if (record->msg_type == store::kMsgTypeText) talkSessionUtil::premeasurePlainTextSoon(state_.convId, record->msg_body, style);
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The records are placed among themselves, at the same indices they will have once the page
    // stands in front of the shown rows, so the time lines need no second decision.
    placeRecordAmong(records, *records[i], static_cast<std::int32_t>(i));
    if (records[i]->isTimeDisplay) talkSessionUtil::premeasureTimeLineSoon(records[i]->msg_time);
  }
  // A private chat's records and receipt records are read with rows other
  // than the stamp's (open marks, read states): read again at the pull.
  const bool rowsAlone =
      std::none_of(records.begin(), records.end(), [](const RecordPtr& r) { return r->isReceiptMsg() || r->isDavediMsg(); });
  // Returning here keeps no page, and the pull then reads from the store as usual.
  if (!stamp || records.empty() || store::isPrivateConvId(state_.convId) || !rowsAlone) return;
  // Taken before the times are formatted: midnight meanwhile leaves them stale.
  kept->timesContext = foundation::StringUtil::DisplayTimeContext::now();
  kept->prepared.assign(records.size(), false);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Skipped records stay marked false in `prepared`, and getHistoryRecord sets their properties
    // at the pull.
    if (!preparedFromRowAlone(*records[i])) continue;
    talkSessionUtil::setPropertyOfConvRecord(*records[i]);
    kept->prepared[i] = true;
  }
  kept->convId = state_.convId;
  kept->talkType = state_.talkType;
  kept->beforeId = before.msgId;
  kept->beforeTime = before.msg_time;
  kept->stamp = *stamp;
  kept->generation = ++olderPageGeneration_;
  olderPage_ = std::move(kept);
  // Once the queue has measured the page's texts, a later turn measures the
  // prepared records' rows from those sizes, so the pull finds the heights
  // kept (measuredRowHeight checks them against the row as it is then).
  std::weak_ptr<ChatMessageTable> weak = weak_from_this();
  talkSessionUtil::afterPremeasures([weak, generation = olderPageGeneration_] {
    auto self = weak.lock();
    // By now the page may have been taken, dropped or replaced; a missing page or another
    // generation shows it.
    if (!self || !self->olderPage_ || self->olderPage_->generation != generation || !self->state_.chatTableView) return;
    const OlderPage& page = *self->olderPage_;
    for (std::size_t i = 0; i < page.prepared.size(); ++i) {
      // The height itself is thrown away: the call is made to fill the cache. Unprepared records
      // are left out, as they would be measured without their display properties.
      if (page.prepared[i]) (void)self->measuredRowHeight(*self->state_.chatTableView, page.page.records[i]);
    }
  });
}

// Moves the page out before checking it, so it is used at most once and a stale one is freed. The
// comparisons in memory come first and the question to the store only when they pass.
std::unique_ptr<ChatMessageTable::OlderPage> ChatMessageTable::takeOlderPage() {
  std::unique_ptr<OlderPage> kept = std::move(olderPage_);
  if (!kept) return nullptr;
  const store::ConvRecord* oldest = oldestStoredRecord();
  if (kept->convId != state_.convId || kept->talkType != state_.talkType || !oldest ||
      oldest->msgId != kept->beforeId || oldest->msg_time != kept->beforeTime) {
    return nullptr;
  }
  if (!dao().recordsUnchangedSince(kept->stamp)) return nullptr;
  if (!kept->timesContext.holds()) return nullptr;
  return kept;
}

// Rows run from oldest to newest, so the first match is the oldest. Records without a positive id,
// or of another conversation, are passed over because they are no key to page from in this one.
const store::ConvRecord* ChatMessageTable::oldestStoredRecord() const {
  for (const auto& record : state_.convRecordArray) {
    if (record && record->msgId > 0 && record->conv_id == state_.convId) return record.get();
  }
  return nullptr;
}

// Sets limit and offset for the newest page, then reads it. With a page size of 10, a total of 37
// gives limit 10 and offset 27, and a total of 7 gives limit 7 and offset 0.
void ChatMessageTable::loadNewestByOffset() {
  state_.totalCount = getConvRecordCountBy(state_.convId);
  if (state_.totalCount <= kHistoryPageSize) {
    state_.limit = state_.totalCount;
    state_.offset = 0;
  } else {
    const auto& pins = broadcast::ReceiptMsgUtil::getUtil();
    const std::int32_t unread = pins.unreadMsgNumber();
    if (unread > kHistoryPageSize && !pins.pinMsgArray().empty()) {
      foundation::LogUtil::debug(std::string(__func__) + " 新消息条数 大于 10条，需要取出所有的新消息");
      // The smaller of the two keeps the offset from going negative: 50 unread in a store of 37
      // give limit 37 and offset 0.
      state_.limit = std::min(unread, state_.totalCount);
    } else {
      state_.limit = kHistoryPageSize;
    }
    state_.offset = state_.totalCount - state_.limit;
  }
  state_.convRecordArray = getConvRecordBy(state_.convId);
}

// Puts the next older page above the shown rows. Both ways out go through hideLoadingCell, which
// clears isLoading; a path that left it set would block further paging.
void ChatMessageTable::getHistoryRecord() {
  if (auto display = serviceDisplay()) {  // service accounts
    display->loadOlderRecords();
    hideLoadingCell();
    return;
  }
  // Search results still waiting below count as loaded, since they too have been read from the
  // store.
  state_.loadCount = static_cast<std::int32_t>(state_.convRecordArray.size() + state_.unloadQueryResultArray.size());
  // The loading row's height follows it (heightForRow).
  const std::int32_t offsetBefore = state_.offset;
  std::vector<RecordPtr> page;
  // The page read and prepared ahead, when still current: its records'
  // places are set and, where `prepared`, their display properties.
  std::unique_ptr<OlderPage> kept = pagesByKey() ? takeOlderPage() : nullptr;
  if (pagesByKey()) {
    // Before the oldest shown record: arrivals since the first page move no
    // page, and nothing is counted.
    store::ConvDAO::KeysetPage older =
        kept ? std::move(kept->page) : dao().getConvRecordPage(state_.convId, oldestStoredRecord(), kHistoryPageSize);
    state_.limit = static_cast<std::int32_t>(older.records.size());
    state_.offset = older.hasOlder ? 1 : 0;
    // Again a bound and not a count: 20 records held, 10 read and more left give 20 + 10 + 1 = 31.
    state_.totalCount = state_.loadCount + state_.limit + state_.offset;
    page = std::move(older.records);
  } else {
    state_.totalCount = getConvRecordCountBy(state_.convId);
    if (state_.loadCount + kHistoryPageSize < state_.totalCount) {
      // With a page size of 10 and 37 stored, holding 10 gives limit 10 and offset 17. Holding 30
      // goes to the other branch with limit 7 and offset 0, so the last page is not padded with
      // records already shown.
      state_.limit = kHistoryPageSize;
      state_.offset = state_.totalCount - state_.loadCount - kHistoryPageSize;
    } else {
      // The lower bound of 0 covers a chat that holds more than the store counts; nothing is read
      // then.
      state_.limit = std::max(0, state_.totalCount - state_.loadCount);
      state_.offset = 0;
    }
    if (state_.limit > 0) page = getConvRecordBy(state_.convId);
  }
  // Each record at its index once the page is above the shown rows: its
  // time line is decided among the page's records before it.
  for (std::size_t i = 0; i < page.size(); ++i) {
    store::ConvRecord& record = *page[i];
    if (!kept) {
      prepareRecordAmong(page, record, static_cast<std::int32_t>(i));
    } else if (kept->prepared[i]) {
      // Only the page was moved out of `kept`, so `prepared` still matches it index by index.
      // Transfers are attached now because they may have changed since the page was read.
      attachTransfers(record);
    } else {
      prepareRecordProperties(record);
    }
  }
  state_.convRecordArray.insert(state_.convRecordArray.begin(), page.begin(), page.end());
  // Taken before the table hears of the new rows, as the scroll position below is worked out from
  // the growth.
  const double before = state_.chatTableView ? state_.chatTableView->contentSize().height : 0;
  if (state_.chatTableView && !recordPerSection() && !keptHeightsStale()) {
    // Inserted above the shown rows, which keep their cells and heights.
    // The loading row above them is measured again only when its height
    // changes (the last page): an update that only inserts leaves the
    // table's other rows alone.
    std::vector<ui::IndexPath> added;
    // The new records are already at the front of the array, so their paths run from index 0 to
    // the page's last.
    for (std::size_t i = 0; i < page.size(); ++i) added.push_back(state_.getIndexPathByIndex(static_cast<std::int32_t>(i)));
    auto& table = *state_.chatTableView;
    table.beginUpdates();
    table.insertRows(added, ui::TableViewRowAnimation::None);
    if ((offsetBefore != 0) != (state_.offset != 0)) {
      table.reloadRows({ui::IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::None);
    }
    table.endUpdates();
  } else {
    reloadTableViewData();
  }
  hideLoadingCell();
  if (state_.chatTableView) {
    auto& table = *state_.chatTableView;
    // The record that was at the top stays in view.
    table.setContentOffset(ui::Point(table.contentOffset().x, table.contentSize().height - before - kHistoryGap));
  }
  prepareOlderPageSoon();
}

// Serves both ends: above the top it starts reading an older page, past the bottom it brings in
// waiting search results. Events of any other scroll view are ignored.
void ChatMessageTable::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!state_.chatTableView || &scrollView != state_.chatTableView.get()) return;
  const auto held = static_cast<std::int32_t>(state_.convRecordArray.size() + state_.unloadQueryResultArray.size());
  if (scrollView.contentOffset().y < 0) {
    // The held count is compared only when paging by offset, where totalCount is a real count.
    // With paging by key the offset alone tells whether anything older is left.
    if ((!pagesByKey() && held >= state_.totalCount) || state_.offset == 0 || state_.isLoading) return;
    // Set before the delay, because scroll events keep coming while the spinner shows and would
    // each queue another page.
    state_.isLoading = true;
    loadingSpinner().setHidden(false);
    loadingSpinner().startAnimating();
    std::weak_ptr<ChatMessageTable> weak = weak_from_this();
    platform::mainQueue().after(kHistoryDelay, [weak] {
      if (auto self = weak.lock()) self->getHistoryRecord();
    });
    return;
  }
  if (state_.unloadQueryResultArray.empty() || state_.isLoading) return;
  const ui::EdgeInsets& inset = scrollView.contentInset();
  // Goes on only once the visible bottom has passed the end of the content. With 2000 points of
  // content, a view 500 high and no insets, an offset of 1500 still returns and 1501 adds rows.
  if (scrollView.contentSize().height >=
      scrollView.contentOffset().y + scrollView.bounds().size.height - inset.bottom - inset.top) {
    return;
  }
  auto& rest = state_.unloadQueryResultArray;
  const std::size_t taken = std::min(rest.size(), kSearchPageSize);
  const std::size_t first = state_.convRecordArray.size();
  // Copied over first and erased from the waiting list after that, since the erase invalidates
  // what the copy reads.
  state_.convRecordArray.insert(state_.convRecordArray.end(), rest.begin(),
                                rest.begin() + static_cast<std::ptrdiff_t>(taken));
  rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(taken));
  // Starts at the first added record; those before it are already prepared, and rows added below
  // do not alter what stands above them.
  for (std::size_t i = first; i < state_.convRecordArray.size(); ++i) {
    prepareShownRecord(*state_.convRecordArray[i], static_cast<std::int32_t>(i));
  }
  reloadTableViewData();
  hideLoadingCell();
}

void ChatMessageTable::hideLoadingCell() {
  loadingSpinner().stopAnimating();
  loadingSpinner().setHidden(true);
  // The spinner and this mark go together: clearing it is what allows the next pull to load.
  state_.isLoading = false;
}

void ChatMessageTable::initDraft() {
  const std::string draft = getLastInputMsgByConvId(state_.convId);
  // Counts the bytes of the string, which can be more than the characters shown.
  state_.message_len = static_cast<std::int32_t>(draft.size());
  if (auto& input = state_.messageTextField) {
    input->setText(draft);
    // The keyboard is brought up only for a draft that can be continued: an empty draft, or an
    // input that is hidden or in no window, leaves the focus alone.
    if (!draft.empty() && !input->isHidden() && input->window()) input->becomeFirstResponder();
  }
  if (host_.relayoutInput) host_.relayoutInput();
}

// Returns true only when the store was written. An unchanged text is not saved again, while an
// emptied input does overwrite the former draft.
bool ChatMessageTable::saveDraft() {
  if (state_.convId.empty()) return false;
  std::string text = state_.messageTextField ? state_.messageTextField->text() : std::string();
  // Blanks are no draft: a text just sent leaves a blank in the input until
  // it is cleared a moment later, and leaving before that kept it as one.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) text.clear();
  if (text == getLastInputMsgByConvId(state_.convId)) return false;
  if (state_.talkType == kTalkTypeSingle) {
    // Done before the draft is written, so that a single chat that has no conversation yet gets
    // one to hold it.
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(state_.convId, state_.titleStr);
  }
  updateLastInputMsgByConvId(state_.convId, text);
  // Clearing a draft does not count as input, so the draft's time stays as it was.
  if (!text.empty()) updateLastInputMsgTimeByConvId(state_.convId);
  return true;
}

void ChatMessageTable::scrollToEnd() {
  if (auto display = serviceDisplay()) return display->scrollToEnd();  // service accounts
  if (!state_.chatTableView || state_.convRecordArray.empty()) return;
  const auto last = static_cast<std::int32_t>(state_.convRecordArray.size()) - 1;
  state_.chatTableView->scrollToRow(state_.getIndexPathByIndex(last), ui::TableViewScrollPosition::Bottom, false);
}

void ChatMessageTable::addOneRecord(const RecordPtr& record, bool scrollToEnd) {
  if (!record) {
    foundation::LogUtil::debug("addOneRecord: _convRecord is nil");
    return;
  }
  // The array grows before the table is told: during the insert the table asks for its counts
  // again, and they must include the new record.
  state_.convRecordArray.push_back(record);
  const auto index = static_cast<std::int32_t>(state_.convRecordArray.size()) - 1;
  // Decided before the properties are set and the height is measured, since the time line is part
  // of the row's height.
  state_.setTimeDisplay(*record, index);
  talkSessionUtil::setPropertyOfConvRecord(*record);
  // Inserted, not reloaded: the rows in view keep their cells and only the
  // new one is built (a table out of step with the rows reloads whole). The
  // other rows keep their heights too, unless the font size changed since.
  if (state_.chatTableView) {
    const ui::IndexPath path = state_.getIndexPathByIndex(index);
    if (keptHeightsStale()) {
      state_.chatTableView->reloadData();
    } else if (recordPerSection()) {
      state_.chatTableView->insertSections({path.section}, ui::TableViewRowAnimation::None);
    } else {
      state_.chatTableView->insertRows({path}, ui::TableViewRowAnimation::None);
    }
  }
  // The parameter has the same name as the method and hides it, hence the explicit `this`.
  if (scrollToEnd) this->scrollToEnd();
}

// Applies a server's answer to a sent message. "0" marks the record as sent; with another status
// the flag stays, but the spinner stops all the same.
void ChatMessageTable::updateStatus(const std::string& msgId, const std::string& status) {
  const std::int32_t index = state_.getArrayIndexByMsgId(platform::Value(msgId).intValue());
  if (index < 0) return;
  auto& record = *state_.convRecordArray[static_cast<std::size_t>(index)];
  if (status == "0") record.send_flag = kSendFlagSent;
  // Null when the row is not on screen. The record is updated regardless, and the row is drawn
  // from it when it is built again.
  ui::TableViewCell* cell =
      state_.chatTableView ? state_.chatTableView->cellForRow(state_.getIndexPathByIndex(index)) : nullptr;
  if (cell) spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
  if (record.msg_type == store::kMsgTypeFile || record.msg_type == store::kMsgTypeVideo) {
    if (cell && record.msg_type == store::kMsgTypeFile) {
      if (auto* bar = dynamic_cast<ui::ProgressView*>(cell->viewWithTag(msgtag::kFileProgress))) {
        bar->setProgress(1.0, true);
        talkSessionUtil::hideProgressView(*bar);
      }
      talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, record);
    } else if (cell) {
      // In a video cell the bar is looked up inside the bubble, not in the whole cell as for a
      // file.
      ui::View* bubble = cell->viewWithTag(msgtag::kBody);
      if (ui::View* bar = bubble ? bubble->viewWithTag(msgtag::kFileProgress) : nullptr) {
        talkSessionUtil::hideProgressView(*bar);
      }
    }
    // Recorded for files and videos whether or not their row is on screen.
    files::FileAssistantDOA::getDatabase().updateUploadStateWithUploadid(std::to_string(record.msgId), 1);
  } else if (record.msg_type == store::kMsgTypePic && cell) {
    showView(cell->viewWithTag(msgtag::kPicProgressText), false);
  }
}

// Changes the record in memory and its visible cell, not the store; a caller that needs the
// failure to last writes it too, as resend does. Received messages, with a msg_flag other than 0,
// are ignored.
void ChatMessageTable::showSendFailed(const std::string& msgId) {
  const std::int32_t index = state_.getArrayIndexByMsgId(platform::Value(msgId).intValue());
  if (index < 0) return;
  auto& record = *state_.convRecordArray[static_cast<std::size_t>(index)];
  if (record.msg_flag != 0) return;
  record.send_flag = kSendFlagFailed;
  ui::TableViewCell* cell =
      state_.chatTableView ? state_.chatTableView->cellForRow(state_.getIndexPathByIndex(index)) : nullptr;
  if (!cell) return;
  spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
  if (record.msg_type != store::kMsgTypeFile) showView(cell->viewWithTag(msgtag::kFailMark), true);
}

// ---- heads ----

void ChatMessageTable::processHeadImage(ui::TableViewCell& cell) {
  // Called through the common gesture hook, so once per created cell and not per reuse; otherwise
  // the gestures would pile up. The cell shows other records later, which is why no record is
  // captured here and the touched point is looked up at the gesture.
  ui::View* head = cell.viewWithTag(msgtag::kHead);
  if (!head) return;
  head->setUserInteractionEnabled(true);
  std::weak_ptr<ChatMessageTable> weak = weak_from_this();
  // The record under the gesture, found from where it touched the table.
  auto under = [weak](ui::GestureRecognizer& g) -> std::pair<RecordPtr, std::optional<ui::IndexPath>> {
    auto self = weak.lock();
    if (!self || !self->state_.chatTableView) return {nullptr, std::nullopt};
    auto& table = *self->state_.chatTableView;
    auto path = table.indexPathForRowAtPoint(g.locationInView(&table));
    return {path ? self->recordAt(*path) : nullptr, path};
  };
  head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, under](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    auto [record, path] = under(g);
    if (self && record && path) self->viewUserInfo(record, *path);
  }));
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak, under](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    // The record can be null when the finger is over no row; iconLongPress returns in that case.
    if (self) self->iconLongPress(under(g).first, static_cast<int>(g.state()));
  });
  press->setMinimumPressDuration(kHeadPressSeconds);
  head->addGestureRecognizer(press);
}

void ChatMessageTable::viewUserInfo(const RecordPtr& record, ui::IndexPath indexPath) {
  if (!record) return;
  // While messages are being picked, a tap on the head selects its row just as a tap on the row
  // does.
  if (state_.isEditingConvRecord) {
    toggleSelection(record, indexPath);
    return;
  }
  ui::ViewController* screen = host_.screen ? host_.screen() : nullptr;
  ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
  if (!nav) return;
  // The user's own logo opens the own profile; anyone else's the card.
  const PersonScreen target = personScreenFor(std::to_string(record->emp_id));
  auto person = ui::makeScreen(target.name);
  if (!person) return;
  // A screen that takes no arguments is opened as it is; one that refuses them is not opened.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(person.get())) {
    // The card refuses (and says so) a colleague hidden from the user.
    if (!receiver->setOpenArguments(target.arguments).isOk()) return;
  }
  nav->pushViewController(person, true);
}

// Adds the pressed colleague's name to the input, in group chats and outside editing only. The
// user's own head does nothing.
void ChatMessageTable::iconLongPress(const RecordPtr& record, int gestureState) {
  if (state_.talkType != kTalkTypeGroup || state_.isEditingConvRecord) return;
  if (gestureState == static_cast<int>(ui::GestureState::Ended) || !record) return;
  auto emp = dao().getEmployeeById(std::to_string(record->emp_id));
  if (!emp || std::to_string(emp->emp_id) == connection::conn::getConn().userId.get()) return;
  auto& input = state_.messageTextField;
  if (!input) return;
  const std::string name = emp->storedEmpName();
  const std::string text = input->text();
  // A long press can report more than one state before it ends, so this runs repeatedly for one
  // press; the search keeps the name from being added again. With the name Ann, "hi" becomes
  // "hi@Ann ".
  if (text.find("@" + name) == std::string::npos) input->setText(text + "@" + name + " ");
  input->becomeFirstResponder();
}

// ---- robot answers ----

void ChatMessageTable::robotClick(const std::string& text, bool isName) {
  // Text that is no name is treated as the user's next message: it is put in the state first and
  // then the host is asked to send.
  if (text.empty() || !isName) {
    state_.audioMessage = text;
    if (host_.sendMessageClick) host_.sendMessageClick();
    return;
  }
  auto emp = dao().getEmpInfoByEmpName(text);
  if (!emp) {
    foundation::LogUtil::debug("robotClick: no colleague is named " + text);
    return;
  }
  const std::string id = std::to_string(emp->emp_id);
  ui::ViewController* screen = host_.screen ? host_.screen() : nullptr;
  ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
  // Nothing to switch when the chat with this colleague is already the one on top.
  if (nav && nav->topViewController() == screen && state_.convId == id) return;
  state_.talkType = kTalkTypeSingle;
  state_.titleStr = emp->storedEmpName();
  // Makes the next refresh drop the robot's rows and read the colleague's conversation. It is set
  // together with the new id, title and members, which that refresh relies on.
  state_.needUpdateTag = true;
  state_.convId = id;
  state_.convEmps = {emp};
  // The robot's chat gives way: the conversation list shows this screen
  // again with the colleague's chat, and the organisation screen ends its
  // search.
  std::shared_ptr<ui::ViewController> self = screen ? screen->shared_from_this() : nullptr;
  // `self` was taken beforehand: the pop may release the navigation controller's hold on the
  // screen, and the notification below still hands it on.
  if (nav) nav->popViewController(false);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post("BACK_TO_CONTACTVIEW_FROM_ROBOT", self ? platform::Value::object(self) : platform::Value());
  center.post("BACK_TO_CONTACTVIEW_FROM_NEWORG");
}

// ---- alerts ----

void ChatMessageTable::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Sorts alerts by tag first, then by asking whether the alert is about a pasted picture;
  // whatever is left is taken as a question to resend. A new kind of alert therefore needs its own
  // branch before the last line. Button 1 is the confirming one throughout.
  const ChatAlertRouter router = chatAlertRouter();
  if (alert.tag() == kAlertTagVideoQuestion) {
    if (router.videoQuestionAnswered) router.videoQuestionAnswered(index == 1);
    return;
  }
  if (alert.tag() == kAlertTagCellularDownload) {
    if (index != 1) return;
    const std::int32_t msgId = platform::Value(labelText(alert, kAlertLabelTagDownloadMsgId)).intValue();
    const ChatRowWork work = chatRowWork();
    const auto& download = state_.usesPlainTransfers() ? work.downloadFile : work.downloadResumeFile;
    // No cell is passed: the alert knows only the message id, and the row may have scrolled away
    // since.
    if (download) download(msgId, nullptr);
    return;
  }
  if (router.isPicCopyAlert && router.isPicCopyAlert(alert)) {
    if (index == 1 && router.pastedPictureConfirmed) router.pastedPictureConfirmed(alert);
    return;
  }
  if (index == 1) resend(alert);
}

// Sends a failed message again, provided the user is not offline and the message is still among
// the rows; otherwise nothing changes, including its failed state.
void ChatMessageTable::resend(ui::AlertView& alert) {
  if (connection::conn::getConn().userStatus.load() == kUserOffline) return;
  const std::string msgId = labelText(alert, kAlertLabelTagResendMsgId);
  const std::int32_t index = state_.getArrayIndexByMsgId(platform::Value(msgId).intValue());
  if (index < 0) return;
  const RecordPtr record = state_.convRecordArray[static_cast<std::size_t>(index)];
  // A text goes out again at once; the files are uploaded again first.
  const bool text = record->msg_type == store::kMsgTypeText && state_.talkType != kTalkTypeMassChat;
  const std::int32_t flag = text ? kSendFlagSending : kSendFlagUploading;
  // The store, the record and the visible cell are all moved from failed to sending before the
  // work starts, so a failure reported during it is not overwritten afterwards.
  updateSendFlagByMsgId(msgId, flag);
  record->send_flag = flag;
  if (ui::TableViewCell* cell =
          state_.chatTableView ? state_.chatTableView->cellForRow(state_.getIndexPathByIndex(index)) : nullptr) {
    showView(cell->viewWithTag(msgtag::kFailMark), false);
    spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), true);
  }
  const ChatAlertRouter router = chatAlertRouter();
  switch (record->msg_type) {
    case store::kMsgTypeFile:
      // An installed resend handler takes precedence, and the host's forwarding is used only
      // without one.
      if (router.resendFile) {
        router.resendFile(record);
      } else if (host_.sendForwardFileMsg) {
        host_.sendForwardFileMsg(record);
      }
      break;
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeLongMsg:
    case store::kMsgTypeVideo:
      // The same choice between plain and resumable transfers as for downloads, here with the
      // router or the host doing the upload.
      if (state_.usesPlainTransfers()) {
        if (router.uploadFile) router.uploadFile(record);
      } else if (host_.prepareUploadFileWithFileRecord) {
        host_.prepareUploadFileWithFileRecord(record);
      }
      break;
    case store::kMsgTypeText:
      // If the sender refuses at once, the sending state set above is undone in both places:
      // showSendFailed for the record and its cell, the next call for the store.
      if (text && !connection::conn::getConn().sender().reSendMsg(*record)) {
        foundation::LogUtil::debug("resend: message " + msgId + " did not go out");
        showSendFailed(msgId);
        updateSendFlagByMsgId(msgId, kSendFlagFailed);
      }
      break;
    default:
      break;
  }
}

// ---- opening at a search hit ----

void ChatMessageTable::loadSearchResults(const store::Conversation& conversation) {
  const platform::Dictionary answer = store::QueryDAO::getDatabase().getConvRecordListByConversation(conversation);
  state_.totalCount = answer.intForKey("total_count");
  // Used as a mark here: being nonzero, it gives the loading row its loading height and lets a
  // pull at the top ask for older records.
  state_.offset = 1;
  std::vector<RecordPtr> found;
  const platform::Value& results = answer["result_array"];
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The store hands its fresh records over for display.
    if (auto record = results.at(i).object<store::ConvRecord>()) {
      found.push_back(std::const_pointer_cast<store::ConvRecord>(record));
    }
  }
  // Only the first part is shown at once. The rest waits in unloadQueryResultArray, from which
  // scrollViewDidScroll takes it at the bottom.
  const std::size_t shown = std::min(found.size(), kSearchShownCount);
  state_.convRecordArray.assign(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(shown));
  state_.unloadQueryResultArray.assign(found.begin() + static_cast<std::ptrdiff_t>(shown), found.end());
  const std::int32_t hitId = conversation.last_record ? conversation.last_record->msgId : 0;
  // Counts from 1, with 0 meaning that no hit has been found yet. A hit at array index 4 is kept
  // as 5, and the scroll below subtracts the 1 again.
  searchHitRow_ = 0;
  for (std::size_t i = 0; i < state_.convRecordArray.size(); ++i) {
    auto& record = *state_.convRecordArray[i];
    state_.setTimeDisplay(record, static_cast<std::int32_t>(i));
    talkSessionUtil::setPropertyOfConvRecord(record);
    // The first match is kept, and an id of 0 matches nothing, as it means that the conversation
    // brought no last record.
    if (searchHitRow_ == 0 && hitId != 0 && record.msgId == hitId) searchHitRow_ = static_cast<std::int32_t>(i) + 1;
  }
  reloadTableViewData();
  if (state_.chatTableView) {
    state_.chatTableView->scrollToRow(state_.getIndexPathByIndex(searchHitRow_ - 1), ui::TableViewScrollPosition::Top,
                                      false);
  }
  if (state_.messageTextField) state_.messageTextField->setText(getLastInputMsgByConvId(state_.convId));
}

}  // namespace chat
