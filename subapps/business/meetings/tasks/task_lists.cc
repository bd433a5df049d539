#include "subapps/business/meetings/tasks/task_lists.h"

#include <utility>

#include "platform/queue.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_codes.h"
#include "subapps/business/meetings/tasks/task_cell.h"
#include "subapps/business/meetings/tasks/task_commit.h"
#include "subapps/business/meetings/tasks/task_detail.h"
#include "subapps/business/meetings/tasks/task_filter.h"
#include "subapps/business/meetings/tasks/task_rows.h"
#include "subapps/business/shell/net/current_user.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kTaskBarHeight = 44;

std::optional<std::string> textArgument(const Dictionary& arguments, const char* key) {
  const Value& value = arguments[key];
  if (!value.isString()) return std::nullopt;
  return value.string();
}

}  // namespace

// ---- TaskListViewController ----

platform::Status TaskListViewController::setOpenArguments(const Dictionary& arguments) {
  createTime1 = textArgument(arguments, "createTime1");
  createTime2 = textArgument(arguments, "createTime2");
  finishTime = textArgument(arguments, "finishTime");
  publisher = textArgument(arguments, "publisher");
  taskName = textArgument(arguments, "taskName");
  return platform::Status();
}

std::optional<TaskFilter> TaskListViewController::filter() const {
  if (!createTime1 && !createTime2 && !finishTime && !publisher && !taskName) return std::nullopt;
  return TaskFilter{createTime1.value_or(""), createTime2.value_or(""), finishTime.value_or(""),
                    publisher.value_or(""), taskName.value_or("")};
}

void TaskListViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::grey(0.9));
  setTitle(listTitle());
  // A list shorter than the screen lies below the bar; one as tall as the
  // screen lies under it, the table inset by the bar.
  if (tableFrame().height() < ui::Screen::bounds().height()) setEdgesForExtendedLayout(ui::kRectEdgeNone);
  navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::Plain, nullptr));
  std::weak_ptr<TaskListViewController> weak = sharedAs<TaskListViewController>();
  if (showsFilterButton()) {
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kFilterTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto self = weak.lock()) self->onBtmClick();
        }));
  }
  tableView_ = std::make_shared<ui::TableView>(tableFrame(), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = sharedAs<TaskListViewController>();
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);

  refresh_ = std::make_shared<ui::RefreshControl>();
  refresh_->addAction(ui::kControlEventValueChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->refreshDatas();
  });
  tableView_->setRefreshControl(refresh_);
  refreshWatch_ = tableView_->addContentOffsetObserver([weak](ui::ScrollView&) {
    if (auto self = weak.lock()) self->updateRefreshTitle();
  });
  updateRefreshTitle();

  const double tableHeight = tableView_->frame().height();
  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(0, tableHeight / 2 - 50, tableView_->frame().width(), 30));
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setFont(ui::Font::systemFont(16));
  noDataLabel_->setText(kNoDataText);
  noDataLabel_->setHidden(!showsEmptyLabelAtStart());
  view()->addSubview(noDataLabel_);
  refreshDatas();
}

void TaskListViewController::updateRefreshTitle() {
  if (!refresh_) return;
  switch (refresh_->refreshState()) {
    case ui::RefreshControl::State::Idle:
      refresh_->setTitle("下拉刷新数据");
      break;
    case ui::RefreshControl::State::Pulling:
      refresh_->setTitle("松开请求数据");
      break;
    case ui::RefreshControl::State::Refreshing:
      refresh_->setTitle("正在刷新数据");
      break;
  }
}

void TaskListViewController::toast(const std::string& text) {
  if (isViewLoaded()) DSKAlertView::showAlertViewWithMsg(text, *view(), kToastOffset);
}

void TaskListViewController::refreshDatas() {
  const std::uint64_t generation = ++generation_;
  const ui::Rect screen = ui::Screen::bounds();
  const double bar = navigationController() ? navigationController()->navigationBar().frame().height() : kTaskBarHeight;
  auto overlay = DSKAlertView::showProgressViewWithMsg(
      kLoadingText, *view(), static_cast<float>((screen.height() - screen.width() / 3) * 0.5 - bar - 70));
  auto me = sharedAs<TaskListViewController>();
  sendMeetingCall(
      request(std::nullopt),
      [me, overlay, generation](const Dictionary& reply) {
        DSKAlertView::dismissProgress(overlay);
        if (generation != me->generation_) return;  // a newer refresh is on its way
        me->dealWithDatas(resultList(reply), 1, generation);
      },
      [me, overlay, generation](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        if (generation != me->generation_) return;
        if (me->refresh_) me->refresh_->endRefreshing();
        me->noDataLabel_->setText(message);
        me->toast(message);
      });
}

