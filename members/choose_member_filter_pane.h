// The main member picker's filter pane (Qemra build): a second page beside
// the tree, where the user sets rank, business and area conditions on the
// choosers, sees the matching part of the organisation as a result tree with
// counts, and chooses people or whole departments from it. The pane is the
// choosers' filter host; the choice itself is the picker's (one rule for
// who may be chosen, the picker's limit and bar).
//
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "contacts/adv_search_filters.h"
#include "contacts/filter_results.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
class View;
}  // namespace platform::ui

namespace members {

class NewChooseMemberViewController;

class ChooseMemberFilterPane : public contacts::AdvSearchFilterHost,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public std::enable_shared_from_this<ChooseMemberFilterPane> {
 public:
  static constexpr std::size_t kConditionSection = 0;
  static constexpr std::size_t kResultSection = 1;
  static constexpr std::size_t kFirstAreaRow = 3;
  static constexpr double kConditionRowHeight = 50;
  static constexpr double kFilterButtonWidth = 55;
  static constexpr int kDeptBoxTag = 5;
  static constexpr int kExpandOpenTag = 1;
  static constexpr int kExpandClosedTag = 2;

  explicit ChooseMemberFilterPane(NewChooseMemberViewController& picker);
  ~ChooseMemberFilterPane() override;

  // Builds the two pages under the navigation bar (`frame` in the picker's
  // view): page 1 is where the picker puts its search bar and tree, page 2
  // holds the filter table; with the hundred right, the filter button sits
  // at the right of the search bar (answers the search bar's width).
  void install(platform::ui::View& root, const platform::ui::Rect& frame, bool canHundred);
  platform::ui::View& treePage() const;
  double searchBarWidth() const;

  // ---- Actions ----
  void chooseButtonPressed();
  void toLeftPressed();
  void resultPressed();
  void keepAdvancedSearchView();
  void expendAction();
  void selectChooseAction(std::size_t row);
  // Coming back to the picker (from a chooser or a card) while the pane shows.
  void viewWillAppear();
  // Swipe deletion of area condition `index`.
  void deleteZone(std::size_t index);

  // ---- State ----
  bool isAdvancedSearch() const { return isAdvancedSearch_; }
  bool isNeedSearchAgain() const { return isNeedSearchAgain_; }
  bool isExpand() const { return isExpand_; }
  const std::optional<std::string>& cityListStr() const { return city_list_str_; }
  const contacts::FilterResults& results() const { return results_; }
  platform::ui::TableView* chooseTable() const { return chooseTable_.get(); }
  platform::ui::ScrollView* changeScrollview() const { return changeScrollview_.get(); }
  platform::ui::Button* filterButton() const { return filterButton_.get(); }
  platform::ui::Label* numLabel() const { return numLabel_.get(); }

  // ---- Table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void pushChooser(const char* className);
  void tapPerson(std::size_t row);
  void tapDept(std::size_t row);
  double resultRowY(std::size_t row);
  void slide(double offsetX, bool fromRight);
  std::shared_ptr<platform::ui::TableViewCell> conditionCell(platform::ui::TableView& table, std::size_t row);
  std::shared_ptr<platform::ui::TableViewCell> resultCell(platform::ui::TableView& table, std::size_t row);

  NewChooseMemberViewController& picker_;
  contacts::FilterResults results_;
  std::optional<std::string> city_list_str_;
  bool isAdvancedSearch_ = false;
  bool isNeedSearchAgain_ = false;
  bool isExpand_ = true;
  double width_ = 320;

  std::shared_ptr<platform::ui::ScrollView> changeScrollview_;
  std::shared_ptr<platform::ui::View> treePage_;
  std::shared_ptr<platform::ui::TableView> chooseTable_;
  std::shared_ptr<platform::ui::Button> filterButton_;
  std::shared_ptr<platform::ui::Label> numLabel_;
};

}  // namespace members
