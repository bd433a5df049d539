// FilterViewController "筛选": the task lists' filter form: a task name, a
// creation-date range, a deadline and a giver; the dates come from one
// month calendar shared by the three date fields (it keeps its month and
// selection between them). "完成" pushes a new list of the opener's kind
// (type 1 "我的任务" with the form's `confId`, else "我下达的任务") with the
// values, unless all five are empty; "清空" empties the fields only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/meetings/widgets/calendar_view.h"
#include "subapps/business/meetings/widgets/task_factories.h"

namespace meetings {

class FilterViewController : public platform::ui::ViewController, public CalendarViewDelegate {
 public:
  static constexpr char kClassName[] = "FilterViewController";
  const char* className() const override { return kClassName; }

  std::int64_t type = 1;
  std::optional<std::string> confId;

  void viewDidLoad() override;
  // Opens the calendar for the range start (above), the range end (first)
  // or the deadline (neither).
  void createDateViewIsAbve(bool isAbove, bool isFirst);
  void sureBtnClick(const std::vector<double>& days) override;
  // The confirmed days as "yyyy-MM-dd" in the device's zone, joined.
  std::string showStr();
  void onRightBtmClick();
  void clear();

  platform::ui::TextField* taskNameField() const { return taskNameField_.get(); }
  platform::ui::TextField* produceLbel() const { return produceLbel_.get(); }
  platform::ui::TextField* produceHour() const { return produceHour_.get(); }
  platform::ui::TextField* finishLbel() const { return finishLbel_.get(); }
  platform::ui::TextField* publisherField() const { return publisherField_.get(); }
  CalendarView* calendar() const { return calendar_.get(); }
  bool isAbove() const { return isAbove_; }
  bool isFirst() const { return isFirst_; }
  // The three "note" buttons: start, end, deadline.
  const std::vector<std::shared_ptr<Button>>& dateButtons() const { return dateButtons_; }

 private:
  std::shared_ptr<platform::ui::TextField> taskNameField_, produceLbel_, produceHour_, finishLbel_, publisherField_;
  std::shared_ptr<CalendarView> calendar_;
  std::vector<double> seletedDays_;
  std::vector<std::shared_ptr<Button>> dateButtons_;
  bool isAbove_ = false;
  bool isFirst_ = false;
};

}  // namespace meetings
