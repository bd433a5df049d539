/*
 * Shows the conversation list and turns store events, presence changes, swipes and buttons into as
 * little redrawing as will do. Most events go to model_, which answers a ListChange; apply draws
 * it as rows, a move or a whole reload, and schedules an unread count when asked. Flags join the
 * asynchronous work: reloadQueued_ makes single-row updates give way to a coming whole reload,
 * loadRunning_ and changedDuringLoad_ catch events that overtake a background load, and the badge
 * flags merge counts. Queued blocks carry a weak copy of alive_ and test it before they touch
 * members. Search results share this controller's table methods.
 */
#include "conversations/contact_view_controller.h"

#include <algorithm>
#include <utility>

#include "broadcast/mass_dao.h"
#include "chat/listen_mode_mark.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/status_conn.h"
#include "conversations/app_unread.h"
#include "conversations/conv_list_status.h"
#include "conversations/conv_search.h"
#include "conversations/directory_watcher.h"
#include "conversations/main_view_controller.h"
#include "conversations/query_result_cell.h"
#include "conversations/tabbar_util.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using store::Conversation;

constexpr const char* BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE = "BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE";
constexpr const char* BACK_TO_CONTACTVIEW_FROM_ROBOT = "BACK_TO_CONTACTVIEW_FROM_ROBOT";
constexpr const char* BACK_TO_CONTACTVIEW_TO_RAZEVU = "BACK_TO_CONTACTVIEW_TO_RAZEVU";
constexpr const char* HELPER_MESSAGE_NOTIFICATION = "HELPER_MESSAGE_NOTIFICATION";

// Talk types of the chat screen beyond ChatScreenState's named ones.
constexpr std::int32_t kTalkTypeMassChat = 7;
constexpr std::int32_t kTalkTypePeerChat = 8;

constexpr ui::Color kPinnedRowColor = ui::Color::rgb255(246, 245, 250);

// A screen of a later issue by its class name (the registry answers a
// stand-in while it is not built), given its inputs as open arguments.
std::shared_ptr<ui::ViewController> screenNamed(const std::string& name, const platform::Dictionary& arguments = {}) {
  auto screen = ui::makeScreen(name);
  if (!screen || arguments.empty()) return screen;
  // A screen that takes no open arguments is returned without them. One that refuses them gives
  // null, which push ignores, so it is not shown half configured.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    if (!receiver->setOpenArguments(arguments).isOk()) return nullptr;
  }
  return screen;
}

// A chat or agent screen on top of the list's stack takes no second opening.
bool chatScreenOnTop(ui::ViewController& list) {
  auto* nav = list.navigationController();
  if (!nav || !nav->topViewController()) return false;
  const std::string_view top = nav->topViewController()->className();
  return top == "talkSessionViewController" || top == "AgentListViewController";
}

// A null screen, or a `from` outside a navigation stack, does nothing, so callers can pass the
// result of screenNamed unchecked.
void push(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen, bool animated = true) {
  if (!screen) return;
  if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), animated);
}

void setTabBarHidden(bool hidden) {
  auto tabs = TabbarUtil::getTabbarController();
  if (!tabs) return;
  if (hidden) {
    tabs->hideTabar();
  } else {
    tabs->showTabar();
  }
}

// The shared chat screen, configured for a fresh conversation.
std::shared_ptr<chat::talkSessionViewController> chatScreen(std::int32_t talkType, const Conversation& conv,
                                                            const std::string& title) {
  // One instance serves every chat, so whatever the last conversation left in it must be
  // overwritten here. A new per-chat field needs its reset in this function. Callers fill in
  // members and last_msg_id afterwards, since this clears them.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = talkType;
  talk->titleStr = title;
  talk->setConvId(conv.conv_id);
  talk->convEmps.clear();
  talk->needUpdateTag = true;
  talk->fromType = 0;
  talk->fromConv = nullptr;
  talk->last_msg_id = 0;
  // A service account's chat reads and sends as its account; other chats
  // must not keep the previous one's.
  talk->serviceModel.reset();
  if (auto model = conv.serviceModel.object<apps::ServiceModel>()) talk->serviceModel = *model;
  return talk;
}

}  // namespace

// The list's side of the hosted objects and of its cells' swipe menus.
class contactViewController::Hosts final : public ConvListStatusHost,
                                           public AppUnreadHost,
                                           public QueryResultCellDelegate,
                                           public connection::StatusScreen {
 public:
  // Keeps a plain reference to the list that owns it. Cells and the status connection get weak
  // pointers to this object, which expire when the list lets go of it.
  explicit Hosts(contactViewController& list) : list_(list) {}

  // ConvListStatusHost
  void setStatusTitle(const std::string& title) override { list_.setTitle(title); }
  void setStatusTableHeader(std::shared_ptr<ui::View> header) override {
    // status_ exists from the constructor on, but the table only from buildViews, so a call may
    // come before there is a table.
    if (list_.personTable_) list_.personTable_->setTableHeaderView(std::move(header));
  }
  void scrollStatusTableToTop() override {
    if (list_.personTable_) list_.personTable_->setContentOffset({0, 0});
  }
  ui::NavigationBar* statusNavigationBar() override {
    auto* nav = list_.navigationController();
    return nav ? &nav->navigationBar() : nullptr;
  }
  void statusTitleWidthChanged(double width) override { setListenModeViewFrame(list_.listenModeView_.get(), width); }
  void groupMembersChanged(const platform::Notification& n) override { list_.groupMembersChanged(n); }
  void readElsewhere(const foundation::uVarloNotification& n) override { list_.readElsewhere(n); }

  // AppUnreadHost
  void appUnreadChanged() override {
    // The redisplay is only queued here, so the badge work does not wait for it.
    list_.reloadDataWithSort(false);
    list_.showNoReadNum();
  }
  void appListReloaded() override { list_.reloadDataWithSort(false); }
  void appRowChanged() override {
    // Section 0 holds the apps only while there are app rows; without them it is the conversation
    // section, which this event does not concern.
    if (list_.personTable_ && list_.appRowCount() > 0) list_.personTable_->reloadSections({0});
  }

  // QueryResultCellDelegate
  void contextMenuDidShowInCell(QueryResultCell& cell) override { list_.contextMenuDidShowInCell(cell); }
  void contextMenuDidHideInCell(QueryResultCell& cell) override { list_.contextMenuDidHideInCell(cell); }
  void contextMenuWillHideInCell(QueryResultCell& cell) override { list_.contextMenuWillHideInCell(cell); }
  bool shouldShowMenuOptionsViewInCell(QueryResultCell& cell) override {
    return list_.shouldShowMenuOptionsViewInCell(cell);
  }
  void contextMenuCellDidSelectMoreOption(QueryResultCell& cell) override {
    list_.contextMenuCellDidSelectMoreOption(cell);
  }
  bool implementsDeleteOption() const override { return true; }
  void contextMenuCellDidSelectDeleteOption(QueryResultCell& cell) override {
    list_.contextMenuCellDidSelectDeleteOption(cell);
  }

  // connection::StatusScreen
  connection::StatusScreenKind statusScreenKind() const override {
    return connection::StatusScreenKind::ConversationList;
  }
  std::vector<std::pair<std::string, int>> listedConversations() const override {
    // A snapshot of ids and types, so the receiver holds no pointers into the model.
    std::vector<std::pair<std::string, int>> out;
    for (const auto& c : list_.model_.items()) out.emplace_back(c->conv_id, c->conv_type);
    return out;
  }

 private:
  contactViewController& list_;
};

