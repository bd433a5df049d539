// MeetingDetailViewController, "会议通知": one meeting's notice as seven rows
// (meeting_notice_cells.h) over a bar of answers chosen when the view is
// built from `from`, the role, `isFromMessage` and `personType`.
// - "leave" once when the view loads (the stand-in line "已由%@代参" for a
//   `from` 5 notice whose leave has a substitute); "getConfDetailsById" at
//   every appearance, under the loading overlay.
// - A missing "userRole" in the detail reply is no role (never the
//   administrator's "1"): the peer decides rights by token, and an unset
//   role sends "" as "empRole".
// - "确定代参"/"拒绝" send "answerReJoin" and stay disabled while it runs
//   (for good after a success); "结束会议" opens the date sheet, whose date
//   goes through the alert "确定结束该会议吗？" to "finishConf".
// - A long press on the whiteboard row offers copy (the edit menu), which
//   puts the link on the general pasteboard.
// Replies keep the screen alive until they have run. Main thread.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/meetings/meeting_codes.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/date_picker_view.h"

namespace meetings {

// The notice's texts from the detail reply's "result": 0–16 as the rows
// take them (9, the topics, is empty: see `topics`).
struct NoticeEntries {
  std::array<std::string, 17> texts;
  platform::Array topics;
};
NoticeEntries noticeEntries(const platform::Dictionary& result);
// "%@    " for every element, joined; "" for anything but a list.
std::string joinedNames(const platform::Value& list);

struct NoticeBarButton {
  std::string title;
  platform::ui::Color colour;
};
std::vector<NoticeBarButton> noticeBarButtons(MeetingFrom from, const std::string& userRole, bool isFromMessage);
// The bar is shown to a participant, or on a held meeting's notice message.
bool noticeBarShown(const std::string& personType, bool isFromMessage, MeetingFrom from);
// (SW − (10n + 10)) / n in single precision.
double noticeBarButtonWidth(double screenWidth, std::size_t n);

class NoticeTableView;

class MeetingDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::AlertViewDelegate,
                                    public DatePickerViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "MeetingDetailViewController";
  static constexpr double kBarHeight = 50;
  static constexpr double kToastOffset = -64;
  static constexpr std::size_t kLinkRow = 6;

  MeetingDetailViewController() = default;
  const char* className() const override { return kClassName; }

  bool isFromMessage = false;
  std::string meetingId;
  MeetingFrom from = MeetingFrom::None;
  std::optional<std::string> participatorNo;
  std::optional<std::string> personType;
  std::optional<std::string> userRole;

  // meetingId (required), from, personType, userRole, participatorNo,
  // isFromMessage ("1").
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void onOperationBtnClick(int tag);
  // The edit menu's copy on `row`.
  void copyRow(std::size_t row);
  void showCopyMenuAtRow(std::size_t row);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void DatePickerViewDidSelectDate(DatePickerView& sheet, double date) override;
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;

  const std::optional<NoticeEntries>& datas() const { return datas_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& barButtons() const { return buttons_; }
  platform::ui::View* bottomView() const { return bottomView_.get(); }
  platform::ui::TableView* tableView() const;
  platform::ui::Label* planLine() const { return planLine_.get(); }
  const std::string& selectedTime() const { return selectedTime_; }
  const std::string& planStatus() const { return planStatus_; }
  const std::string& reParticipatorName() const { return reParticipatorName_; }

 private:
  void sendLeave();
  void sendDetails();
  void buildView();
  void answerReJoin(const std::string& status);
  void finishMeeting();
  void toast(const std::string& text);
  std::shared_ptr<DSKAlertView> progress(const std::string& text);
  std::shared_ptr<MeetingDetailViewController> me() { return sharedAs<MeetingDetailViewController>(); }

  std::optional<NoticeEntries> datas_;
  std::string confStatus_;
  std::string planStatus_;
  std::string reParticipatorName_;
  std::string selectedTime_;
  std::shared_ptr<NoticeTableView> tableView_;
  std::shared_ptr<platform::ui::View> bottomView_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::shared_ptr<platform::ui::Label> planLine_;
  std::shared_ptr<DSKAlertView> loading_;
  std::optional<std::size_t> menuRow_;
};

}  // namespace meetings