void TaskListViewController::loadMoreDatas() {
  const std::uint64_t generation = generation_;
  // A last row without a cursor asks with "": the service then sends nothing older.
  const std::string last = datas_.empty() ? "" : taskText(datas_.back()["createTime"]);
  auto me = sharedAs<TaskListViewController>();
  sendMeetingCall(
      request(last),
      [me, generation](const Dictionary& reply) {
        if (generation != me->generation_) return;  // rows of a list since refreshed
        me->dealWithDatas(resultList(reply), 2, generation);
      },
      [me, generation](const std::string& message) {
        if (generation != me->generation_) return;
        if (me->loadMoreView_) me->loadMoreView_->setState(LoadMoreView::kFailed);
        me->toast(message);
      });
}

void TaskListViewController::dealWithDatas(const platform::Array& reply, int type, std::uint64_t generation) {
  // The copying runs off the main thread; the screen is only touched there.
  std::weak_ptr<TaskListViewController> weak = sharedAs<TaskListViewController>();
  platform::globalQueue().async([weak, reply, type, generation] {
    std::vector<Dictionary> rows;
    rows.reserve(reply.size());
    for (const Value& row : reply) rows.push_back(row.isDictionary() ? row.dictionary() : Dictionary{});
    platform::mainQueue().async([weak, rows = std::move(rows), type, generation]() mutable {
      if (auto self = weak.lock()) self->applyRows(std::move(rows), type, generation);
    });
  });
}

void TaskListViewController::applyRows(std::vector<Dictionary> rows, int type, std::uint64_t generation) {
  if (generation != generation_ || !tableView_) return;
  const std::size_t count = rows.size();
  if (type == 1) {
    datas_ = std::move(rows);
  } else {
    for (auto& row : rows) datas_.push_back(std::move(row));
  }
  tableView_->reloadData();
  if (type == 2) {
    if (loadMoreView_) loadMoreView_->setState(count > kFullPageAbove ? LoadMoreView::kReady : LoadMoreView::kAllShown);
    return;
  }
  if (refresh_) refresh_->endRefreshing();
  // A failure before may have left its message here.
  noDataLabel_->setText(kNoDataText);
  if (!datas_.empty()) {
    noDataLabel_->setHidden(true);
    if (tableView_->contentSize().height > tableView_->frame().height()) {
      setTableFooterView();
    } else {
      removeTableFooterView();
    }
  } else {
    noDataLabel_->setHidden(false);
    removeTableFooterView();
  }
}

void TaskListViewController::setTableFooterView() {
  auto footer = std::make_shared<LoadMoreView>(ui::Rect(0, 0, tableView_->frame().width(), 40));
  footer->setState(LoadMoreView::kReady);
  footer->setTableView(tableView_);
  std::weak_ptr<TaskListViewController> weak = sharedAs<TaskListViewController>();
  footer->setLoadMoreBlock([weak] {
    if (auto self = weak.lock()) self->loadMoreDatas();
  });
  loadMoreView_ = footer;
  tableView_->setTableFooterView(footer);
}

void TaskListViewController::removeTableFooterView() {
  loadMoreView_.reset();
  if (tableView_) tableView_->setTableFooterView(nullptr);
}

std::optional<std::size_t> TaskListViewController::rowOfTask(const std::string& taskId) const {
  for (std::size_t i = 0; i < datas_.size(); ++i) {
    if (taskText(datas_[i]["taskId"]) == taskId) return i;
  }
  return std::nullopt;
}

void TaskListViewController::setProgress(const std::string& taskId, const std::string& percent) {
  const auto at = rowOfTask(taskId);
  if (!at) return;  // refreshed away meanwhile
  datas_[*at].set("process", Value(progressOf(percent)));
  if (tableView_) tableView_->reloadData();
}

std::size_t TaskListViewController::numberOfRows(ui::TableView&, std::size_t) { return datas_.size(); }

double TaskListViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= datas_.size()) return 0;
  const double height = MyTaskCell1::height(datas_[indexPath.row]);
  return hasReportButton() ? height : height - MyTaskCell1::kReportRowHeight;
}

