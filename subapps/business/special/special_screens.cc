/*
 * Takes the user from counts of tasks per state, through lists of tasks, to one task's detail. On
 * the main page a tap on the top bar opens the tabbed, searchable list, and a tap on a state's row
 * opens the list of that state; both lists hand the tapped model to the detail page, which makes
 * no request of its own. Each request shows the loading sign, holds its controller weakly and
 * drops the sign before looking at the result. A failed reply leaves the page as it was, without a
 * message. The tables read their rows from members, so a change to those members has to be
 * followed by a reload.
 */
#include "subapps/business/special/special_screens.h"

#include <cmath>
#include <cstdlib>

#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/special/special_status.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using Attr = ui::LayoutAttribute;

namespace {

constexpr char kNoData[] = "暂无数据";

// As an integer value reads a text: a leading number, else 0.
std::int64_t integerOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A key the reply leaves out reads as "0", so its row still shows a number and the totals still
// add up. A key that is present gives its text as it stands, even when integerOf would read that
// text as 0.
std::string countOf(const Dictionary& counts, const char* key) {
  return counts.contains(key) ? counts.stringForKey(key) : std::string("0");
}

// The model is set before the push because the detail page builds its row count, rows and header
// from it. Without a navigation controller nothing is pushed and the new page is simply dropped.
void pushDetail(ui::ViewController& from, const KTWSpecialModel& model) {
  auto detail = std::make_shared<KTWSpecialDetailViewController>();
  detail->setModel(model);
  if (auto* nav = from.navigationController()) nav->pushViewController(detail, true);
}

std::shared_ptr<ui::TableViewCell> taskCell(ui::TableView& table, const char* reuseIdentifier,
                                            const KTWSpecialModel& model) {
  // The lists register no class for this identifier, so the queue may have nothing to give. The
  // cast then yields null, as it would for a cell of another class, and the next line makes a new
  // cell.
  auto cell = std::dynamic_pointer_cast<KTWSpecialTaskTableViewCell>(table.dequeueReusableCell(reuseIdentifier));
  if (!cell) cell = std::make_shared<KTWSpecialTaskTableViewCell>(reuseIdentifier);
  // Runs for new and reused cells alike; a reused one still carries the lines and badges of the
  // task it showed before.
  cell->setCellWithModel(model);
  return cell;
}

// An image of the sub-app, `w` × `h` design points.
std::shared_ptr<ui::ImageView> sizedImage(const char* name, double w, double h) {
  auto image = std::make_shared<ui::ImageView>(subAppImage(name));
  // The image fixes its own size here, so callers add only its position. Adding a width or height
  // there as well would compete with these constraints.
  ui::constrain(*image).make([&](ui::ConstraintMaker& m) {
    m.width().equalTo(scaled(w));
    m.height().equalTo(scaled(h));
  });
  return image;
}

}  // namespace

// Builds the detail's captions and values in display order. Nine rows are common to all states; a
// finished task gains its completion day and a late one its overdue days, so finished late gives
// 11. numberOfRows of the detail page holds these lengths in a table of its own, so a row added or
// removed here must be counted there too.
std::vector<std::pair<std::string, std::string>> specialDetailRows(const KTWSpecialModel& m) {
  const int state = getSpeailStatusWithModel(m);
  // The two flags overlap: a task finished late is both, and gets both optional rows.
  const bool finished = state == kSpecialFinished || state == kSpecialFinishedLate;
  const bool late = state == kSpecialExecutingLate || state == kSpecialOtherLate || state == kSpecialFinishedLate;
  std::vector<std::pair<std::string, std::string>> rows{{"专项名称：", m.taskname},
                                                        {"任务来源：", m.tasksource},
                                                        {"下达单位：", m.issuedunitname},
                                                        {"开始时间：", specialDay(m.startdate)}};
  // The report day, when the text begins with one (never a cut-off date).
  if (finished) rows.emplace_back("完成时间：", specialReportDay(m.rightReportTime).value_or("暂无"));
  rows.emplace_back("承接人：", m.receivename);
  rows.emplace_back("及时性得分：", m.firstreporttimescore + " 分");
  // Either branch adds exactly one row, so this choice changes the text but not the row count.
  if (finished) {
    rows.emplace_back("完成进度：", m.completeprogress + "%");
  } else {
    rows.emplace_back("质量得分：", m.firstreportscore + " 分");
  }
  rows.emplace_back("任务描述：", m.taskdesc);
  rows.emplace_back("附件名称：", "点击按钮查看附件名称");
  if (late) rows.emplace_back("超期时间：", "已超期 " + std::to_string(specialOverdueDays(m)) + " 天");
  return rows;
}

