/*
 * Turns notifications into changes of the open chat's rows, read states, title and back button.
 * Two sets of observers are registered under separate owner keys, so either can be dropped without
 * the other; most of them lead to handleCmd, which passes the event to the sender, the message
 * table or a private handler. All handlers work on the screen's ChatScreenState, whose convId
 * decides whether an event concerns this chat. noteConvInView tells the store which conversation
 * is followed, and displayMsg and offlineMessagesSaved later ask the store which messages it
 * marked read on arrival, so that these are not written twice, or are made unread again if the
 * chat has moved on.
 */
#include "chat/chat_events.h"

#include <algorithm>

#include "apps/ps_back_button_util.h"
#include "broadcast/receipt_dao.h"
#include "chat/chat_message_table.h"
#include "chat/chat_sender.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "chat/talk_session_util2.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/table_view.h"
#include "settings/new_my_view_controller.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// Result code of a refused message whose partner is a customer-service
// account that cannot answer now.
constexpr std::int32_t kVirtualUserAbsent = 68;
// cmdId of a read-confirmation record handled by hand.
constexpr int kReadConfirmedByHand = 50;

bool chatEventsSingleOrGroup(std::int32_t talkType) {
  return talkType == kTalkTypeSingle || talkType == kTalkTypeGroup;
}

// Gives an empty string when the notification has no info, so callers need not test for it first.
std::string chatEventsInfoString(const foundation::uVarloNotification& event, const char* key) {
  return event.info() ? (*event.info())[key].stringValue() : std::string();
}

}  // namespace

ChatEvents::ChatEvents(talkSessionViewController& screen) : screen_(screen) {}

// The registered callbacks capture this, so both sets have to go before the object does.
ChatEvents::~ChatEvents() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&shownKey_);
  center.removeObserver(&conversationKey_);
}

// ---- observers ----

void ChatEvents::observeWhileShown() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The address of the key member identifies the registrations; its value is not used. Without
  // this removal, a second appearance would register everything twice and each event would be
  // handled twice.
  center.removeObserver(&shownKey_);
  const auto dispatch = [this](const platform::Notification& n) { handleCmd(n); };
  center.addObserver(&shownKey_, foundation::LOGIN, {}, dispatch);
  center.addObserver(&shownKey_, foundation::GETUSERINFO_NOTIFICATION, {}, dispatch);
  center.addObserver(&shownKey_, foundation::RCV_OFFLINE_MSG_NOTIFICATION, {},
                     [this](const platform::Notification&) { rcvOfflineMsgFinish(); });
  const auto lost = [this](const platform::Notification& n) { noConnect(n); };
  center.addObserver(&shownKey_, foundation::NO_CONNECT_NOTIFICATION, {}, lost);
  center.addObserver(&shownKey_, foundation::USER_NOTICE_OFFLINE, {}, lost);
  center.addObserver(&shownKey_, foundation::CONNECTING_NOTIFICATION, {},
                     [this](const platform::Notification&) { connecting(); });
  center.addObserver(&shownKey_, OPEN_WEB_NOTIFICATION, {},
                     [this](const platform::Notification& n) { openWebUrl(n); });
}

void ChatEvents::stopObservingWhileShown() { platform::NotificationCenter::defaultCenter().removeObserver(&shownKey_); }

void ChatEvents::observeConversation() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&conversationKey_);
  center.addObserver(&conversationKey_, foundation::CONVERSATION_NOTIFICATION, {},
                     [this](const platform::Notification& n) { handleCmd(n); });
  // Has to be set before noteConvInView, which reads it to decide whether the chat is followed.
  observingConversation_ = true;
  noteConvInView();
}

void ChatEvents::stopObservingConversation() {
  platform::NotificationCenter::defaultCenter().removeObserver(&conversationKey_);
  observingConversation_ = false;
  noteConvInView();
}

void ChatEvents::noteConvInView() {
  const ChatScreenState& state = screen_;
  const bool follows = observingConversation_ && chatEventsSingleOrGroup(state.talkType);
  auto& dao = store::uVarloDAO::getDatabase();
  if (follows) {
    // A text arriving here is measured while the store commits it, before
    // it is announced: the row built on the main thread finds its size kept.
    dao.setArrivalInViewObserver(
        [style = talkSessionUtil::plainTextStyle()](const store::ConvDAO::ArrivalInView& arrival) {
          if (arrival.msgType == store::kMsgTypeText) {
            talkSessionUtil::premeasurePlainTextSoon(arrival.convId, arrival.body, style);
          }
        });
  }
  // Comes after the observer is set, so a chat that starts being followed has its first arrival
  // measured too. For chats other than single and group ones an empty id is handed over, even
  // while the conversation is observed.
  dao.setConvInView(follows ? state.convId : std::string());
}

