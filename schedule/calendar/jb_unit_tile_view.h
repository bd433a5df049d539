// JBUnitTileView: one day tile of a calendar grid. Subclasses draw their
// state in updateUnitTileViewShowing(); the grid tells its delegate of taps.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/view.h"
#include "schedule/calendar/jb_calendar_date.h"

namespace platform::ui {
class ImageView;
class Label;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform::ui

namespace schedule {

class JBUnitTileView;

// Told of a tap on a tile of the previous unit, the selected unit or the
// next unit (the grid).
class JBUnitTileViewDelegate {
 public:
  virtual ~JBUnitTileViewDelegate() = default;
  virtual void tappedInPreviousUnitOnUnitTileView(JBUnitTileView& tile) = 0;
  virtual void tappedInSelectedUnitOnUnitTileView(JBUnitTileView& tile) = 0;
  virtual void tappedInNextUnitOnUnitTileView(JBUnitTileView& tile) = 0;
};

// What a tile class reads once for all the days a grid shows (the schedule
// tile: the per-day counts), so that no tile queries on its own.
class JBTileBatch {
 public:
  virtual ~JBTileBatch() = default;
};

class JBUnitTileView : public platform::ui::View {
 public:
  // Builds the background, selection mark, event-count label and day label
  // and attaches a tap and a long-press recogniser.
  explicit JBUnitTileView(const platform::ui::Rect& frame = platform::ui::Rect());
  ~JBUnitTileView() override;

  bool previousUnit() const { return previousUnit_; }
  void setPreviousUnit(bool on) { previousUnit_ = on; }
  bool nextUnit() const { return nextUnit_; }
  void setNextUnit(bool on) { nextUnit_ = on; }
  bool selected() const { return selected_; }
  void setSelected(bool on) { selected_ = on; }
  std::int64_t eventsCount() const { return eventsCount_; }
  void setEventsCount(std::int64_t n) { eventsCount_ = n; }
  void setDelegate(std::weak_ptr<JBUnitTileViewDelegate> d) { delegate_ = std::move(d); }

  const JBCalendarDate& date() const { return date_; }
  bool hasDate() const { return hasDate_; }
  // Shows the day number (when the day is new) and colours it: red on a
  // Saturday or Sunday, else grey on another unit's tile, else black.
  void setDate(const JBCalendarDate& date);
  // Re-renders: updateUnitTileViewShowing(other unit, selected, today,
  // eventsCount).
  void updateShowing();
  // Subclasses draw their state here; the base draws nothing.
  virtual void updateUnitTileViewShowing(bool otherUnit, bool selected, bool today, std::int64_t eventsCount);
  // Hooks after a tap in the selected unit and after a long press.
  virtual void tappedOnUnitTileView() {}
  virtual void longPressedOnUnitTileView() {}

  // One read for every day from `first` to `last` (null: nothing to read);
  // the grid hands the result to each of its tiles before re-rendering them.
  virtual std::shared_ptr<const JBTileBatch> loadBatch(const JBCalendarDate& first,
                                                       const JBCalendarDate& last) const {
    return nullptr;
  }
  void setBatch(std::shared_ptr<const JBTileBatch> batch) { batch_ = std::move(batch); }
  const std::shared_ptr<const JBTileBatch>& batch() const { return batch_; }

  // Places the subviews for the tile's current size (a tile may be made
  // with an empty frame and sized by its grid).
  void layoutSubviews() override;

  // Recogniser handlers.
  void selectorForTapGR();
  void selectorForLongPressGR();

  platform::ui::View& backgroundView() const { return *backgroundView_; }
  platform::ui::Label& dayLabel() const { return *dayLabel_; }
  platform::ui::Label& eventCountLabel() const { return *eventCountLabel_; }
  platform::ui::ImageView& selectedMarkImage() const { return *selectedMarkImage_; }

 private:
  bool previousUnit_ = false;
  bool nextUnit_ = false;
  bool selected_ = false;
  std::int64_t eventsCount_ = 0;
  JBCalendarDate date_;
  bool hasDate_ = false;
  std::weak_ptr<JBUnitTileViewDelegate> delegate_;
  std::shared_ptr<const JBTileBatch> batch_;
  std::shared_ptr<platform::ui::View> backgroundView_;
  std::shared_ptr<platform::ui::ImageView> selectedMarkImage_;
  std::shared_ptr<platform::ui::Label> eventCountLabel_;
  std::shared_ptr<platform::ui::Label> dayLabel_;
};

}  // namespace schedule
