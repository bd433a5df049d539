/*
 * Loads a meeting's participants into `datas_` and draws the table, the circles and the statistics
 * line from it. `confId` has to be set before viewDidLoad, which builds the views and then sends
 * the request. Button tags carry the row number from cellForRow to the tap handlers, and
 * `currentSelectedIndex_` keeps the row while the box of circles is open. A changed state is
 * written to `datas_` only after the server has accepted it, and the table and statistics are then
 * redrawn.
 */
#include "subapps/business/meetings/attendance_screen.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/attendance.h"
#include "subapps/business/meetings/circle_box.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/leave_card.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kAttendanceHeaderHeight = 30;
constexpr double kStatisticsHeight = 40;
constexpr double kCircle = 40;

double attendanceWidth() { return ui::Screen::bounds().width(); }
double attendanceHeight() { return ui::Screen::bounds().height(); }
// One tenth of the width left after 140 points are set aside, shared 4 : 3 : 3 by department,
// position and name. On a 375 point screen it is 23.5, so the name column ends at 260, before the
// planned circle at 275.
double unit() { return static_cast<float>((attendanceWidth() - 140) / 10); }

std::shared_ptr<ui::Label> attendanceHeaderLabel(const char* text, double x, double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect(x, 0, width, kAttendanceHeaderHeight));
  label->setText(text);
  label->setFont(ui::Font::systemFont(11));
  label->setTextColor(ui::Color::grey(0.6));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

std::shared_ptr<ui::Label> columnLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grey(0.5));
  label->setTextAlignment(ui::TextAlignment::Center);
  // Long department or position names wrap within the fixed row height instead of being cut after
  // one line.
  label->setNumberOfLines(4);
  return label;
}

std::shared_ptr<ui::Button> circle(double x) {
  // The y of 20 centres a 40 point circle in an 80 point row, and half the side as corner radius
  // makes the square round.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, 20, kCircle, kCircle));
  button->setCornerRadius(kCircle / 2);
  button->setClipsToBounds(true);
  button->titleLabel().setFont(ui::Font::systemFont(14));
  return button;
}

// A circle's look for a code; an unknown code a neutral circle.
void styleCircle(ui::Button& button, const std::string& code, bool asImage) {
  const AttendanceLook look = attendanceLook(code);
  // The width is set to 0 explicitly because a reused button may still have the border of its
  // previous row.
  button.setBorderWidth(look.bordered ? 1 : 0);
  button.setBorderColor(ui::Color::grey(0.5));
  button.setTitleColor(look.titleColour);
  button.setTitle(look.title);
  // Each branch clears the fill that the other one sets, so the two never show together. The image
  // is made in the size of the button's frame, which must therefore be set before styling;
  // circle() does that.
  if (asImage) {
    button.setBackgroundColor(ui::Color::clearColor());
    button.setBackgroundImage(business::imageWithSize(button.frame().size, look.fill));
  } else {
    button.setBackgroundImage(platform::ui::Image());
    button.setBackgroundColor(look.fill);
  }
}

}  // namespace

// Only lays out the fixed parts; texts, tags and colours come from cellForRow each time the cell
// is used.
KaoQinCell::KaoQinCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView().setBackgroundColor(ui::Color::whiteColor());
  const double w = attendanceWidth();
  const double u = unit();
  indexLabel_ = columnLabel(ui::Rect(10, 0, 30, kRowHeight));
  indexLabel_->setTextAlignment(ui::TextAlignment::Left);
  departmentLabel_ = columnLabel(ui::Rect(30, 0, 4 * u, kRowHeight));
  positionLabel_ = columnLabel(ui::Rect(35 + 4 * u, 0, 3 * u - 10, kRowHeight));
  nameLabel_ = columnLabel(ui::Rect(35 + 7 * u, 0, 3 * u - 10, kRowHeight));
  planStateBtn_ = circle(w - 100);
  actrueStateBtn_ = circle(w - 50);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{indexLabel_, departmentLabel_, positionLabel_,
                                                                         nameLabel_, planStateBtn_, actrueStateBtn_}) {
    contentView().addSubview(v);
  }
  // 79.5 plus the thickness of 0.5 puts the line on the bottom edge of the 80 point row.
  contentView().addSubview(business::lineWithColor(ui::Color::grey(0.9), ui::Rect(0, 79.5, w, 0.5)));
}

