#include "chat/talk_session_view_controller.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "chat/render/message_view.h"
#include "chat/render/msg_kind_text.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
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

talkSessionViewController::talkSessionViewController(Tag) {}

void talkSessionViewController::removeConvNotification() {
  // The stand-in observes nothing while hidden.
}

namespace {

// The stand-in list's geometry: the header lines above it, the rows' side
// margin, padding and gap, and the width texts wrap at (the message
// cells' screen width - 111).
constexpr double kHeaderTop = 72;
constexpr double kListTop = kHeaderTop + 46;
constexpr double kRowMargin = 12;
constexpr double kRowPadding = 8;
constexpr double kRowGap = 10;
constexpr double kTextWidthInset = 111;

double textWidthLimit() { return std::max(0.0, ui::Screen::bounds().size.width - kTextWidthInset); }

bool present(const platform::Value& v) { return !v.isAbsent() && !v.isNull(); }

// The grey line of a record the stand-in does not draw; none for texts. A
// robot answer counts as the kind it answers with; notices, tips and kinds
// without a name are their own text.
std::optional<std::string> kindLine(const store::ConvRecord& r) {
  std::int32_t kind = r.msg_type;
  if (r.isRobotPicMsg()) kind = store::kMsgTypePic;
  if (r.isRobotFileMsg()) kind = store::kMsgTypeFile;
  if (r.robotModel && (r.robotModel->msgType() == store::kMsgTypeImgtxt || r.robotModel->msgType() == store::kMsgTypeWiki))
    kind = r.robotModel->msgType();
  if (kind == store::kMsgTypeText && !present(r.locationModel) && !present(r.cloudFileModel)) return std::nullopt;
  std::string line = msgKindText(kind, r, KindTextUse::Description);
  return line.empty() ? r.msg_body : line;
}

std::vector<std::string> runsOf(const store::ConvRecord& r) {
  if (!r.isTextPic) return {r.msg_body};
  std::vector<std::string> runs;
  for (const auto& run : r.textMsgArray) runs.push_back(run.stringValue());
  return runs;
}

// The body of one prepared record as the rendering draws it.
std::shared_ptr<ui::View> bodyViewOf(const store::ConvRecord& r, const TextLinkView::RobotClickTextBlock& onChoice) {
  const double limit = textWidthLimit();
  if (auto line = kindLine(r)) {
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, limit, 20));
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
    label->setNumberOfLines(0);  // a tip or a long file name wraps at the text width
    label->setText(*line);
    label->sizeToFit();
    return label;
  }
  if (r.isLinkText) {
    auto link = std::make_shared<TextLinkView>();
    link->setTextstr(r.msg_body);
    link->setTextWidth(limit);
    link->setRobotClickTextBlock(onChoice);
    link->getViewSize();
    link->updateShowContent();
    return link;
  }
  auto runs = runsOf(r);
  const ui::Size size = MessageView::getTextMessageViewSize(runs, limit);
  auto text = std::make_shared<TextMessageView>(ui::Rect(ui::Point(0, 0), size));
  text->setMaxWidth(limit);
  text->setMessage(std::move(runs));
  return text;
}

}  // namespace

void talkSessionViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  auto& root = *view();
  const ui::Size screen = ui::Screen::bounds().size;
  line_ = std::make_shared<ui::Label>(ui::Rect(16, kHeaderTop, screen.width - 32, 20));
  line_->setFont(ui::Font::systemFont(13));
  line_->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  line_->setTextAlignment(ui::TextAlignment::Center);
  line_->setText(kNotBuiltLine);
  root.addSubview(line_);
  title_ = std::make_shared<ui::Label>(ui::Rect(16, kHeaderTop + 22, screen.width - 32, 18));
  title_->setFont(ui::Font::systemFont(12));
  title_->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  title_->setTextAlignment(ui::TextAlignment::Center);
  root.addSubview(title_);
  list_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kListTop, screen.width, screen.height - kListTop));
  root.addSubview(list_);
}

void talkSessionViewController::viewWillAppear(bool) {
  setTitle(titleStr);
  title_->setText(titleStr + (convId.empty() ? "" : " · " + convId));
  if (needUpdateTag) loadRecentRecords();
  needUpdateTag = false;
  showRecords();
  // Link taps outside the robot choices ask the shown chat to open a page.
  platform::NotificationCenter::defaultCenter().removeObserver(&list_);
  platform::NotificationCenter::defaultCenter().addObserver(
      &list_, OPEN_WEB_NOTIFICATION, {}, [](const platform::Notification& n) {
        foundation::LogUtil::debug("openWebUrl: " + n.object.stringValue() +
                                   " (the in-application web view is not built yet)");
      });
  // Records stored, announced or removed while the chat is shown (the store
  // posts from its callers' threads): the list reads the conversation again.
  std::weak_ptr<talkSessionViewController> self =
      std::static_pointer_cast<talkSessionViewController>(shared_from_this());
  platform::NotificationCenter::defaultCenter().addObserver(
      &list_, foundation::NEW_CONVERSATION_NOTIFICATION, {}, [self](const platform::Notification& n) {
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
          if (!changed.contains(screen->convId) || !screen->list_ || !screen->list_->window()) return;
          screen->loadRecentRecords();
          screen->showRecords();
        });
      });
}

void talkSessionViewController::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(&list_);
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