namespace {

// Over the list while a swipe menu is open: a touch on the open row goes
// through to it, any other closes the menu and goes nowhere.
class MenuOverlay final : public ui::View {
 public:
  explicit MenuOverlay(contactViewController& list) : list_(list) {}
  ui::View* hitTest(ui::Point point) override {
    if (!pointInside(point)) return nullptr;
    // Answering null makes this view transparent for the touch, which then reaches the row's own
    // menu buttons. The row's rectangle is converted at each touch because it lies in the table's
    // scrolled coordinates, not in the overlay's.
    if (openRow_ != nullptr) {
      const ui::Rect row = openRow_->convertRectToView(openRow_->bounds(), this);
      if (ui::contains(row, point)) return nullptr;
    }
    // Claiming the touch brings it to touchesBegan and keeps it from the rows beneath.
    return this;
  }
  void touchesBegan(const ui::TouchList& /*touches*/) override { list_.hideMenuOptionsAnimated(true); }
  void setOpenRow(ui::View* row) { openRow_ = row; }

 private:
  contactViewController& list_;
  // Not owned. setCustomEditing sets it each time it puts the overlay up, and takes the overlay
  // down when the menu closes.
  ui::View* openRow_ = nullptr;
};

}  // namespace

contactViewController::contactViewController(ConvListStore& store)
    : model_(store), store_(store), hosts_(std::make_shared<Hosts>(*this)) {
  // Both helpers are given *hosts_, so it has to exist before they are made.
  status_ = ConvListStatus::create(*hosts_);
  appUnread_ = AppUnread::create(*hosts_);
  registerObservers();
  // Later callbacks capture `this` together with a weak copy of alive_. The copy expires with the
  // list, and the destructor also sets the flag to false, so a callback that comes too late
  // returns before it touches a member.
  std::weak_ptr<bool> alive = alive_;
  docWatcher_ =
      DirectoryWatcher::watchFolderWithPath(foundation::StringUtil::newRcvFilePath(), [this, alive](DirectoryWatcher&) {
        auto live = alive.lock();
        if (live && *live) refreshReceivedFilesBadge();
      });
  refreshReceivedFilesBadge();
}

// The total arrives later through a callback, by which time the list may be gone; it is then
// dropped.
void contactViewController::refreshReceivedFilesBadge() {
  std::weak_ptr<bool> alive = alive_;
  measureReceivedFilesLater([this, alive](std::int64_t total) {
    auto live = alive.lock();
    if (live && *live) applyReceivedFilesTotal(*this, total);
  });
}

// Clears alive_ before the rest, so a callback set off by the teardown already finds the list
// dead. The observers captured a bare `this` without that flag, so removing them here is what
// keeps them from calling a destroyed list.
contactViewController::~contactViewController() {
  *alive_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (status_) status_->tearDown();
  if (appUnread_) appUnread_->tearDown();
}

// Called from the constructor, so events update the model before the view is loaded. Their
// handlers must therefore cope with a null personTable_.
void contactViewController::registerObservers() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, {},
                     [this](const platform::Notification& n) { processNewConvNotification(n); });
  center.addObserver(this, foundation::RCV_OFFLINE_MSG_NOTIFICATION, {},
                     [this](const platform::Notification&) { rcvOfflineMsgFinish(); });
  center.addObserver(this, foundation::ORG_NOTIFICATION, {},
                     [this](const platform::Notification& n) { orgRefreshed(n); });
  center.addObserver(this, BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE, {}, [this](const platform::Notification& n) {
    if (search_) search_->deactivate();
    TabbarUtil::showChatPage();
    auto screen = n.object.object<ui::ViewController>();
    auto* nav = navigationController();
    if (!screen || !nav) return;
    for (const auto& vc : nav->viewControllers()) {
      // A screen of the same class already in the stack is returned to, and the one handed over is
      // not used: with [list, A] and a second A, the stack goes back to the first. string_view
      // makes this a comparison of characters, not of addresses.
      if (std::string_view(vc->className()) == screen->className()) {
        nav->popToViewController(vc.get(), true);
        return;
      }
    }
    nav->pushViewController(std::const_pointer_cast<ui::ViewController>(screen), false);
  });
  center.addObserver(this, BACK_TO_CONTACTVIEW_FROM_ROBOT, {}, [this](const platform::Notification& n) {
    if (search_) search_->deactivate();
    TabbarUtil::showChatPage();
    if (auto screen = n.object.object<ui::ViewController>()) {
      push(*this, std::const_pointer_cast<ui::ViewController>(screen));
      hideTabBar();
    }
  });
}

// ---- View ------------------------------------------------------------------

void contactViewController::viewDidLoad() {
  // Comes first because the loads below draw into the table it makes.
  buildViews();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, foundation::EMP_STATUS_CHANGE_NOTIFICATION, {},
                     [this](const platform::Notification& n) { empStatusChange(n); });
  center.addObserver(this, HELPER_MESSAGE_NOTIFICATION, {}, [this](const platform::Notification&) { helperCmd(); });
  // Only notes the wish; viewDidAppear pushes the chat screen.
  center.addObserver(this, BACK_TO_CONTACTVIEW_TO_RAZEVU, {},
                     [this](const platform::Notification&) { isRaZevu_ = true; });
  if (status_) status_->viewDidLoad();
  // Read before the conversations: whether there are app rows decides which section the
  // conversations occupy, and the first app's count goes into the badge.
  if (appUnread_) appUnread_->loadAppList();
  // The first tab loads at once; another tab's list loads off the main thread.
  if (foundation::uVarloConfig::getConfig().conversationIndex() == 0) {
    refreshData();
  } else {
    refreshDataAsync();
  }
}

