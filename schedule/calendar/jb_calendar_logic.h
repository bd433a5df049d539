// JBCalendarLogic: the days one calendar grid shows. Asked to move to the
// month or week of a date, it works out on its own serial queue the three
// lists of day records (previous, selected, following) and hands them to a
// completion on that queue (never main). Every unit worked out is kept as an
// XML property list in "JBCalendarData" of the documents folder, written on
// a high-priority queue after the completion ran, and read back on a later
// visit. It tracks today (moved on the platform's significant-time-change
// notice) and the selected date.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "schedule/calendar/jb_calendar_date.h"

namespace platform {
class DispatchQueue;
}

namespace schedule {

using JBDayList = std::vector<JBCalendarDate>;

// One unit's days: previous month, selected unit, following month, each in
// ascending order.
struct JBUnitDays {
  JBDayList previous;
  JBDayList selected;
  JBDayList following;
};

using JBUnitDaysCompletion = std::function<void(const JBUnitDays&)>;
using JBFailureBlock = std::function<void(std::int64_t code, const std::string& message)>;

// Failure codes of the cache (the message is the key text).
inline constexpr std::int64_t kCalendarNoLocalDataCode = 100001012;
inline constexpr char kCalendarNoLocalDataMessage[] = "Error_Calendar_NoCorrespondingLocalData_Message";
inline constexpr std::int64_t kCalendarLocalDataErrorCode = 100001013;
inline constexpr char kCalendarLocalDataErrorMessage[] = "Error_Calendar_LocalDataError_Message";
inline constexpr std::int64_t kCalendarWriteFailedCode = 100001014;
inline constexpr char kCalendarWriteFailedMessage[] = "Error_Calendar_WriteToPlistFileFailed_Message";

inline constexpr char kCalendarDataDir[] = "JBCalendarData";
inline constexpr char kUpdateTodayNotification[] = "updateTodayNotification";
inline constexpr char kUpdateSelectedDateNotification[] = "UpdateSelectedDateNotification";

// An event of the widget; nothing creates or reads one (the month screen
// shows schedule counts from the store instead).
struct JBEventModel {
  std::string eventId;
  std::int64_t type = 0;
  std::string title;
  std::string content;
  double beginDate = 0;
  double endDate = 0;
};

class JBCalendarLogic : public std::enable_shared_from_this<JBCalendarLogic> {
 public:
  // A logic with today and the selected date at now. Re-arms both shared
  // first-move markers and observes the significant-time-change notice.
  static std::shared_ptr<JBCalendarLogic> create();
  // One process-wide logic made on first use (nothing calls it).
  static std::shared_ptr<JBCalendarLogic> defaultCalendarLogic();
  ~JBCalendarLogic();
  JBCalendarLogic(const JBCalendarLogic&) = delete;
  JBCalendarLogic& operator=(const JBCalendarLogic&) = delete;

  // ---- Moves (queued on the logic's queue) ------------------------------
  // Dropped without a completion when the month marker is clear and the
  // date is on the selected day; else selects the date and hands the
  // month's lists (cache or worked out) to the completion.
  void moveToMonthForDate(double date, JBUnitDaysCompletion completion);
  void moveToWeekForDate(double date, JBUnitDaysCompletion completion);
  void moveToDayForDate(double date, std::function<void(double)> completion);

  // ---- Steps (run on the logic's queue; public for the moves and tests) --
  void getMonthCalendarDataByDate(double date, JBUnitDaysCompletion completion);
  void getWeekCalendarDataByDate(double date, JBUnitDaysCompletion completion);
  void recalculateVisibleDaysInSelectedMonthWithCompletionBlock(JBUnitDaysCompletion completion);
  void recalculateVisibleDaysInSelectedWeekWithCompletionBlock(JBUnitDaysCompletion completion);
  JBDayList calculateDaysInFinalWeekOfPreviousMonth() const;
  JBDayList calculateDaysInSelectedMonth() const;
  JBDayList calculateDaysInFirstWeekOfFollowingMonth() const;
  JBDayList calculateDaysInSelectedWeekOfPreviousMonth() const;
  JBDayList calculateDaysInSelectedWeekInSelectedMonth() const;
  JBDayList calculateDaysInSelectedWeekOfFollowingMonth() const;
  std::int64_t numberOfDaysInPreviousPartialWeek() const;
  std::int64_t numberOfDaysInFollowingPartialWeek() const;

