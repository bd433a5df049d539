// Registers the meeting-task screens by class name, so the meeting entry,
// the held meetings' "任务", a meeting notice's "任务" and the task notices
// open them.
#pragma once

namespace meetings {

void installMeetingTasks();

}  // namespace meetings
