/*
 * Runs the process's one chat screen and passes the work to its parts: table, events, input bar,
 * sender, modes, message menu and selection. An opener sets the conversation, for instance through
 * setOpenArguments, whose needUpdateTag makes the next viewWillAppear drop the old records before
 * loading. The table calls back through the host callbacks set in the constructor.
 * viewWillDisappear ends what runs while the chat is visible, and removeConvNotification ends the
 * observers that outlast it. File transfers and forwarding go to the shared ChatTransfers unless a
 * handler is installed, and photos go to one process-wide uploader.
 */
#include "chat/talk_session_view_controller.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

#include "chat/chat_events.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_location.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_modes.h"
#include "chat/chat_pictures.h"
#include "chat/chat_selection.h"
#include "chat/chat_sender.h"
#include "chat/chat_transfers.h"
#include "chat/render/talk_session_util.h"

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

// The shared_ptr itself sits on the heap and is not deleted, so the screen's destructor does not
// run at process exit. Every caller gets the same screen, with whatever state the last chat left
// in it.
std::shared_ptr<talkSessionViewController> talkSessionViewController::getTalkSession() {
  // Lives for the process: openers and the private-chat tick hold on to it.
  static auto* instance = new std::shared_ptr<talkSessionViewController>(
      std::make_shared<talkSessionViewController>(Tag{}));
  return *instance;
}

// The parts receive a reference to a controller that is still being built, so their constructors
// must not rely on the host callbacks: those are set in the body, after every part exists.
talkSessionViewController::talkSessionViewController(Tag)
    : table_(std::make_shared<ChatMessageTable>(*this)),
      events_(std::make_unique<ChatEvents>(*this)),
      inputBar_(std::make_unique<ChatInputBar>(*this)),
      sender_(std::make_unique<ChatSender>(*this)),
      modes_(std::make_unique<ChatModes>(*this)),
      messageMenu_(std::make_unique<ChatMessageMenu>(*this)),
      selection_(std::make_unique<ChatSelection>(*this)) {
  auto& host = table_->host();
  // The callbacks capture this without owning it, which holds because the table belongs to the
  // screen. They look up sender_ and inputBar_ when called, not when set.
  host.screen = [this]() -> ui::ViewController* { return this; };
  // The result is kept in clickSent_ because the callback returns nothing; sendRobotChoice reads
  // it from there.
  host.sendMessageClick = [this] { clickSent_ = sender_->sendMessage_Click(); };
  host.sendForwardFileMsg = [this](const RecordPtr& record) { sendForwardFileMsg(record); };
  host.prepareUploadFileWithFileRecord = [this](const RecordPtr& record) { prepareUploadFileWithFileRecord(record); };
  host.initTitle = [this] { initTitle(); };
  host.setRightBtn = [this] { setRightBtn(); };
  // The bar is fitted to the draft first, and the frames are calculated last, from the sizes that
  // result.
  host.relayoutInput = [this] {
    inputBar_->fitToDraft();
    inputBar_->setFooterView();
    reCalculateFrame();
  };
}

// Defaulted here, where the part headers are included: a unique_ptr needs the complete type to
// delete what it holds.
talkSessionViewController::~talkSessionViewController() = default;

// Ends the observers that viewWillDisappear leaves running. A chat merely covered by another
// screen keeps them; one that is left for good needs this call as well.
void talkSessionViewController::removeConvNotification() {
  // The hidden chat stops following its conversation and late user
  // information; its next showing observes them again.
  events_->stopObservingConversation();
  inputBar_->removeLongLivedObservers();
  isHaveBeingHere = false;
}

// Runs once for the view, and as the screen serves one chat after another, what is built here is
// reused for all of them. State of a single conversation belongs in viewWillAppear.
void talkSessionViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  auto table = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  table->setBackgroundColor(ui::Color::clearColor());
  // The table part gets its view before initControls and addSelection-bar work begins, so the
  // later steps find it attached.
  table_->attach(table);
  messageMenu_->attachMessagePress(*table);
  view()->addSubview(table);
  // ---- input bar ----
  inputBar_->initControls();
  selection_->addBottomBar();
  // ---- screen frame ----
  buildFrameViews();
}

