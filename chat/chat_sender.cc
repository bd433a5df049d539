#include "chat/chat_sender.h"

#include <algorithm>
#include <utility>

#include "broadcast/mass_conn.h"
#include "broadcast/mass_dao.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_transfers.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/encrypt_file_manege.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "chat/ra_zevu_util.h"
#include "chat/reply_one_msg_util.h"
#include "chat/talk_session_util2.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_utf16.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace {

void senderLog(const std::string& text) { foundation::LogUtil::debug(text); }

// The robot's voice flow marks a question with this; it is stored as
// typed and sent without it and without double quotes.
constexpr std::string_view kRobotQuestionMark = "您的问题：";

std::string senderRemoveAll(std::string text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

std::string senderSentForm(const std::string& text) {
  if (text.find(kRobotQuestionMark) == std::string::npos) return text;
  return senderRemoveAll(senderRemoveAll(text, "\""), kRobotQuestionMark);
}

bool senderSendText(const std::string& convId, std::int32_t convType, const std::string& text, std::int64_t originId,
                    std::int32_t time, std::int32_t receiptFlag) {
  return connection::conn::getConn().sender().sendMsg(convId, convType, store::kMsgTypeText, senderSentForm(text),
                                                     originId, time, receiptFlag);
}

// The first `n` characters of a text (never splitting one).
std::string senderHead(const std::string& text, std::size_t n) {
  namespace ui = platform::ui;
  return ui::utf16ToUtf8(ui::prefixCut(ui::utf8ToUtf16Lenient(text), n));
}

}  // namespace

ChatSender::ChatSender(talkSessionViewController& screen) : screen_(screen) {}

ChatSender::~ChatSender() { resetForTesting(); }

// ---------------- what the user sends ----------------

std::string ChatSender::inputText() const {
  return screen_.messageTextField ? screen_.messageTextField->text() : std::string();
}

bool ChatSender::sendMessage_Click() {
  if (!screen_.sendMsgEnable) {
    foundation::UserTipsUtil::sendMsgForbidden();
    return false;
  }
  if (screen_.talkType == kTalkTypeServiceAccount) {
    // ---- service accounts: the installed display sends when there is one ----
    // The launch installs the service-account display; it alone sends.
    auto display = serviceAccountDisplay();
    if (!display) senderLog("sendMessage_Click: no service-account display is installed");
    const bool sent = display && display->sendPSMessage();
    // A text that was refused (too long for one request, not stored) stays
    // in the input for the user to shorten.
    if (sent) platform::RunLoop::main().postAfter(kClearInputDelay, [this] { clearUpText(); });
    return sent;
  }
  std::string text;
  const bool quoting = screen_.messageLabel && !screen_.messageLabel->isHidden();
  if (!screen_.audioMessage.empty()) {
    text = std::exchange(screen_.audioMessage, std::string());
  } else {
    text = inputText();
    if (quoting) text = message::ZRReplyOneMsgUtil::getUtil().formatReplyMsg(text);
  }
  const std::size_t limit = screen_.talkType == kTalkTypeMassChat ? kMaxMassTextBytes : kMaxTextBytes;
  bool done = false;
  if (foundation::StringUtil::getMsgLen(text) > limit) {
    if (quoting) {
      // The input and its draft stay as they are.
      foundation::UserTipsUtil::showAlert("输入超长！");
      return false;
    }
    namespace ui = platform::ui;
    const std::u16string wide = ui::utf8ToUtf16Lenient(text);
    if (wide.size() > kLongTextMaxUnits) text = ui::utf16ToUtf8(ui::prefixCut(wide, kLongTextMaxUnits));
    done = displayAndUploadLongMsg(text);
  } else {
    done = sendMessage(store::kMsgTypeText, text, -1, "", std::nullopt);
  }
  screen_.messageTable().updateLastInputMsgByConvId(screen_.convId, "");
  return done;
}

// A media record's own file name is sent; `fileName` only names it for callers.
bool ChatSender::sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                             [[maybe_unused]] const std::string& fileName, const std::optional<std::string>& oldMsgId) {
  const std::string trimmed = foundation::StringUtil::trimString(message);
  if (trimmed.empty()) return false;
  const std::int32_t time = connection::conn::getConn().getCurrentTime();
  const std::int32_t type = screen_.talkType;
  if (type == kTalkTypeGroup && screen_.last_msg_id == kGroupNotCreated) {
    return holdForGroup(msgType, trimmed, fileSize, oldMsgId);
  }
  if (type == kTalkTypeSingle || type == kTalkTypeGroup || type == kTalkTypeMassChat ||
      type == kTalkTypeMassMessage) {
    return sendOrdinary(msgType, trimmed, fileSize, oldMsgId, time);
  }
  senderLog("sendMessage: chat type " + std::to_string(type) + " has no send path");
  return false;
}

