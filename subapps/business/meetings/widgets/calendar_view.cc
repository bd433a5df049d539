/*
 * Draws the calendar and keeps its month, selection and cell buttons in step. build() lays out the
 * fixed parts once; each month change then goes through refreshDateTitle(), which rewrites the
 * title and has showDateView() rebuild the grid from year_ and month_, and refreshDateView() mark
 * the selected days again. A tap on the grid is turned into a cell index and handled by
 * clickForIndex(), which changes selectArray_ and recolours cells in place. days_ and the buttons
 * share one index: entry i belongs to the button tagged kFirstCellTag + i.
 */
#include "subapps/business/meetings/widgets/calendar_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

// Sets the title's height, the top of the grid and part of the card's height, so the three move
// together.
constexpr double kCalendarTitleHeight = 42;
// The order must match the column worked out in showDateView(), where Monday is column 0.
const char* const kCalendarWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

ui::Color calendarHex(const char* text) { return business::hexColorWithString(text); }

// Stamps here are in milliseconds while the platform calendar takes seconds, hence the division.
platform::DateComponents calendarParts(double milliseconds) {
  return platform::Calendar().components(milliseconds / 1000);
}

}  // namespace

// A day past the month's end rolls into the next month, which showDateView() relies on to fill its
// last cells. A date the calendar can't make gives 0.
double CalendarView::dayStamp(int year, int month, int day) {
  platform::DateComponents parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  auto date = platform::Calendar().dateFromComponents(parts);
  return date.ok() ? *date * 1000 : 0;
}

// build() calls shared_from_this(), which needs an owning shared_ptr, so it can't run in the
// constructor. A view made by the constructor alone has null child views, which the reference
// accessors would dereference.
std::shared_ptr<CalendarView> CalendarView::create(const ui::Rect& frame) {
  auto view = std::make_shared<CalendarView>(frame);
  view->build();
  return view;
}

CalendarView::CalendarView(const ui::Rect& frame) : ui::View(frame) {}

