// The search bar the centres share: a full-screen overlay with a query
// field, a cancel control and, under the field, the earlier searches with
// a button that clears them. Starting a search (return key or a tap on an
// earlier one) removes the bar and hands the query to `searchBlock`.
//
// The history is one list for all centres, oldest first, duplicates kept,
// in "search.plist" (a property-list array of strings) of the caches
// folder, rewritten whole after each change. The list stays under the
// field: past the screen's end it scrolls, so the clear button stays
// reachable. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"

namespace news {

class DKSearchView : public platform::ui::View,
                     public platform::ui::TextFieldDelegate,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
 public:
  static constexpr double kListX = 8;
  static constexpr double kListY = 52;
  static constexpr double kRowHeight = 44;
  static constexpr double kFadeDuration = 0.25;

  // A new bar over the screen (frame x 0, y 10), keyboard up, the history
  // read from the file.
  static std::shared_ptr<DKSearchView> searchView();
  // How a centre shows it: on the first window, faded in to a half-black
  // background; `searchBlock` receives the query.
  static std::shared_ptr<DKSearchView> showSearchView(std::function<void(const std::string&)> searchBlock);
  // The history file's path.
  static std::string historyPath();

  const char* className() const override { return "DKSearchView"; }

  std::function<void(const std::string&)> searchBlock;

  platform::ui::View* titleView() const { return titleView_.get(); }
  platform::ui::TextField* textFieldV() const { return textField_.get(); }
  const std::vector<std::string>& arrDict() const { return history_; }
  // Null while no list is shown.
  platform::ui::TableView* tableView() const { return table_.get(); }

  void searchBtn();
  void backBtn();
  void clearClick();

  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  DKSearchView();
  void awake();
  void saveHistory() const;
  void start(const std::string& query);

  std::shared_ptr<platform::ui::View> titleView_;
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> cancel_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<std::string> history_;
};

}  // namespace news
