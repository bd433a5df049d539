/*
 * Turns the state of the connection into what the conversation list shows: a title text, an
 * activity indicator and sometimes a reconnect header. Property changes queue a redisplay on the
 * main loop, while notifications go through handleCmd, which redisplays, treats a refused login or
 * passes the event to the host. displayStatusOnMainThread picks a tip method by state and then
 * lets showStorageTip replace the title. The reconnect header exists only after viewDidLoad, and
 * the indicator only between viewWillAppear and viewWillDisappear, so title updates work without
 * either of them.
 */
#include "conversations/conv_list_status.h"

#include <atomic>

#include "agent/access_conn.h"
#include "connection/conn.h"
#include "conversations/session_port.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view.h"

namespace conversations {

namespace {

namespace S = foundation::StringUtil;
namespace ui = platform::ui;

connection::conn& statusConn() { return connection::conn::getConn(); }

// A status text with the chats title inserted, as conn's tips are made.
std::string chatsTips(std::string_view key) {
  return platform::format(S::getLocalizableString(key), {S::getAppLocalizableString("main_chats")});
}

void postPlain(const char* name) { foundation::NotificationUtil::getUtil().sendNotificationWithName(name); }

constexpr double kIndicatorSize = 30;
constexpr double kReLinkButtonHeight = 48;
// loginRefused puts this tag on its alert, and the delegate ignores an alert with a different one.
constexpr int kLoginErrorAlertTag = 0;

}  // namespace

// Kept apart from ConvListStatus so that a detached reconnect thread can still lower the counter
// after the list and its status object are gone.
struct ConvListStatus::Shared {
  std::atomic<int> reLinkThreads{0};
};

// The status object holds this delegate strongly, so the way back is weak: a strong one would be a
// cycle that keeps both alive. An answer that comes after the owner has gone is dropped.
class ConvListAlertDelegate final : public ui::AlertViewDelegate {
 public:
  explicit ConvListAlertDelegate(std::weak_ptr<ConvListStatus> owner) : owner_(std::move(owner)) {}
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
    if (alert.tag() != kLoginErrorAlertTag) return;
    if (auto owner = owner_.lock()) owner->loginErrorAlertClicked(index);
  }

 private:
  std::weak_ptr<ConvListStatus> owner_;
};

std::shared_ptr<ConvListStatus> ConvListStatus::create(ConvListStatusHost& host) {
  // Uses new because the constructor is private and std::make_shared could not reach it.
  std::shared_ptr<ConvListStatus> status(new ConvListStatus(host));
  // The delegate and observe both need a weak pointer to the object. That exists only once a
  // shared_ptr owns it, so neither step can move into the constructor.
  status->alertDelegate_ = std::make_shared<ConvListAlertDelegate>(status);
  status->observe();
  return status;
}

ConvListStatus::ConvListStatus(ConvListStatusHost& host) : host_(host), shared_(std::make_shared<Shared>()) {}

// Observers are registered under the raw address of this object, so they have to be removed before
// it goes. If the list has already called tearDown, the call here returns at once.
ConvListStatus::~ConvListStatus() { tearDown(); }

void ConvListStatus::observe() {
  std::weak_ptr<ConvListStatus> weak = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::LOGIN, platform::Value(), [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->handleCmd(n);
      });
  // A state change may come from any thread: queue the redisplay without
  // waiting (the changing thread may be one the main thread waits for) and
  // read the state when it runs, so a later change is never shown under an
  // older one.
  auto queueRedisplay = [weak] {
    platform::dispatchAsyncMain([weak] {
      if (auto self = weak.lock()) self->displayStatusOnMainThread();
    });
  };
  auto& monitor = foundation::StatusMonitor::getStatusMonitor();
  // The old and new values are ignored because the redisplay reads conn again. Three quick changes
  // queue three redisplays, and each shows the state current at the time it runs.
  monitor.connStatusProperty().observe(this, [queueRedisplay](const int&, const int&) { queueRedisplay(); });
  monitor.downloadOrgTipsProperty().observe(
      this, [queueRedisplay](const std::optional<std::string>&, const std::optional<std::string>&) {
        queueRedisplay();
      });
  monitor.storageFullProperty().observe(this, [queueRedisplay](const bool&, const bool&) { queueRedisplay(); });
  // From here tearDown has something to undo, and viewDidLoad may add its own observers.
  observing_ = true;
}

