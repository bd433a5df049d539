/*
 * Turns a move to a date into three day lists for the grid. A move, queued on the logic's serial
 * queue, selects the date, stores the first day of its month or week, then asks for the unit's
 * cache file. If that read fails, the lists are calculated from the stored first day, so it has to
 * be set beforehand. Calculated lists and their bounds go into the fields under one mutex, then to
 * the completion, then to a file on another queue. Notices are posted and completions called with
 * the mutex released, because the accessors lock it again.
 */
#include "schedule/calendar/jb_calendar_logic.h"

#include <atomic>
#include <utility>

#include "platform/clock.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "schedule/calendar/jb_file_manager.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {
namespace {

namespace cal = NSDateCalendar;

// The first-move markers, shared by every logic: the creation of any logic
// sets both, the first move of each kind clears its own.
std::atomic<bool> gMonthFirstMove{true};
std::atomic<bool> gWeekFirstMove{true};

// The year and month of start go into each record and only the day number counts up, with no
// roll-over at the month's end, so callers must keep the run inside that month. A start in
// February 2024 with firstDay 26 and count 4 gives 26 to 29.
JBDayList daysFrom(double start, std::int64_t firstDay, std::int64_t count) {
  const CalendarComponents c = cal::componentsOfDay(start);
  JBDayList out;
  // A negative count has to become 0 before the cast; as an unsigned size it would be huge and
  // reserve would throw.
  out.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (std::int64_t i = 0; i < count; ++i) out.push_back(JBCalendarDate{c.year, c.month, firstDay + i});
  return out;
}

JBDayList listOf(const platform::Value& v) {
  JBDayList out;
  if (!v.isArray()) return out;
  for (const platform::Value& day : v.array()) out.push_back(JBCalendarDate::dateFromNSDictionary(day));
  return out;
}

// Keeps the order of the list, as listOf keeps the order of the array, so a unit read back from
// its file is still ascending.
platform::Array arrayOf(const JBDayList& days) {
  platform::Array out;
  out.reserve(days.size());
  for (const JBCalendarDate& d : days) out.emplace_back(d.dictionary());
  return out;
}

// The bounds a recalculation derives from its lists: the last selected day,
// the first and last day the grid shows.
struct UnitBounds {
  std::optional<double> lastInUnit;
  std::optional<double> firstOnCalendar;
  std::optional<double> lastOnCalendar;
};

// Relies on ascending lists, so that front and back are the earliest and the latest day. A bound
// with no day to take it from stays unset.
UnitBounds boundsOf(const JBUnitDays& days) {
  UnitBounds b;
  if (!days.selected.empty()) b.lastInUnit = cal::endOfDay(days.selected.back().nsDate());
  // A unit that begins on the first day of a week has no previous part, so its own first day opens
  // the grid. Previous 26 to 28 with selected 1 to 31 gives the 26th; without the previous part it
  // is the 1st.
  const JBDayList& head = days.previous.empty() ? days.selected : days.previous;
  if (!head.empty()) b.firstOnCalendar = cal::beginingOfDay(head.front().nsDate());
  // A calculated month has at least seven following days, so this fallback serves weeks that do
  // not run into the next month.
  const JBDayList& tail = days.following.empty() ? days.selected : days.following;
  if (!tail.empty()) b.lastOnCalendar = cal::endOfDay(tail.back().nsDate());
  return b;
}

// Calls one of the two blocks at most, once, and before it returns; the callers that share one
// completion between both blocks depend on this.
void readUnit(const std::string& path, const JBUnitDaysCompletion& success, const JBFailureBlock& failure) {
  // Tested ahead of the read because the reader returns nothing for a missing file and for a
  // broken one alike, and the two have different codes.
  if (!JBBasicFileManager::isExistFileAtPath(path)) {
    if (failure) failure(kCalendarNoLocalDataCode, kCalendarNoLocalDataMessage);
    return;
  }
  std::optional<platform::Dictionary> root = JBPlistFileManager::readDicDataFromPlistFileAtPath(path);
  // Every unit has days of its own: a dictionary without them is as damaged
  // as no dictionary, and would otherwise leave the grid empty for good.
  std::optional<JBUnitDays> days;
  if (root) days = JBCalendarLogic::unitDaysOf(*root);
  if (!days || days->selected.empty()) {
    if (failure) failure(kCalendarLocalDataErrorCode, kCalendarLocalDataErrorMessage);
    return;
  }
  if (success) success(*days);
}

void writeUnit(std::optional<platform::Dictionary> root, std::string path, std::function<void()> success,
               JBFailureBlock failure) {
  // With no dictionary neither block is called, so a caller must not wait for one.
  if (!root) return;
  // The dictionary, the path and the blocks all move into the task. It needs nothing from the
  // logic, which may be gone by the time it runs, and the blocks are called on this queue, not on
  // the logic's.
  platform::globalQueue(platform::QueuePriority::High)
      .async([root = std::move(*root), path = std::move(path), success = std::move(success),
              failure = std::move(failure)] {
        if (JBPlistFileManager::writeDicDataToPlistFileAtPath(root, path)) {
          if (success) success();
        } else if (failure) {
          failure(kCalendarWriteFailedCode, kCalendarWriteFailedMessage);
        }
      });
}

}  // namespace

