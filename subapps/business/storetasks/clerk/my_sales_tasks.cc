/*
 * Shows the clerk's sales tasks as a four-column table and fetches them page by page. A fetch goes
 * through send(), which passes on how many rows are already held and registers the request with
 * paging_, along with a flag saying whether its rows extend or replace the list. The delegate
 * callbacks get that flag back from paging_, and a finished request updates dataArray() and
 * redraws the table. Appearing, dragging past the end and pulling down are the three triggers.
 */
#include "subapps/business/storetasks/clerk/my_sales_tasks.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr const char* kColumns[] = {"任务类型", "任务总额", "实际金额", "达成率"};
// Runs in parallel with kColumns: index i must name the same column in both, so a reordering has
// to be made in the two arrays together.
constexpr const char* kColumnKeys[] = {"taskClass", "taskTotalAmount", "actualAmount", "achievementRate"};

// Each column is a quarter of the screen: at a width of 320, column 2 starts at 160 and is 80
// wide. Header titles and cell values both come from here, which keeps them aligned.
std::shared_ptr<ui::Label> columnLabel(int column, const std::string& text) {
  const double quarter = ui::Screen::bounds().width() / 4;
  return VeskStore_Utilities::labelWithFrame(ui::Rect(column * quarter, 0, quarter, 44), ui::TextAlignment::Center,
                                             ui::Font::systemFont(11), text, ui::Color::blackColor());
}

}  // namespace

VeskStore_SaleTaskTableViewCell::VeskStore_SaleTaskTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  for (int i = 0; i < 4; ++i) {
    // The labels are made empty once per cell; cellWithInfo later replaces just their text, so a
    // reused cell gains no extra subviews.
    labels_[i] = columnLabel(i, "");
    labels_[i]->setTag(10 + i);
    contentView().addSubview(labels_[i]);
  }
}

void VeskStore_SaleTaskTableViewCell::cellWithInfo(const Dictionary& task) {
  for (int i = 0; i < 4; ++i) labels_[i]->setText(valueText(task[kColumnKeys[i]]));
}

void VeskStore_SaletaskViewController::viewDidLoad() {
  VeskStore_RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const NavigationBarConfig bar(BarFamily::Store);
  // Both blocks hold the controller weakly, so they do not keep it alive, and a tap or pull that
  // comes after it is gone does nothing.
  std::weak_ptr<VeskStore_SaletaskViewController> weak = sharedAs<VeskStore_SaletaskViewController>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  bar.title("我的销售任务", navigationItem());
  createRefreshTableViewWithFrame(ui::Screen::bounds(), ui::TableViewStyle::Plain, true);
  tableView()->setBackgroundColor(kGroupedTableBackground);
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->reload();
  });
}

void VeskStore_SaletaskViewController::viewWillAppear(bool animated) {
  // The rows survive between appearances. The first one asks from 0, while coming back with 5 rows
  // held asks from 5.
  listPageMySaleTaskRequest();
  VeskStore_RefreshTableViewController::viewWillAppear(animated);
}

void VeskStore_SaletaskViewController::viewWillDisappear(bool animated) {
  VeskStore_RefreshTableViewController::viewWillDisappear(animated);
  paging_.stop();
}

void VeskStore_SaletaskViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_SaletaskViewController::send(std::size_t held, bool append) {
  auto sent = sendStoreCall(listPagePersonRecordCall(held), sharedAs<VeskStoreRequestDelegate>(), *view());
  // Without a request no callback will follow, so the refresh display has to be ended here.
  if (!sent) {
    stopRefresh();
    return;
  }
  requestArray().push_back(sent);
  paging_.sent(sent, append);
}

void VeskStore_SaletaskViewController::listPageMySaleTaskRequest() {
  // A second request sent now would count the same rows as the first: with 5 held, both would ask
  // from 5 and the same page would be appended twice.
  if (paging_.busy()) {
    stopRefresh();
    return;
  }
  send(dataArray().size(), true);
}

void VeskStore_SaletaskViewController::reload() {
  // Unlike listPageMySaleTaskRequest, a reload does not give way to a page in progress but
  // abandons it. The stop has to precede send(), which registers the new request with the same
  // paging_.
  paging_.stop();
  send(0, false);
}

void VeskStore_SaletaskViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  bool append = false;
  // An answer that paging_ does not accept must touch neither the rows nor the refresh display.
  // For an accepted one, append is filled in with the flag given to send().
  if (!paging_.concluded(r, append)) return;
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) {
      // The old rows go only once an answer with "result" is here, so a reload that fails or
      // reports an error leaves them on screen.
      if (!append) dataArray().clear();
      if (answer["result"].isArray()) {
        for (const Value& task : answer["result"].array()) dataArray().push_back(task);
      }
    } else {
      noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
    }
  }
  tableView()->reloadData();
}

void VeskStore_SaletaskViewController::VeskStoreRequestFailed(VeskStoreRequest& r) {
  bool append = false;
  // The flag is not needed here, as a failure leaves the rows alone: with 10 held, the next drag
  // asks from 10 again.
  if (!paging_.concluded(r, append)) return;
  stopRefresh();
  noticeFailed(*view());
}

void VeskStore_SaletaskViewController::VeskStoreRequestTimeOut(VeskStoreRequest& r) {
  bool append = false;
  if (!paging_.concluded(r, append)) return;
  stopRefresh();
  noticeTimedOut(*view());
}

std::size_t VeskStore_SaletaskViewController::numberOfRows(ui::TableView&, std::size_t) { return dataArray().size(); }

std::shared_ptr<ui::TableViewCell> VeskStore_SaletaskViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskStore_SaleTaskTableViewCell>(
      table.dequeueReusableCell(VeskStore_SaleTaskTableViewCell::kReuseIdentifier));
  // The cast gives null both when the table has no cell to reuse and when the cell is of another
  // class; either way a new one is made.
  if (!cell) cell = std::make_shared<VeskStore_SaleTaskTableViewCell>();
  if (path.row < dataArray().size() && dataArray()[path.row].isDictionary()) {
    cell->cellWithInfo(dataArray()[path.row].dictionary());
  }
  return cell;
}

std::shared_ptr<ui::View> VeskStore_SaletaskViewController::viewForHeader(ui::TableView&, std::size_t) {
  // The height of 44 matches heightForHeader and the labels from columnLabel; change the three
  // together.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 44));
  for (int i = 0; i < 4; ++i) header->addSubview(columnLabel(i, kColumns[i]));
  return header;
}

std::shared_ptr<ui::View> VeskStore_SaletaskViewController::viewForFooter(ui::TableView&, std::size_t) {
  return std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 1));
}

void VeskStore_SaletaskViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  VeskStore_RefreshTableViewController::scrollViewDidScroll(scrollView);
  scrollHeaderAway(scrollView);
}

void VeskStore_SaletaskViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  VeskStore_RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // Checked once, as the finger lifts, so one drag asks for at most one page.
  if (pulledPastEnd(scrollView)) listPageMySaleTaskRequest();
}

}  // namespace business