// ---- KTWSpecialMainViewController ----

KTWSpecialMainViewController::~KTWSpecialMainViewController() {
  // The leave is reported only if the enter was: a page created but released before its view
  // loaded sends neither.
  if (entered_) trackPageLeave(kModuleId);
}

void KTWSpecialMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // The top bar is built before the request starts; the number band and the table wait for a reply
  // that holds counts.
  sepcialMainVCUIConfig();
  requestForSpecialMain();
  trackPageEnter(kModuleId);
  entered_ = true;
}

void KTWSpecialMainViewController::sepcialMainVCUIConfig() {
  setNaviTitle("专项");
  createSpecialTopView();
}

void KTWSpecialMainViewController::createSpecialTopView() {
  topView_ = KTWUtilities::viewWithBgColor("ffffff");
  view()->addSubview(topView_);
  ui::constrain(*topView_).make([&](ui::ConstraintMaker& m) {
    // The bar fills the top scaled(40) of the view. The number band is placed by that same figure
    // and not by the bar's bottom edge, so the two heights must change together.
    m.top().equalTo(*view());
    m.left().equalTo(*view());
    m.right().equalTo(*view());
    m.height().equalTo(scaled(40));
  });
  auto icon = sizedImage("SpecialTask", 16, 16);
  auto title = KTWUtilities::labelWithText("专项任务", 14, "000000");
  auto arrow = sizedImage("SpecialShowAll", 7, 12);
  auto all = KTWUtilities::labelWithText("查看全部", 14, "cccccc");
  auto line = KTWUtilities::viewWithBgColor("e9e9e9");
  for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(icon), std::shared_ptr<ui::View>(title),
                                             std::shared_ptr<ui::View>(arrow), std::shared_ptr<ui::View>(all), line}) {
    topView_->addSubview(v);
  }
  ui::View& top = *topView_;
  // The row is chained from both ends: the icon hangs on the left edge and the title on the icon,
  // the arrow on the right edge and its text on the arrow. The two labels get no width here and
  // take it from their texts.
  ui::constrain(*icon).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(top).offset(scaled(10));
    m.centerY().equalTo(top);
  });
  ui::constrain(*title).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*icon, Attr::Right).offset(scaled(5));
    m.centerY().equalTo(top);
  });
  ui::constrain(*arrow).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(top).offset(-scaled(10));
    m.centerY().equalTo(top);
  });
  ui::constrain(*all).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*arrow, Attr::Left).offset(-scaled(10));
    m.centerY().equalTo(top);
  });
  ui::constrain(*line).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(top);
    m.right().equalTo(top);
    m.bottom().equalTo(top);
    // Left unscaled so that the line stays thin on wide screens.
    m.height().equalTo(0.5);
  });
  // The controller holds topView_, which holds the recognizer and its closure; a strong pointer in
  // the closure would close that ring and keep the page alive for good.
  std::weak_ptr<KTWSpecialMainViewController> weak = sharedAs<KTWSpecialMainViewController>();
  topView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->toSpecialTaskVC();
  }));
}

void KTWSpecialMainViewController::toSpecialTaskVC() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<KTWSpecialSelectViewController>(), true);
}

