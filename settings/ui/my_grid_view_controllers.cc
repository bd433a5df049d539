/*
 * Runs the grid screens of the tab as one shared base with two layouts. The base subscribes to
 * notifications, reads the user's rights and record, and calls the layout's hooks to list entries,
 * build the header and dress the tiles. The grid is thrown away and rebuilt at each appearance, so
 * entry i and tile i share an index and a pointer into a tile lasts only until the next rebuild.
 * Notifications are brought to the main thread and end in a badge redraw, a rebuild or a recount
 * of the dot. Taps come back from the tiles through the owner interface and are told apart by the
 * entry's model, not by its position.
 */
#include "settings/ui/my_grid_view_controllers.h"

#include "apps/public_service_dao.h"
#include "broadcast/mass_dao.h"
#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_files.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "foundation/user_defaults.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "schedule/schedule_conn.h"
#include "settings/ui/me_tab_support.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace settings {

namespace ui = platform::ui;

namespace {

using foundation::LogUtil::debug;

// A tile's tag is this base plus its entry index, so entry 4 carries tag 4. The blank cells that
// fill up the last row get no tag.
constexpr int kMeGridTileTagBase = 0;
constexpr ui::Color kCustomGridGrey = ui::Color::grey(0.965);

// Looks the user up by the id the connection holds at this moment. The result can be null, and the
// code that reads emp_ tests for that.
std::shared_ptr<store::Emp> ownEmp() {
  const std::string id = connection::conn::getConn().userId.get();
  return store::uVarloDAO::getDatabase().getEmpInfo(id);
}

// Main thread: the connection layer posts APP_NEW_NOTIFICATION from its own.
void onMain(std::weak_ptr<ui::ViewController> weak, std::function<void(MeGridScreen&)> work) {
  // Only a weak pointer travels with the work, so a queued call does not keep the screen alive,
  // and if the screen is gone by then the work is skipped. The cast is needed because
  // weak_from_this yields the general view controller type.
  auto run = [weak, work = std::move(work)] {
    if (auto self = std::dynamic_pointer_cast<MeGridScreen>(weak.lock())) work(*self);
  };
  // On the main thread the work is done before this returns, so a poster there sees its effect at
  // once. From another thread it is queued and runs later.
  if (platform::isMainThread()) {
    run();
  } else {
    platform::dispatchAsyncMain(std::move(run));
  }
}

// Gives null when the notification carries no such object; both handleCmd versions test for that
// before reading a field.
std::shared_ptr<const connection::NewMsgNotice> msgNoticeOf(const platform::Notification& n) {
  return n.userInfo["msg_notice"].object<connection::NewMsgNotice>();
}

}  // namespace

// ---- MeGridScreen ----

MeGridScreen::~MeGridScreen() {
  // The screen registered itself as the observer key for its subscriptions, so they are withdrawn
  // before its address becomes invalid.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  appListArr_.clear();
}

void MeGridScreen::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  loadMyView();
}

// The order of the steps matters. Width and rights must be known before the grid is laid out, the
// scroll view must exist before tiles are added to it, and header_ must exist before the layout's
// buildHeader puts its labels into it. The texts and the logo come last because they fill views
// made by the steps before.
void MeGridScreen::loadMyView() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, schedule::HELPER_MESSAGE_NOTIFICATION, platform::Value(),
                     [weak](const platform::Notification&) { onMain(weak, [](MeGridScreen& s) { s.helperCmd(); }); });
  center.addObserver(this, foundation::APP_NEW_NOTIFICATION, platform::Value(), [weak](const platform::Notification&) {
    onMain(weak, [](MeGridScreen& s) { s.handleNewApp(); });
  });
  center.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                     [weak](const platform::Notification& n) {
                       // The notification is captured by value because the handler may run after
                       // the poster has returned.
                       onMain(weak, [n](MeGridScreen& s) { s.handleCmd(n); });
                     });

  screenW_ = view()->bounds().width();
  // Read once at load and compared in handleCmd with the service id of incoming notices. A
  // negative value means there is no such account, and then no notice matches.
  servce_id_ = MeTab::hotNewsServiceId();
  emp_ = ownEmp();
  // Has to come before the first grid build: the fixed layout adds its mass and child travel
  // entries only when these flags are set.
  refreshRights();

  memberScroll_ = std::make_shared<ui::ScrollView>(view()->bounds());
  memberScroll_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  memberScroll_->setShowsHorizontalScrollIndicator(false);
  memberScroll_->setShowsVerticalScrollIndicator(false);
  memberScroll_->setScrollsToTop(false);
  view()->addSubview(memberScroll_);
  showMemberScrollow();

  header_ = MeTab::makeHeaderButton(screenW_);
  header_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { userInfo(); });
  view()->addSubview(header_);
  iconImageview_ = std::make_shared<ui::ImageView>(ui::Rect(10, 8, MeTab::kIconSize, MeTab::kIconSize));
  buildHeader();
  view()->addSubview(iconImageview_);
  refreshHeaderTexts();
  refreshLogo();
  // The own logo arrives from its download queue.
  center.addObserver(this, foundation::StringUtil::GET_CURUSERICON_NOTIFICATION, platform::Value(),
                     [weak](const platform::Notification&) { onMain(weak, [](MeGridScreen& s) { s.refreshLogo(); }); });
}