void contactViewController::buildViews() {
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  std::weak_ptr<bool> alive = alive_;
  UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "add_ios.png", [this, alive] {
    if (alive.lock() && *alive.lock()) addButtonPressed();
  });
  if (UIAdapterUtil::isBelSarApp()) {
    leftButton_ = UIAdapterUtil::setLeftButtonItemWithTitle(
        navigationItem(), foundation::StringUtil::getLocalizableString("edit"),
        [this, alive] {
          if (alive.lock() && *alive.lock()) EditMode();
        },
        false);
  }

  const ui::Rect bounds = view()->bounds();
  personTable_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Plain);
  // Needs the controller to be held by a shared_ptr already, so it cannot move to the constructor.
  // The table gets weak pointers, as strong ones would form a cycle with personTable_.
  auto self = std::static_pointer_cast<contactViewController>(shared_from_this());
  personTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  personTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  personTable_->setBackgroundColor(ui::Color::clearColor());
  UIAdapterUtil::setPropertyOfTableView(*personTable_);
  view()->addSubview(personTable_);

  ConvSearchHost host;
  host.controller = this;
  host.listTable = personTable_;
  host.openConversation = [this, alive](std::shared_ptr<Conversation> conv) {
    if (alive.lock() && *alive.lock()) openConversation(conv);
  };
  host.mayOpen = [this] { return !chatScreenOnTop(*this); };
  search_ = ConvSearch::create(std::move(host));
  // The results table uses this same object as data source and delegate, which is why the table
  // methods below ask isResultsTable before anything else.
  search_->initSearch(std::weak_ptr<ui::TableViewDataSource>(self), std::weak_ptr<ui::TableViewDelegate>(self));
  const double barHeight = search_->searchBar().frame().size.height;
  // The list starts under the search bar: with bounds of 320 by 480 and a bar 44 high, it gets {0,
  // 44, 320, 436}.
  personTable_->setFrame({0, barHeight, bounds.size.width, bounds.size.height - barHeight});
  // The view is laid out between the bars after it loads: the list follows, so
  // its last rows stay above the tab bar.
  personTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);

  // The "all read" footer.
  footview_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.size.width, 60});
  const std::string allReadTitle = foundation::StringUtil::getAppLocalizableString("contact_allReaded");
  if (UIAdapterUtil::isVESKApp()) {
    readedButton_ =
        std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{(bounds.size.width - 220) / 2, 10, 220, 40});
    readedButton_->setTitle(allReadTitle);
    readedButton_->setImage(foundation::StringUtil::getImageByResName("set_all_msg_read.png"));
    readedButton_->setBackgroundColor(ui::Color::whiteColor());
    readedButton_->setBorderWidth(1);
    readedButton_->setBorderColor(ui::Color::rgb255(233, 233, 233));
    readedButton_->setCornerRadius(5);
    // A custom button's title is white by default: white on white without it.
    readedButton_->setTitleColor(ui::Color::rgb255(155, 155, 155));
    // The style measures the title, so the font comes first.
    readedButton_->titleLabel().setFont(ui::Font::systemFont(16));
    UIAdapterUtil::customButtonStyle(*readedButton_);
  } else {
    readedButton_ = UIAdapterUtil::setNewButton(
        allReadTitle, foundation::StringUtil::getImageByResName("login_button_new.png"));
    readedButton_->setFrame({10, 5, bounds.size.width - 20, 30});
    readedButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  }
  readedButton_->addTarget(this, ui::kControlEventTouchUpInside,
                           [this](ui::Control&, ui::ControlEvent) { makeReaded(); });
  footview_->addSubview(readedButton_);

  if (UIAdapterUtil::isBelSarApp()) {
    const ui::Rect screen = ui::Screen::bounds();
    // On a screen 568 high the bar starts at 568 - 44 - 22 - 50 = 452 and ends at 502.
    // viewWillLayoutSubviews repeats this sum, so change both together.
    bottomToolBar_ = std::make_shared<ui::View>(ui::Rect{0, screen.size.height - 44 - 22 - 50, screen.size.width, 50});
    bottomToolBar_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
    editBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 1, screen.size.width / 2, 49});
    editBtn_->setTitle(foundation::StringUtil::getLocalizableString("delete_contact"));
    editBtn_->addTarget(this, ui::kControlEventTouchUpInside,
                        [this](ui::Control&, ui::ControlEvent) { deleteButton(); });
    // Leaves a gap of one point between the buttons: on a width of 320 the left one covers 0 to
    // 160 and the right one 161 to 320.
    chooseBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect{screen.size.width / 2 + 1, 1, screen.size.width / 2 - 1, 49});
    chooseBtn_->setTitle(foundation::StringUtil::getLocalizableString("future_generations"));
    chooseBtn_->addTarget(this, ui::kControlEventTouchUpInside,
                          [this](ui::Control&, ui::ControlEvent) { selectAllBtnClick(); });
    bottomToolBar_->addSubview(editBtn_);
    bottomToolBar_->addSubview(chooseBtn_);
    // Stays hidden until EditMode shows it.
    bottomToolBar_->setHidden(true);
    view()->addSubview(bottomToolBar_);
  }
}

void contactViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  connection::conn& c = connection::conn::getConn();
  // A non-empty id means the user comes back from a chat. The chat screen is shared and lives on,
  // so its notifications have to be ended here and not by its destruction.
  if (!c.curConvId.get().empty()) {
    c.curConvId.set("");
    chat::talkSessionViewController::getTalkSession()->removeConvNotification();
  }
  // Registered weakly at each appearance and taken back in viewWillDisappear; the status request
  // follows so that the list is already the current screen.
  connection::StatusConn::getConn().setCurViewController(std::weak_ptr<connection::StatusScreen>(hosts_));
  connection::StatusConn::getConn().getStatus();
  if (search_) search_->viewWillAppear();
  displayTabBar();
  fitListAboveTabBar();
  // viewWillDisappear drops the mark, so each appearance makes a new one. It comes before status_,
  // whose title width callback positions it.
  if (!listenModeView_) listenModeView_ = addListenModeView(*this);
  if (status_) status_->viewWillAppear();
  if (appUnread_) appUnread_->getAppUnread();
  // buildViews reads this title only once; reading it again here picks up a change made while the
  // list was away.
  if (readedButton_) readedButton_->setTitle(foundation::StringUtil::getAppLocalizableString("contact_allReaded"));
}

void contactViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Done once the appearance is complete, so that two transitions do not overlap. The flag is
  // cleared below, so one notification gives one push.
  if (isRaZevu_) push(*this, chat::talkSessionViewController::getTalkSession());
  isRaZevu_ = false;
}

void contactViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  connection::StatusConn::getConn().clearCurViewController(hosts_.get());
  if (status_) status_->viewWillDisappear();
  if (listenModeView_) listenModeView_->removeFromSuperview();
  listenModeView_.reset();
  // An open menu has scrolling switched off and an overlay over the list; closing it keeps the
  // list from coming back in that state.
  hideMenuOptionsAnimated(true);
}

void contactViewController::viewWillLayoutSubviews() {
  fitListAboveTabBar();
  if (!bottomToolBar_) return;
  const ui::Rect screen = ui::Screen::bounds();
  // The frame is set only when the width has changed, as after a rotation, so an ordinary layout
  // pass does not ask for another.
  if (bottomToolBar_->frame().size.width != screen.size.width) {
    bottomToolBar_->setFrame({0, screen.size.height - 44 - 22 - 50, screen.size.width, 50});
  }
}

// The view reaches under the translucent tab bar (its bottom edge is
// extended, its insets are not adjusted for it): the list's bottom inset
// lets its last rows scroll up past the bar. The list shows only with the
// bar, so the inset is kept whether the bar is up at this moment or not (a
// pushed screen hides it without laying the list out again).
void contactViewController::fitListAboveTabBar() {
  if (!personTable_) return;
  double under = 0;
  // Without a loaded tab bar controller `under` stays 0, and an inset set earlier is taken away
  // again.
  if (ui::TabBarController* tabs = tabBarController(); tabs && tabs->isViewLoaded()) {
    const ui::View& root = *tabs->view();
    const ui::Rect list = personTable_->convertRectToView(personTable_->bounds(), &root);
    // How far the list reaches below the bar's upper edge, in the tab controller's coordinates.
    // With a root 568 high and a bar of 49 the edge is at 519: a list ending at 568 gets an inset
    // of 49, one ending at 500 gets 0.
    under = std::max(0.0, list.maxY() - (root.bounds().height() - ui::TabBar::kHeight));
  }
  ui::EdgeInsets insets = personTable_->contentInset();
  // Runs on every layout pass, so an unchanged inset is left alone. The exact comparison works
  // because the same geometry yields the same number.
  if (insets.bottom == under) return;
  insets.bottom = under;
  personTable_->setContentInset(insets);
  ui::EdgeInsets indicator = personTable_->scrollIndicatorInsets();
  indicator.bottom = under;
  personTable_->setScrollIndicatorInsets(indicator);
}

// ---- Data ------------------------------------------------------------------

void contactViewController::applyFullLoad(std::vector<std::shared_ptr<Conversation>> convs) {
  // The whole set of rows is exchanged, so the table is reloaded at once rather than queued: a row
  // update arriving in between would use positions the table does not know yet.
  model_.replaceAll(std::move(convs));
  exeReloadData();
  autoGetGroupInfo(model_.items());
}

void contactViewController::orgRefreshed(const platform::Notification& n) {
  auto payload = foundation::uVarloNotification::of(n);
  if (!payload ||
      (payload->cmdId() != foundation::kOrgRefreshed && payload->cmdId() != foundation::kOrgManualRefreshFinished)) {
    return;
  }
  // A chat listed before the directory knew its partner shows the partner's
  // id; once the directory has synced, its rows are read again.
  const auto& rows = model_.items();
  // A row counts as unnamed when it has an employee with neither a stored name nor a code. The
  // full read below is costly, so it happens only if at least one such row exists.
  const bool unnamed = std::any_of(rows.begin(), rows.end(), [](const auto& c) {
    return c->emp && c->emp->storedEmpName().empty() && c->emp->empCode.get().empty();
  });
  if (unnamed && !loadRunning_) refreshData();
}