void KTWSpecialMainViewController::requestForSpecialMain() {
  beginLoading(*view());
  std::weak_ptr<KTWSpecialMainViewController> weak = sharedAs<KTWSpecialMainViewController>();
  KTWNetManager::shareManager().request_Special_MainWithBlock(
      [weak](std::optional<Dictionary> counts, std::optional<StaffApiError> error) {
        // The page may have been closed while the request ran; the reply is then dropped.
        auto self = weak.lock();
        if (!self) return;
        // Comes before the checks so that a failed or empty reply also takes the loading sign
        // away.
        endLoading(*self->view());
        // Without counts neither the band nor the table is made, and the page keeps just its top
        // bar.
        if (error || !counts || counts->empty()) return;
        // The order matters from here on: the counts are stored first because the totals and the
        // rows read them, the band is built before the table because the table hangs from its
        // bottom edge, and the reload comes last.
        self->ktwSpecialMainDataDic_ = std::move(*counts);
        self->createSpecialMiddleViewWithNumArr(getTaskDataArrWithDataDic(self->ktwSpecialMainDataDic_));
        self->createTableViewWithMidlle();
        self->ktwSpecialMainTableView_->reloadData();
      });
}

// Returns all, finished and unfinished, in the order of the boxes that show them. Unfinished is
// the sum over kStates and finished is the count under "ywc"; the total is computed and not read
// from the reply. If the states add up to 7 and "ywc" is "5", the result is {12, 5, 7}.
std::array<std::int64_t, 3> KTWSpecialMainViewController::getTaskDataArrWithDataDic(const Dictionary& counts) {
  std::int64_t unfinished = 0;
  for (const auto& [key, text] : kStates) unfinished += integerOf(countOf(counts, key));
  const std::int64_t finished = integerOf(countOf(counts, "ywc"));
  return {finished + unfinished, finished, unfinished};
}

// Builds the band anew from the numbers. It has no height of its own: each box is as tall as its
// number and title, and the margins of 25 above and 45 below stretch the band around them. The
// grey strip takes the last 10 of those 45, which leaves 35 of white under the titles.
void KTWSpecialMainViewController::createSpecialMiddleViewWithNumArr(const std::array<std::int64_t, 3>& numbers) {
  // A second call replaces the band; without this the old one would stay on the page beneath the
  // new one.
  if (middleView_) middleView_->removeFromSuperview();
  middleView_ = KTWUtilities::viewWithBgColor("ffffff");
  view()->addSubview(middleView_);
  ui::View& band = *middleView_;
  ui::constrain(band).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*view()).offset(scaled(40));
    m.left().equalTo(*view());
    m.right().equalTo(*view());
  });
  static constexpr struct {
    const char* title;
    const char* colour;
  } kBoxes[] = {{"全部专项", "028be6"}, {"完成专项", "29c480"}, {"未完成专项", "ed4646"}};
  ui::View* previous = nullptr;
  std::shared_ptr<ui::View> first;
  for (std::size_t i = 0; i < 3; ++i) {
    auto box = std::make_shared<ui::View>();
    band.addSubview(box);
    auto number = KTWUtilities::labelWithText(std::to_string(numbers[i]), 36, kBoxes[i].colour);
    number->setTextAlignment(ui::TextAlignment::Center);
    auto title = KTWUtilities::labelWithText(kBoxes[i].title, 15, "666666");
    title->setTextAlignment(ui::TextAlignment::Center);
    box->addSubview(number);
    box->addSubview(title);
    numberLabels_[i] = number;
    ui::constrain(*box).make([&](ui::ConstraintMaker& m) {
      m.top().equalTo(band).offset(scaled(25));
      m.bottom().equalTo(band).offset(-scaled(45));
      // Three equal columns without computing a width: the first box starts at the left edge, each
      // later one starts where the previous ends and copies the first one's width, and the last
      // also ends at the right edge. On a band 375 wide that gives 125 each.
      if (previous) {
        m.left().equalTo(*previous, Attr::Right);
        m.width().equalTo(*first);
      } else {
        m.left().equalTo(band);
      }
      if (i == 2) m.right().equalTo(band);
    });
    ui::constrain(*number).make([&](ui::ConstraintMaker& m) {
      m.top().equalTo(*box);
      m.centerX().equalTo(*box);
    });
    ui::constrain(*title).make([&](ui::ConstraintMaker& m) {
      m.top().equalTo(*number, Attr::Bottom).offset(scaled(4));
      m.centerX().equalTo(*box);
      // Tying the title's bottom to the box closes the chain from top to bottom; without it
      // neither the box nor the band would have a defined height.
      m.bottom().equalTo(*box);
    });
    // Set after the constraints, so the first box takes the branch that pins it to the left edge.
    if (!first) first = box;
    previous = box.get();
  }
  auto strip = KTWUtilities::viewWithBgColor("f9f9f9");
  band.addSubview(strip);
  ui::constrain(*strip).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(band);
    m.right().equalTo(band);
    m.bottom().equalTo(band);
    m.height().equalTo(scaled(10));
  });
}

