// onlineStateViewController: takes the user offline (logout type 0, the
// account kept) and back online (a fresh connection and login with the
// stored account) without leaving the client. Shown modally; its own bar's
// back button dismisses it. Rows "在线" and "离线"; the checkmark follows
// conn's user status. Observes LOGIN and OFFLINE_NOTIFICATION (cmdId 4)
// while shown. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/user_info.h"

namespace platform {
struct Notification;
class Timer;
}  // namespace platform
namespace platform::ui {
class AlertView;
}

namespace settings {

inline constexpr char kOfflineNotification[] = "OFFLINE_NOTIFICATION";
// OFFLINE_NOTIFICATION's cmdId for "gone offline".
inline constexpr int kGoneOffline = 4;
// Delays before the login and the logout run after a tap.
inline constexpr double kOnlineLoginDelay = 0.1;
inline constexpr double kOfflineLogoutDelay = 0.5;

class onlineStateViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "onlineStateViewController";
  const char* className() const override { return kClassName; }
  ~onlineStateViewController() override;

  // The row carrying the checkmark: 0 online, 1 offline, none otherwise.
  std::optional<int> checkedRow() const;
  void login();
  void setOffline();
  void handleCmd(const platform::Notification& notification);
  void backButtonPressed();

  const std::string& userid() const { return userid_; }
  const std::optional<store::UserInfo>& userinfo() const { return userinfo_; }
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::Status setOpenArguments(const platform::Dictionary&) override { return platform::Status::ok(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void reloadUser();
  void alert(std::string title, std::string message);
  void stopObserving();

  std::string userid_;
  std::optional<store::UserInfo> userinfo_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
  std::shared_ptr<platform::Timer> pending_;
  bool observing_ = false;
};

}  // namespace settings