// Reads the store on the calling thread and draws at once; the badge count is only scheduled.
void contactViewController::refreshData() {
  applyFullLoad(store_.getRecentConversation());
  changeBadgeValue();
}

void contactViewController::refreshDataAsync() {
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  auto queue = platform::makeSerialQueue("refresh recent contact");
  std::weak_ptr<bool> alive = alive_;
  ConvListStore* store = &store_;
  // Set before the work is queued, so an event handled while the worker reads is noted by apply or
  // empStatusChange.
  loadRunning_ = true;
  changedDuringLoad_ = false;
  // The worker uses `store` alone. `this` is captured just to be passed on to the main-queue
  // block, which checks alive_ before using it. The store itself must outlive the load.
  queue->async([this, alive, store] {
    auto convs = store->getRecentConversation();
    // Sorted here to spare the main thread; a stable sort keeps the store's order among
    // conversations that displayOrder ranks equal.
    std::stable_sort(convs.begin(), convs.end(), ConvListModel::displayOrder);
    const std::int32_t unread = store->getAllNumNotReadedMessge();
    platform::mainQueue().async([this, alive, convs = std::move(convs), unread]() mutable {
      // Hidden before the alive_ test, so the tip goes away even when the list has been destroyed
      // meanwhile.
      foundation::UserTipsUtil::hideLoadingView();
      auto live = alive.lock();
      if (!live || !*live) return;
      loadRunning_ = false;
      // Events handled on main after the worker's read would be undone by
      // its older rows: read again here, where no event can interleave.
      if (changedDuringLoad_) {
        changedDuringLoad_ = false;
        refreshData();
        return;
      }
      // The worker has already counted, so the number is shown directly instead of scheduling
      // another count.
      displayAllUnreadMsgCount(unread);
      applyFullLoad(std::move(convs));
    });
  });
}

void contactViewController::apply(const ListChange& change) {
  // Noted for every change, even one that draws nothing, since the rows being loaded may predate
  // it.
  if (loadRunning_) changedDuringLoad_ = true;
  // The model has already changed when this runs; the switch only brings the table into line. Rows
  // are drawn singly, Whole at once, and SortedWhole in the next queued redisplay without a
  // further sort here.
  switch (change.table) {
    case ListChange::Table::None:
      break;
    case ListChange::Table::Rows:
      for (std::size_t row : change.rows) reloadDataAtIndex(static_cast<int>(row));
      break;
    case ListChange::Table::Move:
      // A Move carries exactly the old and the new position, in that order; at() throws if one is
      // missing.
      moveRow(change.rows.at(0), change.rows.at(1));
      break;
    case ListChange::Table::Whole:
      exeReloadData();
      break;
    case ListChange::Table::SortedWhole:
      reloadDataWithSort(false);
      break;
  }
  // Independent of the table: a change may need a count without a redraw, or the reverse.
  if (change.badge) changeBadgeValue();
}

void contactViewController::reloadDataWithSort(bool sort) {
  // Sorts before the early return below: a redisplay already waiting then shows the new order.
  if (sort) model_.sort();
  // One queued redisplay serves every request made before it runs.
  if (reloadQueued_) return;
  reloadQueued_ = true;
  std::weak_ptr<bool> alive = alive_;
  platform::mainQueue().async([this, alive] {
    auto live = alive.lock();
    if (!live || !*live) return;
    // Cleared before drawing, so a request made during the reload queues another one instead of
    // being lost.
    reloadQueued_ = false;
    exeReloadData();
  });
}

void contactViewController::exeReloadData() {
  // Before the view is loaded the model alone keeps the changes; viewDidLoad draws them later.
  if (!personTable_) return;
  ++reloadCounts_.wholeTable;
  // A whole reload makes every row afresh; an open swipe menu stays open on
  // its conversation's row (a new row arriving must not close it).
  const std::string menuConv = cellDisplayingMenuOptions_ != nullptr ? menuConvId_ : std::string();
  // menuConv is a copy because menuConvId_ is emptied when a cell reports its menu closed, which
  // the reload may bring about.
  personTable_->reloadData();
  if (!menuConv.empty()) reopenMenuOf(menuConv);
}

void contactViewController::reopenMenuOf(const std::string& convId) {
  // Looked up again by id, since the conversation may have moved to another row or left the list.
  const int index = model_.indexOf(convId);
  if (index < 0) return;
  // Cells are made during layout, so right after a reload cellForRow could find none without this.
  personTable_->layoutIfNeeded();
  const ui::IndexPath path{conversationSection(), static_cast<std::size_t>(index)};
  if (auto* cell = dynamic_cast<QueryResultCell*>(personTable_->cellForRow(path))) {
    cell->setMenuOptionsViewHidden(false, false);
  }
}

void contactViewController::reloadDataAtIndex(int index) {
  // An index the model does not have, such as the -1 that indexOf gives, falls back to
  // redisplaying the whole list.
  if (index < 0 || static_cast<std::size_t>(index) >= model_.size()) {
    reloadData();
    return;
  }
  if (!personTable_ || reloadQueued_) return;  // a whole redisplay is coming anyway
  const ui::IndexPath path{conversationSection(), static_cast<std::size_t>(index)};
  if (personTable_->cellForRow(path) == nullptr) return;  // off screen: drawn when it scrolls in
  ++reloadCounts_.rows;
  personTable_->beginUpdates();
  personTable_->reloadRows({path}, ui::TableViewRowAnimation::Automatic);
  personTable_->endUpdates();
}

void contactViewController::moveRow(std::size_t from, std::size_t to) {
  if (!personTable_ || reloadQueued_) return;  // a whole redisplay is coming anyway
  // The rows between keep their cells and shift; only the moved one is drawn
  // again (when it lands on screen).
  const std::size_t section = conversationSection();
  // One batch, as the model already holds the new order and the number of rows is the same before
  // and after. Moving row 4 to 0 among six rows shifts rows 0 to 3 down by one and leaves row 5
  // where it is. A delete on its own would not match the model.
  ++reloadCounts_.rows;
  personTable_->beginUpdates();
  personTable_->deleteRows({{section, from}}, ui::TableViewRowAnimation::Automatic);
  personTable_->insertRows({{section, to}}, ui::TableViewRowAnimation::Automatic);
  personTable_->endUpdates();
}

void contactViewController::changeBadgeValue() {
  // A count is idle, scheduled or running. Three events within the waiting time give one count. An
  // event during a running count sets badgeAgain_, because that count may already have passed the
  // changed rows, and one more count follows however many such events came.
  if (badgeScheduled_) return;  // the count about to start sees this change too
  if (badgeCounting_) {
    badgeAgain_ = true;
    return;
  }
  // A burst of events (an offline batch, a busy group) makes one count.
  badgeScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  platform::mainQueue().after(kBadgeCoalesceSeconds, [this, alive] {
    auto live = alive.lock();
    if (!live || !*live) return;
    // Cleared before the count starts, so later changes take the "running" path and are counted
    // afterwards.
    badgeScheduled_ = false;
    countBadge();
  });
}

