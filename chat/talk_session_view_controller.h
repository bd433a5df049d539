// talkSessionViewController: the one chat screen of the process, reused for
// every conversation. Openers set its ChatScreenState fields and push it. It
// hosts the message table (ChatMessageTable), which shows the conversation's
// records through the message cells; new records and read states reach it
// through the connection's events (ChatEvents). Main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "chat/chat_message_table.h"
#include "chat/chat_screen_state.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace message {
class WoALAsset;
}  // namespace message

namespace chat {

class ChatEvents;
class ChatInputBar;
class ChatMessageMenu;
class ChatModes;
class ChatSelection;
class ChatSender;

class talkSessionViewController : public platform::ui::ViewController,
                                  public ChatScreenState,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  // The one instance, made on first call; lives for the process.
  static std::shared_ptr<talkSessionViewController> getTalkSession();

  const char* className() const override { return "talkSessionViewController"; }

  // The chat stops observing its conversation's notifications.
  void removeConvNotification();

  void viewDidLoad() override;
  // A newly opened conversation (needUpdateTag) empties the table and reads
  // its newest records (or those around a search hit) right after; what
  // arrives later comes through the events (ChatEvents).
  void viewWillAppear(bool animated) override;
  // Sends the launched message it was asked to send on showing.
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The message table (data source and delegate of chatTableView).
  ChatMessageTable& messageTable() { return *table_; }
  // The screen's parts: events from outside, the input bar, sending.
  ChatEvents& events() { return *events_; }
  ChatInputBar& inputBar() { return *inputBar_; }
  ChatSender& sender() { return *sender_; }
  // Message modes, recall, voice to text and the message menu.
  ChatModes& modes() { return *modes_; }
  // The message long-press menu and its actions; multi-select.
  ChatMessageMenu& messageMenu() { return *messageMenu_; }
  ChatSelection& selection() { return *selection_; }

  // ---- screen frame: opening, bars, receipt mode, background, leaving ----
  // Tags of the frame's buttons (the shell taps them by "#tag").
  static constexpr int kTagDetailsButton = 3911;
  static constexpr int kTagTelButton = 3912;
  static constexpr int kTagReceiptModeBar = 3913;
  static constexpr int kTagBackButton = 3914;
  // The steps of showing a conversation, in the order viewWillAppear runs
  // them; public for the screens that re-run one.
  void initObserver();
  // A muted group's mark in the navigation bar.
  void initRcvFlagView();
  // Pinned receipt messages, the conversation marked read, the back button.
  void initBar();
  // Groups and mass chats: a given new group stores its members (and the
  // invitation notice); an empty id finds the group of convEmps or creates
  // one locally (last_msg_id kGroupNotCreated).
  void initConversation();
  void initData();
  void initTitle();
  void setRightBtn();
  // This conversation's unread records shown, and the back button's text:
  // "main_chats" ("back" from the chat-record list) with the unread total.
  void showNoReadNum();
  // The stored receipt mode (1 shows the bar); changeConvStatusAction ends
  // any mode (the bar's tap, or after a read-confirmation message).
  void initYhby();
  void changeConvStatusAction();
  void resetReceiptButton();
  void setChatBackground();
  // The details button: the chat details screen (or the group's server
  // information asked for first).
  void chatMessageAction();
  // The phone button: the partner's numbers.
  void getContactInformation();
  void backButtonPressed();
  // Pops to the conversation list, or one screen when it is not below.
  void popToContactVC();
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
  // A single chat with the robot account ("iRobot", any case).
  bool isTalkWithiRobot() const;

  // ---- events, paging, drafts (ChatEvents, ChatMessageTable) ----
  void handleCmd(const platform::Notification& n);
  void displayMsg(const std::string& msgId);
  void getRecordsByConvId();
  void getHistoryRecord();
  void hideLoadingCell();
  void initDraft();
  void scrollToEnd();
  void updateStatus(const std::string& msgId, const std::string& status);
  void reloadRow(std::int32_t n);

  // ---- input bar (ChatInputBar) ----
  void initControls();
  void refreshViews();
  void showAndHideRecordBtn();
  void reCalculateFrame();
  void setTextViewFrame(const platform::ui::Rect& frame);
  double getReplyMsgLabelHeight() const;
  static double getSelfViewHeight();
  void cancelReplyMessage();
  void cancelSomeStatus();
  void setConvId(const std::string& convId);
  void loadFaceArray();
  void prepareFaceArray();
  void initModifyGroupNameButton();
  void showModifyGroupNameButton();
  void hideModifyGroupNameButton();
  void displayModifyGroupNameButton();
  void empStatusChange(const platform::Notification& n);
  void processGetUserInfoFromBQ(const platform::Notification& n);
  void reloadTableData();

  // ---- Records handed in from outside the screen ----
  // Appends a record to the shown rows (time stamp and display properties
  // decided), reloads the table and, when asked, scrolls to its row. A null
  // record is logged and ignored.
  void addOneRecord(const std::shared_ptr<store::ConvRecord>& record, bool scrollToEnd);
  // The open conversation's newest page, as opening reads it.
  void loadRecentRecords();
  // The rows again after convRecordArray changed from outside (a private
  // record that expired).
  void reloadShownRows();
  // A robot answer's clickable text (the table's robot click). A human
  // agent's name (isAgent) opens the single chat with that person in place
  // of the robot's; any other choice is stored and sent to the robot as a
  // typed text is, and added to the rows. False when nothing was sent.
  bool sendRobotChoice(const std::string& choice, bool isAgent);

