// chatMessageViewController: the details and settings screen of one
// conversation, pushed from the chat screen's details button. From top to
// bottom: the optional entrance row (pictures, files, search), the place of
// the member grid, and a grouped table of settings (group name, pin to top,
// common contact, new-message reminder, common group, chat background,
// message records, clearing records); an ordinary group also gets a
// delete-and-exit button under the table. Some settings act on the local
// store only, others send a request whose answer comes back as a
// notification; the shared loading indicator blocks touches meanwhile, so
// one request is pending at a time. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/index_path.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "settings/setting_item.h"

namespace platform {
class Timer;
struct Notification;
}  // namespace platform

namespace platform::ui {
class Label;
class Switch;
class View;
}  // namespace platform::ui

namespace store {
class Emp;
}  // namespace store

namespace connection {
class PendingRequest;
}  // namespace connection

namespace chat {

class talkSessionViewController;

// What the details screen asks of the screen that opened it (the chat
// screen, or later the chat history view).
class ChatDetailsOpener {
 public:
  virtual ~ChatDetailsOpener() = default;
  // At each appearance of a group, and after a rename.
  virtual void setTitleStr(const std::string& title) = 0;
  virtual void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& emps) = 0;
  // 1: read the conversation again when shown.
  virtual void setNeedUpdateTag(int tag) = 0;
  // Closes the opener too, as its back button would (after a quit).
  virtual void closeFromDetails() = 0;
};

// The chat screen as the opener of its details.
std::shared_ptr<ChatDetailsOpener> chatScreenDetailsOpener(std::weak_ptr<talkSessionViewController> chat);

// One button of the entrance row.
struct FunctionEntranceModel {
  std::function<void()> clickSelector;
  std::string normalImageName;
  std::string highlightImageName;  // not shown by the details screen
  std::string title;
  platform::ui::Rect frame;
};

// The image over the top 60 % of the button, the title under it.
class FunctionEntranceButton : public platform::ui::Button {
 public:
  FunctionEntranceButton();
  const char* className() const override { return "FunctionEntranceButton"; }
  void layoutSubviews() override;
  static platform::ui::Rect imageRectForContentRect(const platform::ui::Rect& content);
  static platform::ui::Rect titleRectForContentRect(const platform::ui::Rect& content);
};

// ---- the member grid ----

// Which cells the member grid draws and how high its parts are, for n
// people, perRowCount people a row. Cells are 60 x 95; three rows 285.
enum class MemberGridKind {
  SingleOfTwo,  // a single chat with exactly two people: the two and an add cell
  FixedGroup,   // people only, never an add or remove control
  Other,        // people, add, and remove for the creator
};
struct MemberGridPlan {
  std::size_t cells = 0;  // cells drawn, people first, then add, then remove
  std::size_t people = 0;
  bool addCell = false;
  bool removeCell = false;
  bool toggle = false;  // the expand toggle under the grid
  bool strip = false;   // the add/remove strip under the grid and toggle
  bool stripRemove = false;
  double gridHeight = 0;
  double containerHeight = 0;
};
MemberGridPlan planMemberGrid(std::size_t people, int perRowCount, MemberGridKind kind, bool creator, bool expanded);
// People per row: 4; 5 on a phone whose longer side is 736 points; a tablet
// 13 in landscape, else 10.
int memberGridPerRowCount();

class chatMessageViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::AlertViewDelegate,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "chatMessageViewController";
  // Tags of the reminder switch and of the quit alert.
  static constexpr int kRcvFlagSwitchTag = 100;
  static constexpr int kQuitAlertTag = 2;
  static constexpr int kClearAlertTag = 3;
  // The one-shot wait for the reminder answer.
  static constexpr double kRequestTimeoutSeconds = 30;
  static constexpr double kRowHeight = 45;
  static constexpr double kEntranceRowHeight = 80;
  static constexpr double kFooterHeight = 65;
  // The member grid.
  static constexpr double kGridCellWidth = 60;
  static constexpr double kGridCellHeight = 95;
  static constexpr double kGridLogoHeight = 60;
  static constexpr double kGridToggleWidth = 60;
  static constexpr double kGridToggleHeight = 40;
  static constexpr double kGridStripHeight = 80;
  static constexpr double kGridDeleteBadgeSize = 30;
  static constexpr double kGridStatusBadgeSize = 15;
  // Tags of the grid's container, grid area and strip (paths for drivers).
  static constexpr int kGridContainerTag = 3921;
  static constexpr int kGridAreaTag = 3922;
  static constexpr int kGridStripTag = 3923;
  static constexpr int kGridAddTag = -1;
  static constexpr int kGridRemoveTag = -2;
  // Expanding redraws after this long, the indicator showing meanwhile.
  static constexpr double kGridExpandSeconds = 1.0;
  // A removal in a group never created on the server redraws after this.
  static constexpr double kGridLocalRemoveRedrawSeconds = 0.05;

  chatMessageViewController();
  ~chatMessageViewController() override;
  const char* className() const override { return kClassName; }

  // The screen for the conversation the chat screen shows, with what its
  // opener sets: for a group all members from the store, its creator and
  // last_msg_id; for a single chat the partner and the user.
  static std::shared_ptr<chatMessageViewController> forChatScreen(talkSessionViewController& chat);

  // ---- set by the opener ----
  std::int32_t talkType = 0;  // 0 single chat, 1 group
  std::int32_t create_emp_id = 0;
  // -1: the group exists only on this device.
  std::int32_t last_msg_id = 0;
  std::string convId;
  std::string titleStr;
  std::shared_ptr<ChatDetailsOpener> predelegete;
  std::vector<std::shared_ptr<store::Emp>> dataArray;

  // ---- state ----
  // The members or a member's logo changed while shown: the chat reloads
  // on return. Only ever goes from false to true.
  bool isFresh = false;
  bool isSystemGroup = false;
  // The pending reminder request's 30 s timer.
  std::shared_ptr<platform::Timer> timeoutTimer;
  std::shared_ptr<platform::ui::View> rcvFlagView;
  std::shared_ptr<platform::ui::View> exitButtonView;
  std::shared_ptr<platform::ui::Button> deleteButton;
  std::shared_ptr<platform::ui::View> tableHeaderParentView;
  std::shared_ptr<platform::ui::TableViewCell> groupNameCell;
  std::shared_ptr<platform::ui::View> groupNameSeperateLine;
  std::optional<settings::SettingItem> groupNameItem;
  std::shared_ptr<platform::ui::View> functionEntranceParentView;
  // ---- member grid ----
  double iconViewWidth = 45;  // the logo's width; its height is 60
  int perRowCount = 4;
  double spaceX = 0;          // gap between two grid columns
  // The grid, the toggle and the strip; the table header or part of the
  // composite header.
  std::shared_ptr<platform::ui::View> memberParentView;
  // The grid area and the strip: a tap on their background ends delete mode.
  std::shared_ptr<platform::ui::Button> memberScroll;
  std::shared_ptr<platform::ui::Button> flagParentView;
  std::shared_ptr<platform::ui::Button> addMemberButton;  // tag -1
  std::shared_ptr<platform::ui::Button> delMemberButton;  // tag -2
  // Tag 0 collapsed, 1 expanded; kept across redraws.
  std::shared_ptr<platform::ui::Button> expandButton;
  bool start_Delete = false;
  // Index in dataArray of the member whose removal was asked last.
  int deleteIndex = -1;
  std::shared_ptr<platform::ui::TableView> actionTable;
  std::optional<platform::ui::IndexPath> setCommonEmpIndexPath;
  std::optional<platform::ui::IndexPath> setRcvMsgFlagIndexPath;
  // The partner of a single chat: dataArray[0].
  std::shared_ptr<store::Emp> emp;
  std::vector<std::vector<settings::SettingItem>> settingArray;

  // ---- life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // Opened by name: convId, talkType, titleStr and last_msg_id; the rest is
  // read from the store as forChatScreen reads it.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- settings ----
  // The sections and rows for this conversation (settingArray).
  void prepareSettingItems();
  // prepareSettingItems, then the table reloads.
  void loadData();
  // The entrance row's entries, in order.
  std::vector<FunctionEntranceModel> getFunctionArray();
  std::shared_ptr<FunctionEntranceButton> createButtonWithModel(const FunctionEntranceModel& model);
  // The composite header: entrance row, group-name cell, grid.
  void reCalculateTableHeaderViewFrame();

  // ---- actions ----
  void deleteAndExitGroup();
  void setConvRcvFlag(platform::ui::Switch& control);
  void setCommonEmp(platform::ui::Switch& control);
  void emptyChatRecord();
  // With a sender (the back button): the merged logo is rebuilt and cmdId 35
  // posted; then the opener gets the members (and a reload when isFresh),
  // and the screen is popped.
  void backButtonPressed(bool fromBackButton);
  // The rename screen sets the new group name here.
  void setTitleStr(const std::string& title);

  // ---- member grid ----
  // perRowCount and spaceX for the screen's width (iconViewWidth at load).
  void setMemberViewLayout();
  // The container with the grid area, the toggle and the strip.
  void addGroupMemberView();
  // The one redraw: title, cells from dataArray, heights, header.
  void showMemberScrollow();
  // The title with the member count (plain below three people).
  void setTitleWithMemberCount();
  void externDoAction();
  // Ends delete mode (redraws when it was on).
  void cancelDeleteStatus();
  // A cell's button: -2 delete mode, -1 add, else the person's card.
  void iconbuttonAction(int tag);
  // Removes the person at `index` of dataArray.
  void deleteGroupMemberAction(int index);
  // The person's logo file, or the default logo and a fetch (once a person).
  void setEmpLogoWith(const std::shared_ptr<store::Emp>& person, platform::ui::Button& iconButton);
  void setEmpStatusWithEmp(const store::Emp& person, platform::ui::Button& iconButton);
  // True when the user created this group.
  bool isCreator() const;
  // What the member picker calls while it is open over this screen.
  void setDataArray(std::vector<std::shared_ptr<store::Emp>> members);
  void setStart_Delete(bool on);
  void setConvId(std::string conv);
  // The removal waiting for the server: the member's id; 0 none.
  std::int32_t pendingRemovalEmpId() const { return pendingRemovalEmpId_; }

  // ---- answers ----
  void handleCmd(const platform::Notification& n);
  void processSetRcvMsgFlag(const platform::Notification& n);
  void processTimeout();
  void empStatusChange(const platform::Notification& n);

  // ---- table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  class PresenceScreen;
  void fillCell(platform::ui::TableViewCell& cell, const settings::SettingItem& item);
  void buildFunctionEntrance();
  void rebuildGroupNameCell();
  void addObservers();
  void removeObservers();
  void showMutedIcon();
  void attachFooter(bool attach);
  void refreshTitle();
  platform::ui::Switch* rcvFlagSwitch();
  void stopTimeoutTimer();
  void quitDone();
  void removeConversationLocally();
  // Pops this screen; closes the opener too.
  void closeBothScreens();
  void pushScreen(const std::string& name, const platform::Dictionary& arguments, bool animated);
  void openChatRecords();
  std::shared_ptr<chatMessageViewController> self();

  // ---- member grid ----
  std::shared_ptr<platform::ui::View> makeGridCell(std::size_t index, const std::shared_ptr<store::Emp>& person);
  void applyGridPlan(const MemberGridPlan& plan);
  void placeMemberParentView();
  void memberRemoved(std::int32_t empId);
  void removalFailed(const std::string& key, bool hintTitle);
  void storeRemovalTip(const store::Emp& person);
  // Sends the removal (57, operation 1) and waits for its own answer.
  bool startRemoval(const std::shared_ptr<store::Emp>& person);

  std::int32_t pendingRemovalEmpId_ = 0;
  // The removal waiting for its own answer (group id and operation 1).
  std::unique_ptr<connection::PendingRequest> removal_;
  std::shared_ptr<PresenceScreen> presence_;
  // The reminder switch's state when the request was sent.
  bool rcvFlagSwitchOn_ = false;
  std::vector<std::shared_ptr<FunctionEntranceButton>> entranceButtons_;
};

// Registers the screen by its class name; the launch calls it.
void installChatDetailsScreen();

}  // namespace chat
