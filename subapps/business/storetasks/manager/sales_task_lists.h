// The manager's sales-task lists and their details:
// - VeskBusiness_StoretaskViewController ("门店销售任务", business row 0):
//   the store tasks, 20 a page, reloaded from the start at every
//   appearance; a row opens VeskBusiness_StoretaskDetailViewController (six
//   facts, the add button opening the store-task split).
// - VeskBusiness_SplittaskViewController ("我的拆分记录", row 1): the split
//   records, 10 a page, loaded once; a swipe's "删除" deletes a record on
//   the server, and the row goes once the server said "success".
//   VeskBusiness_SplittaskDetailViewController shows fixed rows; nothing
//   opens it but its name.
// - VeskBusiness_ZGStoretaskViewController ("品类销售任务", row 3): the
//   category tasks, 100 a page; a row opens
//   VeskBusiness_ZGStoretaskDetailViewController, whose add button opens
//   the category-task split.
// The lists ask one page at a time (a reload or a pull down replaces, a
// drag 52 points past the end appends); a detail's (and a split's) back
// goes to the list when the business menu opened it. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"

namespace business {

// Back from a task's detail or split: to the stack's third screen (the
// list) when the stack holds three screens or more and the business menu
// among them; otherwise one plain pop.
void backToTaskList(platform::ui::ViewController& screen);

// What the three lists share: the grouped table over the screen with the
// pull header (a pull reloads), one page request at a time, the page's
// rows replacing or appended, the notices of failures.
class SalesPagedListScreen : public RefreshTableViewController, public VeskBusinessRequestDelegate {
 public:
  // From the first page, replacing the rows; stops a page on its way.
  void reload();
  // The rows after those shown, appended; nothing while a page is on its way.
  void loadMore();
  bool isScrollow() const { return paging_.isScrollow(); }

  void viewWillDisappear(bool animated) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;

 protected:
  // The bar, the table and the pull's reload.
  void setUpList(const std::string& title);
  virtual StoreTaskCall pageCall(std::size_t held) const = 0;
  // Whether an answer carrying "error_code" redraws the table.
  virtual bool redrawsAfterErrorCode() const { return true; }
  // Answers to requests other than the pages (the record delete).
  virtual void otherFinished(VeskBusinessRequest&) {}
  virtual void otherFailed(VeskBusinessRequest&, bool /*timedOut*/) {}

 private:
  void send(const StoreTaskCall& call, bool append);
  SalesListPaging paging_;
};

class VeskBusiness_StoretaskViewController : public SalesPagedListScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_StoretaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  StoreTaskCall pageCall(std::size_t held) const override { return listPageSaleTaskCall(held); }
};

class VeskBusiness_SplittaskTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_SplittaskTableViewCell";
  VeskBusiness_SplittaskTableViewCell();
  const char* className() const override { return kReuseIdentifier; }
  // "employeeName", "taskTotalAmount", "taskClass" in labels 10, 11, 12.
  void cellWithInfo(const platform::Dictionary& record);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> labels_[3];
};

class VeskBusiness_SplittaskViewController : public SalesPagedListScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_SplittaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  // Asks the server to delete the row's record; the row stays until it did.
  void deleteRow(std::size_t row);

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::vector<platform::ui::TableViewRowAction> editActionsForRow(platform::ui::TableView& table,
                                                                  platform::ui::IndexPath indexPath) override;

 protected:
  StoreTaskCall pageCall(std::size_t held) const override { return listPageSaleSplitRecordCall(held); }
  void otherFinished(VeskBusinessRequest& request) override;
  void otherFailed(VeskBusinessRequest& request, bool timedOut) override;

 private:
  std::map<const VeskRequest*, std::string> deleting_;  // request → "recordId"
};

class VeskBusiness_ZGStoretaskViewController : public SalesPagedListScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ZGStoretaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  StoreTaskCall pageCall(std::size_t held) const override { return listPageSaleSplitRecordZGCall(held); }
  bool redrawsAfterErrorCode() const override { return false; }
};

// A record's fixed rows in a grouped table of value-style cells.
class SalesTaskDetailScreen : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  void setDetailInfo(platform::Dictionary info) { detailInfo_ = std::move(info); }
  const platform::Dictionary& detailInfo() const { return detailInfo_; }
  const std::vector<ReportRow>& rows() const { return rows_; }
  platform::ui::TableView& detailTableView() { return *table_; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // The add button: the split screen of the record.
  void addClick();
  virtual void returnBack();

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;

 protected:
  virtual std::string screenTitle() const = 0;
  virtual std::vector<ReportRow> buildRows() const = 0;
  virtual platform::ui::Color valueColour() const { return platform::ui::Color::blackColor(); }
  // The split screen the add button opens; none: no add button.
  virtual std::shared_ptr<platform::ui::ViewController> splitScreen() const { return nullptr; }

 private:
  platform::Dictionary detailInfo_;
  std::vector<ReportRow> rows_;
  std::shared_ptr<platform::ui::TableView> table_;
};

class VeskBusiness_StoretaskDetailViewController : public SalesTaskDetailScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_StoretaskDetailViewController";
  const char* className() const override { return kClassName; }

 protected:
  std::string screenTitle() const override;
  std::vector<ReportRow> buildRows() const override;
  std::shared_ptr<platform::ui::ViewController> splitScreen() const override;
};

class VeskBusiness_ZGStoretaskDetailViewController : public SalesTaskDetailScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ZGStoretaskDetailViewController";
  const char* className() const override { return kClassName; }

 protected:
  std::string screenTitle() const override { return "品类销售任务明细"; }
  std::vector<ReportRow> buildRows() const override;
  platform::ui::Color valueColour() const override;
  std::shared_ptr<platform::ui::ViewController> splitScreen() const override;
};

// The three fixed rows under the record's title; back pops.
class VeskBusiness_SplittaskDetailViewController : public SalesTaskDetailScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_SplittaskDetailViewController";
  const char* className() const override { return kClassName; }
  void setDetailTitle(std::string title) { detailTitle_ = std::move(title); }
  void returnBack() override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

 protected:
  std::string screenTitle() const override { return "门店销售任务"; }
  std::vector<ReportRow> buildRows() const override;

 private:
  std::string detailTitle_;
};

}  // namespace business
