// CalendarView: a pop-up month calendar in which the user picks one day.
// It dims its host, shows a white card with the month title ("%d月,%d年";
// its left and right thirds change the month), a grid of six weeks under a
// Monday-first weekday row (swipes change the month) and "确定", which
// hands the selection to the delegate and hides the view.
//
// Days are milliseconds since 1970 of the day's local midnight, each made
// from its year, month and day by the calendar (never by adding 86,400 s),
// in the device's zone read at every drawing. The grid's cells after the
// month's last day hold the next month's first days; tapping one selects it
// and moves the view on to that month (year and month compared, so
// December moves on to January). Tapping the selected day again empties the
// selection. Hiding keeps the month and the selection. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace meetings {

class CalendarViewDelegate {
 public:
  virtual ~CalendarViewDelegate() = default;
  virtual void sureBtnClick(const std::vector<double>& days) = 0;
};

class CalendarView : public platform::ui::View {
 public:
  static constexpr int kCellCount = 42;
  static constexpr int kFirstCellTag = 100;

  // Builds the view over `frame` on the current month.
  static std::shared_ptr<CalendarView> create(const platform::ui::Rect& frame);
  explicit CalendarView(const platform::ui::Rect& frame);
  const char* className() const override { return "CalendarView"; }

  void show() { setHidden(false); }
  void hide() { setHidden(true); }
  void setDelegate(std::weak_ptr<CalendarViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The selection becomes a copy of `days`; the grid is not redrawn.
  void setDefaultDates(std::optional<std::vector<double>> days);

  int month() const { return month_; }
  int year() const { return year_; }
  const std::vector<double>& selectArray() const { return selectArray_; }
  // The cell's day, none for a leading blank.
  const std::vector<std::optional<double>>& currentMonthDateArray() const { return days_; }
  platform::ui::Label& titleLab() const { return *titleLab_; }
  platform::ui::View& dateBgView() const { return *dateBgView_; }
  platform::ui::View& contentBgView() const { return *contentBgView_; }
  platform::ui::Button& done() const { return *done_; }
  // Cell i's button (tag 100 + i), none for a blank.
  platform::ui::Button* cell(int index) const;
  bool isHighlighted(int index) const;

  void leftSwitch();
  void rightSwitch();
  // A tap at a point of the grid, of the title.
  void tap(platform::ui::Point inGrid);
  void switchMonthTap(platform::ui::Point inTitle);
  void clickForIndex(int index);
  void doneBtnClick();

  // Milliseconds of the local midnight of year, month, day (rolling over).
  static double dayStamp(int year, int month, int day);

 private:
  void build();
  void refreshDateTitle();
  void showDateView();
  void refreshDateView();
  void selectDate(platform::ui::Button& cell);
  void cancelSelect(platform::ui::Button& cell);
  bool selected(double day) const;

  int month_ = 1;
  int year_ = 1970;
  std::vector<double> selectArray_;
  std::vector<std::optional<double>> days_;
  std::weak_ptr<platform::ui::Button> foreBtn_;
  std::weak_ptr<CalendarViewDelegate> delegate_;
  std::shared_ptr<platform::ui::View> contentBgView_;
  std::shared_ptr<platform::ui::Label> titleLab_;
  std::shared_ptr<platform::ui::View> dateBgView_;
  std::shared_ptr<platform::ui::Button> done_;
  platform::ui::Rect touchRect_;
};

}  // namespace meetings
