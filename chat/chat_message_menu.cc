/*
 * Turns a long press on a chat row into the shared edit menu, and the chosen entry into an action
 * on the pressed message. prepareToShowCopyMenu puts that message into the screen's editRecord,
 * which the offer rules and the actions read, so it must stay set until the chosen entry has run.
 * The menu's show and hide notifications drive the bubble's highlight and, a turn after hiding,
 * the clearing of the pressed message. shownByUs_ tells this class's menu from others that use the
 * same shared controller. Copy and forward also set the input view's copypic flag, which tells a
 * picture on the pasteboard from text.
 */
#include "chat/chat_message_menu.h"

#include <string>
#include <utility>

#include "broadcast/mass_dao.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_message_table.h"
#include "chat/chat_modes.h"
#include "chat/chat_pictures.h"
#include "chat/chat_selection.h"
#include "chat/chat_transfers.h"
#include "chat/input_text_view.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "files/encrypt_file_manege.h"
#include "files/file_transfer_service.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "chat/ra_zevu_util.h"
#include "chat/talk_session_util2.h"
#include "platform/notification_center.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

using foundation::StringUtil::getLocalizableString;

// The menu shows a moment after the press, once the screen owns it.
constexpr double kMsgMenuShowDelay = 0.05;
constexpr int kMsgMenuBubbleTag = 204;
// Download state of a file the server no longer holds.
constexpr std::int32_t kMsgMenuNotOnServer = 6;
constexpr int kMsgMenuBubbleAltTag = 205;
// The tip after collecting stays this long before the loading view goes.
constexpr double kMsgMenuCollectTipSeconds = 1.0;
// The pasted picture in its dialog.
constexpr double kMsgMenuPastePicSide = 120;

// A message cell's bubble: 204, or 205 when 204 is hidden.
ui::View* msgMenuBubbleOf(ui::View& cell) {
  ui::View* bubble = cell.viewWithTag(kMsgMenuBubbleTag);
  // The second lookup also runs when 204 is missing. Its result is returned as found, so it can be
  // null, and a 205 that is itself hidden is still returned.
  if (!bubble || bubble->isHidden()) bubble = cell.viewWithTag(kMsgMenuBubbleAltTag);
  return bubble;
}

// Copy and forward pass these bodies through formatPuriTemMsg before they reach the pasteboard;
// other bodies go there as they are.
bool msgMenuIsRobotPlain(const store::ConvRecord& r) {
  return r.robotModel && r.robotModel->msgType() == 0;
}

// A long message's text, read through the encrypted store.
std::string msgMenuLongText(const store::ConvRecord& r) {
  auto data = files::EncryptFileManege::getDataWithPath(talkSessionUtil::getLongMsgPath(r));
  // A file that can't be read and a file with no bytes both give the empty string, so callers
  // can't tell the two apart.
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// The big picture of a picture message, or the null picture when it is not
// on the device (or does not decode).
ui::Image msgMenuBigPicture(const store::ConvRecord& r) {
  auto data = files::EncryptFileManege::getDataWithPath(talkSessionUtil::getBigPicPath(r));
  // An empty file is turned away before decoding. Callers need only test isNull, whichever step
  // failed.
  if (!data || data->empty()) return ui::Image();
  auto image = ui::Image::decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  return image.ok() ? image.value() : ui::Image();
}

// Does nothing when the screen has no input or its input is not an InputTextView; msgMenuCopypic
// then answers false.
void msgMenuSetCopypic(talkSessionViewController& screen, bool on) {
  if (auto* input = dynamic_cast<InputTextView*>(screen.messageTextField.get())) input->setCopypic(on);
}

bool msgMenuCopypic(talkSessionViewController& screen) {
  auto* input = dynamic_cast<InputTextView*>(screen.messageTextField.get());
  return input && input->copypic();
}

CloudDiskMenuSlot& msgMenuCloudDisk() {
  // Built on first use, so a module may fill the slot at any point of the launch, whatever the
  // order of static initialisation.
  static CloudDiskMenuSlot slot;
  return slot;
}

}  // namespace

ui::View* messageBubbleOf(ui::View& cell) { return msgMenuBubbleOf(cell); }
std::string storedLongMessageText(const store::ConvRecord& record) { return msgMenuLongText(record); }
ui::Image storedBigPicture(const store::ConvRecord& record) { return msgMenuBigPicture(record); }


