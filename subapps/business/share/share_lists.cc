/*
 * Draws the rows of the to-do and bill lists and runs the paged list that both share. The list
 * controller hands refreshes and next pages to its loader, and each outcome returns through
 * changed, which replaces the rows and settles the overlay, the footer, the empty text and the
 * counts. The subclasses add their cell and what they report to the delegate. Row heights come
 * from the cells' constraints, and a bill's button finds its row through its tag, so cellForRow
 * has to set that tag whenever it hands out a cell.
 */
#include "subapps/business/share/share_lists.h"

#include <utility>

#include "platform/ui/font.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/load_more_view.h"
#include "subapps/business/share/progress_view.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace business::share {

namespace ui = platform::ui;
using Attr = ui::LayoutAttribute;

namespace {

constexpr double kCellEdge = 15;
constexpr double kHeaderRow = 35;
constexpr double kValueLeft = 85;
// Leaves room at the right for the bill row's button: 70 points of button and the 15-point edge
// take 85, so 15 stay free between it and the values. In a row 375 wide the values run from 85 to
// 275.
constexpr double kValueRightGap = 100;
const ui::Color kCaptionGrey = ui::Color::grey(0.5);

std::shared_ptr<ui::Label> expenseCellLabel(const std::string& text, ui::Color colour, bool wraps) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(colour);
  // Zero lifts the limit on lines; the value labels need it to grow with long text.
  if (wraps) label->setNumberOfLines(0);
  return label;
}

// Returns a reference into the row, or to a static space if the key is missing, so nothing is
// copied and the result is good while the row lives. A key that is present with an empty text
// gives that empty text, not the space.
const std::string& rowValue(const RowMap& row, const std::string& key) {
  static const std::string kSpace = " ";
  auto it = row.find(key);
  return it == row.end() ? kSpace : it->second;
}

double listScreenWidth() { return ui::Screen::bounds().width(); }
double listScreenHeight() { return ui::Screen::bounds().height(); }

// The refresh control's title for its state.
void titleRefresh(ui::RefreshControl& refresh) {
  switch (refresh.refreshState()) {
    case ui::RefreshControl::State::Idle:
      refresh.setTitle("下拉刷新数据");
      break;
    case ui::RefreshControl::State::Pulling:
      refresh.setTitle("松开请求数据");
      break;
    case ui::RefreshControl::State::Refreshing:
      refresh.setTitle("正在刷新数据");
      break;
  }
}

}  // namespace

// ---- The rows ----

ExpenseCell::ExpenseCell(const std::string& reuseIdentifier, const std::vector<const char*>& captions,
                         double bottomGap)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clearColor());
  ui::View& content = contentView();
  content.setBackgroundColor(ui::Color::whiteColor());

  auto codeCaption = expenseCellLabel("编号：", kCaptionGrey, false);
  formCodeLabel_ = expenseCellLabel(" ", kCaptionGrey, false);
  auto priceCaption = expenseCellLabel("报销金额：", kCaptionGrey, false);
  formPriceLabel_ = expenseCellLabel(" ", kCaptionGrey, false);
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(ui::Color::grey(0.9));
  content.addSubview(codeCaption);
  content.addSubview(formCodeLabel_);
  content.addSubview(priceCaption);
  content.addSubview(formPriceLabel_);
  content.addSubview(line);
  // The code reads from the left edge: its caption is pinned and the number follows. Both sit on
  // the middle of the 35-point header, 17.5 from the top.
  ui::constrain(*codeCaption).make([&](ui::ConstraintMaker& m) {
    m.leading().equalTo(content).offset(kCellEdge);
    m.centerY().equalTo(content, Attr::Top).offset(kHeaderRow / 2);
  });
  ui::constrain(*formCodeLabel_).make([&](ui::ConstraintMaker& m) {
    m.leading().equalTo(*codeCaption, Attr::Trailing);
    m.centerY().equalTo(*codeCaption);
  });
  // The amount is built the other way round, pinned to the right edge with its caption tied to its
  // front, so a longer amount pushes the caption left.
  ui::constrain(*formPriceLabel_).make([&](ui::ConstraintMaker& m) {
    m.trailing().equalTo(content).offset(-kCellEdge);
    m.centerY().equalTo(*codeCaption);
  });
  ui::constrain(*priceCaption).make([&](ui::ConstraintMaker& m) {
    m.trailing().equalTo(*formPriceLabel_, Attr::Leading);
    m.centerY().equalTo(*formPriceLabel_);
  });
  ui::constrain(*line).make([&](ui::ConstraintMaker& m) {
    m.leading().equalTo(content);
    m.trailing().equalTo(content);
    m.top().equalTo(content).offset(kHeaderRow);
    m.height().equalTo(1);
  });

  // Each caption hangs from the value before it, not from the caption, because a value may wrap
  // over several lines and has to push the following rows down.
  ui::View* above = line.get();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto caption = expenseCellLabel(captions[i], kCaptionGrey, false);
    auto value = expenseCellLabel(" ", ui::Color::blackColor(), true);
    content.addSubview(caption);
    content.addSubview(value);
    ui::constrain(*caption).make([&](ui::ConstraintMaker& m) {
      m.leading().equalTo(content).offset(kCellEdge);
      m.top().equalTo(*above, Attr::Bottom).offset(i == 0 ? 5 : 7);
    });
    const bool last = i + 1 == captions.size();
    ui::constrain(*value).make([&](ui::ConstraintMaker& m) {
      m.leading().equalTo(content).offset(kValueLeft);
      m.trailing().equalTo(content).offset(-kValueRightGap);
      m.top().equalTo(*caption);
      // Tying the last value to the bottom closes the chain from top to bottom, and that gives the
      // row its automatic height.
      if (last) m.bottom().equalTo(content).offset(-bottomGap);
    });
    above = value.get();
    // Values are stored in caption order; setCellDatas in the subclasses fills them by that index.
    values_.push_back(std::move(value));
  }
}

