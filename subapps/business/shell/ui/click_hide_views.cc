/*
 * Builds pop-ups that leave the screen by being hidden, not by being removed from their parent. A
 * touch on the bare background ends in touchesBegan, which informs the delegate before hiding. The
 * date picker lays out its wheel, title and buttons once, from the constructor, and both buttons
 * share one handler that tells them apart by tag. Only the confirming button passes the chosen
 * moment on, through the stored callback.
 */
#include "subapps/business/shell/ui/click_hide_views.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/ui/image_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

void ClickHideView::touchesBegan(const ui::TouchList& touches) {
  // Only the first touch of the list decides; an empty list, or a touch that belongs to a subview,
  // goes on to the base class.
  const bool onSelf = !touches.empty() && touches.front()->view.get() == this;
  if (!onSelf) {
    View::touchesBegan(touches);
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->hideViewDidClick(*this);
  setHidden(true);
}

XDS_DatePickerView::XDS_DatePickerView(const ui::Rect& frame) : VeskStaff_ClickHideView(frame) {
  createDatePickerViewUI(frame);
}

void XDS_DatePickerView::createDatePickerViewUI(const ui::Rect& frame) {
  setBackgroundColor(ui::Color::grey(0.9, 0.5));
  // The strips take the screen's width but the wheel is centred in the frame, so the two line up
  // when the frame spans the screen.
  const double screenWidth = ui::Screen::bounds().width();
  const ui::Point centre{frame.width() / 2, frame.height() / 2};

  picker_ = std::make_shared<ui::DatePicker>();
  picker_->setMode(ui::DatePickerMode::Date);
  picker_->setTag(kPickerTag);
  picker_->setBackgroundColor(ui::Color::whiteColor());
  const ui::Size pickerSize = picker_->sizeThatFits({0, 0});
  picker_->setFrame(ui::Rect(centre.x - pickerSize.width / 2, centre.y - pickerSize.height / 2, pickerSize.width,
                             pickerSize.height));
  picker_->setLocaleIdentifier("zh_CN");
  const platform::DateFormatter earliest("yyyy-MM-dd HH:mm:ss");
  if (auto min = earliest.parse("2013-01-01 00:00:01"); min.ok()) picker_->setMinimumDate(*min);
  // Taken once, when the view is built, so the latest day offered does not move on while the view
  // is kept.
  picker_->setMaximumDate(platform::wallNow());
  addSubview(picker_);

  const char* titles[] = {"取消", "确定"};
  for (int i = 0; i < 2; ++i) {
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom,
        ui::Rect(i * screenWidth / 2, centre.y + pickerSize.height / 2, screenWidth / 2, 40));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(titles[i]);
    button->setTitleColor(ui::Color::blackColor());
    button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(15));
    // The order of the titles fixes the tags: 取消 gets 20 and 确定 gets 21, which is kConfirmTag.
    button->setTag(kCancelTag + i);
    ui::Button* raw = button.get();
    // Raw pointers, since shared_from_this cannot be used while the constructor runs; the handler
    // must not outlive this view.
    onTap(*button, [this, raw] { datePickerViewButtonClick(*raw); });
    addSubview(button);
  }

  const double pickerTop = picker_->frame().y();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, pickerTop - 40, screenWidth, 40));
  titleLabel_->setBackgroundColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::blackColor());
  titleLabel_->setFont(ui::Font::systemFont(16));
  titleLabel_->setText("设置日期");
  addSubview(titleLabel_);

  // Each line covers the last row of what lies above it, the title or the wheel, so the lines are
  // added after both.
  for (double lineY : {pickerTop - 1, picker_->frame().maxY() - 1}) {
    auto line = std::make_shared<ui::ImageView>(ui::Rect(0, lineY, screenWidth, 1));
    line->setImage(subAppImage("line_horizontal.png"));
    addSubview(line);
  }
}

void XDS_DatePickerView::XDSDatePickerViewButtonClick(ButtonClick click) {
  if (!click_) click_ = std::move(click);
}

void XDS_DatePickerView::datePickerViewButtonClick(ui::Button& button) {
  if (button.tag() == kConfirmTag && click_) {
    char millis[32];
    // The picker counts in seconds: 1420070400.5 becomes "1420070400500", and fractions of a
    // millisecond are dropped.
    std::snprintf(millis, sizeof millis, "%lld", static_cast<long long>(std::floor(picker_->date() * 1000)));
    // The callback may lay a new pop-up over the screen: keep this one alive.
    auto keep = shared_from_this();
    click_(button, millis);
  }
  setHidden(true);
}

}  // namespace business
