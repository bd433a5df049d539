// The grid forms of the "me" tab: a header with the user (its tap opens the
// own profile) above a scrollable three-column grid of AppListImageView
// tiles with badges, and the me tab's dot kept from the counts the layout
// shows.
// - NewMyViewControllerOfGrid (MyViewModeType 0): fixed entries (file
//   assistant, service accounts, the build's hot-news account, mass
//   messages with the mass right, child travel with its right);
// - NewMyViewControllerOfCustomGrid (2): the apps the user keeps shown, each
//   with its stored unread count; a long press starts a delete mode in which
//   a tap takes the app off the tab (stored as hidden).
// Main thread (the connection layer's APP_NEW_NOTIFICATION is handed over).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/app_item_cell.h"
#include "apps/app_platform_dao.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class AlertView;
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace settings {

// What both grid layouts share.
class MeGridScreen : public platform::ui::ViewController, public apps::AppListImageViewOwner {
 public:
  ~MeGridScreen() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadMyView();
  // Rebuilds appListArr and the grid.
  void showMemberScrollow();
  virtual std::vector<apps::AppListBtnModel> getAppListInMyView() = 0;
  // The header's action: the own profile (tagType 0).
  void userInfo();
  void displayTabBar();
  void hideTabBar();

  // Handlers (public for tests).
  void helperCmd();
  void handleNewApp();
  virtual void handleCmd(const platform::Notification& n) = 0;
  // The dot by the event rule (counts or new apps).
  void refreshDotOnEvent();

  const std::vector<apps::AppListBtnModel>& appListArr() const { return appListArr_; }
  std::int32_t servce_id() const { return servce_id_; }
  bool isCanMass() const { return isCanMass_; }
  platform::ui::ScrollView* memberScroll() const { return memberScroll_.get(); }
  platform::ui::ImageView* iconImageview() const { return iconImageview_.get(); }
  // The tile of entry i, or null.
  apps::AppListImageView* tileAt(std::size_t index) const;

  bool answersIconbuttonAction() const override { return true; }

 protected:
  // The layout's own header parts and tile badges.
  virtual void buildHeader() = 0;
  virtual void configureTile(apps::AppListImageView& tile, std::size_t index) = 0;
  virtual void refreshHeaderTexts() = 0;
  virtual bool showsSignatureAtLoad() const = 0;
  void refreshRights();
  void refreshLogo();

  std::int32_t servce_id_ = -1;
  std::vector<apps::AppListBtnModel> appListArr_;
  double screenW_ = 0;
  bool isCanMass_ = false;
  bool isCanSorbe_ = false;
  std::shared_ptr<store::Emp> emp_;
  std::shared_ptr<platform::ui::Button> header_;
  std::shared_ptr<platform::ui::ImageView> iconImageview_;
  std::shared_ptr<platform::ui::ScrollView> memberScroll_;
  std::vector<std::shared_ptr<apps::AppListImageView>> tiles_;
};

class NewMyViewControllerOfGrid : public MeGridScreen {
 public:
  static constexpr char kClassName[] = "NewMyViewControllerOfGrid";
  // Entry types of this layout.
  enum EntryType : std::int32_t {
    kServiceAccounts = 3,
    kSchedule = 4,
    kHotNews = 5,
    kSorbi = 6,
    kMass = 7,
    kFileAssistant = 8,
  };
  const char* className() const override { return kClassName; }

  void viewWillAppear(bool animated) override;
  std::vector<apps::AppListBtnModel> getAppListInMyView() override;
  void iconbuttonAction(apps::AppListImageView& cell) override;
  void handleCmd(const platform::Notification& n) override;

  platform::ui::Label* namelabel() const { return namelabel_.get(); }
  platform::ui::Label* signaturelabel() const { return signaturelabel_.get(); }
  platform::ui::Button* redHotNewsButton() const { return redHotNewsButton_; }
  platform::ui::Button* massButton() const { return massButton_; }

 protected:
  void buildHeader() override;
  void configureTile(apps::AppListImageView& tile, std::size_t index) override;
  void refreshHeaderTexts() override;
  bool showsSignatureAtLoad() const override { return false; }

 private:
  void showHotNewsBadge();
  void showMassBadge();

  std::shared_ptr<platform::ui::Label> namelabel_;
  std::shared_ptr<platform::ui::Label> signaturelabel_;
  platform::ui::Button* redHotNewsButton_ = nullptr;
  platform::ui::Button* massButton_ = nullptr;
  std::shared_ptr<platform::ui::ViewController> sorbiHistory_;
  std::shared_ptr<platform::ui::AlertView> alert_;
};

class NewMyViewControllerOfCustomGrid : public MeGridScreen {
 public:
  static constexpr char kClassName[] = "NewMyViewControllerOfCustomGrid";
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::vector<apps::AppListBtnModel> getAppListInMyView() override;
  void iconbuttonAction(apps::AppListImageView& cell) override;
  bool answersDeleteGroupMemberAction() const override { return true; }
  void deleteGroupMemberAction(apps::AppListImageView& cell) override;
  void handleCmd(const platform::Notification& n) override;

  void showAppsDeleteBtn();
  void hideAppsDeleteBtn();
  bool start_Delete() const { return start_Delete_; }

  platform::ui::Label* namelabel() const { return namelabel_.get(); }
  platform::ui::Button* signaturelabel() const { return signaturelabel_.get(); }

 protected:
  void buildHeader() override;
  void configureTile(apps::AppListImageView& tile, std::size_t index) override;
  void refreshHeaderTexts() override;
  bool showsSignatureAtLoad() const override { return true; }

 private:
  void setDeleteMode(bool on);
  void openApp(const apps::APPListModel& app);

  bool start_Delete_ = false;
  std::int32_t removedAppId_ = 0;
  std::shared_ptr<platform::ui::Label> namelabel_;
  std::shared_ptr<platform::ui::Button> signaturelabel_;
};

}  // namespace settings
