// JBWeekdaysBarView: the default weekday bar, "周日" to "周六" (Sunday
// first), one light grey centred label per seventh of its width, 20 high.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {
class Label;
}

namespace schedule {

class JBWeekdaysBarView : public platform::ui::View {
 public:
  explicit JBWeekdaysBarView(const platform::ui::Rect& frame);
  const std::vector<std::string>& weekdays() const { return weekdays_; }
  const std::vector<std::shared_ptr<platform::ui::Label>>& weekdayLabels() const { return weekdayLabels_; }

 private:
  std::vector<std::string> weekdays_;
  std::vector<std::shared_ptr<platform::ui::Label>> weekdayLabels_;
};

}  // namespace schedule
