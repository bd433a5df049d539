// settingViewController: the settings screen. Rows for the notification
// settings, the general settings, the favourites (with "SupportCollection",
// not in the TORVELIN build) and about, rebuilt at every appearance, and the
// log-out button in the table's footer (none in the PLAHU build).
//
// Marks: above 200 MiB of stored received files the general-settings row
// gets a red dot and, while no new version is known, the settings tab the
// "Push" dot; with a new version the about row gets a "new" tag. On
// appearance the tab badge is cleared without a new version and, in builds
// other than BelSar, VESK and PLAHU, reads "new" with one.
//
// Log-out is refused while connecting, loading, synchronising or
// downloading guide pictures; confirmed in state 4 it sends the logout
// (type 1), drops "isLogin" from the app-group defaults and returns to the
// login screen; confirmed in state 0 it returns without sending; any other
// state at confirmation does nothing. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"
#include "settings/ui/settings_table_support.h"

namespace platform::ui {
class Button;
}

namespace settings {

class settingViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "settingViewController";
  const char* className() const override { return kClassName; }
  static constexpr double kRowHeight = 45;
  // Stored received files above this many bytes are marked.
  static constexpr std::int64_t kStorageWarningBytes = settings::kStorageWarningBytes;
  // The general-settings row's red dot and the about row's "new" tag.
  static constexpr int kStorageDotTag = 3121;
  static constexpr int kNewTagTag = 3122;
  static constexpr int kLogOutButtonTag = 3123;

  ~settingViewController() override;

  // The main screen when it made this screen its tab's root; not owned.
  void setDelegete(std::weak_ptr<platform::ui::ViewController> delegete) { delegete_ = std::move(delegete); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void prepareSettingItems();
  const std::vector<std::vector<SettingItem>>& settingItemArray() const { return settingItemArray_; }
  const SettingItem* getSettingItemByIndexPath(platform::ui::IndexPath indexPath) const;
  platform::ui::TableView* settingTable() const { return settingTable_.get(); }
  platform::ui::Button* logOutButton() const { return logOutButton_.get(); }
  const std::shared_ptr<platform::ui::AlertView>& tipAlert() const { return tipAlert_; }

  void openNotificationSetting();
  void openUsualSetting();
  void openMyCollections();
  void openAbout();
  void customCellOfUsual(platform::ui::TableViewCell& cell);
  void customCellOfAbout(platform::ui::TableViewCell& cell);

  // The log-out button's action: a refusal or the confirmation.
  void exitAction();
  // Records the log-out and shows the login screen.
  void exit();
  // The refusal text's key for a connection state ("" for none).
  static std::string refusalKeyFor(int connStatus, bool downloadingGuide);

  static bool needDisplayBackButton();
  void displayTabBar();
  void hideTabBar();
  void reCalculateFrame();

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void push(std::shared_ptr<platform::ui::ViewController> screen);
  void buildLogOutFooter();

  std::string userid_;
  std::weak_ptr<platform::ui::ViewController> delegete_;
  std::shared_ptr<platform::ui::TableView> settingTable_;
  std::vector<std::vector<SettingItem>> settingItemArray_;
  std::shared_ptr<platform::ui::Button> logOutButton_;
  std::shared_ptr<platform::ui::AlertView> tipAlert_;
};

// Whether guide pictures are downloading now (log-out is refused then); the
// launch installs the session's answer. Without one: never.
void setGuideDownloadingCheck(std::function<bool()> check);

}  // namespace settings
