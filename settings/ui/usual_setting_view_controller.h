// UsualSettingViewControlViewController: the general settings. Two switches
// that act at once (message synchronisation, kept on the server through
// field 12 of the profile change; earpiece playback, kept in the user's
// user_info row), the manual refresh of the organisation directory, and the
// entries to the language, font-size, chat-background, chat-records and
// clear-data screens. Sections are rebuilt on each appearance; the table is
// reloaded on each layout pass, so switches show the stored values.
//
// Observers of the change answers, the refresh's end and a lost connection
// live from viewWillAppear to viewWillDisappear. Registered by name; main
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"
#include "settings/ui/settings_table_support.h"

namespace platform::ui {
class Switch;
}

namespace settings {

class UsualSettingViewControlViewController : public platform::ui::ViewController,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate,
                                              public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "UsualSettingViewControlViewController";
  static constexpr int kRefreshAlertTag = 100;
  static constexpr int kMsgSyncSwitchTag = 12;
  static constexpr int kReceiverSwitchTag = 13;
  static constexpr int kClearDataDotTag = 14;
  // Stored received files above this many bytes put the dot on the
  // clear-data row.
  static constexpr std::int64_t kStorageWarningBytes = settings::kStorageWarningBytes;

  // One section: a single row or several.
  using Section = std::variant<SettingItem, std::vector<SettingItem>>;

  UsualSettingViewControlViewController() = default;
  ~UsualSettingViewControlViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // Builds the sections from the configuration, the build and the stored
  // sizes.
  void prepareSettingItems();
  const std::vector<Section>& settingItemArray() const { return settingItemArray_; }
  // The section of the message-synchronisation row (0 without the language
  // row).
  std::size_t msgSyncSection() const;

  void openLanuangeSettingVC();
  void openFontSizeSettingVC();
  void openChatBackgroundSettingVC();
  void openChatRecordVC();
  void openClearDataVC();

  // Switch actions.
  void updateRcvMsgFlag(platform::ui::Switch& sender);
  void switchModeAction(platform::ui::Switch& sender);
  std::int32_t newMsgRcvFlag() const { return newMsgRcvFlag_; }

  // The manual organisation refresh.
  void showRefreshOrgAlert();
  void refreshOrgByHand();
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

  // Observers.
  void refreshOrg(const platform::Notification& notification);
  void handleNoConnect(const platform::Notification& notification);

  platform::ui::TableView* usualView() const { return usualView_.get(); }
  double refreshOrgTipsHeight() const { return refreshOrgTipsHeight_; }

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  const SettingItem* itemAt(platform::ui::IndexPath indexPath) const;
  void customCellOfMsgSync(platform::ui::TableViewCell& cell);
  void customCellOfReceiverMode(platform::ui::TableViewCell& cell);
  void customCellOfClearData(platform::ui::TableViewCell& cell);
  void push(const char* screen);
  void startObserving();
  void stopObserving();
  void reloadMsgSyncRow();

  std::shared_ptr<platform::ui::TableView> usualView_;
  std::vector<Section> settingItemArray_;
  std::int32_t newMsgRcvFlag_ = 0;
  double refreshOrgTipsHeight_ = 0;
  bool observing_ = false;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
};

}  // namespace settings
