#include "subapps/business/meetings/tasks/task_rows.h"

#include <algorithm>

#include "subapps/business/meetings/meeting_codes.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

void replaceNulls(Dictionary& row) {
  std::vector<std::string> nulls;
  for (const auto& [key, value] : row) {
    if (value.isNull()) nulls.push_back(key);
  }
  for (const auto& key : nulls) row.set(key, Value(""));
}

std::string taskText(const Value& value) { return codeText(value).value_or(""); }

std::string progressOf(const std::string& percent) { return percent + "%"; }

std::optional<std::string> percentageRefusal(const std::string& percent) {
  if (percent.empty()) return std::string(kEmptyPercentText);
  const bool digits = percent.size() <= 3 && std::all_of(percent.begin(), percent.end(), [](char c) {
                        return c >= '0' && c <= '9';
                      });
  if (!digits || std::stoi(percent) > 100) return std::string(kBadPercentText);
  return std::nullopt;
}

bool mayReport(const std::string& me, const std::string& recipientName, const Value& recipients) {
  if (recipientName == me) return true;
  if (!recipients.isArray()) return false;
  const auto& names = recipients.array();
  return names.empty() || std::any_of(names.begin(), names.end(), [&](const Value& n) { return taskText(n) == me; });
}

std::string dealWithExceptionString(const Value& value) {
  if (value.isAbsent() || value.isNull()) return "无";
  return taskText(value);
}

std::string coRecipientsText(const Value& names) {
  if (!names.isArray() || names.array().empty()) return "无";
  std::string text;
  for (const Value& name : names.array()) text += taskText(name) + "   ";
  return text;
}

std::vector<TaskDetailRow> taskDetailRows(const Dictionary& record) {
  static constexpr const char* kRows[][2] = {{"任务编号:", "taskNo"},         {"任务名称:", "taskName"},
                                             {"任务描述:", "taskDescription"}, {"下达人:", "taskGiverName"},
                                             {"承接人:", "taskRecipientName"}, {"责任单位:", "taskRecipientDept"}};
  std::vector<TaskDetailRow> rows;
  for (const auto& [caption, key] : kRows) rows.push_back({caption, dealWithExceptionString(record[key])});
  rows.push_back({"共同承接人:", coRecipientsText(record["taskRecipients"])});
  rows.push_back({"产生时间:", dealWithExceptionString(record["createTime"])});
  rows.push_back({"完成时间:", dealWithExceptionString(record["completeTime"])});
  return rows;
}

std::vector<ReportRow> reportRows(const Dictionary& record) {
  std::vector<ReportRow> rows{{"提报时间", "任务进度", "任务进度描述", true}};
  const Value& history = record["reportHis"];
  if (!history.isArray()) return rows;
  for (const Value& entry : history.array()) {
    std::string time = taskText(entry["reportTime"]);
    std::replace(time.begin(), time.end(), ' ', '\n');
    rows.push_back({time, taskText(entry["reportPercent"]), taskText(entry["progressdesc"]), false});
  }
  return rows;
}

bool isEmptyFilter(const TaskFilter& f) {
  return f.createTime1.empty() && f.createTime2.empty() && f.completeTime.empty() && f.taskGiverName.empty() &&
         f.taskName.empty();
}

}  // namespace meetings
