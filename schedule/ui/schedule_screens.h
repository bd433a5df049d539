// The schedule screens by class name ("MonthHelperViewController",
// "DetailScheduleViewController", "addScheduleViewController",
// "editScheduleViewController", "textInputViewController"), for the me
// tab's schedule entry and the shell's "open". Idempotent; the launch calls
// it.
#pragma once

namespace schedule {

void installScheduleScreens();

}  // namespace schedule