JBCalendarLogic::JBCalendarLogic() : queue_(platform::makeSerialQueue("JBCalendarLogic")) {
  // One clock reading serves both fields, so they cannot land on different days around midnight.
  const double now = platform::wallNow();
  today_ = now;
  selectedDate_ = now;
}

std::shared_ptr<JBCalendarLogic> JBCalendarLogic::create() {
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<JBCalendarLogic> logic(new JBCalendarLogic());
  gMonthFirstMove.store(true);
  gWeekFirstMove.store(true);
  // Has to follow the construction: weak_from_this yields an empty pointer until a shared_ptr owns
  // the object.
  logic->observeTimeChanges();
  return logic;
}

std::shared_ptr<JBCalendarLogic> JBCalendarLogic::defaultCalendarLogic() {
  static std::shared_ptr<JBCalendarLogic>* logic = new std::shared_ptr<JBCalendarLogic>(create());
  return *logic;
}

// No weak reference to this object can be locked any more at this point, so the raw address names
// the observer to remove.
JBCalendarLogic::~JBCalendarLogic() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JBCalendarLogic::observeTimeChanges() {
  // The block holds a weak reference so that the observation does not keep the logic alive.
  std::weak_ptr<JBCalendarLogic> weak = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak), platform::UIApplicationSignificantTimeChangeNotification, platform::Value(),
      [weak](const platform::Notification&) {
        // Locking keeps the logic alive for the length of the call; once it is gone, a notice does
        // nothing.
        if (auto self = weak.lock()) self->updateToday();
      });
}

// ---- Moves ----------------------------------------------------------------------

void JBCalendarLogic::moveToMonthForDate(double date, JBUnitDaysCompletion completion) {
  // The captured shared pointer keeps the logic alive until the block has run. Since the queue is
  // serial, one move finishes its field updates and its lists before the next begins. The block is
  // mutable so that the completion can be moved out.
  queue_->async([self = shared_from_this(), date, completion = std::move(completion)]() mutable {
    self->move(true, date, std::move(completion));
  });
}

void JBCalendarLogic::moveToWeekForDate(double date, JBUnitDaysCompletion completion) {
  queue_->async([self = shared_from_this(), date, completion = std::move(completion)]() mutable {
    self->move(false, date, std::move(completion));
  });
}

void JBCalendarLogic::move(bool month, double date, JBUnitDaysCompletion completion) {
  std::atomic<bool>& marker = month ? gMonthFirstMove : gWeekFirstMove;
  // A repeated move to the selected day is dropped once a move of its kind
  // ran since the last logic was created.
  const bool first = marker.exchange(false);
  // The marker was read and cleared in one step before this test, so a move to another day uses it
  // up as well. A new logic starts with today selected, and the marker is what lets an opening
  // move to today through.
  if (!first && cal::sameDayWithDate(date, selectedDate())) return;
  setSelectedDate(date);
  if (month) {
    // Must precede the fetch: a recalculation reads this field, and would otherwise list the month
    // of an earlier move, or nothing at all.
    setFirstDateInSelectedMonth(cal::firstDayOfTheMonth(date));
    getMonthCalendarDataByDate(selectedDate(), std::move(completion));
  } else {
    // The week counterpart: the part of the week inside the date's month is calculated from this
    // day.
    setFirstDateInSelectedWeekInSelectedMonth(cal::firstDayOfTheWeekInTheMonth(date));
    getWeekCalendarDataByDate(selectedDate(), std::move(completion));
  }
}