void KTWSpecialMainViewController::createTableViewWithMidlle() {
  // The table is made once and kept, while the band above it may be replaced.
  if (!ktwSpecialMainTableView_) {
    ktwSpecialMainTableView_ =
        KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
    ktwSpecialMainTableView_->registerClass(KTWSpecialMainTableViewCell::kReuseIdentifier,
                                            [] { return std::make_shared<KTWSpecialMainTableViewCell>(); });
    view()->addSubview(ktwSpecialMainTableView_);
  }
  // Remade on each call, since the earlier top constraint refers to the band that was just
  // replaced.
  ui::constrain(*ktwSpecialMainTableView_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*middleView_, Attr::Bottom);
    m.left().equalTo(*view());
    m.right().equalTo(*view());
    m.bottom().equalTo(*view());
  });
}

std::size_t KTWSpecialMainViewController::numberOfRows(ui::TableView&, std::size_t) {
  // No counts means no rows, rather than a list of zeros.
  return ktwSpecialMainDataDic_.empty() ? 0 : kStates.size();
}

std::shared_ptr<ui::TableViewCell> KTWSpecialMainViewController::cellForRow(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
  // The static cast relies on the table having registered this class, and no other, under the
  // identifier. The result is used without a null check, so the registration must stay ahead of
  // the first reload.
  auto cell = std::static_pointer_cast<KTWSpecialMainTableViewCell>(
      table.dequeueReusableCell(KTWSpecialMainTableViewCell::kReuseIdentifier));
  // The first half of the pair is the key in the counts, the second the text shown.
  const auto& [key, text] = kStates.at(indexPath.row);
  cell->specialNameLabel().setText(text);
  cell->specialNumLabel().setText(countOf(ktwSpecialMainDataDic_, key));
  return cell;
}

double KTWSpecialMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return scaled(55); }

std::optional<double> KTWSpecialMainViewController::heightForHeader(ui::TableView&, std::size_t) {
  return scaled(40);
}

std::shared_ptr<ui::View> KTWSpecialMainViewController::viewForHeader(ui::TableView&, std::size_t) {
  auto header = KTWUtilities::viewWithBgColor("ffffff");
  auto icon = sizedImage("SpecialBang", 16, 16);
  auto title = KTWUtilities::labelWithText("未完成专项", 14, "000000");
  auto line = KTWUtilities::viewWithBgColor("e9e9e9");
  header->addSubview(icon);
  header->addSubview(title);
  header->addSubview(line);
  ui::constrain(*icon).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*header).offset(scaled(10));
    m.centerY().equalTo(*header);
  });
  ui::constrain(*title).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*icon, Attr::Right).offset(scaled(5));
    m.centerY().equalTo(*header);
  });
  ui::constrain(*line).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*header);
    m.right().equalTo(*header);
    m.bottom().equalTo(*header);
    // One unscaled point, unlike the 0.5 line under the top bar.
    m.height().equalTo(1);
  });
  return header;
}

void KTWSpecialMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= kStates.size()) return;
  auto list = std::make_shared<KTWSpecialTaskViewController>();
  // Title and type are set before the push because the list reads both as its view loads. The key
  // that found the row's count is also the type the list asks for.
  list->setNavi(kStates[indexPath.row].second);
  list->setSpecialType(kStates[indexPath.row].first);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

// ---- KTWSpecialSelectViewController ----

namespace {

constexpr const char* kTabTitles[] = {"全部专项", "完成专项", "未完成专项"};

}  // namespace

void KTWSpecialSelectViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // The views come before the request, whose reply indexes the three tables directly.
  ktwSpecialSelectVCUIConfig();
  requestForSpecialDetail();
}