// Both observers hold a plain `this` and are registered under the address of observerKey_. That
// address is what the destructor removes them by, and it stays fixed because the class can't be
// copied.
ChatMessageMenu::ChatMessageMenu(talkSessionViewController& screen)
    : screen_(screen), responder_(std::make_shared<MenuResponder>(*this)) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(&observerKey_, platform::UIMenuControllerWillShowMenuNotification, {},
                     [this](const platform::Notification&) { menuDisplay(); });
  center.addObserver(&observerKey_, platform::UIMenuControllerWillHideMenuNotification, {},
                     [this](const platform::Notification&) { menuHide(); });
}

// Without this, the next menu shown anywhere would call into a destroyed object.
ChatMessageMenu::~ChatMessageMenu() { platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_); }

void ChatMessageMenu::install() {
  updateChatInputSlots([](ChatInputSlots& slots) {
    // The lambda captures nothing: the screen comes in with each call, so the picture goes to the
    // menu of the screen that asked.
    slots.alertSendCopyPic = [](talkSessionViewController& screen, const ui::Image& picture) {
      screen.messageMenu().alertSendCopyPic(picture);
    };
  });
}

void ChatMessageMenu::setCloudDiskSlot(CloudDiskMenuSlot slot) { msgMenuCloudDisk() = std::move(slot); }

// ---------------- entries and offer rules ----------------

std::vector<ui::MenuItem> ChatMessageMenu::chatMenuItems() {
  return {{getLocalizableString("copy"), kMenuActionCopy},
          {getLocalizableString("delete"), kMenuActionDelete},
          {getLocalizableString("msg_recall"), kMenuActionRecall},
          {getLocalizableString("forward"), kMenuActionForward},
          {getLocalizableString("paste"), kMenuActionPaste},
          {getLocalizableString("download"), kMenuActionDownload},
          {getLocalizableString("collect"), kMenuActionCollect},
          {getLocalizableString("menu_reply"), kMenuActionReply},
          {getLocalizableString("audioToTxt"), kMenuActionAudioToTxt},
          {getLocalizableString("share"), kMenuActionShare},
          {getLocalizableString("saved_to_the_cloud_disk"), kMenuActionSaveToCloud},
          {getLocalizableString("menu_more"), kMenuActionMore}};
}

// Paste is listed here too, but offers refuses it; copy and delete are the entries a mass chat can
// show.
std::vector<ui::MenuItem> ChatMessageMenu::massMenuItems() {
  return {{getLocalizableString("copy"), kMenuActionCopy},
          {getLocalizableString("delete"), kMenuActionDelete},
          {getLocalizableString("paste"), kMenuActionPaste}};
}

// The order of the tests carries the rules. Private chats and isRaZevuMsg records lose all entries
// first, copy and delete are decided next for all other chats, and the mass test then cuts off the
// rest. So a text message in a mass chat gives true for copy and delete, and false for forward.
bool ChatMessageMenu::offers(std::string_view action, const store::ConvRecord& r, const MessageMenuFacts& facts) {
  if (facts.privateChat || r.isRaZevuMsg()) return false;
  const bool mass = facts.talkType == kTalkTypeMassChat;
  const bool cloud = hasRecordModel(r.cloudFileModel);
  if (action == kMenuActionCopy) {
    const bool plain = r.isTextMsg() && !r.isRobotFileMsg() && !r.isRobotPicMsg() && !r.isRobotImgTxtMsg();
    // A cloud file model overrides the other tests: a text record that carries one is plain, yet
    // copy is refused.
    return (plain || r.isLongMsg() || r.isPicMsg()) && !cloud;
  }
  if (action == kMenuActionDelete) return r.msg_type != store::kMsgTypeGroupInfo;
  if (mass) return false;
  if (action == kMenuActionForward) {
    // Types not listed can't be forwarded, so a new message type stays refused until it is added
    // here. For files the test reads download_flag alone, whether or not a local copy exists.
    switch (r.msg_type) {
      case store::kMsgTypeText:
      case store::kMsgTypePic:
      case store::kMsgTypeVideo:
      case store::kMsgTypeLongMsg:
      case store::kMsgTypeImgtxt:
        return true;
      case store::kMsgTypeFile:
        return r.download_flag != kMsgMenuNotOnServer;
      default:
        return false;
    }
  }
  if (action == kMenuActionDownload) {
    // A running download is looked for in two places, the record's own flag and the transfer
    // service by message id; either one withholds the entry.
    return r.isFileMsg() && !r.isFileExists && !r.isDownLoading &&
           !files::FileTransferService::shared().isDownloading(r.msgId) && r.download_flag != kMsgMenuNotOnServer;
  }
  if (action == kMenuActionCollect) {
    return facts.supportCollection && r.msg_type != store::kMsgTypeGroupInfo && r.msg_type != store::kMsgTypeRecall;
  }
  if (action == kMenuActionSaveToCloud) return facts.belSar && (cloud || r.isFileMsg()) && !facts.savedToCloud;
  if (action == kMenuActionMore) return r.msg_type != store::kMsgTypeGroupInfo;
  // Paste, reply and share are installed and never offered.
  return false;
}