// Rights are read again before the rebuild, so an entry whose right was granted or withdrawn
// meanwhile appears or vanishes now. The employee record is fetched anew before the header texts
// and the logo, which both read emp_.
void MeGridScreen::viewWillAppear(bool) {
  setTitle(foundation::StringUtil::getAppLocalizableString("main_my"));
  refreshRights();
  showMemberScrollow();
  emp_ = ownEmp();
  refreshHeaderTexts();
  refreshLogo();
  displayTabBar();
  MeTab::removeCalendarCache();
}

void MeGridScreen::refreshRights() {
  auto users = store::uVarloUser::getDatabase();
  // Without the database the flags keep their last values, which are false on a screen that has
  // never read them.
  if (!users) return;
  users->getPurviewValue();
  isCanMass_ = users->isCanMass();
  isCanSorbe_ = users->isCanSorbe();
}

void MeGridScreen::refreshLogo() {
  // Does nothing until loadMyView has made the image view. Without an employee record a stock
  // picture is shown, so the header is not left with the logo of an earlier record.
  if (!iconImageview_) return;
  if (!emp_) {
    iconImageview_->setImage(foundation::StringUtil::getImageByResName("male.png"));
    return;
  }
  iconImageview_->setImage(MeTab::headerLogo(*emp_));
}

// Replaces the whole grid: old tiles leave the scroll view, the layout supplies a fresh list, and
// one tile is made per cell. A layout that keeps raw pointers to tile buttons must clear them
// before calling this, because the tiles they point into are released here.
void MeGridScreen::showMemberScrollow() {
  if (!memberScroll_) return;
  for (const auto& tile : tiles_) tile->removeFromSuperview();
  tiles_.clear();
  appListArr_ = getAppListInMyView();
  const std::size_t rows = MeTab::gridRows(appListArr_.size());
  memberScroll_->setPagingEnabled(false);
  memberScroll_->setContentSize(ui::Size(screenW_, MeTab::gridContentHeight(rows)));
  // Tiles report their taps to this owner. The screen must already be held by a shared_ptr,
  // otherwise shared_from_this throws.
  auto owner = std::dynamic_pointer_cast<apps::AppListImageViewOwner>(shared_from_this());
  // Runs over cells, not entries. If five entries need two rows, six cells are made and the sixth
  // is a blank. The blanks are kept in tiles_ as well, so tiles_ can be longer than appListArr_.
  for (std::size_t i = 0; i < rows * 3; ++i) {
    auto tile = std::make_shared<apps::AppListImageView>(MeTab::gridCellFrame(i, screenW_));
    tiles_.push_back(tile);
    memberScroll_->addSubview(tile);
    if (i >= appListArr_.size()) {
      tile->hideAllBtn();  // the last row stays complete
      continue;
    }
    tile->setTag(kMeGridTileTagBase + static_cast<int>(i));
    tile->setParent(owner);
    tile->setAppBtnModel(appListArr_[i]);
    tile->configureListImageView();
    // Comes last so that the layout puts its badge on a tile that already has its model and its
    // buttons set up.
    configureTile(*tile, i);
  }
}

