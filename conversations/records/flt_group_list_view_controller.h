// FLTGroupListViewController: the crew groups (group conversations whose id
// begins with "g"), which the conversation list opens for its crew-group
// entry. Rows are conversation-list cells; a tap opens the group chat, a
// swipe deletes the group with its messages, and a new message (cmdId 19)
// refreshes the list while it is shown. The back button carries the unread
// total. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace conversations {

class FLTGroupListViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "FLTGroupListViewController";
  static constexpr double kRowHeight = 74;
  static constexpr char kCellId[] = "Cell1";

  using ConvList = std::vector<std::shared_ptr<store::Conversation>>;
  // The rows' query (tests may replace it; the default is the crew groups
  // of the service-account store).
  using GroupQuery = std::function<ConvList()>;

  FLTGroupListViewController();
  ~FLTGroupListViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // CONVERSATION_NOTIFICATION: a new message (19) refreshes the list.
  void handleCmd(const platform::Notification& n);
  // Reads the rows again, reloads the table and the back button's unread
  // count.
  void refreshData();

  const ConvList& itemArray() const { return itemArray_; }
  platform::ui::TableView* fltTable() const { return fltTable_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }
  // refreshData calls so far.
  int refreshCount() const { return refreshCount_; }
  void setGroupQuery(GroupQuery query) { query_ = std::move(query); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> fltTable_;
  std::shared_ptr<platform::ui::Button> backButton_;
  ConvList itemArray_;
  GroupQuery query_;
  int refreshCount_ = 0;
  bool observing_ = false;
  char observerKey_ = 0;
};

}  // namespace conversations