void ConvListStatus::tearDown() {
  if (!observing_) return;
  observing_ = false;
  viewObserving_ = false;
  // No name is given: this covers LOGIN as well as the two names that viewDidLoad adds.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto& monitor = foundation::StatusMonitor::getStatusMonitor();
  monitor.connStatusProperty().removeObserver(this);
  monitor.downloadOrgTipsProperty().removeObserver(this);
  monitor.storageFullProperty().removeObserver(this);
  // The alert may still be on screen. Without a delegate its button no longer leads to
  // loginErrorAlertClicked.
  if (loginErrorAlert_) loginErrorAlert_->setDelegate({});
  if (topIndicator_) topIndicator_->removeFromSuperview();
  topIndicator_.reset();
}

// ---- life cycle ----

void ConvListStatus::viewDidLoad() {
  const double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  // One unit wider than the enclosing view on either side, so the left and right borders fall
  // outside it. With a width of 320 the button runs from -1 to 321, and only its top and bottom
  // lines are seen.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect{-1, 0, width + 2, kReLinkButtonHeight});
  button->setTag(kReLinkButtonTag);
  button->setBorderWidth(1);
  button->setBorderColor(ui::Color::rgb255(233, 233, 233));
  button->setImage(S::getImageByResName("relink_button.png"));
  button->setTitle(S::getLocalizableString("contact_reconnect"));
  button->setTitleColor(ui::Color::rgb255(2, 139, 230));
  foundation::UIAdapterUtil::customButtonStyle(*button);
  // The button belongs to reLinkView_, which this object holds. A strong capture in its action
  // would therefore keep the object alive for good.
  std::weak_ptr<ConvListStatus> weak = weak_from_this();
  button->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                    [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->reLinkButtonAction();
  });
  // Built here but not shown: showHeader hands it to the host when a reconnect is to be offered.
  reLinkView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kReLinkButtonHeight});
  reLinkView_->setBackgroundColor(ui::Color::whiteColor());
  reLinkView_->addSubview(button);

  // A repeated viewDidLoad rebuilds the view but must not register the same observers twice. After
  // tearDown nothing may be registered, since a later tearDown returns early and would leave these
  // observers behind.
  if (viewObserving_ || !observing_) return;
  viewObserving_ = true;
  for (const char* name : {foundation::CONVERSATION_NOTIFICATION, OFFLINE_NOTIFICATION}) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name, platform::Value(), [weak](const platform::Notification& n) {
          if (auto self = weak.lock()) self->handleCmd(n);
        });
  }
}

void ConvListStatus::viewWillAppear() {
  // Covers a second viewWillAppear without a viewWillDisappear between them, which would otherwise
  // leave two indicators on the bar.
  if (topIndicator_) topIndicator_->removeFromSuperview();
  topIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  // A provisional place; setTitleViewFrameWithTitleStr moves the indicator beside the title as
  // soon as a title is set.
  topIndicator_->setFrame({0, 0, kIndicatorSize, kIndicatorSize});
  if (auto* bar = host_.statusNavigationBar()) bar->addSubview(topIndicator_);
  // Comes after the indicator is made, because the tip methods start, stop and position it.
  displayStatus();
}

void ConvListStatus::viewWillDisappear() {
  if (topIndicator_) topIndicator_->removeFromSuperview();
  // Until the next viewWillAppear the title still follows the state, while the indicator calls do
  // nothing.
  topIndicator_.reset();
}

// ---- status ----

void ConvListStatus::displayStatus() {
  // On the main thread the update is done before this returns; from elsewhere the caller goes on
  // before the title has changed.
  if (platform::isMainThread()) return displayStatusOnMainThread();
  std::weak_ptr<ConvListStatus> weak = weak_from_this();
  platform::dispatchAsyncMain([weak] {
    if (auto self = weak.lock()) self->displayStatusOnMainThread();
  });
}

void ConvListStatus::displayStatusOnMainThread() {
  switch (statusConn().connStatus()) {
    case foundation::kConnStatusNotConnected:
      stopLinking();
      break;
    case foundation::kConnStatusConnecting:
      setTipStart();
      break;
    case foundation::kConnStatusOrgSync:
      setTipDownloadOrg();
      break;
    case foundation::kConnStatusLoading:
      setTipRcving();
      break;
    case foundation::kConnStatusReady:
      setTipOK();
      break;
    // An unknown state leaves title, indicator and header as they are and skips the storage text
    // too.
    default:
      return;
  }
  // Has to come last, because every tip method above sets the title itself.
  showStorageTip();
}

