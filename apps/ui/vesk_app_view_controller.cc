/*
 * Shows openable apps as a grid under a picture carousel and opens, or in edit mode hides, the
 * tapped one; a second screen lists the apps that can be added. Both lists come from the app
 * database, filtered by whether an app's page can be made, and the grid caches its list until
 * reloadCollectionView drops it. A tap runs through tapItem and openAppPage to pushOn or to the
 * purchase fair's service, held in a process-wide slot. The fair's unread answer returns through
 * handleFairCount to the cached list and the tab badge.
 */
#include "apps/ui/vesk_app_view_controller.h"

#include <algorithm>
#include <mutex>

#include "apps/app_conn.h"
#include "apps/app_item_cell.h"
#include "apps/app_list_screens.h"
#include "apps/app_util.h"
#include "apps/ui/app_msg_screens.h"
#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/download_cache.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;

namespace {

using foundation::LogUtil::debug;

constexpr char kAddAppIcon[] = "add_app_ios";
constexpr char kBannerPlaceholder[] = "banner_placeholder";
constexpr double kGridBelowBanner = 20;

// mu guards the pointer only, not calls on the fair. Callers copy the pointer out under the lock
// and use the fair after releasing it.
struct PurchaseFairSlot {
  std::mutex mu;
  std::shared_ptr<PurchaseFairService> fair;
};

PurchaseFairSlot& purchaseFairSlot() {
  static auto* slot = new PurchaseFairSlot();  // lives for the process
  return *slot;
}

// One cache serves all carousels and outlives them, so a view destroyed in mid-download leaves
// nothing dangling here.
platform::DownloadCache& bannerPictureCache() {
  static auto* cache = new platform::DownloadCache();
  return *cache;
}

// A missing id becomes an empty string, which is still passed on to the fair.
std::string veskEmpId() { return foundation::UserDefaults::getVESKEmpId().value_or(""); }

// A negative configured index is raised to 0 before the cast: -1 gives tab 0, where a bare cast to
// size_t would give a huge index.
std::size_t veskMeTabIndex() {
  return static_cast<std::size_t>(std::max(0, foundation::uVarloConfig::getConfig().myIndex()));
}

// Flattens the database's groups into one list, group after group. This order decides ties in the
// veskGridApps sort and is the final order of veskAddableApps.
std::vector<APPListModel> storedAppsInOrder() {
  std::vector<APPListModel> all;
  for (auto& group : APPPlatformDOA::getDatabase().getAPPListWithAppShowflag(1)) {
    for (auto& app : group) all.push_back(std::move(app));
  }
  return all;
}

// Both sides are lowered, so "FAIL" and "Fail" match "fail" as well.
bool equalsIgnoringCase(const std::string& a, const char* b) {
  const std::string lower = platform::toLowerAscii(a);
  return lower == platform::toLowerAscii(std::string(b));
}

// A module that brings its own navigation container (a sub-app) is shown
// over the tabs; any other screen is pushed on the grid's stack.
void pushOn(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  // The navigation container is tested first because it is a view controller too and would
  // otherwise be pushed into another stack. It is presented from the surrounding navigation
  // controller when there is one, else from the screen itself.
  if (std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
    ui::ViewController& presenter = from.navigationController() ? *from.navigationController() : from;
    presenter.presentViewController(std::move(screen), true);
    return;
  }
  // Does nothing when `from` is in no navigation stack.
  if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
}

}  // namespace

// ---- the fair ----

void installPurchaseFair(std::shared_ptr<PurchaseFairService> fair) {
  auto& slot = purchaseFairSlot();
  std::lock_guard lock(slot.mu);
  slot.fair = std::move(fair);
}

std::shared_ptr<PurchaseFairService> purchaseFair() {
  auto& slot = purchaseFairSlot();
  std::lock_guard lock(slot.mu);
  // Returns a copy of the pointer, so the caller's fair stays alive even if installPurchaseFair
  // replaces or removes it in the meantime.
  return slot.fair;
}

