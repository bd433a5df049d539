/*
 * Lets the user pick one record from a list that the server sends whole, and hands it to a
 * callback. A subclass's viewDidLoad calls setUpPicker, which builds the table and sends
 * listCall(); the answer refills dataArray(), and the table draws what shownRows() returns. The
 * staff picker uses searching_ to switch shownRows() between the full list and its search results.
 * Whatever listCall() reads has to be set before the view loads, since the first request leaves
 * then.
 */
#include "subapps/business/storetasks/manager/sales_task_pickers.h"

#include <algorithm>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

void SalesPickerScreen::setUpPicker(const std::string& title, const ui::Rect& frame) {
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, title);
  createRefreshTableViewWithFrame(frame, ui::TableViewStyle::Plain, true);
  std::weak_ptr<SalesPickerScreen> weak = sharedAs<SalesPickerScreen>();
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->requestList();
  });
  // Comes last because the answer handlers need the table to exist.
  requestList();
}

void SalesPickerScreen::requestList() {
  auto sent = sendBusinessCall(listCall(), sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (!sent) {
    stopRefresh();
    return;
  }
  requestArray().push_back(sent);
}

void SalesPickerScreen::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  bool redraw = true;
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) {
      // Cleared before the type check, so a "result" that is not an array leaves an empty list;
      // without any "result" the old rows stay.
      dataArray().clear();
      if (answer["result"].isArray()) dataArray() = answer["result"].array();
      // Runs before the redraw, so the staff picker has already left its search and the table
      // draws the new list.
      answered();
    }
    redraw = !answer.contains("error_code") || redrawsAfterErrorCode();
    noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
  }
  if (redraw) tableView()->reloadData();
}

void SalesPickerScreen::VeskBusinessRequestFailed(VeskBusinessRequest&) {
  stopRefresh();
  noticeFailed(*view());
}

void SalesPickerScreen::VeskBusinessRequestTimeOut(VeskBusinessRequest&) {
  stopRefresh();
  noticeTimedOut(*view());
}

// Count, cells and taps all go through shownRows(), so a row index means the same record in each,
// searching or not.
std::size_t SalesPickerScreen::numberOfRows(ui::TableView&, std::size_t) { return shownRows().size(); }

std::shared_ptr<ui::TableViewCell> SalesPickerScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("SalesPickerCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "SalesPickerCell");
  cell->textLabel().setFont(ui::Font::systemFont(13));
  const platform::Array& rows = shownRows();
  cell->textLabel().setText(path.row < rows.size() ? valueText(rows[path.row][rowKey()]) : "");
  return cell;
}

void SalesPickerScreen::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  const platform::Array& rows = shownRows();
  if (!pick_ || path.row >= rows.size()) return;
  // A copy, so the record stays valid even if the callback changes the rows.
  const Dictionary record = rows[path.row].isDictionary() ? rows[path.row].dictionary() : Dictionary{};
  // Once: a second tap while the picker leaves hands nothing more over.
  PickedRecordBlock pick = std::move(pick_);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
  // the test above to hold on the next tap.
  pick_ = nullptr;
  // Keeps the screen alive through the callback and the pop, either of which may release its last
  // other owner.
  auto keep = sharedAs<SalesPickerScreen>();
  pick(record);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- FindStaffViewController ----

void FindStaffViewController::viewDidLoad() {
  SalesPickerScreen::viewDidLoad();
  const ui::Rect screen = ui::Screen::bounds();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, screen.width(), 35));
  searchBar_->setPlaceholder("点此搜索人员");
  searchBar_->setShowsCancelButton(false);
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  view()->addSubview(searchBar_);
  // Called last because it sends the first request; the table starts at 35, right below the search
  // bar.
  setUpPicker("人员列表", ui::Rect(0, 35, screen.width(), screen.height() - 45));
}

void FindStaffViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(true, true); }

void FindStaffViewController::searchButtonClicked(ui::SearchBar& bar) {
  // From the rows shown: a second search narrows the first.
  searchResultArray_ = searchStaff(shownRows(), bar.text());
  // Set after the search, because shownRows() depends on it: set earlier, a first search would
  // look through the empty result array.
  searching_ = true;
  tableView()->reloadData();
  bar.resignFirstResponder();
}

void FindStaffViewController::cancelButtonClicked(ui::SearchBar& bar) {
  searchResultArray_.clear();
  searching_ = false;
  bar.setText("");
  bar.setShowsCancelButton(false, true);
  bar.resignFirstResponder();
  // Shows the full list already held at once, while the request below fetches a new one.
  tableView()->reloadData();
  requestList();
}

// ---- FindPinleiViewController ----

void FindPinleiViewController::viewDidLoad() {
  SalesPickerScreen::viewDidLoad();
  setUpPicker("品类列表", ui::Screen::bounds());
}

}  // namespace business