// Runs at every showing, also on return from a screen that covered the chat, so each step must
// stand being repeated. viewWillDisappear is its counterpart.
void talkSessionViewController::viewWillAppear(bool) {
  // ---- screen frame: the steps run in this order ----
  // The chat takes the whole screen, however it was opened: the status bar
  // a picture viewer hid comes back with the navigation bar.
  ui::Screen::setStatusBarHidden(false);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  foundation::UIAdapterUtil::hideTabBar(*this);
  // Set when another conversation was opened. The old rows go before anything below can show them;
  // a plain return to the same chat skips this and keeps its records.
  if (needUpdateTag) {
    convRecordArray.clear();
    initYhby();
  }
  startPresenceQuery();
  // Both flags start afresh at each showing; backFlag may still be set from leaving a service
  // account chat.
  sendMsgEnable = true;
  backFlag = false;
  initObserver();
  initRcvFlagView();
  initBar();
  curRecordPath.clear();
  initConversation();
  // Comes after initConversation, so that the send state is judged for the conversation now shown.
  sender_->sendEnable();
  // ---- sending: the indicator only for a group of this chat ----
  sender_->chatWillAppear();
  // The right buttons, the records (the table's refresh), then the title:
  // the refresh sets the right buttons first, so they are built once.
  initData();
  // ---- input bar ----
  inputBar_->screenWillAppear();
  // ---- screen frame ----
  setChatBackground();
  // ---- location: the hidden map hears of every appearance ----
  ChatLocation::initMapView(*view());
}

// Also runs when the chat is only covered, so nothing here may discard the conversation itself:
// the draft is saved and the records stay.
void talkSessionViewController::viewWillDisappear(bool) {
  // ---- screen frame ----
  stopPresenceQuery();
  // Removed and forgotten together; a pointer kept after the removal would stand for a view no
  // longer on the screen.
  if (listenModeView) listenModeView->removeFromSuperview();
  listenModeView = nullptr;
  if (noAlarmView) noAlarmView->removeFromSuperview();
  noAlarmView = nullptr;
  if (talkType == kTalkTypeServiceAccount) backFlag = true;
  // ---- events, paging, drafts ----
  events_->stopObservingWhileShown();
  // events_ and modes_ each keep observers for the time the chat is visible, and both have to be
  // told to stop.
  modes_->stopObservingWhileShown();
  table_->saveDraft();
  // ---- input bar ----
  inputBar_->screenWillDisappear();
  // ---- pictures: however the chat goes (popped, covered, another tab, a
  // dismissed presentation), no row shows the thumbnails still waiting; the
  // rows fetch again when they show ----
  ChatPictures::shared()->cancelThumbnailFetches();
}

void talkSessionViewController::viewDidAppear(bool) {
  if (!sendTulveMsgOnAppear) return;
  // Cleared before sending, so one request gives one attempt: coming back to the chat later does
  // not send the message again, even if this attempt fails.
  sendTulveMsgOnAppear = false;
  sendMsgFromTulve();
}

void talkSessionViewController::loadRecentRecords() { table_->getRecordsByConvId(); }

// ---- events, paging, drafts ----
void talkSessionViewController::handleCmd(const platform::Notification& n) { events_->handleCmd(n); }
void talkSessionViewController::displayMsg(const std::string& msgId) { events_->displayMsg(msgId); }
void talkSessionViewController::getRecordsByConvId() { table_->getRecordsByConvId(); }
void talkSessionViewController::getHistoryRecord() { table_->getHistoryRecord(); }
void talkSessionViewController::hideLoadingCell() { table_->hideLoadingCell(); }
void talkSessionViewController::initDraft() { table_->initDraft(); }
void talkSessionViewController::scrollToEnd() { table_->scrollToEnd(); }
void talkSessionViewController::updateStatus(const std::string& msgId, const std::string& status) {
  table_->updateStatus(msgId, status);
}
void talkSessionViewController::reloadRow(std::int32_t n) { table_->reloadRow(n); }

// Goes straight to the table, whereas reloadTableData further down is routed through the input bar
// part.
void talkSessionViewController::reloadShownRows() { table_->reloadTableViewData(); }

