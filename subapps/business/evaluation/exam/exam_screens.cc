/*
 * Shows a staff member's appraisal for a period picked with a year button and a month button. Each
 * button opens a list in a shade over the screen; once both parts are picked, a request goes out
 * and the picks are cleared. The ranking is asked for first, and the position it names is then
 * used to ask for the detail, which fills three rows that can be opened. Both tables share this
 * controller as data source and delegate, so every table callback first checks which one is
 * calling. btnTag_ says which list the shade shows, and is negative until a button has been
 * tapped.
 */
#include "subapps/business/evaluation/exam/exam_screens.h"

#include <cstdlib>

#include "platform/application.h"
#include "platform/queue.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/records/staff_error_codes.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kNoData[] = "暂无数据";

// An error code the server sent, in the staff table's words (the request
// layer has already told time-outs and expired tokens).
void tipFailure(const std::optional<StaffApiError>& error) {
  if (error && !error->errorCode.empty()) ktwTip(VeskStaffErrorCode::errorWithErrorcode(error->code));
}

// Takes the digits up to the first other character: "12 月" gives 12, and a text that does not
// start with a digit gives an empty string.
std::string leadingNumber(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return text.substr(0, n);
}

}  // namespace

// Turns the two button texts into the request's fields. "2016年" with 上半年 gives 2016, half 0,
// byyear; with "3月" it gives 201603, no half, bymonth. A month text without a leading number
// counts as 0 and ends in 00.
ExaminePeriod examinePeriod(const std::string& year, const std::string& month) {
  const std::string y = leadingNumber(year);
  if (month == "上半年") return {y, "0", "byyear"};
  if (month == "下半年") return {y, "1", "byyear"};
  const int m = std::atoi(leadingNumber(month).c_str());
  // Months below ten get a leading zero, so the joined text has two month digits: 201603, not
  // 20163.
  return {y + (m < 10 ? "0" : "") + std::to_string(m), "", "bymonth"};
}

// ---- Period list row ----

KTWExamineMainTimeTableViewCell::KTWExamineMainTimeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      timeLabel_(KTWUtilities::labelWithFont(15, "666666")),
      checkMarkImage_(std::make_shared<ui::ImageView>(subAppImage("ExamineCheckMark"))) {
  contentView().addSubview(timeLabel_);
  contentView().addSubview(checkMarkImage_);
}

void KTWExamineMainTimeTableViewCell::layoutSubviews() {
  // The base layout runs first, since the content view's bounds are read right after it.
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const ui::Size text = timeLabel_->sizeThatFits({b.width(), b.height()});
  timeLabel_->setFrame(ui::Rect(scaled(15), (b.height() - text.height) / 2, b.width() / 2, text.height));
  checkMarkImage_->setFrame(
      ui::Rect(b.width() - scaled(15) - scaled(16), (b.height() - scaled(11)) / 2, scaled(16), scaled(11)));
}

// ---- The screen ----

KTWExamineMainViewController::~KTWExamineMainViewController() { trackPageLeave(kModuleId); }

void KTWExamineMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  examineMainVCUIConfig();
  // Sent once, on load; its counterpart is in the destructor. The tracked visit therefore lasts as
  // long as the controller does, including the time it is covered by another screen.
  trackPageEnter(kModuleId);
}

void KTWExamineMainViewController::examineMainVCUIConfig() {
  setNaviTitle("考 核");
  createExamineTopView();
}

// Fills a list the first time it is wanted and then keeps it, so the check marks set on it survive
// closing and reopening the shade. It returns the member itself, and callers change entries
// through it.
std::vector<KTWExamineTimeModel>& KTWExamineMainViewController::listFor(int tag) {
  auto& list = tag == 0 ? ktwExamineMainYearArr_ : ktwExamineMainMonthArr_;
  if (list.empty()) list = getExamineTime(tag == 0 ? 4 : 1);
  return list;
}

