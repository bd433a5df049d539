/*
 * Shows the manager's sales tasks and split records as paged tables, and a single task as fixed
 * rows that can lead to a split screen. A list sends its pages through reload or loadMore, and the
 * request handlers ask paging_ whether an answer belongs to a page. Page rows land in dataArray(),
 * which the cells, the taps and the delete read by row index. Answers that are not pages go to
 * otherFinished or otherFailed, where the split records settle their deletes. A detail needs its
 * record before it is pushed, because its title, rows and add button are made when its view loads.
 */
#include "subapps/business/storetasks/manager/sales_task_lists.h"

#include <algorithm>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/sales_task_splits.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

// A reused cell still carries the texts and colours of its last row, so callers set both labels on
// every call, even to an empty string.
std::shared_ptr<ui::TableViewCell> valueCell(ui::TableView& table, const char* reuse) {
  auto cell = table.dequeueReusableCell(reuse);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, reuse);
  cell->textLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setFont(ui::Font::systemFont(13));
  return cell;
}

// The record is set before the push because the detail's viewDidLoad reads it. A row that is not a
// dictionary becomes an empty record, which leaves the detail without its add button.
template <class Detail>
void pushDetail(ui::ViewController& list, const Value& record) {
  auto detail = std::make_shared<Detail>();
  detail->setDetailInfo(record.isDictionary() ? record.dictionary() : Dictionary{});
  if (auto* nav = list.navigationController()) nav->pushViewController(detail, true);
}

}  // namespace

void backToTaskList(ui::ViewController& screen) {
  ui::NavigationController* nav = screen.navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  const bool fromMenu = std::any_of(stack.begin(), stack.end(), [](const auto& vc) {
    // className() returns a plain C string, so the string_view compares the characters; comparing
    // the pointers would test addresses instead.
    return std::string_view(vc->className()) == KTWBusinessMainViewController::kClassName;
  });
  if (stack.size() >= 3 && fromMenu) {
    // Index 2 counts from the bottom of the stack. With five screens stacked, indices 3 and 4 both
    // go in one step, so a split's back skips the detail under it.
    nav->popToViewController(stack[2].get(), true);
  } else {
    nav->popViewController(true);
  }
}

// ---- SalesPagedListScreen ----

void SalesPagedListScreen::setUpList(const std::string& title) {
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  dressStoreTaskBar(*this, BarFamily::Business, title);
  createRefreshTableViewWithFrame(ui::Screen::bounds(), ui::TableViewStyle::Grouped, true);
  // The block is kept by the screen itself, so it holds a weak pointer; a strong one would keep
  // the screen alive for good.
  std::weak_ptr<SalesPagedListScreen> weak = sharedAs<SalesPagedListScreen>();
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->reload();
  });
}

// Sends one page request and records it twice: requestArray() holds the request, and paging_
// remembers it with its append flag, which the handlers get back through concluded().
void SalesPagedListScreen::send(const StoreTaskCall& call, bool append) {
  auto sent = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (!sent) {
    // Nothing is on its way: the header goes back to rest.
    stopRefresh();
    return;
  }
  requestArray().push_back(sent);
  paging_.sent(sent, append);
}

void SalesPagedListScreen::reload() {
  // The page on its way is given up first, so that rows meant for the end of the old list are not
  // mixed into the new one.
  paging_.stop();
  send(pageCall(0), false);
}

void SalesPagedListScreen::loadMore() {
  // The row count is the offset of the next page and grows only when an answer arrives. With 20
  // rows held, a second drag before the answer would ask for the rows after 20 again and show them
  // twice.
  if (paging_.busy()) return;
  send(pageCall(dataArray().size()), true);
}

void SalesPagedListScreen::viewWillDisappear(bool animated) {
  RefreshTableViewController::viewWillDisappear(animated);
  paging_.stop();
}

void SalesPagedListScreen::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  if (pulledPastEnd(scrollView)) loadMore();
}

// Sorts the answer first: concluded() is true for the current page request and fills in append,
// while any other request goes to otherFinished and leaves the rows and the pull header alone.
void SalesPagedListScreen::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(r);
  bool append = false;
  if (!paging_.concluded(r, append)) {
    otherFinished(r);
    return;
  }
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  bool redraw = true;
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    // Without a "result" the rows on screen stay, as after an answer that holds only an error.
    // With one that is not an array, a reload empties the list and an append adds nothing.
    if (answer.contains("result")) {
      if (!append) dataArray().clear();
      if (answer["result"].isArray()) {
        for (const Value& row : answer["result"].array()) dataArray().push_back(row);
      }
    }
    // Only an answer with "error_code" can suppress the redraw; a result that is not a dictionary
    // changes no rows and still redraws.
    if (answer.contains("error_code")) redraw = redrawsAfterErrorCode();
    noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
  }
  if (redraw) tableView()->reloadData();
}

