#include "chat/talk_session_view_controller.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "chat/chat_events.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_sender.h"
#include "chat/render/talk_session_util.h"

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

std::shared_ptr<talkSessionViewController> talkSessionViewController::getTalkSession() {
  // Lives for the process: openers and the private-chat tick hold on to it.
  static auto* instance = new std::shared_ptr<talkSessionViewController>(
      std::make_shared<talkSessionViewController>(Tag{}));
  return *instance;
}

talkSessionViewController::talkSessionViewController(Tag)
    : table_(std::make_shared<ChatMessageTable>(*this)),
      events_(std::make_unique<ChatEvents>(*this)),
      inputBar_(std::make_unique<ChatInputBar>(*this)),
      sender_(std::make_unique<ChatSender>(*this)) {
  auto& host = table_->host();
  host.screen = [this]() -> ui::ViewController* { return this; };
  host.sendMessageClick = [this] { clickSent_ = sendAudioMessage(); };
  host.sendForwardFileMsg = [this](const RecordPtr& record) { sendForwardFileMsg(record); };
  host.prepareUploadFileWithFileRecord = [this](const RecordPtr& record) { prepareUploadFileWithFileRecord(record); };
  host.initTitle = [this] { setTitle(titleStr); };
}

talkSessionViewController::~talkSessionViewController() = default;

void talkSessionViewController::removeConvNotification() {
  // Nothing is observed while the chat is hidden.
}

void talkSessionViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  auto table = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  table->setBackgroundColor(ui::Color::clearColor());
  table_->attach(table);
  view()->addSubview(table);
}

void talkSessionViewController::viewWillAppear(bool) {
  // The chat takes the whole screen, however it was opened.
  foundation::UIAdapterUtil::hideTabBar(*this);
  // The table empties itself for a new conversation and reads it right after.
  table_->refresh();
  // Link taps outside the robot choices ask the shown chat to open a page.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&table_);
  center.addObserver(&table_, OPEN_WEB_NOTIFICATION, {}, [](const platform::Notification& n) {
    foundation::LogUtil::debug("openWebUrl: " + n.object.stringValue() +
                               " (the in-application web view is not built yet)");
  });
  // Records stored, announced or removed while the chat is shown (the store
  // posts from its callers' threads): the table reads the conversation again.
  std::weak_ptr<talkSessionViewController> self =
      std::static_pointer_cast<talkSessionViewController>(shared_from_this());
  center.addObserver(&table_, foundation::NEW_CONVERSATION_NOTIFICATION, {}, [self](const platform::Notification& n) {
    auto event = foundation::uVarloNotification::of(n);
    if (!event || !event->info()) return;
    const int cmd = event->cmdId();
    if (cmd != store::kNewConvRecordAdded && cmd != store::kNewConvAnnounced && cmd != store::kNewConvLastRecord)
      return;
    const std::string conv = event->info()->stringForKey("conv_id");
    auto noted = self.lock();
    if (!noted || conv.empty()) return;
    {
      std::lock_guard lock(noted->changedMu_);
      const bool queued = !noted->changedConvs_.empty();
      noted->changedConvs_.insert(conv);
      if (queued) return;
    }
    platform::mainQueue().async([self] {
      auto screen = self.lock();
      if (!screen) return;
      std::set<std::string> changed;
      {
        std::lock_guard lock(screen->changedMu_);
        changed.swap(screen->changedConvs_);
      }
      if (!changed.contains(screen->convId) || !screen->isViewLoaded() || !screen->view()->window()) return;
      screen->loadRecentRecords();
    });
  });
}

void talkSessionViewController::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(&table_);
  forgetChangedConvs();
}

void talkSessionViewController::forgetChangedConvs() {
  std::lock_guard lock(changedMu_);
  changedConvs_.clear();
}

void talkSessionViewController::viewDidAppear(bool) {
  if (!sendTulveMsgOnAppear) return;
  sendTulveMsgOnAppear = false;
  sendMsgFromTulve();
}

void talkSessionViewController::loadRecentRecords() { table_->getRecordsByConvId(); }

void talkSessionViewController::reloadShownRows() { table_->reloadTableViewData(); }

bool talkSessionViewController::sendRobotChoice(const std::string& choice, bool isAgent) {
  foundation::LogUtil::debug("sendRobotChoice: " + choice + (isAgent ? " (a human agent)" : ""));
  clickSent_ = false;
  table_->robotClick(choice, isAgent);
  return clickSent_;
}