// Unlike listFor this fills nothing, so the list must have been fetched before the table reads it.
// Before the first tap there is no current list, and the table gets no rows.
const std::vector<KTWExamineTimeModel>& KTWExamineMainViewController::shownTimes() const {
  static const std::vector<KTWExamineTimeModel> none;
  if (btnTag_ < 0) return none;
  return btnTag_ == 0 ? ktwExamineMainYearArr_ : ktwExamineMainMonthArr_;
}

void KTWExamineMainViewController::createExamineTopView() {
  const double w = ui::Screen::bounds().width();
  ktwExamineTopView_ = KTWUtilities::viewWithBgColor("ffffff");
  ktwExamineTopView_->setFrame(ui::Rect(0, 0, w, scaled(50)));
  view()->addSubview(ktwExamineTopView_);
  auto strip = KTWUtilities::viewWithBgColor("f9f9f9");
  strip->setFrame(ui::Rect(0, scaled(40), w, scaled(10)));
  ktwExamineTopView_->addSubview(strip);

  std::weak_ptr<KTWExamineMainViewController> weak = sharedAs<KTWExamineMainViewController>();
  // Needs at least one year entry and three month entries: the year button starts with the first,
  // the month button with the third.
  const std::string titles[2] = {listFor(0).front().time, listFor(1)[2].time};
  double titleWidth[2] = {0, 0};
  for (int tag = 0; tag < 2; ++tag) {
    auto button = KTWUtilities::buttonWithTitle(titles[tag], 14, "666666", "028be6", static_cast<unsigned>(tag), [] {});
    ui::Button* raw = button.get();
    // Made with an empty action because the real one needs the button itself. The raw pointer
    // stays valid, as the handler belongs to that button, and the weak pointer keeps the button
    // from holding the controller that owns it.
    onTap(*button, [weak, raw] {
      if (auto self = weak.lock()) self->showSelectTimeTableView(*raw);
    });
    button->setFrame(ui::Rect(tag * w / 2, 0, w / 2, scaled(40)));
    button->setImage(subAppImage("ExamineTriangleDown"));
    button->setImage(subAppImage("ExamineTriangleUp"), ui::kControlStateSelected);
    // The picture right of the title, 15 apart: measured once, with the
    // first titles.
    const double imageWidth = button->currentImage().size().width;
    titleWidth[tag] = labelLength(button->titleLabel(), titles[tag]);
    // Swaps the usual order of picture and title. With a picture of 10 and a title of 60, the
    // title moves 10 to the left and the picture 75 to the right, which is the title's width plus
    // the gap of 15.
    button->setTitleEdgeInsets(ui::EdgeInsets{0, -imageWidth, 0, imageWidth});
    button->setImageEdgeInsets(ui::EdgeInsets{0, titleWidth[tag] + 15, 0, -(titleWidth[tag] + 15)});
    ktwExamineTopView_->addSubview(button);
    buttons_[tag] = button;
  }
  // The order matters: the request that follows clears and reloads the main table, so the table
  // must exist by then. The shade is added after it and so lies above it.
  createExamineTableViewWithView(*ktwExamineTopView_);
  createExamineTimeTableViewWithView(*ktwExamineTopView_);
  // December of the year on the year button.
  requestForExamineWithTime(examinePeriod(titles[0], "12 月"));
}

void KTWExamineMainViewController::createExamineTableViewWithView(ui::View& top) {
  const ui::Rect b = view()->bounds();
  ktwExamineMainTableView_ =
      KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  ktwExamineMainTableView_->setFrame(ui::Rect(0, top.frame().maxY(), b.width(), b.height() - top.frame().maxY()));
  ktwExamineMainTableView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  ktwExamineMainTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  ktwExamineMainTableView_->setScrollEnabled(false);
  ktwExamineMainTableView_->setBackgroundColor(ui::Color::whiteColor());
  // Only a first guess: heightForRow asks for automatic heights in this table, so a row can grow
  // when its detail is opened.
  ktwExamineMainTableView_->setEstimatedRowHeight(100);
  ktwExamineMainTableView_->registerClass(KTWExamineMainTableViewCell::kReuseIdentifier,
                                          [] { return std::make_shared<KTWExamineMainTableViewCell>(); });
  view()->addSubview(ktwExamineMainTableView_);
  reloadMain();
}

