// The history view's long-press menu: its own items and offer rules (copy,
// delete, forward, download; no recall, collect, reply or multi-select),
// shown over the pressed bubble 0.05 s after the press, and its actions.
#include <string>
#include <utility>

#include "broadcast/mass_dao.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_screen_state.h"
#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/input_text_view.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "chat/talk_session_util2.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

using foundation::StringUtil::getLocalizableString;

// Turns a long press on a row into a small action menu and carries out the chosen action on that
// row's record. The press stores the record in editRecord, and the offer rules, the highlighting
// and the actions read it from there until clearMenuState drops it. The menu is shown from a
// delayed task, which gives up if the view has gone or another record has been pressed meanwhile.
// Text, pictures and file paths travel through the general pasteboard, with the input field's
// copypic flag telling whether they stand for a picture or file. Downloads, the gallery and the
// forward picker are handed to media_, and those steps are skipped while it is null.
constexpr double kHvMenuShowDelay = 0.05;
// A file download on a cellular network asks first only above this size.
constexpr std::int64_t kHvMenuCellularAskBytes = 1048576;
// A double, so that the size check in Forwarding divides without rounding: a file of 1572864 bytes
// counts as 1.5, not 1.
constexpr double kHvMenuBytesPerMiB = 1048576.0;
constexpr int kHvMenuCellularNet = 1;

// The flag lives in the input field, so nothing is stored when messageTextField is null or not an
// InputTextView; hvMenuCopypic then answers false.
void hvMenuSetCopypic(ChatHistoryView& view, bool on) {
  if (auto* input = dynamic_cast<InputTextView*>(view.messageTextField.get())) input->setCopypic(on);
}

bool hvMenuCopypic(const ChatHistoryView& view) {
  auto* input = dynamic_cast<InputTextView*>(view.messageTextField.get());
  return input && input->copypic();
}

// Without connection hooks the network counts as not cellular, so downloadAction goes ahead
// without its question.
bool hvMenuOnCellular() {
  auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->netType() == kHvMenuCellularNet;
}

// These are candidates only. canPerformAction decides for the pressed record, so adding an item
// here needs a rule there and a branch in performAction.
std::vector<ui::MenuItem> hvMenuItems(bool mass) {
  if (mass) {
    return {{getLocalizableString("copy"), kMenuActionCopy},
            {getLocalizableString("delete"), kMenuActionDelete},
            {getLocalizableString("paste"), kMenuActionPaste}};
  }
  return {{getLocalizableString("copy"), kMenuActionCopy},
          {getLocalizableString("delete"), kMenuActionDelete},
          {getLocalizableString("forward"), kMenuActionForward},
          {getLocalizableString("paste"), kMenuActionPaste},
          {getLocalizableString("download"), kMenuActionDownload}};
}

}  // namespace


// ---------------- offer rules ----------------

bool ChatHistoryView::canPerformAction(std::string_view action) const {
  // With no pressed record every action is refused, which is also the state clearMenuState leaves
  // behind.
  if (!editRecord) return false;
  const store::ConvRecord& r = *editRecord;
  const std::int32_t type = r.msg_type;
  if (action == kMenuActionForward) {
    return type == store::kMsgTypeText || type == store::kMsgTypePic || type == store::kMsgTypeFile ||
           type == store::kMsgTypeLongMsg;
  }
  if (action == kMenuActionCopy) {
    return type == store::kMsgTypeText || type == store::kMsgTypePic || type == store::kMsgTypeLongMsg;
  }
  if (action == kMenuActionDelete) return type != store::kMsgTypeGroupInfo;
  // The flags are read at the time of asking, so the item is refused once the file has arrived or
  // its download has begun.
  if (action == kMenuActionDownload) return type == store::kMsgTypeFile && !r.isFileExists && !r.isDownLoading;
  return false;
}

// The rule is checked again here because the record may have changed since the menu was built, for
// example when its download started. The result tells whether the action was allowed, not whether
// it succeeded.
bool ChatHistoryView::performAction(std::string_view action) {
  if (!canPerformAction(action)) return false;
  if (action == kMenuActionCopy) copyAction();
  if (action == kMenuActionDelete) deleteAction();
  if (action == kMenuActionForward) Forwarding();
  if (action == kMenuActionDownload) downloadAction();
  return true;
}

