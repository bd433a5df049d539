// JBUnitView: the calendar widget. Three grids side by side (previous,
// selected, following unit) in a clipping view; a swipe slides to the next
// or previous unit in 0.5 s, a tap selects a day. It posts on main, with a
// date as object: "DayActionNotice" (a day tapped in month mode),
// "YearMonthNotice" (the month changed by a swipe), "weekYearMonthNotice"
// (week mode). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/view.h"
#include "schedule/calendar/jb_unit_grid_view.h"

namespace platform::ui {
class SwipeGestureRecognizer;
}

namespace schedule {

class JBUnitView;

inline constexpr char kDayActionNotice[] = "DayActionNotice";
inline constexpr char kYearMonthNotice[] = "YearMonthNotice";
inline constexpr char kWeekYearMonthNotice[] = "weekYearMonthNotice";
inline constexpr double kJBUnitAnimationDuration = 0.5;
inline constexpr double kJBDefaultTileSize = 46;
// Alignment rule 1 keeps the bottom edge when the height changes; any other
// value keeps the top edge.
inline constexpr int kJBAlignmentBottom = 1;

// All optional.
class JBUnitViewDelegate {
 public:
  virtual ~JBUnitViewDelegate() = default;
  virtual std::optional<double> heightOfUnitTileViewsInUnitView(JBUnitView& unitView) { return std::nullopt; }
  virtual std::optional<double> widthOfUnitTileViewsInUnitView(JBUnitView& unitView) { return std::nullopt; }
  // Inside a resize or slide animation, so the owner's changes animate along.
  virtual void unitViewUpdatingFrameTo(JBUnitView& unitView, const platform::ui::Rect& frame) {}
  // When a slide has ended.
  virtual void unitViewUpdatedFrameTo(JBUnitView& unitView, const platform::ui::Rect& frame) {}
};

class JBUnitViewDataSource {
 public:
  virtual ~JBUnitViewDataSource() = default;
  // Required: a new tile (e.g. a JBSXRCUnitTileView; null: a plain
  // JBUnitTileView) and a new weekday bar (null: a JBWeekdaysBarView).
  virtual std::shared_ptr<JBUnitTileView> unitTileViewInUnitView(JBUnitView& unitView) = 0;
  virtual std::shared_ptr<platform::ui::View> weekdaysBarViewInUnitView(JBUnitView& unitView) = 0;
  // Optional.
  virtual void unitViewSelectedDate(JBUnitView& unitView, double date) {}
  // Optional: false when not answered (the count is then 0).
  virtual bool unitViewNumberOfEventsInCalendarDate(JBUnitView& unitView, const JBCalendarDate& date,
                                                    JBEventsCountCompletion completed) {
    return false;
  }
  virtual bool unitViewEventsInCalendarDate(JBUnitView& unitView, const JBCalendarDate& date,
                                            JBEventsCompletion completed) {
    return false;
  }
};

class JBUnitView : public platform::ui::View,
                   public JBUnitGridViewDelegate,
                   public JBUnitGridViewDataSource {
 public:
  // The widget for `date` in `unitType` (kJBUnitTypeMonth or Week): three
  // grids of the frame's size; the view takes the selected grid's height.
  // The neighbour grids and the swipe recognisers follow on the next turn
  // of the main queue. Delegate and data source are held weakly.
  static std::shared_ptr<JBUnitView> create(const platform::ui::Rect& frame, int unitType, double selectedDate,
                                            int alignmentRule, std::weak_ptr<JBUnitViewDelegate> delegate,
                                            std::weak_ptr<JBUnitViewDataSource> dataSource);
  // A bare clipping unit view (no grids).
  explicit JBUnitView(const platform::ui::Rect& frame);
  ~JBUnitView() override;

  int unitType() const { return unitType_; }
  int alignmentRule() const { return alignmentRule_; }
  std::optional<double> selectedDate() const { return selectedDate_; }
  // Ignored when absent or the same instant; else stored and the data
  // source's unitViewSelectedDate told.
  void setSelectedDate(std::optional<double> date);
  // Selects a date from outside: grids move to it and the view takes the
  // selected grid's height in a 0.5 s animation. Nothing on the same day.
  void selectDate(double date);
  void updateUnitViewWithDate(double date);
  void reloadEventsWithDate(double date);
  void reloadEvents();
  void showPreviousUnitGridViewWithDate(std::optional<double> date = std::nullopt);
  void showFollowingUnitGridViewWithDate(std::optional<double> date = std::nullopt);
  // Swipe handlers: left slides to the following unit, right to the previous.
  void selectorForSwipeLeftGR();
  void selectorForSwipeRightGR();

  const std::shared_ptr<JBUnitGridView>& previousUnitGridView() const { return previousUnitGridView_; }
  const std::shared_ptr<JBUnitGridView>& selectedUnitGridView() const { return selectedUnitGridView_; }
  const std::shared_ptr<JBUnitGridView>& followingUnitGridView() const { return followingUnitGridView_; }
  const std::shared_ptr<platform::ui::View>& calendarView() const { return calendarView_; }

  // JBUnitGridViewDelegate.
  std::optional<double> heightOfUnitTileViewsInUnitGridView(JBUnitGridView& grid) override;
  std::optional<double> widthOfUnitTileViewsInUnitGridView(JBUnitGridView& grid) override;
  void unitGridViewSelectedOnPreviousUnitWithDate(JBUnitGridView& grid, const JBCalendarDate& date) override;
  void unitGridViewSelectedDate(JBUnitGridView& grid, const JBCalendarDate& date) override;
  void unitGridViewSelectedOnNextUnitWithDate(JBUnitGridView& grid, const JBCalendarDate& date) override;
  // JBUnitGridViewDataSource.
  std::shared_ptr<JBUnitTileView> unitTileViewInUnitGridView(JBUnitGridView& grid) override;
  std::shared_ptr<platform::ui::View> weekdaysBarViewInUnitGridView(JBUnitGridView& grid) override;
  bool unitGridViewNumberOfEventsInCalendarDate(JBUnitGridView& grid, const JBCalendarDate& date,
                                                JBEventsCountCompletion completed) override;
  bool unitGridViewEventsInCalendarDate(JBUnitGridView& grid, const JBCalendarDate& date,
                                        JBEventsCompletion completed) override;

 private:
  void build(double selectedDate);
  void attachNeighbours();
  // The date one unit before (-1) or after (+1).
  double stepUnit(double date, int direction) const;
  void dayTapped(const JBCalendarDate& date);
  void slide(int direction);
  platform::ui::Rect frameForHeight(double height) const;

  int unitType_ = kJBUnitTypeMonth;
  int alignmentRule_ = 0;
  std::weak_ptr<JBUnitViewDelegate> delegate_;
  std::weak_ptr<JBUnitViewDataSource> dataSource_;
  std::optional<double> selectedDate_;
  std::shared_ptr<JBUnitGridView> previousUnitGridView_;
  std::shared_ptr<JBUnitGridView> selectedUnitGridView_;
  std::shared_ptr<JBUnitGridView> followingUnitGridView_;
  std::shared_ptr<platform::ui::View> calendarView_;
  std::shared_ptr<platform::ui::SwipeGestureRecognizer> swipeLeftGR_;
  std::shared_ptr<platform::ui::SwipeGestureRecognizer> swipeRightGR_;
  bool sliding_ = false;
};

}  // namespace schedule
