/*
 * Drives the clerk's report list, the detail of one report and the plain reply lists, all fed page
 * by page from the store service. Each screen sends its call with the number of rows it already
 * holds as the offset, adds the answer's "result" rows to its own array and then reloads its
 * table, so the arrays are the one source for row counts and cells. The list screen also records
 * which tab each request was sent for, because the clerk may switch tabs before the answer comes.
 * The other screens mark a running request with running_, which each of the three callbacks must
 * clear before another page can be asked for.
 */
#include "subapps/business/storetasks/clerk/feedback_screens.h"

#include <algorithm>

#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Adds the rows in the order received, after those already held. Nothing is compared, so a row
// that comes twice is held twice.
void appendRows(Array& to, const Value& rows) {
  for (const Value& row : rows.array()) to.push_back(row);
}

}  // namespace

// ---- VeskStore_FeedbackViewController ----

void VeskStore_FeedbackViewController::viewDidLoad() {
  VeskStore_RefreshTableViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width(), h = screen.height();
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Store, "我的缺货反馈");
  std::weak_ptr<VeskStore_FeedbackViewController> weak = sharedAs<VeskStore_FeedbackViewController>();
  const char* titles[] = {"未答复", "已答复"};
  for (int i = 0; i < 2; ++i) {
    // On a screen 320 wide the two tabs start at x 0 and 160, each 160 wide.
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(i * w / 2, h - 104, w / 2, 40));
    button->setTitle(titles[i]);
    button->setTitleColor(VeskStore_Utilities::colorWithHexString(i == 0 ? kTabSelectedColour : kTabPlainColour));
    button->setTag(100 + i);
    // The controller holds its buttons, so a handler holding the controller strongly would keep
    // both alive for good. The weak pointer avoids that cycle, and a tap after the controller is
    // gone does nothing.
    onTap(*button, [weak, i] {
      if (auto s = weak.lock()) s->readbtnClick(100 + i);
    });
    view()->addSubview(button);
    tabs_[i] = button;
  }
  createRefreshTableViewWithFrame(ui::Rect(0, 0, w, h - 40), ui::TableViewStyle::Plain, true);
  tableView()->setBackgroundColor(kGroupedTableBackground);
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->findFeedBacksRequest();
  });
  // hasReturn_ starts as "0", so the first load fills the first tab. The second stays empty until
  // it is first tapped.
  findFeedBacksRequest();
}

// An entry left in pages_ would make request() believe that the tab's page is still on its way,
// and the tab could not load again after the clerk comes back. The keys are plain addresses too,
// and a later request could be given an old one.
void VeskStore_FeedbackViewController::viewWillDisappear(bool animated) {
  // The base stops every request: none of their pages will come.
  pages_.clear();
  VeskStore_RefreshTableViewController::viewWillDisappear(animated);
}

void VeskStore_FeedbackViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_FeedbackViewController::findFeedBacksRequest() { request(true); }
void VeskStore_FeedbackViewController::repeatRequest() { request(false); }

// Asks for one page of the current tab. With 40 rows held, a request from the start has offset 0
// and replaces them when answered, while the other kind has offset 40 and is added behind them.
// The tab is copied here, since hasReturn_ may have changed by the time the answer arrives.
void VeskStore_FeedbackViewController::request(bool fromStart) {
  const std::string tab = hasReturn_;
  const bool inFlight = std::any_of(pages_.begin(), pages_.end(), [&](const auto& p) { return p.second.tab == tab; });
  // This holds for both kinds: a pull down during a running pull up is dropped, not queued. The
  // other tab's request does not block this one.
  if (inFlight) {
    // The tab's page is on its way; asking again would fetch it twice.
    stopRefresh();
    return;
  }
  auto sent = sendStoreCall(findFeedBacksCall(fromStart ? 0 : rowsOf(tab).size(), tab),
                            sharedAs<VeskStoreRequestDelegate>(), *view());
  // With no request sent, no callback will end the refresh, so it ends here. Nothing is recorded
  // in pages_, which leaves the tab free for the next try.
  if (!sent) {
    stopRefresh();
    return;
  }
  requestArray().push_back(sent);
  // The entry is made once sendStoreCall has returned, so the answer has to arrive later and not
  // from within that call.
  pages_[sent.get()] = Page{tab, fromStart};
}

// Every callback must come through here, failures included, because removing the entry is what
// frees the tab for its next page. The result is empty when the request is no longer recorded, as
// after viewWillDisappear. The page is copied out first, since erasing ends the life of the entry.
std::optional<VeskStore_FeedbackViewController::Page> VeskStore_FeedbackViewController::takePage(VeskRequest& r) {
  auto it = pages_.find(&r);
  forgetRequest(r);
  if (it == pages_.end()) return std::nullopt;
  Page page = it->second;
  pages_.erase(it);
  return page;
}

