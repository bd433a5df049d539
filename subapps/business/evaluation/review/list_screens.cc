/*
 * Builds the rows and screens for evaluations made and obtained, with a result screen behind the
 * first list and a radar screen behind the second. Both lists share one paging base: listUIConfig
 * runs in viewDidLoad, then appearances, pulls and scrolls past the end go through requestWithType
 * to the subclass's requestPage. That fills entries_ and reports two counts, from which the base
 * moves begin_, picks the footer and reloads the table. Kind 0 is an appearance, 1 a further page,
 * 2 a pull to refresh. The two detail screens ask for their data again at each appearance.
 */
#include "subapps/business/evaluation/review/list_screens.h"

#include <cstdio>
#include <cstdlib>

#include "platform/runloop.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/evaluation/review/evaluation_pages.h"
#include "subapps/business/evaluation/review/evaluation_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kNoData[] = "暂无数据";

// "%.1f 分" of the score read as a float (0 when empty).
std::string tenthsOf(const std::string& score) {
  // Room for the largest finite float: a sign, 39 digits, ".0", a space, three UTF-8 bytes for the
  // unit and the terminator make 47. snprintf would cut anything longer rather than overrun.
  char text[48];
  // Single precision decides the rounding: "0.45" is read as slightly less than 0.45 and prints
  // 0.4, where a double would print 0.5. Text that is no number reads as 0.
  std::snprintf(text, sizeof text, "%.1f 分", static_cast<double>(std::strtof(score.c_str(), nullptr)));
  return text;
}

// Fixes only the top left corner; width and height are left to the label's text. Rows pin their
// first label with it and hang the others from that one.
void pinLabel(ui::View& content, ui::Label& label, double top, double left) {
  ui::constrain(label).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(content).offset(top);
    m.left().equalTo(content).offset(left);
  });
}

}  // namespace

// The label fills the view and stretches with it, so the text stays centred when the table changes
// the view's width.
KTWEvaluationNoMoreDataView::KTWEvaluationNoMoreDataView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(colorWithHexString("#f9f9f9"));
  auto label = KTWUtilities::labelWithText("已显示全部", 14, "e9e9e9");
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFrame(bounds());
  label->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(label);
}

// ---- Rows ----

KTWEvaluationMadeEvaluationTableViewCell::KTWEvaluationMadeEvaluationTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  evaluationTimeTextLabel_ = KTWUtilities::labelWithText("发起任务时间：", 14, "999999");
  evaluationTimeLabel_ = KTWUtilities::labelWithFont(14, "999999");
  evaluationContentLabel_ = KTWUtilities::labelWithFont(17, "333333");
  evaluationEndTimeBg_ = KTWUtilities::viewWithBgColor("f8afc7", 10);
  evaluationEndTimeLabel_ = KTWUtilities::labelWithFont(14, "ffffff");
  content.addSubview(evaluationTimeTextLabel_);
  content.addSubview(evaluationTimeLabel_);
  content.addSubview(evaluationContentLabel_);
  content.addSubview(evaluationEndTimeBg_);
  evaluationEndTimeBg_->addSubview(evaluationEndTimeLabel_);
  // First link of the vertical chain: top edge, caption, name, badge, bottom edge. The rows use
  // automatic heights, so each link must stay; without one the content no longer determines the
  // row's height.
  pinLabel(content, *evaluationTimeTextLabel_, scaled(20), scaled(10));
  ui::constrain(*evaluationTimeLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationTimeTextLabel_, ui::LayoutAttribute::Right);
    m.centerY().equalTo(*evaluationTimeTextLabel_);
  });
  // The name is held to the left and only limited on the right, so a short one keeps its own width
  // and a long one ends 10 before the row's edge.
  ui::constrain(*evaluationContentLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.right().lessThanOrEqualTo(content).offset(-scaled(10));
    m.top().equalTo(*evaluationTimeTextLabel_, ui::LayoutAttribute::Bottom).offset(scaled(15));
  });
  // No width or height is given here: the badge takes its size from the label inside it, and its
  // bottom closes the row's vertical chain.
  ui::constrain(*evaluationEndTimeBg_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationContentLabel_);
    m.top().equalTo(*evaluationContentLabel_, ui::LayoutAttribute::Bottom).offset(scaled(10));
    m.bottom().equalTo(content).offset(-scaled(15)).priority(kRowBottomPriority);
  });
  // These insets size the badge around its text. On a 375-wide screen a text of 100 by 17 gives a
  // badge of 124 by 23.
  ui::constrain(*evaluationEndTimeLabel_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*evaluationEndTimeBg_).offset(scaled(3));
    m.bottom().equalTo(*evaluationEndTimeBg_).offset(-scaled(3));
    m.left().equalTo(*evaluationEndTimeBg_).offset(scaled(12));
    m.right().equalTo(*evaluationEndTimeBg_).offset(-scaled(12));
  });
}

// Sets texts only and leaves the badge's colours and font as the constructor made them. A cell
// that has been through setTask keeps that look, so one table should not mix the two kinds of row.
void KTWEvaluationMadeEvaluationTableViewCell::setMade(const KTWEvaluationMadeModel& model) {
  evaluationTimeLabel_->setText(model.evaluationTime);
  evaluationContentLabel_->setText(model.evaluationName);
  evaluationEndTimeLabel_->setText("评价时间：" + (model.evalTime.empty() ? std::string("未知") : model.evalTime));
}

