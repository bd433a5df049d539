// The staff API's error codes and the messages shown for them. The two
// tables cover the salary queries and the special tasks; they differ only
// in the code of an expired login (1019 for the special tasks, 6001 for the
// staff calls) and in 10020, which only the staff table knows. A code
// neither knows gives the empty text, never nothing.
#pragma once

#include <string>

namespace business {

struct VeskSpecial_ErrorCode {
  static std::string errorWithErrorcode(long code);
};

struct VeskStaffErrorCode {
  static std::string errorWithErrorcode(long code);
};

// The first non-empty text of the two tables for the code (the special
// table first), or the empty text.
std::string staffErrorText(long code);

}  // namespace business