// Gathered afresh for each question, so the answer follows the configuration and the editRecord of
// that moment.
MessageMenuFacts ChatMessageMenu::facts() const {
  MessageMenuFacts f;
  f.talkType = screen_.talkType;
  f.privateChat = message::RaZevuUtilArc::isRaZevuConv(screen_.convId);
  f.supportCollection = foundation::uVarloConfig::getConfig().supportCollection();
  f.belSar = foundation::UIAdapterUtil::isBelSarApp();
  const CloudDiskMenuSlot& cloud = msgMenuCloudDisk();
  // The order of the conditions matters: editRecord must be set before it is dereferenced, and
  // isSaved must be filled before it is called, as calling an empty std::function throws.
  f.savedToCloud = f.belSar && screen_.editRecord && cloud.isSaved && cloud.isSaved(*screen_.editRecord);
  return f;
}

bool ChatMessageMenu::canPerformAction(std::string_view action) const {
  const RecordPtr& record = screen_.editRecord;
  if (!record) return false;
  const MessageMenuFacts f = facts();
  if (action == kMenuActionRecall || action == kMenuActionAudioToTxt) {
    // These two entries never reach offers, so its private-chat and mass-chat refusals are
    // repeated here before ChatModes decides.
    if (f.privateChat || f.talkType == kTalkTypeMassChat) return false;
    return screen_.modes().canPerformAction(action);
  }
  return offers(action, *record, f);
}

bool ChatMessageMenu::performAction(std::string_view action) {
  // Asked again when the entry runs, because the state may have changed since the menu showed, for
  // instance when a download has begun meanwhile.
  if (!canPerformAction(action)) return false;
  if (action == kMenuActionRecall || action == kMenuActionAudioToTxt) return screen_.modes().performAction(action);
  // The action names differ, so at most one of these tests matches. The true returned at the end
  // means that the entry was dispatched, not that it succeeded: a forward stopped by the size
  // limit also gives true.
  if (action == kMenuActionCopy) copyAction();
  if (action == kMenuActionDelete) deleteAction();
  if (action == kMenuActionForward) Forwarding();
  if (action == kMenuActionDownload) downloadAction();
  if (action == kMenuActionCollect) collectAction();
  if (action == kMenuActionSaveToCloud) {
    if (const auto& save = msgMenuCloudDisk().save)
      save(screen_, screen_.editRecord);
    else
      foundation::LogUtil::debug("savedTocloud: no cloud disk in this build");
  }
  if (action == kMenuActionMore) screen_.selection().editConvRecord();
  return true;
}

// ---------------- pressing and showing ----------------

void ChatMessageMenu::attachMessagePress(ui::TableView& table) {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>(
      [this](ui::GestureRecognizer& g) { myHandleTableviewCellLongPressed(g); });
  press->setMinimumPressDuration(kMessagePressSeconds);
  table.addGestureRecognizer(press);
}

void ChatMessageMenu::myHandleTableviewCellLongPressed(ui::GestureRecognizer& gesture) {
  // A long press goes on reporting after it begins, as the finger moves and lifts. Taking only
  // Began prepares one menu per press, and none starts during multi-select.
  if (screen_.isEditingConvRecord || gesture.state() != ui::GestureState::Began) return;
  auto table = screen_.chatTableView;
  if (!table) return;
  // The menu shows only on the key window.
  if (auto* window = screen_.view()->window(); window && !window->isKeyWindow()) window->makeKeyAndVisible();
  prepareToShowCopyMenu(gesture.locationInView(table.get()));
}