  // ---- Cache file form ---------------------------------------------------
  // {"previous","selected","following"} of day dictionaries.
  static platform::Dictionary rootDictionaryOf(const JBUnitDays& days);
  // The lists back; a missing key or a value that is not an array gives an
  // empty list.
  static JBUnitDays unitDaysOf(const platform::Dictionary& root);
  // "JBMonthData_<year>_<month>", "JBWeekData_<year>_<month>_<week>".
  static std::string monthFileName(double date);
  static std::string weekFileName(double date);
  static std::string monthFilePath(double date);
  static std::string weekFilePath(double date);

  // On the logic's queue: the root dictionary to the completion; the lists
  // of a root dictionary (none: three empty lists) to the completion.
  void dictionaryWithPreviousUnitDays(const JBUnitDays& days,
                                      std::function<void(const platform::Dictionary&)> completion);
  void getUnitDaysFromDictionary(std::optional<platform::Dictionary> root, JBUnitDaysCompletion completion);
  // Reads the date's cache file: success with its lists, or failure with
  // kCalendarNoLocalDataCode / kCalendarLocalDataErrorCode. Runs inline.
  void getLocalMonthDataForDate(double date, const JBUnitDaysCompletion& success, const JBFailureBlock& failure);
  void getLocalWeekDataForDate(double date, const JBUnitDaysCompletion& success, const JBFailureBlock& failure);
  // On the high-priority write queue: writes the root dictionary to the
  // date's file atomically; failure kCalendarWriteFailedCode. No dictionary
  // does nothing.
  void saveMonthCalendarDataToLocal(std::optional<platform::Dictionary> root, double date,
                                    std::function<void()> success, JBFailureBlock failure);
  void saveWeekCalendarDataToLocal(std::optional<platform::Dictionary> root, double date,
                                   std::function<void()> success, JBFailureBlock failure);

  // ---- Today and selection -------------------------------------------------
  // Ignored for an absent date or one on the same day; else stored and
  // "updateTodayNotification" / "UpdateSelectedDateNotification" posted with
  // the new value (a date) on the calling thread.
  void setToday(std::optional<double> date);
  void setSelectedDate(std::optional<double> date);
  void updateToday();

  // ---- Fields (thread-safe reads of the logic's state) -------------------
  double today() const;
  double selectedDate() const;
  std::optional<double> firstDateInSelectedMonth() const;
  std::optional<double> lastDateInSelectedMonth() const;
  std::optional<double> firstDateOnCalendarOfSelectedMonth() const;
  std::optional<double> lastDateOnCalendarOfSelectedMonth() const;
  JBUnitDays monthDays() const;
  std::optional<double> firstDateInSelectedWeekInSelectedMonth() const;
  std::optional<double> lastDateInSelectedWeekInSelectedMonth() const;
  std::optional<double> firstDateOnCalendarOfSelectedWeek() const;
  std::optional<double> lastDateOnCalendarOfSelectedWeek() const;
  JBUnitDays weekDays() const;
  void setFirstDateInSelectedMonth(std::optional<double> d);
  void setFirstDateInSelectedWeekInSelectedMonth(std::optional<double> d);

  // The logic's serial queue (tests wait on it).
  platform::DispatchQueue& queue() const { return *queue_; }

 private:
  JBCalendarLogic();
  void observeTimeChanges();
  // The move protocol shared by month and week moves.
  void move(bool month, double date, JBUnitDaysCompletion completion);
  void recalculate(bool month, JBUnitDaysCompletion completion);

  std::shared_ptr<platform::DispatchQueue> queue_;
  mutable std::mutex mu_;
  double today_ = 0;
  double selectedDate_ = 0;
  std::optional<double> firstDateInSelectedMonth_;
  std::optional<double> lastDateInSelectedMonth_;
  std::optional<double> firstDateOnCalendarOfSelectedMonth_;
  std::optional<double> lastDateOnCalendarOfSelectedMonth_;
  JBUnitDays monthDays_;
  std::optional<double> firstDateInSelectedWeekInSelectedMonth_;
  std::optional<double> lastDateInSelectedWeekInSelectedMonth_;
  std::optional<double> firstDateOnCalendarOfSelectedWeek_;
  std::optional<double> lastDateOnCalendarOfSelectedWeek_;
  JBUnitDays weekDays_;
};

}  // namespace schedule
