// The history view's frame: the one instance, the views built once, what an
// appearance does (presence, observers, muted mark, receipt bar, read
// marking, records, title, buttons, background), leaving (draft), the
// receipt bar's tap, web links and the re-send after a re-upload.
#include "chat/history/chat_history_view.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "broadcast/mass_conn.h"
#include "broadcast/mass_dao.h"
#include "broadcast/receipt_dao.h"
#include "chat/chat_screen_state.h"
#include "chat/input_text_view.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/status_conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/talk_session_util2.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/utf8.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/chat_background_util.h"
#include "store/conversation.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

constexpr double kHvBarHeight = 40;
constexpr double kHvNavBarHeight = 44;
// The table ends this far above the view's bottom (where the chat has its
// input bar); once the receipt bar closes it runs to the screen's height
// less this.
constexpr double kHvTableBottomGap = 40;
constexpr double kHvTableAfterBarGap = 110;
constexpr double kHvVoiceAnimationSeconds = 1.0;
constexpr double kHvTitleWidthLimit = 8;
constexpr std::int32_t kHvSendKinds[] = {kTalkTypeSingle, kTalkTypeGroup, kTalkTypeMassChat, kTalkTypeMassMessage};

std::string hvText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

ui::Image hvImage(std::string_view name) { return foundation::StringUtil::getImageByResName(name); }

std::shared_ptr<ui::ImageView> hvVoiceAnimation(const char* still, const char* prefix) {
  auto view = std::make_shared<ui::ImageView>(ui::Rect(20, 8, 12.5, 18.5));
  view->setImage(hvImage(still));
  std::vector<ui::Image> frames;
  for (int i = 1; i <= 3; ++i) frames.push_back(hvImage(std::string(prefix) + std::to_string(i) + ".png"));
  frames.push_back(hvImage(still));
  view->setAnimationImages(std::move(frames));
  view->setAnimationDuration(kHvVoiceAnimationSeconds);
  view->setAnimationRepeatCount(0);
  return view;
}

// A character of the title counts 2 when it is one of the common CJK
// ideographs ("[一-龥]"), else 1.
int hvCharWidth(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5 ? 2 : 1; }

std::vector<std::pair<std::size_t, int>> hvCharacters(const std::string& text) {
  std::vector<std::pair<std::size_t, int>> out;  // (byte end, width)
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = platform::decodeUtf8(text, i);
    out.emplace_back(i, hvCharWidth(c));
  }
  return out;
}

// The presence poll reads what the view shows: a copy taken at appearance.
class HvPresence final : public connection::StatusScreen {
 public:
  HvPresence(int type, std::string id) : type_(type), id_(std::move(id)) {}
  connection::StatusScreenKind statusScreenKind() const override { return connection::StatusScreenKind::ChatHistory; }
  int talkType() const override { return type_; }
  std::string convId() const override { return id_; }

 private:
  const int type_;
  const std::string id_;
};

std::shared_ptr<connection::StatusScreen>& hvPresence() {
  static auto* presence = new std::shared_ptr<connection::StatusScreen>();
  return *presence;
}

}  // namespace

// ---------------- the one instance ----------------

std::shared_ptr<ChatHistoryView> ChatHistoryView::getTalkSession() {
  static std::mutex lock;
  static std::shared_ptr<ChatHistoryView>* instance = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!instance) {
    // Never freed: openers and the media collaborator hold on to it.
    instance = new std::shared_ptr<ChatHistoryView>(std::make_shared<ChatHistoryView>(Tag{}));
    (*instance)->view();  // builds the views once (viewDidLoad)
  }
  return *instance;
}

ChatHistoryView::ChatHistoryView(Tag) {}

ChatHistoryView::~ChatHistoryView() {
  *alive_ = false;
  removeObservers();
}

void installChatHistoryView() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      ChatHistoryView::kClassName, [] { return ChatHistoryView::getTalkSession(); });
}

