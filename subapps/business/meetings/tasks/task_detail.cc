/*
 * Loads one task and draws it as caption and value pairs followed by a bordered table of reports.
 * refreshDatas requests the record, dealWithDatas stores it and showDatas rebuilds the labels from
 * record_. onBtmClick opens the report form, whose success callback leads back to refreshDatas, so
 * the loop closes with fresh data. The ids and type have to be set before the view loads, because
 * viewDidLoad reads type once and sends the first request.
 */
#include "subapps/business/meetings/tasks/task_detail.h"

#include <algorithm>

#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/tasks/task_commit.h"
#include "subapps/business/meetings/tasks/task_rows.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/task_factories.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

// Ids that are missing or not strings leave the fields as they were. The ids are stored before the
// type is checked, so a refused type does not undo them.
platform::Status TaskDetailsViewController::setOpenArguments(const Dictionary& arguments) {
  for (auto [key, field] : {std::pair{"confId", &confId}, std::pair{"taskId", &taskId}}) {
    if (arguments[key].isString()) *field = arguments[key].string();
  }
  if (arguments["type"].isString()) {
    const std::string t = arguments["type"].string();
    // Admitting only these three texts also means std::stoi below cannot throw; "" and "12" are
    // both refused here.
    if (t != "0" && t != "1" && t != "2") return platform::Status::invalidArgument("type is 0, 1 or 2");
    type = std::stoi(t);
  }
  return platform::Status();
}

void TaskDetailsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("任务详情");
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The scroll view is as tall as the screen below the bar.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  if (type == 1) {
    std::weak_ptr<TaskDetailsViewController> weak = sharedAs<TaskDetailsViewController>();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("提报", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto self = weak.lock()) self->onBtmClick();
        }));
  }
  const ui::Rect screen = ui::Screen::bounds();
  // Without a navigation controller a bar height of 44 is assumed. On a screen 667 high with a
  // status bar of 20 and a bar of 44, the scroll view is 603 high.
  const double bar = navigationController() ? navigationController()->navigationBar().frame().height() : 44;
  scrollview_ = std::make_shared<ui::ScrollView>(
      ui::Rect(0, 0, screen.width(), screen.height() - ui::Screen::statusBarHeight() - bar));
  view()->addSubview(scrollview_);
  refreshDatas();
}

void TaskDetailsViewController::refreshDatas() {
  // The empty strings stay in the fields, so a report form opened later receives them too.
  if (!confId) confId = "";
  if (!taskId) taskId = "";
  // No overlay: the screen loads in place.
  auto me = sharedAs<TaskDetailsViewController>();
  // Both callbacks hold the screen strongly, so its view still exists when a late reply arrives.
  sendMeetingCall(
      getTaskById(confId, taskId),
      [me](const Dictionary& reply) {
        const Value& result = reply["result"];
        if (!result.isDictionary()) return;  // nothing to show: keep what is shown
        me->dealWithDatas(result.dictionary());
      },
      [me](const std::string& message) {
        DSKAlertView::showAlertViewWithMsg(message, *me->view(), -64);
      });
}

void TaskDetailsViewController::dealWithDatas(const Dictionary& record) {
  // A string in the record replaces the opener's giver number even when it is empty. Any other
  // value does so only if taskText makes a non-empty text of it, so a record without a usable
  // number keeps what the opener set.
  if (const std::string giver = taskText(record["taskGiverNo"]); !giver.empty() || record["taskGiverNo"].isString()) {
    taskGiverNo = giver;
  }
  recipients_ = record["taskRecipients"];
  record_ = record;
  showDatas();
}

