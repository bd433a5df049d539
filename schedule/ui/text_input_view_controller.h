// textInputViewController: the pushed screen where a schedule's text is
// written, at most 100 UTF-16 units, with a live count of the units left.
// Saving writes the text into the calling screen's detail field and pops;
// an empty text saves nothing. The caller makes it once and reuses it, so
// the text survives between pushes.
//
// MWViewController: the date-and-time panel the create and modify screens
// embed (320 by 120): three wheels, day, hour and minute, over the
// platform's picker. Every reported row posts "chooseDateNotice" on main
// with the date the wheels show (a platform::Date) as object; setting the
// date at load reports the hour, the minute and then the day wheel, so the
// last of the three notices carries the whole date.
//
// Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/pickers.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class Label;
}

namespace schedule {

namespace ui = platform::ui;

inline constexpr char kChooseDateNotice[] = "chooseDateNotice";

// A screen whose detail text the input screen writes.
class DetailFieldOwner {
 public:
  virtual ~DetailFieldOwner() = default;
  virtual ui::TextView* detailField() = 0;
};

class textInputViewController : public ui::ViewController, public ui::TextViewDelegate {
 public:
  static constexpr char kClassName[] = "textInputViewController";
  static constexpr std::size_t kLimit = 100;
  const char* className() const override { return kClassName; }
  ~textInputViewController() override;

  // The calling screen, not owned.
  std::weak_ptr<DetailFieldOwner> predelegete;

  ui::TextView* detailField() const { return detailField_.get(); }
  ui::Label* tiplabel() const { return tiplabel_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // An edit that leaves at most 100 units; a longer paste is refused whole.
  bool shouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) override;
  void textViewDidChange(ui::TextView& view) override;
  void keyboardWillShow(const platform::Notification& n);
  void saveAction();
  void backButtonPressed();

 private:
  std::shared_ptr<ui::TextView> detailField_;
  std::shared_ptr<ui::Label> tiplabel_;
};

// The three wheels: 0 the day, 1 the hour, 2 the minute.
class MWDatePicker : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void datePickerReportedRow(MWDatePicker& picker, std::size_t row, std::size_t component) = 0;
  };
  static constexpr std::size_t kDayWheel = 0;
  static constexpr std::size_t kHourWheel = 1;
  static constexpr std::size_t kMinuteWheel = 2;

  explicit MWDatePicker(const ui::Rect& frame);
  const char* className() const override { return "MWDatePicker"; }

  void setDelegate(std::weak_ptr<Delegate> d) { delegate_ = std::move(d); }
  void setTextColor(ui::Color c) { textColor_ = c; }
  // Builds the wheels, the day wheel around today.
  void buildWheels();
  // Selects hour, minute, then day, reporting each.
  void setDate(double date, bool animated);
  // The date the three wheels show.
  double date() const;
  ui::PickerView& wheels() { return *wheels_; }
  // A tap at `p` (in the wheels): the row tapped above or below the band.
  void tapAt(ui::Point p);

  // PickerViewDataSource / PickerViewDelegate
  std::size_t numberOfComponents(ui::PickerView&) override { return 3; }
  std::size_t numberOfRows(ui::PickerView& picker, std::size_t component) override;
  std::string titleForRow(ui::PickerView& picker, std::size_t row, std::size_t component) override;
  void didSelectRow(ui::PickerView& picker, std::size_t row, std::size_t component) override;

 private:
  void anchorAt(double date);
  std::size_t dayRowOf(double date) const;

  std::shared_ptr<ui::PickerView> wheels_;
  std::weak_ptr<Delegate> delegate_;
  ui::Color textColor_ = ui::Color::blackColor();
  double firstDay_ = 0;  // 00:00 of the day wheel's row 0
};

class MWViewController : public ui::ViewController, public MWDatePicker::Delegate {
 public:
  static constexpr char kClassName[] = "MWViewController";
  const char* className() const override { return kClassName; }

  // Before the view loads.
  void setSelectedDate(double date) { selectedDate_ = date; }
  double selectedDate() const { return selectedDate_; }
  MWDatePicker* datePicker() const { return datePicker_.get(); }

  void viewDidLoad() override;
  void datePickerReportedRow(MWDatePicker& picker, std::size_t row, std::size_t component) override;

 private:
  double selectedDate_ = 0;
  std::shared_ptr<MWDatePicker> datePicker_;
};

}  // namespace schedule