// Reuses the same row for a task: the badge shows progress instead of a time, for example "完成人数
// 3/8" for counts "3" and "8", and gets its own colours and larger font. The counts are joined as
// text, so whatever the model holds is shown unchanged.
void KTWEvaluationMadeEvaluationTableViewCell::setTask(const KTWEvaluationTaskListModel& task) {
  evaluationTimeLabel_->setText(task.startDate);
  evaluationContentLabel_->setText(task.evaluateName);
  evaluationEndTimeLabel_->setText("完成人数 " + task.doneEvalCount + "/" + task.totalEvalCount);
  evaluationEndTimeLabel_->setTextColor(colorWithHexString("#333333"));
  evaluationEndTimeLabel_->setFont(ui::Font::systemFont(scaled(15)));
  evaluationEndTimeBg_->setBackgroundColor(colorWithHexString("#ebc12a"));
}

KTWEvaluationMadeResultTableViewCell::KTWEvaluationMadeResultTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  evaluationMadeResuleAvatar_ = std::make_shared<ui::ImageView>(subAppImage("EvaluationAvatar"));
  // Half the 42-wide side set below, which makes the avatar a circle; the two numbers must change
  // together. Clipping is what cuts the image to that shape.
  evaluationMadeResuleAvatar_->setCornerRadius(scaled(21));
  evaluationMadeResuleAvatar_->setClipsToBounds(true);
  evaluationMadeResultNameLabel_ = KTWUtilities::labelWithFont(18, "333333");
  evaluationMadeResultNumberLabel_ = KTWUtilities::labelWithFont(18, "333333");
  evaluationMadeResultPositionLabel_ = KTWUtilities::labelWithFont(16, "999999");
  evaluationMadeResultScoreLabel_ = KTWUtilities::labelWithFont(26, "e4457d");
  evaluationMadeResultScoreLabel_->setFont(ui::Font::boldSystemFont(scaled(26)));
  evaluationMadeResultTinyScoreLabel_ = KTWUtilities::labelWithFont(15, "666666");
  evaluationMadeResultStar_ = std::make_shared<KTWShowStar>();
  evaluationMadeResultContentLabel_ = KTWUtilities::labelWithFont(16, "999999");
  evaluationMadeResultContentLabel_->setNumberOfLines(0);
  evaluationMadeResultContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  strip_ = KTWUtilities::viewWithBgColor("f9f9f9");
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           evaluationMadeResuleAvatar_, evaluationMadeResultNameLabel_, evaluationMadeResultNumberLabel_,
           evaluationMadeResultPositionLabel_, evaluationMadeResultScoreLabel_, evaluationMadeResultTinyScoreLabel_,
           evaluationMadeResultStar_, evaluationMadeResultContentLabel_, strip_}) {
    content.addSubview(v);
  }
  ui::constrain(*evaluationMadeResuleAvatar_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.top().equalTo(content).offset(scaled(20));
    m.width().equalTo(scaled(42));
    m.height().equalTo(scaled(42));
  });
  ui::constrain(*evaluationMadeResultNameLabel_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*evaluationMadeResuleAvatar_);
    m.left().equalTo(*evaluationMadeResuleAvatar_, ui::LayoutAttribute::Right).offset(scaled(5));
  });
  ui::constrain(*evaluationMadeResultNumberLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationMadeResultNameLabel_, ui::LayoutAttribute::Right).offset(scaled(5));
    m.centerY().equalTo(*evaluationMadeResultNameLabel_);
  });
  ui::constrain(*evaluationMadeResultPositionLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationMadeResultNameLabel_);
    m.top().equalTo(*evaluationMadeResultNameLabel_, ui::LayoutAttribute::Bottom).offset(scaled(10));
  });
  // The large score ends level with the avatar, and its right edge also serves as the right limit
  // of the comment text further down.
  ui::constrain(*evaluationMadeResultScoreLabel_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(10));
    m.bottom().equalTo(*evaluationMadeResuleAvatar_);
  });
  ui::constrain(*evaluationMadeResultTinyScoreLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationMadeResuleAvatar_);
    m.top().equalTo(*evaluationMadeResuleAvatar_, ui::LayoutAttribute::Bottom).offset(scaled(24));
  });
  // The stars start at the avatar's right edge, not after the small score, so they line up from
  // row to row whether that score reads "5 分" or "10 分".
  ui::constrain(*evaluationMadeResultStar_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationMadeResuleAvatar_, ui::LayoutAttribute::Right);
    m.centerY().equalTo(*evaluationMadeResultTinyScoreLabel_);
    m.width().equalTo(scaled(100));
    m.height().equalTo(scaled(18));
  });
  // Both side edges are fixed, which gives the wrapping text a definite width; its height then
  // follows from the number of lines and pushes the strip down.
  ui::constrain(*evaluationMadeResultContentLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationMadeResuleAvatar_);
    m.right().equalTo(*evaluationMadeResultScoreLabel_);
    m.top().equalTo(*evaluationMadeResultStar_, ui::LayoutAttribute::Bottom).offset(scaled(10));
  });
  // The strip is the gap between people, as this table draws no separators. It also ends the
  // vertical chain that gives the row its height, so it must stay tied to the content's bottom.
  ui::constrain(*strip_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.top().equalTo(*evaluationMadeResultContentLabel_, ui::LayoutAttribute::Bottom).offset(scaled(20));
    m.height().equalTo(scaled(10));
    m.bottom().equalTo(content).priority(kRowBottomPriority);
  });
}