bool ChatMessageMenu::prepareToShowCopyMenu(ui::Point point) {
  auto table = screen_.chatTableView;
  if (!table || screen_.talkType == kTalkTypeServiceAccount) return false;
  const auto path = table->indexPathForRowAtPoint(point);
  if (!path) return false;
  const std::int32_t index = screen_.getIndexByIndexPath(*path);
  // The index is tested for below zero before the cast, since a negative value would turn into a
  // huge unsigned one.
  if (index < 0 || static_cast<std::size_t>(index) >= screen_.convRecordArray.size()) return false;
  const RecordPtr record = screen_.convRecordArray[static_cast<std::size_t>(index)];
  if (!record) return false;
  // Mass chats remember the row's path, the others the message id and row. editRecord is set for
  // both, and it is what the menu and the actions work from.
  if (screen_.talkType == kTalkTypeMassChat) {
    screen_.editIndexPath = *path;
  } else {
    screen_.editMsgId = record->msgId;
    screen_.editRow = static_cast<std::int32_t>(path->row);
  }
  screen_.editRecord = record;
  // The responder joins the screen's view on the first press and stays there; it has to be in the
  // view tree before it can become first responder.
  if (auto root = screen_.view(); root && !responder_->superview()) root->addSubview(responder_);
  responder_->becomeFirstResponder();
  const ui::IndexPath at = *path;
  const double pointY = point.y;
  std::weak_ptr<ui::TableView> weakTable = table;
  std::weak_ptr<ui::ViewController> alive = screen_.weak_from_this();
  // The pressed record is captured to detect a newer press. If A is pressed and B 0.03 s later,
  // A's turn at 0.05 s finds B in editRecord and stops, and B's own turn shows the menu. The
  // screen is checked before `this` is touched, and a row that has scrolled away has no cell.
  platform::mainQueue().after(kMsgMenuShowDelay, [this, alive, weakTable, at, pointY, record] {
    if (!alive.lock()) return;
    auto shownTable = weakTable.lock();
    ui::TableViewCell* cell = shownTable ? shownTable->cellForRow(at) : nullptr;
    if (!cell || screen_.editRecord != record) return;
    showCopyMenu(*cell, pointY);
  });
  return true;
}

void ChatMessageMenu::showCopyMenu(ui::TableViewCell& cell, double pointY) {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  foundation::UIAdapterUtil::dismissMenu();
  // Turns the table height into a height within the cell, cut to whole points: a press at 412.6 in
  // a cell that starts at 300 gives 112.
  const double y = static_cast<int>(pointY - cell.frame().y());
  auto& menu = ui::EditMenu::sharedMenuController();
  pressedCell_ = cell.shared_from_this();
  if (screen_.talkType == kTalkTypeMassChat) {
    menu.setMenuItems(massMenuItems());
    menu.setTargetRect(ui::Rect(cell.contentView().bounds().width() / 2, y, 1, 1), &cell);
  } else {
    ui::View* bubble = msgMenuBubbleOf(cell);
    const ui::Rect box = bubble ? bubble->frame() : cell.bounds();
    // A bubble at x 60 that is 100 wide gives 115 for a record with msg_flag 1 and 105 otherwise.
    // Without a bubble the cell's bounds serve as the box.
    const double x = box.x() + box.width() / 2 + (record->msg_flag == 1 ? 5 : -5);
    menu.setMenuItems(chatMenuItems());
    menu.setTargetRect(ui::Rect(x, y, 1, 1), &cell);
  }
  // Set before the menu is made visible, because menuDisplay ignores a will-show that arrives
  // while the flag is false. If dismissing an earlier menu of ours has just queued a forget, the
  // raised flag also stops it from clearing the new message.
  shownByUs_ = true;
  menu.setMenuVisible(true, true);
  // A menu that did not appear will send no hide to clear the flag, and a later menu of someone
  // else would pass for ours.
  if (!menu.isMenuVisible()) shownByUs_ = false;
}

