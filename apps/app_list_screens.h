// The least app list and push list the app cells live in, until the app
// platform's own screens replace them:
// - APPListViewController: every stored app as an AppItemCell with its
//   unread pushes; an app not yet entered (downloadFlag not 1) opens its
//   intro screen, an entered one its light-app page;
// - APPPushDetailViewController: one app's pushes (open argument conv_id,
//   the app id, as the conversation list opens an app's row), a card
//   (APPPushListTableViewCell) per push from the second section on, oldest
//   first; shown once, they are marked read.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace apps {

// Pushes the light-app page ("APPListDetailViewController" by class name)
// of a web app with {"appid", "customTitle", "urlstr"}.
void openLightAppPage(platform::ui::ViewController& from, const APPListModel& app);

class APPListViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "APPListViewController";
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<APPListModel>& apps() const { return apps_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::vector<APPListModel> apps_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class APPPushDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "APPPushDetailViewController";
  static constexpr double kCardRowHeight = 130;
  const char* className() const override { return kClassName; }

  // {"conv_id": the app id}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void setAppId(const std::string& appid) { appid_ = appid; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<APPPushNotification>& pushes() const { return pushes_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::string appid_;
  std::vector<APPPushNotification> pushes_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

// Registers the intro screen and the app list screens by class name.
// Idempotent; called at launch.
void installAppScreens();

}  // namespace apps