void JBCalendarLogic::moveToDayForDate(double date, std::function<void(double)> completion) {
  queue_->async([self = shared_from_this(), date, completion = std::move(completion)] {
    // A move to the selected day still reaches the completion here, unlike a month or week move.
    // The first-move markers and the day lists are left alone.
    if (!cal::sameDayWithDate(date, self->selectedDate())) self->setSelectedDate(date);
    if (completion) completion(date);
  });
}

// ---- Getting a unit -------------------------------------------------------------

void JBCalendarLogic::getMonthCalendarDataByDate(double date, JBUnitDaysCompletion completion) {
  // Both blocks need the same completion, so it sits in a shared holder. Only one of them runs,
  // which is why the failure block may move it out.
  auto shared = std::make_shared<JBUnitDaysCompletion>(std::move(completion));
  getLocalMonthDataForDate(
      date, [shared](const JBUnitDays& days) { (*shared)(days); },
      [this, shared](std::int64_t, const std::string&) {
        // Either failure code leads here, so a damaged file is treated like a missing one and
        // replaced by the write that ends the recalculation. The plain this pointer suffices
        // because the read calls its blocks before it returns.
        recalculateVisibleDaysInSelectedMonthWithCompletionBlock(std::move(*shared));
      });
}

void JBCalendarLogic::getWeekCalendarDataByDate(double date, JBUnitDaysCompletion completion) {
  auto shared = std::make_shared<JBUnitDaysCompletion>(std::move(completion));
  getLocalWeekDataForDate(
      date, [shared](const JBUnitDays& days) { (*shared)(days); },
      [this, shared](std::int64_t, const std::string&) {
        recalculateVisibleDaysInSelectedWeekWithCompletionBlock(std::move(*shared));
      });
}

void JBCalendarLogic::recalculateVisibleDaysInSelectedMonthWithCompletionBlock(JBUnitDaysCompletion completion) {
  recalculate(true, std::move(completion));
}

void JBCalendarLogic::recalculateVisibleDaysInSelectedWeekWithCompletionBlock(JBUnitDaysCompletion completion) {
  recalculate(false, std::move(completion));
}

void JBCalendarLogic::recalculate(bool month, JBUnitDaysCompletion completion) {
  // Done before the lock is taken: the calculations read the fields through accessors that lock
  // the same non-recursive mutex, and would deadlock under it.
  const JBUnitDays days =
      month ? JBUnitDays{calculateDaysInFinalWeekOfPreviousMonth(), calculateDaysInSelectedMonth(),
                         calculateDaysInFirstWeekOfFollowingMonth()}
            : JBUnitDays{calculateDaysInSelectedWeekOfPreviousMonth(), calculateDaysInSelectedWeekInSelectedMonth(),
                         calculateDaysInSelectedWeekOfFollowingMonth()};
  const UnitBounds b = boundsOf(days);
  double selected;
  {
    // Lists, bounds and the selected date are handled under one lock, so no reader meets new lists
    // next to old bounds within a single assignment.
    std::lock_guard<std::mutex> lock(mu_);
    (month ? monthDays_ : weekDays_) = days;
    (month ? lastDateInSelectedMonth_ : lastDateInSelectedWeekInSelectedMonth_) = b.lastInUnit;
    (month ? firstDateOnCalendarOfSelectedMonth_ : firstDateOnCalendarOfSelectedWeek_) = b.firstOnCalendar;
    (month ? lastDateOnCalendarOfSelectedMonth_ : lastDateOnCalendarOfSelectedWeek_) = b.lastOnCalendar;
    selected = selectedDate_;
  }
  // Runs outside the lock so that it can call the accessors, which already return the new lists
  // and bounds.
  if (completion) completion(days);
  // Written after the completion; a failed write only means the unit is
  // worked out again on its next visit.
  if (month) {
    saveMonthCalendarDataToLocal(rootDictionaryOf(days), selected, nullptr, nullptr);
  } else {
    saveWeekCalendarDataToLocal(rootDictionaryOf(days), selected, nullptr, nullptr);
  }
}

