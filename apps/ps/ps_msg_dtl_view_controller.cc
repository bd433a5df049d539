/*
 * Runs the screen of one service account: its stored messages in a table, with section 0 as the
 * loading row and the messages in the sections after it, above a footer for typing or menu
 * buttons. A single instance serves all accounts, so setOpenArguments chooses the account and
 * raises needRefresh, and the next viewWillAppear loads name, menu, draft and newest page. After
 * that msgList_ grows at the front when a pull past the top fetches older messages, and takes in
 * arrivals through handleCmd. Each change to msgList_ must be followed by a table reload, since
 * the section count is read from it.
 */
#include "apps/ps/ps_msg_dtl_view_controller.h"

#include <algorithm>
#include <mutex>

#include "apps/ps_back_button_util.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/input_text_view.h"
#include "chat/render/msg_cells.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"

namespace apps {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

namespace {

constexpr double kDtlLoadingRowHeight = 40;
// The cmdId that says an account's messages were marked read.
constexpr int kPsRead = 38;
// Height given to itemRowHeight for a cover row; 20 points more than the picture drawn in it.
constexpr double kDtlNewsCoverHeight = 180;
constexpr double kDtlNavBar = 44;
// Seconds the loading row spins before the older page is read.
constexpr double kDtlPullDelay = 0.5;
constexpr double kDtlKeyboardDelay = 0.2;
constexpr double kDtlMenuDelay = 0.05;
constexpr double kDtlNewsMenuX = 160;
// These two send_flag values keep a message's spinner turning in cellForRow.
constexpr std::int32_t kDtlSending = 0;
constexpr std::int32_t kDtlUploading = 2;
// The cover row's picture.
constexpr double kDtlCoverWidth = 280;
constexpr double kDtlCoverHeight = 160;


}  // namespace

// ---- the instance ----

std::shared_ptr<PSMsgDtlViewController> PSMsgDtlViewController::getPSMsgDtlViewController() {
  // The static pointer keeps the screen alive for the rest of the program, so its fields survive
  // closing and must be set anew for the next account.
  static std::once_flag once;
  static std::shared_ptr<PSMsgDtlViewController> instance;
  std::call_once(once, [] { instance = std::shared_ptr<PSMsgDtlViewController>(new PSMsgDtlViewController()); });
  return instance;
}

PSMsgDtlViewController::~PSMsgDtlViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  stopWatchingMenu();
}

// shared_from_this() yields a base controller pointer, so it is cast down first and then converts
// to the table base. The object must already be held by a shared_ptr, as the one instance is.
std::weak_ptr<PSMsgTable> PSMsgDtlViewController::psWeak() {
  return std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
}

// Must run before the screen appears. Both failures, a missing "account" and an account that is
// not found or has a negative id, return before anything is changed, so the previous account stays
// in place.
platform::Status PSMsgDtlViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("account");
  if (id.empty()) return platform::Status::invalidArgument("account names the service account");
  auto service = PublicServiceDAO::getDatabase()->getServiceByServiceId(platform::Value(id).intValue());
  if (!service || service->serviceId < 0) return platform::Status::notFound("no service account " + id);
  serviceModel = *service;
  // Tells the next viewWillAppear to load everything. It is not set when the user merely comes
  // back from a pushed screen, so the loaded list and the typed text then stay as they are.
  needRefresh = true;
  return platform::Status::ok();
}

// Brings the shared instance back to a state with no account, as it can't be replaced by a new
// one.
void PSMsgDtlViewController::resetForTesting() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  menuHide();
  stopWatchingMenu();
  // Must be cleared together with the observers removed above; left true, the next opening would
  // not observe arrivals again.
  observingMessages_ = false;
  msgList_.clear();
  totalCount_ = loadCount_ = limit_ = offset_ = 0;
  isLoading_ = false;
  needRefresh = false;
  serviceModel = ServiceModel{};
  keyboardH_ = 0;
  if (messageTextField_) messageTextField_->setText("");
  // Comes after keyboardH_ is zeroed, because going back to input mode lays the bar out with that
  // value.
  if (listMenu_ && !listMenu_->isHidden()) showListMenu(false);
}

void PSMsgDtlViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect bounds = view()->bounds();
  msgTable_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - kDtlNavBar),
                                              ui::TableViewStyle::Grouped);
  msgTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  msgTable_->setBackgroundColor(ui::Color::rgb255(215, 215, 215));
  auto background = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("ChatBackground.jpg"));
  msgTable_->setBackgroundView(background);
  msgTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  msgTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    // The recognizer reports several states for one press; reacting to Began alone opens the menu
    // once.
    if (!self || g.state() != ui::GestureState::Began || !self->msgTable_) return;
    // The row is found from the finger's position, and section 0 is left out because the loading
    // row has no menu.
    if (auto path = self->msgTable_->indexPathForRowAtPoint(g.locationInView(self->msgTable_.get()));
        path && path->section > 0) {
      self->showMenu(*path);
    }
  });
  msgTable_->addGestureRecognizer(press);
  view()->addSubview(msgTable_);
  // Lies over the whole table but stays hidden until the keyboard or a long-press menu is up. The
  // first touch then hides it and closes the keyboard instead of reaching a row.
  tableBackGroudButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, msgTable_->frame());
  tableBackGroudButton_->setHidden(true);
  tableBackGroudButton_->addAction(ui::kControlEventTouchDown, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) {
      self->tableBackGroudButton_->setHidden(true);
      if (self->messageTextField_) self->messageTextField_->resignFirstResponder();
    }
  });
  view()->addSubview(tableBackGroudButton_);
  // One indicator for the screen's lifetime: cellForRow puts it in the loading row, while
  // scrollViewDidScroll and getHistoryRecord start and stop it.
  loadingIndic_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  loadingIndic_->setHidden(true);
  // Added after the button that covers the table, so the footer lies above it and can still be
  // tapped while that button is shown.
  initFootView();
  foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "SingleMember.png", [weak] {
    if (auto self = weak.lock()) self->openAccountDetail();
  });
  backButton_ = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
}

// The place where leaving the screen ends the watch for arrivals. viewWillDisappear does not,
// since it also runs when another screen is pushed on top, and the list must go on growing then.
void PSMsgDtlViewController::backButtonPressed() {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  observingMessages_ = false;
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Has two parts: the observers for web links and the keyboard are set up on each appearance, and
// the rest runs only after setOpenArguments has chosen an account.
void PSMsgDtlViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  auto& centre = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  // Removed before being added, so that a second appearance without a disappearance in between
  // does not register it twice and push two pages for one link.
  centre.removeObserver(this, chat::OPEN_WEB_NOTIFICATION);
  centre.addObserver(this, chat::OPEN_WEB_NOTIFICATION, platform::Value(), [weak](const platform::Notification& n) {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto web = std::make_shared<openWebViewController>();
    web->setTitle(self->serviceModel.serviceName);
    web->setUrlstr(n.object.stringValue());
    web->fromtype = 1;
    self->navigationController()->pushViewController(web, true);
  });
  for (const char* name : {platform::UIKeyboardWillShowNotification, platform::UIKeyboardWillHideNotification}) {
    centre.removeObserver(this, name);
  }
  centre.addObserver(this, platform::UIKeyboardWillShowNotification, platform::Value(),
                     [weak](const platform::Notification& n) {
                       // The height is copied out now because the delayed block runs after this
                       // handler has returned, when `n` can no longer be used.
                       const double h =
                           n.userInfo[platform::UIKeyboardFrameEndUserInfoKey].dictionary()["height"].doubleValue();
                       platform::mainQueue().after(kDtlKeyboardDelay, [weak, h] {
                         if (auto self = weak.lock()) self->autoMovekeyBoard(h);
                       });
                     });
  // Hiding moves the bar at once, without the 0.2 second wait used for showing.
  centre.addObserver(this, platform::UIKeyboardWillHideNotification, platform::Value(),
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->autoMovekeyBoard(0);
                     });
  if (!needRefresh) return;
  // Observed from the opening until the back button, once however often
  // the screen is opened.
  if (!observingMessages_) {
    // This observer outlives viewWillDisappear, so the flag is what stops a second opening from
    // adding it again and handling each arrival twice.
    observingMessages_ = true;
    centre.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                       [weak](const platform::Notification& n) {
                         if (auto self = weak.lock()) self->handleCmd(n);
                       });
  }
  needRefresh = false;
  setTitle(serviceModel.serviceName);
  // Must come before refreshFooterView, which builds the buttons from the menuBtns_ filled here.
  getPSMenuList();
  refreshFooterView();
  if (messageTextField_) {
    // Puts back the draft that viewWillDisappear saved; the call after it sizes the bar for a
    // draft of several lines.
    messageTextField_->setText(serviceModel.lastInputMsg);
    textViewDidChange(*messageTextField_);
  }
  auto store = PublicServiceDAO::getDatabase();
  // The messages are marked read in the store first and the notice goes out afterwards, so a
  // listener that counts again finds the new state. With nothing unread, no notice is sent.
  if (store->getUnreadMsgCountOfPS(serviceModel.serviceId) > 0) {
    store->updateReadFlagOfPSMsg(serviceModel.serviceId);
    foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                     foundation::uVarloNotification::make(kPsRead));
  }
  // The page has to be in msgList_ before the reload, and the reload has to precede the scroll,
  // which needs the new rows.
  getPsMsgDtl();
  msgTable_->reloadData();
  scrollToEnd();
  refreshBackButton();
}

