// What the meeting-task screens read from the service's task rows and
// records, apart from any view: null values made empty, the progress text,
// the report's checks (percentage, recipient), the detail's captions and
// values ("无" for what is missing) and its report history.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "subapps/business/meetings/meeting_service.h"

namespace meetings {

// Every JSON null of the row becomes "" (the cards show and measure it so).
void replaceNulls(platform::Dictionary& row);
// A value as text: a string itself, a number in decimal, else "".
std::string taskText(const platform::Value& value);
// "50" → "50%".
std::string progressOf(const std::string& percent);

inline constexpr char kEmptyPercentText[] = "任务进度不能为空";
inline constexpr char kBadPercentText[] = "任务进度须为0到100的整数";
inline constexpr char kNotRecipientText[] = "您并不是当前任务的承接人";
// Why a typed percentage is not sent, or none: only whole numbers 0 to 100.
std::optional<std::string> percentageRefusal(const std::string& percent);
// Whether `me` may report: the named recipient, or, when the co-recipients
// are a list, anyone for an empty one, else one named in it.
bool mayReport(const std::string& me, const std::string& recipientName, const platform::Value& recipients);

// A detail value: "无" for a missing or null value.
std::string dealWithExceptionString(const platform::Value& value);
// Each name followed by three spaces; "无" for no list or an empty one.
std::string coRecipientsText(const platform::Value& names);

struct TaskDetailRow {
  std::string caption;
  std::string value;
};
// The nine captioned rows of a task record, in the screen's order.
std::vector<TaskDetailRow> taskDetailRows(const platform::Dictionary& record);

struct ReportRow {
  std::string time;     // the date above the time (spaces become line breaks)
  std::string percent;
  std::string desc;
  bool header = false;
};
// The header row, then "reportHis" as sent (none when it is no list).
std::vector<ReportRow> reportRows(const platform::Dictionary& record);

// Whether a filter form's five texts are all empty.
bool isEmptyFilter(const TaskFilter& filter);

}  // namespace meetings
