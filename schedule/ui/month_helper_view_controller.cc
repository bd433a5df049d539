/*
 * Switches between a list of schedules and a month calendar laid over it, with one title line
 * serving both. The tag of todaybutton_ holds the mode: 1 while the list shows the newest
 * schedules, 0 while it shows a day and what follows. In day mode the title text itself stores the
 * day, and titleDay parses it back, so setting the title also decides what is read next and where
 * a new schedule starts. The calendar reports through two notices, observed only between
 * viewWillAppear and viewWillDisappear. After appearing, each change of dataArray_ is followed by
 * a table reload, because rows address it by index.
 */
#include "schedule/ui/month_helper_view_controller.h"

#include <cstdlib>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "schedule/calendar/jb_sxrc_unit_tile_view.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "schedule/ui/detail_schedule_view_controller.h"
#include "schedule/ui/schedule_ui_support.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace {

using foundation::StringUtil::getLocalizableString;

ui::Image monthPicture(const char* name) { return foundation::StringUtil::getImageByResName(name); }

// The layout uses the width of the device screen, not of the view, so rows, tiles and weekday bar
// share one measure.
double monthScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

// Text that does not start with a number gives 0.
double rowSeconds(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The tag lets a label be found again inside its cell, since the cell keeps no named members for
// its parts.
std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, int tag, double size, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTag(tag);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

// The calendar's notices carry the date as their object. Any other object gives nullopt, and the
// observers then ignore the notice.
std::optional<double> noticeDate(const platform::Notification& n) {
  if (auto d = n.object.date()) return d->seconds;
  return std::nullopt;
}

}  // namespace

MonthHelperViewController::MonthHelperViewController() = default;

// Observers are registered under this raw pointer, so none may remain once the object is gone,
// even if the screen never received viewWillDisappear.
MonthHelperViewController::~MonthHelperViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// False as well before viewDidLoad has made the calendar's container.
bool MonthHelperViewController::calendarInFront() const { return showView_ && !showView_->isHidden(); }

// Two spellings count as the heading of the newest schedules. Any other title is taken to be a
// date.
bool MonthHelperViewController::titleIsNewSchedules() const {
  const std::string title = yearMonthLabel_->text();
  return title == kNewSchedulesTitle || title == "New Schedule";
}

// The day the title stands for. The heading of the newest schedules names no day, and a title that
// does not parse has none either; both give the start of today.
double MonthHelperViewController::titleDay() const {
  const platform::Calendar cal = platform::Calendar::current();
  if (titleIsNewSchedules()) return cal.startOfDay(platform::wallNow());
  return dayOfLongDate(yearMonthLabel_->text()).value_or(cal.startOfDay(platform::wallNow()));
}

// Replaces the rows with those of the given day and later. The caller reloads the table.
void MonthHelperViewController::readFollowing(double day) {
  dataArray_ = store::uVarloDAO::getDatabase().getTheDateAndFollowingSchedule(scheduleDayKey(day));
}

// The A pictures belong to the list in front and the B pictures to the calendar. Highlighted and
// selected share one picture, so a press looks the same in either state.
void MonthHelperViewController::setMonthButtonImages(bool list) {
  monthbutton_->setImage(monthPicture(list ? "icon_month_A1.png" : "icon_month_B1.png"));
  const ui::Image pressed = monthPicture(list ? "icon_month_A2.png" : "icon_month_B2.png");
  monthbutton_->setImage(pressed, ui::kControlStateHighlighted);
  monthbutton_->setImage(pressed, ui::kControlStateSelected);
}

// The one place that switches the two after loading. The table is never hidden: the calendar's
// container lies over it, so hiding or showing that container is enough.
void MonthHelperViewController::showList(bool listInFront) {
  setMonthButtonImages(listInFront);
  monthbutton_->setTag(listInFront ? 1 : 0);
  showView_->setHidden(listInFront);
}

// ---------------- loading ----------------

void MonthHelperViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  if (title().empty()) setTitle("日程助手");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<MonthHelperViewController>(weak.lock()); };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [self] {
    if (auto s = self()) s->backButtonPressed();
  });
  // The new-schedule operation; nothing else reaches the create screen.
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), getLocalizableString("schedule_new_schedule"),
                                                         [self] {
                                                           if (auto s = self()) s->addAction();
                                                         });
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = monthScreenWidth();
  const ui::Rect bounds = view()->bounds();

  auto strip = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, 60));
  strip->setImage(monthPicture("title_bj.png"));
  view()->addSubview(strip);
  yearMonthLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 10, width, 40));
  yearMonthLabel_->setFont(ui::Font::systemFont(18));
  yearMonthLabel_->setTextAlignment(ui::TextAlignment::Center);
  yearMonthLabel_->setTextColor(ui::Color::redColor());
  yearMonthLabel_->setBackgroundColor(ui::Color::clearColor());
  yearMonthLabel_->setText(longDateText(platform::wallNow()));
  view()->addSubview(yearMonthLabel_);
  // An invisible button over the title line. It leaves the last 50 points free for the switch: on
  // a 320-point screen it ends at 270, where monthbutton_ begins.
  todaybutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 10, width - 50, 40));
  todaybutton_->setBackgroundColor(ui::Color::clearColor());
  todaybutton_->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->selectorForButton();
  });
  view()->addSubview(todaybutton_);
  monthbutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 50, 12, 34, 36));
  monthbutton_->setTag(0);
  setMonthButtonImages(true);
  monthbutton_->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->doHiddenMonthAction();
  });
  view()->addSubview(monthbutton_);

  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 58, width, bounds.size.height - 100), ui::TableViewStyle::Plain);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = self();
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);

  // Added after the table, so it covers the table when visible. It starts hidden, and the first
  // read below decides whether it stays so.
  showView_ = std::make_shared<ui::View>(ui::Rect(0, 55, width, bounds.size.height - 55));
  showView_->setTag(kShowViewTag);
  showView_->setBackgroundColor(ui::Color::whiteColor());
  showView_->setHidden(true);
  // The calendar receives this object as delegate and data source on creation, so the tile sizes
  // and the weekday bar come from the methods at the end of the class.
  unitView_ = JBUnitView::create(ui::Rect(0, 0, width, bounds.size.height), kJBUnitTypeMonth, platform::wallNow(), 0,
                                 std::static_pointer_cast<JBUnitViewDelegate>(me),
                                 std::static_pointer_cast<JBUnitViewDataSource>(me));
  showView_->addSubview(unitView_);
  view()->addSubview(showView_);

  auto& dao = store::uVarloDAO::getDatabase();
  // New schedules win over the current day. Only when there are none does the list start from
  // today, and only when that is empty too does the calendar come to the front.
  dataArray_ = dao.getNewestGetSchedule();
  if (!dataArray_.empty()) {
    yearMonthLabel_->setText(kNewSchedulesTitle);
    todaybutton_->setTag(1);
  } else {
    readFollowing(platform::wallNow());
    todaybutton_->setTag(0);
    monthbutton_->setTag(1);
    if (dataArray_.empty()) {
      // Nothing to list: the calendar in front, its switch idle until a day
      // with schedules brings the list.
      showView_->setHidden(false);
      monthbutton_->setImage(monthPicture("icon_month_B1.png"));
      monthbutton_->setEnabled(false);
    }
  }
}

// Reads the store afresh at each appearance. Rows and title may change, but which of list and
// calendar is in front stays as it was.
void MonthHelperViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  weekViewArrays_.clear();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Added here and removed in viewWillDisappear, so a calendar notice posted while another screen
  // is in front does not change this one.
  center.addObserver(this, kYearMonthNotice, platform::Value(), [weak](const platform::Notification& n) {
    auto s = std::dynamic_pointer_cast<MonthHelperViewController>(weak.lock());
    if (auto d = noticeDate(n); s && d) s->updateYearMonth(*d);
  });
  center.addObserver(this, kDayActionNotice, platform::Value(), [weak](const platform::Notification& n) {
    auto s = std::dynamic_pointer_cast<MonthHelperViewController>(weak.lock());
    if (auto d = noticeDate(n); s && d) s->dayDoAction(*d);
  });
  // The observers are in place by now, but without a loaded view there is no title or table to
  // fill.
  if (!unitView_) return;
  unitView_->reloadEvents();
  dataArray_ = store::uVarloDAO::getDatabase().getNewestGetSchedule();
  // Newly arrived schedules replace the day that was being viewed and bring back the heading and
  // mode of the newest ones.
  if (!dataArray_.empty()) {
    yearMonthLabel_->setText(kNewSchedulesTitle);
    todaybutton_->setTag(1);
  } else {
    todaybutton_->setTag(0);
    // Happens when the last new schedule has been read in the detail screen: the heading no longer
    // fits and becomes today. A title that already names a day is kept, and the list is read for
    // that day again.
    if (titleIsNewSchedules()) yearMonthLabel_->setText(longDateText(platform::wallNow()));
    readFollowing(titleDay());
  }
  tableView_->reloadData();
}

void MonthHelperViewController::viewWillDisappear(bool /*animated*/) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, kYearMonthNotice);
  center.removeObserver(this, kDayActionNotice);
  // The bars stay in the calendar: its grids take a bar once, when they are
  // made, so a bar taken away would leave the weekday row blank on return.
  weekViewArrays_.clear();
}

// ---------------- the title line ----------------

void MonthHelperViewController::selectorForButton() {
  const double now = platform::wallNow();
  yearMonthLabel_->setText(longDateText(now));
  if (unitView_) unitView_->selectDate(now);
  readFollowing(now);
  tableView_->reloadData();
}