void ExpenseCell::setHeaderDatas(const RowMap& row) {
  formCodeLabel_->setText(rowValue(row, "BillNumber"));
  formPriceLabel_->setText(priceText(row));
}

MyTaskCell::MyTaskCell()
    : ExpenseCell(kReuseIdentifier, {"单据名称：", "单据标题：", "报送单位：", "创建时间：", "申请人：", "处理时间：", "下一审批："},
                  10) {
  dealWithTimeLabel().setTextColor(colorWithHexString("B33739"));
  nextPersonLabel().setTextColor(colorWithHexString("207DE2"));
}

void MyTaskCell::setCellDatas(const RowMap& row) {
  setHeaderDatas(row);
  static const char* const kKeys[] = {"BillName",   "BillTitle",        "SubmitCompany",    "CreateTime",
                                      "ApplyUser", "CurrentStateTime", "NextStageApprover"};
  // The keys follow the captions given to the constructor, one for one. The loop runs over the
  // values, so a caption added there needs its key at the same place here, or the read goes past
  // the end of kKeys.
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i]->setText(rowValue(row, kKeys[i]));
}

void MyTaskCell::layoutSubviews() {
  // Runs first because it gives the label the frame whose width is read next.
  ExpenseCell::layoutSubviews();
  // A long approver list wraps at the label's own width.
  nextPersonLabel().setPreferredMaxLayoutWidth(nextPersonLabel().frame().width());
}

FormCell::FormCell()
    : ExpenseCell(kReuseIdentifier, {"单据名称：", "单据标题：", "报送单位：", "创建时间：", "当前状态：", "下一环节："},
                  10) {
  currentStatusLabel().setTextColor(colorWithHexString("B33739"));
  nextStepLabel().setTextColor(colorWithHexString("207DE2"));
  progressBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  progressBtn_->setTitle(kProgressTitle);
  progressBtn_->setTitleColor(ui::Color::whiteColor());
  progressBtn_->titleLabel().setFont(ui::Font::systemFont(13));
  progressBtn_->setCornerRadius(4);
  progressBtn_->setClipsToBounds(true);
  const ui::Color blue = colorWithHexString("2A84FF");
  progressBtn_->setBackgroundImage(imageWithSize({70, 25}, blue));
  // The pressed state is the same blue at half strength.
  progressBtn_->setBackgroundImage(imageWithSize({70, 25}, blue.withAlpha(0.5)), ui::kControlStateHighlighted);
  contentView().addSubview(progressBtn_);
  ui::constrain(*progressBtn_).make([&](ui::ConstraintMaker& m) {
    m.trailing().equalTo(contentView()).offset(-kCellEdge);
    m.bottom().equalTo(contentView()).offset(-kCellEdge);
    m.width().equalTo(70);
    m.height().equalTo(25);
  });
}

