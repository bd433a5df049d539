#include "platform/ui/pickers.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

// ---- Picker view -------------------------------------------------------------------

PickerView::PickerView() : PickerView(Rect(0, 0, 320, 216)) {}

PickerView::PickerView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> ds) {
  dataSource_ = std::move(ds);
  reloadAllComponents();
}

void PickerView::reloadAllComponents() {
  auto ds = dataSource_.lock();
  const std::size_t n = ds ? ds->numberOfComponents(*this) : 0;
  rows_.assign(n, 0);
  selected_.resize(n, 0);
  for (std::size_t c = 0; c < n; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(std::size_t component) {
  auto ds = dataSource_.lock();
  if (!ds || component >= rows_.size()) return;
  rows_[component] = ds->numberOfRows(*this, component);
  if (rows_[component] == 0)
    selected_[component] = 0;
  else
    selected_[component] = std::min(selected_[component], rows_[component] - 1);
}

std::size_t PickerView::numberOfRowsInComponent(std::size_t component) const {
  return component < rows_.size() ? rows_[component] : 0;
}

void PickerView::selectRow(std::size_t row, std::size_t component, bool /*animated*/) {
  if (component >= rows_.size() || rows_[component] == 0) return;
  selected_[component] = std::min(row, rows_[component] - 1);
}

std::optional<std::size_t> PickerView::selectedRowInComponent(std::size_t component) const {
  if (component >= rows_.size() || rows_[component] == 0) return std::nullopt;
  return selected_[component];
}

void PickerView::pickRow(std::size_t row, std::size_t component) {
  if (component >= rows_.size() || rows_[component] == 0) return;
  selectRow(row, component);
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->didSelectRow(*this, selected_[component], component);
}

std::string PickerView::titleForRow(std::size_t row, std::size_t component) {
  auto d = delegate_.lock();
  return d ? d->titleForRow(*this, row, component) : "";
}

Size PickerView::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : 320, 216}; }

void PickerView::drawRect(Context& c, const Rect& r) const {
  if (rows_.empty()) return;
  auto* self = const_cast<PickerView*>(this);  // titles come from the delegate
  const double w = r.width() / static_cast<double>(rows_.size());
  const double mid = r.midY();
  c.setFillColor(Color::grey(0, 0.15));
  c.fillRect(Rect(r.x(), mid - kRowHeight / 2, r.width(), 0.5));
  c.fillRect(Rect(r.x(), mid + kRowHeight / 2, r.width(), 0.5));
  TextLayoutOptions o;
  o.alignment = TextAlignment::Center;
  o.numberOfLines = 1;
  o.lineBreakMode = LineBreakMode::TruncateTail;
  const Font f = Font::systemFont(21);
  for (std::size_t comp = 0; comp < rows_.size(); ++comp) {
    for (int k = -2; k <= 2; ++k) {
      const long row = static_cast<long>(selected_[comp]) + k;
      if (row < 0 || row >= static_cast<long>(rows_[comp])) continue;
      const double y = mid + k * kRowHeight - f.lineHeight() / 2;
      c.drawText(AttributedString(self->titleForRow(static_cast<std::size_t>(row), comp)),
                 Rect(r.x() + w * static_cast<double>(comp), y, w, f.lineHeight()), f,
                 k == 0 ? Color::blackColor() : Color::grey(0.6), o);
    }
  }
}

// ---- Date picker ---------------------------------------------------------------------

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(std::floor(wallNow())) {
  setBackgroundColor(Color::whiteColor());
}

double DatePicker::clamp(double d) const {
  if (std::isnan(d)) return date_;
  if (min_) d = std::max(d, *min_);
  if (max_) d = std::min(d, *max_);
  return d;
}

void DatePicker::setDate(double date, bool /*animated*/) { date_ = clamp(date); }

void DatePicker::setMinimumDate(std::optional<double> d) {
  min_ = d;
  if (min_ && max_ && *max_ < *min_) max_ = min_;
  date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<double> d) {
  max_ = d;
  if (min_ && max_ && *min_ > *max_) min_ = max_;
  date_ = clamp(date_);
}

void DatePicker::pickDate(double date) {
  const double next = clamp(date);
  if (next == date_) return;
  date_ = next;
  sendActionsForControlEvents(kControlEventValueChanged);
}

std::string DatePicker::displayedText() const {
  const char* pattern = "yyyy-MM-dd HH:mm";
  switch (mode_) {
    case DatePickerMode::Time:
      pattern = "HH:mm";
      break;
    case DatePickerMode::Date:
      pattern = "yyyy-MM-dd";
      break;
    case DatePickerMode::DateAndTime:
      break;
    case DatePickerMode::CountDownTimer: {
      const long minutes = static_cast<long>(countDown_ / 60);
      return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
    }
  }
  return DateFormatter(pattern, locale_).format(date_);
}

void DatePicker::drawRect(Context& c, const Rect& r) const {
  const double mid = r.midY();
  c.setFillColor(Color::grey(0, 0.15));
  c.fillRect(Rect(r.x(), mid - PickerView::kRowHeight / 2, r.width(), 0.5));
  c.fillRect(Rect(r.x(), mid + PickerView::kRowHeight / 2, r.width(), 0.5));
  TextLayoutOptions o;
  o.alignment = TextAlignment::Center;
  const Font f = Font::systemFont(21);
  c.drawText(AttributedString(displayedText()), Rect(r.x(), mid - f.lineHeight() / 2, r.width(), f.lineHeight()), f,
             Color::blackColor(), o);
}

}  // namespace platform::ui
