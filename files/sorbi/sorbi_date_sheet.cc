/*
 * Builds a sheet with a titled bar over a date wheel and moves it in and out of a host view.
 * showIn places and attaches it, after which either button detaches it through close; confirm also
 * passes on the wheel's date. Whether the sheet is shown is read from the view tree, not kept in a
 * flag.
 */
#include "files/sorbi/sorbi_date_sheet.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/pickers.h"

namespace files {
namespace {

namespace ui = platform::ui;

std::shared_ptr<ui::Button> sorbiSheetButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::rgb255(35, 135, 252));
  button->titleLabel().setFont(ui::Font::systemFont(16));
  return button;
}

}  // namespace

SorbiDateSheet::SorbiDateSheet(double width, std::string title)
    : ui::View(ui::Rect{0, 0, width, kBarHeight + kPickerHeight}) {
  setBackgroundColor(ui::Color::whiteColor());
  auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kBarHeight});
  bar->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  // The label leaves 70 on each side, 6 more than the 64-wide buttons: for a width of 320 it spans
  // 70 to 250.
  title_ = std::make_shared<ui::Label>(ui::Rect{70, 0, width - 140, kBarHeight});
  title_->setText(std::move(title));
  title_->setTextAlignment(ui::TextAlignment::Center);
  title_->setFont(ui::Font::systemFont(15));
  cancel_ = sorbiSheetButton({0, 0, 64, kBarHeight}, "取消");
  confirm_ = sorbiSheetButton({width - 64, 0, 64, kBarHeight}, "确定");
  bar->addSubview(cancel_);
  bar->addSubview(title_);
  bar->addSubview(confirm_);
  addSubview(bar);
  picker_ = std::make_shared<ui::DatePicker>(ui::Rect{0, kBarHeight, width, kPickerHeight});
  picker_->setMode(ui::DatePickerMode::Date);
  addSubview(picker_);

  // The buttons are the sheet's own subviews: they never outlive it.
  cancel_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { close(); });
  confirm_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { confirm(); });
}

void SorbiDateSheet::showIn(ui::View& host) {
  const ui::Rect hostBounds = host.bounds();
  // With a host 480 high, the 44 + 216 sheet starts at 220. This is worked out on each call, so
  // the position follows a host that has changed size.
  setFrame({0, hostBounds.height() - frame().height(), hostBounds.width(), frame().height()});
  if (superview() != &host) {
    removeFromSuperview();
    // shared_from_this needs the sheet to be held by a shared_ptr already.
    host.addSubview(shared_from_this());
  } else {
    host.bringSubviewToFront(this);
  }
  setHidden(false);
}

void SorbiDateSheet::close() { removeFromSuperview(); }

bool SorbiDateSheet::isShown() const { return superview() != nullptr && !isHidden(); }

void SorbiDateSheet::confirm() {
  // The date is read before the sheet goes, and the handler runs last, once the sheet has been
  // detached.
  const double date = picker_->date();
  close();
  if (onConfirm_) onConfirm_(date);
}

}  // namespace files
