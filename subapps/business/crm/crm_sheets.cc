/*
 * Builds three picker sheets, for a product, a day and a province, city and area, on a common
 * frame with a title bar and two buttons. The static creators make the sheet, then call loadTitle,
 * then add the picker under the bar; that order matters because the setup needs a shared pointer
 * to the sheet. A button tap runs cancelBtnClicked or sureBtnClicked, which pass the outcome to
 * the delegate if it still exists. Those handlers do not move the sheet; sliding it in or out is a
 * separate call to showOrHide.
 */
#include "subapps/business/crm/crm_sheets.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business::crm {

namespace ui = platform::ui;

namespace {

const ui::Color kBarColour = ui::Color::rgb255(230, 230, 230);
const ui::Color kRowText = ui::Color::rgb255(51, 51, 51);

std::shared_ptr<ui::Button> barButton(const char* title, const ui::Rect& frame) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setTitle(std::string(title));
  b->setTitleColor(ui::Color::darkGrayColor());
  b->titleLabel().setFont(ui::Font::systemFont(16));
  return b;
}

// The POSIX locale keeps the text independent of the device's language, unlike the wheel, which is
// shown in Chinese. Months and days below 10 are padded to two digits.
std::string dayText(double date) { return platform::DateFormatter("yyyy-MM-dd", "en_US_POSIX", "").format(date); }

}  // namespace

// ---- the frame ----

CrmSheet::CrmSheet(const ui::Rect& frame) : ui::View(frame) {}

// Must run once a shared_ptr owns the sheet, so not from a constructor: shared_from_this has
// nothing to return before that. The width is read here to place the right-hand button.
void CrmSheet::loadTitle() {
  const double w = frame().width();
  setBackgroundColor(ui::Color::whiteColor());
  titleBar_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kBarHeight));
  titleBar_->setBackgroundColor(kBarColour);
  titleBar_->setAutoresizingMask(ui::kFlexibleWidth);
  addSubview(titleBar_);
  cancel_ = barButton("取消", ui::Rect(0, 0, 75, kBarHeight));
  sure_ = barButton("完成", ui::Rect(w - 75, 0, 75, kBarHeight));
  // The sheet owns the buttons and the buttons keep these actions, so a strong pointer here would
  // form a cycle and the sheet would never be freed.
  std::weak_ptr<CrmSheet> weak = std::static_pointer_cast<CrmSheet>(shared_from_this());
  onTap(*cancel_, [weak] {
    if (auto self = weak.lock()) self->cancelBtnClicked();
  });
  onTap(*sure_, [weak] {
    if (auto self = weak.lock()) self->sureBtnClicked();
  });
  titleBar_->addSubview(cancel_);
  titleBar_->addSubview(sure_);
}

// Moves the sheet between two resting places. With a screen 800 high, kBarsAbove at 64 and a sheet
// height of 200, y is 536 when shown and 736 when hidden. The frame is set whole, so x returns to
// 0 and the height to sheetHeight(), while the width is kept. shown_ changes at once, before the
// animation has run.
void CrmSheet::showOrHide(bool show) {
  shown_ = show;
  const double height = sheetHeight();
  const double screenHeight = ui::Screen::bounds().height();
  const double y = show ? screenHeight - kBarsAbove - height : screenHeight - kBarsAbove;
  std::weak_ptr<ui::View> weak = shared_from_this();
  ui::animate(kMoveSeconds, [weak, y, height] {
    if (auto self = weak.lock()) self->setFrame(ui::Rect(0, y, self->frame().width(), height));
  });
}

// ---- categories ----