// Writes each label and the stars on both paths, because cells are reused and would otherwise show
// part of the person they held before.
void KTWEvaluationMadeResultTableViewCell::setRow(const KTWEvaluationMadeDetailProcessModel& row) {
  evaluationMadeResultNameLabel_->setText(row.byEvaluationName);
  evaluationMadeResultNumberLabel_->setText("(" + row.byEvaluationJobNO + ")");
  evaluationMadeResultPositionLabel_->setText(row.byEvaluationPosition);
  evaluationMadeResultContentLabel_->setText(row.byEvaluationContent);
  // No score yet: the unit stands alone, which tells it apart from a real zero ("0.0 分"), and the
  // stars are cleared explicitly so that a reused cell does not keep old ones.
  if (row.byEvaluationScore.empty()) {
    evaluationMadeResultScoreLabel_->setText("分");
    evaluationMadeResultTinyScoreLabel_->setText("分");
    setStarNumWith(0);
    return;
  }
  char text[48];
  // Read as a double here, unlike the obtained list's float, so borderline scores can round
  // differently: "0.45" gives 0.5 in this row.
  std::snprintf(text, sizeof text, "%.1f 分", std::atof(row.byEvaluationScore.c_str()));
  evaluationMadeResultScoreLabel_->setText(text);
  // The small score and the stars share this one whole number, so they always agree with each
  // other, while the large score keeps its decimal.
  const std::int64_t whole = evaluationScoreValue(row.byEvaluationScore);
  evaluationMadeResultTinyScoreLabel_->setText(std::to_string(whole) + " 分");
  setStarNumWith(whole);
}

void KTWEvaluationMadeResultTableViewCell::setStarNumWith(std::int64_t n) {
  evaluationMadeResultStar_->showWithStarNum(n);
  setNeedsLayout();
}

KTWEvaluationObtainedEvaluationTableViewCell::KTWEvaluationObtainedEvaluationTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  ui::View& content = contentView();
  evaluationTimeTextLabel_ = KTWUtilities::labelWithText("发起任务时间：", 14, "999999");
  evaluationTimeLabel_ = KTWUtilities::labelWithFont(14, "999999");
  evaluationPersonTextLabel_ = KTWUtilities::labelWithText("发起人：", 14, "999999");
  evaluationPersonLabel_ = KTWUtilities::labelWithFont(14, "999999");
  evaluationContentLabel_ = KTWUtilities::labelWithFont(17, "333333");
  evaluationScoreLabel_ = KTWUtilities::labelWithFont(26, "e4457d");
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           evaluationTimeTextLabel_, evaluationTimeLabel_, evaluationPersonTextLabel_, evaluationPersonLabel_,
           evaluationContentLabel_, evaluationScoreLabel_}) {
    content.addSubview(v);
  }
  pinLabel(content, *evaluationTimeTextLabel_, scaled(20), scaled(10));
  ui::constrain(*evaluationTimeLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationTimeTextLabel_, ui::LayoutAttribute::Right);
    m.centerY().equalTo(*evaluationTimeTextLabel_);
  });
  // The caption follows the time label's right edge, so the line flows from left to right and
  // shifts with the length of the date. All four labels share the first one's centre line.
  ui::constrain(*evaluationPersonTextLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationTimeLabel_, ui::LayoutAttribute::Right).offset(scaled(10));
    m.centerY().equalTo(*evaluationTimeTextLabel_);
  });
  ui::constrain(*evaluationPersonLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*evaluationPersonTextLabel_, ui::LayoutAttribute::Right);
    m.centerY().equalTo(*evaluationTimeTextLabel_);
  });
  // The name closes the vertical chain from caption to bottom edge; the score beside it only
  // aligns to it and has no part in the row's height.
  ui::constrain(*evaluationContentLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.top().equalTo(*evaluationTimeTextLabel_, ui::LayoutAttribute::Bottom).offset(scaled(15));
    m.bottom().equalTo(content).offset(-scaled(15)).priority(kRowBottomPriority);
  });
  ui::constrain(*evaluationScoreLabel_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(10));
    m.bottom().equalTo(*evaluationContentLabel_);
  });
}

// The name of the person evaluated is wrapped into a title, so "A" reads "对A等人的评价". didSelectRow
// builds the same words for the detail screen's title; change both together.
void KTWEvaluationObtainedEvaluationTableViewCell::setObtained(const KTWEvaluationObtainedModel& model) {
  evaluationTimeLabel_->setText(model.evaluateDate);
  evaluationPersonLabel_->setText(model.evaluatePerson);
  evaluationContentLabel_->setText("对" + model.evaluatedPerson + "等人的评价");
  evaluationScoreLabel_->setText(tenthsOf(model.evaluateScore));
}

// ---- Paging ----

void KTWEvaluationPagedListViewController::listUIConfig(const std::string& title, const char* reuseIdentifier,
                                                        std::function<std::shared_ptr<ui::TableViewCell>()> cell) {
  // Called once by each subclass from viewDidLoad, after the base class's own. It creates the
  // table, header and footer that the later methods use without a null check, so it has to run
  // before the first appearance.
  setNaviTitle(title);
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setEstimatedRowHeight(scaled(50));
  // The factory must build the class that the subclass's cellForRow casts to: that cast is static,
  // so a wrong type under this identifier would go unnoticed until its members are used.
  table_->registerClass(reuseIdentifier, std::move(cell));
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
  const double w = ui::Screen::bounds().width();
  // Placed at minus its own height, just above the first row, so it is out of sight until the list
  // is pulled down.
  header_ = std::make_shared<ui::PullRefreshHeader>(
      ui::Rect(0, -ui::PullRefreshHeader::kHeight, w, ui::PullRefreshHeader::kHeight));
  header_->setStatusTexts("下拉可刷新数据", "松开加载数据", "正在获取数据");
  header_->setDelegate(sharedAs<ui::PullRefreshHeaderDelegate>());
  table_->addSubview(header_);
  // Below the content (and any footer view), seen only when pulled past it.
  footer_ = std::make_shared<ui::LoadMoreFooter>(w);
  footer_->setTitle("上拉可加载数据");
  table_->addSubview(footer_);
}