void contactViewController::countBadge() {
  badgeCounting_ = true;
  std::weak_ptr<bool> alive = alive_;
  ConvListStore* store = &store_;
  // The query runs off the main thread with the store pointer only; the second function receives
  // the number and checks alive_.
  store::ConvDAO::countOffMain([store] { return store->getAllNumNotReadedMessge(); },
                               [this, alive](std::int32_t unread) {
                                 auto live = alive.lock();
                                 if (!live || !*live) return;
                                 // Must be cleared before changeBadgeValue below, which would
                                 // otherwise just set badgeAgain_ again and return without
                                 // scheduling anything.
                                 badgeCounting_ = false;
                                 displayAllUnreadMsgCount(unread);
                                 // Changes that came in while counting: count once more.
                                 if (badgeAgain_) {
                                   badgeAgain_ = false;
                                   changeBadgeValue();
                                 }
                               });
}

// Zero means the list has one section, the conversations; anything more puts the apps in section
// 0.
std::size_t contactViewController::appRowCount() const { return appUnread_ ? appUnread_->appItemArray().size() : 0; }

void contactViewController::displayAllUnreadMsgCount(std::int32_t unread) {
  const std::int32_t apps = appRowCount() > 0 && appUnread_ ? appUnread_->firstAppUnread() : 0;
  // With 5 unread messages and 2 pending items in the first app the badge shows 7, while the
  // notification sent at the end carries only the 5. A total of 0 clears the badge.
  const std::int32_t total = unread + apps;
  TabbarUtil::setChatsBadge(total != 0 ? platform::format("%d", {total}) : "");
  updateFooter(unread, total);
  ++reloadCounts_.badges;
  sendImUnreadMsgCountNotification(unread);
}

void contactViewController::updateFooter(std::int32_t unread, std::int32_t total) {
  if (!personTable_) return;
  // The button marks conversations as read, not app items. So 3 unread messages show it, 0
  // messages with 2 app items take the footer away, and a total of 0 goes to
  // setExtraCellLineHidden.
  if (total == 0) {
    UIAdapterUtil::setExtraCellLineHidden(*personTable_);
  } else {
    personTable_->setTableFooterView(unread != 0 ? footview_ : nullptr);
  }
}

void contactViewController::sendImUnreadMsgCountNotification(std::int32_t unread) {
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::IM_UNREAD_NOTIFICATION,
                                                                   platform::Value(unread));
}

void contactViewController::makeReaded() {
  // Store, model and table are brought to the same state in turn. The 0 is passed on without a
  // count; an app's pending count still stays in the badge, since displayAllUnreadMsgCount adds
  // it.
  store::uVarloDAO::getDatabase().setAllUnReadToReaded();
  model_.markAllRead();
  exeReloadData();
  displayAllUnreadMsgCount(0);
}

void contactViewController::setAllMsgToReadOfConv(const Conversation& conv) { store_.setAllMsgToReadOfConv(conv); }

void contactViewController::autoGetGroupInfo(const std::vector<std::shared_ptr<Conversation>>& convs) {
  for (const auto& conv : convs) {
    // Only groups with fewer than two logo members are asked for: one with 0 or 1 causes a
    // request, one with 2 does not. This runs after each full load and offline batch, so the test
    // also limits traffic.
    if (conv->conv_type != store::kConvGroup || conv->groupLogoEmpArray.size() >= 2) continue;
    foundation::LogUtil::debug("内存里需要获取群组资料 convid is " + conv->conv_id);
    connection::conn::getConn().getGroupInfo(conv->conv_id);
  }
}

// ---- Events ----------------------------------------------------------------

void contactViewController::processNewConvNotification(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  // Stands in for an event without info, so that `info` can be a reference that stays valid in
  // either case.
  static const platform::Dictionary kNoInfo;
  const platform::Dictionary& info = event->info() ? *event->info() : kNoInfo;
  // This command brings a changed employee logo. The model gets a function to call for a group
  // whose merged picture has to be made again; other commands go to applyStoreEvent.
  if (event->cmdId() == 16) {
    apply(model_.applyLogoChange(
        info.intForKey("emp_id"), info.stringForKey("emp_logo"), [](const Conversation& group, store::Emp&) {
          store::uVarloDAO::getDatabase().asynCreateMergedLogoWithConvId(group.conv_id, group.conv_title);
        }));
    return;
  }
  apply(model_.applyStoreEvent(event->cmdId(), info));
}

void contactViewController::groupMembersChanged(const platform::Notification& n) {
  apply(model_.applyGroupMembersChanged(n.userInfo.stringForKey(foundation::kConvIdKey)));
}

void contactViewController::readElsewhere(const foundation::uVarloNotification& n) {
  static const platform::Dictionary kNoInfo;
  const platform::Dictionary& info = n.info() ? *n.info() : kNoInfo;
  apply(model_.applyReadElsewhere(info.arrayForKey("unread_msg_count_array")));
  // The notification brings the total with it, so the badge is right at once, without waiting for
  // the count that apply may have scheduled.
  displayAllUnreadMsgCount(info.intForKey("all_unread_msg_count"));
}

void contactViewController::empStatusChange(const platform::Notification& n) {
  if (!n.userInfo.contains(foundation::kStatusChangeArrayKey)) return;
  // Presence does not go through apply, so it has to note by itself that a running load may carry
  // older data.
  if (loadRunning_) changedDuringLoad_ = true;
  // A presence report that alters no row ends here. Otherwise many rows may differ, so one queued
  // redisplay covers them; unread counts are not affected.
  if (model_.applyPresence(n.userInfo.arrayForKey(foundation::kStatusChangeArrayKey)).table ==
      ListChange::Table::None) {
    return;
  }
  reloadDataWithSort(false);
}

void contactViewController::rcvOfflineMsgFinish() {
  changeBadgeValue();
  autoGetGroupInfo(model_.items());
  connection::conn::getConn().sender().autoSendMsgAndGetGroupInfo();
}

void contactViewController::helperCmd() { exeReloadData(); }

// ---- Table
// -------------------------------------------------------------------

std::size_t contactViewController::numberOfSections(ui::TableView& table) {
  if (search_ && search_->isResultsTable(table)) return search_->numberOfSections(table);
  // This number, numberOfRows and conversationSection must agree on whether the apps have a
  // section of their own; all row paths in this file depend on it.
  return appRowCount() > 0 ? 2 : 1;
}

std::size_t contactViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (search_ && search_->isResultsTable(table)) return search_->numberOfRows(table, section);
  if (section == 0 && appRowCount() > 0) return appRowCount();
  return model_.size();
}

std::shared_ptr<Conversation> contactViewController::conversationAt(ui::IndexPath indexPath) const {
  // Null for an app row and for a row past the end, as can happen while the table still shows more
  // rows than the model has. Callers test the result.
  if (indexPath.section != conversationSection() || indexPath.row >= model_.size()) return nullptr;
  return model_.items()[indexPath.row];
}

std::shared_ptr<ui::TableViewCell> contactViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (search_ && search_->isResultsTable(table)) return search_->cellForRow(table, indexPath);
  // App rows use their own reuse id, so a plain cell does not turn up where a QueryResultCell is
  // expected.
  if (indexPath.section == 0 && appRowCount() > 0) {
    auto cell = table.dequeueReusableCell(kAppCellId);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kAppCellId);
    const AppItem& item = appUnread_->appItemArray()[indexPath.row];
    cell->textLabel().setText(item.record.dictionary().stringForKey("appname"));
    return cell;
  }
  auto reused = std::dynamic_pointer_cast<QueryResultCell>(table.dequeueReusableCell(kConvCellId));
  if (!reused) {
    // Subviews, gestures and delegate are set up once per cell; a reused cell only goes through
    // configCell.
    reused = std::make_shared<QueryResultCell>(kConvCellId);
    reused->cellWidth = UIAdapterUtil::getTableCellContentWidth();
    reused->initSubView();
    reused->addCustomGesture();
    reused->setDelegate(std::weak_ptr<QueryResultCellDelegate>(hosts_));
  }
  // The table needs a cell in any case, so a row without a conversation gets one that is not
  // configured.
  if (auto conv = conversationAt(indexPath)) {
    conv->displayTime = true;
    conv->displayRcvMsgFlag = true;
    reused->configCell(*conv);
  }
  return reused;
}

