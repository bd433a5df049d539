// NotificationsViewController: the notification settings. Its class methods
// are the client's one reading of what the phone lets the client notify
// (the platform's allowed notification types): the connection layer, the app
// reminders and the mail poll ask them before raising a local notification.
// The screen shows that state (changed only in the phone's settings) and
// edits the user's own sound and vibration choice for messages that arrive
// while the client is in front: the columns user_msg_voice_flag and
// user_msg_vibrate_flag of the user's user_info row, written at once.
//
// Registered as "NotificationsViewController"; main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/uvarlo_user.h"

namespace platform::ui {
class Label;
class Switch;
}  // namespace platform::ui

namespace settings {

// The row of the system state: a name on the left, the state on the right.
class notificationCell : public platform::ui::TableViewCell {
 public:
  explicit notificationCell(const std::string& reuseIdentifier);
  const char* className() const override { return "notificationCell"; }
  platform::ui::Label& nameLable() const { return *nameLable_; }
  platform::ui::Label& inOpenLable() const { return *inOpenLable_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLable_;
  std::shared_ptr<platform::ui::Label> inOpenLable_;
};

class NotificationsViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "NotificationsViewController";
  // Tags of the two switches.
  static constexpr int kSoundSwitchTag = 1;
  static constexpr int kVibrateSwitchTag = 2;

  NotificationsViewController() = default;
  const char* className() const override { return kClassName; }

  // Whether the phone lets the client notify at all: from system version 8
  // any allowed type, before it any enabled remote type.
  static bool needAlertWhenRcvMsg();
  // Whether a notification may ring: from version 8 the sound type, before
  // it any enabled remote type.
  static bool isNotificationNeedSound();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // The switches' actions: 1 on, 0 off, for the logged-in user.
  void switchSoundAction(platform::ui::Switch& sender);
  void switchVirateAction(platform::ui::Switch& sender);
  // Right end of the row, centred, added to the cell.
  static void positionSwitch(platform::ui::Switch& control, platform::ui::TableViewCell& cell);

  platform::ui::TableView* tableView() const { return tableView_.get(); }
  const std::optional<store::UserInfo>& userinfo() const { return userinfo_; }

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                       platform::ui::IndexPath indexPath) override;

 private:
  void readUserInfo();
  static std::string footerText(std::size_t section);
  static double footerTextHeight(std::size_t section);

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::optional<store::UserInfo> userinfo_;
};

// The alert and sound hooks of the connection layer from the class methods
// above, and the screen's name. Idempotent; called at launch.
void installNotificationSettings();

}  // namespace settings