// ---------------- pressing and showing ----------------

void ChatHistoryView::myHandleTableviewCellLongPressed(ui::GestureRecognizer& gesture) {
  // A recognizer goes on reporting states after Began; reacting to that one alone gives one menu
  // per press.
  if (gesture.state() != ui::GestureState::Began || !chatTableView) return;
  prepareToShowCopyMenu(gesture.locationInView(chatTableView.get()));
}

// True means that the showing was scheduled. The menu may still fail to appear if the state
// changes before the delayed task runs.
bool ChatHistoryView::prepareToShowCopyMenu(ui::Point point) {
  if (!chatTableView) return false;
  const auto path = chatTableView->indexPathForRowAtPoint(point);
  if (!path) return false;
  // The vertical position is kept as whole-number text in table coordinates, for example "124" for
  // 123.6; showCopyMenu turns it back into a number and makes it relative to the cell.
  const std::string pointY = platform::format("%0.0f", {point.y});
  const RecordPtr record = recordAt(*path);
  if (!record) return false;  // the loading row (section 0 of a mass chat)
  // Only one of the two positions is filled. Sectioned chats leave editMsgId alone, and
  // menuDisplay and clearMenuState skip the bubble highlight for them.
  if (recordPerSection()) {
    editIndexPath = *path;
  } else {
    editMsgId = std::to_string(record->msgId);
    // This is the table row, one more than the record's index in convRecordArray, since row 0 is
    // the loading row.
    editRow = static_cast<std::int32_t>(path->row);
  }
  editRecord = record;
  // The responder is made once and reused for later presses. It is put into the view tree before
  // it is asked to become first responder.
  if (!menuResponder_) menuResponder_ = std::make_shared<MenuResponder>(*this);
  if (!menuResponder_->superview()) view()->addSubview(menuResponder_);
  menuResponder_->becomeFirstResponder();
  const ui::IndexPath at = *path;
  std::weak_ptr<bool> alive = alive_;
  // The task holds the record and index path by value, since editRecord and editIndexPath can be
  // replaced during the delay.
  platform::mainQueue().after(kHvMenuShowDelay, [this, alive, at, pointY, record] {
    // The alive token has to be tested first: `this` is a raw pointer and the view may be gone. A
    // different editRecord means that another press or a clear came in between, and this menu is
    // then dropped.
    if (!alive.lock() || !chatTableView || editRecord != record) return;
    if (ui::TableViewCell* cell = chatTableView->cellForRow(at)) showCopyMenu(*cell, pointY);
  });
  return true;
}

// The cell is held weakly, so a cell the table has released gives null here; callers rely on the
// cast of null failing quietly.
ui::View* ChatHistoryView::pressedBubble() const {
  auto cell = pressedCell_.lock();
  return cell ? messageBubbleOf(*cell) : nullptr;
}

void ChatHistoryView::showCopyMenu(ui::TableViewCell& cell, const std::string& pointY) {
  if (!editRecord) return;
  auto& menu = ui::EditMenu::sharedMenuController();
  pressedCell_ = cell.shared_from_this();
  // Moves the touch from table to cell coordinates and cuts off the fraction: a touch at "250" in
  // a cell starting at 200.5 gives 49.
  const double y = static_cast<double>(static_cast<int>(platform::Value(pointY).doubleValue() - cell.frame().y()));
  if (recordPerSection()) {
    menu.setMenuItems(hvMenuItems(true));
    // The middle of a 320-point row, whatever the width.
    menu.setTargetRect(ui::Rect(cell.bounds().width() / 2, y, 1, 1), &cell);
  } else {
    ui::View* bubble = messageBubbleOf(cell);
    const ui::Rect box = bubble ? bubble->frame() : cell.bounds();
    // The arrow aims at the bubble's middle, shifted 5 points by direction. A bubble at x 60 with
    // width 100 gives 115 when msg_flag is 1 and 105 otherwise. A cell without a bubble uses its
    // own bounds.
    const double x = box.x() + box.width() / 2 + (editRecord->msg_flag == 1 ? 5 : -5);
    menu.setMenuItems(hvMenuItems(false));
    menu.setTargetRect(ui::Rect(x, y, 1, 1), &cell);
  }
  // Set before the menu is made visible, because menuDisplay ignores the event unless this flag is
  // already true.
  menuShownByUs_ = true;
  menu.setMenuVisible(true, true);
  // If the menu did not come up, the flag is withdrawn, so that a later menu from elsewhere is not
  // taken for this one.
  if (!menu.isMenuVisible()) menuShownByUs_ = false;
}

