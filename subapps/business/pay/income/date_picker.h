// KTWDatePickerView: the pay module's full-screen day chooser over a
// translucent white veil: "设置日期", a date wheel (zh_CN, no limits), and
// 取消 / 确定 under it. 确定 hands its opener the chosen moment as whole
// milliseconds since 1970 and the day as "yyyyMMdd" in the device's zone;
// either button then closes the picker, which leaves its superview (nothing
// refers to a closed picker, and openers make a new one each time). Main
// thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/pickers.h"
#include "platform/ui/view.h"

namespace business {

class KTWDatePickerView : public platform::ui::View {
 public:
  static constexpr int kWheelTag = 100;
  static constexpr int kCancelTag = 0;
  static constexpr int kConfirmTag = 1;
  // The button pressed, the time string and the date string.
  using ButtonClick = std::function<void(platform::ui::Button&, const std::string&, const std::string&)>;

  explicit KTWDatePickerView(const platform::ui::Rect& frame);
  const char* className() const override { return "KTWDatePickerView"; }

  // Installs the callback only when none is installed yet.
  void FXDatePickerViewButtonClick(ButtonClick click);
  void setFXDatePickerViewButtonClick(ButtonClick click) { click_ = std::move(click); }
  const ButtonClick& buttonClick() const { return click_; }

  platform::ui::DatePicker& datePicker() const { return *wheel_; }
  platform::ui::Button& button(int tag) const { return *buttons_[tag]; }
  void datePickerViewButtonClick(platform::ui::Button& button);

  // "%lld" of the moment's milliseconds, and its "yyyyMMdd" day.
  static std::string timeString(double seconds);
  static std::string dateString(double seconds);

 private:
  void createDatePickerViewUI(const platform::ui::Rect& frame);

  std::shared_ptr<platform::ui::DatePicker> wheel_;
  std::shared_ptr<platform::ui::Button> buttons_[2];
  ButtonClick click_;
};

}  // namespace business