// Moves only the title and leaves the rows alone. The date still matters, because addAction takes
// its start from the title.
void MonthHelperViewController::updateYearMonth(double date) { yearMonthLabel_->setText(longDateText(date)); }

void MonthHelperViewController::dayDoAction(double date) {
  // In day mode the title follows each tapped day, even one without schedules. In the newest mode
  // it keeps its heading until a day with schedules is tapped.
  const bool newMode = todaybutton_->tag() == 1;
  if (!newMode) yearMonthLabel_->setText(longDateText(date));
  auto& dao = store::uVarloDAO::getDatabase();
  // A day without schedules leaves the calendar in front and the rows unchanged.
  if (!dao.isTheDateHasSchedule(scheduleDayKey(date))) return;
  if (newMode) {
    // Leaving the newest mode: the tag goes to 0 so that later taps count as day taps, and the
    // store is updated before readFollowing reads the rows.
    todaybutton_->setTag(0);
    dao.setNewestBeUnread();
    yearMonthLabel_->setText(longDateText(date));
  }
  readFollowing(date);
  tableView_->reloadData();
  // Undoes the disabling done in viewDidLoad when there was nothing to list.
  monthbutton_->setEnabled(true);
  showList(true);
}

// A toggle without state of its own: a visible calendar gives true and brings the list, a hidden
// one gives false and brings the calendar.
void MonthHelperViewController::doHiddenMonthAction() { showList(calendarInFront()); }

void MonthHelperViewController::addAction() {
  auto add = std::make_shared<addScheduleViewController>();
  add->setTitle(getLocalizableString("schedule_new_schedule"));
  // Under the heading of the newest schedules the form starts at the present moment, otherwise on
  // the day in the title. The end is 7200 seconds later: a start of 1000000 gives an end of
  // 1007200.
  const double start = titleIsNewSchedules() ? platform::wallNow() : titleDay();
  add->setStartDate(start);
  add->setEndDate(start + ScheduleFormViewController::kTwoHours);
  if (auto* nav = navigationController()) nav->pushViewController(add, true);
}

void MonthHelperViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---------------- the list ----------------

std::size_t MonthHelperViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) {
  return dataArray_.size();
}

double MonthHelperViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  // A row with a day header is 20 points taller, the same 20 that cellForRow adds as top. An index
  // past the end counts as a plain row.
  return indexPath.row < dataArray_.size() && dataArray_[indexPath.row].show_week ? 100 : 80;
}

std::shared_ptr<ui::TableViewCell> MonthHelperViewController::cellForRow(ui::TableView& /*table*/,
                                                                        ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A row the list no longer has gets an empty cell instead of a read past the end.
  if (indexPath.row >= dataArray_.size()) return cell;
  const store::helperObject& h = dataArray_[indexPath.row];
  ui::View& content = cell->contentView();
  const double width = monthScreenWidth();
  // Shifts everything below the header. The lowest part ends at top + 70, which is 70 in an
  // 80-point row and 90 in a 100-point one.
  const double top = h.show_week ? 20 : 0;
  const double start = rowSeconds(h.start_time);
  if (h.show_week) {
    auto header = rowLabel(ui::Rect(0, 0, width, 20), kDayHeaderTag, 14, ui::Color::grayColor());
    header->setBackgroundColor(ui::Color::whiteColor());
    header->setTextAlignment(ui::TextAlignment::Center);
    header->setText(longDateText(start));
    content.addSubview(header);
    auto line = std::make_shared<ui::ImageView>(ui::Rect(0, 20, width, 1));
    line->setTag(kDayLineTag);
    line->setImage(monthPicture("line_s.png"));
    content.addSubview(line);
  }
  auto startLabel = rowLabel(ui::Rect(10, top + 12, 50, 20), kStartTag, 12, ui::Color::blackColor());
  startLabel->setText(clockText(start));
  content.addSubview(startLabel);
  auto endLabel = rowLabel(ui::Rect(10, top + 44, 50, 20), kEndTag, 10, ui::Color::grayColor());
  endLabel->setText(clockText(rowSeconds(h.end_time)));
  content.addSubview(endLabel);
  // Red takes precedence: an is_read of 1 or more shows the red dot even when is_now is set. Blue
  // needs is_now alone, and with neither there is no dot.
  const char* dot = h.is_read >= 1 ? "schedule_redpoint.png" : (h.is_now ? "schedule_bluepoint.png" : nullptr);
  if (dot) {
    auto point = std::make_shared<ui::ImageView>(ui::Rect(20, top + 36, 7, 7));
    point->setTag(kDotTag);
    point->setImage(monthPicture(dot));
    content.addSubview(point);
  }
  // The text stops short of the group button: at a width of 320 it runs from 70 to 260 and the
  // button starts at 269.
  auto title = rowLabel(ui::Rect(70, top + 8, width - 130, 22), kTitleTag, 14, ui::Color::blackColor());
  title->setText(h.helper_name);
  content.addSubview(title);
  auto detail = rowLabel(ui::Rect(70, top + 30, width - 130, 20), kDetailTag, 12, ui::Color::grayColor());
  detail->setText(h.helper_detail);
  content.addSubview(detail);
  auto stripView = std::make_shared<ui::View>(ui::Rect(70, top + 54, width - 80, 16));
  stripView->setTag(kStripTag);
  stripView->setUserInteractionEnabled(false);
  // Reminder and creator share the strip in equal halves: 240 points at a width of 320, so 120
  // each.
  auto ring = rowLabel(ui::Rect(0, 0, (width - 80) / 2, 16), kRingTag, 10, ui::Color::lightGrayColor());
  ring->setText(h.ring_str);
  stripView->addSubview(ring);
  auto from = rowLabel(ui::Rect((width - 80) / 2, 0, (width - 80) / 2, 16), kFromTag, 10, ui::Color::lightGrayColor());
  from->setTextAlignment(ui::TextAlignment::Right);
  from->setText(platform::format("%@ %@", {getLocalizableString("schedule_from"), h.create_emp_name}));
  stripView->addSubview(from);
  content.addSubview(stripView);
  if (h.is_group) {
    auto group = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 51, top + 10, 41, 41));
    // The row's index, which the action reads.
    group->setTag(static_cast<int>(indexPath.row));
    group->setImage(monthPicture("Group_ios.png"));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The index is captured when the cell is made and stays right only until dataArray_ changes;
    // the reload after each change makes new cells with new indexes.
    const int row = static_cast<int>(indexPath.row);
    group->addAction(ui::kControlEventTouchUpInside, [weak, row](ui::Control&, ui::ControlEvent) {
      if (auto s = std::dynamic_pointer_cast<MonthHelperViewController>(weak.lock())) s->talkAction(row);
    });
    content.addSubview(group);
  }
  return cell;
}