bool contactViewController::canEditRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (search_ && search_->isResultsTable(table)) return search_->canEditRow(table, indexPath);
  return true;
}

double contactViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (search_ && search_->isResultsTable(table)) return search_->heightForRow(table, indexPath);
  return kRowHeight;
}

std::optional<double> contactViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  if (search_ && search_->isResultsTable(table)) return search_->heightForHeader(table, section);
  // Only the conversation section below the app rows has a header. Without apps the conversations
  // are section 0 and get none; viewForHeader follows the same rule.
  return section > 0 ? 30.0 : 0.0;
}

std::shared_ptr<ui::View> contactViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (search_ && search_->isResultsTable(table)) return search_->viewForHeader(table, section);
  if (section == 0) return nullptr;
  const double width = UIAdapterUtil::getTableCellContentWidth();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 30});
  header->setBackgroundColor(ui::Color::rgb255(206, 206, 206));
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, width - 40, 30});
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grayColor());
  label->setText("信息");
  header->addSubview(label);
  return header;
}

void contactViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) {
  if (search_ && search_->isResultsTable(table)) return;
  auto* row = dynamic_cast<QueryResultCell*>(&cell);
  auto conv = conversationAt(indexPath);
  if (row == nullptr || !conv) return;
  // White is set explicitly because cells are reused: one that last showed a pinned conversation
  // would keep its tint.
  const ui::Color color = conv->isSetTop ? kPinnedRowColor : ui::Color::whiteColor();
  row->cellView().setBackgroundColor(color);
  row->setBackgroundColor(color);
}

bool contactViewController::shouldHighlightRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (search_ && search_->isResultsTable(table)) return true;
  // A tap on the row whose menu is open closes the menu and does not select the row, so no chat
  // opens.
  if (cellDisplayingMenuOptions_ != nullptr && table.cellForRow(indexPath) == cellDisplayingMenuOptions_) {
    hideMenuOptionsAnimated(true);
    return false;
  }
  return true;
}

void contactViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // In edit mode a tap marks the conversation for deletion and opens nothing. The row stays
  // selected to show the mark, and each conversation is kept once, compared by pointer.
  if (UIAdapterUtil::isBelSarApp() && editing_ && !(search_ && search_->isResultsTable(table))) {
    if (auto conv = conversationAt(indexPath)) {
      if (std::find(deleteArr_.begin(), deleteArr_.end(), conv) == deleteArr_.end()) deleteArr_.push_back(conv);
    }
    return;
  }
  if (search_) search_->searchBar().resignFirstResponder();
  // Stops a quick second tap from pushing a second chat while the first is already on the stack.
  if (chatScreenOnTop(*this)) return;
  table.deselectRow(indexPath, true);
  if (search_ && search_->isResultsTable(table)) {
    search_->didSelectRow(table, indexPath);
    return;
  }
  if (auto conv = conversationAt(indexPath)) openConversation(conv);
}

void contactViewController::didDeselectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (!UIAdapterUtil::isBelSarApp() || !editing_ || (search_ && search_->isResultsTable(table))) return;
  // Undoes the mark made in didSelectRow, so deleteArr_ follows the selected rows.
  if (auto conv = conversationAt(indexPath)) std::erase(deleteArr_, conv);
}

void contactViewController::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool /*willDecelerate*/) {
  if (search_) search_->listDidEndDragging();
}

// ---- Opening
// -----------------------------------------------------------------

void contactViewController::openConversation(const std::shared_ptr<Conversation>& conv) {
  openConversation(conv, *this);
}

// `from` may be a screen other than the list; the chosen screen goes on that one's stack. The
// switch sets either `talk`, the shared chat screen, or `screen`, one made by name, and both end
// in the same push.
void contactViewController::openConversation(const std::shared_ptr<Conversation>& conv, ui::ViewController& from) {
  if (!conv) return;
  std::shared_ptr<chat::talkSessionViewController> talk;
  std::shared_ptr<ui::ViewController> screen;
  switch (conv->conv_type) {
    case store::kConvServiceAccount:
      talk = chatScreen(chat::kTalkTypeServiceAccount, *conv, conv->conv_title);
      break;
    case store::kConvServiceList:
      screen = screenNamed("PSMsgListViewController");
      break;
    case store::kConvCrewList:
      screen = screenNamed("FLTGroupListViewController");
      break;
    case store::kConvAppPush:
      screen = screenNamed("APPPushDetailViewController", {{"conv_id", conv->conv_id}});
      break;
    case store::kConvBroadcastList:
    case store::kConvNoticeList:
      // One screen shows both lists, told apart by broadcastType: 0 for broadcasts, 2 for notices.
      screen = screenNamed(
          "broadcastListViewController",
          {{"convId", conv->conv_id}, {"broadcastType", conv->conv_type == store::kConvBroadcastList ? 0 : 2}});
      break;
    case store::kConvAppNoticeList:
      screen = screenNamed("VESKAppMsgListViewController");
      break;
    default:
      if (conv->recordType != 0) break;
      if (conv->conv_type == store::kConvSingle || conv->conv_type == store::kConvMass ||
          conv->conv_type == store::kConvPeer) {
        // The mass chat reads the mass-message store: make sure it is open.
        if (conv->conv_type == store::kConvMass) broadcast::MassDAO::getDatabase();
        const std::int32_t talkType = conv->conv_type == store::kConvMass   ? kTalkTypeMassChat
                                      : conv->conv_type == store::kConvPeer ? kTalkTypePeerChat
                                                                            : chat::kTalkTypeSingle;
        // The employee's name is preferred as the title, the conversation's own title serves when
        // there is no employee. The member list is then that one person.
        talk = chatScreen(talkType, *conv, conv->emp ? conv->emp->getEmpName().value_or("") : conv->conv_title);
        if (conv->emp) talk->convEmps = {conv->emp};
      } else {
        // A remark wins over the title: remark "Team" with title "A, B" opens as "Team", and an
        // empty remark as "A, B".
        talk =
            chatScreen(chat::kTalkTypeGroup, *conv, conv->conv_remark.empty() ? conv->conv_title : conv->conv_remark);
        // Members come from the store. They and last_msg_id are set after chatScreen, which has
        // just cleared both.
        talk->convEmps = store::uVarloDAO::getDatabase().getAllConvEmpBy(conv->conv_id);
        talk->last_msg_id = conv->last_msg_id;
      }
      break;
  }
  if (talk) {
    // Also after chatScreen, which resets fromType to 0.
    if (std::string_view(from.className()) == "chatRecordViewController") talk->fromType = chat::kFromChatRecordList;
    screen = talk;
  }
  push(from, screen);
  // Only the list hides its tab bar and switches to the chats page; other screens keep theirs as
  // it is.
  if (auto* list = dynamic_cast<contactViewController*>(&from)) {
    list->hideTabBar();
    TabbarUtil::showChatPage();
  }
}

// ---- Next unread
// -------------------------------------------------------------