bool talkSessionViewController::sendAudioMessage() {
  foundation::LogUtil::debug("sendMessage_Click: " + audioMessage);
  if (foundation::StringUtil::trimString(audioMessage).empty()) return false;
  auto record = storeOwnRecord(
      platform::Dictionary{
          {"conv_id", convId},
          {"msg_type", std::to_string(store::kMsgTypeText)},
          {"msg_body", audioMessage},
          {"send_flag", "0"},
          {"receipt_msg_flag", "0"},
      },
      talkType, "sendMessage_Click");
  if (!record) return false;
  addOneRecord(record, true);
  return sendTextMsg(record);
}

void talkSessionViewController::addOneRecord(const std::shared_ptr<store::ConvRecord>& record, bool scrollToEnd) {
  table_->addOneRecord(record, scrollToEnd);
}

namespace {

void handOver(const talkSessionViewController::RecordHandler& handler, const std::shared_ptr<store::ConvRecord>& record,
              const char* what) {
  if (!record) {
    foundation::LogUtil::debug(std::string(what) + ": no record");
    return;
  }
  if (handler) {
    handler(record);
    return;
  }
  foundation::LogUtil::debug(std::string(what) + ": the sending path is not built yet; message " +
                             std::to_string(record->msgId) + " keeps send state " + std::to_string(record->send_flag));
}

}  // namespace

void talkSessionViewController::sendForwardFileMsg(const std::shared_ptr<store::ConvRecord>& record) {
  handOver(forwardFileSender_, record, "sendForwardFileMsg");
}

void talkSessionViewController::prepareUploadFileWithFileRecord(const std::shared_ptr<store::ConvRecord>& record) {
  handOver(fileUploader_, record, "prepareUploadFileWithFileRecord");
}

std::shared_ptr<store::ConvRecord> talkSessionViewController::storeOwnRecord(platform::Dictionary row,
                                                                           std::int32_t convType,
                                                                           const std::string& who) {
  auto& c = connection::conn::getConn();
  row.set("emp_id", c.userId.get());
  row.set("msg_time", c.getSCurrentTime());
  row.set("read_flag", "0");
  row.set("msg_flag", "0");
  const std::string conversation = row["conv_id"].stringValue();
  auto& dao = store::uVarloDAO::getDatabase();
  const auto stored = dao.addConvRecord(platform::Array{std::move(row)});
  if (!stored) {
    foundation::LogUtil::debug(who + ": the store refused the message for conversation " + conversation);
    return nullptr;
  }
  auto record = dao.getConvRecordByMsgId((*stored)["msg_id"].stringValue());
  if (!record) {
    foundation::LogUtil::debug(who + ": the stored message has no conversation " + conversation);
    return nullptr;
  }
  record->conv_type = convType;
  return record;
}

bool talkSessionViewController::saveMsgFromTulve() {
  if (!tulveConvRecord || foundation::StringUtil::trimString(tulveConvRecord->msg_body).empty()) {
    foundation::LogUtil::debug("saveMsgFromTulve: no message to store");
    return false;
  }
  const auto& prepared = *tulveConvRecord;
  const bool isPrivate =
      prepared.conv_type == kTalkTypeSingle && connection::private_chat::isRaZevuConv(prepared.conv_id);
  auto record = storeOwnRecord(
      platform::Dictionary{
          {"conv_id", prepared.conv_id},
          {"msg_type", std::to_string(store::kMsgTypeText)},
          {"msg_body", prepared.msg_body},
          {"send_flag", "0"},
          {"receipt_msg_flag", std::to_string(isPrivate ? store::kDavediMsgFlag : 0)},
      },
      prepared.conv_type, "saveMsgFromTulve");
  if (!record) return false;
  tulveConvRecord = std::move(record);
  return true;
}

namespace {

bool sendStoredText(const store::ConvRecord& r) {
  return connection::conn::getConn().sender().sendMsg(r.conv_id, r.conv_type, store::kMsgTypeText, r.msg_body,
                                                     r.origin_msg_id, platform::intValueOf(r.msg_time),
                                                     r.receiptMsgFlag);
}

}  // namespace

bool talkSessionViewController::sendMsgFromTulve() {
  if (!tulveConvRecord || tulveConvRecord->msgId == 0) {
    foundation::LogUtil::debug("sendMsgFromTulve: no stored message to send");
    return false;
  }
  return sendTextMsg(tulveConvRecord);
}