void FormCell::setCellDatas(const RowMap& row) {
  setHeaderDatas(row);
  static const char* const kKeys[] = {"BillName", "BillTitle", "SubmitCompany", "CreateTime", "CurrentState"};
  // Covers the first five rows by key; the next step is composed from the whole row by
  // nextStepText instead.
  for (std::size_t i = 0; i < 5; ++i) values_[i]->setText(rowValue(row, kKeys[i]));
  nextStepLabel().setText(nextStepText(row));
}

void FormCell::onProgressBtnClick() {
  // The tag holds the row that cellForRow last gave this cell, so a reused cell reports its
  // present row and not the one it was made for.
  if (onProgressBtnClickBlock) onProgressBtnClickBlock(progressBtn_->tag());
}

void FormCell::layoutSubviews() {
  ExpenseCell::layoutSubviews();
  // Every value may wrap here, so each gets its laid-out width as the width to wrap at.
  for (auto& value : values_) value->setPreferredMaxLayoutWidth(value->frame().width());
}

// ---- The paged list ----

ExpenseListViewController::~ExpenseListViewController() {
  // Both are unset if the view never loaded. Otherwise the table could still be held elsewhere and
  // go on calling an observer for a list that is gone.
  if (tableview_ && refreshWatch_) tableview_->removeContentOffsetObserver(refreshWatch_);
  meetings::DSKAlertView::dismissProgress(overlay_);
}

const PageMap& ExpenseListViewController::page() const {
  // Static, because the function returns a reference and there is no snapshot to refer to before
  // viewDidLoad has made the loader.
  static const PageMap kNone;
  return loader_ ? loader_->snapshot().page : kNone;
}

void ExpenseListViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  setNaviTitle(*this, screenTitle());
  view()->setBackgroundColor(ui::Color::grey(0.95));
  // A list that is not a search starts with empty criteria, whatever was put in before. The loader
  // is created from them a few lines on, so isSearch_ and the criteria have to be set before the
  // view loads.
  if (!isSearch_) searchInfo_ = SearchInfo{};
  // The table and the empty label must exist before the loader can answer, since changed uses them
  // without a check.
  createUI();
  std::weak_ptr<ExpenseListViewController> weak = sharedAs<ExpenseListViewController>();
  loader_ = ExpenseListLoader::create(
      method(), formStatus(), searchInfo_,
      [weak](const ExpenseListLoader::Snapshot& s, const std::optional<std::string>& toast, bool first) {
        if (auto list = weak.lock()) list->changed(s, toast, first);
      });
  const double w = listScreenWidth();
  // The offset is that of a box w / 3 high in the middle of the screen, raised by
  // overlayAboveMiddle(). On a 375 by 667 screen it is (667 - 125) / 2 = 271 before the raise.
  overlay_ = meetings::DSKAlertView::showProgressViewWithMsg(
      isSearch_ ? kSearchingText : kLoadingText, *view(),
      static_cast<float>((listScreenHeight() - w / 3) / 2 - overlayAboveMiddle()));
  // Comes last: without a loader the call does nothing, and the overlay should already be up when
  // the request starts. A pull takes the same path.
  refreshDatas();
}

void ExpenseListViewController::createUI() {
  const ui::Rect bounds = view()->bounds();
  tableview_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Plain);
  tableview_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::grey(0.95));
  // Needs the controller to be held by a shared pointer already, so the view must not be loaded
  // from a constructor.
  auto me = sharedAs<ExpenseListViewController>();
  tableview_->setDataSource(me);
  tableview_->setDelegate(me);
  view()->addSubview(tableview_);

  refresh_ = std::make_shared<ui::RefreshControl>();
  std::weak_ptr<ExpenseListViewController> weak = me;
  refresh_->addAction(ui::kControlEventValueChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto list = weak.lock()) list->refreshDatas();
  });
  tableview_->setRefreshControl(refresh_);
  // The control's state changes while the finger drags, before it fires its action, so the title
  // is brought up to date on scrolling.
  refreshWatch_ = tableview_->addContentOffsetObserver([weak](ui::ScrollView&) {
    if (auto list = weak.lock()) list->updateRefreshTitle();
  });
  updateRefreshTitle();

  // The text is 30 high with its middle 50 above the centre: in a view 600 high it spans 235 to
  // 265. As a subview of the table it moves with a pull.
  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(0, bounds.height() / 2 - 50 - 15, bounds.width(), 30));
  noDataLabel_->setAutoresizingMask(ui::kFlexibleWidth);
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setFont(ui::Font::systemFont(16));
  noDataLabel_->setTextColor(ui::Color::darkGrayColor());
  noDataLabel_->setText(kNoDataText);
  tableview_->addSubview(noDataLabel_);
}

