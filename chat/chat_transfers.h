// ChatTransfers: the chat screen's message files. It starts and stops the
// downloads and uploads of the shown records, forwards messages and files
// into a conversation, and answers the taps on file bodies, stop keys and
// failure marks. Every transfer runs in files::FileTransferService (keyed by
// message id, which outlives the screen and its records): this class only
// starts, stops and observes it, and mirrors its states into the shown rows.
// A record shown again adopts the running transfer of its message instead of
// starting a second one.
//
// Downloads: the plain addresses when the server's send limit is exactly 20
// (videos always resumable), else the resumable ones with "vovidezo"; 404
// gives send state -1 (a file: 5 on every record of its body, download state
// 6 and the "file has expired" notice once); other failures download state 4
// and the failure mark. A download ending after the user left the chat is
// finished by the service with the same checks. A received picture is
// re-encoded (scaled to the chat's size, JPEG 1.0) through the encrypted
// file store before it is shown. On a cellular network a tapped file asks
// first (alert tag 100 carrying the id in label 101).
//
// Uploads: a stored own record in send state 2; the service's token step,
// transfer from the server's offset and rename to the token, then the IM
// message (61). Stop gives 4, continue asks a new token (2), failures 3. A
// voice message to the robot goes to the voice-to-text service instead; its
// answer is kept in audio_txt and sent as the user's question.
//
// Forwarding: a copy of the message stored in the target conversation (a
// picture or long text under a fresh unique name, written through the
// encrypted file store), files and batch copies by their token after the
// server's check ("act=q"); the file assistant's and the file list's batches
// send one copy per second.
//
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {
struct Notification;
class Timer;
}  // namespace platform

namespace platform::ui {
class AlertView;
class GestureRecognizer;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace chat {

class talkSessionViewController;

// Posted (no object) when the file list's batch has sent its last file.
inline constexpr const char* kUploadFilesFinishedNotification = "UploadFilesFinished";

// A file-name stem no other media file of this process gets: the time in
// milliseconds, and a counter when two names fall in one millisecond.
std::string uniqueMediaStamp();

class ChatTransfers {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  // The one chat screen's transfers, made on first use; lives for the process.
  static ChatTransfers& shared();
  // Fills the chat's row work, alert answers and cell taps, observes the
  // transfer service and finishes received files (pictures re-encoded, texts
  // made UTF-8). Idempotent; called at launch.
  static void install();
  // What shows the "file has expired" notice over the chat's view (the file
  // screens' toast, installed at launch); unset: no notice.
  static void setExpiredNotice(std::function<void(platform::ui::View&)> notice);
  // A received file just fetched, before it is encrypted at rest: a text
  // made UTF-8, a picture scaled to the chat's size and stored as JPEG 1.0.
  static void finishReceivedFile(const store::ConvRecord& record);

  // ---- downloads ----
  // The shown record's file, plain or resumable; nothing when the network is
  // down or the record is not shown. A running download of the message is
  // adopted, not started again. `cell` may be null.
  void downloadFile(std::int32_t msgId, platform::ui::TableViewCell* cell);
  void downloadResumeFile(std::int32_t msgId, platform::ui::TableViewCell* cell);
  // By the server kind (the plain download when the limit is 20).
  void downloadByServerKind(std::int32_t msgId);
  // On a cellular network the question first (alert tag 100, the id in its
  // label 101, answered by the chat table); else the download by kind.
  void askOrDownload(const store::ConvRecord& record);
  // A tap on a file body (tag 310) of the shown record: selection while
  // editing, a cloud file's page, the download of an absent file (asked
  // first on a cellular network). A file on the device is opened by the
  // robot display's tap on the same view.
  void onClickFile(const RecordPtr& record);
  // The stop-or-continue key (tag 318): a running download stops (5), a
  // failed or stopped one starts again from its partial file; a running
  // upload stops (4), a stopped one continues, a failed one asks to resend.
  void onClickFileToStop(const RecordPtr& record);
  // Every shown file record of `body` prepared again; the table reloads.
  void updateConvFileRecordWithUrl(const std::string& body);
  // Every stored and shown file record of `body` expired (send state 5).
  void setConvRecordsHasExpiredWithUrl(const std::string& body);
  void updateConvFileRecordWithOLdMSG(const std::string& oldBody, const std::string& newBody,
                                      const RecordPtr& record);

  // ---- uploads ----
  // Plain (limit 20) and resumable uploads; both go through the service,
  // which picks the addresses by the same limit.
  void uploadFile(const RecordPtr& record);
  void prepareUploadFileWithFileRecord(const RecordPtr& record);
  // By the server kind.
  void uploadByServerKind(const RecordPtr& record);
  // A voice record posted to the voice-to-text service (3 retries on
  // time-out). 200: the answer's "result" stored in audio_txt; in the
  // robot's chat the record gets send state 7 and the text goes out as
  // "您的问题：\"…\"" (the bare text to the server); elsewhere the conversion
  // view (window tag 5520) shows it. Other answers store nothing and the
  // view shows its failure text. False when the voice could not be sent (no
  // file, or already being sent).
  bool uploadFileForAudioToTxt(const RecordPtr& record);
  // One local file sent as a file message of the open chat ("<stem>_<stamp>
  // .<ext>" in the received-files folder). False, with no record, for a name
  // without "." or data that cannot be written.
  bool displayAndUploadLocalFile(const platform::Data& data, const std::string& fileName);
  // Files chosen in the file list: stored as copies of this chat, sent one
  // per second by their tokens; "UploadFilesFinished" on the tick after the
  // last, and the chat reloads when next shown.
  void fileListViewControllerClickOnBackBtn(const std::vector<RecordPtr>& chosen);
  // The resend question (tag-119 label holding the id) for a failed record.
  void showResendAlert(const store::ConvRecord& record);

  // ---- forwarding ----
  // The recent-contacts chooser (fromType 100) with the selected records, or
  // forwardRecord; multi-select ends.
  void openRecentContacts();
  // Stores the copy of the screen's forwardRecord in its conv_id; the copy
  // becomes forwardRecord. False when the payload cannot be written or the
  // store refuses it.
  bool saveForwardMsg();
  // Sends the stored copy held in forwardRecord (text, file by token, media
  // uploaded by the server kind).
  void sendForwardMsg();
  // A stored copy sent by its token after the server's check: 200 sends it,
  // 404 (and 400) uploads the device's file again or expires the body, any
  // other answer fails it (3).
  void sendForwardFileMsg(const RecordPtr& record);
  // A batch copy of `record` (its conv_id the target) stored in send state 6
  // and appended to `into`; none when the store refuses it.
  RecordPtr saveMsgWithConvRecord(const store::ConvRecord& record, std::vector<RecordPtr>& into);
  // The file assistant's records as batch copies in forwardRecordsArray.
  bool saveFileAssistantForwardMsgsArray(const std::vector<RecordPtr>& records);
  // The timed batch of forwardRecordsArray, one copy per second.
  void sendFileAssistantForwardMsgs();
  // What the screen's preparation runs: the file assistant's batch when
  // asked for, and the copy a member picker stored (once).
  void prepareForwards();

  // ---- cell taps ----
  // A tap on the failure mark (301): an own failed record asks to resend; a
  // received record's file is fetched again by the server kind.
  void reUploadOrDownload(const RecordPtr& record);

  // Back to a fresh state (tests): batches and observers of shown rows end.
  void resetForTesting();

  struct Impl;

 private:
  ChatTransfers();
  std::shared_ptr<Impl> impl_;
};

}  // namespace chat
