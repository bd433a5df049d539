// VESKSettingViewController: this build's settings tab (created by name at
// "SettingIndex"). Four one-row sections rebuilt at every appearance: the
// user's header (the own profile through the organisation tree's opener),
// the file assistant, the settings screen and the download site's QR page.
// With a newer application version known (conn::hasNewVersion) the
// settings row carries a "new" tag that opens the settings screen and the
// tab's badge reads "new"; without one the badge is cleared. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"

namespace platform::ui {
class Button;
}

namespace settings {

class VESKSettingViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VESKSettingViewController";
  const char* className() const override { return kClassName; }
  // The settings row's "new" tag.
  static constexpr int kNewTagTag = 3101;
  // Row cells are tagged with this plus their section (scripted runs tap them).
  static constexpr int kRowTagBase = 3140;
  static constexpr double kHeaderRowHeight = 86;
  static constexpr double kRowHeight = 45;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Rebuilds the sections (one row each).
  void prepareSettingItems();
  const std::vector<std::vector<SettingItem>>& settingItemArray() const { return settingItemArray_; }
  platform::ui::TableView* settingTable() const { return settingTable_.get(); }

  // Row actions.
  void openUserInfo();
  void openFileAssistant();
  void openSetting();
  void openQRCode();
  // The settings row's decoration: the "new" tag and the tab badge.
  void customCellOfSetting(platform::ui::TableViewCell& cell);

  void displayTabBar();
  void hideTabBar();

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableViewCell> getUserInfoCell();
  void push(std::shared_ptr<platform::ui::ViewController> screen);

  std::shared_ptr<platform::ui::TableView> settingTable_;
  std::vector<std::vector<SettingItem>> settingItemArray_;
};

}  // namespace settings