void ExpenseListViewController::updateRefreshTitle() {
  if (refresh_) titleRefresh(*refresh_);
}

void ExpenseListViewController::takeDownOverlay() {
  if (refresh_) refresh_->endRefreshing();
  // Clears the member as it hands the overlay over, so neither a later answer nor the destructor
  // dismisses the same one again.
  meetings::DSKAlertView::dismissProgress(std::exchange(overlay_, nullptr));
}

void ExpenseListViewController::refreshDatas() {
  if (loader_) loader_->refreshDatas();
}

void ExpenseListViewController::loadMoreDatas() {
  // The loader is asked even when there is no footer; the footer is merely put into its loading
  // state if it is not there yet.
  if (!loader_) return;
  if (loadMoreView_ && loadMoreView_->state() != meetings::LoadMoreView::kLoading) {
    loadMoreView_->setState(meetings::LoadMoreView::kLoading);
  }
  loader_->loadMoreDatas();
}

void ExpenseListViewController::changed(const ExpenseListLoader::Snapshot& s, const std::optional<std::string>& toast,
                                        bool first) {
  // The presence of a toast is what marks a failure, whatever its text says.
  const bool failed = toast.has_value();
  // A first page or a failure ends both the opening overlay and a running pull. A later page
  // leaves them alone unless nextPageEndsPull() says otherwise.
  if (first || failed || nextPageEndsPull()) takeDownOverlay();
  if (failed) {
    if (isViewLoaded()) meetings::DSKAlertView::showAlertViewWithMsg(*toast, *view(), -toastAboveMiddle());
    // A failed next page fails the footer; a failed pull puts back what the
    // footer offered (a next page it superseded may be asked again).
    if (loadMoreView_ && s.footer != FooterState::None) loadMoreView_->setState(static_cast<std::int32_t>(s.footer));
    // Leaves before the rows are touched, so a failure keeps what was already on screen.
    return;
  }
  // Replaces the rows instead of appending, so the snapshot of a later page has to carry the
  // earlier rows as well.
  datas_ = s.rows;
  tableview_->reloadData();
  if (!first) {
    // A later page changes just the footer's state; the counts and the empty text were settled by
    // the first page.
    if (loadMoreView_) {
      loadMoreView_->setState(hasNextPage(s.page) ? meetings::LoadMoreView::kReady : meetings::LoadMoreView::kAllShown);
    }
    return;
  }
  // Reported before the check for an empty list, so that an empty answer still updates the
  // delegate's counts.
  reportCounts(s);
  if (datas_.empty()) {
    noDataLabel_->setHidden(false);
    removeTableFooterView();
    return;
  }
  noDataLabel_->setHidden(true);
  // A page to follow always gets the footer, however short the rows.
  tableview_->layoutIfNeeded();
  // The layout pass above makes the content height include the new rows. In a table 600 high, 480
  // points of rows get a footer if a page follows and none if not; 700 points get one in both
  // cases, in the second to say that all is shown.
  if (hasNextPage(s.page) || tableview_->contentSize().height > tableview_->frame().height()) {
    setTableFooterView();
  } else {
    removeTableFooterView();
  }
}

void ExpenseListViewController::setTableFooterView() {
  auto footer = std::make_shared<meetings::LoadMoreView>(ui::Rect(0, 0, tableview_->frame().width(), kFooterHeight));
  footer->setState(hasNextPage(page()) ? meetings::LoadMoreView::kReady : meetings::LoadMoreView::kAllShown);
  footer->setTableView(tableview_);
  std::weak_ptr<ExpenseListViewController> weak = sharedAs<ExpenseListViewController>();
  // The table holds the footer and the footer holds this block, so it takes the list weakly.
  footer->setLoadMoreBlock([weak] {
    if (auto list = weak.lock()) list->loadMoreDatas();
  });
  loadMoreView_ = footer;
  tableview_->setTableFooterView(footer);
}

