// The shared-service lists, one page at a time through ExpenseListLoader:
// - MyTaskViewController ("待办任务", PelMor02): the bills waiting for the
//   employee; the home shows its RowCount in the badge;
// - MyFormsViewController ("我的单据", PelMor01): the employee's bills of
//   one status (1 unfinished, 2 completed, 3 all); the home titles its
//   status buttons with the counts; each row's "流程跟踪" opens the bill's
//   flow (through the delegate in the home, pushed itself in search mode);
// - MyTaskCell and FormCell: their rows, self-sizing under the platform's
//   constraint layout (the values wrap).
// Both lists are also the bill search's result screens (isSearch with the
// conditions, set before the view loads). A pull replaces the rows; the
// load-more footer shows whenever a page follows (or the rows overflow the
// table). Main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/share/expense_list_loader.h"

namespace meetings {
class DSKAlertView;
class LoadMoreView;
}  // namespace meetings

namespace business::share {

// What both rows share: the number and the amount across the top, a line,
// then captioned values one under the other (values wrap).
class ExpenseCell : public platform::ui::TableViewCell {
 public:
  platform::ui::Label& formCodeLabel() const { return *formCodeLabel_; }
  platform::ui::Label& formPriceLabel() const { return *formPriceLabel_; }
  // The values under the line, top to bottom.
  const std::vector<std::shared_ptr<platform::ui::Label>>& valueLabels() const { return values_; }

 protected:
  // `captions` of the rows under the line; the last value ends `bottomGap`
  // above the cell's bottom.
  ExpenseCell(const std::string& reuseIdentifier, const std::vector<const char*>& captions, double bottomGap);
  void setHeaderDatas(const RowMap& row);
  std::shared_ptr<platform::ui::Label> formCodeLabel_, formPriceLabel_;
  std::vector<std::shared_ptr<platform::ui::Label>> values_;
};

class MyTaskCell : public ExpenseCell {
 public:
  static constexpr char kReuseIdentifier[] = "myTaskCell";
  MyTaskCell();
  const char* className() const override { return "MyTaskCell"; }

  platform::ui::Label& formNameLabel() const { return *values_[0]; }
  platform::ui::Label& formTitleLabel() const { return *values_[1]; }
  platform::ui::Label& fromDepartmentLabel() const { return *values_[2]; }
  platform::ui::Label& createTimeLabel() const { return *values_[3]; }
  platform::ui::Label& applyPersonLabel() const { return *values_[4]; }
  platform::ui::Label& dealWithTimeLabel() const { return *values_[5]; }
  platform::ui::Label& nextPersonLabel() const { return *values_[6]; }

  void setCellDatas(const RowMap& row);
  void layoutSubviews() override;
};

class FormCell : public ExpenseCell {
 public:
  static constexpr char kReuseIdentifier[] = "formCell";
  static constexpr char kProgressTitle[] = "流程跟踪";
  FormCell();
  const char* className() const override { return "FormCell"; }

  platform::ui::Label& formNameLabel() const { return *values_[0]; }
  platform::ui::Label& formTitleLabel() const { return *values_[1]; }
  platform::ui::Label& fromDepartmentLabel() const { return *values_[2]; }
  platform::ui::Label& createTimeLabel() const { return *values_[3]; }
  platform::ui::Label& currentStatusLabel() const { return *values_[4]; }
  platform::ui::Label& nextStepLabel() const { return *values_[5]; }
  platform::ui::Button& progressBtn() const { return *progressBtn_; }

  // Takes the row index (the button's tag).
  std::function<void(int)> onProgressBtnClickBlock;
  void setCellDatas(const RowMap& row);
  void onProgressBtnClick();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> progressBtn_;
};

// The paged list both screens are.
class ExpenseListViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kNoDataText[] = "无数据";
  static constexpr char kLoadingText[] = "加载中...";
  static constexpr char kSearchingText[] = "正在搜索...";
  static constexpr double kFooterHeight = 40;

  ~ExpenseListViewController() override;
  void viewDidLoad() override;

  bool isSearch() const { return isSearch_; }
  void setIsSearch(bool on) { isSearch_ = on; }
  const SearchInfo& searchInfo() const { return searchInfo_; }
  void setSearchInfo(SearchInfo info) { searchInfo_ = std::move(info); }