void ConvListStatus::showStorageTip() {
  // While received messages cannot be stored the line says so, in every
  // state: the retries of the session that bring them back would otherwise
  // replace it with passing connection texts. A kick, a disabled account or
  // a refused password keep their own text beside the reconnect header.
  auto& c = statusConn();
  if (!foundation::StatusMonitor::getStatusMonitor().storageFull() || c.isKick || c.isDisable ||
      c.isInvalidPassword) {
    return;
  }
  // Only the title is replaced. Indicator and header stay as the state's own tip left them.
  setTitleViewFrameWithTitleStr(chatsTips("contact_storageFull"));
}

void ConvListStatus::showBusy(const std::string& title) {
  setTitleViewFrameWithTitleStr(title);
  setIndicatorRunning(true);
  showHeader(false);
}

void ConvListStatus::setTipStart() {
  // The state still reads connecting at this point, so stopLinking takes the
  // "contact_noConnecting" text and does not start the automatic connect timer.
  if (!sessionPort()->isNetworkOk()) return stopLinking();
  showBusy(statusConn().getTips());
}

void ConvListStatus::setTipDownloadOrg() {
  // A text supplied by conn wins; the general "conn_sync_org" text stands in while there is none.
  const std::string tips = statusConn().downloadOrgTips();
  showBusy(tips.empty() ? S::getLocalizableString("conn_sync_org") : tips);
}

void ConvListStatus::setTipRcving() { showBusy(statusConn().getTips()); }

void ConvListStatus::setTipOK() {
  setTitleViewFrameWithTitleStr(S::getAppLocalizableString("main_chats"));
  showHeader(false);
  setIndicatorRunning(false);
}

// Shows the not-connected look first and then, if an automatic retry is expected, puts the
// connecting look over it. The order of the steps decides which title and indicator remain.
void ConvListStatus::stopLinking() {
  auto& c = statusConn();
  // State 1 without a network reads as not connected: that connect cannot
  // succeed.
  setTitleViewFrameWithTitleStr(c.connStatus() == foundation::kConnStatusConnecting ? chatsTips("contact_noConnecting")
                                                                                     : c.getTips());
  host_.scrollStatusTableToTop();
  // This can only add the header. Taking it away is left to showBusy and setTipOK, so a header
  // already shown survives a plain loss of connection.
  if (c.connStatus() == foundation::kConnStatusNotConnected && (c.isKick || c.isDisable || c.isInvalidPassword)) {
    showHeader(true);
  }
  setIndicatorRunning(false);
  auto port = sessionPort();
  // Both conditions must hold. With displayLinkingStatusTime at 0 the not-connected text stays,
  // even if the session would connect again by itself.
  if (port->needAutoConnect() && c.displayLinkingStatusTime.load() > 0) {
    foundation::LogUtil::debug("还会自动连接，因此不显示 未连接 仍然显示连接中...");
    setTitleViewFrameWithTitleStr(chatsTips("contact_connecting"));
    setIndicatorRunning(true);
  }
  // No timer is started in the connecting state, which includes the way here from setTipStart
  // without a network.
  if (c.connStatus() != foundation::kConnStatusConnecting) port->startAutoConnTimer();
}

// Changes the header alone. loginRefused uses it for a disabled account as well, and sets the
// title and indicator itself beforehand.
void ConvListStatus::beKick() { showHeader(true); }

// Before viewDidLoad reLinkView_ is null, so asking for the reconnect header then has the same
// effect as removing it.
void ConvListStatus::showHeader(bool reLink) { host_.setStatusTableHeader(reLink ? reLinkView_ : nullptr); }

void ConvListStatus::setIndicatorRunning(bool running) {
  // Nothing is remembered for a missing indicator; the displayStatus call in viewWillAppear sets
  // the new one by the state of that moment.
  if (!topIndicator_) return;
  if (running) {
    topIndicator_->startAnimating();
  } else {
    topIndicator_->stopAnimating();
  }
}

void ConvListStatus::setTitleViewFrameWithTitleStr(const std::string& title) {
  title_ = title;
  host_.setStatusTitle(title);
  const double width = ui::textMeasurer()->singleLineSize(title, ui::Font::boldSystemFont(17)).width;
  if (topIndicator_) {
    const double screen = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
    // Places the indicator to the left of a centred title. With a screen of 320 and a title of
    // 100, x is 160 - 50 - 35 = 75; the indicator ends at 105, leaving a gap of 5 before the title
    // starts at 110.
    topIndicator_->setFrame({screen / 2 - width / 2 - 35, 0, kIndicatorSize, 40});
  }
  host_.statusTitleWidthChanged(width);
}

// ---- events ----

