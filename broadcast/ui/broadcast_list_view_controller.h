// The received broadcasts: broadcastListViewController lists the broadcasts
// of one kind (0 plain broadcasts, 2 app reminders) newest first, each with
// its sender, time, title and an unread dot; a row opens
// broadcastContentViewController, which shows the title and the text with
// tappable links and marks the broadcast read (NEW_CONVERSATION_NOTIFICATION
// cmdId 18 with the kind's unread count, once). A swipe deletes a broadcast
// after a confirmation; an unread one is marked read first, so the
// conversation list's count stays right.
//
// The conversation list opens the list by name with its pseudo-
// conversation's convId and broadcastType. The list reloads on every
// appearance and on cmdId 1 of CONVERSATION_NOTIFICATION or
// NEW_CONVERSATION_NOTIFICATION while shown (cmdId 19 only refreshes the back
// button's unread total). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/kvr_sqlite.h"

namespace platform::ui {
class Button;
}

namespace broadcast {

// The screens' title: "settings_broadcast_message" for plain broadcasts,
// "im_notice" for any other kind (localised).
std::string broadcastScreenTitle(std::int32_t broadcastType);

class broadcastListViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::AlertViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "broadcastListViewController";
  static constexpr double kRowHeight = 74;
  static constexpr const char* kCellIdentifier = "Cell1";
  static constexpr int kDeleteAlertTag = 2;
  enum RowTag : int { kRowSender = 2, kRowTime = 3, kRowTitle = 4, kRowUnread = 5 };

  const char* className() const override { return kClassName; }

  std::string convId;
  std::int32_t broadcastType = 0;
  // The rows shown, newest first (system_broadcast rows).
  store::Rows itemArray;

  platform::ui::TableView* table() const { return table_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }
  // The broadcast whose deletion awaits the alert's answer.
  const std::optional<std::string>& pendingDeletion() const { return pendingDeletion_; }

  // convId and broadcastType (0 or 2).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void handleCmd(const platform::Notification& notification);
  // The back button's title with the conversation list's unread total.
  void refreshBackButton();
  // Asks before deleting the row's broadcast (alert tag 2).
  void askToDelete(std::size_t row);
  // The pending broadcast marked read when unread, deleted and taken off
  // the rows, found by its message id (the rows may have been reloaded
  // since the swipe).
  void deletePendingBroadcast();

  // ---- table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;

  // ---- alert ----
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void reloadItems();

  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::optional<std::string> pendingDeletion_;
  bool observing_ = false;
};

class broadcastContentViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "broadcastContentViewController";
  static constexpr const char* kCellIdentifier = "Cell";
  // A title of one line is centred, a longer one left-aligned: one line is
  // 22 points high on the phone, or a line of the title font where that is
  // taller.
  static constexpr double kOneLineTitleHeight = 22;
  static double oneLineTitleHeight();
  static constexpr int kTitleTag = 1;
  static constexpr int kMessageTag = 2;

  const char* className() const override { return kClassName; }

  std::string titleString;
  std::string messageString;
  std::string msgId;
  std::string convId;
  std::int32_t broadcastType = 0;

  double titleHeight() const { return titleHeight_; }
  double cellHeight() const { return cellHeight_; }
  platform::ui::TableView* table() const { return table_.get(); }

  // titleString, messageString, msgId, convId, broadcastType.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // A link of the text: the web page screen with that address, pushed.
  void openWebUrl(const platform::Notification& notification);

  // The title's laid-out height in the bold 18-point font at `width`.
  static double titleHeightOf(const std::string& title, double width);

  // ---- table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
  double titleHeight_ = 0;
  double cellHeight_ = 0;
  bool observing_ = false;
};

}  // namespace broadcast
