// The special tasks' screens (module "120"), on the shell's base screen and
// the staff API's task010 / task001 calls:
// - KTWSpecialMainViewController: the home: "查看全部" opens the tabbed
//   lists; the totals band and the five deadline-state rows come with the
//   counts;
// - KTWSpecialSelectViewController: all, finished (status "4") and
//   unfinished tasks on three pages switched by tabs or swipes, searched by
//   name on the server;
// - KTWSpecialTaskViewController: the tasks of one deadline state;
// - KTWSpecialDetailViewController: one task's rows under its status panel.
// Nothing is cached: each screen asks once when it loads. Sizes × W / 375.
// Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/value.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/special/records/special_records.h"
#include "subapps/business/special/special_rows.h"

namespace business {

// Rows of the detail: (caption, value) for the task's display state.
std::vector<std::pair<std::string, std::string>> specialDetailRows(const KTWSpecialModel& model);

// Construction has two stages: the top view stands without data, while the band and the state list
// wait for the task010 reply. The unfinished total is not sent by the server but summed from the
// five states of kStates; "ywc" gives the finished count, and the two together make the total.
class KTWSpecialMainViewController : public KTWRootViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWSpecialMainViewController";
  static constexpr char kModuleId[] = "120";
  // The deadline states: reply key and row text, in row order.
  static constexpr std::array<std::pair<const char*, const char*>, 5> kStates{{{"ydqwtb", "已到期未提报"},
                                                                                {"jrdqwtb", "今日到期未提报"},
                                                                                {"jjdqwtb", "即将到期未提报"},
                                                                                {"qtjxz", "其他进行中"},
                                                                                {"ytbspz", "已提报审批中"}}};
  ~KTWSpecialMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  // [total, finished, unfinished]; a count that is no number counts 0.
  static std::array<std::int64_t, 3> getTaskDataArrWithDataDic(const platform::Dictionary& counts);
  void toSpecialTaskVC();

  const platform::Dictionary& ktwSpecialMainDataDic() const { return ktwSpecialMainDataDic_; }
  platform::ui::View& topView() const { return *topView_; }
  // Null until a useful reply came.
  platform::ui::View* middleView() const { return middleView_.get(); }
  // In the order of getTaskDataArrWithDataDic: total, finished, unfinished. The pointers start out
  // null, so use them after middleView() has turned non-null.
  const std::array<std::shared_ptr<platform::ui::Label>, 3>& numberLabels() const { return numberLabels_; }
  // Dereferences without a check. The pointer starts null, so test middleView() first, as a reply
  // without counts builds no band.
  platform::ui::TableView& ktwSpecialMainTableView() const { return *ktwSpecialMainTableView_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  // The row shows its count as the reply gave it: "x" stays "x" although the totals count it as 0,
  // and a missing key shows "0".
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  // Hands the state's text and key from kStates to a KTWSpecialTaskViewController and pushes it;
  // row 2 leads to a request with type "jjdqwtb". Text and key sit in one pair, so reordering
  // kStates keeps them matched.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void sepcialMainVCUIConfig();
  void createSpecialTopView();
  // An empty reply leaves middleView_ null; the top view still opens the tabbed lists then.
  void requestForSpecialMain();
  void createSpecialMiddleViewWithNumArr(const std::array<std::int64_t, 3>& numbers);
  // The list's top edge is the band's bottom edge, so the band must exist before this runs.
  void createTableViewWithMidlle();

  platform::Dictionary ktwSpecialMainDataDic_;
  std::shared_ptr<platform::ui::View> topView_, middleView_;
  std::array<std::shared_ptr<platform::ui::Label>, 3> numberLabels_;
  std::shared_ptr<platform::ui::TableView> ktwSpecialMainTableView_;
  bool entered_ = false;
};

// One object is data source and delegate for the pager's three tables, and a table's tag tells
// them apart: 10 all, 11 finished, 12 unfinished. The rows come from listOf(tag), which yields
// search_ for whichever tag while isSearch_ is set. Counting, drawing and selecting rows must
// agree on that list, or a tap opens a different task than the row shows.
class KTWSpecialSelectViewController : public KTWRootViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "KTWSpecialSelectViewController";
  static constexpr char kReuseIdentifier[] = "ktwSpecialSelectVC";
  // Page i has tag 10 + i; tableViewTag() reads 12 on the third page.
  static constexpr int kFirstTableTag = 10;
  // The marker under the tabs takes this long to reach the chosen tab, so its position is final
  // after that time.
  static constexpr double kIndicatorSeconds = 0.3;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  // Layout can run again after focus, a search or a pop, so work done here has to leave the pager
  // on its current page.
  void viewDidLayoutSubviews() override;

