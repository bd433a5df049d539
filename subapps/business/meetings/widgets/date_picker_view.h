// DatePickerView: a modal date picker over the whole key window: a dimmed
// backdrop, a white rounded box holding the platform's date picker (zh_CN)
// and "取消" / "确定" under it. "确定" tells the block, then the delegate
// (held weakly), with the picker's date; both buttons close the sheet at
// once. The box enters at scale 0.8 and clear, grows to 1.2 at 0.95 opacity
// over 0.2 s and settles at 1.0 over another 0.2 s (platform clock). A tap
// on the backdrop does nothing. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pickers.h"
#include "platform/ui/view.h"

namespace meetings {

class DatePickerView;

class DatePickerViewDelegate {
 public:
  virtual ~DatePickerViewDelegate() = default;
  // `date` in wall-clock seconds.
  virtual void DatePickerViewDidSelectDate(DatePickerView& sheet, double date) = 0;
};

class DatePickerView : public platform::ui::View {
 public:
  static constexpr double kPickerWidth = 320;
  static constexpr double kPickerHeight = 216;
  static constexpr double kButtonHeight = 40;
  static constexpr double kStepSeconds = 0.2;

  DatePickerView() = default;
  const char* className() const override { return "DatePickerView"; }

  std::function<void(double)> completeSelectDateBlock;
  std::weak_ptr<DatePickerViewDelegate> delegate;
  // The platform's modes: 0 time, 1 date, 2 date and time, 3 count-down.
  std::int64_t datePickerMode = 2;

  // Builds the sheet and lays it over the key window (none: nothing shown).
  void show();
  void onCancelBtnClick();
  void onOkBtnClick();

  platform::ui::View* contentView() const { return contentView_.get(); }
  platform::ui::DatePicker* datePicker() const { return datePicker_.get(); }
  platform::ui::Button* cancelButton() const { return cancelButton_.get(); }
  platform::ui::Button* okButton() const { return okButton_.get(); }

  static platform::ui::Image imageWithSize(platform::ui::Size size, platform::ui::Color color);

 private:
  void close();

  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::Button> okButton_;
};

}  // namespace meetings
