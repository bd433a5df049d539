// "我的会议": the pager and its three lists of meetings by state.
// - MyMeetingViewController: three tabs (待召开, 召开中, 已召开) with a sliding
//   underline over a paged scroll view holding the three lists side by side;
//   the lists are its child screens and push through its navigation
//   controller. Opening it starts the three first pages at once.
// - MyMeetingTableCell: the row of all three: start and end, the name and
//   two round buttons.
// - MeetingListViewController: what the three lists share: the header
//   strip, the table with its pull-to-refresh and empty label, the first
//   and next pages (10 a page, a footer while the rows overflow the table,
//   "已显示全部" after a page of 9 or fewer), the rows as the service sent
//   them. Replies of an older list (a next page overtaken by a refresh) are
//   dropped, so a refresh leaves only its own rows. Each request's overlay
//   goes only with it. Request blocks hold the list; the footer and the
//   pull-to-refresh hold it weakly.
// - MyMeetingItemViewController1 (upcoming): "参会" answers at once, the right
//   button opens the leave form, whose result marks the meeting's row (found
//   by "confId"; gone, the result is dropped).
// - MyMeetingItemViewController2 (in progress): the left circle shows the
//   user's attendance; "请假"/"代参" fetch the leave record into a card; the
//   right circle opens the attendance screen.
// - MyMeetingItemViewController3 (held): the right circle opens a grid of
//   attendance, tasks and minutes for its row.
// Screens of other modules are pushed by class name with open arguments
// (texts): the detail "MeetingDetailViewController" (meetingId, from,
// personType, userRole), the attendance "KaoQinViewController" (from,
// confId, userRole), the tasks "MyTaskViewController1" (confId, comefrom)
// and the minutes "JiYaoViewController" (confId). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/meetings/leave_form.h"
#include "subapps/business/meetings/meeting_codes.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/load_more_view.h"

namespace meetings {

inline constexpr char kMeetingDetailScreen[] = "MeetingDetailViewController";
inline constexpr char kAttendanceScreen[] = "KaoQinViewController";
inline constexpr char kTasksScreen[] = "MyTaskViewController1";
inline constexpr char kMinutesScreen[] = "JiYaoViewController";

// Pushes the screen registered as `name` (or the not-built stand-in) with
// the arguments, animated; false without a navigation controller.
bool pushScreenNamed(platform::ui::NavigationController* nav, const std::string& name,
                     const platform::Dictionary& arguments);

const platform::ui::Color kMeetingBlue = platform::ui::Color::rgb255(47, 193, 255);
const platform::ui::Color kMeetingYellow = platform::ui::Color::rgb255(254, 195, 8);
const platform::ui::Color kMeetingOrange = platform::ui::Color::rgb255(253, 115, 27);

class MyMeetingTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "myMeetingTableCellID";
  static constexpr double kRowHeight = 85;
  static constexpr double kButtonSide = 40;
  MyMeetingTableCell();
  const char* className() const override { return "MyMeetingTableCell"; }

  platform::ui::Label& startTimeLabel() const { return *startTimeLabel_; }
  platform::ui::Label& endTimeLabel() const { return *endTimeLabel_; }
  platform::ui::Label& meetingTitleLabel() const { return *meetingTitleLabel_; }
  platform::ui::Button& button1() const { return *button1_; }
  platform::ui::Button& button2() const { return *button2_; }
  // Set once by the list that made the cell.
  bool styled = false;

 private:
  std::shared_ptr<platform::ui::Label> startTimeLabel_;
  std::shared_ptr<platform::ui::Label> endTimeLabel_;
  std::shared_ptr<platform::ui::Label> meetingTitleLabel_;
  std::shared_ptr<platform::ui::Button> button1_;
  std::shared_ptr<platform::ui::Button> button2_;
};

// A round button outlined in a colour (white, 1-point border, coloured
// title) or filled with it (white title); `neutral` the look of an unknown
// code: no title, white, a grey border.
void outlineButton(platform::ui::Button& button, platform::ui::Color colour, const std::string& title);
void fillButton(platform::ui::Button& button, platform::ui::Color colour, const std::string& title);
void neutralButton(platform::ui::Button& button);

class MeetingListViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr double kHeaderHeight = 30;
  static constexpr double kListToastOffset = -110;
  static constexpr double kOtherToastOffset = -64;
  static constexpr char kLoadingText[] = "加载中..";
  static constexpr char kNoDataText[] = "暂无数据";

  MeetingListViewController(double tableHeight, std::string confStatus);
  ~MeetingListViewController() override;

  void viewDidLoad() override;

  void refreshDatas();
  void loadMoreDatas();
  void setTableFooterView();
  void removeTableFooterView();

  const std::vector<platform::Dictionary>& datas() const { return datas_; }
  const std::string& userRole() const { return userRole_; }
  double tableHeight() const { return tableHeight_; }
  const std::string& confStatus() const { return confStatus_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* noDataLabel() const { return noDataLabel_.get(); }
  LoadMoreView* loadMoreView() const { return loadMoreView_.get(); }
  platform::ui::RefreshControl* refreshControl() const { return refresh_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  virtual void onLeftBtnClick(std::size_t row) = 0;
  virtual void onRightBtnClick(std::size_t row) = 0;
  virtual void dealWithCell(MyMeetingTableCell& cell, const platform::Dictionary& data) = 0;

 protected:
  // The header strip's right-hand titles, with their x and width.
  struct HeaderTitle {
    const char* text;
    double x;
    double width;
  };
  virtual std::vector<HeaderTitle> headerTitles() const = 0;
  // A new cell's look that never changes.
  virtual void styleNewCell(MyMeetingTableCell& /*cell*/) {}
  // Whether "showButton" false hides both circles (else the left only).
  virtual bool hidesBothButtons() const { return false; }
  virtual std::string timeText(const platform::Value& time) const;
  virtual MeetingFrom detailFrom() const = 0;

  // The row of a meeting now, if it is still listed.
  std::optional<std::size_t> rowOfMeeting(const std::string& confId) const;
  std::vector<platform::Dictionary>& rows() { return datas_; }
  void reload();
  double overlayTop() const;
  void toast(const std::string& text, double offset);
  template <class T>
  std::shared_ptr<T> self() {
    return sharedAs<T>();
  }

 private:
  void createUI();
  void applyFirstPage(const platform::Dictionary& reply);
  void updateRefreshTitle();

  double tableHeight_;
  std::string confStatus_;
  std::vector<platform::Dictionary> datas_;
  std::string userRole_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> noDataLabel_;
  std::shared_ptr<LoadMoreView> loadMoreView_;
  std::shared_ptr<platform::ui::RefreshControl> refresh_;
  std::uint64_t refreshWatch_ = 0;
  // The first load's overlay, taken away by the first reply.
  std::shared_ptr<DSKAlertView> firstOverlay_;
  // Bumped by each refresh: replies of an older generation are dropped.
  std::uint64_t generation_ = 0;
};

class MyMeetingItemViewController1 : public MeetingListViewController, public QingJiaViewControllerDelegate {
 public:
  static constexpr char kClassName[] = "MyMeetingItemViewController1";
  static constexpr char kAnsweringText[] = "参会状态应答中..";
  static constexpr char kAnsweredText[] = "应答成功";
  explicit MyMeetingItemViewController1(double tableHeight);
  const char* className() const override { return kClassName; }

  void onLeftBtnClick(std::size_t row) override;
  void onRightBtnClick(std::size_t row) override;
  void dealWithCell(MyMeetingTableCell& cell, const platform::Dictionary& data) override;
  void onQingJiaStateChange(int state) override;
  // The meeting whose leave form was opened last.
  const std::string& currentSelectConfId() const { return currentSelectConfId_; }

 protected:
  std::vector<HeaderTitle> headerTitles() const override;
  bool hidesBothButtons() const override { return true; }
  MeetingFrom detailFrom() const override { return MeetingFrom::Upcoming; }

 private:
  std::string currentSelectConfId_;
};

// The left circle of tabs 2 and 3 by the attendance code.
void styleAttendanceCircle(platform::ui::Button& button, const platform::Value& myAttendance);

class MyMeetingItemViewController2 : public MeetingListViewController {
 public:
  static constexpr char kClassName[] = "MyMeetingItemViewController2";
  static constexpr char kNoRecordText[] = "数据为空";
  explicit MyMeetingItemViewController2(double tableHeight);
  const char* className() const override { return kClassName; }

  void onLeftBtnClick(std::size_t row) override;
  void onRightBtnClick(std::size_t row) override;
  void dealWithCell(MyMeetingTableCell& cell, const platform::Dictionary& data) override;
  void requestQingjiaDatasWithConfig(const std::string& confId);
  void showLeaveWithReason(const std::string& reason, const std::string& person);
  // The substitute's line: department, position and name, those present
  // joined by single spaces; "" without a name.
  static std::string substituteText(const platform::Value& record);

 protected:
  std::vector<HeaderTitle> headerTitles() const override;
  void styleNewCell(MyMeetingTableCell& cell) override;
  MeetingFrom detailFrom() const override { return MeetingFrom::InProgress; }
};

class MyMeetingItemViewController3 : public MeetingListViewController {
 public:
  static constexpr char kClassName[] = "MyMeetingItemViewController3";
  static constexpr int kBoxTag = 100;
  explicit MyMeetingItemViewController3(double tableHeight);
  ~MyMeetingItemViewController3() override;
  const char* className() const override { return kClassName; }

  void onLeftBtnClick(std::size_t row) override;
  void onRightBtnClick(std::size_t row) override;
  void dealWithCell(MyMeetingTableCell& cell, const platform::Dictionary& data) override;
  // 0 attendance, 1 tasks, 2 minutes, 3 close.
  void onSelectBtnClick(int tag);
  platform::ui::View* moreSelectionView() const { return moreSelectionView_.get(); }
  std::size_t currentSelectIndex() const { return currentSelectIndex_; }

 protected:
  std::vector<HeaderTitle> headerTitles() const override;
  void styleNewCell(MyMeetingTableCell& cell) override;
  std::string timeText(const platform::Value& time) const override;
  MeetingFrom detailFrom() const override { return MeetingFrom::Held; }

 private:
  void buildMoreSelectionView();
  void popBox();
  std::size_t currentSelectIndex_ = 0;
  std::shared_ptr<platform::ui::View> moreSelectionView_;
};

class MyMeetingViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr char kClassName[] = "MyMeetingViewController";
  static constexpr double kTabHeight = 40;
  MyMeetingViewController() = default;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void onBtnClick(int tag);
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  const std::vector<std::shared_ptr<MeetingListViewController>>& controllerArray() const { return controllerArray_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_.get(); }
  platform::ui::View* slideLine() const { return slideLine_.get(); }
  const std::vector<std::shared_ptr<platform::ui::Button>>& tabButtons() const { return tabButtons_; }

 private:
  void moveLineToPage(double page);
  std::vector<std::shared_ptr<MeetingListViewController>> controllerArray_;
  std::vector<std::shared_ptr<platform::ui::Button>> tabButtons_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::View> slideLine_;
};

}  // namespace meetings