// Reports whether the choice led to a sent message. The table handles the click and reaches the
// sender through the sendMessageClick callback, which leaves its result in clickSent_.
bool talkSessionViewController::sendRobotChoice(const std::string& choice, bool isAgent) {
  foundation::LogUtil::debug("sendRobotChoice: " + choice + (isAgent ? " (a human agent)" : ""));
  // Reset first: if the click never reaches the callback, the answer must be false and not the
  // result of an earlier choice.
  clickSent_ = false;
  table_->robotClick(choice, isAgent);
  return clickSent_;
}

void talkSessionViewController::addOneRecord(const std::shared_ptr<store::ConvRecord>& record, bool scrollToEnd) {
  table_->addOneRecord(record, scrollToEnd);
}

namespace {

// Passes a record to an installed handler; a null record is logged and dropped, so handlers need
// not expect one. The text in what names the calling method in the log.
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
  // Without an installed handler the shared ChatTransfers takes the record as it is, null
  // included; the check in handOver covers the handler's path.
  if (!forwardFileSender_) return ChatTransfers::shared().sendForwardFileMsg(record);
  handOver(forwardFileSender_, record, "sendForwardFileMsg");
}

void talkSessionViewController::prepareUploadFileWithFileRecord(const std::shared_ptr<store::ConvRecord>& record) {
  // The same choice as for forwarded files, but with a handler of its own: installing one does not
  // redirect the other.
  if (!fileUploader_) return ChatTransfers::shared().prepareUploadFileWithFileRecord(record);
  handOver(fileUploader_, record, "prepareUploadFileWithFileRecord");
}

// This and the three calls below act on the shared ChatTransfers and use none of this screen's own
// state.
bool talkSessionViewController::saveForwardMsg() { return ChatTransfers::shared().saveForwardMsg(); }
void talkSessionViewController::sendForwardMsg() { ChatTransfers::shared().sendForwardMsg(); }
bool talkSessionViewController::saveFileAssistantForwardMsgsArray(const std::vector<RecordPtr>& records) {
  return ChatTransfers::shared().saveFileAssistantForwardMsgsArray(records);
}
void talkSessionViewController::openRecentContacts() { ChatTransfers::shared().openRecentContacts(); }

// First half of sending a prepared message: it stores the text as the user's own record and puts
// that record in place of the prepared one. sendMsgFromTulve does the second half and needs the id
// given here.
bool talkSessionViewController::saveMsgFromTulve() {
  // A body of nothing but white space counts as empty. The trim is only for this test; the body is
  // stored with its spaces.
  if (!tulveConvRecord || foundation::StringUtil::trimString(tulveConvRecord->msg_body).empty()) {
    foundation::LogUtil::debug("saveMsgFromTulve: no message to store");
    return false;
  }
  // A reference into the record that tulveConvRecord owns, so it must not be used once that
  // pointer is replaced below.
  const auto& prepared = *tulveConvRecord;
  // Both conditions are needed: a private-looking id in any other conversation type is stored with
  // receipt flag 0, like an ordinary message.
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
  // On failure the prepared record stays in tulveConvRecord, so the store can be tried again.
  if (!record) return false;
  tulveConvRecord = std::move(record);
  return true;
}

bool talkSessionViewController::sendMsgFromTulve() {
  // A msgId of 0 marks a record that was prepared but not stored. Sending it would leave nothing
  // in the store for the send state to refer to, so saveMsgFromTulve has to succeed first.
  if (!tulveConvRecord || tulveConvRecord->msgId == 0) {
    foundation::LogUtil::debug("sendMsgFromTulve: no stored message to send");
    return false;
  }
  return sendTextMsg(tulveConvRecord);
}

