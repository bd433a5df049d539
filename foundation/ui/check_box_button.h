// CheckBoxButton: a button that toggles between "checkbox_unchecked.png"
// and "checkbox_checked.png" on each tap and tells its delegate. The
// picture sits in a 15 × 15 square at the left, centred vertically; the
// title fills the rest from x 20. Main thread.
#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/value.h"

namespace foundation {

class CheckBoxButton;

class CheckBoxDelegate {
 public:
  virtual ~CheckBoxDelegate() = default;
  virtual void didSelectedCheckBox(CheckBoxButton& checkBox, bool checked) = 0;
};

class CheckBoxButton : public platform::ui::Button {
 public:
  explicit CheckBoxButton(std::weak_ptr<CheckBoxDelegate> delegate = {});

  bool checked() const { return checked_; }
  // Nothing when the value is the current one; otherwise the state changes
  // and the delegate is told.
  void setChecked(bool checked);
  // What a tap runs: flips the state and tells the delegate.
  void checkboxBtnChecked();

  void setDelegate(std::weak_ptr<CheckBoxDelegate> delegate) { delegate_ = std::move(delegate); }
  const platform::Value& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Value info) { userInfo_ = std::move(info); }

  void layoutSubviews() override;

 private:
  void tellDelegate();

  std::weak_ptr<CheckBoxDelegate> delegate_;
  bool checked_ = false;
  platform::Value userInfo_;
};

}  // namespace foundation
