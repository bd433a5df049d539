// The service-account screens:
// - PSMsgListViewController: one row per active account of service type 0
//   that has messages (the conversation list's shared service-account row
//   opens it); a row opens the account's chat;
// - PSDetailViewController: an account's logo, name, description, receive
//   flag (shown only: nothing stores a change) and the way to its messages;
// - FltGroupListViewUtil: the list's rows;
// - AgentDetailViewController: a plain web page with a loading tip;
// - PSListViewController: the active accounts of service type 0 (those
//   without a conversation of their own); a row opens the account's chat,
//   its detail button the account's detail;
// - PSOrgViewUtil: the organisation screen's service-account row and heading.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/public_service_dao.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class Button;
class Label;
class Switch;
}  // namespace platform::ui

namespace apps {

namespace FltGroupListViewUtil {
// Tags of the row's views.
inline constexpr int kTagLogo = 1;
inline constexpr int kTagTitle = 2;
inline constexpr int kTagTime = 3;
inline constexpr int kTagLastLine = 4;
inline constexpr int kTagBadge = 5;
inline constexpr int kTagKindLabel = 6;
std::shared_ptr<platform::ui::TableViewCell> initCell(const std::string& reuseIdentifier);
void configCell(platform::ui::TableViewCell& cell, const store::Conversation& conversation);
}  // namespace FltGroupListViewUtil

class PSMsgListViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "PSMsgListViewController";
  static constexpr double kRowHeight = 55;
  PSMsgListViewController();
  ~PSMsgListViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The items again, the table and the back button's unread count.
  void refresh();
  void handleCmd(const platform::Notification& n);

  const std::vector<std::shared_ptr<store::Conversation>>& itemArray() const { return itemArray_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::vector<std::shared_ptr<store::Conversation>> itemArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Button> backButton_;
};

class PSDetailViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "PSDetailViewController";
  const char* className() const override { return kClassName; }

  std::int32_t serviceId = 0;
  const ServiceModel& serviceModel() const { return serviceModel_; }
  // {"serviceId": the account id}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Switch* receiveSwitch() const { return receiveSwitch_.get(); }
  // The description row's height: the text wrapped in 0.7 × (screen − 50)
  // plus 20, at least 45.
  double descriptionRowHeight() const;
  // The "ps_view_msg" row: back to a chat screen on the stack, else a new push.
  void viewMessages();

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  ServiceModel serviceModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Switch> receiveSwitch_;
};

class AgentDetailViewController : public platform::ui::ViewController,
                                  public platform::ui::WebViewDelegate,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "AgentDetailViewController";
  const char* className() const override { return kClassName; }

  std::string urlstr;
  std::string curUrlStr;
  std::int32_t navigationType = 0;
  bool isFirstLoad() const { return firstLoad_; }
  // {"urlstr", "navigationType"}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void backButtonPressed();

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }

  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

 private:
  bool firstLoad_ = true;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
};

class PSListViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "PSListViewController";
  static constexpr double kRowHeight = 55;
  // Tags of the row's views.
  static constexpr int kTagLogo = 1;
  static constexpr int kTagTitle = 2;
  static constexpr int kTagDetail = 3;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  // The accounts again (getAllService 0), in the store's order.
  void viewWillAppear(bool animated) override;

  const std::vector<ServiceModel>& psList() const { return psList_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  // The detail screen of the account the row's button carries.
  void showDetail(std::int32_t serviceId);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::vector<ServiceModel> psList_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

namespace PSOrgViewUtil {
// A row with "ps_logo.png" (30 × 30 at 10, 10) and the "public_service"
// text in the 17-point system font, disclosure indicator, grey selection.
std::shared_ptr<platform::ui::TableViewCell> pSTableViewCellWithReuseIdentifier(const std::string& reuseIdentifier);
inline void configurePsCell(platform::ui::TableViewCell& /*cell*/, platform::ui::IndexPath /*indexPath*/) {}
// Section 1: a 300 × 30 light grey heading with the "org" text; none else.
std::shared_ptr<platform::ui::View> orgViewForHeaderInSection(std::size_t section);
}  // namespace PSOrgViewUtil

// Registers the screens and installs PSMsgDspUtil as the chat screen's
// service-account display. Idempotent; called at launch.
void installServiceAccountScreens();

}  // namespace apps