KaoQinViewController::~KaoQinViewController() {
  // The superview holds its own reference to the overlay, so dropping the member alone would leave
  // it on screen. This covers a controller destroyed without viewWillDisappear having run.
  if (moreSelectionView_) moreSelectionView_->removeFromSuperview();
}

platform::Status KaoQinViewController::setOpenArguments(const Dictionary& arguments) {
  // `confId` is overwritten before the check, so a refused call leaves it empty, while `from` and
  // `userRole` keep their former values.
  confId = arguments.stringForKey("confId");
  if (confId.empty()) return platform::Status::invalidArgument("confId is required");
  from = arguments["from"].intValue();
  userRole = arguments.stringForKey("userRole");
  return platform::Status();
}

void KaoQinViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("会议考勤");
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double w = attendanceWidth();
  const double u = unit();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, kAttendanceHeaderHeight));
  header->setBackgroundColor(ui::Color::grey(0.9));
  header->addSubview(attendanceHeaderLabel("事业部门", 30, 4 * u));
  header->addSubview(attendanceHeaderLabel("职务", 30 + 4 * u, 3 * u));
  header->addSubview(attendanceHeaderLabel("姓名", 30 + 7 * u, 3 * u));
  header->addSubview(attendanceHeaderLabel("计划参会", w - 110, 55));
  header->addSubview(attendanceHeaderLabel("实际参会", w - 55, 55));
  view()->addSubview(header);
  view()->addSubview(business::lineWithColor(ui::Color::grey(0.85), ui::Rect(0, 29, w, 1)));

  // The 44 is the navigation bar, and the 70 is the header's 30 plus the statistics line's 40.
  // With a 667 point screen and a 20 point status bar the table is 533 high, and the statistics
  // line runs from 563 to 603, the bottom of the view.
  const double tableHeight = attendanceHeight() - ui::Screen::statusBarHeight() - 44 - 70;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, kAttendanceHeaderHeight, w, tableHeight),
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::grey(0.9));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = sharedAs<KaoQinViewController>();
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);

  struct Strip {
    double x, width;
    ui::Color colour;
  };
  // The strips must stand in the order of attendanceStatistics, since label i receives text i. The
  // third is twice as wide because its text also holds the substitutes; at a width of 375 they
  // measure 75, 75, 150 and 75.
  const Strip strips[] = {{0, w / 5, ui::Color::rgb255(107, 0, 108)},
                          {w / 5, w / 5, ui::Color::rgb255(47, 193, 255)},
                          {2 * w / 5, 2 * w / 5, ui::Color::rgb255(255, 195, 10)},
                          {4 * w / 5, w / 5, ui::Color::redColor()}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto label = std::make_shared<ui::Label>(
        ui::Rect(strips[i].x, kAttendanceHeaderHeight + tableHeight, strips[i].width, kStatisticsHeight));
    label->setBackgroundColor(strips[i].colour);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(13));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTag(kFirstStatisticsTag + static_cast<int>(i));
    view()->addSubview(label);
    statistics_[i] = label;
  }
  // Comes last because the progress view needs the view, and the reply fills the table and labels
  // made above.
  loadList();
}

void KaoQinViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // The box lies over the key window: it goes with the screen.
  if (moreSelectionView_) moreSelectionView_->removeFromSuperview();
  // Clearing the pointer makes the next tap build a new box; onActualStateTap takes a non-null
  // pointer to mean that the box is still in place.
  moreSelectionView_.reset();
  box_.reset();
}

void KaoQinViewController::toast(const std::string& text) {
  // Replies call this too, and may come when there is no view to show the text on.
  if (view()) DSKAlertView::showAlertViewWithMsg(text, *view(), kToastOffset);
}

