/*
 * Builds the date sheet each time show() is called, and the window's view tree then keeps it
 * alive. The buttons reach their handlers through weak pointers, and both handlers end in close(),
 * which drops the picker and takes the sheet off the window. The chosen date must therefore be
 * read before close() runs.
 */
#include "subapps/business/meetings/widgets/date_picker_view.h"

#include "platform/clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;

ui::Image DatePickerView::imageWithSize(ui::Size size, ui::Color color) { return business::imageWithSize(size, color); }

void DatePickerView::show() {
  ui::Window* window = ui::Window::keyWindow();
  // With no key window nothing is built, so datePicker() and the other accessors stay null after a
  // first call.
  if (!window) return;
  const ui::Rect screen = ui::Screen::bounds();
  setFrame(screen);
  setBackgroundColor(ui::Color::grey(0, 0.4));
  window->addSubview(shared_from_this());

  datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect(0, 0, kPickerWidth, kPickerHeight));
  datePicker_->setLocaleIdentifier("zh_CN");
  // A mode outside 0 to 3 becomes 2, so 5 shows date and time; the check keeps an unknown number
  // out of the enum cast.
  datePicker_->setMode(static_cast<ui::DatePickerMode>(datePickerMode >= 0 && datePickerMode <= 3 ? datePickerMode : 2));
  datePicker_->setDate(platform::wallNow());

  const double boxW = kPickerWidth;
  // The box is 251 high and the buttons start at 211, so they overlap the picker's last 5 points.
  // They are added after it and lie on top.
  const double boxH = kPickerHeight + 35;
  contentView_ = std::make_shared<ui::View>(ui::Rect(0, 0, boxW, boxH));
  contentView_->setBackgroundColor(ui::Color::whiteColor());
  contentView_->setClipsToBounds(true);
  contentView_->setCornerRadius(10);
  contentView_->setCenter({screen.width() / 2, screen.height() / 2});
  addSubview(contentView_);
  contentView_->addSubview(datePicker_);

  std::weak_ptr<DatePickerView> weak = std::static_pointer_cast<DatePickerView>(shared_from_this());
  // Each button is 161 wide and the second starts at 160, so no gap shows between them. The
  // handler holds the sheet weakly because the sheet owns the button.
  auto makeButton = [&](const char* title, double x, void (DatePickerView::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(x, boxH - kButtonHeight, boxW / 2 + 1, kButtonHeight));
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb255(0, 91, 255));
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setBackgroundImage(imageWithSize(button->frame().size, ui::Color::whiteColor()));
    button->setBackgroundImage(imageWithSize(button->frame().size, ui::Color::grey(0.9)), ui::kControlStateHighlighted);
    button->addAction(ui::kControlEventTouchUpInside, [weak, action](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) ((*self).*action)();
    });
    contentView_->addSubview(button);
    return button;
  };
  cancelButton_ = makeButton("取消", 0, &DatePickerView::onCancelBtnClick);
  okButton_ = makeButton("确定", boxW / 2, &DatePickerView::onOkBtnClick);
  // The dividing lines are added after the buttons, whose opaque backgrounds would otherwise cover
  // them.
  contentView_->addSubview(business::lineWithColor(ui::Color::grey(0.8), ui::Rect(0, boxH - kButtonHeight, boxW, 0.5)));
  contentView_->addSubview(
      business::lineWithColor(ui::Color::grey(0.8), ui::Rect(boxW / 2, boxH - kButtonHeight, 0.5, kButtonHeight)));

  contentView_->setTransform(ui::AffineTransform::scale(0.8, 0.8));
  contentView_->setAlpha(0);
  // Held weakly so that a running animation doesn't keep the box alive; once the box is gone, the
  // remaining steps do nothing.
  std::weak_ptr<ui::View> box = contentView_;
  ui::animate(
      kStepSeconds,
      [box] {
        if (auto b = box.lock()) {
          b->setTransform(ui::AffineTransform::scale(1.2, 1.2));
          b->setAlpha(0.95);
        }
      },
      [box](bool) {
        if (auto b = box.lock()) {
          ui::animate(kStepSeconds, [box] {
            if (auto c = box.lock()) c->setTransform(ui::AffineTransform::identity());
          });
        }
      });
}

void DatePickerView::close() {
  // The caller keeps no reference: the sheet ends when it leaves the window.
  auto keep = shared_from_this();
  if (datePicker_) datePicker_->removeFromSuperview();
  datePicker_.reset();
  removeFromSuperview();
}

void DatePickerView::onCancelBtnClick() { close(); }

void DatePickerView::onOkBtnClick() {
  // Without a picker, before show() or after close(), the current time is reported instead.
  const double date = datePicker_ ? datePicker_->date() : platform::wallNow();
  // A callback may drop the last outside reference to the sheet, or remove it from the window;
  // this one keeps it valid until close() returns.
  auto keep = shared_from_this();
  if (completeSelectDateBlock) completeSelectDateBlock(date);
  if (auto d = delegate.lock()) d->DatePickerViewDidSelectDate(*this, date);
  close();
}

}  // namespace meetings
