/*
 * Collects search values for a task list and opens that list with them. Names are typed, while the
 * three date fields are disabled and filled through one shared calendar. A date button records its
 * target in isAbove_ and isFirst_ and shows the calendar; sureBtnClick reads the two flags to
 * choose the field. onRightBtmClick then gathers the field texts, picks the list by type and
 * pushes it.
 */
#include "subapps/business/meetings/tasks/task_filter.h"

#include <algorithm>

#include "platform/dates.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/tasks/task_lists.h"
#include "subapps/business/meetings/tasks/task_rows.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::TextField> filterField(ui::View& parent, const ui::Rect& frame, bool editable) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setBorderStyle(ui::TextBorderStyle::Line);
  field->setFont(ui::Font::systemFont(13));
  field->setEnabled(editable);
  parent.addSubview(field);
  return field;
}

// Captions end at 7 + 60 = 67, which leaves a gap of 7 before the fields at 74.
void filterCaption(ui::View& parent, const char* text, double y) {
  auto label = UITool::lableWithTitle(text, ui::Rect(7, y, 60, 30), ui::Font::systemFont(13), ui::Color::blackColor());
  label->setTextAlignment(ui::TextAlignment::Right);
  parent.addSubview(label);
}

}  // namespace

void FilterViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double w = ui::Screen::bounds().width();
  // The production row holds two date fields, two buttons of 30 and the "至" label, which with the
  // gaps take 162 besides the fields. At a width of 375 each field is 102.5 wide and the last
  // button ends at 367, 8 short of the edge. A changed gap in that row has to be balanced here.
  const double d = (w - 170) / 2;
  setTitle("筛选");
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  // A back item belongs to the screen being returned to, so this blank title shows on the list
  // pushed from here.
  navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::Plain, nullptr));
  std::weak_ptr<FilterViewController> weak = sharedAs<FilterViewController>();
  navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->onRightBtmClick();
      }));
  view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->view()->endEditing(true);
  }));
  ui::View& v = *view();
  filterCaption(v, "任务名称:", 30);
  taskNameField_ = filterField(v, ui::Rect(74, 30, w - 81, 30), true);

  // The flags name the target field: true/false is the start of the production time, false/true
  // its end and false/false the deadline. The helper captures by reference because it is used only
  // within viewDidLoad, but the button's handler outlives that and so copies its flags.
  auto noteButton = [&](double x, double y, bool above, bool first) {
    auto button = Button::buttonWithImage(ui::Rect(x, y, 30, 30), ui::ButtonType::Custom, "note",
                                          [weak, above, first](Button&) {
                                            if (auto self = weak.lock()) self->createDateViewIsAbve(above, first);
                                          });
    v.addSubview(button);
    dateButtons_.push_back(button);
    return button;
  };
  filterCaption(v, "产生时间:", 75);
  produceLbel_ = filterField(v, ui::Rect(74, 75, d, 30), false);
  auto startButton = noteButton(produceLbel_->frame().maxX() + 3.5, 75, true, false);
  v.addSubview(UITool::lableWithTitle("至", ui::Rect(startButton->frame().maxX() + 3, 75, 15, 30),
                                      ui::Font::systemFont(13), ui::Color::blackColor()));
  produceHour_ = filterField(v, ui::Rect(startButton->frame().maxX() + 3 + 15 + 3, 75, d, 30), false);
  noteButton(produceHour_->frame().maxX() + 3.5, 75, false, true);
  filterCaption(v, "完成时限:", 120);
  finishLbel_ = filterField(v, ui::Rect(74, 120, d, 30), false);
  noteButton(finishLbel_->frame().maxX() + 3.5, 120, false, false);
  filterCaption(v, "下达人:", 165);
  publisherField_ = filterField(v, ui::Rect(74, 165, w - 81, 30), true);

  auto clearButton = Button::buttonWithFrame(ui::Rect(20, 210, w - 40, 30), "清空", [weak](Button&) {
    if (auto self = weak.lock()) self->clear();
  });
  clearButton->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95, 1));
  v.addSubview(clearButton);
}

void FilterViewController::clear() {
  // These are the five fields onRightBtmClick reads, so a new filter field has to be added here as
  // well. The calendar and seletedDays_ are left alone.
  for (auto* field : {taskNameField_.get(), produceLbel_.get(), produceHour_.get(), finishLbel_.get(),
                      publisherField_.get()}) {
    field->setText("");
  }
}

void FilterViewController::createDateViewIsAbve(bool isAbove, bool isFirst) {
  // The flags are set before the calendar is shown, since its answer does not say which button
  // asked.
  isAbove_ = isAbove;
  isFirst_ = isFirst;
  // The calendar is created on first use and then shown and hidden, so later openings reuse the
  // same view and delegate.
  if (!calendar_) {
    calendar_ = CalendarView::create(ui::Screen::bounds());
    view()->addSubview(calendar_);
    calendar_->setDelegate(sharedAs<FilterViewController>());
  }
  calendar_->show();
}

// Exactly one field is written per answer for the flag pairs the buttons set. For the end of the
// production time (false/true) both upper branches are skipped and the last block runs; for the
// start (true/false) only the first does. An empty list of days blanks the chosen field.
void FilterViewController::sureBtnClick(const std::vector<double>& days) {
  if (calendar_) calendar_->hide();
  if (isAbove_) {
    seletedDays_ = days;
    produceLbel_->setText(showStr());
    isAbove_ = false;
  } else if (!isFirst_) {
    seletedDays_ = days;
    finishLbel_->setText(showStr());
  }
  if (isFirst_) {
    seletedDays_ = days;
    produceHour_->setText(showStr());
    isFirst_ = false;
  }
}

std::string FilterViewController::showStr() {
  std::sort(seletedDays_.begin(), seletedDays_.end());
  const platform::DateFormatter format("yyyy-MM-dd");
  std::string text;
  // The days arrive in milliseconds and the formatter is given seconds: 86400000 becomes 86400.
  for (double day : seletedDays_) text += format.format(day / 1000);
  return text;
}

void FilterViewController::onRightBtmClick() {
  // The values are matched to the members by position and are all strings, so reordering
  // TaskFilter would swap them without a compile error.
  const TaskFilter values{produceLbel_->text(), produceHour_->text(), finishLbel_->text(), publisherField_->text(),
                          taskNameField_->text()};
  // With nothing to filter by, the screen stays open and no list is pushed.
  if (isEmptyFilter(values)) return;
  std::shared_ptr<TaskListViewController> list;
  if (type == 1) {
    auto mine = std::make_shared<MyTaskViewController1>();
    // Set through the derived pointer before it becomes a TaskListViewController; the other list
    // is given no meeting id.
    mine->confId = confId;
    list = mine;
  } else {
    list = std::make_shared<TaskFromMeViewController>();
  }
  // The filter is filled in before the push, so the list has it by the time its view loads.
  list->createTime1 = values.createTime1;
  list->createTime2 = values.createTime2;
  list->finishTime = values.completeTime;
  // The typed names: the list's request encodes them.
  list->publisher = values.taskGiverName;
  list->taskName = values.taskName;
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace meetings