void CalendarView::build() {
  const double s = ui::Screen::bounds().width();
  // Seven cells of 35 points on a 320-point screen, scaled with the width: 245 at 320. The card
  // adds 42 for the title and 50 for the button, 337 in all.
  const double c = s / 320 * 35 * 7;
  auto dim = std::make_shared<ui::View>(ui::Rect(0, 0, frame().width(), frame().height()));
  dim->setBackgroundColor(ui::Color::blackColor());
  dim->setAlpha(0.3);
  dim->setUserInteractionEnabled(false);
  addSubview(dim);

  contentBgView_ = std::make_shared<ui::View>(ui::Rect((s - c) / 2, 100, c, c + kCalendarTitleHeight + 50));
  contentBgView_->setBackgroundColor(ui::Color::whiteColor());
  contentBgView_->setCornerRadius(2);
  contentBgView_->setClipsToBounds(true);
  addSubview(contentBgView_);

  // The handlers below are owned by child views that this view owns. A strong pointer in them
  // would form a cycle and the view would never be freed.
  std::weak_ptr<CalendarView> weak = std::static_pointer_cast<CalendarView>(shared_from_this());
  titleLab_ = std::make_shared<ui::Label>(ui::Rect(0, 0, c, kCalendarTitleHeight));
  titleLab_->setTextColor(ui::Color::blackColor());
  titleLab_->setFont(ui::Font::systemFont(14));
  titleLab_->setTextAlignment(ui::TextAlignment::Center);
  titleLab_->setBackgroundColor(ui::Color::clearColor());
  titleLab_->setUserInteractionEnabled(true);
  titleLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->switchMonthTap(g.locationInView(self->titleLab_.get()));
  }));
  contentBgView_->addSubview(titleLab_);

  const ui::Image arrow = business::subAppImage("com_arrows_right");
  // Both arrows use one image, this one turned by half a circle. With c = 245 it spans about 64 to
  // 72, inside the left third that switchMonthTap() treats as "back"; the other starts at about
  // 171, inside the right third.
  auto left = std::make_shared<ui::ImageView>(ui::Rect(c / 3 - 18, 14.5, 8, 13));
  left->setImage(arrow);
  left->setTransform(ui::AffineTransform::rotation(M_PI));
  contentBgView_->addSubview(left);
  auto right = std::make_shared<ui::ImageView>(ui::Rect(2 * c / 3 + 8, 14.5, 8, 13));
  right->setImage(arrow);
  contentBgView_->addSubview(right);
  auto line = std::make_shared<ui::View>(ui::Rect(0, kCalendarTitleHeight - 0.5, c, 0.5));
  line->setBackgroundColor(calendarHex("dddddd"));
  contentBgView_->addSubview(line);

  dateBgView_ = std::make_shared<ui::View>(ui::Rect(0, kCalendarTitleHeight, c, c));
  dateBgView_->setBackgroundColor(calendarHex("ededed"));
  dateBgView_->setUserInteractionEnabled(true);
  dateBgView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->tap(g.locationInView(self->dateBgView_.get()));
  }));
  for (const unsigned direction : {ui::kSwipeLeft, ui::kSwipeRight}) {
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak, direction](ui::GestureRecognizer&) {
      auto self = weak.lock();
      if (!self) return;
      // The content follows the finger: a swipe to the left brings in the next month, so it calls
      // rightSwitch().
      if (direction == ui::kSwipeLeft) {
        self->rightSwitch();
      } else {
        self->leftSwitch();
      }
    });
    swipe->setDirection(direction);
    dateBgView_->addGestureRecognizer(swipe);
  }
  contentBgView_->addSubview(dateBgView_);
  auto under = std::make_shared<ui::View>(ui::Rect(0, kCalendarTitleHeight + c, c, 0.5));
  under->setBackgroundColor(calendarHex("dddddd"));
  contentBgView_->addSubview(under);

  const double cardHeight = contentBgView_->frame().height();
  done_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((c - 150) / 2, cardHeight - 40, 150, 30));
  done_->setTitle("确定");
  done_->setTitleColor(ui::Color::whiteColor());
  done_->titleLabel().setFont(ui::Font::systemFont(14));
  const ui::Image blue = business::subAppImage("b_com_bt_blue_normal").stretchable(15, 10);
  done_->setBackgroundImage(blue);
  done_->setBackgroundImage(blue, ui::kControlStateSelected);
  done_->setBackgroundImage(business::subAppImage("com_bt_gray_normal").stretchable(15, 10), ui::kControlStateDisabled);
  done_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->doneBtnClick();
  });
  contentBgView_->addSubview(done_);

  // initData: the current month, nothing selected.
  const platform::DateComponents now = platform::Calendar().components(platform::wallNow());
  // The fallbacks keep month_ within 1 to 12, the range on which the year changes in leftSwitch()
  // and rightSwitch() depend.
  month_ = now.month.value_or(1);
  year_ = now.year.value_or(1970);
  selectArray_.clear();
  days_.assign(kCellCount, std::nullopt);
  // Comes last because it draws into titleLab_ and dateBgView_ and reads month_ and year_, all of
  // which must be set by now.
  refreshDateTitle();
}

// No value empties the selection. Days must equal a dayStamp() result exactly to be marked, and
// the marks appear when the next month change redraws the grid.
void CalendarView::setDefaultDates(std::optional<std::vector<double>> days) {
  selectArray_ = days.value_or(std::vector<double>{});
}

void CalendarView::refreshDateTitle() {
  titleLab_->setText(std::to_string(month_) + "月," + std::to_string(year_) + "年");
  showDateView();
}

