/*
 * Shows a month button above a list of week names and opens the shortage categories for the week
 * tapped. dateStr_ holds the chosen month: viewDidLoad sets it to the current one, monthPicked
 * replaces it, and didSelectRow joins it with the row's week number into the date flag it hands
 * on. The button's title is set from the same moment as dateStr_, so the two go together.
 */
#include "subapps/business/storetasks/manager/shortage_weeks.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/business/shell/ui/click_hide_views.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;

void VeskShortageByWeeklyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Filled only when empty, so names already there stay. Their order matters more than their
  // wording, since didSelectRow takes the week number from the row's position.
  if (weekArray_.empty()) weekArray_ = {"第一周", "第二周", "第三周", "第四周", "第五周", "第六周"};
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::rgba(0.95, 0.93, 0.96));
  dressStoreTaskBar(*this, BarFamily::Business, "缺断货考核");
  // One reading of the clock serves both dateStr_ and the title, so a month ending between the two
  // cannot make them disagree.
  const double now = std::floor(platform::wallNow());
  dateStr_ = stringWithTimestamp(now, kWeekMonthFormat);
  const ui::Rect b = view()->bounds();
  dateBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  dateBtn_->setFrame(ui::Rect(60, 10, b.width() - 120, 44));
  dateBtn_->setBorderWidth(1);
  dateBtn_->setBorderColor(ui::Color::lightGrayColor());
  dateBtn_->setCornerRadius(3);
  const double w = dateBtn_->frame().width();
  auto calendar = std::make_shared<ui::ImageView>(ui::Rect(15, 12, 20, 20));
  calendar->setImage(subAppImage("icon_calendar.png"));
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(40, 0, w - 80, 44));
  titleLabel_->setFont(ui::Font::systemFont(16));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setText(stringWithTimestamp(now, kWeekTitleFormat));
  auto triangle = std::make_shared<ui::ImageView>(ui::Rect(w - 30, 18, 12, 8));
  triangle->setImage(subAppImage("sanjiao.png"));
  for (auto& v : std::initializer_list<std::shared_ptr<ui::View>>{calendar, titleLabel_, triangle}) {
    // Switched off so that a touch on the icon or the text goes to the button beneath.
    v->setUserInteractionEnabled(false);
    dateBtn_->addSubview(v);
  }
  std::weak_ptr<VeskShortageByWeeklyViewController> weak = sharedAs<VeskShortageByWeeklyViewController>();
  onTap(*dateBtn_, [weak] {
    if (auto s = weak.lock()) s->chooseMonth();
  });
  view()->addSubview(dateBtn_);
  // The button ends at 10 + 44 = 54, so the table starts at 59 and takes the remaining height.
  const double top = dateBtn_->frame().maxY() + 5;
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, top, b.width(), b.height() - top), ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setTableFooterView(std::make_shared<ui::View>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
}

void VeskShortageByWeeklyViewController::chooseMonth() {
  // A picker left from an earlier tap is found by the tag set below and removed, so pickers do not
  // pile up over the screen.
  if (auto* earlier = view()->viewWithTag(kPickerTag)) earlier->removeFromSuperview();
  auto picker = std::make_shared<XDS_DatePickerView>(view()->bounds());
  picker->titleLabel().setText("设置日期");
  std::weak_ptr<VeskShortageByWeeklyViewController> weak = sharedAs<VeskShortageByWeeklyViewController>();
  picker->XDSDatePickerViewButtonClick([weak](ui::Button&, const std::string& milliseconds) {
    if (auto s = weak.lock()) s->monthPicked(milliseconds);
  });
  picker->setTag(kPickerTag);
  view()->addSubview(picker);
  picker->setHidden(false);
}

// The table needs no reload, as its rows are the same for any month; the new month counts from the
// next row tapped. monthPrefixOf has to give the same form as kWeekMonthFormat, because
// weekDateFlag receives either.
void VeskShortageByWeeklyViewController::monthPicked(const std::string& milliseconds) {
  dateStr_ = monthPrefixOf(milliseconds);
  titleLabel_->setText(monthTitleOf(milliseconds));
}

std::size_t VeskShortageByWeeklyViewController::numberOfRows(ui::TableView&, std::size_t) { return weekArray_.size(); }

std::shared_ptr<ui::TableViewCell> VeskShortageByWeeklyViewController::cellForRow(ui::TableView& table,
                                                                                 ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
  cell->textLabel().setText(weekArray_.at(path.row));
  cell->textLabel().setTextColor(VeskStore_Utilities::colorWithHexString("#666666"));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void VeskShortageByWeeklyViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  auto categories = std::make_shared<VeskShortageNotViewController>();
  // Rows count from 0 and weeks from 1: a tap on "第三周" is row 2 and passes 3.
  categories->setDateFlag(weekDateFlag(dateStr_, path.row + 1));
  chainWillPush();
  if (auto* nav = navigationController()) nav->pushViewController(categories, true);
}

}  // namespace business
