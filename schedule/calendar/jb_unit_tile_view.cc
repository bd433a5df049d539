/*
 * Provides the base day tile: a background, a selection mark, an event count and a day number,
 * with tap and long-press handling. The owner sets the unit flags, the date and the other state,
 * then calls updateShowing, which works out whether the day is today and passes all of it to an
 * overridable drawing hook. Taps are routed to the delegate by the unit the tile's day belongs to.
 */
#include "schedule/calendar/jb_unit_tile_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {

namespace ui = platform::ui;

// Later subviews lie on top, so the day label covers the mark and the background.
JBUnitTileView::JBUnitTileView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  const double h = frame.size.height;
  backgroundView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
  backgroundView_->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
  backgroundView_->setOpaque(true);
  addSubview(backgroundView_);

  // A 50 by 50 tile gets a mark of 29 by 29 at (10, 10); the lower bound of 0 keeps tiles under 21
  // points from getting a negative size.
  selectedMarkImage_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, std::max(0.0, w - 21), std::max(0.0, h - 21)));
  addSubview(selectedMarkImage_);

  eventCountLabel_ = std::make_shared<ui::Label>(ui::Rect(w - 20, 0, 20, 10));
  eventCountLabel_->setTextColor(ui::Color::lightGrayColor());
  eventCountLabel_->setFont(ui::Font::systemFont(9));
  eventCountLabel_->setHidden(true);
  addSubview(eventCountLabel_);

  dayLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, w + 0.5, h + 0.5));
  dayLabel_->setBackgroundColor(ui::Color::clearColor());
  dayLabel_->setTextColor(ui::Color::blackColor());
  dayLabel_->setTextAlignment(ui::TextAlignment::Center);
  dayLabel_->setFont(ui::Font::systemFont(14));
  addSubview(dayLabel_);

  // The recognisers belong to this view and die with it.
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { selectorForTapGR(); }));
  auto press = std::make_shared<ui::LongPressGestureRecognizer>(
      [this](ui::GestureRecognizer&) { selectorForLongPressGR(); });
  addGestureRecognizer(press);
}

JBUnitTileView::~JBUnitTileView() = default;

// The grid sizes a tile after creating it, so the constructor's frames are worked out again here;
// both places must use the same numbers.
void JBUnitTileView::layoutSubviews() {
  const double w = bounds().size.width;
  const double h = bounds().size.height;
  backgroundView_->setFrame(ui::Rect(0, 0, w, h));
  selectedMarkImage_->setFrame(ui::Rect(10, 10, std::max(0.0, w - 21), std::max(0.0, h - 21)));
  eventCountLabel_->setFrame(ui::Rect(w - 20, 0, 20, 10));
  dayLabel_->setFrame(ui::Rect(0, 0, w + 0.5, h + 0.5));
}

void JBUnitTileView::setDate(const JBCalendarDate& date) {
  if (!hasDate_ || date_.compare(date) != 0) {
    date_ = date;
    hasDate_ = true;
    dayLabel_->setText(std::to_string(static_cast<int>(date.day)));
  }
  // The colour is set even for an unchanged date, because the same day can move from the selected
  // unit to a neighbouring one. Weekdays 1 and 7 are tested first and so stay red in any unit.
  const std::int64_t weekday = date.weekday();
  if (weekday == 1 || weekday == 7) {
    dayLabel_->setTextColor(ui::Color::redColor());
  } else if (previousUnit_ || nextUnit_) {
    dayLabel_->setTextColor(ui::Color::grayColor());
  } else {
    dayLabel_->setTextColor(ui::Color::blackColor());
  }
}

void JBUnitTileView::updateShowing() {
  // Whole seconds, so the tiles of one fill share the components memo.
  const JBCalendarDate today = JBCalendarDate::dateFromNSDate(std::floor(platform::wallNow()));
  // A tile without a date never counts as today.
  updateUnitTileViewShowing(previousUnit_ || nextUnit_, selected_, hasDate_ && date_.compare(today) == 0,
                            eventsCount_);
}

// Draws nothing here; subclasses override it to show the state.
void JBUnitTileView::updateUnitTileViewShowing(bool, bool, bool, std::int64_t) {}

void JBUnitTileView::selectorForTapGR() {
  auto delegate = delegate_.lock();
  if (previousUnit_) {
    if (delegate) delegate->tappedInPreviousUnitOnUnitTileView(*this);
  } else if (nextUnit_) {
    if (delegate) delegate->tappedInNextUnitOnUnitTileView(*this);
  } else {
    // The delegate comes first, so a grid has already moved its selection when the tile's own
    // handler runs. That handler runs even without a delegate, but not for days of other units.
    if (delegate) delegate->tappedInSelectedUnitOnUnitTileView(*this);
    tappedOnUnitTileView();
  }
}

void JBUnitTileView::selectorForLongPressGR() {
  if (previousUnit_ || nextUnit_) return;
  // The grid is not told: another tile may keep its mark.
  if (!selected_) {
    selected_ = true;
    updateShowing();
  }
  // Runs whether or not the tile was already selected.
  longPressedOnUnitTileView();
}

}  // namespace schedule