void TaskDetailsViewController::showDatas() {
  // dealWithDatas is public and may run before the view is loaded; the record is then stored but
  // not drawn.
  if (!scrollview_ || !record_) return;
  // A reload rebuilds the whole content.
  std::vector<ui::View*> labels;
  // The labels are collected first because removing them inside this loop would change the list
  // being walked. Subviews that are not labels stay.
  for (const auto& sub : scrollview_->subviews()) {
    if (dynamic_cast<ui::Label*>(sub.get())) labels.push_back(sub.get());
  }
  for (ui::View* label : labels) label->removeFromSuperview();
  historyCells_.clear();

  const double w = ui::Screen::bounds().width();
  const ui::Font font = ui::Font::systemFont(13);
  ui::TextLayoutOptions options;
  // Values start at 95 and keep 10 free on the right, which makes the 105; a screen 375 wide gives
  // them 270.
  options.maxWidth = w - 105;
  double y = 20;
  for (const TaskDetailRow& row : taskDetailRows(*record_)) {
    const ui::Size size = ui::textMeasurer()->measure(row.value, font, options);
    auto caption = UITool::lableWithframe(ui::Rect(10, y, 75, size.height), font, ui::Color::lightGrayColor());
    caption->setText(row.caption);
    caption->setTextAlignment(ui::TextAlignment::Right);
    scrollview_->addSubview(caption);
    auto value = std::make_shared<ui::Label>(ui::Rect(95, y, size.width, size.height));
    value->setFont(font);
    value->setNumberOfLines(0);
    value->setText(row.value);
    scrollview_->addSubview(value);
    // The next pair starts 10 below the value, whose wrapped height the caption shares.
    y = value->frame().maxY() + 10;
  }
  // The columns start at 10, 90 and 150, and this width leaves 10 on the right: at 375 it is 215,
  // ending at 365.
  const double descWidth = w - 20 - 80 - 60;
  for (const ReportRow& row : reportRows(*record_)) {
    // Cells start with no height because the row's height is known only after the description has
    // been measured.
    auto time = UITool::lableBorderWithframe(ui::Rect(10, y, 80, 0), font, ui::Color::blackColor());
    time->setText(row.time);
    auto percent = UITool::lableBorderWithframe(ui::Rect(90, y, 60, 0), font, ui::Color::blackColor());
    percent->setText(row.percent);
    auto desc = UITool::lableBorderWithframe(ui::Rect(150, y, descWidth, 0), font, ui::Color::blackColor());
    desc->setText(row.desc);
    if (!row.header) desc->setTextAlignment(ui::TextAlignment::Left);
    business::setHeight(*desc, 1);
    const double needed = business::labelheight(*desc, row.desc, font) + 2;
    // The header has a fixed height, while a record grows with its description: a need of 34 still
    // gives 40, a need of 58 gives 58. All three cells take the same height so that their borders
    // meet.
    const double height = row.header ? kHeaderRowHeight : std::max(kRecordRowHeight, needed);
    for (auto* cell : {time.get(), percent.get(), desc.get()}) {
      business::setHeight(*cell, height);
      scrollview_->addSubview(cell->shared_from_this());
    }
    // The order matters to readers of historyCells(): the description of row 2, counting the
    // header as row 0, is at 2 * 3 + 2 = 8.
    historyCells_.insert(historyCells_.end(), {time, percent, desc});
    y += height;
  }
  scrollview_->setContentSize({scrollview_->frame().width(), y + 20});
}

void TaskDetailsViewController::onBtmClick() {
  auto form = std::make_shared<CommitViewController>();
  form->confId = confId;
  form->taskId = taskId;
  form->taskGiverNo = taskGiverNo;
  form->taskRecipients = taskRecipients;
  form->taskRecipientName = taskRecipientName;
  // The form owns the block, so a weak capture keeps the form from prolonging this screen's life.
  std::weak_ptr<TaskDetailsViewController> weak = sharedAs<TaskDetailsViewController>();
  form->completeSubmitBlock = [weak](const std::string& percent) {
    auto self = weak.lock();
    if (!self) return;
    // The percentage is passed on before the reload, so the list behind is updated even if the
    // reload fails.
    if (self->processChangeBlock_) self->processChangeBlock_(percent);
    self->refreshDatas();
  };
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

}  // namespace meetings