void CalendarView::showDateView() {
  // The old cells must go first: the new ones reuse the same tags, and cell() looks a button up by
  // tag.
  ui::View& grid = *dateBgView_;
  while (!grid.subviews().empty()) grid.subviews().back()->removeFromSuperview();
  const double w = grid.frame().width() / 7;
  // Seven rows: the weekday names and six weeks.
  const double h = grid.frame().height() / 7;
  for (int i = 0; i < 7; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(i * w, 0, w, h));
    label->setText(kCalendarWeekdays[i]);
    label->setTextColor(calendarHex("848484"));
    label->setFont(ui::Font::systemFont(10));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clearColor());
    grid.addSubview(label);
  }
  const double first = dayStamp(year_, month_, 1);
  const int weekday = calendarParts(first).weekday.value_or(2);
  // The calendar counts Sunday as 1, the grid starts on Monday: Monday 2 gives column 0, Wednesday
  // 4 gives 2, and Sunday 1 is sent to 6.
  const int column = weekday == 1 ? 6 : weekday - 2;
  const platform::Calendar calendar;
  const double now = platform::wallNow();
  days_.assign(kCellCount, std::nullopt);
  // Cells before `column` stay empty. In a 30-day month that starts on a Wednesday, column is 2,
  // cell 31 holds day 30 and cell 32 asks for day 31, which rolls over to the 1st. Even with
  // column 6, 36 cells remain, enough for 31 days.
  for (int i = column; i < kCellCount; ++i) {
    const double day = dayStamp(year_, month_, 1 + i - column);
    days_[static_cast<std::size_t>(i)] = day;
    const ui::Rect frame((i % 7) * w, (1 + i / 7) * h, w, h);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setTag(kFirstCellTag + i);
    button->setBackgroundColor(ui::Color::clearColor());
    // The buttons only display. Touches are left to the grid's own recognizers, and tap() works
    // out the cell.
    button->setUserInteractionEnabled(false);
    button->titleLabel().setFont(ui::Font::systemFont(10));
    button->setTitleColor(calendarHex("2b2b2b"));
    const platform::DateComponents parts = calendarParts(day);
    if (calendar.isSameDay(day / 1000, now)) {
      button->setTitle("今天");
      button->setBorderWidth(0.5);
      button->setBorderColor(calendarHex("f49e79"));
    } else {
      button->setTitle(std::to_string(parts.day.value_or(0)));
      // True for the shown month's first day and for the next month's, so the user sees where the
      // month changes.
      if (parts.day == 1) {
        auto label = std::make_shared<ui::Label>(ui::Rect(frame.x(), frame.maxY() - 7, w, 7));
        label->setText(std::to_string(parts.month.value_or(0)) + "月");
        label->setFont(ui::Font::systemFont(7));
        label->setTextColor(calendarHex("c0c0c0"));
        label->setTextAlignment(ui::TextAlignment::Center);
        grid.addSubview(label);
      }
    }
    grid.addSubview(button);
    // Puts the button behind the month label added just before it; otherwise the fill of a
    // selected cell would cover that label.
    grid.sendSubviewToBack(button.get());
  }
  touchRect_ = ui::Rect(0, h, 7 * w, 7 * h);
  refreshDateView();
}

// Must run after showDateView() has filled days_ and added the buttons. foreBtn_ is cleared first,
// so it stays empty when no selected day is in view.
void CalendarView::refreshDateView() {
  foreBtn_.reset();
  for (int i = 0; i < kCellCount; ++i) {
    const auto& day = days_[static_cast<std::size_t>(i)];
    ui::Button* button = cell(i);
    if (!day || !button || !selected(*day)) continue;
    selectDate(*button);
    foreBtn_ = std::static_pointer_cast<ui::Button>(button->shared_from_this());
  }
}

// Exact comparison of doubles works because days_ holds whole milliseconds from dayStamp(), which
// gives the same value for the same date and zone. A stamp for noon would not match.
bool CalendarView::selected(double day) const {
  return std::find(selectArray_.begin(), selectArray_.end(), day) != selectArray_.end();
}

ui::Button* CalendarView::cell(int index) const {
  if (index < 0 || index >= kCellCount) return nullptr;
  return dynamic_cast<ui::Button*>(dateBgView_->viewWithTag(kFirstCellTag + index));
}

// The image doubles as the mark of selection: selectDate() sets it and cancelSelect() clears it.
bool CalendarView::isHighlighted(int index) const {
  ui::Button* button = cell(index);
  return button && !button->imageForState(ui::kControlStateNormal).isNull();
}

