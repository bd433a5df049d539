// JBSXRCUnitTileView: the day tile of the schedule month screen. It marks the
// selected day with "round_ico2.png" and shows the day's schedule badge: the
// unread count on "app_new_push.png", else the read count on
// "News_notes_gray.png", none without schedules. The counts of all days a
// grid shows come from one store query (loadBatch).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "schedule/calendar/jb_unit_tile_view.h"

namespace platform::ui {
class Button;
}

namespace schedule {

// The per-day schedule counts of the days a grid shows, keyed "yyyyMMdd".
class ScheduleDayCounts : public JBTileBatch {
 public:
  struct Counts {
    std::int32_t unread = 0;  // is_read above 0
    std::int32_t read = 0;    // is_read 0
  };
  // One query over the store for every day from `first` to `last`.
  static std::shared_ptr<const ScheduleDayCounts> load(const JBCalendarDate& first, const JBCalendarDate& last);
  explicit ScheduleDayCounts(std::map<std::string, Counts> days) : days_(std::move(days)) {}
  // Zeros for a day without schedules.
  Counts countsFor(const std::string& yyyyMMdd) const;

 private:
  std::map<std::string, Counts> days_;
};

class JBSXRCUnitTileView : public JBUnitTileView {
 public:
  explicit JBSXRCUnitTileView(const platform::ui::Rect& frame = platform::ui::Rect());
  void updateUnitTileViewShowing(bool otherUnit, bool selected, bool today, std::int64_t eventsCount) override;
  std::shared_ptr<const JBTileBatch> loadBatch(const JBCalendarDate& first, const JBCalendarDate& last) const override;

  // The badge's tag in the day label.
  static constexpr int kBadgeTag = 1;
  // The tile's day as "yyyyMMdd".
  static std::string dayKey(const JBCalendarDate& date);

 private:
  std::shared_ptr<platform::ui::Button> badge_;
};

}  // namespace schedule