void KTWExamineMainViewController::createExamineTimeTableViewWithView(ui::View& top) {
  const ui::Rect b = view()->bounds();
  // Starts 9 points up in the grey strip under the buttons. At a scale of 1 the buttons end at 40
  // and the shade begins at 41, so they can still be tapped while it is open.
  const double shadeTop = top.frame().maxY() - 9;
  ktwExamineTimeShadeView_ = std::make_shared<VeskStaff_ClickHideView>(ui::Rect(0, shadeTop, b.width(), b.height() - shadeTop));
  ktwExamineTimeShadeView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  ktwExamineTimeShadeView_->setBackgroundColor(colorWithHexString("#000000", 0.2));
  ktwExamineTimeShadeView_->setHidden(true);
  // A tap on the shade comes back through hideViewDidClick.
  ktwExamineTimeShadeView_->setDelegate(sharedAs<ClickHideViewDelegate>());
  view()->addSubview(ktwExamineTimeShadeView_);
  ktwExamineMainTimeTableView_ =
      KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  ktwExamineMainTimeTableView_->setFrame(ui::Rect(0, 0, b.width(), scaled(kTimeListHeight)));
  ktwExamineMainTimeTableView_->setBackgroundColor(ui::Color::clearColor());
  ktwExamineMainTimeTableView_->setShowsVerticalScrollIndicator(false);
  ktwExamineMainTimeTableView_->registerClass(KTWExamineMainTimeTableViewCell::kReuseIdentifier,
                                              [] { return std::make_shared<KTWExamineMainTimeTableViewCell>(); });
  // The list is a child of the shade, so hiding or showing the shade does the same for the list.
  ktwExamineTimeShadeView_->addSubview(ktwExamineMainTimeTableView_);
}

void KTWExamineMainViewController::showSelectTimeTableView(ui::Button& button) {
  // A tap on a button that is already selected closes the shade and leaves the picks as they are.
  if (button.isSelected()) {
    button.setSelected(false);
    ktwExamineTimeShadeView_->setHidden(true);
    return;
  }
  btnTag_ = button.tag();
  button.setSelected(true);
  // Called for its side effect: it fetches the list if it is still empty, which shownTimes cannot
  // do during the reload below.
  listFor(btnTag_);
  ktwExamineTimeShadeView_->setHidden(false);
  // The line graph is added to the same view after the shade and would otherwise be drawn over it.
  view()->bringSubviewToFront(ktwExamineTimeShadeView_.get());
  ktwExamineMainTimeTableView_->reloadData();
  // Each list opens at its first entry, not where the other was left.
  ktwExamineMainTimeTableView_->setContentOffset({0, 0});
}

void KTWExamineMainViewController::pickTimeRow(std::size_t row) {
  if (btnTag_ < 0) return;
  auto& list = listFor(btnTag_);
  if (row >= list.size()) return;
  buttons_[btnTag_]->setTitle(list[row].time);
  ktwExamineTimeShadeView_->setHidden(true);
  // Leaves exactly one entry marked, whatever was marked before.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].hideCheckMark = i != row;
  (btnTag_ == 0 ? year_ : month_) = list[row].time;
  // Nothing is sent until both parts have been picked. After "2016年" alone the month is still
  // empty and the screen waits; picking "3月" next sends the request for 201603. The titles the
  // buttons start with do not count as picks.
  if (!year_.empty() && !month_.empty()) prepareRequest();
  ktwExamineMainTimeTableView_->reloadData();
}

// The period is worked out before the picks are cleared. Clearing them means the next request
// again needs both a year and a month.
void KTWExamineMainViewController::prepareRequest() {
  const ExaminePeriod period = examinePeriod(year_, month_);
  year_.clear();
  month_.clear();
  requestForExamineWithTime(period);
}

