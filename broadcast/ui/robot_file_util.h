// The chat robot's answer files: where they lie and how they are fetched.
//
// Picture, music and video answers and the first article of an image-text
// or wiki answer name a file by URL. It is fetched over http or https (no
// other scheme) into the per-install "robotFile" folder and kept there
// plain; its presence at the computed path is the only test, so a file is
// never fetched twice. Names:
//   - a music or video answer: its file name, which must already be a plain
//     name (one component, not "." or "..", no control character); any
//     other is refused, never reduced to a part of itself;
//   - a picture or article picture: the upper-case MD5 of the URL (one
//     trailing "/" dropped), then "." and the extension of the URL's path
//     when it has one (a query never gives an extension).
//
// Downloads go through the platform client into a temporary file beside the
// destination, which only a usable answer (200, or 206 resuming) moves into
// place; their result is announced as "DOWNLOAD_ROBOT_FILE__RESULT_NOTIFICATION"
// (cmdId 47 done, 48 failed, info {"ConvRecord": the listed record}). The
// list of running downloads is keyed by message id; records whose files
// share one path share one transfer. Music and video are confirmed first
// unless the device is on mobile data (the reverse of ordinary files, whose
// size the server knows). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "store/conv_record.h"

namespace platform {
class HttpClient;
class HttpTask;
struct HttpResponse;
}  // namespace platform

namespace broadcast {

inline constexpr const char* kDownloadRobotFileResultNotification = "DOWNLOAD_ROBOT_FILE__RESULT_NOTIFICATION";
inline constexpr int kRobotFileDownloaded = 47;
inline constexpr int kRobotFileDownloadFailed = 48;
inline constexpr const char* kRobotFileRecordKey = "ConvRecord";
// The confirmation prompt and its hidden label holding the message id.
inline constexpr int kRobotDownloadAlertTag = 100;
inline constexpr int kRobotDownloadAlertMsgIdTag = 101;

// download_flag values of a robot answer.
inline constexpr std::int32_t kRobotFileStopped = 0;
inline constexpr std::int32_t kRobotFileDone = 1;
inline constexpr std::int32_t kRobotFileRunning = 3;
inline constexpr std::int32_t kRobotFileFailed = 4;

class RobotUtil {
 public:
  RobotUtil() = delete;
  // Folder and name joined; "" when either cannot be formed (no folder, a
  // refused name, no URL) or the record is no robot file answer.
  static std::string getDownloadFilePathWithConvRecord(const store::ConvRecord& record);
  // "" for an empty text or one that does not form a URL.
  static std::string getDownloadFileNameByFileUrl(const std::string& url);
  // The URL the record's file comes from ("" for none).
  static std::string getDownloadUrlWithConvRecord(const store::ConvRecord& record);
  // Searches and quoting: the answer's kind as a message type.
  static std::int32_t getIMMsgTypeOfRobotRecord(store::ConvRecord& record);
};

class RobotFileUtil : public platform::ui::AlertViewDelegate, public std::enable_shared_from_this<RobotFileUtil> {
 public:
  // Made on first use, kept for the process.
  static std::shared_ptr<RobotFileUtil> getUtil();

  // Starts the download, after the prompt for music and video unless on
  // mobile data.
  void downloadRobotFile1(store::ConvRecord& record);
  // Starts it at once: the record is marked downloading (flag 3) and joins
  // the list. Nothing for a record without URL or path, or a URL that is
  // not http or https.
  void downloadRobotFile2(store::ConvRecord& record);
  // The prompt's answer: button 1 of tag 100 downloads the chat's shown
  // record with the prompt's id; anything else does nothing.
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

  bool isRecordInDownloadList(const store::ConvRecord& record) const;
  // Cancels the record's download (its transfer too, when no other listed
  // record shares it) and unlists it; nothing when it is not listed.
  void removeRecordFromDownloadList(const store::ConvRecord& record);
  // isDownLoading, download_flag and downloadRequest of the listed record
  // with that id copied onto `record`; nothing when none is listed.
  void setDownloadPropertyOfRecord(store::ConvRecord& record) const;

  // The listed records, oldest first.
  std::vector<std::shared_ptr<store::ConvRecord>> downloadRecordList() const;

  // The client downloads use (null: the shared one).
  void setHttpClient(platform::HttpClient* client) { http_ = client; }
  // Forgets the list, cancelling its transfers (tests).
  void resetForTesting();

 private:
  struct Transfer;
  struct Entry {
    std::shared_ptr<store::ConvRecord> record;
    std::shared_ptr<Transfer> transfer;
  };

  void finished(const std::shared_ptr<Transfer>& transfer, const platform::HttpResponse& response);
  void announce(const std::shared_ptr<Transfer>& transfer, int cmdId);
  void showPrompt(const store::ConvRecord& record);
  const Entry* findEntry(std::int32_t msgId) const;

  std::vector<Entry> list_;
  platform::HttpClient* http_ = nullptr;
};

// Fills the chat's slots: the cells' robot file downloads and where robot
// files lie. Idempotent; installRobotScreens calls it.
void installRobotFileDownloads();

}  // namespace broadcast