  // A stored record whose sending the file and upload code take over: by
  // default the chat's own transfers (ChatTransfers), or an installed
  // handler.
  using RecordHandler = std::function<void(const std::shared_ptr<store::ConvRecord>&)>;
  // A forwarded file or video whose file is already on the file server.
  void sendForwardFileMsg(const std::shared_ptr<store::ConvRecord>& record);
  // A picture, voice or long message whose file is uploaded first.
  void prepareUploadFileWithFileRecord(const std::shared_ptr<store::ConvRecord>& record);
  // Empty restores the default (ChatTransfers).
  void setForwardFileSender(RecordHandler handler) { forwardFileSender_ = std::move(handler); }
  void setFileUploader(RecordHandler handler) { fileUploader_ = std::move(handler); }

  // ---- forwarding (ChatTransfers) ----
  // The copy of forwardRecord stored in its conv_id (it becomes
  // forwardRecord); false when nothing was stored. A picker that stored one
  // sets sendForwardMsgFlag: the next showing sends it once.
  bool saveForwardMsg();
  void sendForwardMsg();
  // The file assistant's records as copies in forwardRecordsArray, sent one
  // per second on the next showing when sendFileAssistantForwardMsgFlag.
  bool saveFileAssistantForwardMsgsArray(const std::vector<RecordPtr>& records);
  void openRecentContacts();
  // ---- end forwarding ----

  // ---- pictures ----
  // Photos chosen in the photo grid, uploaded as picture messages of the
  // open chat by the uploader the transfer code installs (process-wide, like
  // the screen); "UploadPicFinished" follows the last. Without one the call is
  // logged and nothing is sent. Empty restores that default.
  using ManyPicsUploader = std::function<void(const std::vector<std::shared_ptr<message::WoALAsset>>&)>;
  void uploadManyPics(const std::vector<std::shared_ptr<message::WoALAsset>>& assets);
  static void setManyPicsUploader(ManyPicsUploader uploader);
  static ManyPicsUploader manyPicsUploader();
  // The photo library is refused: the build's alert title,
  // "chats_talksession_message_photo_no_access" and "confirm".
  static void showCanNotAccessPhotos();
  // ---- end pictures ----

  // ---- location ----
  // The "location" function: pushes a new "sendMapViewController" (by name).
  void getPosition();
  // Leaves any receipt mode before a location goes out: the bar hidden, the
  // chat's receipt flag 0.
  void setConvStatusToNormal();
  // ---- end location ----

  // ---- A message prepared by a chat launcher ----
  // The launcher sets the record (conv_id, conv_type, msg_body of a text);
  // saveMsgFromTulve replaces it by the stored row.
  std::shared_ptr<store::ConvRecord> tulveConvRecord;
  // Send the stored launched message when the screen appears.
  bool sendTulveMsgOnAppear = false;
  // Stores the launched text as a typed text is stored: an outgoing row in
  // send state 0 (sending) with a new message id, receipt flag 100 in a
  // private chat. False when there is no record, its body is blank or the
  // store refuses it.
  bool saveMsgFromTulve();
  // Sends the stored launched text as sendTextMsg does.
  bool sendMsgFromTulve();

  // ---- sending (ChatSender) ----
  bool sendMessage_Click();
  bool sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                   const std::string& fileName, const std::optional<std::string>& oldMsgId);
  std::optional<std::string> addMediaRecord(std::int32_t msgType, const std::string& body, std::int32_t fileSize,
                                            const std::string& fileName, std::int32_t receiptMsgFlag);
  std::optional<std::string> addMediaRecord(std::int32_t msgType, const std::string& body, std::int32_t fileSize,
                                            const std::string& fileName);
  bool displayAndUploadLongMsg(const std::string& text);
  void addAndDisplayTextMessage(const std::string& text, std::int32_t msgId);
  void clearUpText();
  void sendEnable();
  void createSingleConversation();
  static RecordPtr storeOwnRecord(platform::Dictionary row, std::int32_t convType, const std::string& who);
  bool sendTextMsg(const RecordPtr& record);

  // Opened by name (the shell's "open"): convId, titleStr, talkType,
  // fromType, last_msg_id and convEmps (employee ids joined by ",") set
  // those fields; another key, or an unknown employee, is refused.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // Back to a fresh state (tests).
  void resetForTesting();

 private:
  struct Tag {};

 public:
  explicit talkSessionViewController(Tag);
  ~talkSessionViewController() override;

 private:
  std::shared_ptr<ChatMessageTable> table_;
  std::unique_ptr<ChatEvents> events_;
  std::unique_ptr<ChatInputBar> inputBar_;
  std::unique_ptr<ChatSender> sender_;
  std::unique_ptr<ChatModes> modes_;
  std::unique_ptr<ChatMessageMenu> messageMenu_;
  std::unique_ptr<ChatSelection> selection_;
  // Whether the last robot click's text was sent.
  bool clickSent_ = false;
  RecordHandler forwardFileSender_;
  RecordHandler fileUploader_;
  // ---- screen frame ----
  // The navigation buttons, the receipt bar and the background, once.
  void buildFrameViews();
  // The presence poll's current screen is this chat while it shows; the
  // query runs on the serial queue "get conv status".
  void startPresenceQuery();
  void stopPresenceQuery();
  // What the presence poll and the pinned-message bar ask of the screen.
  class FramePresence;
  class FramePinHost;
  std::shared_ptr<FramePresence> presence_;
  std::shared_ptr<FramePinHost> pinHost_;
};

}  // namespace chat
