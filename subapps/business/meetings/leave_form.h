// QingJiaViewController, "请假": the user asks for leave from one meeting
// with a reason and, optionally, a substitute picked in the messenger's
// member picker (mode 10, one person, handed back by
// SEND_USER_TO_VESK_APP_NOTIFICATION). "提交" sends "leaveSubmit" (a
// "reParticipatorNo" only while the substitute field shows someone) and is
// disabled while it runs; a success shows "提交成功", tells the delegate (1
// alone, 2 with a substitute) and leaves 2 s later; a failure shows the text
// and keeps the form, "提交" enabled again. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/notification_center.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/meetings/widgets/alert_view.h"

namespace meetings {

class QingJiaViewControllerDelegate {
 public:
  virtual ~QingJiaViewControllerDelegate() = default;
  // 1: leave without a substitute; 2: with one.
  virtual void onQingJiaStateChange(int state) = 0;
};

class QingJiaViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "QingJiaViewController";
  static constexpr char kPickerScreen[] = "NewChooseMemberViewController";
  static constexpr int kPickerMode = 10;
  static constexpr double kToastOffset = -64;
  static constexpr double kCloseDelay = 2;
  static constexpr char kHint[] = "请假原因(请向授权领导请假，获得批准后在此填写请假原因)";
  static constexpr char kSubstitutePlaceholder[] = "请在此选择代参人员,没有可不填";
  static constexpr char kSubmittingText[] = "提交中..";
  static constexpr char kSubmittedText[] = "提交成功";

  QingJiaViewController() = default;
  ~QingJiaViewController() override;
  const char* className() const override { return kClassName; }

  std::string confId;
  std::weak_ptr<QingJiaViewControllerDelegate> delegate;

  void viewDidLoad() override;

  // The tap area over the substitute field: the member picker.
  void openPicker();
  // The picker's answer.
  void receiveSubstitute(const platform::Notification& notification);
  void clearSubstitute();
  void submit();
  // Fills the form from a stored leave (`datas`).
  void showDatas();

  platform::ui::TextView* reasonTextView() const { return reasonTextView_.get(); }
  platform::ui::TextField* replacePersonTextView() const { return replacePersonTextView_.get(); }
  platform::ui::Button* clearButton() const { return clearButton_.get(); }
  platform::ui::View* tapArea() const { return tapArea_.get(); }
  const std::shared_ptr<platform::ui::BarButtonItem>& submitItem() const { return submitItem_; }
  const std::optional<platform::Dictionary>& datas() const { return datas_; }
  void setDatas(platform::Dictionary datas) { datas_ = std::move(datas); }
  bool isSubmitting() const { return submitting_; }

 private:
  std::shared_ptr<platform::ui::TextView> reasonTextView_;
  std::shared_ptr<platform::ui::TextField> replacePersonTextView_;
  std::shared_ptr<platform::ui::View> tapArea_;
  std::shared_ptr<platform::ui::Button> clearButton_;
  std::shared_ptr<platform::ui::BarButtonItem> submitItem_;
  std::optional<platform::Dictionary> datas_;
  bool submitting_ = false;
};

}  // namespace meetings
