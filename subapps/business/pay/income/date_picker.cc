/*
 * Builds a panel of title, date wheel and two buttons once, in the constructor, and sends both
 * buttons' taps to one handler. That handler reports the wheel's date only for the confirm tag,
 * then takes the view down whichever button was pressed. An opener has to install its callback
 * before the tap, as a choice made without one is not kept.
 */
#include "subapps/business/pay/income/date_picker.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

KTWDatePickerView::KTWDatePickerView(const ui::Rect& frame) : View(frame) { createDatePickerViewUI(frame); }

void KTWDatePickerView::createDatePickerViewUI(const ui::Rect& frame) {
  setBackgroundColor(colorWithHexString("#ffffff", 0.3));
  const double width = ui::Screen::bounds().width();
  // Everything hangs from this line: the title 40 above it, the wheel 216 below it, then buttons
  // 40 high. In a frame 667 high, top is 346, the title starts at 306 and the buttons end at 602.
  const double top = frame.height() - 321;

  wheel_ = std::make_shared<ui::DatePicker>(ui::Rect(0, top, frame.width(), 216));
  wheel_->setMode(ui::DatePickerMode::Date);
  wheel_->setLocaleIdentifier("zh_CN");
  wheel_->setBackgroundColor(ui::Color::whiteColor());
  wheel_->setTag(kWheelTag);
  wheel_->setDate(platform::wallNow());
  addSubview(wheel_);

  auto title = std::make_shared<ui::Label>(ui::Rect(0, top - 40, width, 40));
  title->setBackgroundColor(ui::Color::whiteColor());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setTextColor(ui::Color::blackColor());
  title->setFont(ui::Font::systemFont(16));
  title->setText("设置日期");
  addSubview(title);

  const char* titles[2] = {"取消", "确定"};
  // The index serves as tag, slot in buttons_ and half of the width, so the order of titles must
  // match kCancelTag and kConfirmTag.
  for (int tag = 0; tag < 2; ++tag) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System,
                                               ui::Rect(tag * width / 2, top + 216, width / 2, 40));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(titles[tag]);
    button->setTitleColor(ui::Color::blackColor());
    button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTag(tag);
    ui::Button* raw = button.get();
    // A shared pointer here would make the button own itself through its own handler.
    onTap(*button, [this, raw] { datePickerViewButtonClick(*raw); });
    addSubview(button);
    buttons_[tag] = button;
  }
  for (double y : {top - 1, top + 215}) {
    auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 1));
    line->setBackgroundColor(colorWithHexString("#e9e9e9"));
    addSubview(line);
  }
}

void KTWDatePickerView::FXDatePickerViewButtonClick(ButtonClick click) {
  // A second call is dropped silently; setFXDatePickerViewButtonClick replaces instead.
  if (!click_) click_ = std::move(click);
}

std::string KTWDatePickerView::timeString(double seconds) {
  char text[32];
  // Part milliseconds are cut, not rounded: 1.9999 seconds gives "1999".
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(seconds * 1000)));
  return text;
}

std::string KTWDatePickerView::dateString(double seconds) { return platform::DateFormatter("yyyyMMdd").format(seconds); }

void KTWDatePickerView::datePickerViewButtonClick(ui::Button& button) {
  // The callback may open another picker or leave the screen: this one
  // stays alive until it has closed.
  auto keep = shared_from_this();
  if (button.tag() == kConfirmTag && click_) {
    // Read once, so both strings describe the same moment.
    const double chosen = wheel_->date();
    click_(button, timeString(chosen), dateString(chosen));
  }
  setHidden(true);
  removeFromSuperview();
}

}  // namespace business