void getPurchaseFairUnread(const std::string& userID, std::function<void(const std::string&)> complete) {
  if (auto fair = purchaseFair()) {
    // `complete` is moved only on this branch, which returns, so the fallback below still has a
    // usable callback.
    fair->getUnReadInternalPurchaseNum(userID, std::move(complete));
    return;
  }
  complete(kPurchaseFairFail);
}

// ---- pages ----

bool isAppPagePresent(const std::string& apppage1) {
  if (apppage1.empty()) return false;
  // The fair is not looked up as a module: its page counts as present exactly while a service is
  // installed, so the same app can come and go between two list builds.
  if (apppage1 == kPurchaseFairEntryClass) return purchaseFair() != nullptr;
  // Presence is tested by making the screen and dropping it at once. A module's factory therefore
  // runs while lists are built, not only when its app is opened, and should stay cheap and free of
  // side effects.
  return makeAppModule(apppage1, "") != nullptr;
}

bool openAppPage(ui::ViewController& from, const APPListModel& app) {
  // The fair's service does its own navigation, so this branch goes past pushOn and the watermark
  // step.
  if (app.apppage1 == kPurchaseFairEntryClass) {
    auto fair = purchaseFair();
    if (!fair) return false;
    fair->goShoppingDayWithUserID(from, veskEmpId());
    return true;
  }
  auto screen = makeAppModule(app.apppage1, "");
  if (!screen) return false;
  // Comes after the null check, so a page that cannot be made leaves the watermark as it was. The
  // grid's viewWillAppear shows it again on return.
  if (app.appid == kWatermarkOffAppId) {
    if (auto main = conversations::mainViewController::current()) main->hideWaterMark();
  }
  pushOn(from, std::move(screen));
  return true;
}

std::vector<APPListModel> veskGridApps() {
  std::vector<APPListModel> shown;
  for (auto& app : storedAppsInOrder()) {
    // The page is tested before the show flag, so an app that is both hidden and without a page is
    // logged as missing.
    if (!isAppPagePresent(app.apppage1)) {
      debug(".a里不存在  不显示 : " + app.appname);
      continue;
    }
    if (app.appShowFlag != kAppShown) {
      debug("veskGridApps " + app.appname + " 不显示");
      continue;
    }
    debug("veskGridApps " + app.appname + " 显示 updatetime is " + std::to_string(app.update_time) + " sort is " +
          std::to_string(app.sort));
    // The move empties app, so it has to follow the log lines that read its fields.
    shown.push_back(std::move(app));
  }
  // Stable, to keep the store order for equal times: A, B, C with times 5, 3, 5 come out as B, A,
  // C.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const APPListModel& a, const APPListModel& b) { return a.update_time < b.update_time; });
  return shown;
}

std::vector<APPListModel> veskAddableApps() {
  std::vector<APPListModel> all = storedAppsInOrder();
  std::erase_if(all, [](const APPListModel& app) { return !isAppPagePresent(app.apppage1); });
  return all;
}

// ---- geometry ----

VESKGridGeometry VESKGridGeometry::forScreen(double width, double height) {
  // Worked through for 375 x 667: 4 columns, gridWidth 375, gridX 0, itemWidth 93.75, itemHeight
  // 89.75, bannerHeight 187.5, gridTop 207.5, iconSide 29.75. For 320 x 568: 3 columns, gridWidth
  // 300, gridX 10, itemWidth 100, itemHeight 94, bannerHeight 160, gridTop 180, iconSide 30.
  VESKGridGeometry g;
  // The heights are compared exactly, so a screen of another height, even one point off, gets the
  // general layout: 3 columns, 10 points of margin on each side and square tiles.
  const bool h667 = height == 667;
  g.columns = (h667 || height == 736) ? 4 : 3;
  g.gridWidth = h667 ? width : width - 20;
  g.gridX = (width - g.gridWidth) / 2;
  g.itemWidth = g.gridWidth / g.columns;
  g.itemHeight = g.itemWidth - (height == 568 ? 6 : h667 ? 4 : 0);
  g.bannerHeight = width / 2;
  g.gridTop = g.bannerHeight + kGridBelowBanner;
  g.iconSide = g.itemWidth - (h667 ? 64 : 70);
  g.nameFontSize = h667 ? 15 : 16;
  return g;
}

