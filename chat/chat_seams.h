// What the chat message table hands to features built elsewhere: the work a
// row starts while it is built (downloads, progress observers, map
// snapshots) and the answers of the screen's alert dialogs. Each operation
// is a slot; an empty slot is a no-op (logged where the user would notice),
// so the table runs before the transfer, media and location features exist.
// The features fill their slots at launch with updateChatRowWork /
// updateChatAlertRouter, one slot each, without replacing the others'.
//
// Thread-safe installation; the table reads a copy per row and calls on the
// main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "chat/render/chat_cell_hooks.h"
#include "platform/ui/index_path.h"

namespace platform::ui {
class AlertView;
class TableView;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace chat {

struct ChatScreenState;
class MenuBarItems;

struct ChatRowWork {
  using Record = std::shared_ptr<store::ConvRecord>;
  using Cell = platform::ui::TableViewCell;

  // A picture row without any picture file: fetch the thumbnail (the row
  // has already marked the record downloading and started its spinner).
  std::function<void(Cell& cell, const Record& record)> autoDownloadSmallPic;
  // Voice, long-message and video files: the plain download (servers whose
  // send limit is exactly 20 MiB) and the resumable one. The cell is null
  // when the download is not started from a row.
  std::function<void(std::int32_t msgId, Cell* cell)> downloadFile;
  std::function<void(std::int32_t msgId, Cell* cell)> downloadResumeFile;

  // Progress of the record's running transfer reported to a bar of the row
  // (tag 401 or 317), or to the chat screen when `bar` is null.
  std::function<void(const Record& record, platform::ui::View* bar)> attachDownloadProgress;
  std::function<void(const Record& record, platform::ui::View* bar)> attachUploadProgress;
  // A file's running download finishes and fails through the chat screen.
  std::function<void(const Record& record)> attachFileDownloadHandlers;
  // The row left the screen: its transfers stop reporting (both observers
  // set to none); the transfers keep running.
  std::function<void(const Record& record)> detachProgress;

  // A location record without a stored snapshot: the map is centred on it
  // and the snapshot taken 2 s later (the cell's spinner, tag 1102, runs).
  std::function<void(Cell& cell, const Record& record)> takeLocationSnapshot;

  // The mass-message rows other than group notices (text, picture, voice,
  // long message): their cells and heights. Unset: a plain row of the
  // record's body height.
  FeatureRows massRows;
};

ChatRowWork chatRowWork();
void setChatRowWork(ChatRowWork work);
// Read-modify-write under the lock, so two installers keep each other's
// slots.
void updateChatRowWork(const std::function<void(ChatRowWork&)>& change);

// What the chat screen attaches to the message cells it creates (the
// features fill their hooks; the table adds the heads' gestures itself).
ChatCellHooks chatScreenCellHooks();
void updateChatScreenCellHooks(const std::function<void(ChatCellHooks&)>& change);

// Alert dialogs of the chat screen, told apart by tag (200 the video
// question, 100 the cellular download question), by identity (the pasted
// picture question) and otherwise the resend question.
struct ChatAlertRouter {
  using Record = std::shared_ptr<store::ConvRecord>;

