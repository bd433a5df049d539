/*
 * Limits the shell's day picker to the span from now to 2113 and widens its one-string answer into
 * the two-string callback that screens register.
 */
#include "subapps/business/storetasks/popups/fx_date_picker.h"

#include "platform/clock.h"
#include "platform/dates.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

namespace ui = platform::ui;

FXDatePickerView::FXDatePickerView(const ui::Rect& frame) : XDS_DatePickerView(frame) {
  const double now = platform::wallNow();
  datePicker().setMinimumDate(now);
  const platform::DateFormatter day("yyyy-MM-dd");
  if (auto last = day.parse("2113-01-01"); last.ok()) datePicker().setMaximumDate(*last);
  datePicker().setDate(now);
  XDSDatePickerViewButtonClick([this](ui::Button& button, const std::string& milliseconds) {
    // Looked up at tap time, so a callback registered or replaced after construction still gets
    // the answer.
    if (!click_) return;
    click_(button, milliseconds, VeskStore_Utilities::TimeInterval(milliseconds, kStampDateFormat));
  });
}

void FXDatePickerView::FXDatePickerViewButtonClick(Click click) {
  if (!click_) click_ = std::move(click);
}

}  // namespace business