void ExpenseListViewController::removeTableFooterView() {
  // Dropped together with the table's footer, so that a later state change is not sent to a view
  // no longer shown.
  loadMoreView_.reset();
  if (tableview_) tableview_->setTableFooterView(nullptr);
}

std::size_t ExpenseListViewController::numberOfRows(ui::TableView&, std::size_t) { return datas_.size(); }

// Leaves the height to the chain of constraints in ExpenseCell, so wrapped values make taller
// rows.
double ExpenseListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

// ---- The to-do list ----

std::shared_ptr<ui::TableViewCell> MyTaskViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // The cast gives null when there is no cell to reuse, and a new one is made.
  auto cell = std::dynamic_pointer_cast<MyTaskCell>(table.dequeueReusableCell(MyTaskCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MyTaskCell>();
  if (indexPath.row < datas().size()) cell->setCellDatas(datas()[indexPath.row]);
  return cell;
}

void MyTaskViewController::reportCounts(const ExpenseListLoader::Snapshot& s) {
  // Passes on the page's RowCount, not datas().size(), which covers just the rows loaded so far.
  if (auto d = delegate.lock()) d->updateMyTaskRowCount(static_cast<std::size_t>(pageNumber(s.page, "RowCount")));
}

// ---- The bill list ----

std::array<std::string, 3> formCounts(const std::string& unfinished, const std::string& completed) {
  // Puts the two texts under throwaway keys so that pageNumber can read them like fields of a
  // page. "3" and "12" are returned unchanged, followed by their sum, "15".
  const PageMap counts{{"u", unfinished}, {"c", completed}};
  return {unfinished, completed, std::to_string(pageNumber(counts, "u") + pageNumber(counts, "c"))};
}

std::optional<std::string> MyFormsViewController::formStatus() const {
  // Types 1 and 2 go out as "1" and "2"; the home's third list has type 3 and sends no number.
  return type_ == 1 || type_ == 2 ? std::to_string(type_) : std::string();
}

void MyFormsViewController::reportCounts(const ExpenseListLoader::Snapshot& s) {
  if (auto d = delegate.lock()) d->updateMyFormRowCount(formCounts(s.unfinished, s.completed));
}

void MyFormsViewController::onProgressBtnClick(std::size_t row) {
  // The tag can be older than the rows if a refresh has shortened the list. A negative row, cast
  // to an unsigned type by the caller, is turned away here too.
  if (row >= datas().size()) return;
  const std::string bill = rowValue(datas()[row], "BillNumber");
  // A search list pushes with its own navigation controller; the home's lists are not child
  // screens and leave the push to their delegate.
  if (isSearch()) {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<ProgressViewController>(bill), true);
  } else if (auto d = delegate.lock()) {
    d->toProgressViewWithFormId(bill);
  }
}

std::shared_ptr<ui::TableViewCell> MyFormsViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<FormCell>(table.dequeueReusableCell(FormCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<FormCell>();
  // An unset block marks a new cell. Wiring on each reuse would add another action to the button,
  // and one tap would then open the flow several times.
  if (!cell->onProgressBtnClickBlock) {
    std::weak_ptr<MyFormsViewController> weak = sharedAs<MyFormsViewController>();
    cell->onProgressBtnClickBlock = [weak](int row) {
      if (auto list = weak.lock()) list->onProgressBtnClick(static_cast<std::size_t>(row));
    };
    // The cell owns the button and the button its action, so a strong pointer here would keep the
    // cell alive.
    std::weak_ptr<FormCell> weakCell = cell;
    cell->progressBtn().addAction(ui::kControlEventTouchUpInside, [weakCell](ui::Control&, ui::ControlEvent) {
      if (auto c = weakCell.lock()) c->onProgressBtnClick();
    });
  }
  // Outside the check above, because a reused cell now stands for another row.
  cell->progressBtn().setTag(static_cast<int>(indexPath.row));
  if (indexPath.row < datas().size()) cell->setCellDatas(datas()[indexPath.row]);
  return cell;
}

}  // namespace business::share