std::int32_t ChatSender::receiptFlagFor(std::int32_t screenFlag) const {
  if (screen_.talkType == kTalkTypeSingle && message::RaZevuUtilArc::isRaZevuConv(screen_.convId)) {
    return store::kDavediMsgFlag;
  }
  return screenFlag;
}

namespace {

// The store's answer: {"msg_id", "origin_msg_id"} or none.
std::optional<platform::Dictionary> senderStoreRow(bool mass, platform::Dictionary row) {
  if (mass) return broadcast::MassDAO::getDatabase().addConvRecord(row);
  return store::uVarloDAO::getDatabase().addConvRecord(platform::Array{std::move(row)});
}

platform::Dictionary senderOwnRow(const std::string& convId, std::int32_t msgType, const std::string& body,
                                  std::int32_t time, const char* sendFlag) {
  return platform::Dictionary{
      {"conv_id", convId},
      {"emp_id", connection::conn::getConn().userId.get()},
      {"msg_type", std::to_string(msgType)},
      {"msg_body", body},
      {"msg_time", std::to_string(time)},
      {"msg_flag", "0"},
      {"send_flag", sendFlag},
      {"read_flag", "0"},
  };
}

}  // namespace

bool ChatSender::sendOrdinary(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                              const std::optional<std::string>& oldMsgId, std::int32_t time) {
  const bool mass = screen_.talkType == kTalkTypeMassChat;
  if (screen_.talkType == kTalkTypeSingle) createSingleConversation();
  std::string msgId;
  if (oldMsgId) {
    msgId = *oldMsgId;
  } else {
    platform::Dictionary row = senderOwnRow(screen_.convId, msgType, message, time, "0");
    if (!mass) row.set("receipt_msg_flag", std::to_string(receiptFlagFor(screen_.receiptMsgFlag)));
    const auto stored = senderStoreRow(mass, std::move(row));
    if (!stored || (*stored)["msg_id"].stringValue().empty()) {
      senderLog("sendMessage: the store refused the message for " + screen_.convId);
      return false;
    }
    msgId = (*stored)["msg_id"].stringValue();
  }
  auto& c = connection::conn::getConn();
  if (mass) {
    if (msgType == store::kMsgTypeText) addAndDisplayTextMessage(message, platform::intValueOf(msgId));
    auto record = screen_.messageTable().getConvRecordByMsgId(msgId);
    if (!record) return false;
    std::vector<broadcast::MassRecipient> recipients(screen_.convEmps.begin(), screen_.convEmps.end());
    // Openers of a stored mass chat pass no members: its recipients are stored.
    if (recipients.empty()) recipients = broadcast::MassDAO::getDatabase().getConvMemberByConvId(screen_.convId);
    broadcast::MassConn::sendMassMsg(c, recipients, *record);
    return true;
  }
  if (msgType != store::kMsgTypeText) {
    auto record = screen_.messageTable().getConvRecordByMsgId(msgId);
    if (!record) return false;
    record->conv_type = screen_.talkType;
    if (msgType == store::kMsgTypeLongMsg) {
      c.sender().sendLongMsg(record->conv_id, screen_.talkType, msgType, fileSize, record->file_name, message,
                             record->origin_msg_id, time, record->receiptMsgFlag);
    } else {
      c.sender().sendMsg(record->conv_id, screen_.talkType, msgType, fileSize, record->file_name, record->msg_body,
                         record->origin_msg_id, time, record->receiptMsgFlag);
    }
    endReadConfirmMode(record->receiptMsgFlag);
    return true;
  }
  addAndDisplayTextMessage(message, platform::intValueOf(msgId));
  auto record = screen_.messageTable().getConvRecordByMsgId(msgId);
  if (!record) return false;
  senderSendText(screen_.convId, screen_.talkType, message, record->origin_msg_id, time, screen_.receiptMsgFlag);
  endReadConfirmMode(screen_.receiptMsgFlag);
  return true;
}

void ChatSender::endReadConfirmMode(std::int32_t flag) {
  // Read confirmation lasts one message; receipt mode 1 stays.
  if (flag != kReceiptModeReadConfirm || screen_.receiptMsgFlag != kReceiptModeReadConfirm) return;
  screen_.changeConvStatusAction();
  // The bar's action ends only a mode it shows.
  screen_.receiptMsgFlag = kReceiptModeNormal;
}

