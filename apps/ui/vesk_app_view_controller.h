// The app grid, this build's "me" tab (MyViewModeType 4):
// - VESKAppViewController: a banner carousel above a grid of the apps the
//   user keeps shown, ordered by update_time, and an add tile; an edit mode
//   hides apps; the purchase fair's unread count on its tile and as the me
//   tab's dot;
// - VESKAPPCell: one tile (icon, name, delete badge, the fair's count);
// - VESKAddAppViewController: every app this build can open, hidden ones
//   shown again from here;
// - VESKBannerView: the carousel (paged pictures, page dots, automatic
//   scroll).
//
// An app is listed only when its apppage1 names a page compiled into this
// build: the app module registry (registerAppModule) or, while the fair is
// installed, its entry "QVShoppingDayGo". Nothing is ever created from a
// name the server sends otherwise. Opening uses the same lookup.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class DownloadCache;
class HttpTask;
class Timer;
}  // namespace platform

namespace platform::ui {
class AlertView;
class Button;
class ImageView;
class Label;
class PageControl;
class ScrollView;
}  // namespace platform::ui

namespace apps {

inline constexpr std::int32_t kPurchaseFairAppId = 128;
inline constexpr std::int32_t kWatermarkOffAppId = 121;
// The fair's entry class, named by its app's apppage1.
inline constexpr char kPurchaseFairEntryClass[] = "QVShoppingDayGo";
// What the fair's count answers when it cannot be had.
inline constexpr char kPurchaseFairFail[] = "fail";

// The purchase fair as the grid sees it. The news and fair sub-app installs
// it together with its entry; until then the fair's app is not listed and
// its count answers "fail".
class PurchaseFairService {
 public:
  virtual ~PurchaseFairService() = default;
  // Pushes the fair's own main screen on `from`'s stack.
  virtual void goShoppingDayWithUserID(platform::ui::ViewController& from, const std::string& userID) = 0;
  // Answers the count as decimal text, or "fail", on the main thread.
  virtual void getUnReadInternalPurchaseNum(const std::string& userID,
                                            std::function<void(const std::string&)> complete) = 0;
};
// Null removes it.
void installPurchaseFair(std::shared_ptr<PurchaseFairService> fair);
std::shared_ptr<PurchaseFairService> purchaseFair();
// Asks the installed fair; without one answers "fail" at once.
void getPurchaseFairUnread(const std::string& userID, std::function<void(const std::string&)> complete);

// Whether an app with this apppage1 can be opened by this build.
bool isAppPagePresent(const std::string& apppage1);
// Opens the app's page on `from`'s stack (the fair through its service).
// False when nothing could be made.
bool openAppPage(platform::ui::ViewController& from, const APPListModel& app);

// The grid's list: stored apps (not deleted) whose page is present and that
// are shown (appShowFlag 0), ascending by update_time (store order kept for
// equal times). Missing pages and hidden apps are logged.
std::vector<APPListModel> veskGridApps();
// The add-app list: stored apps whose page is present, shown or not, in
// store order.
std::vector<APPListModel> veskAddableApps();

// The tile geometry for a screen of that size.
struct VESKGridGeometry {
  int columns = 3;
  double gridX = 10;
  double gridWidth = 0;
  double itemWidth = 0;
  double itemHeight = 0;
  double bannerHeight = 0;
  double gridTop = 0;
  double iconSide = 0;
  double nameFontSize = 16;
  static VESKGridGeometry forScreen(double width, double height);
};

// The carousel: each picture one page, the page dots at the bottom, the
// next page every `interval` seconds (0: still).
class VESKBannerView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
 public:
  explicit VESKBannerView(const platform::ui::Rect& frame);
  ~VESKBannerView() override;
  const char* className() const override { return "VESKBannerView"; }

  void setPictures(const std::vector<std::string>& addresses, double interval);
  const std::vector<std::string>& addresses() const { return addresses_; }
  double interval() const { return interval_; }
  int currentPage() const;
  // The automatic step (the timer's action).
  void showNextPage();
  void stop();

  platform::ui::ScrollView& scrollView() const { return *scroll_; }
  platform::ui::PageControl& pageControl() const { return *dots_; }

  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  std::vector<std::string> addresses_;
  double interval_ = 0;
  std::shared_ptr<platform::ui::ScrollView> scroll_;
  std::shared_ptr<platform::ui::PageControl> dots_;
  std::shared_ptr<platform::Timer> timer_;
  std::vector<std::shared_ptr<platform::HttpTask>> tasks_;
};

class VESKAPPCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "AppCellIdentifier";
  static constexpr int kIconTag = 301;
  static constexpr int kNameTag = 302;
  static constexpr int kDeleteTag = 303;

  VESKAPPCell();
  const char* className() const override { return "VESKAPPCell"; }

  // Set before the model: the model decides the badges.
  void setIsEditing(bool editing) { isEditing_ = editing; }
  bool isEditing() const { return isEditing_; }
  void setModel(const APPListModel& model);
  const APPListModel& model() const { return model_; }

  platform::ui::ImageView& icon() const { return *icon_; }
  platform::ui::Label& appName() const { return *appName_; }
  platform::ui::ImageView& deleteBtn() const { return *deleteBtn_; }

  void layoutSubviews() override;

 private:
  APPListModel model_;
  bool isEditing_ = false;
  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::Label> appName_;
  std::shared_ptr<platform::ui::ImageView> deleteBtn_;
};

class VESKAppViewController : public platform::ui::ViewController,
                              public platform::ui::CollectionViewDataSource,
                              public platform::ui::CollectionViewDelegate {
 public:
  static constexpr char kClassName[] = "VESKAppViewController";
  // Made through create(), which starts the fair count.
  static std::shared_ptr<VESKAppViewController> create();
  VESKAppViewController();
  ~VESKAppViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The cached list, built first when absent.
  const std::vector<APPListModel>& appDataArray();
  bool hasCachedList() const { return cached_; }
  void getAppBanner();
  // The edit button's action.
  void test();
  bool isEditing() const { return isEditing_; }
  // Drops the cached list and reloads the grid on the main queue.
  void reloadCollectionView();
  void getAppUnread();
  // The fair's answer (public for tests).
  void handleFairCount(const std::string& answer);
  // A tap on item `index` (the last one is the add tile).
  void tapItem(std::size_t index);

  platform::ui::CollectionView* collectionView() const { return collectionView_.get(); }
  VESKBannerView* sycleView() const { return sycleView_.get(); }
  platform::ui::Button* editButton() const { return editButton_.get(); }

  std::size_t numberOfItems(platform::ui::CollectionView& view, std::size_t section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& view,
                                                                platform::ui::IndexPath indexPath) override;
  void didSelectItem(platform::ui::CollectionView& view, platform::ui::IndexPath indexPath) override;

 private:
  void setMeTabBadge(const std::string& text);

  bool isEditing_ = false;
  bool cached_ = false;
  std::vector<APPListModel> appDataArray_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<VESKBannerView> sycleView_;
  std::shared_ptr<platform::ui::Button> editButton_;
  std::shared_ptr<platform::ui::AlertView> loginAlert_;
};

class VESKAddAppViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VESKAddAppViewController";
  static constexpr double kRowHeight = 80;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;

  // Built once, when first needed.
  const std::vector<std::shared_ptr<APPListModel>>& appDataArray();
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  bool built_ = false;
  std::vector<std::shared_ptr<APPListModel>> appDataArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

// Registers the grid and the add-app list by class name, and the client's
// own screens an app may name as its page. Idempotent; called at launch.
void installAppGridScreens();

}  // namespace apps