void ConvListStatus::handleCmd(const platform::Notification& n) {
  // One handler serves all three observed names, so the command id decides and not the name. A
  // notification that is not of this type is ignored.
  auto note = foundation::uVarloNotification::of(n);
  if (!note) return;
  switch (note->cmdId()) {
    case foundation::kLoginSucceeded:
      if (auto loading = foundation::KVRLoadingView::currentIndicator()) loading->hiddenForcibly(true);
      return displayStatus();
    case 40:
    case 41:
      return displayStatus();
    case foundation::kLoginRefused:
      if (auto loading = foundation::KVRLoadingView::currentIndicator()) loading->hiddenForcibly(true);
      return loginRefused(n);
    case foundation::kLoginTimedOut:
      return stopLinking();
    case foundation::kGroupMembersChanged:
      return host_.groupMembersChanged(n);
    case foundation::kReadStateSynchronised:
      return host_.readElsewhere(*note);
    default:
      return;
  }
}

void ConvListStatus::loginRefused(const platform::Notification& n) {
  auto note = foundation::uVarloNotification::of(n);
  std::shared_ptr<const agent::ConnResult> result;
  // Without a note, its info or a result the code becomes -1. That matches neither branch below,
  // so the refusal ends in stopLinking like an unlisted code.
  if (note && note->info()) result = (*note->info())[foundation::kResultKey].object<agent::ConnResult>();
  const int code = result ? result->resultCode : -1;
  auto& c = statusConn();
  if (code == 3 || code == 35) {
    setTitleViewFrameWithTitleStr(c.getTips());
    setIndicatorRunning(false);
    if (loginErrorAlert_) {
      // Dropped without its answer: only the newest alert leads anywhere.
      loginErrorAlert_->setDelegate({});
      // Follows the clearing of the delegate on purpose: index 0 is the confirm button, and with
      // the delegate still set this dismissal could count as the user's answer and leave the list.
      loginErrorAlert_->dismissWithClickedButtonIndex(0, true);
      loginErrorAlert_.reset();
    }
    // Codes 3 and 35 can come only from a result that is present, which is why it is used here
    // without a null check.
    const std::string message = result->getResultMsg([](std::string_view key) { return S::getLocalizableString(key); });
    loginErrorAlert_ = std::make_shared<ui::AlertView>(S::getAlertTitle(), message, alertDelegate_,
                                                       S::getLocalizableString("confirm"),
                                                       std::vector<std::string>{});
    loginErrorAlert_->setTag(kLoginErrorAlertTag);
    loginErrorAlert_->show();
  } else if (code == 12 || code == 36) {
    // Told to the session first, so that the tips read on the next line already reflect whatever
    // this call changes.
    sessionPort()->userDisable();
    setTitleViewFrameWithTitleStr(c.getTips());
    setIndicatorRunning(false);
    beKick();
  } else {
    stopLinking();
  }
}

void ConvListStatus::loginErrorAlertClicked(int /*index*/) {
  // Forgets the answered alert, so a later refusal does not try to dismiss it again.
  loginErrorAlert_.reset();
  // Saved before leaving, so the mark is in place by the time the login screen takes over.
  foundation::UserDefaults::saveUserIsExit(true);
  backRoot();
}

// ---- reconnect ----

void ConvListStatus::reLinkButtonAction() {
  if (!sessionPort()->isNetworkOk()) {
    auto alert = std::make_shared<ui::AlertView>(S::getLocalizableString("hint"),
                                                 S::getLocalizableString("contact_noConnection"),
                                                 std::weak_ptr<ui::AlertViewDelegate>(),
                                                 S::getLocalizableString("confirm"), std::vector<std::string>{});
    alert->show();
    return;
  }
  postPlain(foundation::CONNECTING_NOTIFICATION);
  // The thread gets the shared counter and not this object, which may be destroyed while the
  // blocking reconnect is still running.
  auto shared = shared_;
  // Raised before the thread starts, so reLinkThreadsRunning cannot read 0 in between. Two quick
  // taps count 2; the session's gate then turns the second connect away while the first is under
  // way.
  ++shared->reLinkThreads;
  platform::Thread::detach("reLink", [shared] {
    reLink();
    --shared->reLinkThreads;
  });
}

void ConvListStatus::reLink() {
  // The session's own connect behind its gate, so it never runs beside an
  // automatic login or a login screen's connect.
  if (!sessionPort()->reconnect()) foundation::LogUtil::debug("ConvListStatus reLink: a connect is under way");
}

// A snapshot from an atomic, so it can be read on any thread but may be out of date at once.
int ConvListStatus::reLinkThreadsRunning() const { return shared_->reLinkThreads.load(); }

}  // namespace conversations