void contactViewController::scrollToNextUnreadConv() {
  if (!personTable_ || (search_ && search_->isActive())) return;
  auto visible = personTable_->indexPathsForVisibleRows();
  const std::size_t section = conversationSection();
  // App rows have no unread conversations and their row numbers would be mistaken for positions in
  // the model.
  std::erase_if(visible, [section](const ui::IndexPath& p) { return p.section != section; });
  if (visible.empty()) return;
  const auto& items = model_.items();
  const int count = static_cast<int>(items.size());
  const int first = static_cast<int>(visible.front().row);
  const int last = static_cast<int>(visible.back().row);
  int next = -1;
  // Starts below the first visible row, so repeated calls move on. With 20 rows, 3 to 10 visible
  // and unread ones at 3, 7 and 15, the first call goes to 7; with 7 to 14 visible the next goes
  // to 15.
  for (int i = first + 1; i < count; ++i) {
    if (items[i]->unread >= 1) {
      next = i;
      break;
    }
  }
  // Starts over from the top when nothing unread follows, or when the last row is already visible:
  // the table cannot scroll further then, and the same target would be chosen again. In the
  // example above, seeing row 19 leads back to row 3. With no unread conversation the target is
  // row 0.
  if (next == -1 || last == count - 1) {
    for (int i = 0; i < count; ++i) {
      if (items[i]->unread >= 1) {
        next = i;
        break;
      }
    }
    if (next == -1) next = 0;
  }
  if (next >= count) return;
  const ui::IndexPath target{section, static_cast<std::size_t>(next)};
  personTable_->scrollToRow(target, ui::TableViewScrollPosition::Top, true);
  foundation::LogUtil::debug(
      platform::format("scrollToNextUnreadConv nextIndexPath is %d-%d", {static_cast<int>(target.section), next}));
}

// ---- Swipe menu
// -----------------------------------------------------------------

std::shared_ptr<Conversation> contactViewController::conversationOfCell(QueryResultCell& cell) {
  if (!personTable_) return nullptr;
  for (const auto& path : personTable_->indexPathsForVisibleRows()) {
    // The cell is found by its present position, not by a stored one, since cells are reused and
    // rows move. A cell that is no longer visible gives null.
    if (personTable_->cellForRow(path) == &cell) return conversationAt(path);
  }
  return nullptr;
}

void contactViewController::contextMenuDidShowInCell(QueryResultCell& cell) {
  // Set before setCustomEditing, which hands this cell to the overlay as the row that stays
  // touchable.
  cellDisplayingMenuOptions_ = &cell;
  setCustomEditing(true);
  customEditingAnimationInProgress_ = false;
  auto conv = conversationOfCell(cell);
  // The id outlasts the cell: exeReloadData uses it to open the menu again on the row that shows
  // this conversation after a reload.
  menuConvId_ = conv ? conv->conv_id : std::string();
  ui::Button* more = cell.moreOptionsButton();
  if (!conv || more == nullptr) return;
  if (UIAdapterUtil::isVESKApp()) {
    more->setTitleColor(ui::Color::whiteColor());
    // The same button pins and unpins, so its title or picture is chosen anew each time from the
    // conversation's state.
    more->setTitle(
        foundation::StringUtil::getLocalizableString(conv->isSetTop ? "contact_unsettop" : "contact_settop"));
  } else {
    more->setBackgroundImage(
        foundation::StringUtil::getImageByResName(conv->isSetTop ? "cellMenuDown.png" : "cellMenuUp.png"));
  }
}

void contactViewController::contextMenuWillShowInCell(QueryResultCell& /*cell*/) {
  customEditingAnimationInProgress_ = true;
}

void contactViewController::contextMenuWillHideInCell(QueryResultCell& /*cell*/) {
  // While the menu moves, shouldShowMenuOptionsViewInCell answers false; the DidShow and DidHide
  // callbacks end that state.
  customEditingAnimationInProgress_ = true;
}

void contactViewController::contextMenuDidHideInCell(QueryResultCell& /*cell*/) {
  menuConvId_.clear();
  setCustomEditing(false);
  customEditingAnimationInProgress_ = false;
}

bool contactViewController::shouldShowMenuOptionsViewInCell(QueryResultCell& /*cell*/) {
  return customEditing_ && !customEditingAnimationInProgress_;
}

void contactViewController::setCustomEditing(bool on) {
  // Closing can arrive twice, from the completion in hideMenuOptionsAnimated and from
  // contextMenuDidHideInCell; the second call stops here.
  if (customEditing_ == on) return;
  customEditing_ = on;
  if (!personTable_) return;
  if (on) {
    // The open row must stay in place under the overlay, so the list does not scroll until the
    // menu is closed.
    personTable_->setScrollEnabled(false);
    auto overlay = std::dynamic_pointer_cast<MenuOverlay>(overlayView_);
    // Made at the first opening and kept for later ones; only its frame and open row are renewed.
    if (!overlay) {
      overlay = std::make_shared<MenuOverlay>(*this);
      overlay->setBackgroundColor(ui::Color::clearColor());
      overlayView_ = overlay;
    }
    overlay->setFrame(view()->bounds());
    overlay->setOpenRow(cellDisplayingMenuOptions_);
    view()->addSubview(overlay);
    if (shouldDisableUserInteractionWhileEditing_) {
      for (const auto& sub : personTable_->subviews()) {
        // Spares the open cell and subviews that have gesture recognisers of their own.
        if (sub.get() != cellDisplayingMenuOptions_ && sub->gestureRecognizers().empty()) {
          sub->setUserInteractionEnabled(false);
        }
      }
    }
  } else {
    cellDisplayingMenuOptions_ = nullptr;
    if (overlayView_) overlayView_->removeFromSuperview();
    // Which subviews were disabled is not recorded, so all of them are enabled again.
    for (const auto& sub : personTable_->subviews()) sub->setUserInteractionEnabled(true);
    personTable_->setScrollEnabled(true);
  }
}