void MonthHelperViewController::didSelectRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  if (indexPath.row >= dataArray_.size()) return;
  // Puts the list in front and the switch in use before leaving, so that is what appears on
  // return.
  monthbutton_->setEnabled(true);
  showList(true);
  nowhelper_id_ = dataArray_[indexPath.row].helper_id;
  auto detail = std::make_shared<DetailScheduleViewController>();
  detail->setHelper_id(nowhelper_id_);
  // Marked as read before the push. viewWillAppear queries the store again on return and then sees
  // the new state.
  store::uVarloDAO::getDatabase().setHadReadedByHelperID(nowhelper_id_);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

// The row comes from a button made earlier, so it is checked against the present list before use.
void MonthHelperViewController::talkAction(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= dataArray_.size()) return;
  nowhelper_id_ = dataArray_[static_cast<std::size_t>(row)].helper_id;
  openScheduleGroupChat(nowhelper_id_, navigationController());
}

// ---------------- the calendar ----------------

std::optional<double> MonthHelperViewController::heightOfUnitTileViewsInUnitView(JBUnitView& /*unitView*/) {
  // Seven tiles fill the screen width, and the same figure serves as height and width, so tiles
  // are square: at 320 points about 45.7 on each side.
  return monthScreenWidth() / 7;
}

std::optional<double> MonthHelperViewController::widthOfUnitTileViewsInUnitView(JBUnitView& /*unitView*/) {
  return monthScreenWidth() / 7;
}

std::shared_ptr<JBUnitTileView> MonthHelperViewController::unitTileViewInUnitView(JBUnitView& /*unitView*/) {
  const double side = monthScreenWidth() / 7;
  return std::make_shared<JBSXRCUnitTileView>(ui::Rect(0, 0, side, side));
}

// Builds a new bar on each call, with seven equal columns from Sunday to Saturday that line up
// with the tiles of width / 7.
std::shared_ptr<ui::View> MonthHelperViewController::weekdaysBarViewInUnitView(JBUnitView& /*unitView*/) {
  static const char* const kEnglish[] = {"Sun", "Mon", "Tues", "Wed", "Thur", "Frid", "Sat"};
  static const char* const kChinese[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
  const bool en = scheduleInEnglish();
  const double width = monthScreenWidth();
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, width, 18));
  for (int i = 0; i < 7; ++i) {
    auto label = rowLabel(ui::Rect(i * width / 7, 0, width / 7, 18), 0, 12, ui::Color::blackColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(en ? kEnglish[i] : kChinese[i]);
    bar->addSubview(label);
  }
  // This list is only an extra reference. Clearing it when the screen appears or disappears does
  // not take a bar out of the calendar.
  weekViewArrays_.push_back(bar);
  return bar;
}

}  // namespace schedule
