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

constexpr int kRecallDone = 200;
constexpr int kRecallRefused = 201;
constexpr int kRecallTimedOut = 202;
// The collect and forward tips stay this long.
constexpr double kTransferTipSeconds = 1.0;
constexpr double kCollectTipSeconds = 1.5;
// The menu shows a moment after the press, once the screen owns it.
constexpr double kMenuShowDelay = 0.05;
// Bubble tags of a message cell: the bubble, and the one shown when it hides.
constexpr int kModesBubbleTag = 204;
constexpr int kModesBubbleAltTag = 205;

}  // namespace

// An invisible view on the chat screen that owns the message menu: the edit
// menu asks it which entries it can run and hands it the chosen one.
class ChatModes::MenuResponder : public ui::View {
 public:
  explicit MenuResponder(ChatModes& modes) : ui::View(ui::Rect(0, 0, 1, 1)), modes_(modes) {
    setUserInteractionEnabled(false);
  }
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override { return modes_.canPerformAction(action); }
  bool performAction(std::string_view action) override { return modes_.performAction(action); }

 private:
  ChatModes& modes_;
};

ChatModes::ChatModes(talkSessionViewController& screen)
    : screen_(screen), menuResponder_(std::make_shared<MenuResponder>(*this)) {}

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

void ChatModes::loadRights() {
  auto user = store::uVarloUser::getDatabase();
  screen_.isCanHundred = user && user->isCanHundred();
}

namespace {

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
  screen_.receiptMsgFlag = kReceiptModeReadConfirm;
}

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
  if (flashTimer_) flashTimer_->invalidate();
  flashTimer_ = platform::Timer::schedule(kReceiptBarFlashSeconds, false,
                                         [this](platform::Timer&) { screen_.resetReceiptButton(); });
}

bool ChatModes::isReceiptBarFlashing() const { return flashTimer_ && flashTimer_->isValid(); }

// ---------------- recall ----------------

bool ChatModes::canRecall(const store::ConvRecord& record) const {
  if (!foundation::uVarloConfig::getConfig().supportRecallMsg()) return false;
  if (screen_.talkType == kTalkTypeServiceAccount) return false;
  if (record.msg_flag != 0 || record.send_flag != 1 || record.msg_type == store::kMsgTypeGroupInfo) return false;
  if (record.isRaZevuMsg()) return false;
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
  if (!features || !features->msgConn().recallMsg(*record)) {
    foundation::LogUtil::debug("msgRecallAction: the recall was not sent");
    foundation::UserTipsUtil::hideLoadingView();
  }
}