void KaoQinViewController::loadList() {
  // Centres a block one third of the screen's width high, measured from below the bars: for 375 by
  // 667 and a 20 point status bar, (667 - 125) / 2 - 64 = 207.
  const double top = static_cast<float>((attendanceHeight() - attendanceWidth() / 3) * 0.5 - 44 -
                                        ui::Screen::statusBarHeight());
  auto overlay = DSKAlertView::showProgressViewWithMsg("加载中..", *view(), static_cast<float>(top));
  // The callbacks hold a strong reference, so the controller stays alive as long as they do, even
  // if the screen has been closed meanwhile.
  auto self = sharedAs<KaoQinViewController>();
  sendMeetingCall(
      getAttendanceById(confId),
      [self, overlay](const Dictionary& reply) {
        DSKAlertView::dismissProgress(overlay);
        for (const Value& row : resultList(reply)) {
          // Rows are appended, so this counts on `datas_` being empty, as it is when viewDidLoad
          // makes the one call. Entries that are no dictionaries are dropped, and row numbers
          // refer to `datas_`, not to the reply.
          if (row.isDictionary()) self->datas_.push_back(row.dictionary());
        }
        if (self->tableView_) self->tableView_->reloadData();
        self->updateStatistics();
      },
      [self, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        self->toast(message);
      });
}

// Counts everything afresh from `datas_` instead of adjusting single figures, so the line cannot
// drift away from the rows.
void KaoQinViewController::updateStatistics() {
  platform::Array rows;
  for (const Dictionary& d : datas_) rows.push_back(Value(d));
  const auto texts = attendanceStatistics(countAttendance(rows));
  for (std::size_t i = 0; i < 4; ++i) {
    if (statistics_[i]) statistics_[i]->setText(texts[i]);
  }
}

std::array<std::string, 4> KaoQinViewController::statisticsTexts() const {
  std::array<std::string, 4> out;
  // Before viewDidLoad there are no labels, and the texts come back empty.
  for (std::size_t i = 0; i < 4; ++i) out[i] = statistics_[i] ? statistics_[i]->text() : "";
  return out;
}

std::size_t KaoQinViewController::numberOfRows(ui::TableView&, std::size_t) { return datas_.size(); }

double KaoQinViewController::heightForRow(ui::TableView&, ui::IndexPath) { return KaoQinCell::kRowHeight; }

std::shared_ptr<ui::TableViewCell> KaoQinViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<KaoQinCell>(table.dequeueReusableCell(KaoQinCell::kReuseIdentifier));
  // The actions are added only when a cell is made; adding them on each reuse would make one tap
  // fire several times. They read the tag at the time of the tap, so a reused cell reports its
  // current row. The weak reference avoids a cycle, since the controller owns the table and the
  // table its cells.
  if (!cell) {
    cell = std::make_shared<KaoQinCell>();
    std::weak_ptr<KaoQinViewController> weak = sharedAs<KaoQinViewController>();
    cell->actrueStateBtn().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->onActualStateTap(static_cast<std::size_t>(c.tag()));
    });
    cell->planStateBtn().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->onPlanStateTap(static_cast<std::size_t>(c.tag()));
    });
  }
  if (path.row >= datas_.size()) return cell;
  const Dictionary& row = datas_[path.row];
  cell->planStateBtn().setTag(static_cast<int>(path.row));
  cell->actrueStateBtn().setTag(static_cast<int>(path.row));
  cell->indexLabel().setText(std::to_string(path.row + 1));
  cell->departmentLabel().setText(row["participatorDept"].stringValue());
  cell->positionLabel().setText(row["participatorPosition"].stringValue());
  cell->nameLabel().setText(row["participatorName"].stringValue());
  styleCircle(cell->planStateBtn(), row["planStatus"].stringValue(), false);
  styleCircle(cell->actrueStateBtn(), row["confStatus"].stringValue(), true);
  return cell;
}

