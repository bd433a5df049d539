#include "schedule/ui/text_input_view_controller.h"

#include <algorithm>
#include <cmath>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/value.h"
#include "schedule/ui/schedule_ui_support.h"

namespace schedule {

namespace {

using foundation::StringUtil::getLocalizableString;

// The day wheel reaches ten years either side of the day it was built for.
constexpr std::size_t kDaysAround = 3650;
constexpr double kDaySeconds = 86400;

std::string leftText(std::size_t used) {
  const long left = used >= textInputViewController::kLimit
                        ? 0
                        : static_cast<long>(textInputViewController::kLimit - used);
  return platform::format("%d%@", {left, getLocalizableString("schedule_words")});
}

}  // namespace

// ---------------- the text screen ----------------

void textInputViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(getLocalizableString("schedule_eidt_details"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<textInputViewController>(weak.lock()); };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"), [self] {
    if (auto s = self()) s->backButtonPressed();
  });
  auto save = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 50, 30));
  save->setTitle("√");
  save->titleLabel().setFont(ui::Font::boldSystemFont(18));
  save->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  save->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_click_ico.png"),
                           ui::kControlStateHighlighted);
  save->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_click_ico.png"),
                           ui::kControlStateSelected);
  save->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->saveAction();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(save));

  detailField_ = std::make_shared<ui::TextView>(ui::Rect(5, 5, 312, 190));
  detailField_->setFont(ui::Font::systemFont(14));
  detailField_->setBackgroundColor(ui::Color::whiteColor());
  detailField_->setBorderWidth(0.5);
  detailField_->setBorderColor(ui::Color::lightGrayColor());
  detailField_->setTextViewDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(weak.lock()));
  view()->addSubview(detailField_);

  tiplabel_ = std::make_shared<ui::Label>(ui::Rect(5 + 312 - 80, 5 + 190 - 20, 80, 20));
  tiplabel_->setFont(ui::Font::systemFont(12));
  tiplabel_->setTextColor(ui::Color::lightGrayColor());
  tiplabel_->setTextAlignment(ui::TextAlignment::Right);
  tiplabel_->setBackgroundColor(ui::Color::clearColor());
  tiplabel_->setText(platform::format("100%@", {getLocalizableString("schedule_words")}));
  view()->addSubview(tiplabel_);
}

// The keyboard observer holds this screen by address; one still showing when
// its caller lets it go must not be called afterwards.
textInputViewController::~textInputViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void textInputViewController::viewWillAppear(bool /*animated*/) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::UIKeyboardWillShowNotification, platform::Value(), [this](const platform::Notification& n) {
        keyboardWillShow(n);
      });
  if (detailField_) detailField_->becomeFirstResponder();
}

void textInputViewController::viewWillDisappear(bool /*animated*/) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, platform::UIKeyboardWillShowNotification);
}

bool textInputViewController::shouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) {
  const std::size_t current = view.text16().size();
  const std::size_t replaced = std::min(range.length, current);
  return current - replaced + ui::utf16Length(text) <= kLimit;
}

void textInputViewController::textViewDidChange(ui::TextView& view) { tiplabel_->setText(leftText(view.text16().size())); }

void textInputViewController::keyboardWillShow(const platform::Notification& n) {
  if (platform::deviceProfile().idiom != platform::UserInterfaceIdiom::Phone) return;
  const double k = n.userInfo[platform::UIKeyboardFrameEndUserInfoKey].dictionary()["height"].doubleValue();
  const double h = view()->bounds().size.height;
  detailField_->setFrame(ui::Rect(5, 5, 310, h - k - 5));
  tiplabel_->setFrame(ui::Rect(225, h - k - 20, 80, 20));
}

void textInputViewController::saveAction() {
  const std::string text = detailField_ ? detailField_->text() : std::string();
  if (text.empty()) return;
  if (auto owner = predelegete.lock()) {
    if (ui::TextView* field = owner->detailField()) field->setText(text);
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void textInputViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---------------- the three wheels ----------------

MWDatePicker::MWDatePicker(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
}

void MWDatePicker::buildWheels() {
  wheels_ = std::make_shared<ui::PickerView>(bounds());
  wheels_->setBackgroundColor(ui::Color::whiteColor());
  auto self = shared_from_this();
  wheels_->setDataSource(std::dynamic_pointer_cast<ui::PickerViewDataSource>(self));
  wheels_->setDelegate(std::dynamic_pointer_cast<ui::PickerViewDelegate>(self));
  anchorAt(platform::wallNow());
  // A tap on the row above or below a wheel's band turns it there.
  std::weak_ptr<ui::View> weak = self;
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    auto picker = std::dynamic_pointer_cast<MWDatePicker>(weak.lock());
    if (picker) picker->tapAt(g.locationInView(picker->wheels_.get()));
  });
  wheels_->addGestureRecognizer(tap);
  addSubview(wheels_);
}