// A failed page leaves dataArray() as it was, so the rows already loaded stay on screen and the
// same page can be asked for again.
void SalesPagedListScreen::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(r);
  bool append = false;
  if (!paging_.concluded(r, append)) {
    otherFailed(r, false);
    return;
  }
  stopRefresh();
  noticeFailed(*view());
}

// Differs from a plain failure in the notice shown and in the true passed to otherFailed, which
// lets a subclass tell the two apart.
void SalesPagedListScreen::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(r);
  bool append = false;
  if (!paging_.concluded(r, append)) {
    otherFailed(r, true);
    return;
  }
  stopRefresh();
  noticeTimedOut(*view());
}

std::size_t SalesPagedListScreen::numberOfRows(ui::TableView&, std::size_t) { return dataArray().size(); }

// ---- Store tasks ----

void VeskBusiness_StoretaskViewController::viewDidLoad() {
  SalesPagedListScreen::viewDidLoad();
  // No request is sent here, because viewWillAppear also runs before the first showing and does
  // the loading; a reload here would send the first page twice.
  setUpList("门店销售任务");
}

void VeskBusiness_StoretaskViewController::viewWillAppear(bool animated) {
  SalesPagedListScreen::viewWillAppear(animated);
  // Back from the detail or the split: the remainders may have changed.
  reload();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_StoretaskViewController::cellForRow(ui::TableView& table,
                                                                                   ui::IndexPath path) {
  auto cell = valueCell(table, "VeskBusiness_StoretaskCell");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The row is checked against the data held now, and a row past the end gets an empty title
  // instead of an out-of-range read.
  cell->textLabel().setText(path.row < dataArray().size() ? valueText(dataArray()[path.row]["title"]) : "");
  cell->detailTextLabel().setText("");
  return cell;
}

void VeskBusiness_StoretaskViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < dataArray().size()) pushDetail<VeskBusiness_StoretaskDetailViewController>(*this, dataArray()[path.row]);
}

// ---- Split records ----

VeskBusiness_SplittaskTableViewCell::VeskBusiness_SplittaskTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setLayoutMargins(ui::EdgeInsets{0, 0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    // The frames start empty because the cell has no final size yet; layoutSubviews places the
    // labels once it has.
    labels_[i] = VeskBusiness_Utilities::labelWithFrame(ui::Rect(), ui::TextAlignment::Center,
                                                        ui::Font::systemFont(13), "", ui::Color::blackColor());
    labels_[i]->setTag(10 + i);
    contentView().addSubview(labels_[i]);
  }
}

void VeskBusiness_SplittaskTableViewCell::cellWithInfo(const Dictionary& record) {
  // The order of the keys is the order of the columns: key i fills labels_[i], which sits in the
  // i-th third of the cell.
  const char* keys[] = {"employeeName", "taskTotalAmount", "taskClass"};
  for (int i = 0; i < 3; ++i) labels_[i]->setText(valueText(record[keys[i]]));
}

void VeskBusiness_SplittaskTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Widths come from the screen and the height from the cell. On a screen 375 points wide each
  // label is 125 wide, at x 0, 125 and 250.
  const double third = ui::Screen::bounds().width() / 3, h = bounds().height();
  for (int i = 0; i < 3; ++i) labels_[i]->setFrame(ui::Rect(i * third, 0, third, h));
}