// ---- input bar (ChatInputBar) ----
void talkSessionViewController::initControls() { inputBar_->initControls(); }
void talkSessionViewController::refreshViews() { inputBar_->refreshViews(); }
void talkSessionViewController::showAndHideRecordBtn() { inputBar_->showAndHideRecordBtn(); }
void talkSessionViewController::reCalculateFrame() { inputBar_->reCalculateFrame(); }
void talkSessionViewController::setTextViewFrame(const ui::Rect& frame) { inputBar_->setTextViewFrame(frame); }
double talkSessionViewController::getReplyMsgLabelHeight() const { return inputBar_->getReplyMsgLabelHeight(); }
// Needs no screen: the height comes from a static method of the input bar, unlike the reply
// label's height above.
double talkSessionViewController::getSelfViewHeight() { return ChatInputBar::getSelfViewHeight(); }
void talkSessionViewController::cancelReplyMessage() { inputBar_->cancelReplyMessage(); }
void talkSessionViewController::cancelSomeStatus() { inputBar_->cancelSomeStatus(); }
// The comparison needs the id still in convId, so it comes before the input bar receives the new
// one. Setting the same id again leaves waiting thumbnails alone.
void talkSessionViewController::setConvId(const std::string& id) {
  // Another conversation in the shown screen: the replaced one's rows go.
  if (id != convId) ChatPictures::shared()->cancelThumbnailFetches();
  inputBar_->setConvId(id);
}
void talkSessionViewController::loadFaceArray() { inputBar_->loadFaceArray(); }
void talkSessionViewController::prepareFaceArray() { inputBar_->prepareFaceArray(); }
void talkSessionViewController::initModifyGroupNameButton() { inputBar_->initModifyGroupNameButton(); }
void talkSessionViewController::showModifyGroupNameButton() { inputBar_->showModifyGroupNameButton(); }
void talkSessionViewController::hideModifyGroupNameButton() { inputBar_->hideModifyGroupNameButton(); }
void talkSessionViewController::displayModifyGroupNameButton() { inputBar_->displayModifyGroupNameButton(); }
void talkSessionViewController::empStatusChange(const platform::Notification& n) { inputBar_->empStatusChange(n); }
void talkSessionViewController::processGetUserInfoFromBQ(const platform::Notification& n) {
  inputBar_->processGetUserInfoFromBQ(n);
}
void talkSessionViewController::reloadTableData() { inputBar_->reloadTableData(); }

// ---- sending (ChatSender) ----
bool talkSessionViewController::sendMessage_Click() { return sender_->sendMessage_Click(); }
bool talkSessionViewController::sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                                            const std::string& fileName, const std::optional<std::string>& oldMsgId) {
  return sender_->sendMessage(msgType, message, fileSize, fileName, oldMsgId);
}
std::optional<std::string> talkSessionViewController::addMediaRecord(std::int32_t msgType, const std::string& body,
                                                                     std::int32_t fileSize, const std::string& fileName,
                                                                     std::int32_t receiptMsgFlag) {
  return sender_->addMediaRecord(msgType, body, fileSize, fileName, receiptMsgFlag);
}
std::optional<std::string> talkSessionViewController::addMediaRecord(std::int32_t msgType, const std::string& body,
                                                                     std::int32_t fileSize, const std::string& fileName) {
  return sender_->addMediaRecord(msgType, body, fileSize, fileName);
}
bool talkSessionViewController::displayAndUploadLongMsg(const std::string& text) {
  return sender_->displayAndUploadLongMsg(text);
}
void talkSessionViewController::addAndDisplayTextMessage(const std::string& text, std::int32_t msgId) {
  sender_->addAndDisplayTextMessage(text, msgId);
}
void talkSessionViewController::clearUpText() { sender_->clearUpText(); }
void talkSessionViewController::sendEnable() { sender_->sendEnable(); }
void talkSessionViewController::createSingleConversation() { sender_->createSingleConversation(); }
// Null when the row could not be stored, which saveMsgFromTulve relies on. The who text names the
// caller. The row is taken by value and moved on, so callers can pass a temporary.
RecordPtr talkSessionViewController::storeOwnRecord(platform::Dictionary row, std::int32_t convType,
                                                    const std::string& who) {
  return ChatSender::storeOwnRecord(std::move(row), convType, who);
}
bool talkSessionViewController::sendTextMsg(const RecordPtr& record) { return sender_->sendTextMsg(record); }