// Both bounds are needed because of the blank cells: with four entries and six tiles, index 3
// gives a tile while index 4 gives null, although tiles_[4] exists.
apps::AppListImageView* MeGridScreen::tileAt(std::size_t index) const {
  return index < tiles_.size() && index < appListArr_.size() ? tiles_[index].get() : nullptr;
}

void MeGridScreen::userInfo() {
  auto screen = ui::makeScreen("userInfoViewController");
  // A cast of a null pointer is null too, so a screen that could not be made, or one that takes no
  // arguments, skips this step and goes on to the push unchanged.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    (void)receiver->setOpenArguments(platform::Dictionary{{"tagType", 0}});
  }
  MeTab::pushHidingTabBar(*this, std::move(screen));
}

void MeGridScreen::displayTabBar() {
  foundation::UIAdapterUtil::showTabar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void MeGridScreen::hideTabBar() { foundation::UIAdapterUtil::hideTabBar(*this); }

// This event and the new-app event touch only the dot; the tiles stay as they are until the next
// rebuild.
void MeGridScreen::helperCmd() { refreshDotOnEvent(); }

void MeGridScreen::handleNewApp() { refreshDotOnEvent(); }

// Counts are gathered afresh at each call, with the mass right as last read by refreshRights, so
// the dot does not depend on what the badges currently show.
void MeGridScreen::refreshDotOnEvent() { MeTab::setMeTabDot(MeTab::dotOnEvent(MeTab::counts(isCanMass_))); }

// ---- NewMyViewControllerOfGrid ----

std::vector<apps::AppListBtnModel> NewMyViewControllerOfGrid::getAppListInMyView() {
  // Fills the three fields a fixed entry has. appModel stays unset, which is what tells these
  // entries from the platform apps of the other layout.
  auto entry = [](std::string name, std::int32_t type, std::string icon) {
    apps::AppListBtnModel m;
    m.appname = std::move(name);
    m.apptype = type;
    m.appicon = std::move(icon);
    return m;
  };
  std::vector<apps::AppListBtnModel> entries = {
      entry("文件助手", kFileAssistant, "chat_file_icon.png"),
      entry("服务号", kServiceAccounts, "ps_logo.png"),
      entry(MeTab::hotNewsName(), kHotNews, "tolvindredian.png"),
      entry(MeTab::kScheduleHelperTitle, kSchedule, "schedule_helper_icon.png"),
  };
  // The optional entries shift positions: with both rights this one is at index 4 and child travel
  // at 5, but without the mass right child travel moves to 4. That is why tiles are recognised by
  // apptype and never by a fixed index.
  if (isCanMass_) entries.push_back(entry("一呼万应", kMass, "yihuwanying.png"));
  if (isCanSorbe_) entries.push_back(entry(MeTab::sorbiName(), kSorbi, "sorbi_fly_icon.png"));
  return entries;
}

void NewMyViewControllerOfGrid::buildHeader() {
  // The labels start at 70, so on a screen 320 wide the width is 210 and they end at 280, leaving
  // 40 free on the right. The second label starts at 33, directly below the first (8 + 25).
  const double width = screenW_ - 110;
  namelabel_ = std::make_shared<foundation::VerticallyAlignedLabel>(ui::Rect(70, 8, width, 25));
  namelabel_->setFont(ui::Font::boldSystemFont(18));
  namelabel_->setTextColor(ui::Color::blackColor());
  namelabel_->setBackgroundColor(ui::Color::clearColor());
  signaturelabel_ = std::make_shared<foundation::VerticallyAlignedLabel>(ui::Rect(70, 33, width, 25));
  signaturelabel_->setFont(ui::Font::systemFont(14));
  signaturelabel_->setTextColor(ui::Color::grayColor());
  signaturelabel_->setBackgroundColor(ui::Color::clearColor());
  // The members are typed as plain labels, so the cast relies on both having been created as
  // VerticallyAlignedLabel just above. Creating one of them as another type would make this cast
  // undefined behaviour.
  for (auto* label : {namelabel_.get(), signaturelabel_.get()}) {
    static_cast<foundation::VerticallyAlignedLabel*>(label)->setVerticalAlignment(
        foundation::VerticallyAlignedLabel::kMiddle);
  }
  header_->addSubview(namelabel_);
  header_->addSubview(signaturelabel_);
}

void NewMyViewControllerOfGrid::refreshHeaderTexts() {
  // Both labels are made together in buildHeader, so testing one covers both. Without a record the
  // old texts stay.
  if (!emp_ || !namelabel_) return;
  namelabel_->setText(emp_->emp_name().value_or(""));
  // One build shows the user's signature in the second line, the others the employee code.
  signaturelabel_->setText(foundation::UIAdapterUtil::isQemraApp() ? emp_->signature.get() : emp_->empCode.get());
}

void NewMyViewControllerOfGrid::configureTile(apps::AppListImageView& tile, std::size_t index) {
  ui::Button& icon = tile.iconbutton();
  switch (appListArr_[index].apptype) {
    case kHotNews:
      // A raw pointer into a tile owned by tiles_. It lets a later event redraw just this badge
      // without a rebuild, and it must be cleared before the next rebuild releases the tile.
      redHotNewsButton_ = &icon;
      foundation::NewMsgNumberUtil::addNewMsgNumberView(icon);
      showHotNewsBadge();
      break;
    case kMass:
      // Only the mass entry carries the mass-reply count.
      massButton_ = &icon;
      foundation::NewMsgNumberUtil::addNewMsgNumberView(icon);
      showMassBadge();
      break;
    default:
      break;
  }
}

void NewMyViewControllerOfGrid::showHotNewsBadge() {
  if (!redHotNewsButton_) return;
  const std::int32_t id = MeTab::hotNewsServiceId();
  auto store = apps::PublicServiceDAO::getDatabase();
  // The condition groups as (id valid and store open) ? lookup : 0. A missing account or store
  // therefore displays a count of 0 instead of leaving an old number on the button.
  const int count = id >= 0 && store ? store->getUnreadMsgCountOfPS(id) : 0;
  foundation::NewMsgNumberUtil::displayNewMsgNumberForMyViewCtrl(*redHotNewsButton_, count);
}

void NewMyViewControllerOfGrid::showMassBadge() {
  if (!massButton_) return;
  // Without the right the message store is not asked at all and the count is 0.
  const int count = isCanMass_ ? broadcast::MassDAO::getDatabase().getAllUnReadNum() : 0;
  foundation::NewMsgNumberUtil::displayNewMsgNumberForMyViewCtrl(*massButton_, count);
}

void NewMyViewControllerOfGrid::viewWillAppear(bool animated) {
  // Cleared before the base class rebuilds the grid. During that rebuild configureTile sets each
  // pointer again if its entry is still listed; if the mass right is gone, massButton_ stays null
  // and showMassBadge returns early.
  redHotNewsButton_ = nullptr;
  massButton_ = nullptr;
  MeGridScreen::viewWillAppear(animated);
  // After the base call, because that is where isCanMass_ is refreshed. An appearance has its own
  // dot rule, different from the one refreshDotOnEvent uses.
  MeTab::setMeTabDot(MeTab::dotAtAppearance(MeTab::counts(isCanMass_)));
}

// Reacts to two command ids. 38 redraws the hot-news badge and the dot, while 19 carries a message
// notice whose type picks the badge to redraw. Anything else is ignored.
void NewMyViewControllerOfGrid::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  switch (event->cmdId()) {
    case 38:
      showHotNewsBadge();
      refreshDotOnEvent();
      break;
    case 19: {
      auto notice = msgNoticeOf(n);
      if (!notice) return;
      if (notice->msgType == connection::NewMsgNotice::kServiceAccount) {
        // Notices for other service accounts change nothing here. The sign test matters because an
        // unset servce_id_ is -1 and would otherwise match a notice that also holds -1.
        if (notice->serviceId != servce_id_ || servce_id_ < 0) return;
        showHotNewsBadge();
        refreshDotOnEvent();
      } else if (notice->msgType == connection::NewMsgNotice::kMassReply) {
        showMassBadge();
        refreshDotOnEvent();
      } else if (notice->msgType == connection::NewMsgNotice::kAppPush) {
        refreshDotOnEvent();
        // The rebuild below releases the tiles these two point into; configureTile sets them again
        // for the new ones.
        redHotNewsButton_ = nullptr;
        massButton_ = nullptr;
        showMemberScrollow();
      }
      break;
    }
    default:
      break;
  }
}

