// FileTransferService: the one owner of every running message-file transfer,
// keyed by the message's local record id. A screen starts a transfer here and
// observes it; it never holds the request. Completion is the service's: the
// file is moved, encrypted at rest and its state stored whether or not a
// screen still watches, so a download that ends after its screen closed is
// on the device (download state 1), encrypted.
//
// Downloads: resumable into the temporary folder ("%i_%@.zip" of the id and
// the stored name), download state 3 while running; a usable answer (200,
// or 206 continuing the temporary file) with bytes gives 1; one without
// bytes send state -1 (and download state 4, not left running); 404 deletes
// the destination and expires the file: for a file message every file
// record with the same body gets send state 5 and download state 6 and
// kFileNonexistCmd is posted (the screens show the "file does not exist"
// toast); voice, video and long messages get download state 6. Other
// statuses and time-outs after 3 retries: download state 4. Stopping keeps
// the partial file (state 5); the next start continues from its end.
//
// Sending a file message (a stored own record, send state 0): the token
// request (again with the stored upload row after an earlier attempt), then
// nothing more when the server holds the whole file, else the upload of the
// rest from the server's offset (send state 2); on success the file takes its
// token name through the encrypted file store (the source is deleted only
// after the write succeeded), the stored record gets the token as body (a
// mass record through the mass hooks), send state 0, and the send hook sends
// it. Any failure: send state 3 (and upload state 3). An "uploadsize" above
// the file's size fails the attempt; 0 or negative sends all from 0. With
// the older addresses (limit 20) the file goes as one multipart part "body"
// and the answer text is its key.
//
// Every callback, observer and hook runs on the main queue; the token
// request and the existence check run on a serial queue made for the one
// file. Public calls are for the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/conv_record.h"

namespace platform {
class OperationQueue;
}

namespace files {

// Posted (NotificationUtil, main thread) with a foundation::uVarloNotification.
inline constexpr const char* kFileTransferNotification = "FILE_TRANSFER_NOTIFICATION";
// The file of {"msg_body", "MSG_ID"} is gone from the server: show the
// "file does not exist" notice.
inline constexpr int kFileNonexistCmd = 1;

// Upload token requests and existence checks block a worker for up to the
// request's time-out: they share this many workers, never a thread each.
inline constexpr int kTransferRequestWorkers = 3;

enum class TransferKind { Download, Upload };

struct TransferProgress {
  std::int64_t done = 0;
  std::int64_t total = -1;  // -1 while unknown
  double fraction() const { return total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0; }
};

// What observers hear about one transfer.
struct TransferEvent {
  enum class What { Started, Progress, Finished, Failed, Stopped, Expired };
  std::int32_t msgId = 0;
  TransferKind kind = TransferKind::Download;
  What what = What::Started;
  TransferProgress progress;
  std::int32_t downloadState = 0;  // the record's download_flag after the event
  std::int32_t sendState = 0;      // the record's send_flag after the event
};

class FileTransferService {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  using Observer = std::function<void(const TransferEvent&)>;
  using ObserverId = std::uint64_t;
  // Sends a record whose file is on the server (body = token).
  using SendHook = std::function<void(const store::ConvRecord&)>;
  // Mass-message records (conv_type 7) are written through these.
  struct MassRecordHooks {
    std::function<void(std::int64_t msgId, const std::string& body, const std::optional<std::string>& fileName,
                       std::int32_t msgType)>
        updateConvRecord;
    std::function<void(std::int64_t msgId, std::int32_t sendFlag)> updateSendFlag;
  };

  static FileTransferService& shared();
  FileTransferService();
  // Cancels what still runs, with no further callbacks.
  ~FileTransferService();
  FileTransferService(const FileTransferService&) = delete;
  FileTransferService& operator=(const FileTransferService&) = delete;

  // ---- downloads ----
  // Starts the record's download (resuming its temporary file). The record
  // gets isDownLoading and download_flag 3. False, with nothing started, when
  // the network is unusable, the record's name is refused, or the download
  // already runs (the running one stands; observe it).
  bool startDownload(const RecordPtr& record, bool chatHeader = false);
  // Cancels it; download state 5, the partial file kept. A transfer that
  // has already ended is not stopped: its end is delivered as usual.
  void stopDownload(std::int32_t msgId);
  bool isDownloading(std::int32_t msgId) const;
  std::optional<TransferProgress> downloadProgress(std::int32_t msgId) const;
  // The record the running download updates (a screen showing the same
  // message adopts it); nullptr when none runs.
  RecordPtr downloadingRecord(std::int32_t msgId) const;

  // ---- sending ----
  void sendFileRecord(const RecordPtr& record);
  // Cancels the upload; send state 4. A new send asks the server's offset.
  void stopUpload(std::int32_t msgId);
  bool isUploading(std::int32_t msgId) const;
  std::optional<TransferProgress> uploadProgress(std::int32_t msgId) const;
  // Forwarding a stored copy of a file message: the existence check (400
  // counts as 404); 200 sends it at once; 404 uploads the local file again,
  // or, without one, expires every record with that body; else send state 3.
  void forwardFileRecord(const RecordPtr& record);

  // ---- voice to text ----
  // The answer of the voice-to-text service: its status (0 without one) and
  // body text.
  using TextAnswer = std::function<void(int status, const std::string& answer)>;
  // Posts a voice record's file (received-files folder, file_name) to the
  // voice-to-text service, 3 retries after a time-out; `done` on the main
  // queue. False, with nothing sent, when the file cannot be read or a post
  // of the message already runs.
  bool postVoiceForText(const RecordPtr& record, TextAnswer done);
  bool isPostingVoice(std::int32_t msgId) const;

  // ---- observing (main thread) ----
  ObserverId addObserver(Observer observer);
  void removeObserver(ObserverId id);

  // ---- hooks ----
  // Empty restores the default, which sends through the connection.
  void setSendHook(SendHook hook);
  void setMassRecordHooks(MassRecordHooks hooks);
  // Whether a download may start; default: always.
  void setNetworkTest(std::function<bool()> usable);
  // Runs on a finished download's file, before it is encrypted and observers
  // hear of it (the chat re-encodes a received ".txt" to UTF-8); default:
  // nothing.
  void setDownloadedFileHook(std::function<void(const store::ConvRecord&)> hook);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// The one bounded queue of the token requests and existence checks; a
// stopped upload's request still waiting there is dropped.
platform::OperationQueue& transferRequestQueue();

}  // namespace files