platform::Status ChatHistoryView::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& key : arguments.keys()) {
    if (key != "convId" && key != "convName" && key != "talkType" && key != "msgId") {
      return platform::Status::invalidArgument("unknown argument " + key + " (convId, convName, talkType, msgId)");
    }
  }
  const std::string id = arguments.stringForKey("convId");
  if (id.empty()) return platform::Status::invalidArgument("convId is needed");
  convId = id;
  convName = arguments.contains("convName") ? arguments.stringForKey("convName")
                                            : store::uVarloDAO::getDatabase().getConvTitleByConvId(id);
  talkType = arguments.contains("talkType") ? arguments.intForKey("talkType") : kTalkTypeSingle;
  auto conversation = std::make_shared<store::Conversation>();
  conversation->conv_id = id;
  conversation->last_record = std::make_shared<store::ConvRecord>();
  conversation->last_record->msgId = arguments.intForKey("msgId");
  fromType = kFromMsgSearchHit;
  fromConv = std::move(conversation);
  needUpdateTag = 1;
  return platform::Status::ok();
}

bool ChatHistoryView::openAtHit(ui::NavigationController& nav, const std::string& convId, const std::string& convName,
                                std::int32_t talkType, std::int32_t hitMsgId, bool animated) {
  auto view = getTalkSession();
  if (view->parentViewController()) return false;
  auto conversation = std::make_shared<store::Conversation>();
  conversation->conv_id = convId;
  conversation->last_record = std::make_shared<store::ConvRecord>();
  conversation->last_record->msgId = hitMsgId;
  view->convId = convId;
  view->convName = convName;
  view->talkType = talkType;
  view->fromType = kFromMsgSearchHit;
  view->fromConv = std::move(conversation);
  view->needUpdateTag = 1;
  nav.pushViewController(view, animated);
  return true;
}

// ---------------- views built once ----------------

void ChatHistoryView::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  buildViews();
}

void ChatHistoryView::buildViews() {
  auto& root = *view();
  const double width = root.bounds().width();
  const double height = root.bounds().height();
  std::weak_ptr<ChatHistoryView> self = std::static_pointer_cast<ChatHistoryView>(shared_from_this());

  chatBackgroundView = std::make_shared<ui::ImageView>(root.bounds());
  chatBackgroundView->setClipsToBounds(true);
  chatBackgroundView->setContentMode(ui::ContentMode::ScaleAspectFill);
  chatBackgroundView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root.addSubview(chatBackgroundView);

  sendVoicePlayView = hvVoiceAnimation("voice_send_default.png", "voice_send_play_");
  rcvVoicePlayView = hvVoiceAnimation("voice_rcv_default.png", "voice_rcv_play_");

  chatTableView =
      std::make_shared<ui::TableView>(ui::Rect(0, 0, width, height - kHvTableBottomGap), ui::TableViewStyle::Grouped);
  chatTableView->setBackgroundView(nullptr);
  chatTableView->setBackgroundColor(ui::Color::clearColor());
  chatTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  chatTableView->setTag(kTagTable);
  chatTableView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  std::shared_ptr<ChatHistoryView> me = self.lock();
  chatTableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
  chatTableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([self](ui::GestureRecognizer& g) {
    if (auto screen = self.lock()) screen->myHandleTableviewCellLongPressed(g);
  });
  press->setMinimumPressDuration(0.5);
  chatTableView->addGestureRecognizer(press);
  root.addSubview(chatTableView);

  const ui::Color barColor = ui::Color::rgb255(54, 54, 54, 0.7);
  receiptMsgFlagButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  receiptMsgFlagButton->setFrame({0, 0, width, kHvBarHeight});
  receiptMsgFlagButton->setAutoresizingMask(ui::kFlexibleWidth);
  receiptMsgFlagButton->setHidden(true);
  receiptMsgFlagButton->setTag(kTagReceiptBar);
  receiptMsgFlagButton->setBackgroundColor(barColor);
  receiptMsgFlagButton->setTitle(hvText("change_conv_status_to_normal"));
  receiptMsgFlagButton->titleLabel().setFont(ui::Font::systemFont(14));
  receiptMsgFlagButton->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto screen = self.lock()) screen->changeConvStatusAction();
  });
  root.addSubview(receiptMsgFlagButton);

  listenModeView = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHvBarHeight));
  listenModeView->setAutoresizingMask(ui::kFlexibleWidth);
  listenModeView->setBackgroundColor(barColor);
  listenModeView->setHidden(true);
  auto ear = std::make_shared<ui::ImageView>(ui::Rect(5, 5, 30, 30));
  ear->setImage(hvImage("listen_mode_er_now.png"));
  ear->setTag(1);
  listenModeView->addSubview(ear);
  auto hint = std::make_shared<ui::Label>(ui::Rect(40, 5, 220, 35));
  hint->setBackgroundColor(ui::Color::clearColor());
  hint->setTextColor(ui::Color::whiteColor());
  hint->setTag(2);
  listenModeView->addSubview(hint);
  auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  close->setFrame({width - 35, 5, 30, 30});
  close->setAutoresizingMask(ui::kFlexibleLeftMargin);
  close->setImage(hvImage("listen_mode_close.png"));
  close->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto screen = self.lock()) screen->dismissListenMode();
  });
  listenModeView->addSubview(close);
  root.addSubview(listenModeView);

  loadingIndic = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  loadingIndic->setFrame({width / 2 - 15, 5, 30, 30});
  loadingIndic->setHidden(true);
  isLoading = false;

  // Never on screen and without a delegate: it only carries the draft.
  messageTextField = std::make_shared<InputTextView>();
}