// Decides by the entry type stored in the tapped tile's model. The hot-news account is looked up
// at the tap, so a service that has arrived since the grid was built opens without a rebuild.
void NewMyViewControllerOfGrid::iconbuttonAction(apps::AppListImageView& cell) {
  switch (cell.appBtnModel().apptype) {
    case kFileAssistant:
      MeTab::pushHidingTabBar(*this, ui::makeScreen("FileAssistantViewController"));
      break;
    case kServiceAccounts:
      MeTab::pushHidingTabBar(*this, ui::makeScreen("PSListViewController"));
      break;
    case kMass:
      MeTab::pushHidingTabBar(*this, ui::makeScreen("broadcastViewController"));
      break;
    case kSchedule:
      MeTab::openScheduleHelper(*this);
      break;
    case kHotNews: {
      const std::int32_t id = MeTab::hotNewsServiceId();
      auto store = apps::PublicServiceDAO::getDatabase();
      auto service = id >= 0 && store ? store->getServiceByServiceId(id) : std::nullopt;
      if (!service) {
        // Kept: the dialog centre does not own what it shows.
        alert_ = std::make_shared<ui::AlertView>("暂无内容", "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
        alert_->show();
        return;
      }
      // Tested before the talk session is touched, so a tap without a navigation controller leaves
      // that session's fields as they were.
      auto* nav = navigationController();
      if (!nav) return;
      auto talk = chat::talkSessionViewController::getTalkSession();
      talk->serviceModel = *service;
      talk->titleStr = service->serviceName;
      // The conversation id of a service account is its service id as decimal text, for example 12
      // becomes "12".
      talk->convId = std::to_string(service->serviceId);
      talk->needUpdateTag = true;
      talk->talkType = chat::kTalkTypeServiceAccount;
      hideTabBar();
      nav->pushViewController(talk, true);
      break;
    }
    case kSorbi:
      // Made at the first tap and kept, so later taps push the same screen with the state it has.
      // If making it fails the member stays null and the next tap tries again.
      if (!sorbiHistory_) {
        sorbiHistory_ = ui::makeScreen("SorbiHistoryViewController");
        if (sorbiHistory_) sorbiHistory_->setTitle(MeTab::sorbiName());
      }
      MeTab::pushHidingTabBar(*this, sorbiHistory_);
      break;
    default:
      break;
  }
}

// ---- NewMyViewControllerOfCustomGrid ----

void NewMyViewControllerOfCustomGrid::viewDidLoad() {
  // Must run first, since memberScroll_ is created in there and is used right below.
  MeGridScreen::viewDidLoad();
  view()->setBackgroundColor(kCustomGridGrey);
  memberScroll_->setBackgroundColor(kCustomGridGrey);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addAction([weak](ui::GestureRecognizer& g) {
    auto self = std::dynamic_pointer_cast<NewMyViewControllerOfCustomGrid>(weak.lock());
    // A long press reports several states while the finger stays down; reacting to Began alone
    // switches the mode on once per press.
    if (self && g.state() == ui::GestureState::Began) self->showAppsDeleteBtn();
  });
  memberScroll_->addGestureRecognizer(press);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  tap->setNumberOfTouchesRequired(1);
  // The tiles' own buttons keep their taps; a tap beside them ends the mode.
  tap->setCancelsTouchesInView(false);
  tap->addAction([weak](ui::GestureRecognizer& g) {
    auto self = std::dynamic_pointer_cast<NewMyViewControllerOfCustomGrid>(weak.lock());
    if (!self || !self->memberScroll()) return;
    ui::View* hit = self->memberScroll()->hitTest(g.locationInView(self->memberScroll()));
    // A hit on any button is left to that button. A null hit fails the cast as well, so a tap on
    // empty space reaches the call below.
    if (dynamic_cast<ui::Button*>(hit)) return;
    self->hideAppsDeleteBtn();
  });
  memberScroll_->addGestureRecognizer(tap);
}

// Flattens the database's app groups into one list and keeps their order. Each entry takes over
// the current delete mode, so a rebuild while the mode is on does not lose it.
std::vector<apps::AppListBtnModel> NewMyViewControllerOfCustomGrid::getAppListInMyView() {
  std::vector<apps::AppListBtnModel> entries;
  for (auto& group : apps::APPPlatformDOA::getDatabase().getAPPListWithAppShowflag(1)) {
    for (auto& app : group) {
      // Apps taken off the tab are stored hidden and stay off.
      if (app.appShowFlag != apps::kAppShown) continue;
      apps::AppListBtnModel m;
      m.appname = app.appname;
      m.apptype = apps::AppListImageView::kPlatformAppType;
      m.start_Delete = start_Delete_;
      // The app is moved from here, so everything read from it, such as the name and the shown
      // flag, has to be taken above this line.
      m.appModel = std::move(app);
      entries.push_back(std::move(m));
    }
  }
  return entries;
}

void NewMyViewControllerOfCustomGrid::buildHeader() {
  header_->setBackgroundColor(ui::Color::grey(0.945));
  namelabel_ = std::make_shared<ui::Label>(ui::Rect(70, 5, 200, 20));
  namelabel_->setFont(ui::Font::boldSystemFont(18));
  namelabel_->setTextColor(ui::Color::blackColor());
  namelabel_->setBackgroundColor(ui::Color::clearColor());
  // A button used as a text line. It is disabled at once, so the colour set for the disabled state
  // is the one in effect; the normal state gets the same grey.
  signaturelabel_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(70, 25, 201.5, 20));
  signaturelabel_->setEnabled(false);
  signaturelabel_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  signaturelabel_->titleLabel().setFont(ui::Font::systemFont(12));
  signaturelabel_->setTitleColor(ui::Color::grayColor(), ui::kControlStateNormal);
  signaturelabel_->setTitleColor(ui::Color::grayColor(), ui::kControlStateDisabled);
  header_->addSubview(namelabel_);
  header_->addSubview(signaturelabel_);
}