// Null when the cell is gone, when it has no bubble, or when the bubble is not an image view;
// callers test for it.
ui::ImageView* ChatMessageMenu::pressedBubble() const {
  auto cell = pressedCell_.lock();
  return cell ? dynamic_cast<ui::ImageView*>(msgMenuBubbleOf(*cell)) : nullptr;
}

void ChatMessageMenu::menuDisplay() {
  if (!shownByUs_ || !screen_.editRecord) return;
  screen_.isDeleteAction = false;
  if (screen_.talkType == kTalkTypeMassChat) return;
  if (auto* bubble = pressedBubble()) bubble->setHighlighted(true);
}

void ChatMessageMenu::menuHide() {
  forgetPressedMessageAfterMenu(
      shownByUs_, screen_.weak_from_this(), [this]() -> std::shared_ptr<const void> { return screen_.editRecord; },
      [this] {
        // After a delete the reloaded cell may already show another message, and deleteAction has
        // taken the highlight off, so the bubble is left alone.
        if (!screen_.isDeleteAction) {
          if (auto* bubble = pressedBubble()) bubble->setHighlighted(false);
        }
        pressedCell_.reset();
        screen_.editIndexPath.reset();
        screen_.editMsgId = 0;
        screen_.editRecord = nullptr;
        screen_.isDeleteAction = false;
      });
}

void forgetPressedMessageAfterMenu(bool& shownByUs, std::weak_ptr<const void> alive,
                                   std::function<std::shared_ptr<const void>()> pressedNow,
                                   std::function<void()> forget) {
  if (!shownByUs) return;
  shownByUs = false;
  std::shared_ptr<const void> pressed = pressedNow();
  // A plain pointer to the caller's flag: it may be read only after `alive` has been locked.
  bool* shown = &shownByUs;
  // The closure keeps the pressed message alive, so a new record can't turn up at the same address
  // and be taken for it.
  platform::mainQueue().after(0, [shown, alive = std::move(alive), pressed = std::move(pressed),
                                  pressedNow = std::move(pressedNow), forget = std::move(forget)] {
    // The owner of the flag and of what is forgotten lives while `alive` does.
    const auto owner = alive.lock();
    // The order matters: the owner is checked first, since the other two tests read its members.
    // If B was pressed after A's menu hid, pressedNow answers B, which is not A, and B stays
    // remembered.
    if (!owner || *shown || pressedNow() != pressed) return;
    forget();
  });
}

// ---------------- actions ----------------

void ChatMessageMenu::copyAction() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  // Cleared first and raised again only once a picture is on the pasteboard, so a flag left from
  // an earlier copy can't mark text as a picture.
  msgMenuSetCopypic(screen_, false);
  std::string text = record->msg_body;
  if (record->isLongMsg()) {
    text = msgMenuLongText(*record);
  } else if (record->isPicMsg()) {
    const ui::Image picture = msgMenuBigPicture(*record);
    if (!picture.isNull()) {
      ui::Pasteboard::generalPasteboard().setImage(picture);
      msgMenuSetCopypic(screen_, true);
    } else {
      // The big picture is not here yet: the viewer opens on it and fetches it.
      ChatPictures::shared()->enterLargePhotoesViewWithCurrentConvRecord(record);
      text.clear();
    }
  } else if (msgMenuIsRobotPlain(*record)) {
    text = foundation::StringUtil::formatPuriTemMsg(record->msg_body);
  }
  // With the flag raised the pasteboard already holds the picture, and writing the text would
  // replace it.
  if (!msgMenuCopypic(screen_)) ui::Pasteboard::generalPasteboard().setString(text);
}

// The store is changed before the row is looked for, so false means only that no row was removed;
// the stored message has been deleted all the same.
bool removeShownMessage(talkSessionViewController& screen, const RecordPtr& record) {
  if (!record) return false;
  if (screen.talkType == kTalkTypeMassChat) {
    broadcast::MassDAO::getDatabase().deleteOneMsg(record->msgId);
  } else {
    store::uVarloDAO::getDatabase().deleteOneMsg(std::to_string(record->msgId));
    // A transfer left running would finish into a deleted record and a
    // recycled cell.
    auto& lists = message::talkSessionUtil2::getTalkSessionUtil();
    lists.removeRecordFromDownloadList(record->msgId);
    lists.removeRecordFromUploadList(record->msgId);
    auto& service = files::FileTransferService::shared();
    if (service.isDownloading(record->msgId)) service.stopDownload(record->msgId);
    if (service.isUploading(record->msgId)) service.stopUpload(record->msgId);
  }
  auto& rows = screen.convRecordArray;
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    // Matches by id as well as by pointer, because the list may hold another object for the same
    // message. The loop ends at the first match, as erase invalidates the iterator.
    if (*it == record || (*it && (*it)->msgId == record->msgId)) {
      rows.erase(it);
      return true;
    }
  }
  return false;
}