void VeskBusiness_SplittaskViewController::viewDidLoad() {
  SalesPagedListScreen::viewDidLoad();
  setUpList("我的拆分记录");
  // Together with the zero layout margins set in the cell, this lets the separator lines run the
  // full width.
  tableView()->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
  reload();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_SplittaskViewController::cellForRow(ui::TableView& table,
                                                                                   ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskBusiness_SplittaskTableViewCell>(
      table.dequeueReusableCell(VeskBusiness_SplittaskTableViewCell::kReuseIdentifier));
  // The cast gives null both when no cell was waiting and when the waiting one has another type,
  // so either case makes a new cell.
  if (!cell) cell = std::make_shared<VeskBusiness_SplittaskTableViewCell>();
  if (path.row < dataArray().size() && dataArray()[path.row].isDictionary()) {
    cell->cellWithInfo(dataArray()[path.row].dictionary());
  }
  return cell;
}

// Rows must count as editable for the swipe to offer the actions from editActionsForRow.
bool VeskBusiness_SplittaskViewController::canEditRow(ui::TableView&, ui::IndexPath) { return true; }

std::vector<ui::TableViewRowAction> VeskBusiness_SplittaskViewController::editActionsForRow(ui::TableView&,
                                                                                            ui::IndexPath) {
  // The action can outlive this call, so it holds the screen weakly and does nothing once the
  // screen is gone.
  std::weak_ptr<VeskBusiness_SplittaskViewController> weak = sharedAs<VeskBusiness_SplittaskViewController>();
  return {{"删除", ui::TableViewRowAction::Style::Default, std::nullopt,
           [weak](const ui::TableViewRowAction&, ui::IndexPath path) {
             if (auto s = weak.lock()) s->deleteRow(path.row);
           }}};
}

// The row index serves only to find the record. What is remembered is its "recordId", because a
// reload or another delete may move the row before the server answers.
void VeskBusiness_SplittaskViewController::deleteRow(std::size_t row) {
  if (row >= dataArray().size() || !dataArray()[row].isDictionary()) return;
  const Dictionary& record = dataArray()[row].dictionary();
  auto sent = sendBusinessCall(delOneRecordCall(record), sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (!sent) return;
  // The delete is not passed to paging_, so it can run beside a page request and its answer
  // reaches otherFinished or otherFailed.
  requestArray().push_back(sent);
  deleting_[sent.get()] = valueText(record["recordId"]);
}

// Settles a delete by looking the request up in deleting_; a request not found there is ignored
// without a notice.
void VeskBusiness_SplittaskViewController::otherFinished(VeskBusinessRequest& r) {
  auto it = deleting_.find(&r);
  if (it == deleting_.end()) return;
  // Copied out because the erase on the next line destroys the string the iterator points to.
  const std::string recordId = it->second;
  deleting_.erase(it);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (answer["result"] == Value("success")) {
    auto& rows = dataArray();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Searches by id, not by the old index: a record deleted from row 4 that a reload has since
      // moved to row 6 is found at 6. If it is no longer in the list, no row is removed but the
      // success notice still shows.
      if (valueText(rows[i]["recordId"]) != recordId) continue;
      // The data shrinks before the table is told, since the table checks its new row count
      // against numberOfRows while it animates the removal.
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      tableView()->deleteRows({{0, i}}, ui::TableViewRowAnimation::Automatic);
      // Stops at the first match; the erase has shifted the later rows, so i no longer names the
      // row it did.
      break;
    }
    VeskQRM_CommentConfig::showHudSuccess(kRecordDeleted, *view());
    return;
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

void VeskBusiness_SplittaskViewController::otherFailed(VeskBusinessRequest& r, bool timedOut) {
  // The erase doubles as the test: it returns 0 when the request was no pending delete, and
  // otherwise forgets it. The row was never taken out, so nothing has to be put back.
  if (deleting_.erase(&r) == 0) return;
  if (timedOut) {
    noticeTimedOut(*view());
  } else {
    noticeFailed(*view());
  }
}

// ---- Category tasks ----

void VeskBusiness_ZGStoretaskViewController::viewDidLoad() {
  SalesPagedListScreen::viewDidLoad();
  setUpList("品类销售任务");
  reload();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_ZGStoretaskViewController::cellForRow(ui::TableView& table,
                                                                                     ui::IndexPath path) {
  auto cell = valueCell(table, "VeskBusiness_ZGStoretaskCell");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // A named null value gives the reference below something to bind to when the row is out of
  // range, so neither branch copies a record.
  const Value none;
  const Value& task = path.row < dataArray().size() ? dataArray()[path.row] : none;
  cell->textLabel().setText(valueText(task["taskClass"]));
  // The amount and the category share one label, parted by six spaces: "500" and "A" become "500
  // A".
  cell->detailTextLabel().setText(valueText(task["taskTotalAmount"]) + "      " + valueText(task["categoryName"]));
  return cell;
}

void VeskBusiness_ZGStoretaskViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < dataArray().size()) {
    pushDetail<VeskBusiness_ZGStoretaskDetailViewController>(*this, dataArray()[path.row]);
  }
}

// ---- Details ----

void SalesTaskDetailScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const NavigationBarConfig bar(BarFamily::Business);
  std::weak_ptr<SalesTaskDetailScreen> weak = sharedAs<SalesTaskDetailScreen>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  bar.title(screenTitle(), navigationItem());
  // splitScreen() is called here just to learn whether there is one, and the screen it builds is
  // dropped at once. An empty record gets no button even where the subclass has a split.
  if (!detailInfo_.empty() && splitScreen()) {
    bar.rightNavigaitonBarButtons(navigationItem(), [weak] {
      if (auto s = weak.lock()) s->addClick();
    });
  }
  // Built once, from the record held at this moment; a later setDetailInfo changes neither the
  // rows nor the title.
  rows_ = buildRows();
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
}

void SalesTaskDetailScreen::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Draws rows_ again without rebuilding it, so coming back from the split shows the same values
  // as before.
  table_->reloadData();
}