// Returning from a pushed screen also starts again at the first page, so pages loaded further down
// are dropped once the reply arrives and have to be scrolled for again.
void KTWEvaluationPagedListViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  requestWithType(0, 0);
}

// The type of the table's footer view is the state; there is no separate flag. The plain view that
// replaces it on a reload, or no footer view at all, answers false.
bool KTWEvaluationPagedListViewController::showsNoMoreData() const {
  return dynamic_cast<KTWEvaluationNoMoreDataView*>(table_->tableFooterView().get()) != nullptr;
}

double KTWEvaluationPagedListViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ui::kAutomaticRowHeight;
}

// begin is the offset to ask from: 0 for an appearance or a pull, begin_ for a further page. Each
// kind ends in the same reply handler, which is where paging state changes.
void KTWEvaluationPagedListViewController::requestWithType(int kind, std::int64_t begin) {
  // Only an appearance shows the loading overlay, since a pull and a further page have the header
  // or footer to show progress. The reply ends loading for each kind.
  if (kind == 0) beginLoading(*view());
  auto self = sharedAs<KTWEvaluationPagedListViewController>();
  // The reply is applied even after the screen has gone, as it holds it.
  requestPage(kind, begin, [self, kind](std::optional<std::pair<std::size_t, std::size_t>> counts,
                                        std::optional<StaffApiError> error) {
    endLoading(*self->view());
    ui::TableView& table = *self->table_;
    const double w = ui::Screen::bounds().width();
    auto noMore = [w] { return std::make_shared<KTWEvaluationNoMoreDataView>(ui::Rect(0, 0, w, KTWEvaluationNoMoreDataView::kHeight)); };
    // On failure the rows, begin_ and the footer view stay as they were, so the same page can be
    // asked for again. Without an error the counts must be present, as they are read unchecked
    // below.
    if (error) {
      tipEvaluationFailure(*error);
    } else if (kind == 1) {
      // An empty further page means the end of the list: the footer view says so, with no toast.
      // The first count is the rows kept, the second the rows received.
      if (counts->first == 0) table.setTableFooterView(noMore());
      // Advances by rows received, not rows kept, because the offset counts the server's rows. If
      // 10 arrive at offset 20 and 8 are kept, the next request starts at 30; counting the 8 would
      // fetch two rows again.
      self->begin_ += static_cast<std::int64_t>(counts->second);
    } else {
      // A list loaded before may still carry the end-of-list view, so a fresh first page swaps it
      // for an empty one. It must come before the checks below, which may put the end view back.
      if (self->begin_ > 0) table.setTableFooterView(std::make_shared<ui::View>());
      if (counts->first == 0) {
        // An empty first page gets a toast and no end-of-list view, as there is nothing above it
        // to end.
        ktwTip(kNoData);
      } else if (counts->second < kPageSize) {
        // A first page shorter than the page size is already the last one. Received rows are
        // compared, so a full page from which some rows were left out does not count as the end.
        table.setTableFooterView(noMore());
      }
      // Set rather than added, because the subclass has just replaced its entries with this first
      // page.
      self->begin_ = static_cast<std::int64_t>(counts->second);
    }
    // The subclass has changed its entries by now, so the table has to be reloaded before the
    // footer is placed by the new content height.
    if (!error) table.reloadData();
    self->placeFooter();
    // After the table's reload has been laid out.
    platform::RunLoop::main().post([self, kind] { self->endRefreshing(kind); });
  });
}

// Runs after failures too, so neither indicator can be left spinning. An appearance takes the
// footer branch along with a further page; only a pull concerns the header.
void KTWEvaluationPagedListViewController::endRefreshing(int kind) {
  if (kind == 2) {
    refreshing_ = false;
    header_->scrollViewDataSourceDidFinishedLoading(*table_);
  } else {
    footer_->endLoading();
    footer_->setTitle("上拉可加载数据");
  }
}

void KTWEvaluationPagedListViewController::placeFooter() {
  // Brings the content size up to date first. Straight after a reload it could still be the old
  // height, which would put the footer among the rows or far below them.
  table_->layoutIfNeeded();
  footer_->setFrame(ui::Rect(0, table_->contentSize().height, table_->bounds().width(), ui::LoadMoreFooter::kHeight));
}

