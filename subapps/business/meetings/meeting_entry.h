// The meeting module's entry (module "114"), which the app grid and the
// app messages open by class name:
// - KTWMeetingMainViewController: "会议" with three entries (我的会议, 我的任务,
//   我下达的任务); opened from a meeting or task notice (`messageExt`, the
//   app message's "Ext" JSON) it pushes the notice's screen once, after the
//   entry has appeared: "confType" 1111/1112/1115/1116 the meeting detail
//   (from 4/5/1/3, with isFromMessage), 1113/1117/1118 the task detail;
//   anything else, a notice without "confId", text that is no JSON object,
//   nothing. A numeric "confType" reads as its decimal text.
// - MeetingUrlResetViewController: the meeting service's host, stored as
//   "MEETURL" only when it is empty (the built-in address) or a bare
//   host[:port]; the shell's `open` is its only way in.
// Entering and leaving the entry are recorded with the usage tracking.
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace meetings {

inline constexpr char kModuleId[] = "114";
inline constexpr char kMyTasksScreen[] = "MyTaskViewController1";
inline constexpr char kTasksFromMeScreen[] = "TaskFromMeViewController";
inline constexpr char kTaskDetailScreen[] = "TaskDetailsViewController";

// A notice's screen and its open arguments (texts).
struct MeetingRoute {
  std::string screen;
  platform::Dictionary arguments;
};
// "1111" 4, "1112" 5, "1115" 1, "1116" 3; anything else 0.
int getMeetingFromWithMsgType(const std::string& type);
std::optional<MeetingRoute> routeNotice(const platform::Dictionary& notice);
std::optional<MeetingRoute> routeMessageExt(const std::string& messageExt);

class KTWMeetingMainViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "KTWMeetingMainViewController";
  static constexpr double kButtonSide = 70;
  KTWMeetingMainViewController() = default;
  explicit KTWMeetingMainViewController(std::string messageExt) : messageExt(std::move(messageExt)) {}
  ~KTWMeetingMainViewController() override;
  const char* className() const override { return kClassName; }

  std::string messageExt;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void onButtonClick(int tag);
  void processMeetingMessage();
  void meetingMessageWithMessageDic(const platform::Dictionary& notice);
  void setUrlBtnClick();

  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }

 private:
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  bool routed_ = false;
  bool entered_ = false;
};

class MeetingUrlResetViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "MeetingUrlResetViewController";
  static constexpr char kPlaceholder[] = "在此输入URL,不需要http://,点击确定生效";
  static constexpr char kRefusedText[] = "地址无效，请输入主机名或主机名:端口";
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  // Stores the host and goes back; refuses anything but a bare host[:port].
  void resetUrlBtnClick();
  platform::ui::TextField* urlTextF() const { return urlTextF_.get(); }

 private:
  std::shared_ptr<platform::ui::TextField> urlTextF_;
};

// Registers the entry with the app module registry and the screens by name.
void installMeetings();

}  // namespace meetings