void CalendarView::leftSwitch() {
  if (month_ == 1) {
    month_ = 12;
    --year_;
  } else {
    --month_;
  }
  refreshDateTitle();
}

void CalendarView::rightSwitch() {
  if (month_ == 12) {
    month_ = 1;
    ++year_;
  } else {
    ++month_;
  }
  refreshDateTitle();
}

// On a title 245 wide, x up to about 81.7 goes back and x from about 163.3 goes forward; the
// middle does nothing.
void CalendarView::switchMonthTap(ui::Point p) {
  const double width = titleLab_->frame().width();
  if (p.x <= width / 3) {
    leftSwitch();
  } else if (p.x >= 2 * width / 3) {
    rightSwitch();
  }
}

void CalendarView::tap(ui::Point p) {
  if (!ui::contains(touchRect_, p)) return;
  const double w = dateBgView_->frame().width() / 7;
  const double h = dateBgView_->frame().height() / 7;
  // The weekday row is taken off before the row is counted. With 35-point cells, a tap at (80,
  // 110) is row 2, column 2, so index 16.
  const int index = static_cast<int>(std::floor((p.y - h) / h)) * 7 + static_cast<int>(std::floor(p.x / w));
  clickForIndex(index);
}

void CalendarView::clickForIndex(int index) {
  if (index < 0 || index >= kCellCount) return;
  const auto& day = days_[static_cast<std::size_t>(index)];
  ui::Button* button = cell(index);
  if (!day || !button) return;
  // Deselecting returns early, so the month stays as it is even for a day of the next month.
  if (selected(*day)) {
    std::erase(selectArray_, *day);
    cancelSelect(*button);
    return;
  }
  selectArray_ = {*day};
  // Clear before marking: after a deselect foreBtn_ still points to that cell, so picking it again
  // makes both the same button, and the reverse order would leave it plain.
  if (auto previous = foreBtn_.lock()) cancelSelect(*previous);
  selectDate(*button);
  foreBtn_ = std::static_pointer_cast<ui::Button>(button->shared_from_this());
  const platform::DateComponents parts = calendarParts(*day);
  // Months are counted on one scale, so January 2024 (24289) is greater than December 2023
  // (24288). This is worked out before rightSwitch(), which refills days_, to which `day` refers,
  // and replaces the buttons. The redraw then marks the chosen day in its own month.
  const int tapped = parts.year.value_or(0) * 12 + parts.month.value_or(0);
  if (tapped > year_ * 12 + month_) rightSwitch();
}

void CalendarView::selectDate(ui::Button& cell) {
  const double w = cell.frame().width();
  const double h = cell.frame().height();
  cell.setImage(business::subAppImage("com_ic_select"));
  // The insets leave the image a 12 by 10 corner of the cell; in a 35 by 35 cell they are 23 and
  // 25.
  cell.setImageEdgeInsets({0, w - 12, h - 10, 0});
  cell.setTitleEdgeInsets({0, -12, 0, 0});
  cell.setTitleColor(ui::Color::whiteColor());
  cell.setBackgroundColor(calendarHex("77d2c5"));
}

// Must undo everything selectDate() sets, with the same title colour that showDateView() gives a
// new cell.
void CalendarView::cancelSelect(ui::Button& cell) {
  cell.setImageEdgeInsets({});
  cell.setTitleEdgeInsets({});
  cell.setImage(ui::Image());
  cell.setTitleColor(calendarHex("2b2b2b"));
  cell.setBackgroundColor(ui::Color::clearColor());
}

void CalendarView::doneBtnClick() {
  // A copy, so the delegate may call setDefaultDates() during the call without changing the list
  // it is reading. An empty selection is passed on too, and the view hides even when the delegate
  // is gone.
  const std::vector<double> selection = selectArray_;
  if (auto delegate = delegate_.lock()) delegate->sureBtnClick(selection);
  hide();
}

}  // namespace meetings
