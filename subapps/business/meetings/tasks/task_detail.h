// TaskDetailsViewController "任务详情": one task's facts and its report
// history as a table, loaded by "getTaskById" at set-up and after every
// report. Type 1 (from the user's own list) offers "提报", whose report is
// passed on to `processChangeBlock` before the reload; types 2 (tasks the
// user gave) and 0 (a task notice) do not. A reload rebuilds every label; a
// reply whose "result" is no record, or a failure (its message shown),
// leaves the screen as it was. Opened by name with "confId" and "taskId"
// (and "type") as texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace meetings {

class TaskDetailsViewController : public platform::ui::ViewController, public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "TaskDetailsViewController";
  static constexpr double kHeaderRowHeight = 30;
  static constexpr double kRecordRowHeight = 40;
  const char* className() const override { return kClassName; }

  std::int64_t type = 0;
  std::optional<std::string> confId, taskId, taskGiverNo;
  std::string taskRecipientName;
  platform::Value taskRecipients;

  void setProcessChangeBlock(std::function<void(const std::string& percent)> block) {
    processChangeBlock_ = std::move(block);
  }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void viewDidLoad() override;

  void refreshDatas();
  void dealWithDatas(const platform::Dictionary& record);
  void onBtmClick();

  platform::ui::ScrollView* scrollview() const { return scrollview_.get(); }
  const platform::Value& recipients() const { return recipients_; }
  // The history table's cells, row by row (three each), header first.
  const std::vector<std::shared_ptr<platform::ui::Label>>& historyCells() const { return historyCells_; }

 private:
  void showDatas();

  std::function<void(const std::string&)> processChangeBlock_;
  std::optional<platform::Dictionary> record_;
  platform::Value recipients_;
  std::shared_ptr<platform::ui::ScrollView> scrollview_;
  std::vector<std::shared_ptr<platform::ui::Label>> historyCells_;
};

}  // namespace meetings