void KTWSpecialSelectViewController::ktwSpecialSelectVCUIConfig() {
  setNaviTitle("专项任务");
  // The tabs and search bar must exist before the pager, which takes its top from the search bar's
  // lower edge.
  createTopView();
  createScrollwView();
}

void KTWSpecialSelectViewController::createTopView() {
  const double w = ui::Screen::bounds().width();
  const std::size_t n = std::size(kTabTitles);
  topView_ = KTWUtilities::viewWithBgColor("ffffff");
  topView_->setFrame(ui::Rect(0, 0, w, scaled(40)));
  topView_->setAutoresizingMask(ui::kFlexibleWidth);
  view()->addSubview(topView_);
  // The tabs' left edges mix a scaled margin with an unscaled 10, as drawn.
  const double k = (w - scaled(10)) / static_cast<double>(2 * n - 1);
  std::weak_ptr<KTWSpecialSelectViewController> weak = sharedAs<KTWSpecialSelectViewController>();
  for (std::size_t i = 0; i < n; ++i) {
    const int tag = static_cast<int>(i);
    // The tag is the tab's plain index, while the tables' tags start at kFirstTableTag; the two
    // are converted by adding or taking away that base.
    auto button = KTWUtilities::buttonWithTitle(kTabTitles[i], 14, "666666", "028be6", static_cast<unsigned>(i),
                                                [weak, tag] {
                                                  if (auto self = weak.lock()) self->selectVCTopButtonClick(tag);
                                                });
    // With a width of 375, where scaled() changes nothing, k is (375 - 10) / 5 = 73. The left
    // edges fall at 25, 151 and 277, and the last tab ends at 350, so both outer margins are 25.
    button->setFrame(ui::Rect(2.0 * static_cast<double>(i) * (k - 10) + scaled(25), 0, k, scaled(39)));
    button->setSelected(i == 0);
    topView_->addSubview(button);
    buttons_.push_back(button);
  }
  directionView_ = KTWUtilities::viewWithBgColor("028be6", 1);
  directionView_->setFrame(ui::Rect(0, scaled(38), scaled(70), scaled(2)));
  // Only the horizontal centre is taken from the first tab; the vertical one stays as the frame
  // set it, at the bar's lower edge. In the 375 example the centre lies at 61.5.
  directionView_->setCenter(ui::Point(buttons_[0]->center().x, directionView_->center().y));
  topView_->addSubview(directionView_);
  createSearchBarWithView(*topView_);
}

void KTWSpecialSelectViewController::createSearchBarWithView(ui::View& top) {
  // Reads the top bar's frame, which must therefore be set before this call. The bar spans
  // scaled(40) to scaled(90).
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, top.frame().maxY(), top.frame().width(), scaled(50)));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  searchBar_->setPlaceholder("搜索");
  searchBar_->setBarTintColor(colorWithHexString("#f9f9f9"));
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  view()->addSubview(searchBar_);
}

void KTWSpecialSelectViewController::createScrollwView() {
  scrollView_ = KTWUtilities::scrollwViewWithAgent(sharedAs<ui::ScrollViewDelegate>());
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(scrollView_);
  pagerContent_ = KTWUtilities::viewWithBgColor("ffffff");
  scrollView_->addSubview(pagerContent_);
  for (std::size_t i = 0; i < std::size(kTabTitles); ++i) {
    auto table =
        KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
    // The tag is how the shared data source and delegate methods tell the three tables apart,
    // through listOf.
    table->setTag(kFirstTableTag + static_cast<int>(i));
    table->setEstimatedRowHeight(scaled(50));
    pagerContent_->addSubview(table);
    tables_.push_back(table);
  }
  // Called directly so that the pager and its tables have frames at once, without waiting for the
  // next layout pass.
  viewDidLayoutSubviews();
}

