/*
 * Pages brands from the store API into a table and hands the tapped one to a callback. Opening,
 * pulling, dragging and searching meet in requestBrands, which derives the start row from
 * isSearching_ and the number of rows held, and keeps the request in page_. Answers go through
 * concluded, which turns away a request that is no longer page_, so a stopped page cannot change
 * the rows. A new search or its cancel must call stopPage before requestBrands, which asks for
 * nothing while page_ is set.
 */
#include "subapps/business/storetasks/clerk/brand_picker.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/storetasks/clerk/new_product_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

void VeskStore_ChooseClassifyViewController::viewDidLoad() {
  VeskStore_RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The blocks below are kept by objects this controller holds; a strong pointer in them would
  // keep it alive for ever.
  std::weak_ptr<VeskStore_ChooseClassifyViewController> weak = sharedAs<VeskStore_ChooseClassifyViewController>();
  const NavigationBarConfig bar(BarFamily::Store);
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  bar.title("选择品牌", navigationItem());
  const ui::Rect screen = ui::Screen::bounds();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, screen.width(), 35));
  searchBar_->setPlaceholder("点此选择品牌");
  searchBar_->setShowsCancelButton(false);
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  view()->addSubview(searchBar_);
  createRefreshTableViewWithFrame(ui::Rect(0, 44, screen.width(), screen.height() - 44), ui::TableViewStyle::Grouped,
                                  true);
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->requestBrands();
  });
  // Comes last, because it reads the search bar's text.
  requestBrands();
}

void VeskStore_ChooseClassifyViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_ChooseClassifyViewController::stopPage() {
  if (page_) {
    page_->veskRequestStop();
    forgetRequest(*page_);
  }
  page_.reset();
  // The stopped request no longer gets past concluded, so its handler would not take the loading
  // notice away.
  VeskQRM_CommentConfig::hideHud(*view());
}

void VeskStore_ChooseClassifyViewController::requestBrands() {
  // Rows asked twice from the same count would be listed twice.
  if (page_) {
    stopRefresh();
    return;
  }
  // With 40 rows listed the next page starts at 40; a search starts at 0 whatever is listed.
  const std::size_t from = isSearching_ ? 0 : dataArray().size();
  page_ = sendStoreCall(findGoodsBrandsCall(from, searchBar_->text()), sharedAs<VeskStoreRequestDelegate>(), *view());
  if (!page_) {
    stopRefresh();
    return;
  }
  requestArray().push_back(page_);
}

bool VeskStore_ChooseClassifyViewController::concluded(const VeskRequest& request) {
  if (page_.get() != &request) return false;
  // Off the running list too, which would otherwise keep every page.
  forgetRequest(request);
  page_.reset();
  stopRefresh();
  return true;
}

void VeskStore_ChooseClassifyViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  if (!concluded(r)) return;
  VeskQRM_CommentConfig::hideHud(*view());
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) {
      // Cleared once an answer with a result is here, so a search that fails leaves the old rows
      // standing.
      if (isSearching_) dataArray().clear();
      if (answer["result"].isArray()) {
        for (const Value& brand : answer["result"].array()) {
          if (brand.isDictionary()) dataArray().push_back(brand);
        }
      }
    }
    noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
  }
  tableView()->reloadData();
  // The search text stays in force, but further pages now append: after 20 hits the next request
  // starts at 20.
  isSearching_ = false;
}

void VeskStore_ChooseClassifyViewController::VeskStoreRequestFailed(VeskStoreRequest& r) {
  if (concluded(r)) noticeFailed(*view());
}

void VeskStore_ChooseClassifyViewController::VeskStoreRequestTimeOut(VeskStoreRequest& r) {
  if (concluded(r)) noticeTimedOut(*view());
}

void VeskStore_ChooseClassifyViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
}

void VeskStore_ChooseClassifyViewController::searchButtonClicked(ui::SearchBar& bar) {
  stopPage();
  isSearching_ = true;
  bar.resignFirstResponder();
  requestBrands();
}

// Text, flag and rows must be reset before the request: it takes the text from the bar and its
// start row from the flag and the count, which together give the unfiltered page from row 0.
void VeskStore_ChooseClassifyViewController::cancelButtonClicked(ui::SearchBar& bar) {
  stopPage();
  bar.setText("");
  bar.setShowsCancelButton(false, true);
  bar.resignFirstResponder();
  isSearching_ = false;
  dataArray().clear();
  tableView()->reloadData();
  requestBrands();
}

std::size_t VeskStore_ChooseClassifyViewController::numberOfRows(ui::TableView&, std::size_t) {
  return dataArray().size();
}

std::shared_ptr<ui::TableViewCell> VeskStore_ChooseClassifyViewController::cellForRow(ui::TableView& table,
                                                                                    ui::IndexPath path) {
  auto cell = table.dequeueReusableCell(kReuseIdentifier);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kReuseIdentifier);
    cell->textLabel().setFont(ui::Font::systemFont(13));
  }
  // Set on reused cells too, which still show another row's text.
  cell->textLabel().setText(path.row < dataArray().size() ? valueText(dataArray()[path.row]["keyName"]) : "");
  return cell;
}

void VeskStore_ChooseClassifyViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (!selectBlock_ || path.row >= dataArray().size()) return;
  // Record and block are both copied, so the callback may replace the rows or the block itself
  // while it runs.
  const Dictionary brand = dataArray()[path.row].dictionary();
  const SelectBlock block = selectBlock_;
  block(brand);
  returnBack();
}

void VeskStore_ChooseClassifyViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                                      bool willDecelerate) {
  VeskStore_RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // A search on its way keeps replacing the rows.
  if (!pulledPastEnd(scrollView) || page_) return;
  // With the flag off, the request starts at the row count and its answer is appended.
  isSearching_ = false;
  requestBrands();
}

}  // namespace business
