// The meeting-task lists, paged by "createTime" with the load-more footer:
// - MyTaskViewController1 "我的任务": the user's tasks ("getMyTasksByInfo"),
//   or one meeting's (`comefrom` "huiyi": "getConfTasksByInfo" with
//   `confId`); cards with "提报", whose report sets the card's progress in
//   place; a row opens the detail (type 1); "筛选" (not on a filter result)
//   opens the filter, which pushes a new list with its values.
// - TaskFromMeViewController "我下达的任务": the tasks the user gave
//   ("getMyTransmitTasksByInfo", never a meeting); cards without the button;
//   a row opens the detail (type 2); "筛选" always, so results stack.
// Both copy a reply's rows on a background queue and apply them on the main
// thread; a refresh starts a new generation and the replies of an older one
// are dropped; a successful first page puts "暂无数据" back into the empty
// label that a failure wrote its message into. Filter values are the typed
// texts (the request encodes the names); a list given any of them sends all
// five, empty ones as "". Opened by name with the same keys as texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/load_more_view.h"

namespace meetings {

inline constexpr char kFromMeeting[] = "huiyi";

class TaskListViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr double kToastOffset = -64;
  static constexpr char kLoadingText[] = "加载中..";
  static constexpr char kNoDataText[] = "暂无数据";
  static constexpr char kFilterTitle[] = "筛选";

  std::optional<std::string> createTime1, createTime2, finishTime, publisher, taskName;

  void viewDidLoad() override;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void refreshDatas();
  void loadMoreDatas();
  void setTableFooterView();
  void removeTableFooterView();

  const std::vector<platform::Dictionary>& datas() const { return datas_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* noDataLabel() const { return noDataLabel_.get(); }
  LoadMoreView* loadMoreView() const { return loadMoreView_.get(); }
  platform::ui::RefreshControl* refreshControl() const { return refresh_.get(); }
  // The filter values as the request sends them, none when there are none.
  std::optional<TaskFilter> filter() const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  virtual void onBtmClick() = 0;

 protected:
  virtual platform::Dictionary request(const std::optional<std::string>& lastCreateTime) const = 0;
  virtual const char* listTitle() const = 0;
  virtual bool hasReportButton() const = 0;
  virtual bool showsFilterButton() const = 0;
  virtual bool showsEmptyLabelAtStart() const = 0;
  virtual platform::ui::Rect tableFrame() const = 0;
  virtual void onRowTap(std::size_t row) = 0;
  virtual void onCommitBtnClick(std::size_t /*row*/) {}

  std::vector<platform::Dictionary>& rows() { return datas_; }
  // The row of a task now, if it is still listed.
  std::optional<std::size_t> rowOfTask(const std::string& taskId) const;
  // A report's percentage shown on the task's card.
  void setProgress(const std::string& taskId, const std::string& percent);
  void toast(const std::string& text);

 private:
  void dealWithDatas(const platform::Array& reply, int type, std::uint64_t generation);
  void applyRows(std::vector<platform::Dictionary> rows, int type, std::uint64_t generation);
  void updateRefreshTitle();

  std::vector<platform::Dictionary> datas_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> noDataLabel_;
  std::shared_ptr<LoadMoreView> loadMoreView_;
  std::shared_ptr<platform::ui::RefreshControl> refresh_;
  std::uint64_t refreshWatch_ = 0;
  std::uint64_t generation_ = 0;
};

class MyTaskViewController1 : public TaskListViewController {
 public:
  static constexpr char kClassName[] = "MyTaskViewController1";
  const char* className() const override { return kClassName; }

  std::optional<std::string> confId, comefrom;

  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void onBtmClick() override;
  void onCommitBtnClick(std::size_t row) override;

 protected:
  platform::Dictionary request(const std::optional<std::string>& lastCreateTime) const override;
  const char* listTitle() const override { return "我的任务"; }
  bool hasReportButton() const override { return true; }
  bool showsFilterButton() const override { return !createTime1; }
  bool showsEmptyLabelAtStart() const override { return false; }
  platform::ui::Rect tableFrame() const override;
  void onRowTap(std::size_t row) override;
};

class TaskFromMeViewController : public TaskListViewController {
 public:
  static constexpr char kClassName[] = "TaskFromMeViewController";
  const char* className() const override { return kClassName; }

  void onBtmClick() override;
  // An empty detail; nothing sends it.
  void handleSingleTap();

 protected:
  platform::Dictionary request(const std::optional<std::string>& lastCreateTime) const override;
  const char* listTitle() const override { return "我下达的任务"; }
  bool hasReportButton() const override { return false; }
  bool showsFilterButton() const override { return true; }
  bool showsEmptyLabelAtStart() const override { return true; }
  platform::ui::Rect tableFrame() const override;
  void onRowTap(std::size_t row) override;
};

}  // namespace meetings
