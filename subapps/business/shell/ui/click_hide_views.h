// Pop-ups over a screen: a dimmed full-screen view that hides when its
// background is tapped (VeskStaff_ClickHideView for the staff screens,
// VeskStore_ClickHideView for the store screens), and XDS_DatePickerView,
// a day picker on the first with 取消 and 确定 under the wheel. The owner
// removes an earlier pop-up (by tag) before laying a new one over its view.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/pickers.h"
#include "platform/ui/view.h"

namespace business {

class ClickHideViewDelegate {
 public:
  virtual ~ClickHideViewDelegate() = default;
  virtual void hideViewDidClick(platform::ui::View& /*view*/) {}
};

// A touch beginning on the view itself (not on a subview taking it) tells
// the delegate, then hides the view, which stays in its parent. The
// delegate is held weakly: it usually owns the view.
class ClickHideView : public platform::ui::View {
 public:
  using View::View;
  void setDelegate(std::weak_ptr<ClickHideViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ClickHideViewDelegate> delegate() const { return delegate_.lock(); }
  void touchesBegan(const platform::ui::TouchList& touches) override;

 private:
  std::weak_ptr<ClickHideViewDelegate> delegate_;
};

class VeskStaff_ClickHideView : public ClickHideView {
 public:
  using ClickHideView::ClickHideView;
  const char* className() const override { return "VeskStaff_ClickHideView"; }
};

class VeskStore_ClickHideView : public ClickHideView {
 public:
  using ClickHideView::ClickHideView;
  const char* className() const override { return "VeskStore_ClickHideView"; }
};

class XDS_DatePickerView : public VeskStaff_ClickHideView {
 public:
  static constexpr int kPickerTag = 101;
  static constexpr int kCancelTag = 20;
  static constexpr int kConfirmTag = 21;
  // The button tapped and the chosen day in whole milliseconds since 1970.
  using ButtonClick = std::function<void(platform::ui::Button&, const std::string&)>;

  explicit XDS_DatePickerView(const platform::ui::Rect& frame);
  const char* className() const override { return "XDS_DatePickerView"; }

  // "设置日期" until the caller sets its own.
  platform::ui::Label& titleLabel() { return *titleLabel_; }
  platform::ui::DatePicker& datePicker() { return *picker_; }
  // Keeps the first callback given; the setter replaces it.
  void XDSDatePickerViewButtonClick(ButtonClick click);
  void setXDSDatePickerViewButtonClick(ButtonClick click) { click_ = std::move(click); }
  // 确定 (tag 21) calls back with the day; any button then hides the pop-up.
  void datePickerViewButtonClick(platform::ui::Button& button);

 private:
  void createDatePickerViewUI(const platform::ui::Rect& frame);

  std::shared_ptr<platform::ui::DatePicker> picker_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  ButtonClick click_;
};

}  // namespace business
