// The flight-date sheet of the photo-upload form: a bar with its title,
// "取消" and "确定" over a date wheel, sliding up from the bottom of the form.
// Only "确定" hands the date on; spinning the wheel or cancelling changes
// nothing. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class DatePicker;
class Label;
}  // namespace platform::ui

namespace files {

class SorbiDateSheet : public platform::ui::View {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kPickerHeight = 216;

  // `width` the form's; `title` on the bar.
  SorbiDateSheet(double width, std::string title);
  const char* className() const override { return "SorbiDateSheet"; }

  platform::ui::DatePicker& picker() const { return *picker_; }
  platform::ui::Button& confirmButton() const { return *confirm_; }
  platform::ui::Button& cancelButton() const { return *cancel_; }

  // Called with the wheel's date (wall-clock seconds) when "确定" is tapped;
  // the sheet closes either way.
  void setOnConfirm(std::function<void(double)> handler) { onConfirm_ = std::move(handler); }

  // Shows the sheet at the bottom of `host` (again on top when shown).
  void showIn(platform::ui::View& host);
  void close();
  bool isShown() const;

  void confirm();

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::Button> cancel_;
  std::shared_ptr<platform::ui::Button> confirm_;
  std::shared_ptr<platform::ui::DatePicker> picker_;
  std::function<void(double)> onConfirm_;
};

}  // namespace files
