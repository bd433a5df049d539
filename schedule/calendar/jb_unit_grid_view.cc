/*
 * Lays out a month or a week of day tiles and keeps one day selected in them. A selection in a new
 * unit makes the calendar logic compute the unit's days; the answer returns to the main queue,
 * where the days are dealt out to the tiles in order. The tiles are built once and then reused for
 * each unit. Event counts arrive separately from the data source and re-render single tiles. Taps
 * come back from the tiles, move the selection and are then passed to the delegate.
 */
#include "schedule/calendar/jb_unit_grid_view.h"

#include "platform/queue.h"
#include "platform/runloop.h"
#include "schedule/calendar/jb_weekdays_bar_view.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {

namespace ui = platform::ui;

// Tiles are not built here because they need a weak pointer to the grid, and shared_from_this
// works only once a shared_ptr owns it.
JBUnitGridView::JBUnitGridView(const ui::Rect& frame, int unitType)
    : ui::View(frame), unitType_(unitType), calendarLogic_(JBCalendarLogic::create()) {
  setClipsToBounds(true);
  setUserInteractionEnabled(true);
  setBackgroundColor(ui::Color::whiteColor());
  tileWidth_ = frame.size.width / 7;
  tileHeight_ = unitType == kJBUnitTypeWeek ? kJBWeekTileHeight : tileWidth_;
}

JBUnitGridView::~JBUnitGridView() = default;

// Set the delegate before the first reloadTiles: tile frames are computed once there, and a size
// given later does not move existing tiles.
void JBUnitGridView::setDelegate(const std::shared_ptr<JBUnitGridViewDelegate>& delegate) {
  if (!delegate || delegate == delegate_.lock()) return;
  delegate_ = delegate;
  if (auto h = delegate->heightOfUnitTileViewsInUnitGridView(*this)) tileHeight_ = *h;
  if (auto w = delegate->widthOfUnitTileViewsInUnitGridView(*this)) tileWidth_ = *w;
}

// This too belongs before the first reloadTiles, which adds the bar and asks for the tiles only
// once.
void JBUnitGridView::setDataSource(const std::shared_ptr<JBUnitGridViewDataSource>& dataSource) {
  if (!dataSource || dataSource == dataSource_.lock()) return;
  dataSource_ = dataSource;
  weekdaysBarView_ = dataSource->weekdaysBarViewInUnitGridView(*this);
}

const std::vector<std::shared_ptr<JBUnitTileView>>& JBUnitGridView::unitTiles() const {
  return unitType_ == kJBUnitTypeWeek ? weekTileViews_ : monthTileViews_;
}

std::shared_ptr<JBUnitTileView> JBUnitGridView::newTile() {
  std::shared_ptr<JBUnitTileView> tile;
  if (auto ds = dataSource_.lock()) tile = ds->unitTileViewInUnitGridView(*this);
  if (!tile) tile = std::make_shared<JBUnitTileView>();
  return tile;
}

// The first call builds the views; each call then fits the height to the selected unit and
// requests its days. Without a selected day the tiles stay blank.
void JBUnitGridView::reloadTiles() {
  if (!tilesBuilt_) {
    tilesBuilt_ = true;
    if (!weekdaysBarView_)
      weekdaysBarView_ = std::make_shared<JBWeekdaysBarView>(ui::Rect(0, 0, frame().size.width, kJBWeekdaysBarHeight));
    weekdaysBarView_->setFrame(ui::Rect(0, 0, weekdaysBarView_->frame().size.width, weekdaysBarView_->frame().size.height));
    addSubview(weekdaysBarView_);
    const double barHeight = weekdaysBarView_->frame().size.height;
    const int rows = unitType_ == kJBUnitTypeWeek ? 1 : kJBMonthTileCount / 7;
    // The grid owns its tiles, so a strong pointer back would form a cycle and neither would be
    // freed.
    std::weak_ptr<JBUnitTileViewDelegate> self =
        std::static_pointer_cast<JBUnitGridView>(shared_from_this());
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < 7; ++column) {
        std::shared_ptr<JBUnitTileView> tile = newTile();
        // With 50 by 50 tiles under a bar of 20, row 2, column 3 lands at x 150, y 120.
        tile->setFrame(ui::Rect(column * tileWidth_, barHeight + row * tileHeight_, tileWidth_, tileHeight_));
        tile->setDelegate(self);
        (unitType_ == kJBUnitTypeWeek ? weekTileViews_ : monthTileViews_).push_back(tile);
        addSubview(tile);
      }
    }
  }

  // The old unit's tiles are dropped at once, so a reloadEvents before the new days arrive does
  // not ask for them.
  tileViewsInSelectedUnit_.clear();
  if (!selectedDate_) return;
  const double barHeight = weekdaysBarView_ ? weekdaysBarView_->frame().size.height : 0;
  const double selected = selectedDate_->nsDate();
  const double rows =
      unitType_ == kJBUnitTypeWeek ? 1 : static_cast<double>(NSDateCalendar::numberOfWeeksInMonth(selected));
  ui::Rect f = frame();
  // All six month rows exist, but the height covers only the weeks needed: 5 weeks of 50 plus a
  // bar of 20 give 270, and clipping hides the sixth row, which starts at y 270.
  f.size.height = barHeight + rows * tileHeight_;
  setFrame(f);
  if (unitType_ != kJBUnitTypeMonth && unitType_ != kJBUnitTypeWeek) return;

  // The logic answers on its own queue; tiles are only touched on main.
  std::weak_ptr<JBUnitGridView> weak = std::static_pointer_cast<JBUnitGridView>(shared_from_this());
  // The weak pointer lets the grid go away while the logic works, and the days are copied because
  // the fill runs after this callback has returned.
  auto completion = [weak](const JBUnitDays& days) {
    platform::mainQueue().async([weak, days] {
      if (auto self = weak.lock()) self->fill(days);
    });
  };
  if (unitType_ == kJBUnitTypeWeek) {
    calendarLogic_->moveToWeekForDate(selected, completion);
  } else {
    calendarLogic_->moveToMonthForDate(selected, completion);
  }
}