void KTWSpecialSelectViewController::viewDidLayoutSubviews() {
  KTWRootViewController::viewDidLayoutSubviews();
  // A layout pass may come before the pager is made. Once scrollView_ is set, the search bar and
  // pagerContent_ are needed here too, though the content view is only created after it.
  if (!scrollView_) return;
  const ui::Rect bounds = view()->bounds();
  const double w = bounds.width();
  const double top = searchBar_->frame().maxY();
  // Held at 0 when the view is shorter than the tabs and search bar, so the tables never get a
  // negative height.
  const double h = std::max(0.0, bounds.height() - top);
  const ui::Rect pager(0, top, w, h);
  // Stops passes that change nothing. Without it each one would reset the offset below and pull
  // the pager back to its tab in the middle of a swipe.
  if (scrollView_->frame() == pager) return;
  scrollView_->setFrame(pager);
  pagerContent_->setFrame(ui::Rect(0, 0, w * static_cast<double>(tables_.size()), h));
  for (std::size_t i = 0; i < tables_.size(); ++i) tables_[i]->setFrame(ui::Rect(w * static_cast<double>(i), 0, w, h));
  scrollView_->setContentSize(ui::Size(pagerContent_->frame().width(), h));
  // Page offsets are multiples of the width, so a new width needs a new offset to keep the same
  // tab in view: the third tab moves from 750 at width 375 to 1624 at width 812.
  scrollView_->setContentOffset(ui::Point(w * static_cast<double>(tableViewTag_ - kFirstTableTag), 0));
}

void KTWSpecialSelectViewController::requestForSpecialDetail() {
  beginLoading(*view());
  std::weak_ptr<KTWSpecialSelectViewController> weak = sharedAs<KTWSpecialSelectViewController>();
  KTWNetManager::shareManager().request_Special_TaskDetailByType(
      "", [weak](std::optional<std::vector<KTWSpecialModel>> list, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        if (error || !list) return;
        // An empty list shows the tip and leaves the three lists as they are.
        if (list->empty()) {
          ktwTip(kNoData);
          return;
        }
        // The other two lists are cut from all_, so it is stored first. If a search is showing,
        // these reloads still draw the search results, because listOf puts them first.
        self->all_ = std::move(*list);
        self->tables_[0]->reloadData();
        self->finished_ = getFinishedWithArray(self->all_);
        if (!self->finished_.empty()) self->tables_[1]->reloadData();
        self->unfinished_ = getUNFinishedWithArray(self->all_);
        if (!self->unfinished_.empty()) self->tables_[2]->reloadData();
      });
}

std::vector<KTWSpecialModel> KTWSpecialSelectViewController::getFinishedWithArray(
    const std::vector<KTWSpecialModel>& all) {
  std::vector<KTWSpecialModel> out;
  for (const auto& task : all) {
    // The status is compared as text, so "04" or an empty status does not count as finished.
    if (task.status == "4") out.push_back(task);
  }
  return out;
}

// The exact opposite of the test for finished tasks: each task lands in one of the two lists, and
// both keep the order of the full one.
std::vector<KTWSpecialModel> KTWSpecialSelectViewController::getUNFinishedWithArray(
    const std::vector<KTWSpecialModel>& all) {
  std::vector<KTWSpecialModel> out;
  for (const auto& task : all) {
    if (task.status != "4") out.push_back(task);
  }
  return out;
}

// Search results win over the tag, so during a search all three tabs show the same list. The
// result refers to a member and changes with the next reply; callers use it at once and do not
// keep it.
const std::vector<KTWSpecialModel>& KTWSpecialSelectViewController::listOf(int tag) const {
  if (isSearch_) return search_;
  if (tag == kFirstTableTag + 1) return finished_;
  if (tag == kFirstTableTag + 2) return unfinished_;
  return all_;
}

// Only starts the scroll. The selected tab, the indicator and tableViewTag_ follow from
// scrollViewDidScroll as the offset moves.
void KTWSpecialSelectViewController::selectVCTopButtonClick(int tag) {
  const double w = scrollView_->bounds().width();
  scrollView_->setContentOffset(ui::Point(w * tag, 0), true);
}

void KTWSpecialSelectViewController::changeButtonSelectStatusWithTag(int tag) {
  for (const auto& button : buttons_) {
    if (static_cast<int>(button->tag()) == tag) {
      button->setSelected(true);
      changeDirectionViewXWithButton(*button);
    } else if (button->isSelected()) {
      button->setSelected(false);
    }
  }
}