// The tag must be 100 or 101, as it picks the button by index. hasReturn_ has to change before the
// reload and the request, which both read it: tag 101 sets "1", so the table shows the second
// tab's held rows at once and the request asks for those after them. Tapping the tab already shown
// also asks for its next rows.
void VeskStore_FeedbackViewController::readbtnClick(int tag) {
  for (auto& tab : tabs_) tab->setTitleColor(VeskStore_Utilities::colorWithHexString(kTabPlainColour));
  tabButton(tag).setTitleColor(VeskStore_Utilities::colorWithHexString(kTabSelectedColour));
  hasReturn_ = tag == 100 ? "0" : "1";
  tableView()->reloadData();
  repeatRequest();
}

void VeskStore_FeedbackViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  // Taken before the answer is looked at, so that an answer that is no dictionary frees the tab as
  // well.
  const auto page = takePage(r);
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    // An answer whose page is no longer recorded adds nothing, as its tab and its place in the
    // rows are unknown.
    if (answer.contains("result") && page) {
      Array& rows = rowsOf(page->tab);
      // The old rows go only now that new ones are here, not when the reload is asked for. A
      // reload that fails therefore leaves the list as it was.
      if (page->replace) rows.clear();
      appendRows(rows, answer["result"]);
    }
    noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
  }
  reloadSoon();
}

// The held rows stay untouched, so the next pull up asks for the same offset again.
void VeskStore_FeedbackViewController::VeskStoreRequestFailed(VeskStoreRequest& r) {
  stopRefresh();
  takePage(r);
  noticeFailed(*view());
}

void VeskStore_FeedbackViewController::VeskStoreRequestTimeOut(VeskStoreRequest& r) {
  stopRefresh();
  takePage(r);
  noticeTimedOut(*view());
}

// Puts the reload on the main queue, to run after the current callback has returned. The table can
// thus show the old rows for a moment after the array has changed.
void VeskStore_FeedbackViewController::reloadSoon() {
  std::weak_ptr<VeskStore_FeedbackViewController> weak = sharedAs<VeskStore_FeedbackViewController>();
  platform::dispatchAsyncMain([weak] {
    if (auto s = weak.lock()) s->tableView()->reloadData();
  });
}

std::size_t VeskStore_FeedbackViewController::numberOfRows(ui::TableView&, std::size_t) {
  return rowsOf(hasReturn_).size();
}

std::shared_ptr<ui::TableViewCell> VeskStore_FeedbackViewController::cellForRow(ui::TableView& table,
                                                                                ui::IndexPath path) {
  // A reused cell still carries another row's content, so the text and style are set again on each
  // use.
  auto cell = table.dequeueReusableCell("VeskStore_FeedbackTableViewCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "VeskStore_FeedbackTableViewCell");
  cell->textLabel().setText("商品");
  cell->textLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setText(rowsOf(hasReturn_).at(path.row)["goodsName"].stringValue());
  cell->detailTextLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setTextColor(ui::Color::blackColor());
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

std::optional<double> VeskStore_FeedbackViewController::heightForFooter(ui::TableView&, std::size_t) { return 1; }

void VeskStore_FeedbackViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
  const Array& rows = rowsOf(hasReturn_);
  // The array can be shorter than what the table still shows, as the reload comes a little later.
  // If 40 rows have just been replaced by 20, a tap on row 30 is ignored.
  if (path.row >= rows.size()) return;
  auto detail = std::make_shared<VeskStore_FeedbackDetailViewController>();
  // The report must be set before the push, because the detail's viewDidLoad builds its rows and
  // its badge from it.
  detail->setDetailInfo(rows[path.row].dictionary());
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void VeskStore_FeedbackViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  VeskStore_RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  if (pulledPastEnd(scrollView)) repeatRequest();
}

// ---- VeskStore_FeedBackCustomCell ----

VeskStore_FeedBackCustomCell::VeskStore_FeedBackCustomCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {
  const double w = ui::Screen::bounds().width();
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(30, 10, 100, 20));
  nameLabel_->setTextColor(ui::Color::blueColor());
  nameLabel_->setFont(ui::Font::systemFont(13));
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect(200, 10, 130, 20));
  timeLabel_->setTextColor(ui::Color::grayColor());
  timeLabel_->setFont(ui::Font::systemFont(12));
  // Ends at y 80 (40 + 40), the row height that the detail and the reply screens give this cell. A
  // change here needs both heights changed.
  contentLabel_ = std::make_shared<ui::Label>(ui::Rect(30, 40, w, 40));
  contentLabel_->setFont(ui::Font::systemFont(12));
  for (auto* label : {&nameLabel_, &timeLabel_, &contentLabel_}) contentView().addSubview(*label);
}