// Highlights the pressed bubble, but only for a menu this view opened. It also resets
// isDeleteAction, so that clearMenuState will remove the highlight unless a delete follows.
void ChatHistoryView::menuDisplay() {
  if (!menuShownByUs_ || recordPerSection() || editMsgId.empty()) return;
  isDeleteAction = false;
  if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(true);
}

void ChatHistoryView::menuHide() {
  // The record is passed as a getter rather than a value, so the helper reads editRecord as it
  // stands at the moment it asks. Both lambdas hold a raw `this`, which is why alive_ goes with
  // them.
  forgetPressedMessageAfterMenu(
      menuShownByUs_, alive_, [this]() -> std::shared_ptr<const void> { return editRecord; },
      [this] { clearMenuState(); });
}

void ChatHistoryView::clearMenuState() {
  // The highlight must come off before pressedCell_ is reset below, since pressedBubble finds the
  // bubble through it. After a delete this is skipped, because deleteAction has already done it.
  if (!recordPerSection() && !editMsgId.empty() && !isDeleteAction) {
    if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(false);
  }
  pressedCell_.reset();
  editIndexPath.reset();
  editMsgId.clear();
  editRecord = nullptr;
  isDeleteAction = false;
}

// ---------------- actions ----------------

void ChatHistoryView::copyAction() {
  // The local pointer keeps the record alive should editRecord be cleared while the action runs;
  // the other actions do the same.
  const RecordPtr record = editRecord;
  if (!record) return;
  // A flag left from an earlier picture copy would otherwise block the setString at the end.
  hvMenuSetCopypic(*this, false);
  std::string text = record->msg_body;
  if (record->isLongMsg()) {
    text = storedLongMessageText(*record);
  } else if (record->isPicMsg()) {
    const ui::Image picture = storedBigPicture(*record);
    if (!picture.isNull()) {
      ui::Pasteboard::generalPasteboard().setImage(picture);
      hvMenuSetCopypic(*this, true);
    } else {
      // Without the big picture on the device, the gallery opens instead and the pasteboard
      // receives an empty string, not the message body.
      if (media_) media_->enterLargePhotoesViewWithCurrentConvRecord(record);
      text.clear();
    }
  }
  // Once a picture was copied the flag is set, and this check stops the text from replacing the
  // image.
  if (!hvMenuCopypic(*this)) ui::Pasteboard::generalPasteboard().setString(text);
}

void ChatHistoryView::deleteAction() {
  const RecordPtr record = editRecord;
  if (!record) return;
  // Tells clearMenuState to leave the bubble alone, as the highlight is removed here while the row
  // still exists.
  isDeleteAction = true;
  if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(false);
  const std::string id = std::to_string(record->msgId);
  if (talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().deleteOneMsg(record->msgId);
  } else {
    store::uVarloDAO::getDatabase().deleteOneMsg(id);
    // Only the download list: the view never starts uploads of its own
    // from a row.
    message::talkSessionUtil2::getTalkSessionUtil().removeRecordFromDownloadList(record->msgId);
  }
  // The index is looked up by id, as the position noted at the press may be out of date. If the
  // record is no longer shown, the stored message is still deleted and the table stays as it is.
  const std::int32_t index = getArrayIndexByMsgId(record->msgId);
  if (index < 0) return;
  convRecordArray.erase(convRecordArray.begin() + index);
  reloadTableData();
}

