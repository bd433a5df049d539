/*
 * Runs the chat screen's message modes, its recall and voice-to-text actions, and the short tips
 * shown after forwarding or collecting. Most of the state it works on lives in the screen object:
 * receiptMsgFlag, editRecord, convRecordArray and the receipt bar. A menu entry passes through
 * performAction, which checks the rule again and then acts on editRecord. Recall is a round trip:
 * msgRecallAction raises the loading view and sends, and processRecallMsgResult closes the view
 * when the answer arrives, so observeWhileShown has to be in force by then. The two timers and the
 * observer hold a plain pointer to this object and are cut off in the destructor.
 */
#include "chat/chat_modes.h"

#include <string>
#include <vector>

#include "broadcast/pin_bar.h"
#include "broadcast/receipt_dao.h"
#include "chat/audio_to_text_view.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_message_table.h"
#include "chat/chat_transfers.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/incoming_features.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/uvarlo_config.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "message/voice/audio_txt_dao.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo_user.h"

namespace chat {

namespace ui = platform::ui;

namespace {

using foundation::StringUtil::getLocalizableString;

// Compared with the event's cmdId in processRecallMsgResult; another value there closes the
// loading view and does nothing more.
constexpr int kRecallDone = 200;
constexpr int kRecallRefused = 201;
constexpr int kRecallTimedOut = 202;
// The collect and forward tips stay this long.
constexpr double kTransferTipSeconds = 1.0;
constexpr double kCollectTipSeconds = 1.5;

}  // namespace

ChatModes::ChatModes(talkSessionViewController& screen)
    : screen_(screen) {}

// The observer block and both timer blocks capture this without owning it, so they must be cut off
// here; one firing later would use a destroyed object.
ChatModes::~ChatModes() {
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
  if (flashTimer_) flashTimer_->invalidate();
  if (tipTimer_) tipTimer_->invalidate();
}

// ---------------- message modes ----------------

bool ChatModes::supportDavediMsg(std::int32_t talkType) {
  return talkType == kTalkTypeSingle || talkType == kTalkTypeGroup || talkType == kTalkTypeMassMessage;
}

bool ChatModes::supportDavediMsg() const { return supportDavediMsg(screen_.talkType); }

// A missing user record leaves the right false. ChatPanels::functionFacts reads isCanHundred from
// the screen, so the YHBY key depends on this having run.
void ChatModes::loadRights() {
  auto user = store::uVarloUser::getDatabase();
  screen_.isCanHundred = user && user->isCanHundred();
}

namespace {

// The group name button is hidden even when the screen has no receipt bar. The bar is raised to
// the front after it is unhidden, so that other subviews of the screen do not cover it.
void modesShowBar(talkSessionViewController& screen, const std::string& title) {
  screen.inputBar().hideModifyGroupNameButton();
  auto& bar = screen.receiptModeBar;
  if (!bar) return;
  bar->setTitle(title);
  bar->setHidden(false);
  if (auto root = screen.view()) root->bringSubviewToFront(bar.get());
}

}  // namespace

void ChatModes::switchReceiptMsgMode() {
  modesShowBar(screen_, foundation::StringUtil::getAppLocalizableString("change_conv_status_to_normal_1"));
  broadcast::ReceiptMsgUtil::getUtil().hidePinMsgButton();
  // Only a mode of 2 or more (read confirmation) flashes: from YHBY the
  // switch is a change, not a repeat.
  if (screen_.receiptMsgFlag >= 2) flashReceiptBar();
  // Set after the flash test above, which needs the old mode. From mode 1 the first press only
  // changes the mode to 100; a second press finds 100 and flashes.
  screen_.receiptMsgFlag = kReceiptModeReadConfirm;
}

// The old mode is tested before it is overwritten, as in switchReceiptMsgMode. Unlike that switch,
// this one also writes the mode as the conversation's status.
void ChatModes::switchYHBYMsgMode() {
  modesShowBar(screen_, getLocalizableString("change_conv_status_to_normal_0"));
  if (screen_.receiptMsgFlag == kReceiptModeYhby) flashReceiptBar();
  screen_.receiptMsgFlag = kReceiptModeYhby;
  broadcast::ReceiptDAO::getDataBase().setConvStatus(screen_.convId, kReceiptModeYhby);
}

void ChatModes::flashReceiptBar() {
  if (screen_.receiptModeBar) {
    screen_.receiptModeBar->setBackgroundColor(talkSessionUtil::getHLBgColorOfReceiptModelColor());
  }
  // A repeated press drops the pending reset, so the highlight lasts the full time from the latest
  // press instead of being ended by the earlier timer.
  if (flashTimer_) flashTimer_->invalidate();
  flashTimer_ = platform::Timer::schedule(kReceiptBarFlashSeconds, false,
                                         [this](platform::Timer&) { screen_.resetReceiptButton(); });
}

// Answered from the timer, not from the bar's colour: true from the moment flashReceiptBar
// schedules the reset for as long as that timer stays valid.
bool ChatModes::isReceiptBarFlashing() const { return flashTimer_ && flashTimer_->isValid(); }

// ---------------- recall ----------------

bool ChatModes::canRecall(const store::ConvRecord& record) const {
  if (!foundation::uVarloConfig::getConfig().supportRecallMsg()) return false;
  if (screen_.talkType == kTalkTypeServiceAccount) return false;
  if (record.msg_flag != 0 || record.send_flag != 1 || record.msg_type == store::kMsgTypeGroupInfo) return false;
  if (record.isRaZevuMsg()) return false;
  // msg_time is converted to a number and compared in seconds. With msg_time 1000, a clock of 1180
  // gives age 180 and recall is offered; at 1181 the age is 181 and it is not.
  const std::int64_t age = connection::conn::getConn().getCurrentTime() - platform::Value(record.msg_time).longLongValue();
  return age < kRecallWindowSeconds;
}

void ChatModes::msgRecallAction() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("msg_recalling"));
  // Rows read for the screen may not carry the chat's kind.
  if (screen_.talkType == kTalkTypeSingle || screen_.talkType == kTalkTypeGroup) record->conv_type = screen_.talkType;
  auto* features = connection::incomingFeatures();
  // Having no features object and failing to send end the same way. After a successful send the
  // loading view stays up on purpose, until processRecallMsgResult hides it.
  if (!features || !features->msgConn().recallMsg(*record)) {
    foundation::LogUtil::debug("msgRecallAction: the recall was not sent");
    foundation::UserTipsUtil::hideLoadingView();
  }
}