// ---- the dispatcher ----

void ChatEvents::handleCmd(const platform::Notification& n) {
  // A notification that carries no event of this type is dropped.
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  ChatScreenState& state = screen_;
  switch (event->cmdId()) {
    case foundation::kLoginSucceeded:
    case foundation::kLoginRefused:
    case foundation::kLoginTimedOut:
      // The reconnect banner and the title spinner are not built: nothing shows.
      return;
    case foundation::kGroupCreateSucceeded: {
      // The sender holds first messages per group and sends each group's on
      // its own answer; it hides the indicator and alerts only for the open
      // chat, so the answers are handed over whole.
      const std::string created = chatEventsInfoString(*event, foundation::kConvIdInfoKey);
      foundation::UserDefaults::removeModifyGroupNameFlag(created);
      // Stays empty when the answer has no creation time, which lets the sender tell a missing
      // time from a time of zero.
      std::optional<std::int64_t> createTime;
      if (event->info() && event->info()->contains(foundation::kGroupCreateTimeKey)) {
        createTime = (*event->info())[foundation::kGroupCreateTimeKey].longLongValue();
      }
      screen_.sender().groupCreated(created, createTime);
      return;
    }
    case foundation::kGroupCreateFailed:
      screen_.sender().groupCreationRefused(chatEventsInfoString(*event, foundation::kConvIdInfoKey));
      return;
    case foundation::kGroupCreateTimedOut:
      screen_.sender().groupCreationTimedOut();
      return;
    case foundation::kMessageSent: {
      auto& table = screen_.messageTable();
      // A mass chat finds its message id under a different key from the other kinds. In a chat of
      // any type not named here the answer changes nothing.
      if (state.talkType == kTalkTypeMassChat) {
        const std::string massId = chatEventsInfoString(*event, foundation::kMassMsgIdKey);
        if (!massId.empty()) table.updateStatus(massId, "0");
      } else if (state.talkType == kTalkTypeSingle || state.talkType == kTalkTypeGroup ||
                 state.talkType == kTalkTypeMassMessage) {
        const std::string msgId = chatEventsInfoString(*event, foundation::kMsgIdKey);
        if (!msgId.empty()) table.updateStatus(msgId, "0");
      }
      return;
    }
    case foundation::kMessageRefused:
      screen_.messageTable().showSendFailed(chatEventsInfoString(*event, foundation::kMsgIdKey));
      // The message is shown as failed whatever the code; code 68 additionally creates a tips
      // record in the open conversation.
      if (event->info() && (*event->info())[foundation::kResultCodeKey].intValue() == kVirtualUserAbsent &&
          !state.convId.empty()) {
        message::talkSessionUtil2::getTalkSessionUtil().createTipsRecordOfVirtualUser(state.convId);
      }
      return;
    case foundation::kNewMessage:
      messageArrived(n);
      return;
    case foundation::kOfflineMessagesSaved:
      offlineMessagesSaved(n);
      return;
    case foundation::kReadNoticeOfOther:
      readByOther(chatEventsInfoString(*event, foundation::kMsgIdKey));
      return;
    case foundation::kUserInfoAnswered:
      if (state.talkType == kTalkTypeSingle) screen_.messageTable().rebuildRightButton();
      return;
    case foundation::kGroupMembersChanged:
      // For group changes the conversation id lies in the notification's userInfo, not in the
      // event's info.
      if (n.userInfo.stringForKey(foundation::kConvIdKey) == state.convId) {
        screen_.sender().sendEnable();
        screen_.messageTable().rebuildRightButton();
      }
      return;
    case foundation::kGroupNameChanged:
      // The shown title follows at the next showing of the screen.
      if (n.userInfo.stringForKey(foundation::kConvIdKey) == state.convId) {
        state.titleStr = n.userInfo.stringForKey("group_name");
      }
      return;
    case foundation::kReadNoticeResult:
      readNoticeAccepted(chatEventsInfoString(*event, foundation::kMsgIdKey),
                         chatEventsInfoString(*event, foundation::kOriginMsgIdKey));
      return;
    case foundation::kReadStateSynchronised:
      if (event->info()) refreshBackButtonTitle();
      return;
    case kReadConfirmedByHand:
      readConfirmedByHand(chatEventsInfoString(*event, foundation::kMsgIdKey));
      return;
    default:
      return;
  }
}