std::optional<std::string> ChatSender::addMediaRecord(std::int32_t msgType, const std::string& body,
                                                      std::int32_t fileSize, const std::string& fileName,
                                                      std::int32_t receiptMsgFlag) {
  if (body.empty() || screen_.talkType == kTalkTypeServiceAccount) return std::nullopt;
  if (screen_.talkType == kTalkTypeSingle) createSingleConversation();
  const bool mass = screen_.talkType == kTalkTypeMassChat;
  platform::Dictionary row =
      senderOwnRow(screen_.convId, msgType, body, connection::conn::getConn().getCurrentTime(), "2");
  row.set("file_size", std::to_string(fileSize));
  row.set("file_name", fileName);
  if (!mass) row.set("receipt_msg_flag", std::to_string(receiptFlagFor(receiptMsgFlag)));
  const auto stored = senderStoreRow(mass, std::move(row));
  if (!stored || (*stored)["msg_id"].stringValue().empty()) return std::nullopt;
  return (*stored)["msg_id"].stringValue();
}

std::optional<std::string> ChatSender::addMediaRecord(std::int32_t msgType, const std::string& body,
                                                      std::int32_t fileSize, const std::string& fileName) {
  return addMediaRecord(msgType, body, fileSize, fileName, screen_.receiptMsgFlag);
}

bool ChatSender::displayAndUploadLongMsg(const std::string& text) {
  // Two long texts sent within one millisecond keep two files.
  const std::string name = uniqueMediaStamp();
  const std::string path = foundation::StringUtil::newRcvFilePath() + "/" + name + ".txt";
  if (!files::EncryptFileManege::saveFileWithPath(path, platform::Data(text.begin(), text.end()))) {
    senderLog("displayAndUploadLongMsg: the text could not be written");
    return false;
  }
  const auto msgId = addMediaRecord(store::kMsgTypeLongMsg, name, static_cast<std::int32_t>(text.size()),
                                    senderHead(text, kLongTextNameChars));
  if (!msgId) return false;
  auto record = screen_.messageTable().getConvRecordByMsgId(*msgId);
  if (!record) return false;
  record->conv_type = screen_.talkType;
  screen_.addOneRecord(record, true);
  screen_.prepareUploadFileWithFileRecord(record);
  clearUpText();
  return true;
}

void ChatSender::addAndDisplayTextMessage([[maybe_unused]] const std::string& text, std::int32_t msgId) {
  auto record = screen_.messageTable().getConvRecordByMsgId(std::to_string(msgId));
  if (!record) {
    senderLog("addAndDisplayTextMessage: no record " + std::to_string(msgId));
    return;
  }
  record->conv_type = screen_.talkType;
  screen_.addOneRecord(record, true);
  if (screen_.messageTextField) screen_.messageTextField->setText(" ");
  std::weak_ptr<platform::ui::TextView> input = screen_.messageTextField;
  platform::RunLoop::main().postAfter(kClearInputDelay, [this, input] {
    // Only the input this text was typed into.
    if (input.lock() == screen_.messageTextField) clearUpText();
  });
}

void ChatSender::clearUpText() {
  if (screen_.messageTextField) screen_.messageTextField->setText("");
  screen_.inputBar().textViewDidChange();
  screen_.inputBar().cancelReplyMessage();
}

void ChatSender::sendEnable() {
  if (screen_.talkType != kTalkTypeGroup) return;
  screen_.sendMsgEnable = store::uVarloDAO::getDatabase().userExistInConvEmp(screen_.convId);
}

void ChatSender::createSingleConversation() {
  message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(screen_.convId, screen_.titleStr);
}

void ChatSender::chatWillAppear() { hideIndicatorUnlessWaiting(); }

// ---------------- records stored elsewhere ----------------

RecordPtr ChatSender::storeOwnRecord(platform::Dictionary row, std::int32_t convType, const std::string& who) {
  auto& c = connection::conn::getConn();
  row.set("emp_id", c.userId.get());
  row.set("msg_time", c.getSCurrentTime());
  row.set("read_flag", "0");
  row.set("msg_flag", "0");
  const std::string conversation = row["conv_id"].stringValue();
  auto& dao = store::uVarloDAO::getDatabase();
  const auto stored = dao.addConvRecord(platform::Array{std::move(row)});
  if (!stored) {
    senderLog(who + ": the store refused the message for conversation " + conversation);
    return nullptr;
  }
  auto record = dao.getConvRecordByMsgId((*stored)["msg_id"].stringValue());
  if (!record) {
    senderLog(who + ": the stored message has no conversation " + conversation);
    return nullptr;
  }
  record->conv_type = convType;
  return record;
}

