// talkSessionViewController: the one chat screen of the process, reused for
// every conversation. Openers set its ChatScreenState fields and push it. It
// hosts the message table (ChatMessageTable), which shows the conversation's
// records through the message cells; while shown, the table reads the
// conversation again when the store announces a record of it stored or
// removed. Main thread.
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

namespace chat {

class ChatEvents;
class ChatInputBar;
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
  // its newest records (or those around a search hit) right after; while
  // shown, the table reads them again when the store announces a record of
  // the conversation stored or removed.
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

  // A stored record whose sending the file and upload code take over. Until
  // they are installed the default logs that the path is not built and the
  // record keeps its stored send state.
  using RecordHandler = std::function<void(const std::shared_ptr<store::ConvRecord>&)>;
  // A forwarded file or video whose file is already on the file server.
  void sendForwardFileMsg(const std::shared_ptr<store::ConvRecord>& record);
  // A picture, voice or long message whose file is uploaded first.
  void prepareUploadFileWithFileRecord(const std::shared_ptr<store::ConvRecord>& record);
  // Empty restores the default.
  void setForwardFileSender(RecordHandler handler) { forwardFileSender_ = std::move(handler); }
  void setFileUploader(RecordHandler handler) { fileUploader_ = std::move(handler); }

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
  // Stores `row` (conv_id, msg_type, msg_body, send_flag, receipt_msg_flag
  // and the type's file fields) as the user's new outgoing message, dated
  // now and unread, and reads it back carrying `convType`. Null, logged
  // under `who`, when the store refuses it or finds no conversation for it.
  static std::shared_ptr<store::ConvRecord> storeOwnRecord(platform::Dictionary row, std::int32_t convType,
                                                           const std::string& who);
  // Sends the stored launched text as sendTextMsg does.
  bool sendMsgFromTulve();

  // Sends a stored outgoing text as a typed text is sent. False when the
  // connection did not take it (the row stays in state 0 and is sent again
  // after the next login). To a group the server does not know yet (stored
  // last_msg_id -1) the group is asked for first, with its stored title and
  // members, and its texts follow the creation in order; a refused or
  // timed-out creation leaves them unsent (logged).
  bool sendTextMsg(const std::shared_ptr<store::ConvRecord>& record);

  // Opened by name (the shell's "open"): convId, titleStr, talkType,
  // fromType and last_msg_id set those fields; another key is refused.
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
  // Whether the last robot click's text was sent.
  bool clickSent_ = false;
  // Stores and sends audioMessage as the user's text (the robot click's send).
  bool sendAudioMessage();
  // Conversations the store changed since the queued re-read was posted: a
  // burst of stored records (an offline batch) costs the shown chat one
  // re-read on the main queue, not one each. Filled from the store's threads.
  std::mutex changedMu_;
  std::set<std::string> changedConvs_;
  void forgetChangedConvs();
  RecordHandler forwardFileSender_;
  RecordHandler fileUploader_;
  void groupCreationAnswered(const platform::Notification& n);
  // Texts of groups being created on the server, by group id.
  std::map<std::string, std::vector<std::shared_ptr<store::ConvRecord>>> textsAwaitingGroup_;
};

}  // namespace chat
