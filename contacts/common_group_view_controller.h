// CommonGroupViewController: the group chats stored as frequent groups
// (group conversations whose group type is 2), by title. A row opens the
// group's chat on the chats tab; a swipe's delete makes the group an
// ordinary one again on this device only (the server keeps no frequent-group
// list). Re-read from the store before every appearance.
//
// Registered as "CommonGroupViewController"; main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform::ui {
class Label;
}

namespace contacts {

class CommonGroupViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "CommonGroupViewController";
  static constexpr char kCellId[] = "Cell";
  static constexpr double kRowHeight = 60;

  CommonGroupViewController() = default;
  const char* className() const override { return kClassName; }

  void backButtonPressed();
  // Re-reads the list; the hint shows when it is empty.
  void refresh();
  // The swipe's delete on a row.
  void removeRow(std::size_t row);
  // Taps the row as the list would.
  void tapRow(std::size_t row);

  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  const std::vector<std::shared_ptr<store::Conversation>>& commonGroupArray() const { return commonGroupArray_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::vector<std::shared_ptr<store::Conversation>> commonGroupArray_;
  bool needRefresh_ = false;
};

}  // namespace contacts