void NewMyViewControllerOfCustomGrid::refreshHeaderTexts() {
  if (!emp_ || !namelabel_) return;
  namelabel_->setText(emp_->emp_name().value_or(""));
  // The signature until the tab first appears, the employee code from then on.
  signaturelabel_->setTitle(isViewLoaded() && view()->window() ? emp_->empCode.get() : emp_->signature.get());
}

// Each app tile gets a badge view, fed from the count stored under its app id. An entry without an
// app model shows 0.
void NewMyViewControllerOfCustomGrid::configureTile(apps::AppListImageView& tile, std::size_t index) {
  ui::Button& icon = tile.iconbutton();
  foundation::NewMsgNumberUtil::addNewMsgNumberView(icon);
  const auto& model = appListArr_[index].appModel;
  const int count = model ? foundation::UserDefaults::getAppUnreadWithAppId(model->appid) : 0;
  foundation::NewMsgNumberUtil::displayNewMsgNumberForMyViewCtrl(icon, count);
}

void NewMyViewControllerOfCustomGrid::viewWillAppear(bool animated) {
  MeGridScreen::viewWillAppear(animated);
  // The base call fills the header while the view may not be in a window yet, and
  // refreshHeaderTexts would then pick the signature. Setting the code here makes it hold from the
  // first appearance on.
  if (signaturelabel_ && emp_) signaturelabel_->setTitle(emp_->empCode.get());
  refreshDotOnEvent();
}