std::shared_ptr<ui::TableViewCell> TaskListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const char* identifier = hasReportButton() ? MyTaskCell1::kWithReport : MyTaskCell1::kWithoutReport;
  auto cell = std::dynamic_pointer_cast<MyTaskCell1>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<MyTaskCell1>(identifier);
    if (hasReportButton()) {
      std::weak_ptr<TaskListViewController> weak = sharedAs<TaskListViewController>();
      cell->commitBtn().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
        if (auto self = weak.lock()) self->onCommitBtnClick(static_cast<std::size_t>(c.tag()));
      });
    }
  }
  cell->commitBtn().setTag(static_cast<int>(indexPath.row));
  if (indexPath.row < datas_.size()) cell->setData(datas_[indexPath.row]);
  return cell;
}

void TaskListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row < datas_.size()) onRowTap(indexPath.row);
}

// ---- MyTaskViewController1 ----

platform::Status MyTaskViewController1::setOpenArguments(const Dictionary& arguments) {
  confId = textArgument(arguments, "confId");
  comefrom = textArgument(arguments, "comefrom");
  return TaskListViewController::setOpenArguments(arguments);
}

ui::Rect MyTaskViewController1::tableFrame() const {
  const ui::Rect screen = ui::Screen::bounds();
  return ui::Rect(0, 0, screen.width(), screen.height());
}

Dictionary MyTaskViewController1::request(const std::optional<std::string>& lastCreateTime) const {
  if (comefrom == std::string(kFromMeeting)) return getConfTasksByInfo(confId.value_or(""), lastCreateTime, filter());
  return getMyTasksByInfo(business::UserinfoUtil::getUserCodeWithoutA5(), lastCreateTime, confId, filter());
}

void MyTaskViewController1::onBtmClick() {
  auto form = std::make_shared<FilterViewController>();
  form->type = 1;
  form->confId = confId;
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

void MyTaskViewController1::onCommitBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  Dictionary& data = rows()[row];
  replaceNulls(data);
  auto form = std::make_shared<CommitViewController>();
  form->confId = taskText(data["confId"]);
  form->taskId = taskText(data["taskId"]);
  form->taskGiverNo = taskText(data["taskGiverNo"]);
  form->taskRecipients = data["taskRecipients"];
  form->taskRecipientName = taskText(data["taskRecipientName"]);
  std::weak_ptr<MyTaskViewController1> weak = sharedAs<MyTaskViewController1>();
  const std::string taskId = *form->taskId;
  form->completeSubmitBlock = [weak, taskId](const std::string& percent) {
    if (auto self = weak.lock()) self->setProgress(taskId, percent);
  };
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

void MyTaskViewController1::onRowTap(std::size_t row) {
  Dictionary& data = rows()[row];
  replaceNulls(data);
  auto detail = std::make_shared<TaskDetailsViewController>();
  detail->type = 1;
  detail->confId = taskText(data["confId"]);
  detail->taskId = taskText(data["taskId"]);
  detail->taskGiverNo = taskText(data["taskGiverNo"]);
  detail->taskRecipients = data["taskRecipients"];
  detail->taskRecipientName = taskText(data["taskRecipientName"]);
  std::weak_ptr<MyTaskViewController1> weak = sharedAs<MyTaskViewController1>();
  const std::string taskId = *detail->taskId;
  detail->setProcessChangeBlock([weak, taskId](const std::string& percent) {
    if (auto self = weak.lock()) self->setProgress(taskId, percent);
  });
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- TaskFromMeViewController ----

ui::Rect TaskFromMeViewController::tableFrame() const {
  const ui::Rect screen = ui::Screen::bounds();
  const double bar = navigationController() ? navigationController()->navigationBar().frame().height() : kTaskBarHeight;
  return ui::Rect(0, 0, screen.width(), screen.height() - ui::Screen::statusBarHeight() - bar);
}

Dictionary TaskFromMeViewController::request(const std::optional<std::string>& lastCreateTime) const {
  return getMyTransmitTasksByInfo(business::UserinfoUtil::getUserCodeWithoutA5(), lastCreateTime, filter());
}

void TaskFromMeViewController::onBtmClick() {
  auto form = std::make_shared<FilterViewController>();
  form->type = 2;
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

void TaskFromMeViewController::handleSingleTap() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TaskDetailsViewController>(), true);
}

void TaskFromMeViewController::onRowTap(std::size_t row) {
  const Dictionary& data = rows()[row];
  auto detail = std::make_shared<TaskDetailsViewController>();
  detail->type = 2;
  detail->confId = taskText(data["confId"]);
  detail->taskId = taskText(data["taskId"]);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace meetings