  // Tag 200, any button: true when the user chose to send the video.
  std::function<void(bool send)> videoQuestionAnswered;
  // Whether the alert is the pasted-picture question, and its confirmation.
  std::function<bool(const platform::ui::AlertView& alert)> isPicCopyAlert;
  std::function<void(platform::ui::AlertView& alert)> pastedPictureConfirmed;
  // The resend question confirmed while online: a failed file goes out as a
  // forward of its token; pictures, voice, long messages and videos are
  // uploaded again (plain when the send limit is 20 MiB). Empty slots fall
  // back to the chat screen's senders.
  std::function<void(const Record& record)> resendFile;
  std::function<void(const Record& record)> uploadFile;
};

ChatAlertRouter chatAlertRouter();
void setChatAlertRouter(ChatAlertRouter router);
void updateChatAlertRouter(const std::function<void(ChatAlertRouter&)>& change);

// ---- service accounts: the type-10 display ----
// While the chat shows a service account (talk type 10) its table, paging,
// arrivals, sending, title action and read marking go to the installed
// display, which reads and changes the one chat screen's state. Unset: the
// chat shows no records for an account and sends through its own sender.
class ServiceAccountDisplay {
 public:
  virtual ~ServiceAccountDisplay() = default;
  virtual void makeReadIfExistUnread() = 0;
  virtual void viewServiceInfo() = 0;
  virtual std::size_t getNumberOfSection() = 0;
  virtual std::size_t getRowCountOfSection(std::size_t section) = 0;
  virtual double getHeightOfIndexPath(platform::ui::IndexPath indexPath) = 0;
  virtual double getHeaderHeightOfSection(std::size_t section) = 0;
  virtual std::shared_ptr<platform::ui::View> getHeaderViewOfSection(platform::ui::TableView& table,
                                                                     std::size_t section) = 0;
  virtual void processWhenCellWillDisplay(platform::ui::TableViewCell& cell, platform::ui::IndexPath indexPath) = 0;
  virtual std::shared_ptr<platform::ui::TableViewCell> getCellOfTableView(platform::ui::TableView& table,
                                                                         platform::ui::IndexPath indexPath) = 0;
  virtual void didSelectRowAtIndexPath(platform::ui::IndexPath indexPath) = 0;
  // A stored message of `serviceId` arrived (the new-message notice's ids).
  virtual void displayRcvPsMsg(std::int32_t serviceId, std::int32_t serviceMsgId) = 0;
  // The first page, and the next older page.
  virtual void loadRecords() = 0;
  virtual void loadOlderRecords() = 0;
  virtual void scrollToEnd() = 0;
  // The typed text; false when nothing was stored.
  virtual bool sendPSMessage() = 0;
};
std::shared_ptr<ServiceAccountDisplay> serviceAccountDisplay();
void setServiceAccountDisplay(std::shared_ptr<ServiceAccountDisplay> display);
// ---- end service accounts ----

// ---- robot: the chat robot's display ----
// What the robot display does for the one chat screen, filled at launch.
// Empty slots do nothing (the right button then opens nothing).
struct ChatRobotHooks {
  // The robot's conversation was loaded anew (its menu items, its topic).
  std::function<void(ChatScreenState& state)> conversationOpened;
  // The right button was tapped in the robot's conversation.
  std::function<void()> openKnowledgeBase;
  // The input line's menu bar in the robot's chat: its items, and the robot
  // display as its delegate.
  std::function<void(MenuBarItems& bar)> fillMenuBar;
};
ChatRobotHooks chatRobotHooks();
void updateChatRobotHooks(const std::function<void(ChatRobotHooks&)>& change);
// ---- end robot ----

// ---- a row's marks, shared by the screens that show message rows ----
// The row's activity indicator (tag 302 and the like) started or stopped;
// nothing for another kind of view.
void spinRowIndicator(platform::ui::View* view, bool on);
// A transfer's progress in its row: a file's or video's bar (and a file's
// state line), a picture's bar when `pictureBar` or else its percentage
// overlay, for other kinds the spinner.
void showTransferProgress(const store::ConvRecord& record, platform::ui::TableViewCell* cell, double fraction,
                          bool pictureBar);
// The row's bars and the picture's overlay hidden.
void hideTransferBars(platform::ui::TableViewCell* cell);
// A hidden label with `tag` inside the alert carrying a message id, and the
// id read back (0 without the label).
void setAlertMessageId(platform::ui::AlertView& alert, int tag, std::int32_t msgId);
std::int32_t alertMessageId(platform::ui::AlertView& alert, int tag);

// Alert tags the router tells apart, and the labels inside them that carry
// the message id.
inline constexpr int kAlertTagCellularDownload = 100;
inline constexpr int kAlertTagVideoQuestion = 200;
inline constexpr int kAlertLabelTagDownloadMsgId = 101;
inline constexpr int kAlertLabelTagResendMsgId = 119;

}  // namespace chat