// ---- VESKBannerView ----

VESKBannerView::VESKBannerView(const ui::Rect& frame) : ui::View(frame) {
  scroll_ = std::make_shared<ui::ScrollView>(bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
  scroll_->setScrollsToTop(false);
  addSubview(scroll_);
  // Added after the scroll view so that the dots lie above the pictures. They only display the
  // page; touches on them are switched off.
  dots_ = std::make_shared<ui::PageControl>(ui::Rect(0, frame.height() - 30, frame.width(), 30));
  dots_->setHidesForSinglePage(true);
  dots_->setUserInteractionEnabled(false);
  addSubview(dots_);
}

VESKBannerView::~VESKBannerView() { stop(); }

// Ends the automatic scroll and the running downloads but leaves the pictures on show. It can be
// called repeatedly, since the timer and the tasks are dropped once ended; setPictures starts both
// anew.
void VESKBannerView::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  for (auto& task : tasks_) {
    if (task) task->cancel();
  }
  tasks_.clear();
}

void VESKBannerView::setPictures(const std::vector<std::string>& addresses, double interval) {
  // Must come first: otherwise the old timer would go on beside the new one, and downloads for the
  // replaced pictures would keep running.
  stop();
  addresses_ = addresses;
  interval_ = interval;
  // Iterates over a copy of the list, because removeFromSuperview changes the scroll view's own
  // list during the loop.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(scroll_->subviews())) sub->removeFromSuperview();
  const double w = bounds().width();
  const double h = bounds().height();
  const ui::Image placeholder = foundation::StringUtil::getImageByResName(kBannerPlaceholder);
  // Without pictures the placeholder fills the one page.
  const std::size_t pages = std::max<std::size_t>(1, addresses_.size());
  for (std::size_t i = 0; i < pages; ++i) {
    // Page i starts at x = i * w: with a width of 320, the third picture begins at 640.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(w * static_cast<double>(i), 0, w, h));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setImage(placeholder);
    scroll_->addSubview(picture);
    // An empty address keeps its page with the placeholder, so page numbers still match the
    // indexes in addresses_.
    if (i >= addresses_.size() || addresses_[i].empty()) continue;
    // The download must not keep a replaced picture alive. If the view is gone, the fetch failed
    // or the file does not load as an image, the callback changes nothing and a remaining view
    // keeps its placeholder.
    std::weak_ptr<ui::ImageView> weak = picture;
    auto task = bannerPictureCache().fetchAsync(addresses_[i], 60, [weak](platform::Result<platform::DownloadCacheResult> got) {
      auto view = weak.lock();
      if (!view || !got) return;
      if (auto image = ui::Image::load(got->path)) view->setImage(*image);
    });
    if (task) tasks_.push_back(std::move(task));
  }
  scroll_->setContentSize(ui::Size(w * static_cast<double>(pages), h));
  scroll_->setContentOffset(ui::Point(0, 0));
  // Counts the addresses, not the pages: with no pictures there is one placeholder page but zero
  // dots.
  dots_->setNumberOfPages(static_cast<int>(addresses_.size()));
  dots_->setCurrentPage(0);
  // A single picture has nowhere to scroll to, and an interval of 0 or less means no automatic
  // scroll.
  if (interval_ > 0 && addresses_.size() > 1) {
    // The timer holds the view weakly, so it cannot keep a discarded carousel alive.
    // weak_from_this needs a view already owned by a shared_ptr, so setPictures does not belong in
    // the constructor.
    std::weak_ptr<ui::View> weak = weak_from_this();
    timer_ = platform::Timer::schedule(interval_, true, [weak](platform::Timer&) {
      if (auto self = std::static_pointer_cast<VESKBannerView>(weak.lock())) self->showNextPage();
    });
  }
}

