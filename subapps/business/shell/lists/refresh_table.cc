#include "subapps/business/shell/lists/refresh_table.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui/window.h"

namespace business {

namespace ui = platform::ui;

void RefreshTableViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  dataArray_.clear();
  requestArray_.clear();
}

void RefreshTableViewController::createRefreshTableViewWithFrame(const ui::Rect& frame, ui::TableViewStyle style,
                                                                 bool canRefresh) {
  tableView_ = std::make_shared<ui::TableView>(frame, style);
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  if (emptyFooter_) tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect()));
  if (canRefresh) {
    const double width = ui::Screen::bounds().width();
    refreshHeader_ = std::make_shared<ui::PullRefreshHeader>(
        ui::Rect(0, -ui::PullRefreshHeader::kHeight, width, ui::PullRefreshHeader::kHeight));
    refreshHeader_->setDelegate(sharedAs<ui::PullRefreshHeaderDelegate>());
    tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    tableView_->addSubview(refreshHeader_);
    refreshHeader_->refreshLastUpdatedDate();
  }
  view()->addSubview(tableView_);
}

std::size_t RefreshTableViewController::numberOfRows(ui::TableView&, std::size_t) { return 0; }

std::shared_ptr<ui::TableViewCell> RefreshTableViewController::cellForRow(ui::TableView&, ui::IndexPath) {
  return nullptr;
}

void RefreshTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (refreshHeader_) refreshHeader_->scrollViewDidScroll(scrollView);
}

void RefreshTableViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (refreshHeader_) refreshHeader_->scrollViewDidEndDragging(scrollView);
}

bool RefreshTableViewController::pullRefreshHeaderIsLoading(ui::PullRefreshHeader&) { return isLoading_; }

std::optional<double> RefreshTableViewController::pullRefreshHeaderLastUpdated(ui::PullRefreshHeader&) {
  platform::debugLog(std::string(className()) + ": pullRefreshHeaderLastUpdated");
  return platform::wallNow();
}

void RefreshTableViewController::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeader&) {
  isLoading_ = true;
  platform::debugLog(std::string(className()) + ": pullRefreshHeaderDidTriggerRefresh");
  if (refreshBlock_) refreshBlock_();
}

void RefreshTableViewController::stopRefresh() {
  if (!isLoading_) return;
  isLoading_ = false;
  if (refreshHeader_ && tableView_) refreshHeader_->scrollViewDataSourceDidFinishedLoading(*tableView_);
}

void RefreshTableViewController::viewDidAppear(bool animated) {
  if (tableView_) tableView_->reloadData();
  ViewController::viewDidAppear(animated);
}

void RefreshTableViewController::viewWillDisappear(bool animated) {
  for (const auto& request : requestArray_) request->veskRequestStop();
  requestArray_.clear();
  // Stopped requests call nothing back, so nothing else would end the pull.
  stopRefresh();
  ViewController::viewWillDisappear(animated);
}

}  // namespace business
