// MonthHelperViewController: the schedule assistant. A list of the stored
// schedules (the newly received ones under "新日程" when there are any,
// otherwise a day and the days after it) and, behind the title line, the
// month calendar for picking a day. A row opens the detail (the schedule
// marked read); a row's group button opens the participants' group chat.
//
// The title line's text is the screen's state: "新日程" or the long date the
// list starts from. The title's invisible button returns to today; the
// small button at its right swaps list and calendar; the bar's right button
// makes a new schedule at the title's day. The calendar's "DayActionNotice"
// and "YearMonthNotice" are observed while the screen is shown; the list is
// read again when it appears, on the title tap and on a day with schedules.
//
// Main thread; the store only, no connection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "schedule/calendar/jb_unit_view.h"
#include "store/helper_schedule_store.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace schedule {

namespace ui = platform::ui;

class MonthHelperViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public JBUnitViewDelegate,
                                  public JBUnitViewDataSource {
 public:
  static constexpr char kClassName[] = "MonthHelperViewController";
  const char* className() const override { return kClassName; }
  static constexpr char kNewSchedulesTitle[] = "新日程";
  // The calendar's container, for the shell (the title line's two buttons
  // carry the screen's state in their tags).
  static constexpr int kShowViewTag = 4303;
  // Parts of a row, by tag.
  enum RowTag {
    kStartTag = 1, kEndTag, kTitleTag, kDetailTag, kStripTag, kDotTag, kDayHeaderTag, kDayLineTag, kGroupTag,
    kFromTag = 51, kRingTag = 52,
  };

  MonthHelperViewController();
  ~MonthHelperViewController() override;

  // ---- state (tests, the shell) ----
  const std::vector<store::helperObject>& dataArray() const { return dataArray_; }
  ui::Label* yearMonthLabel() const { return yearMonthLabel_.get(); }
  ui::Button* todaybutton() const { return todaybutton_.get(); }
  ui::Button* monthbutton() const { return monthbutton_.get(); }
  ui::View* showView() const { return showView_.get(); }
  ui::TableView* tableView() const { return tableView_.get(); }
  JBUnitView* unitView() const { return unitView_.get(); }
  const std::string& nowhelper_id() const { return nowhelper_id_; }
  bool calendarInFront() const;

  // ---- actions ----
  void selectorForButton();
  void updateYearMonth(double date);
  void dayDoAction(double date);
  void talkAction(int row);
  void addAction();
  void doHiddenMonthAction();
  void backButtonPressed();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  // JBUnitViewDelegate / JBUnitViewDataSource: square tiles a seventh of
  // the screen wide, the schedule tile, this screen's weekday bar.
  std::optional<double> heightOfUnitTileViewsInUnitView(JBUnitView& unitView) override;
  std::optional<double> widthOfUnitTileViewsInUnitView(JBUnitView& unitView) override;
  std::shared_ptr<JBUnitTileView> unitTileViewInUnitView(JBUnitView& unitView) override;
  std::shared_ptr<ui::View> weekdaysBarViewInUnitView(JBUnitView& unitView) override;

 private:
  void showList(bool listInFront);
  void setMonthButtonImages(bool list);
  void readFollowing(double day);
  bool titleIsNewSchedules() const;
  // The day the title names, 00:00; today for the new-schedules title.
  double titleDay() const;

  std::vector<store::helperObject> dataArray_;
  std::shared_ptr<ui::Label> yearMonthLabel_;
  std::shared_ptr<ui::Button> todaybutton_;
  std::shared_ptr<ui::Button> monthbutton_;
  std::shared_ptr<ui::View> showView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<JBUnitView> unitView_;
  std::string nowhelper_id_;
  std::vector<std::weak_ptr<ui::View>> weekViewArrays_;
};

}  // namespace schedule
