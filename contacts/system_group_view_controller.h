// SystemGroupViewController: the user's fixed groups (the groups the
// organisation defines, group type 1), by title, on a screen of their own;
// a row opens the group's chat on the chats tab. While shown it follows the
// fixed-group sync (SYSTEM_GROUP_UPDATE_NOTIFICATION) and every conversation
// event, so a group created or removed meanwhile shows at once; with no
// fixed group the hint stands alone.
//
// No control of the client opens it; registered as
// "SystemGroupViewController" for the shell's "open". Main thread (the
// notifications may come from the sync's queue: the refresh runs on main).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class Label;
}

namespace contacts {

class SystemGroupViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "SystemGroupViewController";
  static constexpr char kCellId[] = "Cell";
  static constexpr double kRowHeight = 60;

  SystemGroupViewController() = default;
  ~SystemGroupViewController() override;
  const char* className() const override { return kClassName; }

  void backButtonPressed();
  // Re-reads the fixed groups; the hint shows when there is none.
  void refresh();
  // refresh on the main thread, waited for (the observers' entry).
  void mainRefreshData();
  // Taps the row as the list would.
  void tapRow(std::size_t row);

  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  const std::vector<std::shared_ptr<store::Conversation>>& systemGroup() const { return systemGroup_; }
  bool isObserving() const { return observing_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void observe(bool on);

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::vector<std::shared_ptr<store::Conversation>> systemGroup_;
  bool observing_ = false;
};

}  // namespace contacts
