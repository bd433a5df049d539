// The schedule form: addScheduleViewController makes a schedule,
// editScheduleViewController changes one the user created. One table of six
// rows (title, text, start, end, reminder, participants) and a check-mark
// button that hands the result to ScheduleConn.
//
// The text is written in the text input screen, the dates on the embedded
// wheels (their "chooseDateNotice"), participants added with the member
// picker in type 2 and removed in the grid's delete mode. A save is checked
// in order: a title and a participant ("schedule_empty"), online
// ("schedule_check_network"), a start not in the past ("schedule_check_date",
// the same alert each time); then the request, whose refusal keeps the form.
//
// New ids: server seconds, the user id's last 8 of 8 zeros and it, and a
// digit from a counter all create screens share; an id already stored moves
// the digit on and, after ten, the second, so no stored schedule is
// replaced. No server time yet ("0"): "schedule_create_fail".
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "members/new_choose_member_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "schedule/ui/text_input_view_controller.h"
#include "store/emp.h"
#include "store/helper_schedule_store.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class AlertView;
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}  // namespace platform::ui
namespace members {
class specialChooseMemberViewController;
}

namespace schedule {

class ScheduleFormViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public members::MemberPickerCaller,
                                   public DetailFieldOwner {
 public:
  enum Row { kRowTitle = 0, kRowDetail, kRowStart, kRowEnd, kRowRemind, kRowMembers, kRowCount };
  static constexpr int kShowNone = -1;
  static constexpr std::size_t kTitleLimit = 20;
  static constexpr double kTwoHours = 7200;
  static constexpr int kCellIconTag = 3;
  static constexpr int kCellCaptionTag = 1;
  static constexpr int kCellValueTag = 2;

  ScheduleFormViewController();
  ~ScheduleFormViewController() override;

  // ---- inputs ----
  void setStartDate(double date) { startDate_ = date; }
  void setEndDate(double date) { endDate_ = date; }

  // ---- state (tests, the shell) ----
  double startDate() const { return startDate_.value_or(0); }
  double endDate() const { return endDate_.value_or(0); }
  std::int32_t getRingtype() const { return getRingtype_; }
  const std::string& getRingStr() const { return getRingStr_; }
  int showdate() const { return showdate_; }
  bool deleting() const { return start_Delete_; }
  ui::TextField* titleField() const { return titleField_.get(); }
  ui::View* selectLabel() const { return selectLabel_.get(); }
  ui::Label* ringLabel() const { return ringLabel_.get(); }
  ui::ScrollView* memberScroll() const { return memberScroll_.get(); }
  ui::TableView* tableView() const { return tableView_.get(); }
  MWViewController* datepicker() const { return datepicker_.get(); }
  textInputViewController* textInput() const { return textInput_.get(); }
  ui::AlertView* tipAlert() const { return tipAlert_.get(); }
  // The detail text's row height now.
  double detailRowHeight() const;

  // ---- MemberPickerCaller, DetailFieldOwner ----
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return dataArray_; }
  void appendToDataArray(const std::vector<std::shared_ptr<store::Emp>>& emps) override;
  void showMemberScrollow() override;
  ui::TextView* detailField() override { return detailField_.get(); }

  // ---- actions ----
  void selectActionForSelect(const std::string& text);
  void externDoAction();
  void iconbuttonAction(int tag);
  void deleteGroupMemberAction(int index);
  void onClickForDeleteStatus();
  void chooseDateNotice(double date);
  void saveAction();
  void backButtonPressed();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  // TextFieldDelegate: at most 20 UTF-16 units; a longer paste is refused whole.
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

 protected:
  // What differs between making and changing a schedule.
  virtual bool isCreate() const = 0;
  virtual void loadSchedule() = 0;
  virtual void participantTapped(int index) = 0;
  virtual void afterTextInputPushed() {}
  // Steps after the shared checks: send and report.
  virtual void save(const std::string& title) = 0;

  // The shared record of the form (no id, times, creator).
  store::helperObject formRecord(const std::string& title) const;
  void showAlert(const char* key);
  void reloadTable();
  void closePicker();

  std::optional<double> startDate_;
  std::optional<double> endDate_;
  std::int32_t getRingtype_ = 0;
  std::string getRingStr_;
  std::optional<std::int32_t> markedRing_;  // the panel's first mark
  std::vector<std::shared_ptr<store::Emp>> dataArray_;
  std::shared_ptr<store::Emp> nowUser_;
  std::string storedDetail_;
  std::string storedTitle_;

 private:
  void buildForm();
  std::shared_ptr<ui::TableViewCell> makeRowCell(std::size_t row);

  int showdate_ = kShowNone;
  bool start_Delete_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> titleField_;
  std::shared_ptr<ui::View> detailView_;
  std::shared_ptr<ui::TextView> detailField_;
  std::shared_ptr<ui::Label> placeholderlabel_;
  std::shared_ptr<ui::ImageView> detailLineImage_;
  std::shared_ptr<ui::Button> expandButton_;
  std::shared_ptr<ui::View> selectLabel_;
  std::shared_ptr<ui::Label> ringLabel_;
  std::shared_ptr<ui::ScrollView> memberScroll_;
  std::shared_ptr<MWViewController> datepicker_;
  std::shared_ptr<textInputViewController> textInput_;
  std::shared_ptr<members::specialChooseMemberViewController> specialchooseMember_;
  std::shared_ptr<ui::AlertView> tipAlert_;
};

class addScheduleViewController : public ScheduleFormViewController, public ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "addScheduleViewController";
  const char* className() const override { return kClassName; }

  // The shell's "open": start and end as seconds since 1970 (optional).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The id a schedule made now gets (the counter moves on); empty when all
  // thousand ids of this second and the next 99 are stored.
  static std::string nextScheduleId(const std::string& serverSeconds, const std::string& userId);
  static void resetIdCounterForTesting();

 protected:
  bool isCreate() const override { return true; }
  void loadSchedule() override;
  void participantTapped(int index) override;
  void save(const std::string& title) override;
};

class editScheduleViewController : public ScheduleFormViewController, public ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "editScheduleViewController";
  const char* className() const override { return kClassName; }

  void setHelper_id(std::string id) { helper_id_ = std::move(id); }
  const std::string& helper_id() const { return helper_id_; }
  // The shell's "open": helper_id.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

 protected:
  bool isCreate() const override { return false; }
  void loadSchedule() override;
  void participantTapped(int /*index*/) override {}
  void afterTextInputPushed() override;
  void save(const std::string& title) override;

 private:
  std::string helper_id_;
};

}  // namespace schedule
