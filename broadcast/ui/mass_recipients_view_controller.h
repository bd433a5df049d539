// The recipients of one mass message the user sent, and their replies:
// broadcastRecordMemberViewController (opened by name from a mass cell's
// reply line with conv_id and msg_id) shows the senior recipients as a grid
// of head images and the others as a summary row, or the others' department
// tree, or the others in the grid when they share one department;
// broadcastRecoredMoreMemberViewController ("回复列表") shows the tree of the
// remaining recipients from the summary row. A person opens his one-to-one
// chat on the shared chat screen, with the mass messages copied into it and
// his replies marked read.
//
// Everything is read once when the recipients screen loads; the two screens
// share the tree's rows (and with them what is expanded). Missing head
// images are fetched on serial queues named "download_userlogo" from the
// file server's album address with the logo id as a query value, and put on
// the grid on the main thread. Main thread otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/device_profile.h"
#include "platform/ui/geometry.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/dept.h"
#include "store/emp.h"

namespace platform::ui {
class Button;
class ScrollView;
}  // namespace platform::ui

namespace chat {
class talkSessionViewController;
}

namespace broadcast {

class MassReplyStat;

// Where the grid puts its people, by device.
struct MassRecipientGrid {
  static constexpr double kItemSide = 60;
  static constexpr double kTop = 19;
  static constexpr double kRowStep = 80;
  static constexpr double kBaseHeight = 115;

  int columns = 4;
  double margin = 5;
  double gap = 12;

  static MassRecipientGrid forDevice(const platform::DeviceProfile& device);
  // The 60 × 60 item of person `index` (from 0).
  platform::ui::Rect itemFrame(std::size_t index) const;
  // 115 points plus 80 per row after the first.
  double height(std::size_t people) const;
};

// One row of the others' tree.
using MassTreeRow = std::variant<std::shared_ptr<store::Dept>, std::shared_ptr<store::Emp>>;
using MassTreeRows = std::shared_ptr<std::vector<MassTreeRow>>;

// What both screens do: the tree rows, folding, and a person's chat.
class MassRecipientTreeScreen : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kEmpRowHeight = 58;
  static constexpr int kDeptBadgeTag = 1;
  static constexpr int kEmpBadgeTag = 104;
  static constexpr const char* kEmpCellId = "empCellID";

  std::int32_t msg_id = 0;
  MassTreeRows otheremps_Array = std::make_shared<std::vector<MassTreeRow>>();
  // The statistics the rows were read from (their tree and counts).
  std::shared_ptr<MassReplyStat> stat;
  std::shared_ptr<chat::talkSessionViewController> talkSession;

  // Folds the department row `row` open (closing an open one of its level)
  // or shut, as a tap does.
  void toggleDept(platform::ui::TableView& table, std::size_t row);
  // Copies the mass messages into the person's chat, marks his replies
  // read and shows that chat on the shared chat screen.
  void openChatWith(const std::shared_ptr<store::Emp>& person);

  // ---- tree rows ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  // x of the badges in the rows.
  virtual double badgeX() const = 0;
  void addBackButton();
  void takeSharedChat();
};

class broadcastRecordMemberViewController : public MassRecipientTreeScreen,
                                            public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "broadcastRecordMemberViewController";
  static constexpr double kSummaryRowHeight = 45;
  static constexpr double kBottomBar = 45;

  const char* className() const override { return kClassName; }

  // Set by the opener.
  std::string conv_id;

  // 0 seniors in the grid and a summary row, 1 the tree alone, 2 the others
  // in the grid alone.
  std::int32_t show_type = 0;
  std::vector<std::shared_ptr<store::Emp>> emps_Array;
  std::int32_t other_num = 0;
  std::int32_t all_unread_num = 0;

  platform::ui::ScrollView* memberScroll() const { return memberScroll_.get(); }
  platform::ui::TableView* actionTable() const { return actionTable_.get(); }
  // The head-image button of grid person `index`, or null.
  platform::ui::Button* gridButton(std::size_t index) const;

  // conv_id and msg_id.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void viewDidLoad() override;
  // Rebuilds the grid from emps_Array.
  void showMemberScrollow();
  // A grid person's head image was tapped.
  void iconbuttonAction(int tag);
  // The summary row's text.
  std::string summaryText() const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  double badgeX() const override;

 private:
  void setHeadImage(const std::shared_ptr<store::Emp>& person, const std::shared_ptr<platform::ui::Button>& button);

  std::shared_ptr<platform::ui::ScrollView> memberScroll_;
  std::shared_ptr<platform::ui::TableView> actionTable_;
  std::vector<std::shared_ptr<platform::ui::Button>> gridButtons_;
};

class broadcastRecoredMoreMemberViewController : public MassRecipientTreeScreen {
 public:
  static constexpr const char* kClassName = "broadcastRecoredMoreMemberViewController";
  static constexpr const char* kTitle = "回复列表";

  const char* className() const override { return kClassName; }
  platform::ui::TableView* broadcastMemberListTable() const { return table_.get(); }
  void viewDidLoad() override;

 protected:
  double badgeX() const override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};

// The head-image address of a logo id: the album address with the id as
// its query value.
std::string massRecipientLogoUrl(const std::string& logoId);

// Registers both screens by class name. Idempotent; the launch calls it.
void installMassRecipientScreens();

}  // namespace broadcast