// Deals the days to consecutive tiles: previous unit, selected unit, then following unit.
void JBUnitGridView::fill(const JBUnitDays& days) {
  const std::vector<std::shared_ptr<JBUnitTileView>>& tiles = unitTiles();
  const int limit = unitType_ == kJBUnitTypeWeek ? kJBWeekTileCount : kJBMonthTileCount;
  // Neither the day lists nor the tile list can be overrun, as the smallest of the day count, the
  // unit's limit and the built tiles wins.
  const std::size_t shown =
      std::min<std::size_t>(days.previous.size() + days.selected.size() + days.following.size(),
                            std::min<std::size_t>(static_cast<std::size_t>(limit), tiles.size()));
  // Past this point both a first day and a first tile exist, which dayAt(0) and tiles.front()
  // need.
  if (shown == 0) return;
  // One read for every day shown (the schedule tile's counts), before any
  // tile re-renders.
  auto dayAt = [&days](std::size_t i) -> const JBCalendarDate& {
    // With 3 previous and 30 selected days, index 32 becomes 29, the last selected day, and index
    // 33 becomes the first following one.
    if (i < days.previous.size()) return days.previous[i];
    i -= days.previous.size();
    if (i < days.selected.size()) return days.selected[i];
    return days.following[i - days.selected.size()];
  };
  firstShown_ = dayAt(0);
  lastShown_ = dayAt(shown - 1);
  std::shared_ptr<const JBTileBatch> batch = tiles.front()->loadBatch(*firstShown_, *lastShown_);

  int count = 0;
  selectedUnitTileView_.reset();
  tileViewsInSelectedUnit_.clear();
  auto assign = [&](const JBCalendarDate& day, bool previous, bool next) -> JBUnitTileView& {
    JBUnitTileView& tile = *tiles[static_cast<std::size_t>(count)];
    // The unit flags must come before setDate, which picks the text colour from them. The batch
    // must be in place before the caller runs updateShowing.
    tile.setPreviousUnit(previous);
    tile.setNextUnit(next);
    tile.setSelected(false);
    tile.setEventsCount(0);
    tile.setBatch(batch);
    tile.setDate(day);
    return tile;
  };
  for (const JBCalendarDate& day : days.previous) {
    if (static_cast<std::size_t>(count) >= shown) break;
    assign(day, true, false).updateShowing();
    ++count;
  }
  for (const JBCalendarDate& day : days.selected) {
    if (static_cast<std::size_t>(count) >= shown) break;
    const std::shared_ptr<JBUnitTileView>& tile = tiles[static_cast<std::size_t>(count)];
    assign(day, false, false);
    // The mark is set before updateShowing, so the tile is drawn once with its final state.
    if (selectedDate_ && day.compare(*selectedDate_) == 0) {
      tile->setSelected(true);
      selectedUnitTileView_ = tile;
    }
    tile->updateShowing();
    tileViewsInSelectedUnit_.push_back(tile);
    ++count;
  }
  // Only the selected unit's tiles ask for events; the others keep the 0 set above. An answer may
  // come at once and re-render its tile.
  for (const std::shared_ptr<JBUnitTileView>& tile : tileViewsInSelectedUnit_) askEvents(tile);
  for (const JBCalendarDate& day : days.following) {
    if (static_cast<std::size_t>(count) >= shown) break;
    assign(day, false, true).updateShowing();
    ++count;
  }
  (unitType_ == kJBUnitTypeWeek ? weekTilesCount_ : monthTilesCount_) = count;
}

