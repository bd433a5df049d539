/*
 * Keeps the button's selected state, which picks the picture, equal to checked_, which checked()
 * reports. A tap flips the first and copies it to the second, setChecked sets both, and either way
 * the delegate is told last. The delegate is held weakly and skipped once it is gone.
 */
#include "foundation/ui/check_box_button.h"

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace foundation {
namespace ui = platform::ui;

CheckBoxButton::CheckBoxButton(std::weak_ptr<CheckBoxDelegate> delegate)
    : ui::Button(ui::ButtonType::Custom), delegate_(std::move(delegate)) {
  setExclusiveTouch(true);
  setImage(StringUtil::getImageByResName("checkbox_unchecked.png"), ui::kControlStateNormal);
  setImage(StringUtil::getImageByResName("checkbox_checked.png"), ui::kControlStateSelected);
  // The control outlives no tap: the action is removed with it.
  addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { checkboxBtnChecked(); });
}

void CheckBoxButton::checkboxBtnChecked() {
  setSelected(!isSelected());
  checked_ = isSelected();
  tellDelegate();
}

void CheckBoxButton::setChecked(bool checked) {
  if (checked == checked_) return;
  // Stored before the delegate is told, so that setting the same value from the callback returns
  // above instead of recursing.
  checked_ = checked;
  setSelected(checked);
  tellDelegate();
}

void CheckBoxButton::tellDelegate() {
  if (auto delegate = delegate_.lock()) delegate->didSelectedCheckBox(*this, checked_);
}

void CheckBoxButton::layoutSubviews() {
  // Base layout first, so the frames set below stay.
  ui::Button::layoutSubviews();
  const ui::Rect b = bounds();
  imageView().setFrame({0, (b.height() - 15) / 2, 15, 15});
  titleLabel().setFrame({20, 0, b.width() - 20, b.height()});
}

}  // namespace foundation