std::shared_ptr<SelectPickerView> SelectPickerView::initWithSelectData(const ui::Rect& frame,
                                                                       std::vector<ProductModel> data) {
  auto sheet = std::shared_ptr<SelectPickerView>(new SelectPickerView(frame));
  sheet->data_ = std::move(data);
  sheet->loadTitle();
  // The height is held at zero or more, for a frame shorter than the title bar.
  sheet->picker_ = std::make_shared<ui::PickerView>(
      ui::Rect(0, kBarHeight, frame.width(), std::max(0.0, frame.height() - kBarHeight)));
  sheet->picker_->setBackgroundColor(ui::Color::whiteColor());
  sheet->picker_->setAutoresizingMask(ui::kFlexibleWidth);
  sheet->picker_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(sheet));
  sheet->picker_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(sheet));
  sheet->addSubview(sheet->picker_);
  sheet->picker_->reloadAllComponents();
  return sheet;
}

// The picker asks for its rows only when reloaded, so new data must be followed by a reload.
void SelectPickerView::setDataSource(std::vector<ProductModel> data) {
  data_ = std::move(data);
  if (picker_) picker_->reloadAllComponents();
}

void SelectPickerView::cancelBtnClicked() {
  if (auto d = delegate_.lock()) d->shopCancelBtnClick();
}

// An empty list, or no selected row, means the delegate gets no call at all. The bounds check also
// covers a selected row that is past the end of a replaced list.
void SelectPickerView::sureBtnClicked() {
  auto d = delegate_.lock();
  const auto row = picker_->selectedRowInComponent(0);
  if (d && row && *row < data_.size()) d->shopSureBtnClickReturn(data_[*row]);
}

std::size_t SelectPickerView::numberOfRows(ui::PickerView&, std::size_t) { return data_.size(); }

std::string SelectPickerView::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
  return row < data_.size() ? textOr(data_[row].productName) : "";
}

// ---- the day ----

std::shared_ptr<SelectDatePickerView> SelectDatePickerView::initWithDatePicker(const ui::Rect& frame) {
  auto sheet = std::shared_ptr<SelectDatePickerView>(new SelectDatePickerView(frame));
  // The caller's height is ignored: this sheet is kHeight tall whatever frame is passed.
  sheet->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), kHeight));
  sheet->loadTitle();
  sheet->picker_ = std::make_shared<ui::DatePicker>(ui::Rect(0, kBarHeight, frame.width(), kPickerHeight));
  sheet->picker_->setBackgroundColor(ui::Color::whiteColor());
  sheet->picker_->setMode(ui::DatePickerMode::Date);
  sheet->picker_->setLocaleIdentifier("zh");
  sheet->picker_->setDate(platform::wallNow());
  std::weak_ptr<SelectDatePickerView> weak = sheet;
  sheet->picker_->addAction(ui::kControlEventValueChanged, [weak](ui::Control& c, ui::ControlEvent) {
    if (auto self = weak.lock()) self->datePickerValueChanged(static_cast<ui::DatePicker&>(c));
  });
  sheet->addSubview(sheet->picker_);
  return sheet;
}

// Runs when the user moves the wheel, and is the one place that sets dateStr_. The chosen day then
// stays with the sheet for later confirmations.
void SelectDatePickerView::datePickerValueChanged(ui::DatePicker& picker) {
  dateStr_ = dayText(picker.date());
  platform::debugLog("---时间选择为----" + *dateStr_);
}

void SelectDatePickerView::cancelBtnClicked() {
  if (auto d = delegate_.lock()) d->dateCancelBtnClick();
}

void SelectDatePickerView::sureBtnClicked() {
  // If the wheel was never moved, dateStr_ is empty and the current day at the moment of the tap
  // is sent.
  if (auto d = delegate_.lock()) d->dateSureBtnClickReturn(dateStr_ ? *dateStr_ : dayText(platform::wallNow()));
}

// ---- the region ----

std::shared_ptr<AddressPickerView> AddressPickerView::initWithFrame(const ui::Rect& frame) {
  return initWithFrame(frame, loadBundleRegions());
}