void ChatMessageMenu::deleteAction() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  // Tells the forget step, which runs after this action, to leave the reused cell's highlight
  // alone.
  screen_.isDeleteAction = true;
  // The cell is about to show another message: it keeps no highlight.
  if (auto* bubble = pressedBubble()) bubble->setHighlighted(false);
  if (removeShownMessage(screen_, record)) screen_.messageTable().reloadTableViewData();
}

void ChatMessageMenu::Forwarding() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  msgMenuSetCopypic(screen_, false);
  std::string text = record->msg_body;
  if (record->isLongMsg()) {
    text = msgMenuLongText(*record);
  } else if (record->isPicMsg()) {
    if (msgMenuBigPicture(*record).isNull()) {
      // The big picture first; its download's end opens the chooser.
      screen_.forwardRecord = record;
      ui::Pasteboard::generalPasteboard().setString("");
      ChatTransfers::shared().downloadByServerKind(record->msgId);
      return;
    }
    msgMenuSetCopypic(screen_, true);
    // For a picture the pasteboard gets the path of the stored file, not the image, with copypic
    // raised.
    text = talkSessionUtil::getBigPicPath(*record);
  } else if (record->isFileMsg()) {
    const std::int32_t limit = foundation::UserDefaults::getMaxSendFileSize();
    const double mib = platform::Value(record->file_size).doubleValue() / 1048576.0;
    // The size is in bytes and the limit in MiB. With a limit of 20, a file of 31457280 bytes is
    // 30 MiB and is stopped, while one of exactly 20 MiB passes. A limit below 1 means no limit.
    if (limit >= 1 && mib > limit) {
      auto alert = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(),
                                                   getLocalizableString("file_send_max_size"),
                                                   std::weak_ptr<ui::AlertViewDelegate>(),
                                                   getLocalizableString("confirm"), std::vector<std::string>{});
      alert->show();
      return;
    }
  } else if (msgMenuIsRobotPlain(*record)) {
    // Changes the shown record itself, so its row is reloaded to match; nothing is written to the
    // store here.
    record->msg_body = foundation::StringUtil::formatPuriTemMsg(record->msg_body);
    text = record->msg_body;
    screen_.messageTable().reloadRowOfRecord(record);
  }
  ui::Pasteboard::generalPasteboard().setString(text);
  // forwardRecord carries the message on to the contact chooser, because editRecord is cleared
  // once the menu has gone.
  screen_.forwardRecord = record;
  // When the menu's own hide has already cleared shownByUs_, this returns at once; otherwise it
  // queues the forget itself.
  menuHide();
  screen_.openRecentContacts();
}

void ChatMessageMenu::downloadAction() {
  const RecordPtr record = screen_.editRecord;
  // Repeats part of the offer rule, since this method can also be called directly.
  if (!record || !record->isFileMsg() || record->isDownLoading) return;
  msgMenuSetCopypic(screen_, false);
  // On a cellular network the question comes first.
  ChatTransfers::shared().askOrDownload(*record);
}

