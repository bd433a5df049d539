/*
 * Keeps three calendar grids one unit apart and moves between them on a swipe, a tap or an outside
 * call. The selected grid is dated at once, the neighbours on a later turn of the main queue;
 * their dates are derived from selectedDate_ through stepUnit(). A slide changes selectedDate_
 * only in its completion, which then swaps the roles of the three grids instead of making new
 * ones. The grids' questions about sizes, tiles and events pass through here to the weakly held
 * delegate and data source, with defaults where these give no answer.
 */
#include "schedule/calendar/jb_unit_view.h"

#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "schedule/calendar/jb_weekdays_bar_view.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {

namespace ui = platform::ui;
namespace cal = NSDateCalendar;

namespace {

// Wraps the number in platform::Date, so that observers receive a date value and not a bare
// double.
void postWithDate(const char* name, double date) {
  platform::NotificationCenter::defaultCenter().post(name, platform::Value(platform::Date{date}));
}

}  // namespace

JBUnitView::JBUnitView(const ui::Rect& frame) : ui::View(frame) { setClipsToBounds(true); }

JBUnitView::~JBUnitView() = default;

std::shared_ptr<JBUnitView> JBUnitView::create(const ui::Rect& frame, int unitType, double selectedDate,
                                               int alignmentRule, std::weak_ptr<JBUnitViewDelegate> delegate,
                                               std::weak_ptr<JBUnitViewDataSource> dataSource) {
  auto view = std::make_shared<JBUnitView>(frame);
  view->delegate_ = std::move(delegate);
  view->dataSource_ = std::move(dataSource);
  view->unitType_ = unitType;
  view->alignmentRule_ = alignmentRule;
  // Runs last: build() reports the date to dataSource_ and makes grids of unitType_, so the fields
  // must be set. It also calls shared_from_this(), which needs an owning shared_ptr and so cannot
  // work from the constructor.
  view->build(selectedDate);
  return view;
}

// Any unit type other than week steps by a month.
double JBUnitView::stepUnit(double date, int direction) const {
  if (unitType_ == kJBUnitTypeWeek) {
    return direction < 0 ? cal::associateDayOfThePreviousWeek(date) : cal::associateDayOfTheFollowingWeek(date);
  }
  return direction < 0 ? cal::associateDayOfThePreviousMonth(date) : cal::associateDayOfTheFollowingMonth(date);
}

void JBUnitView::build(double selectedDate) {
  // selectedDate_ is still empty here, so the date is stored and the data source told before any
  // grid exists; during that call the grid accessors return null.
  setSelectedDate(selectedDate);
  const double w = frame().size.width;
  const double h = frame().size.height;
  auto self = std::static_pointer_cast<JBUnitView>(shared_from_this());
  // With a width of 322 the grids start at x = -322, 0 and 322, so a slide by one width brings a
  // neighbour exactly into place.
  previousUnitGridView_ = std::make_shared<JBUnitGridView>(ui::Rect(-w, 0, w, h), unitType_);
  selectedUnitGridView_ = std::make_shared<JBUnitGridView>(ui::Rect(0, 0, w, h), unitType_);
  followingUnitGridView_ = std::make_shared<JBUnitGridView>(ui::Rect(w, 0, w, h), unitType_);
  // Both links are set before a grid gets its first date, so that this view can already answer
  // what the grid asks about tile sizes, tiles and events.
  for (const auto& grid : {previousUnitGridView_, selectedUnitGridView_, followingUnitGridView_}) {
    grid->setDelegate(self);
    grid->setDataSource(self);
  }
  selectedUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(selectedDate));
  // The view keeps its origin and takes the selected grid's size.
  setFrame(ui::Rect(frame().origin, selectedUnitGridView_->frame().size));

  calendarView_ = std::make_shared<ui::View>(selectedUnitGridView_->bounds());
  // Clipping hides the two neighbours, which wait one width to the left and right.
  calendarView_->setClipsToBounds(true);
  calendarView_->setContentMode(ui::ContentMode::TopLeft);
  calendarView_->addSubview(previousUnitGridView_);
  calendarView_->addSubview(followingUnitGridView_);
  calendarView_->addSubview(selectedUnitGridView_);
  addSubview(calendarView_);

  // The queued block holds the view weakly: if the view is gone by then, the block does nothing
  // and does not prolong its life.
  std::weak_ptr<JBUnitView> weak = self;
  platform::mainQueue().async([weak] {
    if (auto view = weak.lock()) view->attachNeighbours();
  });
}