void ChatModes::processRecallMsgResult(const platform::Notification& n) {
  // Done before any of the early returns, so that a result without a usable event or for a row no
  // longer shown still closes the loading view.
  foundation::UserTipsUtil::hideLoadingView();
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  switch (event->cmdId()) {
    case kRecallDone: {
      const std::string msgId = event->info() ? (*event->info())["RECALL_MSG_ID"].stringValue() : std::string();
      if (msgId.empty()) return;
      const std::int32_t index = screen_.getArrayIndexByMsgId(platform::Value(msgId).intValue());
      if (index < 0) return;
      // The stored record is read again because the recall changed it in the database; without one
      // the shown row is left as it was.
      auto fresh = screen_.messageTable().getConvRecordByMsgId(msgId);
      if (!fresh) return;
      auto& slot = screen_.convRecordArray[static_cast<std::size_t>(index)];
      // The row keeps its place in time.
      if (slot) fresh->isTimeDisplay = slot->isTimeDisplay;
      slot = fresh;
      // Table rows run one ahead of convRecordArray: the record at index 4 is redrawn as row 5.
      screen_.reloadRow(index + 1);
      return;
    }
    case kRecallRefused:
      foundation::UserTipsUtil::showAlert(getLocalizableString("msg_recall_fail"), true);
      return;
    case kRecallTimedOut:
      foundation::UserTipsUtil::showAlert(getLocalizableString("msg_recall_timeout"), true);
      return;
    default:
      return;
  }
}

// ---------------- voice to text ----------------

bool ChatModes::canConvertAudio(const store::ConvRecord& record) const {
  return record.msg_type == store::kMsgTypeRecord && foundation::uVarloConfig::getConfig().supportAudioToTxt();
}

