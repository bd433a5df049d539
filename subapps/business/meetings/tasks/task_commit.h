// CommitViewController "提报": a task's progress report, a description and a
// percentage. "提交" checks that a percentage is typed and is a whole number
// 0 to 100, and that the user (by name) is the recipient or a co-recipient
// (an empty co-recipient list lets anyone report; the service checks the
// caller by token); then it sends "submitTask", disabled while it runs. On
// success: "提报成功", the typed percentage to `completeSubmitBlock`, back to
// the opener; on failure the message, the form as typed and "提交" enabled.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/bar_item.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace meetings {

class CommitViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "CommitViewController";
  static constexpr char kSubmittingText[] = "提交中";
  static constexpr char kDoneText[] = "提报成功";
  const char* className() const override { return kClassName; }

  std::optional<std::string> confId, taskId, taskGiverNo;
  std::string taskRecipientName;
  // A list of names, or what the row held instead ("" for a null).
  platform::Value taskRecipients;
  std::function<void(const std::string& percent)> completeSubmitBlock;

  void viewDidLoad() override;
  void onBtmClick();

  platform::ui::TextView* discripeText() const { return discripeText_.get(); }
  platform::ui::TextField* percentageField() const { return percentageField_.get(); }
  platform::ui::BarButtonItem* submitItem() const { return submitItem_.get(); }

 private:
  void refreshDatas();
  void toast(const std::string& text);

  std::shared_ptr<platform::ui::TextView> discripeText_;
  std::shared_ptr<platform::ui::TextField> percentageField_;
  std::shared_ptr<platform::ui::BarButtonItem> submitItem_;
  bool submitting_ = false;
};

}  // namespace meetings
