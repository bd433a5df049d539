// The table forms of the "me" tab:
// - NewMyViewControllerOfTableview (MyViewModeType 1): the user's header
//   row (own profile) and the file assistant;
// - CustomTableMeTab, registered and named "NewMyViewControllerOfCustomTableview"
//   (3): the client build's table, the user row then the apps the user keeps
//   shown in the store's groups, each with its stored count or red dot. It
//   opens web apps with the login token (trusted hosts only), the web mail
//   with its signed address and the file assistant, runs the client-firm
//   counters, marks the me tab, and finishes opening the app of a tapped
//   reminder once the user is online. Its class methods (the link opener,
//   the text width) are NewMyViewControllerOfCustomTableview's, which the
//   lower layers call without the screen.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "conversations/tabbar_util.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "settings/new_my_view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace store {
class Emp;
}

namespace settings {

class NewMyViewControllerOfTableview : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "NewMyViewControllerOfTableview";
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  platform::ui::TableView* myTableView() const { return myTableView_.get(); }
  const std::shared_ptr<store::Emp>& emp() const { return emp_; }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> myTableView_;
  std::shared_ptr<store::Emp> emp_;
};

class CustomTableMeTab : public NewMyViewControllerOfCustomTableview,
                         public platform::ui::ViewController,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public conversations::MyPageHooks,
                         public conversations::StatusBarFrameHooks {
 public:
  static constexpr char kClassName[] = "NewMyViewControllerOfCustomTableview";
  // Observes the connection state and LOGIN from creation on.
  static std::shared_ptr<CustomTableMeTab> create();
  ~CustomTableMeTab() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void getUserInfo();
  void getAppListInfo();
  void reloadDataAndDisplayNewMsgNumber();
  // The me tab's dot from the listed apps.
  void displayNewMsgNumber();
  // The app as a web app (tab bar hidden, red dot cleared).
  void openAgent(const apps::APPListModel& app);
  void openAppUrl(const std::string& address);
  void removeRedDotOfAppId(std::int32_t appid);
  // The four client-firm counters; a changed count reloads.
  void runCounters();

  // A tapped reminder's payload ("appid", "lighturl", …).
  void setAppInfo(const platform::Dictionary& payload) override;
  const std::optional<platform::Dictionary>& appInfo() const { return appInfo_; }
  void autoOpenAgentList() override;
  void findAndOpenAgentList();
  bool isWaitingForLoginToken() const { return isWaitingForLoginToken_; }
  // LOGIN while an auto-open waits.
  void processLoginAck(const platform::Notification& n);
  // A connection-state change while an auto-open waits.
  void connStatusChanged(int status);
  void handleCmd(const platform::Notification& n);
  void reCalculateFrame() override;

  // The unread value a row shows: the stored count for counted apps (home
  // page with "SHOW_COUNT_NUM", 102, 110), else -1 for a set red dot or 0;
  // 111 its count when at least 1, else the dot.
  static std::int32_t unreadOf(const apps::APPListModel& app);
  // Whether an app gives the me tab its dot.
  static bool hasNews(const apps::APPListModel& app);
  // The app's address with the token and the account (trusted hosts only;
  // any other address as it is).
  static std::string agentAddress(const std::string& address);

  const std::vector<std::vector<apps::APPListModel>>& userDataTextArray() const { return userDataTextArray_; }
  platform::ui::TableView* myTableView() const { return myTableView_.get(); }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void stopWaiting();
  std::vector<apps::APPListModel> listedApps() const;

  std::vector<std::vector<apps::APPListModel>> userDataTextArray_;
  std::shared_ptr<const store::Emp> emp_;
  std::optional<platform::Dictionary> appInfo_;
  std::shared_ptr<platform::ui::TableView> myTableView_;
  bool needAutoOpenAgent_ = false;
  bool isWaitingForLoginToken_ = false;
};

// Registers the five me-tab layouts' screens by class name (the app grid is
// apps::installAppGridScreens). Idempotent; called at launch.
void installMeTabScreens();

}  // namespace settings