bool ChatSender::sendTextMsg(const RecordPtr& record) {
  if (!record) return false;
  auto& dao = store::uVarloDAO::getDatabase();
  if (record->conv_type != kTalkTypeGroup || dao.isGroupCreate(record->conv_id)) {
    return senderSendText(record->conv_id, record->conv_type, record->msg_body, record->origin_msg_id,
                          platform::intValueOf(record->msg_time), record->receiptMsgFlag);
  }
  // The server must know the group before anything is sent to it.
  HeldGroup& group = held_[record->conv_id];
  group.stored.push_back(HeldRecord{record, "", 0});
  watchAnswers();
  if (group.asked) return true;
  auto conv = dao.getConversationByConvId(record->conv_id);
  return askForGroup(record->conv_id, conv ? conv->conv_title : record->conv_title,
                     dao.getAllConvEmpBy(record->conv_id));
}

// ---------------- groups not yet on the server ----------------

bool ChatSender::holdForGroup(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                              const std::optional<std::string>& oldMsgId) {
  const std::string groupId = screen_.convId;
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  HeldGroup& group = held_[groupId];
  if (msgType == store::kMsgTypeText && !oldMsgId) {
    // The input keeps the text until the group exists: a second send of it
    // replaces the first.
    group.typed = HeldText{message, screen_.receiptMsgFlag};
  } else if (oldMsgId) {
    auto record = screen_.messageTable().getConvRecordByMsgId(*oldMsgId);
    if (!record) {
      senderLog("sendMessage: no stored record " + *oldMsgId + " to hold for " + groupId);
    } else {
      const bool listed = std::any_of(group.stored.begin(), group.stored.end(),
                                      [&](const HeldRecord& h) { return h.record->msgId == record->msgId; });
      if (!listed) group.stored.push_back(HeldRecord{record, message, fileSize});
    }
  }
  screen_.firstMsgId = oldMsgId ? platform::intValueOf(*oldMsgId) : 0;
  screen_.firstMsgStr = message;
  screen_.firstMsgType = msgType;
  screen_.firstFileSize = std::to_string(fileSize);
  watchAnswers();
  if (group.asked) return true;
  if (!askForGroup(groupId, screen_.titleStr, screen_.convEmps)) {
    foundation::UserTipsUtil::hideLoadingView();
    return false;
  }
  return true;
}

bool ChatSender::askForGroup(const std::string& groupId, const std::string& title,
                             const std::vector<std::shared_ptr<store::Emp>>& emps) {
  HeldGroup& group = held_[groupId];
  if (!connection::conn::getConn().createConversation(groupId, title, emps)) {
    senderLog("sendMessage: the creation of group " + groupId + " could not be asked for; its messages stay held");
    return false;
  }
  group.asked = true;
  if (group.timer) group.timer->invalidate();
  // The connection's one request timer is stopped by any creation answer:
  // each group watches its own.
  group.timer = platform::Timer::schedule(kGroupCreateWait, false, [this, groupId](platform::Timer&) {
    creationOver(groupId, "group_creat_group_timeout");
  });
  return true;
}

bool ChatSender::isHoldingFor(const std::string& groupId) const { return held_.contains(groupId); }

void ChatSender::watchAnswers() {
  if (watching_) return;
  watching_ = true;
  platform::NotificationCenter::defaultCenter().addObserver(
      &held_, foundation::CONVERSATION_NOTIFICATION, {},
      [this](const platform::Notification& n) { groupAnswered(n); });
}

void ChatSender::groupAnswered(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  const std::string groupId = event->info() ? (*event->info())[foundation::kConvIdInfoKey].stringValue() : "";
  switch (event->cmdId()) {
    case foundation::kGroupCreateSucceeded: {
      std::optional<std::int64_t> createTime;
      if (event->info() && event->info()->contains(foundation::kGroupCreateTimeKey)) {
        createTime = (*event->info())[foundation::kGroupCreateTimeKey].longLongValue();
      }
      groupCreated(groupId, createTime);
      break;
    }
    case foundation::kGroupCreateFailed:
      groupCreationRefused(groupId);
      break;
    case foundation::kGroupCreateTimedOut:
      groupCreationTimedOut();
      break;
    default:
      break;
  }
}

bool ChatSender::openChatWaits() const {
  auto it = held_.find(screen_.convId);
  return it != held_.end() && it->second.asked;
}

bool ChatSender::isOnScreen(const std::string& groupId) const {
  return !groupId.empty() && groupId == screen_.convId && screen_.navigationController() != nullptr;
}