// Opens the screen from named arguments. All that can be refused, unknown keys and unknown
// employees, is checked before the first member changes, so a failed call leaves the current chat
// as it was. A key that is absent keeps its earlier value, except that convEmps without convId
// clears convId.
platform::Status talkSessionViewController::setOpenArguments(const platform::Dictionary& arguments) {
  static constexpr const char* kKeys[] = {"convId", "titleStr", "talkType", "fromType", "last_msg_id", "convEmps"};
  for (const auto& [key, value] : arguments) {
    // An unknown key is an error rather than ignored, so a misspelt name shows up at once. A new
    // argument has to be added to kKeys and to the message below.
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      return platform::Status::invalidArgument("unknown argument " + key +
                                               " (convId, titleStr, talkType, fromType, last_msg_id, convEmps)");
  }
  // convEmps: employee ids joined by ","; without convId the screen finds or
  // creates the conversation of these members, as the member picker has it.
  std::vector<std::shared_ptr<store::Emp>> members;
  if (arguments.contains("convEmps")) {
    const std::string ids = arguments.stringForKey("convEmps");
    std::size_t start = 0;
    // The bound is <= so that the piece after a last comma is looked at too. "12,15" gives 12 from
    // start 0 and 15 from start 3, then start is 6, past the size of 5, and the loop ends. "12,"
    // and an empty text both yield an empty piece and are refused.
    while (start <= ids.size()) {
      // find returns npos when no comma is left; min turns that into the end of the text, which
      // also keeps end + 1 from wrapping round to 0.
      const std::size_t end = std::min(ids.find(',', start), ids.size());
      const std::string id = foundation::StringUtil::trimString(ids.substr(start, end - start));
      // Pieces are trimmed, so "12, 15" works. An empty piece skips the store and is reported like
      // an unknown id.
      auto emp = id.empty() ? nullptr : store::uVarloDAO::getDatabase().getEmpInfo(id);
      if (!emp) return platform::Status::invalidArgument("convEmps: no employee \"" + id + "\"");
      members.push_back(std::move(emp));
      start = end + 1;
    }
  }
  // Goes through setConvId rather than a plain assignment, so that thumbnails waiting for the
  // replaced chat are cancelled and the input bar learns of the change.
  if (arguments.contains("convId")) setConvId(arguments.stringForKey("convId"));
  if (arguments.contains("titleStr")) titleStr = arguments.stringForKey("titleStr");
  if (arguments.contains("talkType")) talkType = arguments.intForKey("talkType");
  if (arguments.contains("fromType")) fromType = arguments.intForKey("fromType");
  if (arguments.contains("last_msg_id")) last_msg_id = arguments.intForKey("last_msg_id");
  if (arguments.contains("convEmps")) {
    convEmps = std::move(members);
    // An id left from the last chat would otherwise open that conversation instead of the one for
    // these members.
    if (!arguments.contains("convId")) convId.clear();
  }
  // Tells the next viewWillAppear to drop the records on hand, even when the arguments name the
  // same conversation again.
  needUpdateTag = true;
  return platform::Status::ok();
}

void talkSessionViewController::resetForTesting() {
  // The state starts afresh; the views built once with the screen's view
  // (the table, the input bar's, the frame's) stay.
  ChatScreenState fresh;
  // Moves a view or a layout number into the fresh state. Whatever is not listed falls back to its
  // default, so a new view that is built once must be added here, or it is lost after the first
  // reset.
  auto keep = [](auto& to, auto& from) { to = std::move(from); };
  keep(fresh.chatTableView, chatTableView);
  keep(fresh.loadingIndic, loadingIndic);
  keep(fresh.messageTextField, messageTextField);
  keep(fresh.textView, textView);
  keep(fresh.messageLabel, messageLabel);
  keep(fresh.footerView, footerView);
  keep(fresh.subfooterView, subfooterView);
  keep(fresh.talkButton, talkButton);
  keep(fresh.pressButton, pressButton);
  keep(fresh.iconButton, iconButton);
  keep(fresh.picButton, picButton);
  keep(fresh.muneButton, muneButton);
  keep(fresh.menuView, menuView);
  keep(fresh.tableBackGroudButton, tableBackGroudButton);
  keep(fresh.tableBackGroudButtonForHiddenSubMenu, tableBackGroudButtonForHiddenSubMenu);
  keep(fresh.popover, popover);
  keep(fresh.messageTextField_x, messageTextField_x);
  keep(fresh.messageTextField_width, messageTextField_width);
  keep(fresh.record_x, record_x);
  keep(fresh.messageParsex, messageParsex);
  keep(fresh.backButton, backButton);
  keep(fresh.addButton, addButton);
  keep(fresh.telButton, telButton);
  keep(fresh.receiptModeBar, receiptModeBar);
  keep(fresh.chatBackgroundView, chatBackgroundView);
  // Assigns only the ChatScreenState part of the screen. The parts and the members declared in
  // this class are untouched, which is why they are reset one by one below.
  static_cast<ChatScreenState&>(*this) = std::move(fresh);
  // The kept table starts at its top, wherever the last chat left it.
  if (chatTableView) chatTableView->setContentOffset(ui::Point(0, 0));
  if (receiptModeBar) receiptModeBar->setHidden(true);
  presence_ = nullptr;
  tulveConvRecord = nullptr;
  sendTulveMsgOnAppear = false;
  // With both handlers empty, forwarded files and uploads go to the shared ChatTransfers again.
  forwardFileSender_ = nullptr;
  fileUploader_ = nullptr;
  sender_->resetForTesting();
  messageMenu_->resetForTesting();
  if (auto* bar = selection_->bottomToolBar()) bar->setHidden(true);
  // Both groups of observers go, since a test may end without the chat having been hidden or left.
  events_->stopObservingWhileShown();
  events_->stopObservingConversation();
  // Texts queued for measuring run now, under this test's measurer, not
  // under the next one's.
  talkSessionUtil::waitForPremeasures();
}