int VESKBannerView::currentPage() const { return dots_->currentPage(); }

void VESKBannerView::showNextPage() {
  if (addresses_.size() < 2) return;
  // Wraps at the end: with 3 pictures, page 2 gives (2 + 1) % 3 = 0. The guard above also keeps
  // the divisor from being zero.
  const int next = (currentPage() + 1) % static_cast<int>(addresses_.size());
  scroll_->setContentOffset(ui::Point(bounds().width() * next, 0), true);
  dots_->setCurrentPage(next);
}

void VESKBannerView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double w = bounds().width();
  if (w <= 0) return;
  // Adding 0.5 before the cast rounds to the nearest page: at width 320, offset 330 gives 1.53 and
  // so page 1, offset 500 gives 2.06 and so page 2.
  dots_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / w + 0.5));
}

// ---- VESKAPPCell ----

VESKAPPCell::VESKAPPCell() {
  setBackgroundColor(ui::Color::whiteColor());
  contentView().setBackgroundColor(ui::Color::whiteColor());
  icon_ = std::make_shared<ui::ImageView>(ui::Rect());
  icon_->setTag(kIconTag);
  icon_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The count view is attached once here; setModel and layoutSubviews later only update it through
  // the same icon.
  foundation::NewMsgNumberUtil::addNewMsgNumberView(*icon_);
  appName_ = std::make_shared<ui::Label>(ui::Rect());
  appName_->setTag(kNameTag);
  appName_->setTextAlignment(ui::TextAlignment::Center);
  appName_->setTextColor(ui::Color::grey(0.4));
  appName_->setNumberOfLines(1);
  appName_->setBackgroundColor(ui::Color::clearColor());
  deleteBtn_ = std::make_shared<ui::ImageView>(ui::Rect());
  deleteBtn_->setTag(kDeleteTag);
  deleteBtn_->setImage(foundation::StringUtil::getImageByResName("app_delete"));
  // Hidden until setModel decides, as that depends on both the edit mode and the app.
  deleteBtn_->setHidden(true);
  contentView().addSubview(icon_);
  contentView().addSubview(appName_);
  contentView().addSubview(deleteBtn_);
}

void VESKAPPCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const ui::Rect screen = ui::Screen::bounds();
  const auto g = VESKGridGeometry::forScreen(screen.width(), screen.height());
  const double w = bounds().width();
  // Keeps the geometry's margin between tile and icon (64 or 70 points) at the cell's actual
  // width: a cell 100 wide with margin 70 gets a 30-point icon at x = 35. A cell narrower than the
  // margin gets side 0 instead of a negative size.
  const double side = std::max(0.0, w - (g.itemWidth - g.iconSide));
  icon_->setFrame(ui::Rect((w - side) / 2, 10, side, side));
  appName_->setFrame(ui::Rect(0, 10 + side, w, 21));
  appName_->setFont(ui::Font::systemFont(g.nameFontSize));
  deleteBtn_->setFrame(ui::Rect(w - 15, 0, 15, 15));
  // Comes after the icon has its new frame, as the unread view belongs to the icon.
  foundation::NewMsgNumberUtil::setUnreadViewFrame(*icon_);
}

void VESKAPPCell::setModel(const APPListModel& model) {
  model_ = model;
  // Default apps cannot be hidden, so they show no delete badge even in edit mode; tapItem applies
  // the same test.
  deleteBtn_->setHidden(!(isEditing_ && !APPUtil::isDefaultApp(model_)));
  icon_->setImage(CustomMyCell::getAppLogo(model_));
  appName_->setText(model_.appname);
  // Apps other than the fair are given 0 explicitly, which clears a count left in a reused cell.
  foundation::NewMsgNumberUtil::displayNewMsgNumber(*icon_, model_.appid == kPurchaseFairAppId ? model_.unread : 0);
  setNeedsLayout();
}