std::shared_ptr<AddressPickerView> AddressPickerView::initWithFrame(const ui::Rect& frame,
                                                                    std::vector<Province> provinces) {
  auto sheet = std::shared_ptr<AddressPickerView>(new AddressPickerView(frame));
  sheet->provinces_ = std::move(provinces);
  sheet->loadTitle();
  sheet->title_ = std::make_shared<ui::Label>(ui::Rect((frame.width() - 80) / 2, 0, 80, kBarHeight));
  sheet->title_->setText(kTitle);
  sheet->title_->setFont(ui::Font::systemFont(18));
  sheet->title_->setTextAlignment(ui::TextAlignment::Center);
  sheet->titleBackgroundView().addSubview(sheet->title_);
  sheet->loadPickerView();
  return sheet;
}

void AddressPickerView::loadPickerView() {
  const ui::Rect f = frame();
  picker_ = std::make_shared<ui::PickerView>(ui::Rect(0, kBarHeight, f.width(), std::max(0.0, f.height() - kBarHeight)));
  picker_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  picker_->setAutoresizingMask(ui::kFlexibleWidth);
  auto self = std::static_pointer_cast<AddressPickerView>(shared_from_this());
  picker_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self));
  picker_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self));
  addSubview(picker_);
  picker_->reloadAllComponents();
}

// A column with no selection counts as row 0. Needs picker_, so it can be used only after
// loadPickerView has created it.
std::size_t AddressPickerView::selected(std::size_t component) const {
  return picker_->selectedRowInComponent(component).value_or(0);
}

// The city and area columns are worked out from the picker's current selection, not from stored
// state. With province row 2 and city row 1 selected, the last column lists areaColumn(provinces_,
// 2, 1). A change on the left therefore needs the columns to its right reloaded.
std::size_t AddressPickerView::numberOfRows(ui::PickerView&, std::size_t component) {
  switch (component) {
    case 0: return provinces_.size();
    case 1: return cityColumn(provinces_, selected(0)).size();
    default: return areaColumn(provinces_, selected(0), selected(1)).size();
  }
}

std::string AddressPickerView::titleForRow(ui::PickerView&, std::size_t row, std::size_t component) {
  const std::vector<std::string>* names = nullptr;
  if (component == 0) {
    return row < provinces_.size() ? provinces_[row].name : "";
  }
  // Takes the address of the list the helper returns by reference, so no column is copied for each
  // title.
  names = component == 1 ? &cityColumn(provinces_, selected(0)) : &areaColumn(provinces_, selected(0), selected(1));
  return row < names->size() ? (*names)[row] : "";
}

void AddressPickerView::didSelectRow(ui::PickerView& picker, std::size_t, std::size_t component) {
  // The rows below keep their index (reloading moves one past a shorter
  // list to its last row).
  if (component == 0) {
    // Both rows are read before any reload, since reloading can move them. The city is reselected
    // before the area column reloads because the area list depends on it: with city row 3 and area
    // row 5, column 1 reloads and returns to 3, then column 2 loads that city's areas and returns
    // to 5.
    const std::size_t city = selected(1);
    const std::size_t area = selected(2);
    picker.reloadComponent(1);
    picker.selectRow(city, 1, true);
    picker.reloadComponent(2);
    picker.selectRow(area, 2, true);
  } else if (component == 1) {
    // The province and its cities are unchanged here, so only the areas reload.
    const std::size_t area = selected(2);
    picker.reloadComponent(2);
    picker.selectRow(area, 2, true);
  }
}

void AddressPickerView::cancelBtnClicked() {
  if (auto d = delegate_.lock()) d->cancelBtnClick();
}

void AddressPickerView::sureBtnClicked() {
  // The three row numbers are turned into a choice against the same provinces_ that filled the
  // columns, so they must be read together, at the tap.
  const RegionChoice choice = chooseRegion(provinces_, selected(0), selected(1), selected(2));
  if (auto d = delegate_.lock()) d->sureBtnClickReturnProvince(choice.province, choice.city, choice.area);
}

}  // namespace business::crm