// Swipes can start a slide only from here on, because the recognisers are attached after both
// neighbours have their dates.
void JBUnitView::attachNeighbours() {
  const double date = selectedDate_.value_or(0);
  previousUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(date, -1)));
  followingUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(date, 1)));
  // The recognisers belong to calendarView, which this view owns.
  swipeLeftGR_ = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer&) { selectorForSwipeLeftGR(); });
  swipeLeftGR_->setDirection(ui::kSwipeLeft);
  calendarView_->addGestureRecognizer(swipeLeftGR_);
  swipeRightGR_ =
      std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer&) { selectorForSwipeRightGR(); });
  swipeRightGR_->setDirection(ui::kSwipeRight);
  calendarView_->addGestureRecognizer(swipeRightGR_);
}

// Compares instants, not days: another time on the same day is stored and reported again. An
// absent date never clears the selection.
void JBUnitView::setSelectedDate(std::optional<double> date) {
  if (!date || (selectedDate_ && *selectedDate_ == *date)) return;
  selectedDate_ = date;
  if (auto ds = dataSource_.lock()) ds->unitViewSelectedDate(*this, *date);
}

ui::Rect JBUnitView::frameForHeight(double height) const {
  ui::Rect f = frame();
  // Moves the top by the height lost, so the bottom stays put: y 100 and height 300 become y 150
  // for height 250, with the bottom edge still at 400.
  if (alignmentRule_ == kJBAlignmentBottom) f.origin.y += f.size.height - height;
  f.size.height = height;
  return f;
}

void JBUnitView::selectDate(double date) {
  // Unlike setSelectedDate(), this compares whole days, so a new time on the selected day changes
  // nothing. Without grids there is nothing to move, and the date is not stored either.
  if (!selectedUnitGridView_ || (selectedDate_ && cal::sameDayWithDate(date, *selectedDate_))) return;
  setSelectedDate(date);
  selectedUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(date));
  previousUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(date, -1)));
  followingUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(date, 1)));
  // The selected grid got its date above, so any height it changed to is already in its frame when
  // this block reads it. The delegate is called inside the block so that its own layout moves in
  // step.
  ui::animate(kJBUnitAnimationDuration, [this] {
    calendarView_->setFrame(selectedUnitGridView_->bounds());
    const ui::Rect f = frameForHeight(selectedUnitGridView_->frame().size.height);
    setFrame(f);
    if (auto d = delegate_.lock()) d->unitViewUpdatingFrameTo(*this, f);
  });
}

// Refreshes the selected grid alone, as do the two reload methods below; on a view without grids
// all three do nothing.
void JBUnitView::updateUnitViewWithDate(double date) {
  if (selectedUnitGridView_) selectedUnitGridView_->updateUnitGridViewWithDate(JBCalendarDate::dateFromNSDate(date));
}

void JBUnitView::reloadEventsWithDate(double date) {
  if (selectedUnitGridView_) selectedUnitGridView_->reloadEventsWithDate(JBCalendarDate::dateFromNSDate(date));
}

void JBUnitView::reloadEvents() {
  if (selectedUnitGridView_) selectedUnitGridView_->reloadEvents();
}

void JBUnitView::selectorForSwipeLeftGR() {
  // A swipe during a slide is dropped whole: no second slide and no notice.
  if (sliding_ || !selectedDate_) return;
  showFollowingUnitGridViewWithDate();
  // The notice goes out as the slide starts. selectedDate_ still holds the old date until the
  // completion runs, so the target is worked out here with the same step that the completion
  // takes.
  postWithDate(unitType_ == kJBUnitTypeWeek ? kWeekYearMonthNotice : kYearMonthNotice, stepUnit(*selectedDate_, 1));
}

