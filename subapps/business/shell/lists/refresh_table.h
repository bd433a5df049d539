// RefreshTableViewController: the base of the store-business lists: one
// table, an optional pull-to-refresh header (platform::ui::PullRefreshHeader),
// the screen's rows and the store-API requests it has running.
// VeskStore_RefreshTableViewController is the same base for the VeskStore_
// lists; it only leaves the table without the empty footer that hides the
// separators below the last row.
//
// A pull runs refreshBlock with isLoading set; subclasses call stopRefresh
// in every request callback, which ends the header's loading. Leaving the
// screen stops every request in requestArray (they report nothing) and
// ends a running pull, so the next pull refreshes again. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/pull_refresh_header.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"

namespace business {

class RefreshTableViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::PullRefreshHeaderDelegate {
 public:
  RefreshTableViewController() = default;
  const char* className() const override { return "RefreshTableViewController"; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The table, with this screen as its delegate and data source; with
  // refresh, the header (0, −460, screen width, 460) on the table. The table
  // is added to the view.
  void createRefreshTableViewWithFrame(const platform::ui::Rect& frame, platform::ui::TableViewStyle style,
                                       bool canRefresh);
  // Ends a pull's loading; does nothing without one.
  void stopRefresh();

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::PullRefreshHeader>& refreshHeader() const { return refreshHeader_; }
  bool isLoading() const { return isLoading_; }
  void setRefreshBlock(std::function<void()> block) { refreshBlock_ = std::move(block); }
  platform::Array& dataArray() { return dataArray_; }
  std::vector<std::shared_ptr<VeskRequest>>& requestArray() { return requestArray_; }
  // Takes a request that has reported off requestArray.
  void forgetRequest(const VeskRequest& done) { business::forgetRequest(requestArray_, done); }

  // No rows until a subclass says otherwise.
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

  bool pullRefreshHeaderIsLoading(platform::ui::PullRefreshHeader& header) override;
  std::optional<double> pullRefreshHeaderLastUpdated(platform::ui::PullRefreshHeader& header) override;
  void pullRefreshHeaderDidTriggerRefresh(platform::ui::PullRefreshHeader& header) override;

 protected:
  explicit RefreshTableViewController(bool emptyFooter) : emptyFooter_(emptyFooter) {}

 private:
  bool emptyFooter_ = true;
  std::shared_ptr<platform::ui::PullRefreshHeader> refreshHeader_;
  bool isLoading_ = false;
  std::function<void()> refreshBlock_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  platform::Array dataArray_;
  std::vector<std::shared_ptr<VeskRequest>> requestArray_;
};

class VeskStore_RefreshTableViewController : public RefreshTableViewController {
 public:
  VeskStore_RefreshTableViewController() : RefreshTableViewController(false) {}
  const char* className() const override { return "VeskStore_RefreshTableViewController"; }
};

}  // namespace business
