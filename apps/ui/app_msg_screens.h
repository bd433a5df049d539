// The app reminders (broadcasts of type 3, the conversation list's type-11
// row):
// - VESKAppMsgListViewController: one conversation row per app that has
//   reminders (QueryResultCell), unread ones first, then the newest; a row
//   opens the app's reminders, the mail app's row (10000) the web mail;
//   swiping deletes an app's reminders; new and changed reminders update
//   the rows.
// - VESKNotiDetailViewController: one app's reminders as cards, newest
//   first, 10 per page behind a pull-up footer; a card's menu deletes it, its
//   "查 看" opens the app's module from the module registry (keyed by the
//   app's apppage1; a name nobody registered opens nothing). Leaving marks
//   the app's reminders read.
// - VESKNotificationCell: the card of one reminder.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class ImageView;
class Label;
class LoadMoreFooter;
}  // namespace platform::ui

namespace apps {

// The app modules a reminder's "view" may open, by the app's apppage1. A
// module gets the reminder's "Ext" text. Registering a name again replaces
// it; an empty factory removes it.
using AppModuleFactory = std::function<std::shared_ptr<platform::ui::ViewController>(const std::string& ext)>;
void registerAppModule(const std::string& apppage1, AppModuleFactory factory);
// The module's screen, or null when the name is not registered.
std::shared_ptr<platform::ui::ViewController> makeAppModule(const std::string& apppage1, const std::string& ext);

// AppMsgModel from reminder rows, in their order; the message text parsed as
// a JSON object when it is one (malformed escapes tolerated).
std::vector<AppMsgModel> getAppModelWithArr(const std::vector<platform::Dictionary>& rows);

class VESKNotificationCell;

class VESKNotificationCellDelegate {
 public:
  virtual ~VESKNotificationCellDelegate() = default;
  virtual void deleteWithIndex(std::size_t row) = 0;
  virtual void viewDetail(VESKNotificationCell& cell) = 0;
};

class VESKNotificationCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "cellIdentifier";
  static constexpr char kDeleteAction[] = "deleteAction";

  explicit VESKNotificationCell(const std::string& reuseIdentifier = kReuseIdentifier);
  ~VESKNotificationCell() override;
  const char* className() const override { return "VESKNotificationCell"; }

  void setAppMsgModel(const AppMsgModel& model);
  const AppMsgModel& appMsgModel() const { return appMsgModel_; }
  void setDeleteDelegate(std::weak_ptr<VESKNotificationCellDelegate> delegate) { deleteDelegate_ = std::move(delegate); }

  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;

  // Long press began: the card greys, the overlay goes over it and the
  // delete menu shows.
  void longPress();
  void removeGrayView();
  void menuWillHide();
  void deleteAction();
  void viewDetails();

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Label& messageLabel() const { return *messageLabel_; }
  platform::ui::Label& timeLabel() const { return *timeLabel_; }
  platform::ui::Label& viewDetailLabel() const { return *viewDetailLabel_; }
  platform::ui::View& whiteView() const { return *whiteView_; }
  platform::ui::View* grayView() const { return grayView_.get(); }

  void layoutSubviews() override;

 private:
  AppMsgModel appMsgModel_;
  std::weak_ptr<VESKNotificationCellDelegate> deleteDelegate_;
  std::shared_ptr<platform::ui::View> whiteView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> messageLabel_;
  std::shared_ptr<platform::ui::Label> timeLabel_;
  std::shared_ptr<platform::ui::Label> viewDetailLabel_;
  std::shared_ptr<platform::ui::ImageView> timeImage_;
  std::shared_ptr<platform::ui::ImageView> arrowImage_;
  std::shared_ptr<platform::ui::View> imageTapView_;
  std::shared_ptr<platform::ui::View> grayView_;
};

class VESKAppMsgListViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VESKAppMsgListViewController";
  static constexpr double kRowHeight = 74;
  VESKAppMsgListViewController();
  ~VESKAppMsgListViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  void sortDataArray(std::vector<std::shared_ptr<store::Conversation>> list);
  void processNewRemind(const platform::Notification& n);
  void processNewConvNotification(const platform::Notification& n);
  void backButtonPressed();

  const std::vector<std::shared_ptr<store::Conversation>>& itemArray() const { return itemArray_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;

 private:
  double tableHeight() const;

  std::vector<std::shared_ptr<store::Conversation>> itemArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class VESKNotiDetailViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public VESKNotificationCellDelegate {
 public:
  static constexpr char kClassName[] = "VESKNotiDetailViewController";
  static constexpr std::size_t kPageSize = 10;
  static constexpr double kCardBaseHeight = 170;
  static constexpr double kReloadDelay = 0.5;

  explicit VESKNotiDetailViewController(APPListModel appModel = {});
  ~VESKNotiDetailViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // The first page on first use.
  std::vector<AppMsgModel>& broadcastArr();
  void loadMoreData();
  void processNewRemind(const platform::Notification& n);
  void reloadTableViewData();
  void deleteWithIndex(std::size_t row) override;
  void viewDetail(VESKNotificationCell& cell) override;
  // 170 + the title's height (21) + the message's height (17) when there is one.
  static double cardHeight(const AppMsgModel& model);

  const APPListModel& appModel() const { return appModel_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::LoadMoreFooter* footer() const { return footer_.get(); }
  bool noMoreData() const { return noMoreData_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  std::vector<AppMsgModel> fetchPage(std::size_t start) const;
  void setNoMoreData();

  APPListModel appModel_;
  std::vector<AppMsgModel> broadcastArr_;
  bool loaded_ = false;
  bool noMoreData_ = false;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
};

}  // namespace apps