bool talkSessionViewController::sendTextMsg(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record) return false;
  auto& dao = store::uVarloDAO::getDatabase();
  if (record->conv_type != kTalkTypeGroup || dao.isGroupCreate(record->conv_id)) return sendStoredText(*record);
  // The server must know the group before anything is sent to it.
  auto waiting = textsAwaitingGroup_.find(record->conv_id);
  if (waiting != textsAwaitingGroup_.end()) {
    waiting->second.push_back(record);
    return true;
  }
  if (textsAwaitingGroup_.empty()) {
    platform::NotificationCenter::defaultCenter().addObserver(
        &textsAwaitingGroup_, foundation::CONVERSATION_NOTIFICATION, {},
        [this](const platform::Notification& n) { groupCreationAnswered(n); });
  }
  textsAwaitingGroup_[record->conv_id] = {record};
  auto conv = dao.getConversationByConvId(record->conv_id);
  const std::string title = conv ? conv->conv_title : record->conv_title;
  if (!connection::conn::getConn().createConversation(record->conv_id, title, dao.getAllConvEmpBy(record->conv_id))) {
    foundation::LogUtil::debug("sendTextMsg: the group " + record->conv_id + " could not be asked for");
    textsAwaitingGroup_.erase(record->conv_id);
    if (textsAwaitingGroup_.empty()) platform::NotificationCenter::defaultCenter().removeObserver(&textsAwaitingGroup_);
    return false;
  }
  return true;
}

void talkSessionViewController::groupCreationAnswered(const platform::Notification& n) {
  auto payload = foundation::uVarloNotification::of(n);
  if (!payload) return;
  const int cmd = payload->cmdId();
  std::map<std::string, std::vector<std::shared_ptr<store::ConvRecord>>> answered;
  if (cmd == foundation::kGroupCreateTimedOut) {
    // The answer names no group: every waiting text stays unsent.
    answered.swap(textsAwaitingGroup_);
  } else if (cmd == foundation::kGroupCreateSucceeded || cmd == foundation::kGroupCreateFailed) {
    const std::string groupId = payload->info() ? (*payload->info())[foundation::kConvIdInfoKey].stringValue() : "";
    auto it = textsAwaitingGroup_.find(groupId);
    if (it == textsAwaitingGroup_.end()) return;
    answered.insert(textsAwaitingGroup_.extract(it));
  } else {
    return;
  }
  if (textsAwaitingGroup_.empty()) platform::NotificationCenter::defaultCenter().removeObserver(&textsAwaitingGroup_);
  for (const auto& [groupId, texts] : answered) {
    if (cmd != foundation::kGroupCreateSucceeded) {
      foundation::LogUtil::debug("sendTextMsg: group " + groupId + " was not created; " +
                                 std::to_string(texts.size()) + " text(s) stay unsent");
      continue;
    }
    if (convId == groupId) last_msg_id = 0;
    for (const auto& text : texts) sendStoredText(*text);
  }
}

platform::Status talkSessionViewController::setOpenArguments(const platform::Dictionary& arguments) {
  static constexpr const char* kKeys[] = {"convId", "titleStr", "talkType", "fromType", "last_msg_id"};
  for (const auto& [key, value] : arguments) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      return platform::Status::invalidArgument("unknown argument " + key +
                                               " (convId, titleStr, talkType, fromType, last_msg_id)");
  }
  if (arguments.contains("convId")) convId = arguments.stringForKey("convId");
  if (arguments.contains("titleStr")) titleStr = arguments.stringForKey("titleStr");
  if (arguments.contains("talkType")) talkType = arguments.intForKey("talkType");
  if (arguments.contains("fromType")) fromType = arguments.intForKey("fromType");
  if (arguments.contains("last_msg_id")) last_msg_id = arguments.intForKey("last_msg_id");
  needUpdateTag = true;
  return platform::Status::ok();
}

void talkSessionViewController::resetForTesting() {
  // The screen keeps its table and spinner; the state starts afresh.
  auto table = chatTableView;
  auto spinner = loadingIndic;
  static_cast<ChatScreenState&>(*this) = ChatScreenState();
  chatTableView = std::move(table);
  loadingIndic = std::move(spinner);
  tulveConvRecord = nullptr;
  sendTulveMsgOnAppear = false;
  forwardFileSender_ = nullptr;
  fileUploader_ = nullptr;
  platform::NotificationCenter::defaultCenter().removeObserver(&textsAwaitingGroup_);
  textsAwaitingGroup_.clear();
  forgetChangedConvs();
}

}  // namespace chat