void SalesTaskDetailScreen::addClick() {
  // Each tap builds a fresh split screen, so nothing typed into an earlier one carries over.
  auto split = splitScreen();
  if (split && navigationController()) navigationController()->pushViewController(split, true);
}

void SalesTaskDetailScreen::returnBack() { backToTaskList(*this); }

std::size_t SalesTaskDetailScreen::numberOfRows(ui::TableView&, std::size_t) { return rows_.size(); }

std::shared_ptr<ui::TableViewCell> SalesTaskDetailScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = valueCell(table, "SalesTaskDetailCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A row past the end falls back to an empty ReportRow, which blanks both labels of a reused
  // cell.
  const ReportRow row = path.row < rows_.size() ? rows_[path.row] : ReportRow{};
  cell->textLabel().setText(row.title);
  cell->detailTextLabel().setText(row.description);
  cell->detailTextLabel().setTextColor(valueColour());
  return cell;
}

namespace {

// Pairs each title with the record's value under its key, in table order. The pair {"任务总额",
// "taskBase"} with a "taskBase" of "500" gives a row titled 任务总额 reading 500. A missing key still
// takes up a row, so the row count stays fixed.
std::vector<ReportRow> rowsOf(const Dictionary& record, std::initializer_list<std::pair<const char*, const char*>> table) {
  std::vector<ReportRow> rows;
  for (const auto& [title, key] : table) rows.push_back({title, valueText(record[key])});
  return rows;
}

}  // namespace

std::string VeskBusiness_StoretaskDetailViewController::screenTitle() const {
  // The title is the record's own, so it depends on setDetailInfo having run before the view
  // loads.
  return valueText(detailInfo()["title"]);
}

std::vector<ReportRow> VeskBusiness_StoretaskDetailViewController::buildRows() const {
  return rowsOf(detailInfo(), {{"区间", "years"},
                               {"分部名称", "division"},
                               {"门店名称", "storeName"},
                               {"任务总额", "taskBase"},
                               {"已完成", "saleTaskAchievement"},
                               {"完成占比", "saleTaskAchievementRate"}});
}

std::shared_ptr<ui::ViewController> VeskBusiness_StoretaskDetailViewController::splitScreen() const {
  auto split = std::make_shared<VeskBusiness_AddSplittaskViewController>();
  // The split gets the whole record, not just the facts listed in buildRows, and gets it before it
  // is pushed.
  split->setDetailInfo(detailInfo());
  return split;
}

std::vector<ReportRow> VeskBusiness_ZGStoretaskDetailViewController::buildRows() const {
  return rowsOf(detailInfo(), {{"任务类型", "taskClass"},
                               {"任务总额", "taskTotalAmount"},
                               {"品类名称", "categoryName"},
                               {"预期金额", "forecastAmount"},
                               {"已完成", "actualAmount"},
                               {"达成率", "achievementRate"}});
}

// Replaces the base class's black for the value column; the titles on the left keep their colour.
ui::Color VeskBusiness_ZGStoretaskDetailViewController::valueColour() const {
  return VeskBusiness_Utilities::colorWithHexString("#666666");
}

std::shared_ptr<ui::ViewController> VeskBusiness_ZGStoretaskDetailViewController::splitScreen() const {
  auto split = std::make_shared<VeskBusiness_ZGAddSplittaskViewController>();
  split->setDetailInfo(detailInfo());
  return split;
}

// Goes back one screen whatever the stack holds, where the base class may drop several through
// backToTaskList.
void VeskBusiness_SplittaskDetailViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// The rows are constants and ignore detailInfo(), so setting a record does not change them.
std::vector<ReportRow> VeskBusiness_SplittaskDetailViewController::buildRows() const {
  return {{"基本销售任务", "5万"}, {"目标任务", "3万"}, {"挑战任务", "2万"}};
}

std::optional<double> VeskBusiness_SplittaskDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  // Has to match the height of the view built in viewForHeader, which is also 44.
  return 44;
}

std::shared_ptr<ui::View> VeskBusiness_SplittaskDetailViewController::viewForHeader(ui::TableView& table,
                                                                                  std::size_t) {
  const double w = table.bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 44));
  // detailTitle_ is read when the table asks for the header, so a title set after that appears
  // only when the header is built again.
  header->addSubview(VeskBusiness_Utilities::labelWithFrame(ui::Rect(0, 0, w, 44), ui::TextAlignment::Left,
                                                            ui::Font::systemFont(13), detailTitle_,
                                                            ui::Color::blackColor()));
  return header;
}

}  // namespace business