void KTWExamineMainViewController::requestForExamineWithTime(const ExaminePeriod& period) {
  VeskStaff_CommentConfig::showHud(*view(), "");
  // A new period shows nothing of the last one until its own answers come.
  ktwExamineMainTableTopArray_.clear();
  ktwExamineMainTableCellArray_.clear();
  if (graph_) graph_->removeFromSuperview();
  graph_.reset();
  reloadMain();

  platform::DispatchGroup group;
  group.enter();
  // Entered twice up front, once for the ranking and once for the detail. If the second were
  // entered only when the detail is asked for, each later path would need its own count; this way
  // every path simply leaves twice.
  group.enter();
  std::weak_ptr<KTWExamineMainViewController> weak = sharedAs<KTWExamineMainViewController>();
  KTWNetManager& net = KTWNetManager::shareManager();
  // The detail is asked for the position this period's ranking names, so
  // rows and ranking always belong to the same period.
  net.request_Examine_MainByTime(
      period.time, period.halfYear, period.examineType,
      [weak, group](std::optional<std::vector<KTWExamineModel>> ranking,
                    std::optional<StaffApiError> error) mutable {
        tipFailure(error);
        auto self = weak.lock();
        // False when the screen has gone, the request failed or the ranking is empty. In those
        // cases there is no position to ask about.
        const bool named = self && ranking && !ranking->empty();
        if (named) {
          self->ktwExamineMainTableTopArray_ = *ranking;
          const KTWExamineModel& first = ranking->front();
          // Missing scores only cost the graph and bring up the notice; the detail is still asked
          // for.
          if (!first.allToltalscore.empty()) {
            self->reloadMain();
            self->drawLineGraphWithArray(first.allToltalscore, first.totalscore);
          } else {
            ktwTip(kNoData);
          }
          self->positionID_ = first.positionid;
          KTWNetManager::shareManager().request_Examine_DetailByPositionID(
              self->positionID_,
              [weak, group](std::optional<std::vector<KTWExamineDetailModel>> detail,
                            std::optional<StaffApiError> error) mutable {
                tipFailure(error);
                if (auto self = weak.lock(); self && detail) {
                  if (detail->empty()) {
                    ktwTip(kNoData);
                  } else {
                    self->ktwExamineMainTableCellArray_ = *detail;
                    self->reloadMain();
                  }
                }
                // Leaves whether the detail came, failed or found the screen gone. Without it the
                // group would never finish and the progress overlay would stay up.
                group.leave();
              });
        } else {
          group.leave();  // no position named: no detail to ask
        }
        // The ranking's own share. The detail's share is still counted while that request is out,
        // so this alone cannot end the group early.
        group.leave();
      });
  // Runs on the main queue because it touches views, and only after both shares have been left.
  // Until then the picked buttons keep their selected look.
  group.notify(platform::mainQueue(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    VeskStaff_CommentConfig::hideHud(*self->view());
    self->resetButtonStatus();
  });
}

void KTWExamineMainViewController::drawLineGraphWithArray(const std::vector<std::string>& scores,
                                                          const std::string& personalScore) {
  const ui::Rect screen = ui::Screen::bounds();
  // A graph still on screen is taken off first, so there is never more than one.
  if (graph_) graph_->removeFromSuperview();
  graph_ = std::make_shared<KTWExamineLineGraph>(
      ui::Rect(0, screen.height() - 64 - kGraphHeight, screen.width(), kGraphHeight), scores, personalScore);
  view()->addSubview(graph_);
}

void KTWExamineMainViewController::resetButtonStatus() {
  for (auto& button : buttons_) button->setSelected(false);
}

void KTWExamineMainViewController::reloadMain() {
  const double w = ui::Screen::bounds().width();
  // Null while there is no ranking. The header is built anew on each reload, so after a period has
  // been cleared it shows nothing of the old one.
  const KTWExamineModel* first = ktwExamineMainTableTopArray_.empty() ? nullptr : &ktwExamineMainTableTopArray_.front();
  ktwExamineMainTableView_->setTableHeaderView(
      std::make_shared<KTWExamineMainTableHeaderView>(ui::Rect(0, 0, w, scaled(kHeaderHeight)), first));
  ktwExamineMainTableView_->reloadData();
}

