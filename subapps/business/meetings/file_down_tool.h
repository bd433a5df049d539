// FileDownTool: resumable downloads of meeting files into "meetingFiles"
// (naming: meeting_files.h; which answers may be written: meeting_download.h;
// the transfer itself, one per URL, on the "meetingFiles" queue:
// meeting_transfer.h).
//
// A second start for a URL already on its way (another row, a reopened
// screen) joins the running transfer instead of sending a second GET.
// Pausing cancels by URL, so one meeting's row 0 never stops another
// meeting's file. The callbacks run on the transfers' queue, off the main
// thread: a screen hands its part to the main thread. Cancelling fires no
// callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/queue.h"
#include "platform/value.h"

namespace meetings {

class FileDownTool : public std::enable_shared_from_this<FileDownTool> {
 public:
  using ProgressBlock = std::function<void(std::int64_t tag, std::int64_t downloaded, std::int64_t total)>;
  using TagBlock = std::function<void(std::int64_t tag)>;

  // Restored from the folder: new, partial (the progress file's sizes) or
  // already complete. Use initWithUrl (the object must be shared).
  static std::shared_ptr<FileDownTool> initWithUrl(std::string url, ProgressBlock updateProgressBlock,
                                                   TagBlock downloadCompleteBlock, TagBlock downloadFaildBlock);
  ~FileDownTool();

  std::int64_t tag = 0;

  // Starts the transfer, or joins the URL's running one. A complete file,
  // a non-http(s) address or no folder: nothing is sent (the last two fail).
  void startDownload();
  // Stops the URL's transfer; no callback fires.
  void cancel();

  const std::string& fileUrl() const { return fileUrl_; }
  std::int64_t downSize() const { return downSize_; }
  std::int64_t totalSize() const { return totalSize_; }
  bool isComplete() const { return complete_; }

  static std::shared_ptr<platform::DispatchQueue> sharedOperationQueue();
  static std::string getMD5Str(const std::string& text);
  // Whether the folder holds an entry whose name contains the text.
  static bool fileExistsWithFileName(const std::string& name);
  // The URL's data file (its base name, with or without an extension), by
  // exact name; none when there is none.
  static std::optional<std::string> getFilePath(const std::string& url);
  // {"state": "1" none, "2" partial, "0" complete; "downloadSize"}.
  static platform::Dictionary getFileState(const std::string& url);
  // True when the data file was removed or there was none.
  static bool deleteFileWithUrl(const std::string& url);
  static void cancelDownloadWithUrl(const std::string& url);
  // Every running transfer one of whose callers has the tag.
  static void cancelDownloadWithIndex(std::int64_t tag);
  static bool isDownloading(const std::string& url);
  // The client transfers use (the shared one unless a test sets another).
  static void setHttpClient(platform::HttpClient* client);

 private:
  FileDownTool() = default;

  std::string fileUrl_;
  std::string fileName_;
  ProgressBlock progress_;
  TagBlock complete_block_;
  TagBlock failed_;
  std::int64_t totalSize_ = 0;
  std::int64_t downSize_ = 0;
  bool complete_ = false;
};

}  // namespace meetings