// Places the footer again on each scroll, because automatic row heights start from an estimate and
// the end of the content can move as rows are measured.
void KTWEvaluationPagedListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  header_->scrollViewDidScroll(scrollView);
  placeFooter();
  const double pulled = ui::LoadMoreFooter::pullDistance(scrollView);
  // Skipped while loading, or the next scroll step would overwrite the fetching text. A positive
  // distance means the list is pulled past its end, where letting go loads more.
  if (!footer_->isLoading()) footer_->setTitle(pulled > 0 ? "松开加载数据" : "上拉可加载数据");
  // The footer belongs to this screen and is given the callback, so the callback holds the screen
  // weakly; a strong reference could keep the two alive together.
  std::weak_ptr<KTWEvaluationPagedListViewController> weak = sharedAs<KTWEvaluationPagedListViewController>();
  if (footer_->scrollViewDidScroll(scrollView, true, [weak] {
        if (auto self = weak.lock()) self->requestWithType(1, std::max<std::int64_t>(0, self->begin_));
      })) {
    // Set after the pull text above, so that when the footer reports a load this wording is the
    // one that stays. endRefreshing puts the resting text back.
    footer_->setTitle("正在获取数据");
  }
}

void KTWEvaluationPagedListViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  header_->scrollViewDidEndDragging(scrollView);
}

void KTWEvaluationPagedListViewController::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeader&) {
  // Stays true until endRefreshing runs for kind 2, which is posted after both success and
  // failure.
  refreshing_ = true;
  requestWithType(2, 0);
}

// ---- Made evaluations ----

void KTWEvaluationMadeEvaluationViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  listUIConfig("我做出的评价", KTWEvaluationMadeEvaluationTableViewCell::kReuseIdentifier,
               [] { return std::make_shared<KTWEvaluationMadeEvaluationTableViewCell>(); });
}

// Changes entries_ first and calls done second, because done reloads the table from entries_. Any
// subclass of the paging base has to keep that order.
void KTWEvaluationMadeEvaluationViewController::requestPage(int kind, std::int64_t begin, PageHandler done) {
  auto self = sharedAs<KTWEvaluationMadeEvaluationViewController>();
  KTWNetManager::shareManager().request_Evaluation_MadeEvaluationByBegin(
      static_cast<int>(begin), [self, kind, done](std::optional<KTWEvaluationMadePage> page,
                                                  std::optional<StaffApiError> error) {
        // Leaves before entries_ is touched, so a failed refresh keeps the rows already on screen.
        if (!page) return done(std::nullopt, error);
        // Cleared when the reply arrives, not when the request is sent, so the table goes on
        // showing the old rows while it waits.
        if (kind != 1) self->entries_.clear();
        self->entries_.insert(self->entries_.end(), page->rows.begin(), page->rows.end());
        // The two counts can differ here: rows is what the list keeps, received is what the base
        // uses for the offset and the end of the list.
        done(std::make_pair(page->rows.size(), page->received), std::nullopt);
      });
}

std::size_t KTWEvaluationMadeEvaluationViewController::numberOfRows(ui::TableView&, std::size_t) {
  return entries_.size();
}

std::shared_ptr<ui::TableViewCell> KTWEvaluationMadeEvaluationViewController::cellForRow(ui::TableView& table,
                                                                                         ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationMadeEvaluationTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationMadeEvaluationTableViewCell::kReuseIdentifier));
  cell->setMade(entries_[indexPath.row]);
  return cell;
}

void KTWEvaluationMadeEvaluationViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // The index is checked again because entries_ can be replaced by a shorter first page; without a
  // navigation controller there is nowhere to push.
  if (indexPath.row >= entries_.size() || !navigationController()) return;
  navigationController()->pushViewController(
      std::make_shared<KTWEvaluationMadeResultViewController>(entries_[indexPath.row].evaluateId), true);
}

// ---- The result ----

KTWEvaluationMadeResultViewController::KTWEvaluationMadeResultViewController(std::string evaluateID,
                                                                             std::string needBack)
    : evaluateID_(std::move(evaluateID)), needBack_(std::move(needBack)) {}

void KTWEvaluationMadeResultViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle("评价结果");
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setEstimatedRowHeight(scaled(50));
  table_->registerClass(KTWEvaluationMadeResultTableViewCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWEvaluationMadeResultTableViewCell>(); });
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
  // Any text in needBack_, whatever it says, replaces the usual back button with one that calls
  // back() and can skip the screen below.
  if (!needBack_.empty()) {
    // The button hangs from this screen's own navigation item, so a strong reference in its tap
    // handler would form a cycle and keep the screen alive.
    std::weak_ptr<KTWEvaluationMadeResultViewController> weak = sharedAs<KTWEvaluationMadeResultViewController>();
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 100, 21));
    button->setTitle("返回");
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::systemFont(16));
    button->setImage(subAppImage("navigationBack"));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
    onTap(*button, [weak] {
      if (auto self = weak.lock()) self->back();
    });
    navigationItem().setLeftBarButtonItems({barSpacer(-6), barItemWithView(button)});
  }
}

// Asks at each appearance, without a loading overlay. The reply handler holds the screen, so a
// late reply still finds a valid table, and a failure leaves the earlier rows in place.
void KTWEvaluationMadeResultViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  auto self = sharedAs<KTWEvaluationMadeResultViewController>();
  KTWNetManager::shareManager().request_Evaluation_MadeEvaluationDetail(
      evaluateID_, [self](std::optional<std::vector<KTWEvaluationMadeDetailProcessModel>> rows,
                          std::optional<StaffApiError> error) {
        if (error) return tipEvaluationFailure(*error);
        self->rows_ = std::move(*rows);
        self->table_->reloadData();
      });
}

// Leaves the result together with the screen that opened it. With the stack [list, task, result]
// the size is 3, so the target is index 0, the list, and the task screen goes too.
void KTWEvaluationMadeResultViewController::back() {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // Two below: the screen under the one that pushed this; fewer, one back.
  if (stack.size() >= 3 && stack.back().get() == this) {
    nav->popToViewController(stack[stack.size() - 3].get(), true);
  } else {
    nav->popViewController(true);
  }
}