// ---------------- appearance ----------------

void ChatHistoryView::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  hvPresence() = std::make_shared<HvPresence>(talkType, convId);
  connection::StatusConn::getConn().setCurViewController(hvPresence());
  connection::StatusConn::getConn().getStatus();
  registerObservers();
  initRcvFlagView();
  initYhby();
  initBar();
  initData();
  initTitle();
  initNavigationButton();
  setChatBackground();
}

void ChatHistoryView::registerObservers() {
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<bool> alive = alive_;
  center.addObserver(&observerKey_, foundation::EMP_STATUS_CHANGE_NOTIFICATION, {},
                     [this, alive](const platform::Notification& n) {
                       if (alive.lock() && media_) media_->empStatusChange(n);
                     });
  center.addObserver(&observerKey_, platform::UIMenuControllerWillShowMenuNotification, {},
                     [this, alive](const platform::Notification&) {
                       if (alive.lock()) menuDisplay();
                     });
  center.addObserver(&observerKey_, platform::UIMenuControllerWillHideMenuNotification, {},
                     [this, alive](const platform::Notification&) {
                       if (alive.lock()) menuHide();
                     });
  center.addObserver(&observerKey_, OPEN_WEB_NOTIFICATION, {}, [this, alive](const platform::Notification& n) {
    if (alive.lock()) openWebUrl(n);
  });
  center.addObserver(&observerKey_, "playbackQueueStopped", {}, [this, alive](const platform::Notification& n) {
    if (alive.lock() && media_) media_->playbackQueueStopped(n);
  });
}

void ChatHistoryView::removeObservers() {
  if (!observing_) return;
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
}

void ChatHistoryView::initRcvFlagView() {
  if (rcvFlagView) rcvFlagView->removeFromSuperview();
  const ui::Image mark = foundation::ImageUtil::getNoAlarmImage(1);
  const ui::Size size = mark.size();
  rcvFlagView = std::make_shared<ui::ImageView>(mark);
  rcvFlagView->setFrame({view()->bounds().width() - kHvNavBarHeight - size.width - 5,
                         (kHvNavBarHeight - size.height) / 2, size.width, size.height});
  rcvFlagView->setHidden(!store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(convId));
  if (auto* nav = navigationController()) nav->navigationBar().addSubview(rcvFlagView);
}

void ChatHistoryView::initYhby() {
  if (auto loading = foundation::KVRLoadingView::currentIndicator()) loading->hiddenForcibly(true);
  if (talkType == kTalkTypeMassChat) {
    receiptMsgFlagButton->setHidden(true);
    return;
  }
  receiptMsgFlag = broadcast::ReceiptDAO::getDataBase().getConvStatus(convId);
  receiptMsgFlagButton->setHidden(receiptMsgFlag != kReceiptModeYhby);
  if (!receiptMsgFlagButton->isHidden()) view()->bringSubviewToFront(receiptMsgFlagButton.get());
}