// ---- The lists --------------------------------------------------------------------

std::int64_t JBCalendarLogic::numberOfDaysInPreviousPartialWeek() const {
  // Weekdays count from 1, so a first of the month on weekday 4 has 4 - 1 = 3 days before it in
  // its week.
  const std::optional<double> m = firstDateInSelectedMonth();
  return m ? cal::weekday(*m) - 1 : 0;
}

std::int64_t JBCalendarLogic::numberOfDaysInFollowingPartialWeek() const {
  // Counts from the selected date, not from the stored first day, so the two have to lie in the
  // same month, as a move leaves them. A last day on weekday 6 leaves 7 - 6 = 1.
  return 7 - cal::weekday(cal::lastDayOfTheMonth(selectedDate()));
}

JBDayList JBCalendarLogic::calculateDaysInFinalWeekOfPreviousMonth() const {
  const std::optional<double> m = firstDateInSelectedMonth();
  if (!m) return {};
  const std::int64_t k = numberOfDaysInPreviousPartialWeek();
  // The month opens its first week, so no day of the previous month shares it.
  if (k <= 0) return {};
  const double p = cal::firstDayOfThePreviousMonth(*m);
  const std::int64_t e = cal::numberOfDaysInMonth(p);
  // Starting from p gives the records the previous month's own number and, for January, the
  // previous year. With e = 28 and k = 3 the run begins at 28 - 3 + 1 = 26 and lists 26, 27, 28.
  return daysFrom(p, e - k + 1, k);
}

JBDayList JBCalendarLogic::calculateDaysInSelectedMonth() const {
  const std::optional<double> m = firstDateInSelectedMonth();
  if (!m) return {};
  return daysFrom(*m, 1, cal::numberOfDaysInMonth(*m));
}

// The first of a 31-day month on weekday 4 has 3 days before it, and the last day falls on weekday
// 6. One day completes that week and seven more follow, so this lists 1 to 8 and the grid holds 3
// + 31 + 8 = 42 days, six full weeks.
JBDayList JBCalendarLogic::calculateDaysInFirstWeekOfFollowingMonth() const {
  const std::optional<double> m = firstDateInSelectedMonth();
  if (!m) return {};
  // The rest of the last week and one whole week more.
  return daysFrom(cal::firstDayOfTheFollowingMonth(*m), 1, numberOfDaysInFollowingPartialWeek() + 7);
}

JBDayList JBCalendarLogic::calculateDaysInSelectedWeekOfPreviousMonth() const {
  const std::optional<double> f = firstDateInSelectedWeekInSelectedMonth();
  if (!f) return {};
  const std::int64_t a = cal::numberOfDaysInTheWeekInMonth(*f);
  const std::optional<double> s = cal::firstDayOfTheWeek(*f);
  // A full week borrows no days. If the week's first day is in the same month as f, the missing
  // days lie at its end and belong to the following list instead, so at most one of the two lists
  // is filled.
  if (a == 7 || !s || cal::month(*s) == cal::month(*f)) return {};
  // For a week from the 29th to the 4th, seen from the later month, f is the 1st, a is 4 and s is
  // the 29th: 7 - 4 = 3 days, 29 to 31.
  return daysFrom(*s, cal::day(*s), 7 - a);
}

JBDayList JBCalendarLogic::calculateDaysInSelectedWeekInSelectedMonth() const {
  const std::optional<double> f = firstDateInSelectedWeekInSelectedMonth();
  if (!f) return {};
  // Starts at the day number of f, which is 1 only when the month begins in or with this week.
  return daysFrom(*f, cal::day(*f), cal::numberOfDaysInTheWeekInMonth(*f));
}