void ChatMessageMenu::collectAction() {
  const RecordPtr pressed = screen_.editRecord;
  if (!pressed) return;
  auto& c = connection::conn::getConn();
  // A separate record is filled field by field, so the changes below don't reach the message on
  // screen.
  store::ConvRecord item;
  item.msg_body = pressed->msg_body;
  item.file_name = pressed->file_name;
  item.file_size = pressed->file_size;
  item.msg_type = pressed->msg_type;
  item.origin_msg_id = c.getNewMsgId();
  item.msg_time = pressed->msg_time;
  item.emp_id = pressed->emp_id;
  item.conv_id = pressed->conv_id;
  item.conv_type = pressed->conv_type;
  item.msg_flag = pressed->msg_flag;
  // Keeps the pressed message's type even when msg_type is switched to text below.
  item.realMsgType = pressed->msg_type;
  if (pressed->conv_type == kTalkTypeGroup) {
    item.conv_title = !pressed->conv_title.empty()
                          ? pressed->conv_title
                          : store::uVarloDAO::getDatabase().getConvTitleByConvId(pressed->conv_id);
  } else {
    item.conv_title = getLocalizableString("personal");
  }
  // Reads the body from the store, because Forwarding may have replaced the shown record's body
  // with formatted text.
  if (auto stored = store::uVarloDAO::getDatabase().getConvRecordByMsgId(std::to_string(pressed->msgId));
      stored && favourites::CollectionDAO::isPuriTemMsg(stored->msg_body)) {
    item.msg_body = stored->msg_body;
    item.msg_type = store::kMsgTypeText;
  }
  // The tip tells what happened: collected only once the server stored it;
  // a request that did not go out, or that the server refused, collected
  // nothing.
  std::weak_ptr<ui::ViewController> weak = screen_.weak_from_this();
  // Used both as the request's callback and directly for a failure known at once; 0 means success.
  // The screen may close before the answer comes, so it is checked before `this` is used.
  auto tell = [this, weak](std::uint32_t result) {
    if (!weak.lock()) return;
    if (result != 0) {
      foundation::LogUtil::debug(platform::format("collectAction: the favourite was not added (%x)", {result}));
    }
    screen_.modes().showCollectTips(result == 0 ? "already_collected" : "collect_failed");
    platform::mainQueue().after(kMsgMenuCollectTipSeconds, [weak] {
      if (weak.lock()) foundation::UserTipsUtil::hideLoadingView();
    });
  };
  const std::uint32_t result = favourites::CollectionConn::getConn().sendAddRequest(item, c.getSCurrentTime(), tell);
  // A result of 0 shows no tip yet: that is left to the callback, which brings the server's
  // answer.
  if (result != 0) tell(result);
}

void ChatMessageMenu::pasteAction() {
  auto alert = std::make_shared<ui::AlertView>("  ", "", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"发送"});
  alert->show();
}

void ChatMessageMenu::alertSendCopyPic(const ui::Image& image) {
  if (image.isNull()) return;
  ui::Image picture = image;
  const ui::Size fit = talkSessionUtil::getImageSizeAfterCropForUpload(image.size());
  // When either side of the fitted size is not positive, the picture is kept at its own size.
  if (fit.width > 0 && fit.height > 0) picture = foundation::ImageUtil::scaledImage(image, fit, 3);
  // The message is nothing but line breaks, which hold open the space where the picture is laid,
  // from y 60 to 180.
  auto alert = std::make_shared<ui::AlertController>("复制图片", "\n\n\n\n\n\n\n\n", ui::AlertControllerStyle::Alert);
  auto shown = std::make_shared<ui::ImageView>(ui::Rect(80, 60, kMsgMenuPastePicSide, kMsgMenuPastePicSide));
  shown->setContentMode(ui::ContentMode::ScaleAspectFit);
  shown->setImage(picture);
  alert->contentView().addSubview(shown);
  alert->addAction({"取消", ui::AlertActionStyle::Cancel, true, nullptr});
  // The picture is captured by value because the dialog outlives this call. What is sent is the
  // scaled picture shown in the dialog, encoded only on confirmation; if encoding fails, nothing
  // is sent.
  alert->addAction({"确定", ui::AlertActionStyle::Default, true, [picture](const ui::AlertAction&) {
                      auto jpeg = picture.encodeJpeg(0.5);
                      if (!jpeg.ok()) {
                        foundation::LogUtil::debug("alertSendCopyPic: the picture could not be encoded");
                        return;
                      }
                      ChatPictures::shared()->displayAndUploadPic(platform::Data(jpeg->begin(), jpeg->end()));
                    }});
  screen_.presentViewController(alert, true);
}

void ChatMessageMenu::resetForTesting() {
  shownByUs_ = false;
  pressedCell_.reset();
  responder_->resignFirstResponder();
  // Without a superview, the responder is added again by the next press.
  responder_->removeFromSuperview();
}

}  // namespace chat