// ---- 19: a message arrived ----

void ChatEvents::messageArrived(const platform::Notification& n) {
  auto notice = n.userInfo["msg_notice"].object<connection::NewMsgNotice>();
  if (!notice) return;
  ChatScreenState& state = screen_;
  switch (notice->msgType) {
    case connection::NewMsgNotice::kChat:
      // One stored read because this chat shows it changed no unread count
      // and left none of this chat unshown: nothing to recount.
      if (chatEventsSingleOrGroup(state.talkType) && displayMsg(notice->msgId)) return;
      refreshBackButton();
      return;
    case connection::NewMsgNotice::kServiceAccount:
      // ---- service accounts ----
      if (state.talkType == kTalkTypeServiceAccount) {
        if (auto display = serviceAccountDisplay()) display->displayRcvPsMsg(notice->serviceId, notice->serviceMsgId);
      }
      refreshBackButton();
      return;
    case connection::NewMsgNotice::kMassReply: {
      if (state.talkType != kTalkTypeMassChat || state.convId != notice->convId) return;
      const std::int32_t index = state.getArrayIndexByMsgId(platform::Value(notice->msgId).intValue());
      if (index <= 0) return;
      auto& table = screen_.messageTable();
      if (auto fresh = table.getConvRecordByMsgId(notice->msgId)) {
        // Only the reply count is copied, so the row keeps its record object and everything else
        // the chat has set on it.
        state.convRecordArray[static_cast<std::size_t>(index)]->mass_reply_emp_count = fresh->mass_reply_emp_count;
        table.reloadTableViewData();
      }
      return;
    }
    default:
      refreshBackButton();
      return;
  }
}

// Compares the scroll position with the bottom. With a content height of 2000 and a view height of
// 700, 590 points count as visible, so the last screenful starts at 1410 and offsets from 1110
// upward follow. Without a table nothing is followed.
bool ChatEvents::followsNewRecords() const {
  const ChatScreenState& state = screen_;
  if (!state.chatTableView) return false;
  const ui::TableView& table = *state.chatTableView;
  const double viewHeight = screen_.isViewLoaded() ? screen_.view()->bounds().size.height : table.bounds().size.height;
  return table.contentOffset().y >= table.contentSize().height - (viewHeight - kInputBarAllowance) - kFollowDistance;
}

bool ChatEvents::displayMsg(const std::string& msgId) {
  ChatScreenState& state = screen_;
  auto& table = screen_.messageTable();
  auto& dao = store::uVarloDAO::getDatabase();
  // One stored read for this chat is handed over as the storing
  // transaction read it; any other is read here.
  RecordPtr record;
  if (chatEventsSingleOrGroup(state.talkType)) record = dao.takeArrivalRecord(platform::Value(msgId).longLongValue());
  if (!record) record = table.getConvRecordByMsgId(msgId);
  if (!record) return false;
  if (record->conv_id != state.convId) {
    // Stored read for a conversation this chat has since left: unread again.
    if (dao.takeReadOnArrival(record->msgId)) dao.markUnreadAgain(record->msgId);
    return false;
  }
  // Received and already read: it is shown by the page that read it, unless
  // the store read it as it arrived because this chat was in view.
  const bool unread = record->msg_flag == 1 && record->read_flag == 1;
  const bool readOnArrival = record->msg_flag == 1 && !unread && dao.takeReadOnArrival(record->msgId);
  if (record->msg_flag == 1 && !unread && !readOnArrival) return false;
  // A record already in the rows (the page read it) is not shown twice, but
  // it is read all the same: the user sees it.
  const std::int32_t shownAt = state.getArrayIndexByMsgId(record->msgId);
  const bool shown = shownAt >= 0;
  if (shown) {
    // Continues with the row's own object, so that the read_flag change below reaches the record
    // on screen and not a separate copy.
    record = state.convRecordArray[static_cast<std::size_t>(shownAt)];
  } else {
    if (state.talkType != kTalkTypeMassChat) record->conv_type = state.talkType;
    // Measured before the row is added. Afterwards the content is taller, and a high enough row
    // would make a user at the bottom seem too far away to follow.
    const bool follow = followsNewRecords();
    table.addOneRecord(record, false);
    if (follow || screen_.isTalkWithiRobot() || hasRecordModel(record->locationModel)) table.scrollToEnd();
  }
  if (unread && chatEventsSingleOrGroup(state.talkType)) {
    // Both the store and the row in memory are updated. Records stored read on arrival skip this,
    // since the store already has them as read.
    dao.updateReadStatusByMsgId(msgId);
    record->read_flag = 0;
  }
  // A group information record can go along with a new title, so the title is built again, but not
  // for a record that was already in the rows. initTitle is an optional callback and may be empty.
  if (!shown && record->msg_type == store::kMsgTypeGroupInfo && table.host().initTitle) table.host().initTitle();
  // True lets messageArrived skip the recount of unread messages.
  return readOnArrival;
}