// Gives "0" for a closed row, "1" for an open one and an empty text for a row without an entry.
// The empty text is static, so the returned reference stays valid.
const std::string& KTWExamineMainViewController::rowFlag(std::size_t row) const {
  static const std::string none;
  const auto it = ktwExamineMainStatusDic_.find(row);
  return it == ktwExamineMainStatusDic_.end() ? none : it->second;
}

void KTWExamineMainViewController::toggleRow(std::size_t row) {
  auto it = ktwExamineMainStatusDic_.find(row);
  if (it == ktwExamineMainStatusDic_.end()) return;  // the red line never opens
  // The state is kept by row number and not cleared for a new period, so a row that was opened
  // stays open when the next detail arrives.
  it->second = it->second == "0" ? "1" : "0";
  ktwExamineMainTableView_->reloadRows({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Fade);
}

std::size_t KTWExamineMainViewController::numberOfRows(ui::TableView& table, std::size_t) {
  if (&table == ktwExamineMainTimeTableView_.get()) return shownTimes().size();
  // The rows are three views of one detail record, not one row per record: with no detail there
  // are none, and with several still three.
  return ktwExamineMainTableCellArray_.empty() ? 0 : 3;
}

std::shared_ptr<ui::TableViewCell> KTWExamineMainViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  if (&table == ktwExamineMainTimeTableView_.get()) {
    // The cast relies on this identifier having been registered with this cell type when the table
    // was made.
    auto cell = std::static_pointer_cast<KTWExamineMainTimeTableViewCell>(
        table.dequeueReusableCell(KTWExamineMainTimeTableViewCell::kReuseIdentifier));
    const auto& entry = shownTimes()[indexPath.row];
    cell->timeLabel().setText(entry.time);
    cell->checkMarkImage().setHidden(entry.hideCheckMark);
    return cell;
  }
  static const char* const kIcons[3] = {"ExaminePerformance", "ExamineImportant", "ExamineWarn"};
  auto cell = std::static_pointer_cast<KTWExamineMainTableViewCell>(
      table.dequeueReusableCell(KTWExamineMainTableViewCell::kReuseIdentifier));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->examineCellTopLabel().setText(kRowTitles[indexPath.row]);
  cell->examineCellImage().setImage(subAppImage(kIcons[indexPath.row]));
  // Each row takes its part of the same first record by its number. There is one whenever this
  // runs, since an empty detail gives the table no rows.
  cell->setCellWithModel(ktwExamineMainTableCellArray_.front(), indexPath.row);
  cell->setShowDetail(rowFlag(indexPath.row));
  return cell;
}

double KTWExamineMainViewController::heightForRow(ui::TableView& table, ui::IndexPath) {
  if (&table == ktwExamineMainTimeTableView_.get()) return scaled(55);
  return ui::kAutomaticRowHeight;
}

void KTWExamineMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Deselected at once in both tables: the choice is shown by the check mark or by the opened row,
  // not by a lasting highlight.
  table.deselectRow(indexPath, true);
  if (&table == ktwExamineMainTimeTableView_.get()) {
    pickTimeRow(indexPath.row);
  } else {
    toggleRow(indexPath.row);
  }
}

void KTWExamineMainViewController::hideViewDidClick(ui::View&) {
  // The shade hides itself; a button whose part of the period is still
  // missing stays selected.
  if (year_.empty()) buttons_[0]->setSelected(false);
  // With a year picked and no month yet, a tap on the shade deselects only the month button, and
  // the year pick is kept for the next opening.
  if (month_.empty()) buttons_[1]->setSelected(false);
}

// Makes the screen available by its class name. Each request for it builds a new controller, held
// by a shared pointer as its use of sharedAs requires.
void installExamineScreens() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      KTWExamineMainViewController::kClassName, [] { return std::make_shared<KTWExamineMainViewController>(); });
}

}  // namespace business