// Loads the counts again for the days of the last fill. It draws nothing: a tile shows the new
// batch at its next updateShowing.
void JBUnitGridView::refreshBatch() {
  const std::vector<std::shared_ptr<JBUnitTileView>>& tiles = unitTiles();
  if (tiles.empty() || !firstShown_ || !lastShown_) return;
  std::shared_ptr<const JBTileBatch> batch = tiles.front()->loadBatch(*firstShown_, *lastShown_);
  for (const std::shared_ptr<JBUnitTileView>& tile : tiles) tile->setBatch(batch);
}

// The data source may answer later and on another thread, so the tile is held weakly and touched
// only on main. Without an answer its count stays as it was.
void JBUnitGridView::askEvents(const std::shared_ptr<JBUnitTileView>& tile) {
  auto ds = dataSource_.lock();
  if (!ds) return;
  std::weak_ptr<JBUnitTileView> weakTile = tile;
  ds->unitGridViewNumberOfEventsInCalendarDate(*this, tile->date(), [weakTile](std::int64_t n) {
    auto apply = [weakTile, n] {
      if (auto t = weakTile.lock()) {
        t->setEventsCount(n);
        t->updateShowing();
      }
    };
    if (platform::isMainThread()) {
      apply();
    } else {
      platform::mainQueue().async(apply);
    }
  });
}

void JBUnitGridView::reloadEvents() {
  refreshBatch();
  for (const std::shared_ptr<JBUnitTileView>& tile : tileViewsInSelectedUnit_) askEvents(tile);
}

void JBUnitGridView::reloadEventsWithDate(const JBCalendarDate& date) {
  std::shared_ptr<JBUnitTileView> tile = unitTileViewByCalendarDate(date);
  if (!tile) return;
  refreshBatch();
  askEvents(tile);
}

// Redraws one day from fresh counts without asking for its events, and does nothing when the day
// is not on the grid.
void JBUnitGridView::updateUnitGridViewWithDate(const JBCalendarDate& date) {
  std::shared_ptr<JBUnitTileView> tile = unitTileViewByCalendarDate(date);
  if (!tile) return;
  refreshBatch();
  tile->updateShowing();
}

std::shared_ptr<JBUnitTileView> JBUnitGridView::unitTileViewByCalendarDate(const JBCalendarDate& date) const {
  for (const std::shared_ptr<JBUnitTileView>& tile : unitTiles()) {
    if (tile->hasDate() && tile->date().compare(date) == 0) return tile;
  }
  return nullptr;
}

// An empty date is ignored, so a selection can be moved but not cleared. The first date needs no
// marking here, since the fill does it.
void JBUnitGridView::setSelectedDate(const std::optional<JBCalendarDate>& date) {
  if (!date) return;
  if (!selectedDate_) {
    selectedDate_ = date;
    reloadTiles();
    return;
  }
  if (selectedUnitTileView_) {
    selectedUnitTileView_->setSelected(false);
    selectedUnitTileView_->updateShowing();
  }
  // Choosing the same day again skips this block, and its mark is just taken off and put back.
  if (date->compare(*selectedDate_) != 0) {
    bool otherUnit;
    if (unitType_ == kJBUnitTypeWeek) {
      otherUnit = !NSDateCalendar::sameWeekWithDate(date->nsDate(), selectedDate_->nsDate());
    } else {
      otherUnit = date->year != selectedDate_->year || date->month != selectedDate_->month;
    }
    selectedDate_ = date;
    if (otherUnit) reloadTiles();
  }
  // After a unit change this still searches the old tiles, as the fill comes later through the
  // main queue. A day shown among the neighbouring days is marked at once; otherwise nothing is
  // found and the fill sets the mark.
  selectedUnitTileView_ = unitTileViewByCalendarDate(*selectedDate_);
  if (selectedUnitTileView_) {
    selectedUnitTileView_->setSelected(true);
    selectedUnitTileView_->updateShowing();
  }
}

// The day is copied and selected first, so the delegate already sees it in selectedDate(). As it
// lies in another unit, the selection also reloads the grid.
void JBUnitGridView::tappedInPreviousUnitOnUnitTileView(JBUnitTileView& tile) {
  const JBCalendarDate day = tile.date();
  setSelectedDate(day);
  if (auto d = delegate_.lock()) d->unitGridViewSelectedOnPreviousUnitWithDate(*this, day);
}

void JBUnitGridView::tappedInSelectedUnitOnUnitTileView(JBUnitTileView& tile) {
  const JBCalendarDate day = tile.date();
  setSelectedDate(day);
  if (auto d = delegate_.lock()) d->unitGridViewSelectedDate(*this, day);
}

void JBUnitGridView::tappedInNextUnitOnUnitTileView(JBUnitTileView& tile) {
  const JBCalendarDate day = tile.date();
  setSelectedDate(day);
  if (auto d = delegate_.lock()) d->unitGridViewSelectedOnNextUnitWithDate(*this, day);
}

}  // namespace schedule
