// JBUnitGridView: one calendar grid, a weekday bar over 42 month tiles (6
// rows of 7) or 7 week tiles, filled from its own JBCalendarLogic. The logic
// works off the main thread; the grid assigns days to tiles on main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/view.h"
#include "schedule/calendar/jb_calendar_date.h"
#include "schedule/calendar/jb_calendar_logic.h"
#include "schedule/calendar/jb_unit_tile_view.h"

namespace schedule {

class JBUnitGridView;

// Unit types.
enum JBUnitType : int { kJBUnitTypeMonth = 0, kJBUnitTypeWeek = 1 };

inline constexpr int kJBMonthTileCount = 42;
inline constexpr int kJBWeekTileCount = 7;
inline constexpr double kJBWeekTileHeight = 60;
inline constexpr double kJBWeekdaysBarHeight = 20;

using JBEventsCountCompletion = std::function<void(std::int64_t count)>;
using JBEventsCompletion = std::function<void(const std::vector<JBEventModel>& events)>;

// All optional.
class JBUnitGridViewDelegate {
 public:
  virtual ~JBUnitGridViewDelegate() = default;
  virtual std::optional<double> heightOfUnitTileViewsInUnitGridView(JBUnitGridView& grid) { return std::nullopt; }
  virtual std::optional<double> widthOfUnitTileViewsInUnitGridView(JBUnitGridView& grid) { return std::nullopt; }
  virtual void unitGridViewSelectedOnPreviousUnitWithDate(JBUnitGridView& grid, const JBCalendarDate& date) {}
  virtual void unitGridViewSelectedDate(JBUnitGridView& grid, const JBCalendarDate& date) {}
  virtual void unitGridViewSelectedOnNextUnitWithDate(JBUnitGridView& grid, const JBCalendarDate& date) {}
};

class JBUnitGridViewDataSource {
 public:
  virtual ~JBUnitGridViewDataSource() = default;
  // Required: a new tile (null: a plain JBUnitTileView) and a weekday bar.
  virtual std::shared_ptr<JBUnitTileView> unitTileViewInUnitGridView(JBUnitGridView& grid) = 0;
  virtual std::shared_ptr<platform::ui::View> weekdaysBarViewInUnitGridView(JBUnitGridView& grid) = 0;
  // Optional: false when not answered (the completion is then not called).
  virtual bool unitGridViewNumberOfEventsInCalendarDate(JBUnitGridView& grid, const JBCalendarDate& date,
                                                        JBEventsCountCompletion completed) {
    return false;
  }
  virtual bool unitGridViewEventsInCalendarDate(JBUnitGridView& grid, const JBCalendarDate& date,
                                                JBEventsCompletion completed) {
    return false;
  }
};

class JBUnitGridView : public platform::ui::View, public JBUnitTileViewDelegate {
 public:
  // Clips, takes touches, white; a new calendar logic; no tiles yet. Tile
  // width the frame's width / 7; height 60 for a week, the width for a month.
  JBUnitGridView(const platform::ui::Rect& frame, int unitType);
  ~JBUnitGridView() override;

  int unitType() const { return unitType_; }
  // Ignored when null or the same; takes the tile sizes the delegate gives.
  void setDelegate(const std::shared_ptr<JBUnitGridViewDelegate>& delegate);
  // Ignored when null or the same; takes its weekday bar.
  void setDataSource(const std::shared_ptr<JBUnitGridViewDataSource>& dataSource);

  // Selects a day: the first one builds the tiles; one in another unit
  // reloads the grid; the day's tile is marked.
  void setSelectedDate(const std::optional<JBCalendarDate>& date);
  const std::optional<JBCalendarDate>& selectedDate() const { return selectedDate_; }
  // Builds the tiles once, sizes the grid and asks the logic for the unit's
  // days; the tiles are filled on main when they arrive.
  void reloadTiles();
  // Asks the data source for the event count of each selected-unit tile
  // (and reloads the tiles' batch), re-rendering each.
  void reloadEvents();
  void reloadEventsWithDate(const JBCalendarDate& date);
  void updateUnitGridViewWithDate(const JBCalendarDate& date);
  // The first tile of the grid's unit type whose day compares equal; null
  // when none.
  std::shared_ptr<JBUnitTileView> unitTileViewByCalendarDate(const JBCalendarDate& date) const;

  // JBUnitTileViewDelegate.
  void tappedInPreviousUnitOnUnitTileView(JBUnitTileView& tile) override;
  void tappedInSelectedUnitOnUnitTileView(JBUnitTileView& tile) override;
  void tappedInNextUnitOnUnitTileView(JBUnitTileView& tile) override;

  double unitTileViewWidth() const { return tileWidth_; }
  double unitTileViewHeight() const { return tileHeight_; }
  const std::shared_ptr<platform::ui::View>& weekdaysBarView() const { return weekdaysBarView_; }
  const std::vector<std::shared_ptr<JBUnitTileView>>& monthTileViews() const { return monthTileViews_; }
  const std::vector<std::shared_ptr<JBUnitTileView>>& weekTileViews() const { return weekTileViews_; }
  const std::vector<std::shared_ptr<JBUnitTileView>>& tileViewsInSelectedUnit() const {
    return tileViewsInSelectedUnit_;
  }
  const std::shared_ptr<JBUnitTileView>& selectedUnitTileView() const { return selectedUnitTileView_; }
  int monthTilesCount() const { return monthTilesCount_; }
  int weekTilesCount() const { return weekTilesCount_; }
  JBCalendarLogic& calendarLogic() const { return *calendarLogic_; }

 private:
  void fill(const JBUnitDays& days);
  void refreshBatch();
  void askEvents(const std::shared_ptr<JBUnitTileView>& tile);
  const std::vector<std::shared_ptr<JBUnitTileView>>& unitTiles() const;
  std::shared_ptr<JBUnitTileView> newTile();

  int unitType_;
  std::weak_ptr<JBUnitGridViewDelegate> delegate_;
  std::weak_ptr<JBUnitGridViewDataSource> dataSource_;
  std::optional<JBCalendarDate> selectedDate_;
  double tileWidth_ = 0;
  double tileHeight_ = 0;
  std::shared_ptr<platform::ui::View> weekdaysBarView_;
  std::vector<std::shared_ptr<JBUnitTileView>> monthTileViews_;
  std::vector<std::shared_ptr<JBUnitTileView>> weekTileViews_;
  std::vector<std::shared_ptr<JBUnitTileView>> tileViewsInSelectedUnit_;
  std::shared_ptr<JBUnitTileView> selectedUnitTileView_;
  std::shared_ptr<JBCalendarLogic> calendarLogic_;
  int monthTilesCount_ = 0;
  int weekTilesCount_ = 0;
  bool tilesBuilt_ = false;
  // The days of the last fill (first and last shown) for the tiles' batch.
  std::optional<JBCalendarDate> firstShown_;
  std::optional<JBCalendarDate> lastShown_;
};

}  // namespace schedule
