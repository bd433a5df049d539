// Pickers as plain models with a simple drawing: the picker view (wheels
// of rows per component) and the date picker. Selections made from code
// send nothing; the pick… calls stand for a user's spin and report it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace platform::ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual std::size_t numberOfComponents(PickerView& /*picker*/) { return 1; }
  virtual std::size_t numberOfRows(PickerView& picker, std::size_t component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string titleForRow(PickerView& /*picker*/, std::size_t /*row*/, std::size_t /*component*/) { return ""; }
  virtual void didSelectRow(PickerView& /*picker*/, std::size_t /*row*/, std::size_t /*component*/) {}
};

class PickerView : public View {
 public:
  static constexpr double kRowHeight = 32;

  PickerView();
  explicit PickerView(const Rect& frame);
  const char* className() const override { return "UIPickerView"; }

  void setDataSource(std::weak_ptr<PickerViewDataSource> ds);
  void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); }

  // Reads the counts again; selections past a new end move to the last row.
  void reloadAllComponents();
  void reloadComponent(std::size_t component);
  std::size_t numberOfComponents() const { return rows_.size(); }
  std::size_t numberOfRowsInComponent(std::size_t component) const;
  // Clamped to the rows; nothing happens for an empty or unknown component.
  void selectRow(std::size_t row, std::size_t component, bool animated = false);
  // nullopt for an empty or unknown component.
  std::optional<std::size_t> selectedRowInComponent(std::size_t component) const;
  // As a user's spin: selects, then tells the delegate.
  void pickRow(std::size_t row, std::size_t component);
  std::string titleForRow(std::size_t row, std::size_t component);

  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<std::size_t> rows_;
  std::vector<std::size_t> selected_;
};

// The phone's numbering.
enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  DatePicker();
  explicit DatePicker(const Rect& frame);
  const char* className() const override { return "UIDatePicker"; }

  DatePickerMode mode() const { return mode_; }
  void setMode(DatePickerMode mode) { mode_ = mode; }
  // Wall-clock seconds (as wallNow()).
  double date() const { return date_; }
  // Clamped to the minimum and maximum; no event.
  void setDate(double date, bool animated = false);
  const std::optional<double>& minimumDate() const { return min_; }
  void setMinimumDate(std::optional<double> d);
  const std::optional<double>& maximumDate() const { return max_; }
  void setMaximumDate(std::optional<double> d);
  // Empty: the device's.
  const std::string& localeIdentifier() const { return locale_; }
  void setLocaleIdentifier(std::string id) { locale_ = std::move(id); }
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes) { minuteInterval_ = minutes < 1 ? 1 : minutes; }
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds) { countDown_ = seconds < 0 ? 0 : seconds; }

  // As a user's spin: clamps, then sends value-changed when it moved.
  void pickDate(double date);
  // The value as the wheels show it.
  std::string displayedText() const;

  void drawRect(Context& context, const Rect& rect) const override;

 private:
  double clamp(double d) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  double date_ = 0;
  std::optional<double> min_;
  std::optional<double> max_;
  std::string locale_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
};

}  // namespace platform::ui