void ChatHistoryView::Forwarding() {
  const RecordPtr record = editRecord;
  if (!record) return;
  hvMenuSetCopypic(*this, false);
  auto& pasteboard = ui::Pasteboard::generalPasteboard();
  std::string text = record->msg_body;
  // A picture or file not on the device yet is fetched first; its end
  // opens the picker for forwardRecord.
  const auto fetchFirst = [&] {
    // No cell is passed, since the download does not start from a row being built. The pasteboard
    // is emptied so that older content is not taken for the item being forwarded.
    if (media_) media_->downloadFile(record->msgId, nullptr);
    forwardRecord = record;
    pasteboard.setString("");
  };
  switch (record->msg_type) {
    case store::kMsgTypeLongMsg:
      text = storedLongMessageText(*record);
      break;
    case store::kMsgTypePic:
      if (storedBigPicture(*record).isNull()) {
        fetchFirst();
        return;
      }
      hvMenuSetCopypic(*this, true);
      text = talkSessionUtil::getBigPicPath(*record);
      break;
    case store::kMsgTypeFile: {
      const double limitMiB = foundation::UserDefaults::getMaxSendFileSize();
      // The limit is in MiB, and zero or less means no limit. With a limit of 10, a file of
      // 15728640 bytes is 15 and is refused. Checking this before the path avoids fetching a file
      // that could not be sent.
      if (limitMiB > 0 && platform::Value(record->file_size).doubleValue() / kHvMenuBytesPerMiB > limitMiB) {
        auto alert = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(),
                                                     getLocalizableString("file_send_max_size"),
                                                     std::weak_ptr<ui::AlertViewDelegate>(),
                                                     getLocalizableString("confirm"), std::vector<std::string>{});
        alert->show();
        return;
      }
      const std::string path = talkSessionUtil::getFilePath(*record);
      if (!platform::pathExists(path)) {
        // A download already running is not started again: the message body goes to the
        // pasteboard, and neither forwardRecord nor the picker is touched.
        if (record->isDownLoading) {
          pasteboard.setString(text);
        } else {
          fetchFirst();
        }
        return;
      }
      hvMenuSetCopypic(*this, true);
      text = path;
      break;
    }
    default:
      break;
  }
  pasteboard.setString(text);
  // forwardRecord is set before the menu state is cleared, and the picker opens last, when both
  // the pasteboard and forwardRecord are ready for it.
  forwardRecord = record;
  clearMenuState();
  if (media_) media_->openRecentContacts();
}

void ChatHistoryView::downloadAction() {
  const RecordPtr record = editRecord;
  if (!record) return;
  hvMenuSetCopypic(*this, false);
  if (record->msg_type != store::kMsgTypeFile || record->isDownLoading) return;
  // Unlike the chat, only a file above 1 MiB asks on a cellular network.
  if (hvMenuOnCellular() && platform::Value(record->file_size).longLongValue() > kHvMenuCellularAskBytes) {
    // Reached for sizes strictly above the threshold: 1048577 bytes asks, 1048576 downloads at
    // once. The alert holds the view weakly, so an open question does not keep a closed view
    // alive.
    auto self = std::static_pointer_cast<ChatHistoryView>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>(
        foundation::StringUtil::getAlertTitle(),
        platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record->fileNameAndSize}),
        std::weak_ptr<ui::AlertViewDelegate>(self), getLocalizableString("cancel"),
        std::vector<std::string>{getLocalizableString("confirm")});
    alert->setTag(kAlertTagCellularDownload);
    // The hidden label carries the message id to the answer, because editRecord may be cleared
    // before a button is pressed.
    auto label = std::make_shared<ui::Label>(ui::Rect());
    label->setTag(kAlertLabelTagDownloadMsgId);
    label->setHidden(true);
    label->setText(std::to_string(record->msgId));
    alert->addSubview(label);
    alert->show();
    return;
  }
  if (media_) media_->downloadFile(record->msgId, nullptr);
}

// The answer is judged by the media collaborator, which recognizes the question by its tag;
// without a collaborator a press has no effect.
void ChatHistoryView::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (media_) media_->alertViewClickedButtonAtIndex(alert, index);
}

}  // namespace chat
