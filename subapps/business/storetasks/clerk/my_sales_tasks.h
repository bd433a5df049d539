// VeskStore_SaletaskViewController ("我的销售任务", the store menu's second
// row): the clerk's own sales tasks in four columns (type, total, actual,
// rate), five a page. Each appearance and a drag 52 points past the end ask
// for the tasks after those shown and append them; a pull down reloads the
// first page. One page request at a time; a failure or a time-out says so.
// The column header scrolls away with the rows. Main thread.
#pragma once

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"

namespace business {

class VeskStore_SaleTaskTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskStore_SaletaskTableViewCell";
  VeskStore_SaleTaskTableViewCell();
  const char* className() const override { return "VeskStore_SaleTaskTableViewCell"; }
  // "taskClass", "taskTotalAmount", "actualAmount", "achievementRate" in
  // the labels 10 to 13, as they come.
  void cellWithInfo(const platform::Dictionary& task);

 private:
  std::shared_ptr<platform::ui::Label> labels_[4];
};

class VeskStore_SaletaskViewController : public VeskStore_RefreshTableViewController,
                                         public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_SaletaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The tasks after those shown, appended; nothing while a page is on its way.
  void listPageMySaleTaskRequest();
  // The first page, replacing the rows.
  void reload();
  void returnBack();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override { return 44; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override { return 1; }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  void send(std::size_t held, bool append);
  SalesListPaging paging_;
};

}  // namespace business