void JBUnitView::selectorForSwipeRightGR() {
  if (sliding_ || !selectedDate_) return;
  showPreviousUnitGridViewWithDate();
  postWithDate(unitType_ == kJBUnitTypeWeek ? kWeekYearMonthNotice : kYearMonthNotice, stepUnit(*selectedDate_, -1));
}

void JBUnitView::showFollowingUnitGridViewWithDate(std::optional<double>) { slide(1); }

void JBUnitView::showPreviousUnitGridViewWithDate(std::optional<double>) { slide(-1); }

// direction 1: the following grid slides in from the right and the selected
// one out to the left; -1 mirrors it. At the end the grids rotate and the one
// that slid out of sight on the far side takes the next unit beyond.
void JBUnitView::slide(int direction) {
  // One slide at a time: the completion swaps the grid pointers, and a second slide begun before
  // that would work with the wrong roles.
  if (sliding_ || !selectedUnitGridView_) return;
  sliding_ = true;
  const double w = frame().size.width;
  JBUnitGridView& incoming = direction > 0 ? *followingUnitGridView_ : *previousUnitGridView_;
  JBUnitGridView& far = direction > 0 ? *previousUnitGridView_ : *followingUnitGridView_;
  auto moveTo = [](JBUnitGridView& g, double x, double y) {
    g.setFrame(ui::Rect(x, y, g.frame().size.width, g.frame().size.height));
  };
  // The far grid jumps, out of sight, to the side the incoming one comes from, where it will serve
  // as the next neighbour. With width 322 and direction 1, the previous grid goes from x = -322 to
  // 322.
  moveTo(far, direction * w, 0);
  moveTo(*selectedUnitGridView_, selectedUnitGridView_->frame().origin.x, 0);
  moveTo(incoming, incoming.frame().origin.x, 0);
  std::weak_ptr<JBUnitView> weak = std::static_pointer_cast<JBUnitView>(shared_from_this());
  // The animation block borrows incoming and moveTo by reference, so it has to run before slide()
  // returns. The completion holds only a weak pointer and a copied direction, so it may outlive
  // both this call and the view.
  ui::animate(
      kJBUnitAnimationDuration,
      [this, w, direction, &incoming, &moveTo] {
        const ui::Rect f = frameForHeight(incoming.frame().size.height);
        setFrame(f);
        if (auto d = delegate_.lock()) d->unitViewUpdatingFrameTo(*this, f);
        const ui::Size s = incoming.frame().size;
        calendarView_->setFrame(ui::Rect(0, 0, s.width, s.height));
        incoming.setFrame(ui::Rect(0, 0, s.width, s.height));
        moveTo(*selectedUnitGridView_, -direction * w, selectedUnitGridView_->frame().origin.y);
      },
      [weak, direction](bool) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the callbacks below, which may therefore start another slide. They also
        // run before the grids swap roles, so selectedUnitGridView() still returns the grid that
        // slid out.
        self->sliding_ = false;
        const double now = self->stepUnit(self->selectedDate_.value_or(0), direction);
        self->setSelectedDate(now);
        if (auto d = self->delegate_.lock()) d->unitViewUpdatedFrameTo(*self, self->frame());
        std::shared_ptr<JBUnitGridView>& in = direction > 0 ? self->followingUnitGridView_ : self->previousUnitGridView_;
        std::shared_ptr<JBUnitGridView>& out = direction > 0 ? self->previousUnitGridView_ : self->followingUnitGridView_;
        // in and out are references to the members themselves, so the third grid needs its own
        // pointer before out is overwritten. With February, March and April shown and direction 1,
        // the slots become March, April and the old February grid, which is then dated to May.
        std::shared_ptr<JBUnitGridView> far = out;
        out = self->selectedUnitGridView_;
        self->selectedUnitGridView_ = in;
        in = far;
        const double w = self->frame().size.width;
        far->setFrame(ui::Rect(direction * w, 0, far->frame().size.width, far->frame().size.height));
        far->setSelectedDate(JBCalendarDate::dateFromNSDate(self->stepUnit(now, direction)));
      });
}