void MWDatePicker::tapAt(ui::Point p) {
  const ui::Rect b = wheels_->bounds();
  const double offset = p.y - b.size.height / 2;
  const long steps = std::lround(offset / ui::PickerView::kRowHeight);
  if (steps == 0 || b.size.width <= 0) return;
  const auto wheel = static_cast<std::size_t>(std::clamp(p.x / (b.size.width / 3), 0.0, 2.0));
  const long row = static_cast<long>(wheels_->selectedRowInComponent(wheel).value_or(0)) + steps;
  const long rows = static_cast<long>(wheels_->numberOfRowsInComponent(wheel));
  if (row < 0 || row >= rows) return;
  wheels_->pickRow(static_cast<std::size_t>(row), wheel);
}

void MWDatePicker::anchorAt(double date) {
  const platform::Calendar cal = platform::Calendar::current();
  const double day = cal.startOfDay(date);
  auto first = cal.dateByAdding(platform::DateComponents{.day = -static_cast<int>(kDaysAround)}, day);
  firstDay_ = first.ok() ? *first : day - kDaysAround * kDaySeconds;
  wheels_->reloadAllComponents();
  wheels_->selectRow(kDaysAround, kDayWheel);
}

std::size_t MWDatePicker::dayRowOf(double date) const {
  const double day = platform::Calendar::current().startOfDay(date);
  return static_cast<std::size_t>(std::llround((day - firstDay_) / kDaySeconds));
}

void MWDatePicker::setDate(double date, bool animated) {
  if (!wheels_) buildWheels();
  const double day = platform::Calendar::current().startOfDay(date);
  if (day < firstDay_ || dayRowOf(date) > 2 * kDaysAround) anchorAt(date);
  const platform::DateComponents parts = platform::Calendar::current().components(date);
  auto report = [this, animated](std::size_t row, std::size_t wheel) {
    wheels_->selectRow(row, wheel, animated);
    didSelectRow(*wheels_, row, wheel);
  };
  report(static_cast<std::size_t>(parts.hour.value_or(0)), kHourWheel);
  report(static_cast<std::size_t>(parts.minute.value_or(0)), kMinuteWheel);
  report(dayRowOf(date), kDayWheel);
}

double MWDatePicker::date() const {
  const platform::Calendar cal = platform::Calendar::current();
  const auto row = [this](std::size_t wheel) {
    return static_cast<int>(wheels_ ? wheels_->selectedRowInComponent(wheel).value_or(0) : 0);
  };
  auto day = cal.dateByAdding(platform::DateComponents{.day = row(kDayWheel)}, firstDay_);
  platform::DateComponents parts = cal.components(day.ok() ? *day : firstDay_);
  parts.hour = row(kHourWheel);
  parts.minute = row(kMinuteWheel);
  parts.second = 0;
  parts.weekday.reset();
  parts.weekdayOrdinal.reset();
  parts.weekOfYear.reset();
  parts.weekOfMonth.reset();
  parts.yearForWeekOfYear.reset();
  auto whole = cal.dateFromComponents(parts);
  return whole.ok() ? *whole : firstDay_;
}

std::size_t MWDatePicker::numberOfRows(ui::PickerView& /*picker*/, std::size_t component) {
  switch (component) {
    case kDayWheel:
      return 2 * kDaysAround + 1;
    case kHourWheel:
      return 24;
    case kMinuteWheel:
      return 60;
    default:
      return 0;
  }
}

std::string MWDatePicker::titleForRow(ui::PickerView& /*picker*/, std::size_t row, std::size_t component) {
  if (component != kDayWheel) return platform::format("%02d", {static_cast<long>(row)});
  auto day = platform::Calendar::current().dateByAdding(platform::DateComponents{.day = static_cast<int>(row)}, firstDay_);
  if (!day.ok()) return "";
  const bool en = scheduleInEnglish();
  return platform::DateFormatter(en ? "MMM d" : "M月d日", en ? "en_US" : "zh_CN").format(*day);
}

void MWDatePicker::didSelectRow(ui::PickerView& /*picker*/, std::size_t row, std::size_t component) {
  if (auto d = delegate_.lock()) d->datePickerReportedRow(*this, row, component);
}

// ---------------- the panel ----------------

void MWViewController::viewDidLoad() {
  view()->setFrame(ui::Rect(0, 0, 320, 120));
  datePicker_ = std::make_shared<MWDatePicker>(ui::Rect(0, 0, 320, 120));
  datePicker_->setDelegate(std::dynamic_pointer_cast<MWDatePicker::Delegate>(weak_from_this().lock()));
  datePicker_->setTextColor(ui::Color::blackColor());
  datePicker_->buildWheels();
  datePicker_->setDate(selectedDate_, true);
  view()->addSubview(datePicker_);
}

void MWViewController::datePickerReportedRow(MWDatePicker& picker, std::size_t /*row*/, std::size_t /*component*/) {
  platform::NotificationCenter::defaultCenter().post(kChooseDateNotice, platform::Value(platform::Date{picker.date()}));
}

}  // namespace schedule