std::size_t KTWEvaluationMadeResultViewController::numberOfRows(ui::TableView&, std::size_t) { return rows_.size(); }

std::shared_ptr<ui::TableViewCell> KTWEvaluationMadeResultViewController::cellForRow(ui::TableView& table,
                                                                                     ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationMadeResultTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationMadeResultTableViewCell::kReuseIdentifier));
  cell->setRow(rows_[indexPath.row]);
  return cell;
}

double KTWEvaluationMadeResultViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ui::kAutomaticRowHeight;
}

// Uses the same limit of two rows as viewForHeader. The two must change together, or there would
// be an empty band or a header without room.
std::optional<double> KTWEvaluationMadeResultViewController::heightForHeader(ui::TableView&, std::size_t) {
  return rows_.size() < 2 ? 0 : scaled(30);
}

// The count is shown only for two people or more, for example "共 3 人" for three rows. It is built
// anew from rows_ on each call, so a reload is enough to update it.
std::shared_ptr<ui::View> KTWEvaluationMadeResultViewController::viewForHeader(ui::TableView&, std::size_t) {
  if (rows_.size() < 2) return nullptr;
  const double w = ui::Screen::bounds().width();
  auto header = KTWUtilities::viewWithBgColor("f9f9f9");
  header->setFrame(ui::Rect(0, 0, w, scaled(30)));
  auto label = KTWUtilities::labelWithText("共 " + std::to_string(rows_.size()) + " 人", 14, "333333");
  const ui::Size size = label->sizeThatFits({w, scaled(30)});
  // Centred by hand from the measured text: in a 30-high header a text 20 high starts at 5.
  label->setFrame(ui::Rect(scaled(10), (scaled(30) - size.height) / 2, size.width, size.height));
  header->addSubview(label);
  return header;
}

// ---- Obtained evaluations ----

void KTWEvaluationObtainedEvaluationViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  listUIConfig("我得到的评价", KTWEvaluationObtainedEvaluationTableViewCell::kReuseIdentifier,
               [] { return std::make_shared<KTWEvaluationObtainedEvaluationTableViewCell>(); });
}

// Follows the same order as the list of made evaluations: leave on failure, clear unless it is a
// further page, append, then report.
void KTWEvaluationObtainedEvaluationViewController::requestPage(int kind, std::int64_t begin, PageHandler done) {
  auto self = sharedAs<KTWEvaluationObtainedEvaluationViewController>();
  KTWNetManager::shareManager().request_Evaluation_ObtainedEvaluationByBegin(
      static_cast<int>(begin), [self, kind, done](std::optional<std::vector<KTWEvaluationObtainedModel>> page,
                                                  std::optional<StaffApiError> error) {
        if (!page) return done(std::nullopt, error);
        if (kind != 1) self->entries_.clear();
        self->entries_.insert(self->entries_.end(), page->begin(), page->end());
        // Each received row is kept, so one size serves as both counts.
        done(std::make_pair(page->size(), page->size()), std::nullopt);
      });
}

std::size_t KTWEvaluationObtainedEvaluationViewController::numberOfRows(ui::TableView&, std::size_t) {
  return entries_.size();
}

std::shared_ptr<ui::TableViewCell> KTWEvaluationObtainedEvaluationViewController::cellForRow(ui::TableView& table,
                                                                                             ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationObtainedEvaluationTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationObtainedEvaluationTableViewCell::kReuseIdentifier));
  cell->setObtained(entries_[indexPath.row]);
  return cell;
}

void KTWEvaluationObtainedEvaluationViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= entries_.size() || !navigationController()) return;
  const KTWEvaluationObtainedModel& entry = entries_[indexPath.row];
  // The title, id and score are taken by value, so the new screen keeps its own copies even when
  // this list reloads and replaces the entry. The score goes along because the detail request
  // supplies only the questions.
  navigationController()->pushViewController(
      std::make_shared<KTWEvaluationObtainedEvaluationDetailViewController>(
          "对" + entry.evaluatedPerson + "等人的评价", entry.evaluateId, entry.evaluateScore),
      true);
}

// ---- An obtained evaluation ----

KTWEvaluationObtainedEvaluationDetailViewController::KTWEvaluationObtainedEvaluationDetailViewController(
    std::string navigationTitle, std::string evaluateId, std::string evaluateScore)
    : navigationTitle_(std::move(navigationTitle)),
      evaluateId_(std::move(evaluateId)),
      evaluateScore_(std::move(evaluateScore)) {}

// The three create calls must all finish before the first layout pass, as layoutDetail uses their
// views without null checks. Their order is also the stacking order: the description panel is
// added last and lies over the middle bar's lower edge.
void KTWEvaluationObtainedEvaluationDetailViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  buttonTag_ = 0;
  showDetail_ = false;
  setNaviTitle(navigationTitle_);
  createTopView();
  createMiddleView();
  createQuestionDescripteView();
}