  // Returns copies in the order of the input: statuses "4", "3", "10" give the first record here
  // and the other two in getUNFinishedWithArray.
  static std::vector<KTWSpecialModel> getFinishedWithArray(const std::vector<KTWSpecialModel>& all);
  static std::vector<KTWSpecialModel> getUNFinishedWithArray(const std::vector<KTWSpecialModel>& all);
  // Sends the text percent-encoded as the "conditions" of task001. A reply without hits shows 暂无数据
  // and ends the search, so the pages go back to their own lists.
  void requestForSpecialSearchWithSearchText(const std::string& text);
  // The tap scrolls the pager, and the selected tab ends up matching the page reached, just as
  // after a swipe.
  void selectVCTopButtonClick(int tag);
  void changeButtonSelectStatusWithTag(int tag);

  const std::vector<KTWSpecialModel>& ktwSpecialSelectVCDataArray() const { return all_; }
  const std::vector<KTWSpecialModel>& ktwSpecialSelectFinishedVCDataArray() const { return finished_; }
  const std::vector<KTWSpecialModel>& ktwSpecialSelectUNFinishedVCDataArray() const { return unfinished_; }
  const std::vector<KTWSpecialModel>& ktwSpecialSearchVCDataArray() const { return search_; }
  bool isSearch() const { return isSearch_; }
  int tableViewTag() const { return tableViewTag_; }
  platform::ui::View& ktwSpecialSelectVCTopView() const { return *topView_; }
  platform::ui::View& ktwSpecialVCDirectionView() const { return *directionView_; }
  platform::ui::ScrollView& ktwSpecialSelectVCScrollView() const { return *scrollView_; }
  platform::ui::SearchBar& searchBar() const { return *searchBar_; }
  // i is the page, 0 to 2. at() throws std::out_of_range for other values, and for every value
  // while the vector is still empty.
  platform::ui::Button& tabButton(std::size_t i) const { return *buttons_.at(i); }
  platform::ui::TableView& table(std::size_t i) const { return *tables_.at(i); }
  // The records table `tag` shows now.
  const std::vector<KTWSpecialModel>& listOf(int tag) const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // The tables report their scrolls here too, being scroll views themselves. The tab may follow
  // the pager alone: a table's x offset is 0 and would read as the first page.
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  // An empty text sends no request.
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  // Leaves search mode, empties the bar and removes its cancel button; the lists loaded earlier
  // come back.
  void cancelButtonClicked(platform::ui::SearchBar& bar) override;

 private:
  void ktwSpecialSelectVCUIConfig();
  void createTopView();
  void createSearchBarWithView(platform::ui::View& top);
  void createScrollwView();
  void requestForSpecialDetail();
  void changeDirectionViewXWithButton(platform::ui::Button& button);
  void endSearch();
  void reloadAll();

  std::vector<KTWSpecialModel> all_, finished_, unfinished_, search_;
  // Decides between search_ and the three lists. It survives opening a detail and coming back, and
  // is cleared by cancel or by a search without hits.
  bool isSearch_ = false;
  int tableViewTag_ = kFirstTableTag;
  std::shared_ptr<platform::ui::View> topView_, directionView_, pagerContent_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::vector<std::shared_ptr<platform::ui::TableView>> tables_;
};

// The opener supplies navi and specialType before the view loads, because the request goes out
// during loading; setting them afterwards fetches nothing new.
class KTWSpecialTaskViewController : public KTWRootViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWSpecialTaskViewController";
  static constexpr char kReuseIdentifier[] = "ktwSpecialTaskTableView";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& navi() const { return navi_; }
  void setNavi(std::string navi) { navi_ = std::move(navi); }
  const std::string& specialType() const { return specialType_; }
  // A key from KTWSpecialMainViewController::kStates, sent as the "type" of task001.
  void setSpecialType(std::string type) { specialType_ = std::move(type); }
  const std::vector<KTWSpecialModel>& ktwSpecialTaskDataArray() const { return tasks_; }
  platform::ui::TableView& ktwSpecialTaskTableView() const { return *table_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void ktwSpecialTaskUIConfig();
  // A reply without rows leaves the table at zero rows and shows 暂无数据.
  void requestForSpecialDetail();

  std::string navi_, specialType_;
  std::vector<KTWSpecialModel> tasks_;
  std::shared_ptr<platform::ui::TableView> table_;
};

// Shows the record handed over through setModel, which has to happen before the view loads. The
// panel in the section header and the rows both derive from that one record.
class KTWSpecialDetailViewController : public KTWRootViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWSpecialDetailViewController";
  // Given for a screen width of 375.
  static constexpr double kHeaderHeight = 86;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  const KTWSpecialModel& model() const { return model_; }
  void setModel(KTWSpecialModel model) { model_ = std::move(model); }
  platform::ui::TableView& ktwSpecialDetailTableView() const { return *table_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  // Depends on the row's text: a long task description makes its row taller than a one-line row.
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

 private:
  void ktwSpecialDetailVCUIConfig();

  // Held by value, so the detail does not rely on the opening list keeping its array.
  KTWSpecialModel model_;
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace business