// Decides by the title shown for the planned code, not by the code itself. Any other state, or a
// row out of range, ends here without a request.
void KaoQinViewController::onPlanStateTap(std::size_t row) {
  if (row >= datas_.size()) return;
  const std::string title = attendanceText(datas_[row]["planStatus"].stringValue());
  if (title != "请假" && title != "代参") return;
  auto self = sharedAs<KaoQinViewController>();
  sendMeetingCall(
      leave(datas_[row]["participatorNo"].stringValue(), datas_[row]["confId"].stringValue()),
      [self](const Dictionary& reply) {
        const Value& record = reply["result"];
        if (!record.isDictionary()) {
          self->toast(MyMeetingItemViewController2::kNoRecordText);
          return;
        }
        // A reason that is missing or not a string becomes an empty text, so the card is still
        // shown.
        const Value& reason = record["leaveReason"];
        if (!self->tableView_) return;
        std::make_shared<VeskAFLRView>(reason.isString() ? reason.stringValue() : "",
                                       MyMeetingItemViewController2::substituteText(record))
            ->showInView(*self->tableView_);
      },
      [self](const std::string& message) { self->toast(message); });
}

void KaoQinViewController::onActualStateTap(std::size_t row) {
  // Stored before the checks, so even a tap that is refused moves the selection.
  currentSelectedIndex_ = row;
  if (!mayRecordAttendance(from, userRole) || row >= datas_.size()) return;
  // A row naming nobody has nobody to record.
  if (datas_[row]["participatorNo"].stringValue().empty()) return;
  // The box is built once per appearance of the screen; closing it only hides it, and later taps
  // show it again.
  if (!moreSelectionView_) buildSelectionView();
  moreSelectionView_->setHidden(false);
  popCircleBox(*box_);
}

// A circle's tag is used as an index into `kBoxCodes`, not as a state code: tag 2 stands for "4"
// and tag 3 for "3". The items must therefore be added in that array's order.
void KaoQinViewController::buildSelectionView() {
  std::vector<CircleBoxItem> items;
  for (const char* code : kBoxCodes) {
    const AttendanceLook look = attendanceLook(code);
    items.push_back({look.title, look.fill, std::nullopt});
  }
  std::weak_ptr<KaoQinViewController> weak = sharedAs<KaoQinViewController>();
  CircleBox shown = showCircleBox(items, [weak](int tag) {
    if (auto self = weak.lock()) self->onBoxButton(tag);
  });
  moreSelectionView_ = std::move(shown.overlay);
  box_ = std::move(shown.box);
  // The overlay owns this recognizer, so a strong reference in its handler would keep the overlay
  // alive for good.
  std::weak_ptr<ui::View> weakOverlay = moreSelectionView_;
  moreSelectionView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakOverlay](ui::GestureRecognizer&) {
    if (auto o = weakOverlay.lock()) o->setHidden(true);
  }));
}

void KaoQinViewController::onBoxButton(int index) {
  // The box closes on every choice, including one that changes nothing.
  if (moreSelectionView_) moreSelectionView_->setHidden(true);
  if (index < 0 || index > 3 || currentSelectedIndex_ >= datas_.size()) return;
  const std::string code = kBoxCodes[static_cast<std::size_t>(index)];
  // The request works with its own copies of row and person, as another tap may change
  // `currentSelectedIndex_` before the reply arrives.
  const std::size_t row = currentSelectedIndex_;
  if (datas_[row]["confStatus"].stringValue() == code) {
    toast(kSameStateText);
    return;
  }
  auto overlay = DSKAlertView::showProgressViewWithMsg("正在修改参会状态..", *view());
  auto self = sharedAs<KaoQinViewController>();
  const std::string person = datas_[row]["participatorNo"].stringValue();
  sendMeetingCall(
      ansAttendance(person, confId, userRole, code, "0"),
      [self, overlay, row, person, code](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        self->toast("修改成功");
        // The row may have moved only if the list were reloaded; it is not.
        if (row < self->datas_.size() && self->datas_[row]["participatorNo"].stringValue() == person) {
          // Without this the reload below would draw the old state again, as the list is not
          // fetched anew. After a failed request the row is left as it was.
          self->datas_[row].set("confStatus", Value(code));
        }
        if (self->tableView_) self->tableView_->reloadData();
        self->updateStatistics();
      },
      [self, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        self->toast(message);
      });
}

}  // namespace meetings