// ---- 20: the offline phase ended ----

void ChatEvents::offlineMessagesSaved(const platform::Notification& n) {
  ChatScreenState& state = screen_;
  // curOfflineMsgs is a working list, cleared before and after use, so ids of an earlier offline
  // phase are not handled again.
  state.curOfflineMsgs.clear();
  const platform::Value& held = n.userInfo[foundation::kOfflineMsgsKey];
  for (std::size_t i = 0; i < held.size(); ++i) {
    const platform::Value& entry = held.at(i);
    const std::string msgId = entry["msg_id"].stringValue();
    if (entry["conv_id"].stringValue() == state.convId) {
      state.curOfflineMsgs.push_back(msgId);
    } else if (auto& dao = store::uVarloDAO::getDatabase(); dao.takeReadOnArrival(platform::Value(msgId).longLongValue())) {
      dao.markUnreadAgain(platform::Value(msgId).longLongValue());  // of a conversation this chat has left
    }
  }
  // Ten messages are appended one by one, and displayMsg then takes care of their read state. With
  // eleven the rows are thrown away and read again, so the read state has to be written here.
  if (state.curOfflineMsgs.size() <= kOfflineAppendLimit) {
    for (const auto& id : state.curOfflineMsgs) displayMsg(id);
  } else {
    // Those stored read on arrival need no second write.
    std::vector<std::string> unread;
    auto& dao = store::uVarloDAO::getDatabase();
    for (const auto& id : state.curOfflineMsgs) {
      if (!dao.takeReadOnArrival(platform::Value(id).longLongValue())) unread.push_back(id);
    }
    // Written before the page is read below, so that the reloaded records already carry the new
    // state.
    if (!unread.empty()) dao.updateReadStatusByMsgIds(unread);
    auto& table = screen_.messageTable();
    state.convRecordArray.clear();
    // Reloads at once so that the table does not go on counting rows whose records were just
    // removed from the array.
    table.reloadTableViewData();
    table.getRecordsByConvId();
    state.offset = 1;
  }
  state.curOfflineMsgs.clear();
}

// ---- 21: someone read a message of mine ----

void ChatEvents::readByOther(const std::string& msgId) {
  // Replaces the row's record with a fresh one from the store, which brings in the new read state.
  // Messages of another conversation, or not among the loaded rows, are ignored.
  ChatScreenState& state = screen_;
  auto& table = screen_.messageTable();
  auto fresh = table.getConvRecordByMsgId(msgId);
  if (!fresh || fresh->conv_id != state.convId) return;
  const std::int32_t index = state.getArrayIndexByMsgId(fresh->msgId);
  if (index < 0) return;
  foundation::LogUtil::debug(std::string(__func__) + " 收到了消息已读的通知");
  if (fresh->isRaZevuMsg()) fresh->raZevuMsgLeftTime = kPrivateLeftSeconds;
  // The replacement keeps the conversation type the row was shown with; displayMsg, too, sets that
  // type from the chat and not from the store.
  fresh->conv_type = state.convRecordArray[static_cast<std::size_t>(index)]->conv_type;
  state.convRecordArray[static_cast<std::size_t>(index)] = fresh;
  // reloadRow takes the array index plus one: the record at index 4 is row 5.
  table.reloadRow(index + 1);
}

// ---- 39: my read notice was accepted ----