// ---- VESKAppViewController ----

std::shared_ptr<VESKAppViewController> VESKAppViewController::create() {
  auto screen = std::make_shared<VESKAppViewController>();
  // Cannot move into the constructor: getAppUnread takes weak_from_this, which is empty until
  // make_shared has finished, and the answer would then be lost.
  screen->getAppUnread();
  return screen;
}

VESKAppViewController::VESKAppViewController() = default;

VESKAppViewController::~VESKAppViewController() {
  // The observers from viewDidLoad capture a raw `this`, so they must be gone before the object
  // is.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (sycleView_) sycleView_->stop();
}

// The reference points at the member list, which reloadCollectionView clears; code that may
// trigger a reload should copy the list, as tapItem does.
const std::vector<APPListModel>& VESKAppViewController::appDataArray() {
  if (!cached_) {
    appDataArray_ = veskGridApps();
    cached_ = true;
  }
  return appDataArray_;
}

void VESKAppViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::bounds();
  const auto g = VESKGridGeometry::forScreen(screen.width(), screen.height());

  sycleView_ = std::make_shared<VESKBannerView>(ui::Rect(0, 0, screen.width(), g.bannerHeight));
  view()->addSubview(sycleView_);
  // Needs sycleView_ to be set, since getAppBanner returns at once without it.
  getAppBanner();

  ui::CollectionViewFlowLayout layout;
  layout.itemSize = ui::Size(g.itemWidth, g.itemHeight);
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  // Clamped so that a view shorter than gridTop gives an empty grid rather than a negative height.
  const double height = std::max(0.0, view()->bounds().height() - g.gridTop);
  collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect(g.gridX, g.gridTop, g.gridWidth, height), layout);
  collectionView_->setAutoresizingMask(ui::kFlexibleHeight);
  collectionView_->setBackgroundColor(ui::Color::whiteColor());
  collectionView_->setBounces(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->registerClass(VESKAPPCell::kReuseIdentifier, [] { return std::make_shared<VESKAPPCell>(); });
  collectionView_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
  view()->addSubview(collectionView_);

  editButton_ = foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getLocalizableString("edit"), [this] { test(); });
  setTitle(foundation::StringUtil::getAppLocalizableString("main_my"));

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, APPLIST_UPDATE_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification&) { reloadCollectionView(); });
  center.addObserver(this, VESK_APP_BANNER_UPDATE_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification&) { getAppBanner(); });
}

void VESKAppViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  foundation::UIAdapterUtil::showTabar(*this);
  // Restores the watermark that openAppPage may have hidden for the page the user is coming back
  // from.
  if (auto main = conversations::mainViewController::current()) main->showWaterMark();
  clearAppNewDefault();
  getAppUnread();
}

void VESKAppViewController::viewWillDisappear(bool) {
  auto* nav = navigationController();
  // More than one screen on the stack means something was pushed over the grid. On a mere tab
  // change the grid is alone on its stack and the tab bar stays.
  if (nav && nav->viewControllers().size() > 1) foundation::UIAdapterUtil::hideTabBar(*this);
}

void VESKAppViewController::getAppBanner() {
  if (!sycleView_) return;
  std::vector<std::string> pictures;
  const platform::Value banner = foundation::UserDefaults::getVeskAppBanner();
  // A stored value that is not an array counts as no pictures, and entries that are not strings
  // are skipped. The carousel then falls back to its placeholder.
  if (banner.isArray()) {
    for (const auto& item : banner.array()) {
      if (item.isString()) pictures.push_back(item.stringValue());
    }
  }
  const platform::Value interval = foundation::UserDefaults::getVeskAppBannerInterval();
  sycleView_->setPictures(pictures, static_cast<double>(interval.intValue()));
}