// Closes what floats over the screen, saves the draft and drops the observers that matter only
// while the screen is visible. The one for arrivals stays.
void PSMsgDtlViewController::viewWillDisappear(bool) {
  if (auto menu = popup_.lock()) menu->dismiss();
  view()->endEditing(true);
  const std::string draft = messageTextField_ ? messageTextField_->text() : std::string();
  // Saved in the model as well as in the store, so both hold the same draft while this account
  // stays selected.
  serviceModel.lastInputMsg = draft;
  PublicServiceDAO::getDatabase()->saveLastInputMsgOfService(serviceModel.serviceId, draft);
  auto& centre = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::UIKeyboardWillShowNotification, platform::UIKeyboardWillHideNotification,
                           chat::OPEN_WEB_NOTIFICATION}) {
    centre.removeObserver(this, name);
  }
  stopWatchingMenu();
}

void PSMsgDtlViewController::refreshBackButton() {
  if (backButton_) PSBackButtonUtil::showNoReadNum(*backButton_);
}

// ---- pages ----

void PSMsgDtlViewController::getPsMsgDtl() {
  // The instance may still hold another account's messages, so the list is emptied before the
  // first page is read.
  msgList_.clear();
  const Page page = loadPage(0);
  totalCount_ = page.total;
  limit_ = page.limit;
  offset_ = page.offset;
  // After a first load each message is new and needs preparing; getHistoryRecord prepares just the
  // ones it added.
  for (std::size_t i = 0; i < msgList_.size(); ++i) prepareRecordAt(i);
}

// Loads the page before the messages already held and then ends the loading state that
// scrollViewDidScroll began. The number of messages held is what tells loadPage how far back to
// go.
void PSMsgDtlViewController::getHistoryRecord() {
  loadCount_ = static_cast<std::int32_t>(msgList_.size());
  const Page page = loadPage(msgList_.size());
  totalCount_ = page.total;
  limit_ = page.limit;
  offset_ = page.offset;
  // Older messages go in at the front, so the new ones are at indices 0 to added - 1. With 20 held
  // and 10 added, 0 to 9 are prepared and the old first message is now at 10.
  for (std::size_t i = 0; i < page.added; ++i) prepareRecordAt(i);
  // Read before the reload, because afterwards the content height already includes the older
  // messages.
  const double before = msgTable_ ? msgTable_->contentSize().height : 0;
  if (msgTable_) msgTable_->reloadData();
  spin(loadingIndic_.get(), false);
  loadingIndic_->setHidden(true);
  // Cleared after the list and the table agree again; from here on another pull may start the next
  // page.
  isLoading_ = false;
  // If the content grows from 1000 to 1600 points, the offset becomes 1600 - 1000 - 20 = 580,
  // which is 20 points above where the old first message now begins.
  if (msgTable_) {
    // The message that was first stays in view.
    msgTable_->setContentOffset(ui::Point(0, msgTable_->contentSize().height - before - 20));
  }
}

void PSMsgDtlViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // A negative offset means the table is pulled past its top. An offset_ of 0 means no older page
  // is left, and isLoading_ holds back the many scroll events that come during the delay, each of
  // which would otherwise load a page.
  if (&scrollView != msgTable_.get() || scrollView.contentOffset().y >= 0 || offset_ == 0 || isLoading_) return;
  isLoading_ = true;
  spin(loadingIndic_.get(), true);
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  platform::mainQueue().after(kDtlPullDelay, [weak] {
    if (auto self = weak.lock()) self->getHistoryRecord();
  });
}

// ---- arrivals ----

void PSMsgDtlViewController::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  // The same notification name carries other commands as well, such as the read notice sent by
  // viewWillAppear; only new messages go further.
  if (!event || event->cmdId() != foundation::kNewMessage) return;
  auto notice = n.userInfo["msg_notice"].object<connection::NewMsgNotice>();
  if (notice && notice->msgType == connection::NewMsgNotice::kServiceAccount &&
      notice->serviceId == serviceModel.serviceId) {
    // When appendArrival returns false, the list gained nothing to show and the table is left
    // alone.
    if (appendArrival(notice->serviceMsgId)) {
      if (msgTable_) {
        msgTable_->reloadData();
        // The position is checked after the reload, so `h` already includes the new message. The
        // table follows to the end only if the reader is within kFollowDistance of it; someone
        // reading further up is not moved.
        const double y = msgTable_->contentOffset().y;
        const double h = msgTable_->contentSize().height;
        foundation::LogUtil::debug("handleCmd," + std::to_string(static_cast<long long>(y)) + "," +
                                   std::to_string(static_cast<long long>(h)));
        if (y >= h - kFollowDistance) scrollToEnd();
      }
    }
  }
  // Runs for a new message of any kind, also from another account or a chat, because the back
  // button shows a count of unread messages.
  refreshBackButton();
}

