/*
 * Draws a day tile with a mark for the selected day and a small badge holding a schedule count.
 * The counts come from the store as one batch for a range of days, which the grid loads through
 * one tile and hands to all of them. On each render a tile looks up its own day in that batch, or
 * queries the store for that day alone when it has none.
 */
#include "schedule/calendar/jb_sxrc_unit_tile_view.h"

#include <cstdio>
#include <unordered_map>

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace ui = platform::ui;

namespace {

// Tiles re-render on every fill of three grids; each picture is decoded once.
const ui::Image& sxrcTilePicture(const std::string& name) {
  // The map is never destroyed, and an unordered_map keeps its elements in place as it grows, so
  // the returned reference stays valid.
  static std::unordered_map<std::string, ui::Image>* pictures = new std::unordered_map<std::string, ui::Image>();
  auto it = pictures->find(name);
  if (it == pictures->end()) it = pictures->emplace(name, foundation::StringUtil::getImageByResName(name)).first;
  return it->second;
}

}  // namespace

std::shared_ptr<const ScheduleDayCounts> ScheduleDayCounts::load(const JBCalendarDate& first,
                                                                  const JBCalendarDate& last) {
  std::map<std::string, Counts> days;
  for (const auto& [day, c] :
       store::uVarloDAO::getDatabase().getHelperNumByDays(JBSXRCUnitTileView::dayKey(first),
                                                          JBSXRCUnitTileView::dayKey(last))) {
    days[day] = Counts{c.unread, c.read};
  }
  return std::make_shared<const ScheduleDayCounts>(std::move(days));
}

ScheduleDayCounts::Counts ScheduleDayCounts::countsFor(const std::string& yyyyMMdd) const {
  auto it = days_.find(yyyyMMdd);
  return it == days_.end() ? Counts{} : it->second;
}

JBSXRCUnitTileView::JBSXRCUnitTileView(const ui::Rect& frame) : JBUnitTileView(frame) {
  eventCountLabel().setHidden(true);
  dayLabel().setFont(ui::Font::systemFont(14));
}

// Zero padding keeps the parts apart: 7 March 2024 gives "20240307". countsFor finds a day only by
// an exact match with the day text the store returned.
std::string JBSXRCUnitTileView::dayKey(const JBCalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02lld%02lld", static_cast<long long>(date.year),
                static_cast<long long>(date.month), static_cast<long long>(date.day));
  return text;
}

std::shared_ptr<const JBTileBatch> JBSXRCUnitTileView::loadBatch(const JBCalendarDate& first,
                                                                 const JBCalendarDate& last) const {
  return ScheduleDayCounts::load(first, last);
}

void JBSXRCUnitTileView::updateUnitTileViewShowing(bool otherUnit, bool selected, bool today,
                                                   std::int64_t eventsCount) {
  JBUnitTileView::updateUnitTileViewShowing(otherUnit, selected, today, eventsCount);
  selectedMarkImage().setImage(selected ? sxrcTilePicture("round_ico2.png") : ui::Image());

  // The previous badge goes with every other subview of the day label; the
  // badge itself is kept for reuse, as a fill re-renders all 42 tiles.
  ui::Label& label = dayLabel();
  while (!label.subviews().empty()) label.subviews().back()->removeFromSuperview();
  if (!hasDate()) return;

  const std::string key = dayKey(date());
  ScheduleDayCounts::Counts counts;
  // The cast gives null both for a missing batch and for one of another type; either way this
  // costs one store read per render.
  if (auto batch = std::dynamic_pointer_cast<const ScheduleDayCounts>(this->batch())) {
    counts = batch->countsFor(key);
  } else {
    counts = ScheduleDayCounts::load(date(), date())->countsFor(key);
  }
  // The old badge is already gone here, so the day stays bare.
  if (counts.unread + counts.read <= 0) return;
  // Unread wins: 2 unread and 5 read show "2", while 0 unread and 5 read show "5" on the gray
  // picture.
  const bool unread = counts.unread >= 1;
  if (!badge_) {
    badge_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(30, 30, 16, 16));
    badge_->titleLabel().setFont(ui::Font::systemFont(12));
    // Touches pass the badge by, so a tap on it still reaches the tile.
    badge_->setUserInteractionEnabled(false);
    badge_->setTag(kBadgeTag);
  }
  badge_->setBackgroundImage(sxrcTilePicture(unread ? "app_new_push.png" : "News_notes_gray.png"));
  badge_->setTitle(std::to_string(unread ? counts.unread : counts.read));
  label.addSubview(badge_);
}

}  // namespace schedule