JBDayList JBCalendarLogic::calculateDaysInSelectedWeekOfFollowingMonth() const {
  const std::optional<double> f = firstDateInSelectedWeekInSelectedMonth();
  if (!f) return {};
  const std::int64_t a = cal::numberOfDaysInTheWeekInMonth(*f);
  const std::optional<double> s = cal::firstDayOfTheWeek(*f);
  // The reverse of the test for the previous month: days are missing at the end only if the week
  // began in this month.
  if (a == 7 || !s || cal::month(*s) != cal::month(*f)) return {};
  // For a week from the 29th to the 4th, seen from the earlier month, a is 3, so 7 - 3 = 4 days
  // are listed, 1 to 4.
  return daysFrom(cal::firstDayOfTheFollowingMonth(*f), 1, 7 - a);
}

// ---- Cache files ------------------------------------------------------------------

platform::Dictionary JBCalendarLogic::rootDictionaryOf(const JBUnitDays& days) {
  // The keys must match those unitDaysOf reads. A file without "selected" is refused by the cache
  // read and its unit worked out again.
  return platform::Dictionary{{"previous", arrayOf(days.previous)},
                              {"selected", arrayOf(days.selected)},
                              {"following", arrayOf(days.following)}};
}

JBUnitDays JBCalendarLogic::unitDaysOf(const platform::Dictionary& root) {
  return JBUnitDays{listOf(root["previous"]), listOf(root["selected"]), listOf(root["following"])};
}

std::string JBCalendarLogic::monthFileName(double date) {
  // The day plays no part in the name, so a file saved under one date is found from another date
  // of that month. March 2024 gives "JBMonthData_2024_3", without zero padding.
  const CalendarComponents c = cal::componentsOfDay(date);
  return "JBMonthData_" + std::to_string(c.year) + "_" + std::to_string(c.month);
}

std::string JBCalendarLogic::weekFileName(double date) {
  // The month is part of the name because a week across two months has different lists seen from
  // each side, and so needs two files.
  const CalendarComponents c = cal::componentsOfDay(date);
  return "JBWeekData_" + std::to_string(c.year) + "_" + std::to_string(c.month) + "_" + std::to_string(c.week);
}

std::string JBCalendarLogic::monthFilePath(double date) {
  return JBBasicFileManager::pathInDocumentsWithDirPath(kCalendarDataDir, monthFileName(date));
}

std::string JBCalendarLogic::weekFilePath(double date) {
  return JBBasicFileManager::pathInDocumentsWithDirPath(kCalendarDataDir, weekFileName(date));
}

void JBCalendarLogic::dictionaryWithPreviousUnitDays(const JBUnitDays& days,
                                                     std::function<void(const platform::Dictionary&)> completion) {
  // The lists are copied into the block, since the caller's reference may be gone when it runs.
  queue_->async([days, completion = std::move(completion)] {
    if (completion) completion(rootDictionaryOf(days));
  });
}

void JBCalendarLogic::getUnitDaysFromDictionary(std::optional<platform::Dictionary> root,
                                                JBUnitDaysCompletion completion) {
  queue_->async([root = std::move(root), completion = std::move(completion)] {
    // An empty selected list is passed on here, whereas a read from the cache file refuses it.
    if (completion) completion(root ? unitDaysOf(*root) : JBUnitDays{});
  });
}

void JBCalendarLogic::getLocalMonthDataForDate(double date, const JBUnitDaysCompletion& success,
                                               const JBFailureBlock& failure) {
  readUnit(monthFilePath(date), success, failure);
}

void JBCalendarLogic::getLocalWeekDataForDate(double date, const JBUnitDaysCompletion& success,
                                              const JBFailureBlock& failure) {
  readUnit(weekFilePath(date), success, failure);
}

void JBCalendarLogic::saveMonthCalendarDataToLocal(std::optional<platform::Dictionary> root, double date,
                                                   std::function<void()> success, JBFailureBlock failure) {
  // The path is worked out now, not in the queued write, so the file belongs to the date given
  // here whatever is selected later.
  writeUnit(std::move(root), monthFilePath(date), std::move(success), std::move(failure));
}