// Leaving the tab ends the mode, so the rebuild at the next appearance starts with ordinary tiles.
void NewMyViewControllerOfCustomGrid::viewWillDisappear(bool) { hideAppsDeleteBtn(); }

// Keeps three places in step: the flag that iconbuttonAction tests and rebuilds copy, the entries
// in appListArr_, and the tiles. Each tile is handed its changed model again so that it does not
// go on with the earlier one.
void NewMyViewControllerOfCustomGrid::setDeleteMode(bool on) {
  start_Delete_ = on;
  for (std::size_t i = 0; i < appListArr_.size(); ++i) {
    appListArr_[i].start_Delete = on;
    if (auto* tile = tileAt(i)) {
      tile->setAppBtnModel(appListArr_[i]);
      tile->deletebutton().setHidden(!on);
    }
  }
}

void NewMyViewControllerOfCustomGrid::showAppsDeleteBtn() { setDeleteMode(true); }

void NewMyViewControllerOfCustomGrid::hideAppsDeleteBtn() { setDeleteMode(false); }

// Writes the hidden flag first and queues the rebuild after it, because the new list is read back
// from the database. The delete mode stays on, so the user can take off several apps one after
// another.
void NewMyViewControllerOfCustomGrid::deleteGroupMemberAction(apps::AppListImageView& cell) {
  const auto& model = cell.appBtnModel().appModel;
  if (!model) return;
  removedAppId_ = model->appid;
  // Taken off the tab: stored hidden, so the grid leaves it out.
  apps::APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(model->appid, apps::kAppHidden);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Not inside the tapped tile's own action: the rebuild removes it.
  platform::dispatchAsyncMain([weak] {
    if (auto self = std::dynamic_pointer_cast<NewMyViewControllerOfCustomGrid>(weak.lock())) self->showMemberScrollow();
  });
}