void KTWSpecialSelectViewController::changeDirectionViewXWithButton(ui::Button& button) {
  // Records the page in view; viewDidLayoutSubviews uses it to restore the offset and reloadAll to
  // pick the first table.
  tableViewTag_ = kFirstTableTag + static_cast<int>(button.tag());
  const double x = button.center().x;
  // The animation holds the indicator weakly, so it does not keep the view alive once the page is
  // gone.
  std::weak_ptr<ui::View> indicator = directionView_;
  ui::animate(kIndicatorSeconds, [indicator, x] {
    if (auto v = indicator.lock()) v->setCenter(ui::Point(x, v->center().y));
  });
}

void KTWSpecialSelectViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Any scroll, of the pager or of a list, puts the keyboard away.
  searchBar_->resignFirstResponder();
  const double x = scrollView.contentOffset().x;
  const double w = scrollView_->bounds().width();
  // Only the pager moves sideways: the lists' vertical scrolls keep the tab.
  if (x > 0 && w > 0) changeButtonSelectStatusWithTag(static_cast<int>(std::lround(x / w)));
}

void KTWSpecialSelectViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
  // Asked for after the button is shown, and checked, since the bar may have none to give.
  if (auto* cancel = bar.cancelButton()) cancel->setTitle("取消");
}

void KTWSpecialSelectViewController::searchButtonClicked(ui::SearchBar& bar) {
  const std::string text = bar.text();
  // An empty search is ignored and leaves the current lists and mode alone.
  if (text.empty()) return;
  requestForSpecialSearchWithSearchText(text);
}

void KTWSpecialSelectViewController::requestForSpecialSearchWithSearchText(const std::string& text) {
  beginLoading(*view());
  std::weak_ptr<KTWSpecialSelectViewController> weak = sharedAs<KTWSpecialSelectViewController>();
  KTWNetManager::shareManager().request_Special_SearchBySearchText(
      text, [weak](std::optional<std::vector<KTWSpecialModel>> list, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        if (error || !list) return;
        // Results replace the earlier ones and switch every tab to them, which is why all tables
        // reload and not just the one in view.
        if (!list->empty()) {
          self->search_ = std::move(*list);
          self->isSearch_ = true;
          self->reloadAll();
          return;
        }
        ktwTip(kNoData);
        // Read before endSearch, which clears the flag. The lists need a reload only if they were
        // showing results; otherwise they already show the ordinary tasks.
        const bool was = self->isSearch_;
        self->endSearch();
        if (was) self->reloadAll();
      });
}

void KTWSpecialSelectViewController::cancelButtonClicked(ui::SearchBar&) {
  endSearch();
  reloadAll();
}

// Resets the bar and the flag but reloads nothing. Clearing the flag changes what listOf returns,
// so a caller that was showing results must reload the tables afterwards. search_ keeps its old
// tasks, which go unread until a new search fills it.
void KTWSpecialSelectViewController::endSearch() {
  searchBar_->setText("");
  isSearch_ = false;
  searchBar_->setShowsCancelButton(false, true);
  searchBar_->resignFirstResponder();
}

void KTWSpecialSelectViewController::reloadAll() {
  // The page in view first.
  const std::size_t current = static_cast<std::size_t>(tableViewTag_ - kFirstTableTag);
  // The subtraction is converted to unsigned, so a tag below the first table's would become a huge
  // index and fail this test; the loop below would then reload every table.
  if (current < tables_.size()) tables_[current]->reloadData();
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    if (i != current) tables_[i]->reloadData();
  }
}

std::size_t KTWSpecialSelectViewController::numberOfRows(ui::TableView& table, std::size_t) {
  return listOf(static_cast<int>(table.tag())).size();
}

std::shared_ptr<ui::TableViewCell> KTWSpecialSelectViewController::cellForRow(ui::TableView& table,
                                                                             ui::IndexPath indexPath) {
  // at() throws on a row beyond the list, so a list must not shrink without a reload.
  return taskCell(table, kReuseIdentifier, listOf(static_cast<int>(table.tag())).at(indexPath.row));
}

double KTWSpecialSelectViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

void KTWSpecialSelectViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  const auto& list = listOf(static_cast<int>(table.tag()));
  // The list is looked up again at the tap, and a row it no longer has opens nothing.
  if (indexPath.row < list.size()) pushDetail(*this, list[indexPath.row]);
}

