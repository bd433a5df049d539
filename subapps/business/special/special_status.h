// What every special-task screen derives from the record: the name of a
// status code, the display state that folds the status and the due-day
// test into one of six values, the report day and the overdue days. Days
// are calendar days in the device's zone (the shell's date helpers). Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "subapps/business/special/records/special_records.h"

namespace business {

// The display state of a task (getSpeailStatusWithModel).
enum SpecialDisplayState : int {
  kSpecialExecuting = 0,      // "3", within the due day
  kSpecialExecutingLate = 1,  // "3", past the due day
  kSpecialOther = 2,          // another status, within the due day
  kSpecialOtherLate = 3,      // another status, past the due day
  kSpecialFinished = 4,       // "4", reported on time or without a report day
  kSpecialFinishedLate = 5,   // "4", reported after the due day
};

// The display name of a status code read as an integer (a text that is no
// number reads as 0); "" for a code without a name.
std::string getStatusName(std::string_view status);
// The display state, 0 to 5.
int getSpeailStatusWithModel(const KTWSpecialModel& model);

// The leading "yyyy/MM/dd" of a report time (a time of day may follow it);
// nothing when the text does not begin with a day.
std::optional<std::string> specialReportDay(std::string_view rightReportTime);
// Whether the task's due day lies before the day it was reported.
bool specialFinishedLate(const KTWSpecialModel& model);
// Whether an unfinished task's due day lies before the server's day.
bool specialPastDue(const KTWSpecialModel& model);
// Days the server's day (or, for a finished task, the report day) lies past
// the due day; 0 when a text is empty.
std::int64_t specialOverdueDays(const KTWSpecialModel& model);
// A date of the record as "yyyy/MM/dd"; "" when it does not read.
std::string specialDay(std::string_view serverDate);

}  // namespace business