  void refreshDatas();
  void loadMoreDatas();
  void setTableFooterView();
  void removeTableFooterView();

  const std::vector<RowMap>& datas() const { return datas_; }
  const PageMap& page() const;
  platform::ui::TableView* tableview() const { return tableview_.get(); }
  platform::ui::Label* noDataLabel() const { return noDataLabel_.get(); }
  meetings::LoadMoreView* loadMoreView() const { return loadMoreView_.get(); }
  platform::ui::RefreshControl* refreshControl() const { return refresh_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  ExpenseListViewController() = default;
  virtual std::string method() const = 0;
  virtual std::optional<std::string> formStatus() const { return std::nullopt; }
  virtual std::string screenTitle() const = 0;
  // Points above the middle of the screen.
  virtual double overlayAboveMiddle() const = 0;
  virtual double toastAboveMiddle() const = 0;
  // A next page's success also ends a pull (the to-do list's way).
  virtual bool nextPageEndsPull() const = 0;
  // After each successful first page.
  virtual void reportCounts(const ExpenseListLoader::Snapshot& snapshot) = 0;

 private:
  void createUI();
  void changed(const ExpenseListLoader::Snapshot& snapshot, const std::optional<std::string>& toast, bool first);
  void updateRefreshTitle();
  void takeDownOverlay();

  bool isSearch_ = false;
  SearchInfo searchInfo_;
  std::vector<RowMap> datas_;
  std::shared_ptr<ExpenseListLoader> loader_;
  std::shared_ptr<platform::ui::TableView> tableview_;
  std::shared_ptr<platform::ui::Label> noDataLabel_;
  std::shared_ptr<meetings::LoadMoreView> loadMoreView_;
  std::shared_ptr<platform::ui::RefreshControl> refresh_;
  std::uint64_t refreshWatch_ = 0;
  std::shared_ptr<meetings::DSKAlertView> overlay_;
};

class MyTaskViewDelegate {
 public:
  virtual ~MyTaskViewDelegate() = default;
  virtual void updateMyTaskRowCount(std::size_t count) = 0;
};

class MyTaskViewController : public ExpenseListViewController {
 public:
  static constexpr char kClassName[] = "MyTaskViewController";
  static constexpr char kTitle[] = "搜索我的任务";
  MyTaskViewController() = default;
  const char* className() const override { return kClassName; }

  std::weak_ptr<MyTaskViewDelegate> delegate;

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;

 protected:
  std::string method() const override { return kTaskList; }
  std::string screenTitle() const override { return kTitle; }
  double overlayAboveMiddle() const override { return 70; }
  double toastAboveMiddle() const override { return 70; }
  bool nextPageEndsPull() const override { return true; }
  void reportCounts(const ExpenseListLoader::Snapshot& snapshot) override;
};

class MyFormsViewDelegate {
 public:
  virtual ~MyFormsViewDelegate() = default;
  // [unfinished, completed, total] as decimal texts.
  virtual void updateMyFormRowCount(const std::array<std::string, 3>& counts) = 0;
  virtual void toProgressViewWithFormId(const std::string& billNumber) = 0;
};

class MyFormsViewController : public ExpenseListViewController {
 public:
  static constexpr char kClassName[] = "MyFormsViewController";
  static constexpr char kTitle[] = "搜索我的单据";
  MyFormsViewController() = default;
  explicit MyFormsViewController(int type) : type_(type) {}
  const char* className() const override { return kClassName; }

  // 1 unfinished, 2 completed, 3 all; set before the view loads.
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  std::weak_ptr<MyFormsViewDelegate> delegate;

  // The flow of row `row`'s bill: pushed here in search mode, else asked of
  // the delegate.
  void onProgressBtnClick(std::size_t row);

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;

 protected:
  std::string method() const override { return kFormList; }
  std::optional<std::string> formStatus() const override;
  std::string screenTitle() const override { return kTitle; }
  double overlayAboveMiddle() const override { return 100; }
  double toastAboveMiddle() const override { return isSearch() ? 70 : 110; }
  bool nextPageEndsPull() const override { return false; }
  void reportCounts(const ExpenseListLoader::Snapshot& snapshot) override;

 private:
  int type_ = 3;
};

// The counts the bill lists report: [u, c, u + c] (a count that is no
// number counts 0).
std::array<std::string, 3> formCounts(const std::string& unfinished, const std::string& completed);

}  // namespace business::share