// Sets all three labels each time, so a reused cell keeps nothing of the reply it showed before.
void VeskStore_FeedBackCustomCell::fill(const Dictionary& reply) {
  nameLabel_->setText(valueText(reply["feedbackPersonEmployeeName"]));
  timeLabel_->setText(VeskStore_Utilities::TimeInterval(valueText(reply["feedbackTime"]), kStampDateFormat));
  contentLabel_->setText(valueText(reply["feedbackContent"]));
}

// ---- VeskStore_FeedbackDetailViewController ----

void VeskStore_FeedbackDetailViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  // cellForRow indexes these rows without a check and numberOfRows always counts kReportRows of
  // them, so reportRows must give at least ten.
  feedbackDetailDataArray_ = reportRows(detailInfo_);
  dataArray_.clear();
  dressStoreTaskBar(*this, BarFamily::Store, "我的缺货反馈");
  const ui::Rect screen = ui::Screen::bounds();
  feedbackDetailTableView_ =
      std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()), ui::TableViewStyle::Grouped);
  feedbackDetailTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  feedbackDetailTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  feedbackDetailTableView_->setBackgroundColor(kGroupedTableBackground);
  feedbackDetailTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(feedbackDetailTableView_);
  // A report without "hasReturn", or with "0", gets no badge; any other value does.
  if (detailInfo_.contains("hasReturn") && valueText(detailInfo_["hasReturn"]) != "0") {
    badge_ = repliedBadge({0, 400});
    // As a subview of the table, the badge scrolls with the rows.
    feedbackDetailTableView_->addSubview(badge_);
    feedbackDetailTableView_->bringSubviewToFront(badge_.get());
  }
  repeatCountRequest();
}

void VeskStore_FeedbackDetailViewController::viewDidAppear(bool animated) {
  feedbackDetailTableView_->reloadData();
  ViewController::viewDidAppear(animated);
}

void VeskStore_FeedbackDetailViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_FeedbackDetailViewController::repeatCountRequest() {
  // One page at a time: a second pull while one runs would ask it twice.
  if (running_) return;
  // The offset is the count of replies held: 0 at first, 20 after a full page of 20. A failed page
  // leaves the count alone, so the next pull asks for it again.
  running_ = sendStoreCall(findListByPKCall(dataArray_.size(), valueText(detailInfo_["id"])),
                           sharedAs<VeskStoreRequestDelegate>(), *view());
}

// The screen opened here sends no request of its own, so it lists the replies loaded up to this
// tap.
void VeskStore_FeedbackDetailViewController::detailBtnClick() {
  auto all = std::make_shared<VeskFeedbackXXXViewController>();
  all->setXxxdataArray(dataArray_);
  if (auto* nav = navigationController()) nav->pushViewController(all, true);
}

// running_ is cleared whatever the answer holds; otherwise repeatCountRequest would return early
// from then on.
void VeskStore_FeedbackDetailViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  running_.reset();
  VeskQRM_CommentConfig::hideHud(*view());
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) appendRows(dataArray_, answer["result"]);
    noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
  }
  // Rebuilds the footer along with the rows, which turns the "no reply" label into the button once
  // the first replies are in.
  feedbackDetailTableView_->reloadData();
}

void VeskStore_FeedbackDetailViewController::VeskStoreRequestFailed(VeskStoreRequest&) {
  running_.reset();
  noticeFailed(*view());
}

void VeskStore_FeedbackDetailViewController::VeskStoreRequestTimeOut(VeskStoreRequest&) {
  running_.reset();
  noticeTimedOut(*view());
}

std::size_t VeskStore_FeedbackDetailViewController::numberOfRows(ui::TableView&, std::size_t) {
  // With no reply there are 10 rows, with two 12, and with 20 replies 14. The rest are reached
  // through the footer's button.
  return kReportRows + std::min<std::size_t>(dataArray_.size(), 4);
}

std::shared_ptr<ui::TableViewCell> VeskStore_FeedbackDetailViewController::cellForRow(ui::TableView& table,
                                                                                      ui::IndexPath path) {
  // Rows 10 to 13 show replies 0 to 3. They have their own reuse identifier, so a plain report
  // cell is not handed out for a reply.
  if (path.row >= kReportRows) {
    auto cell = std::dynamic_pointer_cast<VeskStore_FeedBackCustomCell>(
        table.dequeueReusableCell(VeskStore_FeedBackCustomCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<VeskStore_FeedBackCustomCell>();
    cell->fill(dataArray_.at(path.row - kReportRows).dictionary());
    return cell;
  }
  auto cell = table.dequeueReusableCell("VeskStore_FeedbackDetailTableViewCell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "VeskStore_FeedbackDetailTableViewCell");
  }
  const ReportRow& row = feedbackDetailDataArray_[path.row];
  cell->textLabel().setText(row.title);
  cell->textLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setText(row.description);
  cell->detailTextLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setTextColor(ui::Color::blackColor());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

double VeskStore_FeedbackDetailViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  return path.row < kReportRows ? 40 : 80;
}

std::optional<double> VeskStore_FeedbackDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  return 0.7;
}

std::optional<double> VeskStore_FeedbackDetailViewController::heightForFooter(ui::TableView&, std::size_t) {
  return 44;
}

std::shared_ptr<ui::View> VeskStore_FeedbackDetailViewController::viewForHeader(ui::TableView&, std::size_t) {
  return std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 0.7));
}

