/*
 * Builds seven equal labels side by side and keeps them in weekday order, so that label i carries
 * the text of weekdays_[i].
 */
#include "schedule/calendar/jb_weekdays_bar_view.h"

#include "platform/ui/label.h"

namespace schedule {

namespace ui = platform::ui;

JBWeekdaysBarView::JBWeekdaysBarView(const ui::Rect& frame)
    : ui::View(frame), weekdays_{"周日", "周一", "周二", "周三", "周四", "周五", "周六"} {
  // A 322-wide bar gives 46 per label, the default tile width, so the label at index 3 starts at x
  // = 138.
  const double w = frame.size.width / 7;
  for (std::size_t i = 0; i < weekdays_.size(); ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(static_cast<double>(i) * w, 0, w, 20));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::lightGrayColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(weekdays_[i]);
    addSubview(label);
    weekdayLabels_.push_back(std::move(label));
  }
}

}  // namespace schedule
