// broadcastViewController: the mass-message list ("一呼万应"). Each of the
// user's mass conversations is a row with its recipient count, the time of
// its last activity, a preview of its last message and the number of unread
// replies; a row opens the conversation in the shared chat screen, a swipe
// deletes it with its records, files and members (no confirmation), and
// "新建一呼万应" opens the mass-recipient picker, whose confirm opens the
// chat for a new mass message. Without conversations an explanation shows
// instead of the table.
//
// The list is read when the view loads, on every appearance and on every
// reply (CONVERSATION_NOTIFICATION cmdId 19 with a mass-reply notice) while
// the screen is shown. Opened by class name (the me tab, the chat's back
// button pops to it). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/mass_dao.h"
#include "platform/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
}

namespace broadcast {

class broadcastViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "broadcastViewController";
  static constexpr double kRowHeight = 58;
  static constexpr const char* kCellIdentifier = "Cell1";
  // The row's subviews.
  enum RowTag : int { kRowIcon = 1, kRowTitle = 2, kRowTime = 3, kRowPreview = 4, kRowBadgeText = 5, kRowBadge = 6 };

  const char* className() const override { return kClassName; }

  // The rows shown, newest activity first.
  std::vector<massConversationObject> massArray;

  platform::ui::TableView* broadcastListTable() const { return table_.get(); }
  platform::ui::View* tipView() const { return tipView_.get(); }
  platform::ui::View* footerView() const { return footerView_.get(); }
  platform::ui::Button* newBroadCastButton() const { return newButton_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // CONVERSATION_NOTIFICATION: a reply to one of the user's mass messages
  // reloads the rows (the empty-state view is left as it is).
  void handleCmd(const platform::Notification& notification);
  void backButtonPressed();
  void newBroadCastButtonAction();
  // The conversation at the row in the chat screen (mass mode), pushed.
  void openConversation(std::size_t row);
  void deleteConversation(std::size_t row);

  // ---- table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;

  // The row's preview of a conversation's last message, by its type; null
  // for the types without one (video, tips, others).
  static std::shared_ptr<platform::ui::View> previewOfLastMessage(const massConversationObject& conv);

 private:
  void showListOrTip();
  static std::shared_ptr<platform::ui::TableViewCell> newRowCell();
  void fillRow(platform::ui::TableViewCell& cell, const massConversationObject& conv);

  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::View> tipView_;
  std::shared_ptr<platform::ui::View> footerView_;
  std::shared_ptr<platform::ui::Button> newButton_;
  bool observing_ = false;
};

}  // namespace broadcast