void JBCalendarLogic::saveWeekCalendarDataToLocal(std::optional<platform::Dictionary> root, double date,
                                                  std::function<void()> success, JBFailureBlock failure) {
  writeUnit(std::move(root), weekFilePath(date), std::move(success), std::move(failure));
}

// ---- Today and selection ------------------------------------------------------------

void JBCalendarLogic::setToday(std::optional<double> date) {
  if (!date) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Test and store share one lock, so of two threads bringing the same new day only one goes on
    // to post.
    if (cal::sameDayWithDate(*date, today_)) return;
    today_ = *date;
  }
  // Posted after the lock is released, so an observer may read today() without a deadlock.
  platform::NotificationCenter::defaultCenter().post(kUpdateTodayNotification, platform::Value(platform::Date{*date}));
}

void JBCalendarLogic::setSelectedDate(std::optional<double> date) {
  if (!date) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The earlier time of day stays: with 09:00 selected, 18:00 on that day changes nothing.
    if (cal::sameDayWithDate(*date, selectedDate_)) return;
    selectedDate_ = *date;
  }
  platform::NotificationCenter::defaultCenter().post(kUpdateSelectedDateNotification,
                                                     platform::Value(platform::Date{*date}));
}

// A time change within the same day stops in setToday and posts nothing.
void JBCalendarLogic::updateToday() { setToday(platform::wallNow()); }

// ---- Fields -----------------------------------------------------------------------------

#define JB_LOGIC_FIELD(type, name, member)           \
  type JBCalendarLogic::name() const {               \
    std::lock_guard<std::mutex> lock(mu_);           \
    return member;                                   \
  }
// Each accessor returns a copy made under the lock, so a list stays valid while a move replaces
// the field. Two calls are two separate reads and may straddle a recalculation. None may be called
// with mu_ held.
JB_LOGIC_FIELD(double, today, today_)
JB_LOGIC_FIELD(double, selectedDate, selectedDate_)
JB_LOGIC_FIELD(std::optional<double>, firstDateInSelectedMonth, firstDateInSelectedMonth_)
JB_LOGIC_FIELD(std::optional<double>, lastDateInSelectedMonth, lastDateInSelectedMonth_)
JB_LOGIC_FIELD(std::optional<double>, firstDateOnCalendarOfSelectedMonth, firstDateOnCalendarOfSelectedMonth_)
JB_LOGIC_FIELD(std::optional<double>, lastDateOnCalendarOfSelectedMonth, lastDateOnCalendarOfSelectedMonth_)
JB_LOGIC_FIELD(JBUnitDays, monthDays, monthDays_)
JB_LOGIC_FIELD(std::optional<double>, firstDateInSelectedWeekInSelectedMonth, firstDateInSelectedWeekInSelectedMonth_)
JB_LOGIC_FIELD(std::optional<double>, lastDateInSelectedWeekInSelectedMonth, lastDateInSelectedWeekInSelectedMonth_)
JB_LOGIC_FIELD(std::optional<double>, firstDateOnCalendarOfSelectedWeek, firstDateOnCalendarOfSelectedWeek_)
JB_LOGIC_FIELD(std::optional<double>, lastDateOnCalendarOfSelectedWeek, lastDateOnCalendarOfSelectedWeek_)
JB_LOGIC_FIELD(JBUnitDays, weekDays, weekDays_)
#undef JB_LOGIC_FIELD

void JBCalendarLogic::setFirstDateInSelectedMonth(std::optional<double> d) {
  // Stores the day without recalculating or posting; the month lists follow at the next
  // recalculation, and an absent day makes them empty.
  std::lock_guard<std::mutex> lock(mu_);
  firstDateInSelectedMonth_ = d;
}

void JBCalendarLogic::setFirstDateInSelectedWeekInSelectedMonth(std::optional<double> d) {
  std::lock_guard<std::mutex> lock(mu_);
  firstDateInSelectedWeekInSelectedMonth_ = d;
}

}  // namespace schedule
