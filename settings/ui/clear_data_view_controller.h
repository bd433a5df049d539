// clearDataViewController: what the received pictures and the other
// received files take (the stored counts the conversation list measures),
// and clearing either group: the top-level entries of the received-files
// folder listed when the screen loaded. deleteAllChatRecord: the
// confirmation that deletes every conversation (no screen opens it).
// Registered by name; main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace settings {

// A row: the kind, its size and its clear button.
class dataCell : public platform::ui::TableViewCell {
 public:
  explicit dataCell(const std::string& reuseIdentifier);
  const char* className() const override { return "dataCell"; }
  platform::ui::Label& typeLable() const { return *typeLable_; }
  platform::ui::Label& sizeLable() const { return *sizeLable_; }
  platform::ui::Button& clearButton() const { return *clearButton_; }

 private:
  std::shared_ptr<platform::ui::Label> typeLable_;
  std::shared_ptr<platform::ui::Label> sizeLable_;
  std::shared_ptr<platform::ui::Button> clearButton_;
};

// Removes each listed path that exists and lies directly in `folder`;
// failures are ignored. Nothing goes when `folder` is not a folder.
class clearData {
 public:
  static void run(const std::string& folder, const std::vector<std::string>& paths);
};

class clearDataViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "clearDataViewController";
  // The wait between the confirmation and the clearing, in seconds.
  static constexpr double kClearDelay = 1.0;

  clearDataViewController() = default;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Pictures by their exact extension ("png", "jpg", "gif", "bmp", "tiff"),
  // everything else in the other list; top level only. The screen lists the
  // user's received-files folder only where it exists: never the user's
  // folder that the folder getter falls back to (the database lives there).
  static void listReceivedFiles(const std::string& folder, std::vector<std::string>& pictures,
                                std::vector<std::string>& others);
  const std::vector<std::string>& picPathArry() const { return picPathArry_; }
  const std::vector<std::string>& otherPathArry() const { return otherPathArry_; }

  // The clear buttons (tag 0 pictures, 1 other files).
  void clear(int tag);
  void clearAction(const std::string& message, int tag);
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;
  void clearPic();
  void clearFile();

  platform::ui::TableView* tableView() const { return tableView_.get(); }

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                       platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::vector<std::string> picPathArry_;
  std::vector<std::string> otherPathArry_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
};

// Asks, then deletes every conversation (ConvDAO::deleteAllConversation).
class deleteAllChatRecord : public platform::ui::AlertViewDelegate,
                            public std::enable_shared_from_this<deleteAllChatRecord> {
 public:
  static constexpr int kAlertTag = 1;
  void deleteAction();
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  platform::ui::AlertView* alert() const { return alert_.get(); }

 private:
  std::shared_ptr<platform::ui::AlertView> alert_;
};

}  // namespace settings