void ChatSender::hideIndicatorUnlessWaiting() {
  if (!openChatWaits()) foundation::UserTipsUtil::hideLoadingView();
}

void ChatSender::groupCreated(const std::string& groupId, std::optional<std::int64_t> createTime) {
  if (groupId.empty()) return;
  foundation::UserDefaults::removeModifyGroupNameFlag(groupId);
  const std::int32_t time =
      static_cast<std::int32_t>(createTime ? *createTime : connection::conn::getConn().getCurrentTime()) + 1;
  if (groupId == screen_.convId && screen_.last_msg_id == kGroupNotCreated) screen_.last_msg_id = 0;
  auto node = held_.extract(groupId);
  hideIndicatorUnlessWaiting();
  if (!node.empty()) {
    HeldGroup& group = node.mapped();
    if (group.timer) group.timer->invalidate();
    if (group.typed) sendHeldText(groupId, *group.typed, time);
    for (const HeldRecord& h : group.stored) sendHeldRecord(h, time);
  }
  stopWatchingWhenEmpty();
}

void ChatSender::sendHeldText(const std::string& groupId, const HeldText& held, std::int32_t time) {
  platform::Dictionary row = senderOwnRow(groupId, store::kMsgTypeText, held.text, time, "0");
  row.set("receipt_msg_flag", std::to_string(held.receiptMsgFlag));
  const auto stored = senderStoreRow(false, std::move(row));
  if (!stored || (*stored)["msg_id"].stringValue().empty()) {
    senderLog("groupCreated: the store refused the held text of " + groupId);
    return;
  }
  const std::int32_t msgId = (*stored)["msg_id"].intValue();
  const auto originId = platform::longLongValueOf((*stored)["origin_msg_id"].stringValue());
  // The input is another chat's when that one is open now.
  if (groupId == screen_.convId) {
    addAndDisplayTextMessage(held.text, msgId);
  } else if (screen_.messageTable().getLastInputMsgByConvId(groupId) == held.text) {
    screen_.messageTable().updateLastInputMsgByConvId(groupId, "");
  }
  senderSendText(groupId, kTalkTypeGroup, held.text, originId, time, held.receiptMsgFlag);
  if (groupId == screen_.convId) endReadConfirmMode(held.receiptMsgFlag);
}

void ChatSender::sendHeldRecord(const HeldRecord& held, std::int32_t time) {
  const store::ConvRecord& r = *held.record;
  auto& sender = connection::conn::getConn().sender();
  switch (r.msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      senderSendText(r.conv_id, kTalkTypeGroup, r.msg_body, r.origin_msg_id, time, r.receiptMsgFlag);
      break;
    case store::kMsgTypeLongMsg:
      sender.sendLongMsg(r.conv_id, kTalkTypeGroup, r.msg_type, held.fileSize, r.file_name, held.fileUrl,
                         r.origin_msg_id, time, r.receiptMsgFlag);
      break;
    default:
      sender.sendMsg(r.conv_id, kTalkTypeGroup, r.msg_type, held.fileSize, r.file_name, held.fileUrl,
                     r.origin_msg_id, time, r.receiptMsgFlag);
      break;
  }
}

void ChatSender::groupCreationRefused(const std::string& groupId) { creationOver(groupId, "group_creat_group_fail"); }

void ChatSender::groupCreationTimedOut() {
  std::vector<std::string> asked;
  for (const auto& [groupId, group] : held_) {
    if (group.asked) asked.push_back(groupId);
  }
  for (const std::string& groupId : asked) creationOver(groupId, "group_creat_group_timeout");
}

void ChatSender::creationOver(const std::string& groupId, const char* alertKey) {
  auto it = held_.find(groupId);
  // Answered already (by the sender's own watch or the screen's dispatcher).
  if (it == held_.end() || !it->second.asked) return;
  it->second.asked = false;
  // Invalidated, not released: this may run inside the timer's own fire.
  if (it->second.timer) it->second.timer->invalidate();
  senderLog("group " + groupId + " was not created (" + alertKey + "); its messages stay held");
  hideIndicatorUnlessWaiting();
  if (isOnScreen(groupId)) {
    foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getLocalizableString("hint"),
                                                 foundation::StringUtil::getLocalizableString(alertKey));
  }
}

void ChatSender::stopWatchingWhenEmpty() {
  if (!watching_ || !held_.empty()) return;
  watching_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(&held_);
}

void ChatSender::resetForTesting() {
  for (auto& [groupId, group] : held_) {
    if (group.timer) group.timer->invalidate();
  }
  held_.clear();
  stopWatchingWhenEmpty();
}

}  // namespace chat