std::shared_ptr<ui::View> VeskStore_FeedbackDetailViewController::viewForFooter(ui::TableView&, std::size_t) {
  const double w = ui::Screen::bounds().width();
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, w, 50));
  footer->setBackgroundColor(ui::Color::clearColor());
  // One reply is enough for the button, even though the table then shows it already. The array is
  // also empty while the first page is on its way, so the label shows until the answer reloads the
  // table.
  if (!dataArray_.empty()) {
    auto more = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(0, 0, w, 50));
    more->setTitle("查看更多回复");
    std::weak_ptr<VeskStore_FeedbackDetailViewController> weak = sharedAs<VeskStore_FeedbackDetailViewController>();
    onTap(*more, [weak] {
      if (auto s = weak.lock()) s->detailBtnClick();
    });
    footer->addSubview(more);
  } else {
    auto none = std::make_shared<ui::Label>(ui::Rect(0, 5, w, 45));
    none->setText("暂无回复");
    none->setTextAlignment(ui::TextAlignment::Center);
    none->setFont(ui::Font::systemFont(13));
    none->setTextColor(ui::Color::blueColor());
    none->setBackgroundColor(ui::Color::whiteColor());
    footer->addSubview(none);
  }
  return footer;
}

void VeskStore_FeedbackDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  scrollHeaderAway(scrollView);
}

void VeskStore_FeedbackDetailViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (pulledPastEnd(scrollView)) repeatCountRequest();
}

// ---- The reply screens ----

void FeedbackRepliesScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  dressStoreTaskBar(*this, BarFamily::Store, "回复详情");
  const ui::Rect screen = ui::Screen::bounds();
  table_ = std::make_shared<ui::TableView>(ui::Rect(20, 20, screen.width() - 40, screen.height() - 50),
                                           ui::TableViewStyle::Grouped);
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->setBackgroundColor(kGroupedTableBackground);
  view()->addSubview(table_);
  table_->addSubview(repliedBadge({0, badgeY_}));
}

// Count and cells both read replies(), so a subclass that changes its array has to reload the
// table to keep them in step.
std::size_t FeedbackRepliesScreen::numberOfRows(ui::TableView&, std::size_t) { return replies().size(); }

std::shared_ptr<ui::TableViewCell> FeedbackRepliesScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskStore_FeedBackCustomCell>(
      table.dequeueReusableCell(VeskStore_FeedBackCustomCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskStore_FeedBackCustomCell>();
  cell->fill(replies().at(path.row).dictionary());
  return cell;
}

double FeedbackRepliesScreen::heightForRow(ui::TableView&, ui::IndexPath) { return 80; }

void VeskStore_FeedbackCountViewController::viewDidLoad() {
  // The table must exist before the first request goes out, as the answer reloads it.
  FeedbackRepliesScreen::viewDidLoad();
  repeatCountRequest();
}

void VeskStore_FeedbackCountViewController::repeatCountRequest() {
  // Pulling up again during a running request would send the same offset and add the same replies
  // twice.
  if (running_) return;
  running_ = sendStoreCall(findListByPKCall(dataArray_.size(), "", 105), sharedAs<VeskStoreRequestDelegate>(), *view());
}

void VeskStore_FeedbackCountViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  running_.reset();
  VeskQRM_CommentConfig::hideHud(*view());
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) appendRows(dataArray_, answer["result"]);
    noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
  }
  repliesTable().reloadData();
}

// Clearing running_ lets the next pull up try again, and the replies already loaded stay on
// screen.
void VeskStore_FeedbackCountViewController::VeskStoreRequestFailed(VeskStoreRequest&) {
  running_.reset();
  noticeFailed(*view());
}

void VeskStore_FeedbackCountViewController::VeskStoreRequestTimeOut(VeskStoreRequest&) {
  running_.reset();
  noticeTimedOut(*view());
}

void VeskStore_FeedbackCountViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (pulledPastEnd(scrollView)) repeatCountRequest();
}

}  // namespace business