void contactViewController::hideMenuOptionsAnimated(bool animated) {
  // No open menu means nothing to do, so this can be called from anywhere, as viewWillDisappear
  // does.
  if (cellDisplayingMenuOptions_ == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  cellDisplayingMenuOptions_->setMenuOptionsViewHidden(true, animated, [this, alive] {
    auto live = alive.lock();
    if (live && *live) setCustomEditing(false);
  });
}

void contactViewController::contextMenuCellDidSelectMoreOption(QueryResultCell& cell) {
  // Resolved before the menu closes and the row moves, while the cell still stands for the chosen
  // conversation.
  auto conv = conversationOfCell(cell);
  if (!conv) return;
  // Chosen: the menu closes before the list moves the row.
  hideMenuOptionsAnimated(false);
  togglePin(conv);
}

void contactViewController::contextMenuCellDidSelectDeleteOption(QueryResultCell& cell) {
  auto conv = conversationOfCell(cell);
  if (!conv) return;
  hideMenuOptionsAnimated(false);
  deleteConversation(conv);
}

void contactViewController::togglePin(const std::shared_ptr<Conversation>& conv) {
  if (conv->isSetTop) {
    // Unpinning writes to the store and changes nothing here directly, unlike pinning, which needs
    // the time that setTop answers.
    store_.setTop(0, conv->conv_id);
    return;
  }
  const std::int32_t now = store_.setTop(1, conv->conv_id);
  // The store announces the pin before it answers the time: sort again with
  // it, or the row would sit by its old pin time.
  conv->setTopTime = now;
  conv->isSetTop = true;
  reloadData();
}

void contactViewController::hideFromList(const Conversation& conv) {
  // Read first, hidden second: otherwise unread messages of a chat that is no longer listed could
  // stay in the total. The model's row goes last; the table is left to the caller.
  setAllMsgToReadOfConv(conv);
  store_.hideConversation(conv.conv_id);
  model_.remove(conv.conv_id);
}

void contactViewController::deleteConversation(const std::shared_ptr<Conversation>& conv) {
  // Taken before hideFromList, which removes the conversation from the model; afterwards its row
  // could not be found.
  const int index = model_.indexOf(conv->conv_id);
  hideFromList(*conv);
  showNoReadNum();
  // The conversation was not listed: the store has been updated, but there is no row to take away.
  if (index < 0) return;
  std::weak_ptr<bool> alive = alive_;
  const ui::IndexPath path{conversationSection(), static_cast<std::size_t>(index)};
  // The row goes in the next turn of the main queue, with the path captured above; alive_ and the
  // table are tested again by then.
  platform::mainQueue().async([this, alive, path] {
    auto live = alive.lock();
    if (!live || !*live || !personTable_) return;
    personTable_->deleteRows({path}, ui::TableViewRowAnimation::Right);
  });
}

// ---- Edit mode (BelSar)
// ------------------------------------------------------------

void contactViewController::EditMode() {
  if (!personTable_) return;
  // One button both enters and leaves: the flag is flipped first and the rest follows its new
  // value.
  editing_ = !editing_;
  personTable_->setAllowsMultipleSelectionDuringEditing(true);
  personTable_->setEditing(editing_, true);
  if (editing_) {
    if (leftButton_) leftButton_->setTitle(foundation::StringUtil::getLocalizableString("cancel"));
    hideTabBar();
    // Each round of editing starts with nothing marked.
    deleteArr_.clear();
    if (readedButton_) readedButton_->setHidden(true);
    if (bottomToolBar_) bottomToolBar_->setHidden(false);
    foundation::UserDefaults::setSessionIsEdit("是");
  } else {
    leaveEditMode();
  }
}

// Shared by the cancel button and the end of a deletion. It sets editing_ itself, because
// deleteButton does not go through EditMode, and puts the select-all button back to its first
// title.
void contactViewController::leaveEditMode() {
  editing_ = false;
  if (leftButton_) leftButton_->setTitle(foundation::StringUtil::getLocalizableString("edit"));
  displayTabBar();
  if (readedButton_) readedButton_->setHidden(false);
  if (bottomToolBar_) bottomToolBar_->setHidden(true);
  foundation::UserDefaults::setSessionIsEdit("否");
  if (chooseBtn_) {
    chooseBtn_->setSelected(false);
    chooseBtn_->setTitle(foundation::StringUtil::getLocalizableString("future_generations"));
  }
}

void contactViewController::selectAllBtnClick() {
  if (!chooseBtn_ || !personTable_) return;
  const std::size_t section = conversationSection();
  if (!chooseBtn_->isSelected()) {
    chooseBtn_->setSelected(true);
    chooseBtn_->setTitle(foundation::StringUtil::getLocalizableString("cancel"));
    // Emptied first, so rows already marked by hand are not listed twice.
    deleteArr_.clear();
    for (std::size_t i = 0; i < model_.size(); ++i) {
      personTable_->selectRow({section, i}, true, ui::TableViewScrollPosition::Top);
      // Filled here, in step with the selection, rather than left to didSelectRow. Should that be
      // called as well, its duplicate test keeps the list the same.
      deleteArr_.push_back(model_.items()[i]);
    }
  } else {
    chooseBtn_->setSelected(false);
    chooseBtn_->setTitle(foundation::StringUtil::getLocalizableString("future_generations"));
    for (std::size_t i = 0; i < model_.size(); ++i) personTable_->deselectRow({section, i}, true);
    deleteArr_.clear();
  }
}

void contactViewController::deleteButton() {
  foundation::UserDefaults::setSessionIsEdit("否");
  if (chooseBtn_) {
    chooseBtn_->setSelected(false);
    chooseBtn_->setTitle(foundation::StringUtil::getLocalizableString("future_generations"));
  }
  // deleteArr_ shares ownership of the conversations, so each stays valid while the model lets go
  // of it. Nothing is drawn per item; the single reload below covers them all.
  for (const auto& conv : deleteArr_) hideFromList(*conv);
  deleteArr_.clear();
  showNoReadNum();
  std::weak_ptr<bool> alive = alive_;
  platform::mainQueue().async([this, alive] {
    auto live = alive.lock();
    if (!live || !*live || !personTable_) return;
    // Editing ends before the table is reloaded, so the fresh rows are drawn in the normal state
    // with the bars already put back.
    personTable_->setEditing(false, true);
    leaveEditMode();
    exeReloadData();
  });
}

// ---- The "+" button
// ------------------------------------------------------------

void contactViewController::addButtonPressed() {
  // Mode 1 offers three entries in a drop-down menu; with another value the button goes straight
  // to the member picker.
  if (foundation::uVarloConfig::getConfig().contactListRightBtnClickMode() == 1) {
    std::weak_ptr<bool> alive = alive_;
    // Turns a member function into a callback that first checks alive_, since the menu keeps its
    // callbacks and may be tapped after the list is gone.
    auto guarded = [this, alive](void (contactViewController::*action)()) {
      return [this, alive, action] {
        auto live = alive.lock();
        if (live && *live) (this->*action)();
      };
    };
    std::vector<ui::DropDownMenu::Item> items = {
        {foundation::StringUtil::getLocalizableString("contact_create_new_chat"),
         foundation::StringUtil::getImageByResName("faqihuihua.png"), guarded(&contactViewController::selectMenuItem1)},
        {foundation::StringUtil::getLocalizableString("contact_iRobot"),
         foundation::StringUtil::getImageByResName("jiqiren.png"), guarded(&contactViewController::selectMenuItem2)},
        {foundation::StringUtil::getLocalizableString("contact_FileTransfer"),
         foundation::StringUtil::getImageByResName("wenjianzhushou.png"),
         guarded(&contactViewController::selectMenuItem3)},
    };
    // Anchored 30 points from the right edge, under the button: x is 290 on a view 320 wide.
    ui::DropDownMenu::show(*view(), {view()->bounds().size.width - 30, 0}, std::move(items));
    return;
  }
  selectMenuItem1();
}

void contactViewController::selectMenuItem1() {
  auto picker = screenNamed("NewChooseMemberViewController");
  if (!picker) return;
  // Presented over the list in a navigation controller of its own, not pushed, so the list's stack
  // stays unchanged.
  UIAdapterUtil::presentVC(mainViewController::getNavigationVCwithRootVC(picker));
}

void contactViewController::selectMenuItem2() { openChatWithAccount("iRobot"); }

void contactViewController::selectMenuItem3() { openChatWithAccount("Filetransfer"); }

void contactViewController::openChatWithAccount(const std::string& userCode) {
  // An account missing from the organisation: the entry does nothing.
  auto emp = store::uVarloDAO::getDatabase().getEmpInfoByUsercode(userCode);
  if (!emp) return;
  // A fresh conversation, not one looked up in the model, so this works when the account has no
  // row yet. Its id is the employee id as text: employee 1024 gives "1024".
  auto conv = std::make_shared<Conversation>();
  conv->emp = emp;
  conv->conv_id = std::to_string(emp->emp_id);
  openConversation(conv);
}

// ---- Tab bar and earpiece mark
// -------------------------------------------------------

void contactViewController::displayTabBar() {
  setTabBarHidden(false);
  // Screens above the list may have hidden the navigation bar, so it is brought back along with
  // the tab bar, without animation.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void contactViewController::hideTabBar() { setTabBarHidden(true); }

std::shared_ptr<ui::ImageView> contactViewController::addListenModeView(ui::ViewController& vc) {
  return chat::addListenModeView(vc);
}

// `mark` is null while the list is off screen, because viewWillDisappear drops the view but a
// title change can still arrive.
void contactViewController::setListenModeViewFrame(ui::ImageView* mark, double titleWidth) {
  chat::setListenModeViewFrame(mark, titleWidth);
}

}  // namespace conversations
