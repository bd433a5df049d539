/*
 * Derives the display texts and states from a record's status text and dates. Both late tests end
 * in overDueWithCurrent: a finished task passes the day cut from rightReportTime, another passes
 * sDate, and getSpeailStatusWithModel combines the answer with the status. Nothing is kept between
 * calls except the constant name table.
 */
#include "subapps/business/special/special_status.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "subapps/business/shell/ui/date_helpers.h"

namespace business {

namespace {

const std::map<long, const char*>& statusNames() {
  static const std::map<long, const char*> names{
      {0, "新建"},
      {1, "任务发起"},
      {2, "任务分派"},
      {3, "任务执行"},
      {4, "任务结束"},
      {5, "任务作废"},
      {6, "任务下达审核中"},
      {7, "任务审核延期审批中"},
      {9, "任务作废审批中"},
      {10, "提报专项审批中"},
      {14, "任务非正常结束"},
      {-6, "任务下达审批失败"},
      {-7, "任务审核延期审批失败"},
      {-9, "任务作废审批失败"},
      {-10, "提报专项审批失败"},
  };
  return names;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string getStatusName(std::string_view status) {
  // As an integer value reads it: leading digits after an optional sign.
  const std::string text(status);
  // Without leading digits strtol gives 0, so an empty text is named 新建.
  const long code = std::strtol(text.c_str(), nullptr, 10);
  const auto it = statusNames().find(code);
  return it == statusNames().end() ? std::string() : std::string(it->second);
}

std::optional<std::string> specialReportDay(std::string_view text) {
  if (text.size() < 10) return std::nullopt;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool slot = i == 4 || i == 7;
    if (slot ? text[i] != '/' : !isDigit(text[i])) return std::nullopt;
  }
  // An eleventh digit, as in "2018/03/201", rejects the text; "2018/03/20 18:00" gives
  // "2018/03/20".
  if (text.size() > 10 && isDigit(text[10])) return std::nullopt;
  return std::string(text.substr(0, 10));
}

bool specialFinishedLate(const KTWSpecialModel& model) {
  const auto day = specialReportDay(model.rightReportTime);
  // Without a readable report day the task counts as on time.
  return day && overDueWithCurrent(*day, model.enddate);
}

bool specialPastDue(const KTWSpecialModel& model) { return overDueWithCurrent(model.sDate, model.enddate); }

int getSpeailStatusWithModel(const KTWSpecialModel& model) {
  // Compared as text, unlike in getStatusName: "04" has the name of 4 but falls through to the
  // last line here.
  if (model.status == "4") return specialFinishedLate(model) ? kSpecialFinishedLate : kSpecialFinished;
  const bool late = specialPastDue(model);
  if (model.status == "3") return late ? kSpecialExecutingLate : kSpecialExecuting;
  return late ? kSpecialOtherLate : kSpecialOther;
}

std::int64_t specialOverdueDays(const KTWSpecialModel& model) {
  // A finished task without a readable report day passes "", which yields 0 days.
  const std::string current =
      model.status == "4" ? specialReportDay(model.rightReportTime).value_or("") : model.sDate;
  return deadDayWithCurrent(current, model.enddate, model.startdate);
}

std::string specialDay(std::string_view serverDate) { return getSpecialTime(serverDate).value_or(""); }

}  // namespace business