// ---- The grids' delegate and data source ------------------------------------------

std::optional<double> JBUnitView::heightOfUnitTileViewsInUnitGridView(JBUnitGridView&) {
  // The delegate's answer wins; an absent delegate and an empty answer both lead to the default
  // for the unit type.
  if (auto d = delegate_.lock()) {
    if (auto h = d->heightOfUnitTileViewsInUnitView(*this)) return h;
  }
  return unitType_ == kJBUnitTypeWeek ? kJBWeekTileHeight : kJBDefaultTileSize;
}

std::optional<double> JBUnitView::widthOfUnitTileViewsInUnitGridView(JBUnitGridView&) {
  if (auto d = delegate_.lock()) {
    if (auto w = d->widthOfUnitTileViewsInUnitView(*this)) return w;
  }
  return kJBDefaultTileSize;
}

std::shared_ptr<JBUnitTileView> JBUnitView::unitTileViewInUnitGridView(JBUnitGridView&) {
  std::shared_ptr<JBUnitTileView> tile;
  if (auto ds = dataSource_.lock()) tile = ds->unitTileViewInUnitView(*this);
  // The grid gets a tile in every case, even when the data source is gone or returns null.
  return tile ? tile : std::make_shared<JBUnitTileView>();
}

std::shared_ptr<ui::View> JBUnitView::weekdaysBarViewInUnitGridView(JBUnitGridView&) {
  std::shared_ptr<ui::View> bar;
  if (auto ds = dataSource_.lock()) bar = ds->weekdaysBarViewInUnitView(*this);
  if (!bar) bar = std::make_shared<JBWeekdaysBarView>(ui::Rect(0, 0, frame().size.width, kJBWeekdaysBarHeight));
  return bar;
}

bool JBUnitView::unitGridViewNumberOfEventsInCalendarDate(JBUnitGridView&, const JBCalendarDate& date,
                                                          JBEventsCountCompletion completed) {
  auto ds = dataSource_.lock();
  // True means the data source has taken over the completion. On false it is called here with 0,
  // so a data source that returns false must not have called it too, or the grid is answered
  // twice.
  if (ds && ds->unitViewNumberOfEventsInCalendarDate(*this, date, completed)) return true;
  if (completed) completed(0);
  return true;
}

bool JBUnitView::unitGridViewEventsInCalendarDate(JBUnitGridView&, const JBCalendarDate& date,
                                                  JBEventsCompletion completed) {
  auto ds = dataSource_.lock();
  // Same contract as for the count, with an empty result as the fallback.
  if (ds && ds->unitViewEventsInCalendarDate(*this, date, completed)) return true;
  if (completed) completed({});
  return true;
}

// Shared by taps on all three kinds of day. Tapping the same instant again is not reported to the
// data source, but the notice is still posted.
void JBUnitView::dayTapped(const JBCalendarDate& date) {
  setSelectedDate(date.nsDate());
  if (unitType_ == kJBUnitTypeWeek) {
    postWithDate(kWeekYearMonthNotice, selectedDate_.value_or(date.nsDate()));
  } else {
    postWithDate(kDayActionNotice, date.nsDate());
  }
  const double selected = selectedDate_.value_or(date.nsDate());
  // Only the neighbours are dated here, one unit either side of the tapped day, so that the next
  // swipe starts from it; the tapped grid is left as it is.
  previousUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(selected, -1)));
  followingUnitGridView_->setSelectedDate(JBCalendarDate::dateFromNSDate(stepUnit(selected, 1)));
}

void JBUnitView::unitGridViewSelectedOnPreviousUnitWithDate(JBUnitGridView&, const JBCalendarDate& date) {
  dayTapped(date);
}

void JBUnitView::unitGridViewSelectedDate(JBUnitGridView&, const JBCalendarDate& date) { dayTapped(date); }

void JBUnitView::unitGridViewSelectedOnNextUnitWithDate(JBUnitGridView&, const JBCalendarDate& date) {
  dayTapped(date);
}

}  // namespace schedule