// ---- pictures ----
namespace {
// Kept inside a function, so it is made on first use, and it is ready even if an uploader is
// installed while other static objects are still being set up.
std::mutex& manyPicsUploaderMutex() {
  static std::mutex m;
  return m;
}
// One slot for the process. The returned reference must be used only while the mutex is held.
talkSessionViewController::ManyPicsUploader& manyPicsUploaderSlot() {
  static talkSessionViewController::ManyPicsUploader slot;
  return slot;
}
}  // namespace

// Replaces the uploader for every later call; an empty function removes it, and uploadManyPics
// then takes its unavailable path.
void talkSessionViewController::setManyPicsUploader(ManyPicsUploader uploader) {
  std::lock_guard<std::mutex> lock(manyPicsUploaderMutex());
  manyPicsUploaderSlot() = std::move(uploader);
}

// Returns a copy, which stays callable after another uploader has been installed.
talkSessionViewController::ManyPicsUploader talkSessionViewController::manyPicsUploader() {
  std::lock_guard<std::mutex> lock(manyPicsUploaderMutex());
  return manyPicsUploaderSlot();
}

void talkSessionViewController::uploadManyPics(const std::vector<std::shared_ptr<message::WoALAsset>>& assets) {
  ManyPicsUploader uploader;
  {
    // The lock covers the copy only. Called under it, an uploader that installs another one would
    // lock the same std::mutex twice, and a long upload would hold up every other caller.
    std::lock_guard<std::mutex> lock(manyPicsUploaderMutex());
    uploader = manyPicsUploaderSlot();
  }
  if (!uploader) {
    foundation::LogUtil::debug("uploadManyPics: no picture uploader installed; " + std::to_string(assets.size()) +
                               " photos not sent");
    // End the picker's wait as a finished upload would (its loading view
    // blocks every touch) and say why nothing was sent; the photos stay in
    // the album.
    foundation::UserTipsUtil::showAlert(
        foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_send_unavailable"));
    platform::NotificationCenter::defaultCenter().post(message::kUploadPicFinishedNotification);
    return;
  }
  uploader(assets);
}

void talkSessionViewController::showCanNotAccessPhotos() {
  foundation::UserTipsUtil::showAlert(
      foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_no_access"));
}
// ---- end pictures ----

// ---- location ----
void talkSessionViewController::getPosition() {
  // Without a navigation controller nothing happens, and the map screen is not even made. It is
  // created by its registered name, so this code needs no header for it.
  if (auto* nav = navigationController()) nav->pushViewController(ui::makeScreen("sendMapViewController"), true);
}

void talkSessionViewController::setConvStatusToNormal() {
  // Nothing is stored: a stored receipt mode comes back at the next opening.
  if (receiptModeBar) receiptModeBar->setHidden(true);
  // The flag and the bar change together: the bar shows the mode, and the flag is the mode itself.
  receiptMsgFlag = kReceiptModeNormal;
}
// ---- end location ----

}  // namespace chat
