// FXDatePickerView: the day picker of the business module's searches, from
// the moment it is built up to 2113-01-01; "确定" hands back the day as
// milliseconds and as "yyyy年MM月dd日". The shell's day picker is its core.
// Main thread.
#pragma once

#include <functional>
#include <string>

#include "subapps/business/shell/ui/click_hide_views.h"

namespace business {

class FXDatePickerView : public XDS_DatePickerView {
 public:
  using Click = std::function<void(platform::ui::Button&, const std::string& milliseconds, const std::string& date)>;
  explicit FXDatePickerView(const platform::ui::Rect& frame);
  const char* className() const override { return "FXDatePickerView"; }
  // Keeps the first callback; the setter replaces it.
  void FXDatePickerViewButtonClick(Click click);
  void setFXDatePickerViewButtonClick(Click click) { click_ = std::move(click); }

 private:
  Click click_;
};

}  // namespace business