// ---- KTWSpecialTaskViewController ----

void KTWSpecialTaskViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  ktwSpecialTaskUIConfig();
  requestForSpecialDetail();
}

void KTWSpecialTaskViewController::ktwSpecialTaskUIConfig() {
  // The title is read once here and the type once in the request, so both must be set before the
  // view loads.
  setNaviTitle(navi_);
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Just an estimate for rows not yet measured; the real height comes from the cell's own
  // constraints.
  table_->setEstimatedRowHeight(scaled(131));
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
}

void KTWSpecialTaskViewController::requestForSpecialDetail() {
  beginLoading(*view());
  std::weak_ptr<KTWSpecialTaskViewController> weak = sharedAs<KTWSpecialTaskViewController>();
  KTWNetManager::shareManager().request_Special_TaskDetailByType(
      specialType_, [weak](std::optional<std::vector<KTWSpecialModel>> list, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        if (error || !list) return;
        // The tip tells an empty state apart from a failed request, which shows nothing.
        if (list->empty()) {
          ktwTip(kNoData);
          return;
        }
        self->tasks_ = std::move(*list);
        self->table_->reloadData();
      });
}

std::size_t KTWSpecialTaskViewController::numberOfRows(ui::TableView&, std::size_t) { return tasks_.size(); }

std::shared_ptr<ui::TableViewCell> KTWSpecialTaskViewController::cellForRow(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
  return taskCell(table, kReuseIdentifier, tasks_.at(indexPath.row));
}

double KTWSpecialTaskViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

void KTWSpecialTaskViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row < tasks_.size()) pushDetail(*this, tasks_[indexPath.row]);
}

// ---- KTWSpecialDetailViewController ----

void KTWSpecialDetailViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // The rows come straight from model_, so the page is complete on its first pass and needs no
  // loading sign.
  ktwSpecialDetailVCUIConfig();
}

void KTWSpecialDetailViewController::ktwSpecialDetailVCUIConfig() {
  setNaviTitle("专项详情");
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setEstimatedRowHeight(46);
  // cellForRow casts what it dequeues to this class without a check, so this registration has to
  // stand.
  table_->registerClass(KTWSpecialDetailTableViewCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWSpecialDetailTableViewCell>(); });
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
}

std::size_t KTWSpecialDetailViewController::numberOfRows(ui::TableView&, std::size_t) {
  // Indexed by the task's state, so the entries follow the order of the state constants. Each must
  // equal the length of specialDetailRows for that state: 9, plus 1 if finished, plus 1 if late. A
  // new state needs an entry here, or the lookup runs past the end.
  static constexpr std::size_t kRows[] = {9, 10, 9, 10, 10, 11};
  return kRows[getSpeailStatusWithModel(model_)];
}

std::shared_ptr<ui::TableViewCell> KTWSpecialDetailViewController::cellForRow(ui::TableView& table,
                                                                             ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWSpecialDetailTableViewCell>(
      table.dequeueReusableCell(KTWSpecialDetailTableViewCell::kReuseIdentifier));
  // The whole list is built again for each cell, so specialDetailRows should stay cheap and free
  // of side effects.
  const auto rows = specialDetailRows(model_);
  // Guards against a count above that is larger than the list: the extra row comes out unfilled
  // instead of reading past the end.
  if (indexPath.row < rows.size()) {
    cell->setRow(rows[indexPath.row].first, rows[indexPath.row].second, indexPath.row == 0);
  }
  return cell;
}

double KTWSpecialDetailViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

std::optional<double> KTWSpecialDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  // The same figure sets the panel's frame in viewForHeader; the two must stay equal for the panel
  // to fill its header.
  return scaled(kHeaderHeight);
}

std::shared_ptr<ui::View> KTWSpecialDetailViewController::viewForHeader(ui::TableView&, std::size_t) {
  // A new panel is made each time the table asks, and it reads the task in its constructor. A
  // model set later shows up only when the header is requested again.
  return std::make_shared<KTWSpecialDetailStatusView>(
      ui::Rect(0, 0, ui::Screen::bounds().width(), scaled(kHeaderHeight)), model_);
}

}  // namespace business