void NewMyViewControllerOfCustomGrid::iconbuttonAction(apps::AppListImageView& cell) {
  const auto& entry = cell.appBtnModel();
  // Also guards the dereference below: openApp is reached only with a model present.
  if (entry.apptype != apps::AppListImageView::kPlatformAppType || !entry.appModel) return;
  // In delete mode a tap on the icon itself does the same as the tile's delete button, and the app
  // is not opened.
  if (start_Delete_) {
    deleteGroupMemberAction(cell);
    return;
  }
  openApp(*entry.appModel);
}

void NewMyViewControllerOfCustomGrid::openApp(const apps::APPListModel& app) {
  switch (app.appid) {
    case apps::kFileAssistantAppId:
      MeTab::pushHidingTabBar(*this, ui::makeScreen("FileAssistantViewController"));
      break;
    case apps::kWebMailAppId: {
      auto screen = ui::makeScreen("EmailViewController");
      // The employee code signs here (the table layout signs the IM account).
      const std::string address = MeTab::signedWebMailAddress(app.apphomepage, MeTab::WebMailSigning::current(),
                                                              connection::conn::getConn().user_code.get());
      if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
        // If the screen refuses the address nothing is pushed, and the user stays on the tab.
        if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", address}}).isOk()) return;
      }
      debug("NewMyViewControllerOfCustomGrid 打开邮箱");
      MeTab::pushHidingTabBar(*this, std::move(screen));
      break;
    }
    case apps::kApprovalAppId: {
      auto screen = ui::makeScreen("AgentListViewController");
      // The home page address is passed on as stored, without the signing that the web mail entry
      // gets.
      if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
        if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", app.apphomepage}}).isOk()) return;
      }
      MeTab::pushHidingTabBar(*this, std::move(screen));
      break;
    }
    default:
      break;
  }
}

// Takes the same two commands as the fixed grid, but holds no button pointers, so account and mass
// notices only recount the dot.
void NewMyViewControllerOfCustomGrid::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  if (event->cmdId() == 38) {
    refreshDotOnEvent();
    return;
  }
  if (event->cmdId() != 19) return;
  auto notice = msgNoticeOf(n);
  if (!notice) return;
  switch (notice->msgType) {
    case connection::NewMsgNotice::kServiceAccount:
      if (notice->serviceId == servce_id_ && servce_id_ >= 0) refreshDotOnEvent();
      break;
    case connection::NewMsgNotice::kMassReply:
      refreshDotOnEvent();
      break;
    case connection::NewMsgNotice::kAppPush:
      refreshDotOnEvent();
      // The rebuild reads both the shown apps and their stored unread counts again, so it
      // refreshes the badges too.
      showMemberScrollow();
      break;
    default:
      break;
  }
}

}  // namespace settings