// Filled from the score the list passed in, so the bar is complete before any reply and a failed
// request does not affect it.
void KTWEvaluationObtainedEvaluationDetailViewController::createTopView() {
  topView_ = KTWUtilities::viewWithBgColor("ffffff");
  tinyScoreLabel_ = KTWUtilities::labelWithFont(15, "666666");
  star_ = std::make_shared<KTWShowStar>();
  bigScoreLabel_ = KTWUtilities::labelWithFont(26, "e4457d");
  topView_->addSubview(tinyScoreLabel_);
  topView_->addSubview(star_);
  topView_->addSubview(bigScoreLabel_);
  view()->addSubview(topView_);
  // The small label and the stars use the whole-number value, the big label the score's text as
  // received. Without a score the small label stays empty and no star is lit.
  if (!evaluateScore_.empty()) tinyScoreLabel_->setText(std::to_string(evaluationScoreValue(evaluateScore_)) + " 分");
  star_->showWithStarNum(evaluateScore_.empty() ? 0 : evaluationScoreValue(evaluateScore_));
  bigScoreLabel_->setText(evaluateScore_ + " 分");
}

void KTWEvaluationObtainedEvaluationDetailViewController::createMiddleView() {
  middleView_ = KTWUtilities::viewWithBgColor("ffffff");
  questionNumberLabel_ = KTWUtilities::labelWithText("题目", 17, "333333");
  questionContentLabel_ = KTWUtilities::labelWithFont(17, "333333");
  std::weak_ptr<KTWEvaluationObtainedEvaluationDetailViewController> weak =
      sharedAs<KTWEvaluationObtainedEvaluationDetailViewController>();
  showQuestionContentDescriptionBtn_ = KTWUtilities::buttonWithImage(subAppImage("EvaluationDownArrow"), [weak] {
    if (auto self = weak.lock()) self->showQuestionDescription();
  });
  // The right inset keeps the arrow at the left of a much wider tap area: at a width of 375 the
  // button is 105 wide and leaves 22 for the image.
  showQuestionContentDescriptionBtn_->setContentEdgeInsets(ui::EdgeInsets{0, 0, 0, 83});
  mediumScoreLabel_ = KTWUtilities::labelWithFont(17, "e4457d");
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           questionNumberLabel_, questionContentLabel_, showQuestionContentDescriptionBtn_, mediumScoreLabel_}) {
    middleView_->addSubview(v);
  }
  view()->addSubview(middleView_);
}

// Starts with no text, which layoutDetail treats as closed; the panel is never hidden or removed,
// only given text or emptied.
void KTWEvaluationObtainedEvaluationDetailViewController::createQuestionDescripteView() {
  questionDescriptionBgView_ = KTWUtilities::viewWithBgColor("ffffff");
  questionContentDescriptionLabel_ = KTWUtilities::labelWithFont(15, "666666");
  questionContentDescriptionLabel_->setNumberOfLines(0);
  questionContentDescriptionLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  questionDescriptionBgView_->addSubview(questionContentDescriptionLabel_);
  view()->addSubview(questionDescriptionBgView_);
}

void KTWEvaluationObtainedEvaluationDetailViewController::viewDidLayoutSubviews() {
  KTWRootViewController::viewDidLayoutSubviews();
  layoutDetail();
}

// Places everything by hand from top to bottom, each part from the frame of the one before, so the
// order of the steps matters. Runs on layout passes and whenever the question, the description or
// the radar changes.
void KTWEvaluationObtainedEvaluationDetailViewController::layoutDetail() {
  const double w = view()->bounds().width();
  const double h = view()->bounds().height();
  const double bar = scaled(49);
  // Returns the label's right edge, so that the next item in the bar can start there. It centres
  // by the parent's height, so the parent's frame must be set before the call.
  auto centreLeft = [&](ui::View& parent, ui::Label& label, double x) {
    const ui::Size s = label.sizeThatFits({w, bar});
    label.setFrame(ui::Rect(x, (parent.bounds().height() - s.height) / 2, s.width, s.height));
    return label.frame().maxX();
  };
  auto centreRight = [&](ui::View& parent, ui::Label& label) {
    const ui::Size s = label.sizeThatFits({w, bar});
    label.setFrame(ui::Rect(w - scaled(10) - s.width, (parent.bounds().height() - s.height) / 2, s.width, s.height));
  };
  topView_->setFrame(ui::Rect(0, 0, w, bar));
  // The stars follow the measured width of the small score plus a gap of 10, so here, unlike in
  // the result rows, they shift with the number's length.
  const double starX = centreLeft(*topView_, *tinyScoreLabel_, scaled(10)) + scaled(10);
  star_->setFrame(ui::Rect(starX, (bar - scaled(18)) / 2, scaled(100), scaled(18)));
  centreRight(*topView_, *bigScoreLabel_);

  middleView_->setFrame(ui::Rect(0, topView_->frame().maxY() + scaled(10), w, bar));
  const double numberEnd = centreLeft(*middleView_, *questionNumberLabel_, scaled(10));
  const double questionEnd = centreLeft(*middleView_, *questionContentLabel_, numberEnd);
  showQuestionContentDescriptionBtn_->setFrame(ui::Rect(questionEnd, 0, scaled(105), bar));
  centreRight(*middleView_, *mediumScoreLabel_);

  // Measured from the number label, not from the bar's bottom. At a width of 375 the bar starts at
  // 59; a label 20 high ends at 34.5 within it, so the panel starts at 103.5, over the last 4.5 of
  // a bar ending at 108.
  const double top = middleView_->frame().y() + questionNumberLabel_->frame().maxY() + scaled(10);
  // Empty text is given zero height outright instead of being measured, so a closed panel shrinks
  // to its 10 of padding and the radar moves up.
  const ui::Size text = questionContentDescriptionLabel_->text().empty()
                            ? ui::Size{0, 0}
                            : questionContentDescriptionLabel_->sizeThatFits({w - scaled(20), h});
  questionContentDescriptionLabel_->setFrame(ui::Rect(scaled(10), 0, w - scaled(20), text.height));
  questionDescriptionBgView_->setFrame(ui::Rect(0, top, w, text.height + scaled(10)));
  if (radar_) {
    const double radarTop = questionDescriptionBgView_->frame().maxY();
    // The radar takes whatever height is left below the panel. A long description can use it all
    // up, and the lower limit of 0 keeps the height from going negative. Until the first
    // successful reply there is no radar to place.
    radar_->setFrame(ui::Rect(scaled(10), radarTop, w - scaled(20), std::max(0.0, h - radarTop)));
  }
}