void talkSessionViewController::loadRecentRecords() {
  convRecordArray.clear();
  if (convId.empty()) return;
  auto& dao = store::uVarloDAO::getDatabase();
  const std::int32_t count = dao.getConvRecordCountBy(convId);
  convRecordArray = dao.getConvRecordBy(convId, kShownRecordCount, std::max(0, count - kShownRecordCount));
  for (std::size_t i = 0; i < convRecordArray.size(); ++i) {
    auto& record = *convRecordArray[i];
    record.conv_type = talkType;
    setTimeDisplay(record, static_cast<std::int32_t>(i));
    talkSessionUtil::setPropertyOfConvRecord(record);
  }
}

void talkSessionViewController::showRecords() {
  if (!list_) return;
  for (const auto& row : std::vector<std::shared_ptr<ui::View>>(list_->subviews())) row->removeFromSuperview();
  const double width = list_->bounds().size.width;
  std::weak_ptr<talkSessionViewController> self =
      std::static_pointer_cast<talkSessionViewController>(shared_from_this());
  const TextLinkView::RobotClickTextBlock onChoice = [self](const std::string& choice, bool isAgent) {
    if (auto screen = self.lock()) screen->sendRobotChoice(choice, isAgent);
  };
  double y = kRowGap;
  for (const auto& record : convRecordArray) {
    if (!record) continue;
    const bool received = record->msg_flag == 1;
    auto body = bodyViewOf(*record, onChoice);
    const ui::Size size = body->frame().size;
    const double rowWidth = size.width + 2 * kRowPadding;
    auto row = std::make_shared<ui::View>(ui::Rect(received ? kRowMargin : width - kRowMargin - rowWidth, y, rowWidth,
                                                   size.height + 2 * kRowPadding));
    row->setBackgroundColor(received ? ui::Color::whiteColor() : ui::Color::rgb255(158, 234, 106));
    row->setCornerRadius(6);
    body->setFrame(ui::Rect(kRowPadding, kRowPadding, size.width, size.height));
    row->addSubview(body);
    list_->addSubview(row);
    y += row->frame().size.height + kRowGap;
    if (received) talkSessionUtil::sendReadNotice(*record);
  }
  list_->setContentSize(ui::Size(width, y));
  // The newest records are the ones to see.
  list_->setContentOffset(ui::Point(0, std::max(0.0, y - list_->bounds().size.height)));
}

void talkSessionViewController::reloadShownRows() {
  if (chatTableView) chatTableView->reloadData();
  if (isViewLoaded()) showRecords();
}

bool talkSessionViewController::sendRobotChoice(const std::string& choice, bool isAgent) {
  foundation::LogUtil::debug("sendRobotChoice: " + choice + (isAgent ? " (a human agent)" : ""));
  if (isAgent && !choice.empty()) {
    openAgentChat(choice);
    return false;
  }
  if (foundation::StringUtil::trimString(choice).empty()) return false;
  auto record = storeOwnRecord(
      platform::Dictionary{
          {"conv_id", convId},
          {"msg_type", std::to_string(store::kMsgTypeText)},
          {"msg_body", choice},
          {"send_flag", "0"},
          {"receipt_msg_flag", "0"},
      },
      talkType, "sendRobotChoice");
  if (!record) return false;
  talkSessionUtil::setPropertyOfConvRecord(*record);
  addOneRecord(record, true);
  return sendTextMsg(record);
}

void talkSessionViewController::openAgentChat(const std::string& name) {
  auto emp = store::uVarloDAO::getDatabase().getEmpInfoByEmpName(name);
  if (!emp) {
    foundation::LogUtil::debug("openAgentChat: no colleague is named " + name);
    return;
  }
  const std::string id = std::to_string(emp->emp_id);
  ui::NavigationController* nav = navigationController();
  if (nav && nav->topViewController() == this && convId == id) return;
  talkType = kTalkTypeSingle;
  titleStr = emp->storedEmpName();
  needUpdateTag = true;
  convId = id;
  convEmps = {emp};
  // The robot's chat gives way: the conversation list shows this screen
  // again with the agent's chat, and the organisation screen ends its search.
  auto self = shared_from_this();
  if (nav) nav->popViewController(false);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post("BACK_TO_CONTACTVIEW_FROM_ROBOT", platform::Value::object(self));
  center.post("BACK_TO_CONTACTVIEW_FROM_NEWORG");
}

void talkSessionViewController::addOneRecord(const std::shared_ptr<store::ConvRecord>& record, bool scrollToEnd) {
  if (!record) {
    foundation::LogUtil::debug("addOneRecord: no record to add");
    return;
  }
  convRecordArray.push_back(record);
  if (isViewLoaded()) showRecords();
  if (!chatTableView) return;
  chatTableView->reloadData();
  if (!scrollToEnd) return;
  const std::size_t sections = chatTableView->numberOfSections();
  if (sections == 0) return;
  const std::size_t rows = chatTableView->numberOfRowsInSection(sections - 1);
  if (rows == 0) return;
  chatTableView->scrollToRow(ui::IndexPath::forRow(rows - 1, sections - 1), ui::TableViewScrollPosition::Bottom, true);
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
  static_cast<ChatScreenState&>(*this) = ChatScreenState();
  tulveConvRecord = nullptr;
  sendTulveMsgOnAppear = false;
  forwardFileSender_ = nullptr;
  fileUploader_ = nullptr;
  platform::NotificationCenter::defaultCenter().removeObserver(&textsAwaitingGroup_);
  textsAwaitingGroup_.clear();
  forgetChangedConvs();
}

}  // namespace chat