// ---- sending ----

bool PSMsgDtlViewController::sendPSMessage() {
  // If sendText refuses the text, it stays in the field for the user to change or send again.
  if (!messageTextField_ || !sendText(messageTextField_->text())) return false;
  messageTextField_->setText("");
  // Called directly to bring the bar back to one line now that the text is gone.
  textViewDidChange(*messageTextField_);
  return true;
}

// ---- table ----

std::size_t PSMsgDtlViewController::numberOfSections(ui::TableView&) { return msgList_.size() + 1; }

std::size_t PSMsgDtlViewController::numberOfRows(ui::TableView&, std::size_t section) { return rowCount(section); }

double PSMsgDtlViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) return kDtlLoadingRowHeight;
  // The row height depends on the kind of message; the cover height is passed in because it is
  // this screen's own choice.
  return itemRowHeight(indexPath, kDtlNewsCoverHeight);
}

std::optional<double> PSMsgDtlViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return headerHeight(section);
}

// An explicit zero, so that no footer space comes between the messages.
std::optional<double> PSMsgDtlViewController::heightForFooter(ui::TableView&, std::size_t) { return 0.0; }

std::shared_ptr<ui::View> PSMsgDtlViewController::viewForHeader(ui::TableView&, std::size_t section) {
  return headerView(section);
}

// Chooses among three kinds of cell: the loading row, a row of a news message, and a chat bubble
// for other records.
std::shared_ptr<ui::TableViewCell> PSMsgDtlViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  PSMsgItem* item = itemAt(indexPath.section);
  // No item belongs to section 0, so a null here stands for the loading row.
  if (!item) {
    auto cell = loadingCell(*loadingIndic_);
    foundation::UIAdapterUtil::removeBackground(*cell);
    return cell;
  }
  // A news message has several rows in its section, and indexPath.row tells newsCell which one to
  // build.
  if (auto* news = newsOf(*item)) {
    auto cell = newsCell(table, *news, indexPath.row, ui::Size(kDtlCoverWidth, kDtlCoverHeight), {});
    foundation::UIAdapterUtil::removeBackground(*cell);
    foundation::UIAdapterUtil::customCellBackground(table, *cell, indexPath);
    return cell;
  }
  const RecordPtr record = recordOf(*item);
  auto cell = table.dequeueReusableCell("ChatCell");
  if (!cell) {
    cell = chat::talkSessionUtil::tableViewCellWithReuseIdentifier("ChatCell");
    // Attached once, when the cell is made. Doing it on reuse too would add another tap handler
    // each time the cell came back.
    attachHeadTap(*cell, table);
  }
  // Runs for new and reused cells alike, so nothing of the message shown before remains.
  chat::talkSessionUtil::configureCell(*cell, *record);
  showAccountOnReceived(*cell, *record);
  // With msg_flag 0 and send_flag 0 or 2 the spinner turns; with any other pair it is stopped. The
  // stop is needed because a reused cell may still be spinning for an earlier message.
  const bool sending = record->msg_flag == 0 && (record->send_flag == kDtlSending || record->send_flag == kDtlUploading);
  spin(cell->viewWithTag(kTagIndicator), sending);
  foundation::UIAdapterUtil::removeBackground(*cell);
  return cell;
}

void PSMsgDtlViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Deselected first, so the row is not still highlighted when the user returns from the article.
  table.deselectRow(indexPath, true);
  openArticle(indexPath);
}

// ---- long-press menu ----

void PSMsgDtlViewController::showMenu(ui::IndexPath indexPath) {
  // The loading row has no item and therefore no menu.
  if (!msgTable_ || !itemAt(indexPath.section)) return;
  ui::TableViewCell* cell = msgTable_->cellForRow(indexPath);
  // The table has no cell for a row that is not on screen, and the menu needs one to be placed
  // over.
  if (!cell) return;
  // Asks for the menu at half the cell's height. The covering button is raised only if a menu was
  // really presented; otherwise it would swallow the next touch on the table for nothing.
  if (presentMenu(*cell, indexPath, kDtlNewsMenuX, cell->bounds().height() / 2, kDtlMenuDelay) && tableBackGroudButton_) {
    tableBackGroudButton_->setHidden(false);
  }
}

// ---- registration ----

void installPSMsgDtlScreen() {
  // Opening the screen by its class name hands out the one shared instance, not a new object, so
  // the account must be set through setOpenArguments each time.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      PSMsgDtlViewController::kClassName, [] { return PSMsgDtlViewController::getPSMsgDtlViewController(); });
}

}  // namespace apps