void KTWEvaluationObtainedEvaluationDetailViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  requestForObtainedEvaluationDetail();
}

// Runs at each appearance. A failed or empty reply leaves the questions and the radar of an
// earlier one on screen.
void KTWEvaluationObtainedEvaluationDetailViewController::requestForObtainedEvaluationDetail() {
  beginLoading(*view());
  auto self = sharedAs<KTWEvaluationObtainedEvaluationDetailViewController>();
  KTWNetManager::shareManager().request_Evaluation_ObtainedEvaluationDetailByID(
      evaluateId_, [self](std::optional<std::vector<KTWEvaluationObtainedDetailModel>> questions,
                          std::optional<StaffApiError> error) {
        endLoading(*self->view());
        if (error) return;  // the request layer has told what it tells
        if (questions->empty()) return (void)ktwTip("暂无详细数据");
        self->radarDataArray_ = std::move(*questions);
        // The data must be stored first, since both this call and the selection after it read
        // radarDataArray_. Each successful load therefore goes back to the first question, while
        // an opened description stays open.
        self->createRadarViewWithArray();
        self->radarButtonClick(0);
      });
}

void KTWEvaluationObtainedEvaluationDetailViewController::createRadarViewWithArray() {
  // A new radar is built for each load, so the old one has to leave the view first; otherwise they
  // would pile up with each appearance.
  if (radar_) radar_->removeFromSuperview();
  radar_ = std::make_shared<KTWEvaluationRadar>();
  radar_->setDelegate(sharedAs<KTWEvaluationRadarDelegate>());
  view()->addSubview(radar_);
  std::vector<std::string> scores;
  // A question without a score still adds a "0", so scores and questions keep the same positions
  // and an index into one fits the other.
  for (const auto& q : radarDataArray_) scores.push_back(q.avgScore.empty() ? "0" : q.avgScore);
  radar_->setArray(std::move(scores));
  // The new radar has no frame yet, and adding it here lets it take its place without waiting for
  // the next layout pass.
  layoutDetail();
}

// Makes one question current and updates the middle bar and the description together. It is called
// for the first question after each load and as the radar's delegate method.
void KTWEvaluationObtainedEvaluationDetailViewController::radarButtonClick(std::int64_t index) {
  // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
  // This check also keeps buttonTag_ from ever being negative, which the description lookup relies
  // on.
  if (index < 0 || static_cast<std::size_t>(index) >= radarDataArray_.size()) return;
  buttonTag_ = index;
  const KTWEvaluationObtainedDetailModel& q = radarDataArray_[static_cast<std::size_t>(index)];
  // Questions are numbered from 1 on screen: index 0 gives "  1:  " and the name. The leading
  // spaces separate it from the caption, which ends exactly where this label begins.
  questionContentLabel_->setText("  " + std::to_string(index + 1) + ":  " + q.questioname);
  mediumScoreLabel_->setText(std::to_string(evaluationScoreValue(q.avgScore)) + " 分");
  // Passes the current state on, so an open description switches to the new question's text and a
  // closed one stays closed.
  showQuestionContentDescriptionView(showDetail_);
}

// The button's selected state is the switch, and showDetail_ copies it so that radarButtonClick
// can use it when another question is chosen.
void KTWEvaluationObtainedEvaluationDetailViewController::showQuestionDescription() {
  ui::Button& button = *showQuestionContentDescriptionBtn_;
  button.setSelected(!button.isSelected());
  showDetail_ = button.isSelected();
  if (showDetail_) {
    // The up arrow is set for the selected state alone, so the down arrow remains the image for
    // the normal state and returns when the button is deselected.
    button.setImage(subAppImage("EvaluationUpArrow"), ui::kControlStateSelected);
  } else {
    button.setImage(subAppImage("EvaluationDownArrow"));
  }
  showQuestionContentDescriptionView(showDetail_);
}

// Opens or closes the panel purely through the label's text: an empty text makes layoutDetail give
// it no height.
void KTWEvaluationObtainedEvaluationDetailViewController::showQuestionContentDescriptionView(bool show) {
  std::string text;
  // The button can be tapped before any reply, when there are no questions and buttonTag_ is 0.
  // The text then stays empty, and the first question's description appears once loaded, as
  // showDetail_ is already true.
  if (show && static_cast<std::size_t>(buttonTag_) < radarDataArray_.size()) {
    const std::string& d = radarDataArray_[static_cast<std::size_t>(buttonTag_)].questiondescription;
    text = d.empty() ? "本题暂无描述" : d;
  }
  questionContentDescriptionLabel_->setText(text);
  // The text decides the panel's height and the radar's top edge, so both are placed again at
  // once.
  layoutDetail();
}

}  // namespace business