void ChatHistoryView::initBar() {
  if (ui::Screen::isStatusBarHidden()) ui::Screen::setStatusBarHidden(false);
  // Every unread record of the conversation, not only those around the hit.
  store::uVarloDAO::getDatabase().updateTextMessageToReadState(convId);
  foundation::UIAdapterUtil::hideTabBar(*this);
}

std::string ChatHistoryView::groupTitle(const std::string& name, std::int32_t count) {
  const std::string whole = platform::format("%@(%d)", {name, count});
  int nameWidth = 0;
  for (const auto& [end, w] : hvCharacters(name)) nameWidth += w;
  if (nameWidth <= kHvTitleWidthLimit) return whole;
  int sum = 0;
  std::size_t cut = 0;
  for (const auto& [end, w] : hvCharacters(whole)) {
    sum += w;
    if (sum > kHvTitleWidthLimit) break;
    cut = end;
  }
  return platform::format("%@...(%d)", {whole.substr(0, cut), count});
}

void ChatHistoryView::initTitle() {
  navigationItem().setTitleView(nullptr);
  if (talkType != kTalkTypeGroup) {
    setTitle(convName);
    return;
  }
  const std::int32_t count = store::uVarloDAO::getDatabase().getAllConvEmpNumByConvId(convId);
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 120, kHvNavBarHeight));
  auto label = std::make_shared<ui::Label>(ui::Rect(-13, 0, 160, kHvNavBarHeight));
  label->setText(groupTitle(convName, count));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  if (auto* nav = navigationController()) {
    label->setFont(nav->navigationBar().titleFont());
    label->setTextColor(nav->navigationBar().titleColor());
  } else {
    label->setFont(ui::Font::boldSystemFont(17));
  }
  holder->addSubview(label);
  navigationItem().setTitleView(holder);
  setTitle(label->text());
}

void ChatHistoryView::initNavigationButton() {
  std::weak_ptr<ChatHistoryView> self = std::static_pointer_cast<ChatHistoryView>(shared_from_this());
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), hvText("back"), [self] {
    if (auto screen = self.lock()) screen->backButtonPressed();
  });
  foundation::UIAdapterUtil::setRightButtonItemWithImageName(
      navigationItem(), talkType == kTalkTypeSingle ? "SingleMember.png" : "GroupMember.png", [self] {
        if (auto screen = self.lock()) screen->rightButtonPress();
      });
}

void ChatHistoryView::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void ChatHistoryView::rightButtonPress() {
  auto* nav = navigationController();
  if (!nav) return;
  for (const auto& vc : nav->viewControllers()) {
    if (std::string_view(vc->className()) == "chatMessageViewController") {
      nav->popToViewController(vc.get(), true);
      return;
    }
  }
}

void ChatHistoryView::changeConvStatusAction() {
  receiptMsgFlagButton->setHidden(true);
  receiptMsgFlag = kReceiptModeNormal;
  broadcast::ReceiptDAO::getDataBase().setConvStatus(convId, kReceiptModeNormal);
  // The screen's height less the navigation and the bottom gap: 458 on a
  // 568-point screen, 370 on a 480-point one, the same rule elsewhere.
  chatTableView->setFrame(
      {0, 0, view()->bounds().width(), ui::Screen::bounds().size.height - kHvTableAfterBarGap});
  if (convRecordArray.size() > 1) scrollToEnd();
}

void ChatHistoryView::dismissListenMode() {
  if (listenModeView) listenModeView->setHidden(true);
}

void ChatHistoryView::openWebUrl(const platform::Notification& n) {
  auto page = ui::makeScreen("openWebViewController");
  if (!page) return;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", n.object.stringValue()}}).isOk()) return;
  }
  if (auto* nav = navigationController()) nav->pushViewController(page, true);
}

void ChatHistoryView::setChatBackground() {
  if (talkType == kTalkTypeSingle || talkType == kTalkTypeGroup) {
    connection::conn::getConn().curConvId.set(convId);
    chatBackgroundView->setImage(settings::ChatBackgroundUtil::getBackgroundOfConv(convId));
  } else {
    chatBackgroundView->setImage(settings::ChatBackgroundUtil::getDefaultBackground());
  }
}

