#include "subapps/business/share/bill_search.h"

#include "platform/dates.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/date_picker_view.h"
#include "subapps/business/share/share_lists.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace business::share {

namespace ui = platform::ui;

namespace {

constexpr char kSearchDayPattern[] = "yyyy-MM-dd";
constexpr double kSearchEdge = 15;
constexpr double kSearchRowHeight = 40;
const ui::Color kSearchBlue = ui::Color::rgb255(42, 132, 255);

void paintSolid(ui::Button& button, ui::Color normal, ui::Color highlighted) {
  const ui::Size size = button.frame().size;
  button.setBackgroundImage(imageWithSize(size, normal));
  button.setBackgroundImage(imageWithSize(size, highlighted), ui::kControlStateHighlighted);
}

std::shared_ptr<ui::Button> searchRoundButton(const std::string& title, const ui::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel().setFont(ui::Font::systemFont(15));
  button->setCornerRadius(3);
  button->setClipsToBounds(true);
  return button;
}

}  // namespace

void SearchViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  setNaviTitle(*this, kTitle);
  view()->setBackgroundColor(ui::Color::grey(0.95));
  std::weak_ptr<SearchViewController> weak = sharedAs<SearchViewController>();
  // A plain white title on the sub-app's blue bar.
  clearButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 30));
  clearButton_->setTitle("清空");
  clearButton_->setTitleColor(ui::Color::whiteColor());
  clearButton_->setTitleColor(ui::Color::grey(1, 0.5), ui::kControlStateHighlighted);
  clearButton_->titleLabel().setFont(ui::Font::systemFont(16));
  clearButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = weak.lock()) s->onClearBtnClick();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(clearButton_));
  navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain, nullptr));
  createViews();
  currentType_ = 1;
  paintTypes();
  // A tap anywhere puts the keyboard away; the controls still get theirs.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto s = weak.lock()) s->onViewTap();
  });
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

void SearchViewController::createViews() {
  const double w = view()->bounds().width();
  std::weak_ptr<SearchViewController> weak = sharedAs<SearchViewController>();
  const double typeWidth = (w - 3 * kSearchEdge) / 2;
  searchTypeBtn1_ = searchRoundButton("我的单据", ui::Rect(kSearchEdge, 20, typeWidth, 36));
  searchTypeBtn2_ = searchRoundButton("待办任务", ui::Rect(2 * kSearchEdge + typeWidth, 20, typeWidth, 36));
  for (const auto& button : {searchTypeBtn1_, searchTypeBtn2_}) {
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto s = weak.lock()) s->onFormTypeButtonClick(static_cast<ui::Button&>(c));
    });
    view()->addSubview(button);
  }

  struct Row {
    const char* caption;
    const char* placeholder;
    std::shared_ptr<ui::TextField>* field;
  };
  const Row rows[] = {{"单据编号", "请输入单据编号", &formCode_},
                      {"费用类型", "请输入费用类型编码", &feeDetail_},
                      {"开始时间", "请选择开始时间", &startTime_},
                      {"结束时间", "请选择结束时间", &endTime_}};
  double y = 76;
  for (const Row& row : rows) {
    auto caption = std::make_shared<ui::Label>(ui::Rect(kSearchEdge, y, 80, kSearchRowHeight));
    caption->setText(row.caption);
    caption->setFont(ui::Font::systemFont(15));
    caption->setTextColor(ui::Color::grey(0.3));
    view()->addSubview(caption);
    auto field = std::make_shared<ui::TextField>(ui::Rect(100, y, w - 100 - kSearchEdge, kSearchRowHeight));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setBackgroundColor(ui::Color::whiteColor());
    field->setFont(ui::Font::systemFont(15));
    field->setPlaceholder(row.placeholder);
    view()->addSubview(field);
    *row.field = field;
    y += kSearchRowHeight + 10;
  }
  // The date fields are filled by the sheet: a clear button over each opens it.
  for (int tag : {0, 1}) {
    ui::TextField& field = tag == 0 ? *startTime_ : *endTime_;
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, field.frame());
    button->setTag(tag);
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto s = weak.lock()) s->onDateSelectButtonClick(static_cast<ui::Button&>(c));
    });
    view()->addSubview(button);
    (tag == 0 ? startButton_ : endButton_) = button;
  }
  searchButton_ = searchRoundButton("搜索", ui::Rect(kSearchEdge, y + 20, w - 2 * kSearchEdge, 44));
  paintSolid(*searchButton_, kSearchBlue, kSearchBlue.withAlpha(0.5));
  searchButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = weak.lock()) s->onSearchBtnClick();
  });
  view()->addSubview(searchButton_);
}

void SearchViewController::paintTypes() {
  ui::Button& chosen = currentType_ == 1 ? *searchTypeBtn1_ : *searchTypeBtn2_;
  ui::Button& other = currentType_ == 1 ? *searchTypeBtn2_ : *searchTypeBtn1_;
  paintSolid(chosen, kSearchBlue, kSearchBlue.withAlpha(0.5));
  paintSolid(other, ui::Color::grey(0.7), ui::Color::grey(0.9));
}

void SearchViewController::onFormTypeButtonClick(ui::Button& button) {
  currentType_ = &button == searchTypeBtn1_.get() ? 1 : 2;
  paintTypes();
}

void SearchViewController::onDateSelectButtonClick(ui::Button& button) {
  view()->endEditing(true);
  auto sheet = std::make_shared<meetings::DatePickerView>();
  sheet->datePickerMode = 1;
  std::weak_ptr<ui::TextField> field = button.tag() == 0 ? startTime_ : endTime_;
  sheet->completeSelectDateBlock = [field](double date) {
    if (auto f = field.lock()) f->setText(platform::DateFormatter(kSearchDayPattern).format(date));
  };
  sheet->show();
}

void SearchViewController::onClearBtnClick() {
  for (auto* field : {feeDetail_.get(), startTime_.get(), endTime_.get(), formCode_.get()}) field->setText("");
}

void SearchViewController::onViewTap() { view()->endEditing(true); }

SearchInfo SearchViewController::conditions() const {
  return SearchInfo{.dimId = std::string(feeDetail_->text()),
                    .beginDate = std::string(startTime_->text()),
                    .endDate = std::string(endTime_->text()),
                    .billNumber = std::string(formCode_->text())};
}

std::optional<std::string> SearchViewController::checkConditions(const SearchInfo& info) {
  const bool begin = !info.beginDate.empty();
  const bool end = !info.endDate.empty();
  if (begin != end) return std::string(begin ? kNoEnd : kNoBegin);
  if (begin && end) {
    const platform::DateFormatter day(kSearchDayPattern);
    auto from = day.parse(info.beginDate);
    auto to = day.parse(info.endDate);
    // A text that is no day does not stop the search.
    if (from.ok() && to.ok() && from.value() > to.value()) return std::string(kBeginAfterEnd);
  }
  if (info.billNumber.empty() && info.dimId.empty() && !begin && !end) return std::string(kNothing);
  return std::nullopt;
}

void SearchViewController::onSearchBtnClick() {
  const SearchInfo info = conditions();
  if (auto message = checkConditions(info)) {
    meetings::DSKAlertView::showAlertViewWithMsg(*message, *view(), kMessageOffset);
    return;
  }
  std::shared_ptr<ExpenseListViewController> list;
  if (currentType_ == 1) {
    list = std::make_shared<MyFormsViewController>(3);
  } else {
    list = std::make_shared<MyTaskViewController>();
  }
  list->setSearchInfo(info);
  list->setIsSearch(true);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace business::share