void ChatEvents::readNoticeAccepted(const std::string& msgId, const std::string& originMsgId) {
  ChatScreenState& state = screen_;
  auto& table = screen_.messageTable();
  auto fresh = table.getConvRecordByMsgId(msgId);
  if (!fresh || fresh->conv_id != state.convId || originMsgId.empty()) return;
  const std::int64_t origin = platform::Value(originMsgId).longLongValue();
  std::int32_t lastMatched = -1;
  auto& receipts = broadcast::ReceiptDAO::getDataBase();
  // Several neighbouring rows can share one origin id, so the walk goes from the newest row upward
  // and stops at the first different row after a match. With origins 7, 9, 9, 8 and origin 9,
  // index 3 is skipped, 2 and 1 are updated, and 0 ends the loop. lastMatched is then 1, the
  // topmost row of the run.
  for (auto i = static_cast<std::int32_t>(state.convRecordArray.size()) - 1; i >= 0; --i) {
    auto& row = *state.convRecordArray[static_cast<std::size_t>(i)];
    if (row.origin_msg_id != origin) {
      if (lastMatched >= 0) break;
      continue;
    }
    if (row.isRaZevuMsg()) {
      // For a voice record file_size is added to the time left, so that listening does not use up
      // the countdown: a value of 12 gives 30 + 12 = 42 seconds. Negative values count as 0.
      const std::int32_t voice = row.isRecordMsg() ? std::max(0, platform::intValueOf(row.file_size)) : 0;
      row.raZevuMsgLeftTime = kPrivateLeftSeconds + voice;
    }
    row.readNoticeFlag = 1;
    row.receiptTips = receipts.getReadStateOfMsg(row);
    lastMatched = i;
  }
  if (lastMatched < 0) return;
  // With automatic read notices off, the table reloads at once. With them on, the topmost matched
  // row first turns white and the full reload follows 0.8 seconds later.
  if (!foundation::uVarloConfig::getConfig().autoSendMsgReadOfDavediMsg()) {
    table.reloadTableViewData();
    return;
  }
  if (state.chatTableView) {
    // A row without a cell at this moment is passed over; the delayed reload still covers it.
    if (ui::TableViewCell* cell = state.chatTableView->cellForRow(state.getIndexPathByIndex(lastMatched))) {
      cell->setBackgroundColor(ui::Color::whiteColor());
    }
  }
  // Held weakly so that the delayed block does not keep the table alive when the chat is closed in
  // the meantime; the reload is then skipped.
  std::weak_ptr<ChatMessageTable> weak = table.weak_from_this();
  platform::mainQueue().after(kReadConfirmHighlightSeconds, [weak] {
    if (auto alive = weak.lock()) alive->reloadTableViewData();
  });
}

// ---- 50: a read-confirmation record handled by hand ----

void ChatEvents::readConfirmedByHand(const std::string& msgId) {
  ChatScreenState& state = screen_;
  auto& table = screen_.messageTable();
  auto fresh = table.getConvRecordByMsgId(msgId);
  if (!fresh || fresh->conv_id != state.convId) return;
  const std::int32_t index = state.getArrayIndexByMsgId(fresh->msgId);
  if (index < 0) return;
  // Unlike readByOther, this copies four fields into the existing record, so the rest of the row's
  // state stays. setPropertyOfConvRecord has to run after the copy, because it works from the new
  // type and body.
  auto& row = *state.convRecordArray[static_cast<std::size_t>(index)];
  row.msg_type = fresh->msg_type;
  row.msg_body = fresh->msg_body;
  row.receiptTips = fresh->receiptTips;
  row.isRaZevuMsgOpen = fresh->isRaZevuMsgOpen;
  talkSessionUtil::setPropertyOfConvRecord(row);
  table.reloadTableViewData();
  // msg_type is the freshly copied type here, so the notice depends on what the record is now, not
  // on what it was when first shown.
  if (row.msg_type == store::kMsgTypeText) talkSessionUtil::sendReadNoticeByHand(row);
}

// ---- offline end, connection states, links ----

void ChatEvents::rcvOfflineMsgFinish() {
  // Any status other than 0 leaves the back button as it is.
  if (connection::conn::getConn().userStatus.load() != 0) return;
  // The title spinner is not built; only the back button changes.
  platform::runOnMainAndWait([this] { refreshBackButton(); });
}

void ChatEvents::connecting() {
  // Starts the title spinner and hides the reconnect banner, neither of
  // which this screen builds.
  platform::runOnMainAndWait([] {});
}

void ChatEvents::noConnect(const platform::Notification&) { platform::runOnMainAndWait([] {}); }

void ChatEvents::openWebUrl(const platform::Notification& n) {
  if (screen_.isEditingConvRecord) return;
  // The address travels as the notification's object, not in userInfo; an empty one opens nothing.
  const std::string url = n.object.stringValue();
  if (url.empty()) return;
  settings::NewMyViewControllerOfCustomTableview::openDasKelHtml5(url, screen_);
}

void ChatEvents::refreshBackButton() { screen_.showNoReadNum(); }

void ChatEvents::refreshBackButtonTitle() {
  ChatScreenState& state = screen_;
  // Without a back button there is no title to update, so the call does nothing.
  if (!state.backButton) return;
  apps::PSBackButtonUtil::showNoReadNum(*state.backButton, foundation::StringUtil::getAppLocalizableString("main_chats"));
}

}  // namespace chat