// ---------------- leaving ----------------

void ChatHistoryView::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  connection::StatusConn::getConn().clearCurViewController(hvPresence().get());
  if (rcvFlagView) rcvFlagView->removeFromSuperview();
  removeObservers();
  if (media_) media_->stopPlayAudio();
  saveDraft();
}

void ChatHistoryView::saveDraft() {
  const std::string text = messageTextField ? messageTextField->text() : std::string();
  if (text == getLastInputMsgByConvId(convId)) return;
  if (talkType == kTalkTypeSingle) {
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(convId, "");
  }
  updateLastInputMsgByConvId(convId, text);
  if (!text.empty()) updateLastInputMsgTimeByConvId(convId);
}

// ---------------- re-send after a re-upload ----------------

bool ChatHistoryView::sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                                  const std::string& /*fileName*/, const std::string& oldMsgId) {
  const std::string text = foundation::StringUtil::trimString(message);
  if (text.empty()) return false;
  if (std::find(std::begin(kHvSendKinds), std::end(kHvSendKinds), talkType) == std::end(kHvSendKinds)) return false;
  auto& c = connection::conn::getConn();
  const std::int32_t now = c.getCurrentTime();
  if (talkType == kTalkTypeSingle) message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(convId, "");
  if (talkType == kTalkTypeMassChat) {
    auto& mass = broadcast::MassDAO::getDatabase();
    auto record = mass.getConvRecordByMsgId(platform::Value(oldMsgId).longLongValue());
    if (!record) return false;
    // The view has no member list of its own: a re-sent mass message goes
    // to the recipients stored with its conversation.
    const auto recipients = mass.getConvMemberByConvId(convId);
    if (recipients.empty()) {
      foundation::LogUtil::debug("sendMessage: the mass conversation " + convId + " has no stored recipients");
      return false;
    }
    return broadcast::MassConn::sendMassMsg(c, recipients, *record);
  }
  auto record = store::uVarloDAO::getDatabase().getConvRecordByMsgId(oldMsgId);
  if (!record) return false;
  if (msgType == store::kMsgTypeLongMsg) {
    return c.sender().sendLongMsg(record->conv_id, record->conv_type, store::kMsgTypeLongMsg, fileSize,
                                  record->file_name, text, record->origin_msg_id, now, record->receiptMsgFlag);
  }
  return c.sender().sendMsg(record->conv_id, record->conv_type, msgType, fileSize, record->file_name,
                            record->msg_body, record->origin_msg_id, now, record->receiptMsgFlag);
}

// ---------------- tests ----------------

void ChatHistoryView::resetForTesting() {
  removeObservers();
  media_ = nullptr;
  cellHooks_.reset();
  convId.clear();
  convName.clear();
  talkType = 0;
  fromType = 0;
  fromConv = nullptr;
  needUpdateTag = 0;
  isVirGroup = false;
  receiptMsgFlag = 0;
  maxSendFileSize = 0;
  convRecordArray.clear();
  unloadQueryResultArray.clear();
  totalCount = loadCount = limit = offset = 0;
  isLoading = false;
  message_len = 0;
  editMsgId.clear();
  editRecord = nullptr;
  editRow = 0;
  editIndexPath.reset();
  isDeleteAction = false;
  forwardRecord = nullptr;
  curRecordPath.clear();
  isAudioPause = false;
  searchHitRow_ = 0;
  pressedCell_.reset();
  if (messageTextField) messageTextField->setText("");
  if (loadingIndic) {
    loadingIndic->stopAnimating();
    loadingIndic->setHidden(true);
  }
  if (receiptMsgFlagButton) receiptMsgFlagButton->setHidden(true);
  if (listenModeView) listenModeView->setHidden(true);
  if (chatTableView) {
    chatTableView->setFrame({0, 0, view()->bounds().width(), view()->bounds().height() - kHvTableBottomGap});
    chatTableView->reloadData();
  }
}

}  // namespace chat