void VESKAppViewController::test() {
  isEditing_ = !isEditing_;
  if (editButton_) {
    editButton_->setTitle(foundation::StringUtil::getLocalizableString(isEditing_ ? "cancel" : "edit"));
  }
  // Tiles learn the edit mode only in cellForItem, so the grid must reload for the delete badges
  // to appear or go.
  if (collectionView_) collectionView_->reloadData();
}

void VESKAppViewController::reloadCollectionView() {
  // The cache is dropped at once while the reload waits for the main queue, so a read in between
  // already builds the new list. The weak pointer covers the screen going away before the block
  // runs.
  cached_ = false;
  appDataArray_.clear();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::dispatchAsyncMain([weak] {
    auto self = std::static_pointer_cast<VESKAppViewController>(weak.lock());
    if (self && self->collectionView_) self->collectionView_->reloadData();
  });
}

void VESKAppViewController::setMeTabBadge(const std::string& text) {
  conversations::TabbarUtil::setTabbarBage(text, veskMeTabIndex());
}

void VESKAppViewController::getAppUnread() {
  const APPListModel fair = APPPlatformDOA::getDatabase().getAPPModelByAppid(kPurchaseFairAppId);
  // appid 0 marks a fair that is not in the store. In that case, or when the user has hidden it,
  // the badge is cleared without asking the service.
  if (fair.appid == 0 || fair.appShowFlag != kAppShown) {
    setMeTabBadge("0");
    return;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // With no fair installed the answer "fail" arrives before this call returns.
  getPurchaseFairUnread(veskEmpId(), [weak](const std::string& answer) {
    if (auto self = std::static_pointer_cast<VESKAppViewController>(weak.lock())) self->handleFairCount(answer);
  });
}

void VESKAppViewController::handleFairCount(const std::string& answer) {
  // A failed query leaves the last count and the tab badge as they are instead of resetting them
  // to zero.
  if (equalsIgnoringCase(answer, kPurchaseFairFail)) {
    debug("VESKAppViewController::getAppUnread 获取内购未读数失败");
    return;
  }
  debug("VESKAppViewController::getAppUnread 获取内购未读数成功 未读数 " + answer);
  const int n = platform::Value(answer).intValue();
  // Called for its effect: it fills appDataArray_ if the cache was dropped, so the loop has a list
  // to search.
  appDataArray();
  for (auto& app : appDataArray_) {
    if (app.appid == kPurchaseFairAppId) {
      // The count is set on the cached entry only and not written to the database.
      app.unread = n;
      break;
    }
  }
  if (collectionView_) collectionView_->reloadData();
  // The tab shows no number: counts of 1 and 50 both send "Push", and 0 sends "0".
  setMeTabBadge(n != 0 ? "Push" : "0");
}

std::size_t VESKAppViewController::numberOfItems(ui::CollectionView&, std::size_t) {
  // The extra item is the add tile: 5 apps give 6 items with the tile at row 5, and an empty list
  // still gives the tile at row 0.
  return appDataArray().size() + 1;
}

std::shared_ptr<ui::CollectionViewCell> VESKAppViewController::cellForItem(ui::CollectionView& view,
                                                                           ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<VESKAPPCell>(view.dequeueReusableCell(VESKAPPCell::kReuseIdentifier, indexPath));
  if (!cell) return nullptr;
  const auto& apps = appDataArray();
  if (indexPath.row < apps.size()) {
    cell->setIsEditing(isEditing_);
    cell->setModel(apps[indexPath.row]);
  } else {
    APPListModel add;
    add.appname = foundation::StringUtil::getLocalizableString("add");
    add.appicon = kAddAppIcon;
    // Edit mode is switched off for this tile, so it never gets a delete badge, even when the
    // reused cell had one.
    cell->setIsEditing(false);
    cell->setModel(add);
  }
  return cell;
}

void VESKAppViewController::didSelectItem(ui::CollectionView& view, ui::IndexPath indexPath) {
  view.deselectItem(indexPath, false);
  tapItem(indexPath.row);
}

void VESKAppViewController::tapItem(std::size_t index) {
  // A copy, so the entry in use stays valid if the cached list is dropped while the tap is
  // handled.
  const auto apps = appDataArray();
  const bool addTile = index >= apps.size();
  if (isEditing_) {
    if (addTile || APPUtil::isDefaultApp(apps[index])) return;
    // Only the database is changed here. The tile leaves the grid once reloadCollectionView has
    // dropped the cached list.
    APPPlatformDOA::getDatabase().updateApp(apps[index], kAppHidden);
    return;
  }
  // Stands after the edit branch, so apps can be hidden whatever the status, while opening an app
  // or the add list needs status 0.
  if (connection::conn::getConn().userStatus.load() != 0) {
    // Kept: the dialog centre does not own what it shows.
    loginAlert_ = std::make_shared<ui::AlertView>(foundation::StringUtil::getLocalizableString("please_login_first"), "",
                                                  std::weak_ptr<ui::AlertViewDelegate>(),
                                                  foundation::StringUtil::getLocalizableString("confirm"),
                                                  std::vector<std::string>{});
    loginAlert_->show();
    return;
  }
  if (addTile) {
    pushOn(*this, std::make_shared<VESKAddAppViewController>());
    return;
  }
  if (!openAppPage(*this, apps[index])) debug("VESKAppViewController 应用页面无法创建: " + apps[index].appname);
}

// ---- VESKAddAppViewController ----

const std::vector<std::shared_ptr<APPListModel>>& VESKAddAppViewController::appDataArray() {
  // The list is a snapshot for the life of this screen: built_ is never reset, so later store
  // changes show only on a newly made screen. The flag, unlike a test for emptiness, also keeps an
  // empty result from being queried again.
  if (!built_) {
    for (auto& app : veskAddableApps()) appDataArray_.push_back(std::make_shared<APPListModel>(std::move(app)));
    built_ = true;
  }
  return appDataArray_;
}

void VESKAddAppViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  setTitle("添加应用");
  const ui::Rect screen = ui::Screen::bounds();
  view()->setBackgroundColor(ui::Color::grey(247.0 / 255));
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), view()->bounds().height() - 12),
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::grey(247.0 / 255));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(ui::kFlexibleHeight);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
}

