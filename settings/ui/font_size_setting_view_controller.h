// FontSizeSettingViewController: the chat text size. A follow-the-system
// switch and, while it is off, the four fixed sizes, each titled in its own
// size, the one FontSizeUtil answers checked. Registered by name; main
// thread.
#pragma once

#include <memory>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Switch;
}

namespace settings {

class FontSizeSettingViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "FontSizeSettingViewController";
  static constexpr int kFollowSystemSwitchTag = 1;

  // The fixed sizes by row, with their title keys.
  struct SizeRow {
    const char* key;
    int size;
  };
  static constexpr SizeRow kSizeRows[] = {{"font_small", 14}, {"font_medium", 16}, {"font_large", 18}, {"font_x_large", 22}};

  FontSizeSettingViewController() = default;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // The follow-system switch's action: stores and reloads.
  void followSystemChanged(platform::ui::Switch& sender);
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  // System version 7 or later: the follow-system section comes first.
  static bool hasFollowSection();
  // Whether `section` holds the four size rows.
  bool isSizeSection(std::size_t section) const;

  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace settings