void ChatModes::audioToTxtAction() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  ui::Window* window = ui::Window::keyWindow();
  if (!window) return;
  auto& texts = message::AudioTxtDAO::getDatabase();
  // Decides between the two paths: a stored text is shown without any upload, and only an
  // unconverted voice goes on to the recogniser.
  const bool converted = texts.isExistAudioTxt(record->conv_id, record->msgId);
  // One view at a time.
  AudioToTextView::removeFromKeyWindow();
  auto view = AudioToTextView::make(window->bounds());
  window->addSubview(view);
  if (converted) {
    view->showText(texts.getMessage(record->conv_id, record->msgId).value_or(AudioToTextView::kStoredTextMissing));
    return;
  }
  // The converting state comes before the upload, so an upload refused at once can replace it with
  // the failure text and not be overwritten by it.
  view->showConverting(record->msgId);
  // A voice whose file cannot be sent never gets an answer.
  if (!ChatTransfers::shared().uploadFileForAudioToTxt(record)) view->showFailure();
}

void ChatModes::romoveAudioToTxtViewAction() { AudioToTextView::removeFromKeyWindow(); }

void ChatModes::cancelAudioToTxtViewAction() {
  // The indicator is stopped first, while the view can still be found in the key window.
  if (auto* view = AudioToTextView::inKeyWindow()) view->txtLoadingTxt().stopAnimating();
  AudioToTextView::removeFromKeyWindow();
}

// ---------------- tips ----------------

void ChatModes::showForwardTips() { foundation::UserTipsUtil::showForwardTips(); }

void ChatModes::showMyCollectTips(const std::string& text) { foundation::UserTipsUtil::showForwardTips(text); }

void ChatModes::dismissLoadingView() { foundation::UserTipsUtil::hideLoadingView(); }

// May be called from any thread; the caller waits until the tip is up. tipTimer_ is shared with
// showCollectTips, so a newer tip cancels the older one's hiding: a forward tip at 0 s followed by
// a collect tip at 0.5 s is hidden at 2.0 s, not cut short at 1.0 s.
void ChatModes::showTransferTips() {
  platform::runOnMainAndWait([this] {
    showForwardTips();
    if (tipTimer_) tipTimer_->invalidate();
    tipTimer_ = platform::Timer::schedule(kTransferTipSeconds, false, [this](platform::Timer&) { dismissLoadingView(); });
  });
}

void ChatModes::showCollectTips(const std::string& text) {
  platform::runOnMainAndWait([this, text] {
    showMyCollectTips(text);
    if (tipTimer_) tipTimer_->invalidate();
    tipTimer_ = platform::Timer::schedule(kCollectTipSeconds, false, [this](platform::Timer&) { dismissLoadingView(); });
  });
}

// ---------------- the message menu's two entries ----------------

bool ChatModes::canPerformAction(std::string_view action) const {
  // Without a chosen record no entry applies, and an unknown action name is refused, so this can
  // be asked about actions that belong to others.
  const RecordPtr& record = screen_.editRecord;
  if (!record) return false;
  if (action == kMenuActionRecall) return canRecall(*record);
  if (action == kMenuActionAudioToTxt) return canConvertAudio(*record);
  return false;
}

bool ChatModes::performAction(std::string_view action) {
  // Checked again at the tap because time passes while the menu is open: a message 179 s old when
  // it opened is refused if tapped 3 s later. A true result means the action was started, not that
  // it succeeded.
  if (!canPerformAction(action)) return false;
  if (action == kMenuActionRecall) msgRecallAction();
  if (action == kMenuActionAudioToTxt) audioToTxtAction();
  return true;
}

// ---------------- screen life ----------------

void ChatModes::observeWhileShown() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removing first keeps a repeated call from registering twice, which would handle one recall
  // result two times. The address of observerKey_ identifies the registration; its value is not
  // used.
  center.removeObserver(&observerKey_);
  center.addObserver(&observerKey_, foundation::RECALL_MSG_RESULT, {},
                     [this](const platform::Notification& n) { processRecallMsgResult(n); });
}

void ChatModes::stopObservingWhileShown() {
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
}

// Clears only what this class holds, the observer and the timers; the mode and the bar belong to
// the screen and stay as they are.
void ChatModes::resetForTesting() {
  stopObservingWhileShown();
  if (flashTimer_) flashTimer_->invalidate();
  flashTimer_.reset();
  if (tipTimer_) tipTimer_->invalidate();
  tipTimer_.reset();
}

}  // namespace chat