void ChatModes::processRecallMsgResult(const platform::Notification& n) {
  foundation::UserTipsUtil::hideLoadingView();
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  switch (event->cmdId()) {
    case kRecallDone: {
      const std::string msgId = event->info() ? (*event->info())["RECALL_MSG_ID"].stringValue() : std::string();
      if (msgId.empty()) return;
      const std::int32_t index = screen_.getArrayIndexByMsgId(platform::Value(msgId).intValue());
      if (index < 0) return;
      auto fresh = screen_.messageTable().getConvRecordByMsgId(msgId);
      if (!fresh) return;
      auto& slot = screen_.convRecordArray[static_cast<std::size_t>(index)];
      // The row keeps its place in time.
      if (slot) fresh->isTimeDisplay = slot->isTimeDisplay;
      slot = fresh;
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
  const bool converted = texts.isExistAudioTxt(record->conv_id, record->msgId);
  // One view at a time.
  AudioToTextView::removeFromKeyWindow();
  auto view = AudioToTextView::make(window->bounds());
  window->addSubview(view);
  if (converted) {
    view->showText(texts.getMessage(record->conv_id, record->msgId).value_or(AudioToTextView::kStoredTextMissing));
    return;
  }
  view->showConverting(record->msgId);
  // A voice whose file cannot be sent never gets an answer.
  if (!ChatTransfers::shared().uploadFileForAudioToTxt(record)) view->showFailure();
}

void ChatModes::romoveAudioToTxtViewAction() { AudioToTextView::removeFromKeyWindow(); }

void ChatModes::cancelAudioToTxtViewAction() {
  if (auto* view = AudioToTextView::inKeyWindow()) view->txtLoadingTxt().stopAnimating();
  AudioToTextView::removeFromKeyWindow();
}

// ---------------- tips ----------------

void ChatModes::showForwardTips() { foundation::UserTipsUtil::showForwardTips(); }

void ChatModes::showMyCollectTips(const std::string& text) { foundation::UserTipsUtil::showForwardTips(text); }

void ChatModes::dismissLoadingView() { foundation::UserTipsUtil::hideLoadingView(); }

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

// ---------------- the long-press menu ----------------

void ChatModes::attachMessagePress(ui::TableView& table) {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>(
      [this](ui::GestureRecognizer& g) { myHandleTableviewCellLongPressed(g); });
  press->setMinimumPressDuration(kMessagePressSeconds);
  table.addGestureRecognizer(press);
}

void ChatModes::myHandleTableviewCellLongPressed(ui::GestureRecognizer& gesture) {
  if (screen_.isEditingConvRecord || gesture.state() != ui::GestureState::Began) return;
  auto table = screen_.chatTableView;
  if (!table) return;
  const ui::Point point = gesture.locationInView(table.get());
  const auto path = table->indexPathForRowAtPoint(point);
  if (!path) return;
  // The mass and service-account menus are their own displays'.
  if (screen_.talkType == kTalkTypeMassChat || screen_.talkType == kTalkTypeServiceAccount) return;
  const std::int32_t index = screen_.getIndexByIndexPath(*path);
  if (index < 0 || static_cast<std::size_t>(index) >= screen_.convRecordArray.size()) return;
  const RecordPtr record = screen_.convRecordArray[static_cast<std::size_t>(index)];
  if (!record) return;
  screen_.editMsgId = record->msgId;
  screen_.editRecord = record;
  screen_.editRow = static_cast<std::int32_t>(path->row);
  if (auto root = screen_.view(); root && !menuResponder_->superview()) root->addSubview(menuResponder_);
  menuResponder_->becomeFirstResponder();
  const ui::IndexPath at = *path;
  std::weak_ptr<ui::TableView> weakTable = table;
  platform::mainQueue().after(kMenuShowDelay, [this, weakTable, at, point, record] {
    auto shownTable = weakTable.lock();
    ui::TableViewCell* cell = shownTable ? shownTable->cellForRow(at) : nullptr;
    if (!cell || screen_.editRecord != record) return;
    foundation::UIAdapterUtil::dismissMenu();
    ui::View* bubble = cell->viewWithTag(kModesBubbleTag);
    if (!bubble || bubble->isHidden()) bubble = cell->viewWithTag(kModesBubbleAltTag);
    const ui::Rect box = bubble ? bubble->frame() : cell->bounds();
    const double x = box.x() + box.width() / 2 + (record->msg_flag == 1 ? 5 : -5);
    const double y = static_cast<int>(point.y - cell->frame().y());
    auto& menu = ui::EditMenu::sharedMenuController();
    menu.setMenuItems({{getLocalizableString("msg_recall"), kMenuActionRecall},
                       {getLocalizableString("audioToTxt"), kMenuActionAudioToTxt}});
    menu.setTargetRect(ui::Rect(x, y, 1, 1), cell);
    menu.setMenuVisible(true, true);
  });
}

bool ChatModes::canPerformAction(std::string_view action) const {
  const RecordPtr& record = screen_.editRecord;
  if (!record) return false;
  if (action == kMenuActionRecall) return canRecall(*record);
  if (action == kMenuActionAudioToTxt) return canConvertAudio(*record);
  return false;
}

bool ChatModes::performAction(std::string_view action) {
  if (!canPerformAction(action)) return false;
  if (action == kMenuActionRecall) msgRecallAction();
  if (action == kMenuActionAudioToTxt) audioToTxtAction();
  return true;
}

// ---------------- screen life ----------------

void ChatModes::observeWhileShown() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&observerKey_);
  center.addObserver(&observerKey_, foundation::RECALL_MSG_RESULT, {},
                     [this](const platform::Notification& n) { processRecallMsgResult(n); });
}

void ChatModes::stopObservingWhileShown() {
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
}

void ChatModes::resetForTesting() {
  stopObservingWhileShown();
  if (flashTimer_) flashTimer_->invalidate();
  flashTimer_.reset();
  if (tipTimer_) tipTimer_->invalidate();
  tipTimer_.reset();
  menuResponder_->resignFirstResponder();
  menuResponder_->removeFromSuperview();
}

}  // namespace chat