std::size_t VESKAddAppViewController::numberOfRows(ui::TableView&, std::size_t) { return appDataArray().size(); }

std::shared_ptr<ui::TableViewCell> VESKAddAppViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath indexPath) {
  // The cast yields null both when no cell is waiting for reuse and when it has another type;
  // either way a new one is made.
  auto cell = std::dynamic_pointer_cast<VESKAddAppCell>(table.dequeueReusableCell(VESKAddAppCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VESKAddAppCell>();
  const auto& apps = appDataArray();
  if (indexPath.row < apps.size()) cell->setModel(apps[indexPath.row]);
  return cell;
}

double VESKAddAppViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

// ---- install ----

void installAppGridScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(VESKAppViewController::kClassName,
                                             [] { return VESKAppViewController::create(); });
  registry.registerClass<ui::ViewController>(VESKAddAppViewController::kClassName,
                                             [] { return std::make_shared<VESKAddAppViewController>(); });
  // The client's own screens an app of the list may name as its page.
  for (const char* name : {"ScannerViewController", "CollectionController", "APPListViewController"}) {
    const std::string screen = name;
    registerAppModule(screen, [screen](const std::string&) -> std::shared_ptr<ui::ViewController> {
      // Looked up on each call and not at registration, so these screens may be registered later
      // than this function runs. Until then the null answer makes isAppPagePresent false and keeps
      // the app out of both lists.
      if (!platform::ClassRegistry::shared().contains(screen)) return nullptr;
      return ui::makeScreen(screen);
    });
  }
}

}  // namespace apps
