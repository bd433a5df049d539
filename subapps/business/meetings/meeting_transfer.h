// One streamed download into a sized data file of "meetingFiles", the one
// path FileDownTool (keyed by URL) and DownloadSummaryTool (keyed by file
// name) write through.
//
// MeetingTransfers holds the running transfer of each key: a second start
// for a key already on its way (another row, a reopened screen) joins it
// with its callbacks instead of sending a second request, and cancelling
// goes by key, or by a caller's tag.
//
// A transfer's events run in order on its registry's serial queue, off the
// main thread, and so do the callbacks. The answer's head decides where
// the body goes (a Target) or fails the transfer before any byte is
// written. Each chunk goes straight to the data file at the resume point;
// a body running past the file's length or ending short fails. The XML
// progress file follows the data within 1 MiB (rewriting it after every
// chunk made a download many times slower) and is exact whenever the
// transfer stops; a finished file's progress file is removed. Cancelling
// fires no callback; the file is closed on the queue, after any chunk
// already being written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/queue.h"
#include "platform/status.h"

namespace meetings {

class MeetingTransfer;

class MeetingTransfers {
 public:
  using ProgressBlock = std::function<void(std::int64_t tag, std::int64_t downloaded, std::int64_t total)>;
  using TagBlock = std::function<void(std::int64_t tag)>;
  struct Listener {
    std::int64_t tag = 0;
    ProgressBlock progress;
    TagBlock complete;
    TagBlock failed;
  };
  // Where an answer's body goes: the data file, opened at `offset`, or made
  // anew (sized `total`, its progress file written) when `fresh`.
  struct Target {
    std::string dataPath;
    std::string progressPath;
    std::int64_t offset = 0;
    std::int64_t total = 0;
    bool fresh = false;
  };
  // The head's verdict: the target (the callback may first clear a file the
  // answer replaces), or why the answer is refused.
  using Decide = std::function<platform::Result<Target>(const platform::HttpResponse& head)>;

  explicit MeetingTransfers(const char* queueName);
  MeetingTransfers(const MeetingTransfers&) = delete;
  MeetingTransfers& operator=(const MeetingTransfers&) = delete;

  // Joins the running transfer of `key`, or sends `request` (its body
  // streamed) through `client`; `decide` judges its head.
  void start(const std::string& key, platform::HttpRequest request, Decide decide, Listener listener,
             platform::HttpClient& client);
  void cancel(const std::string& key);
  // Every running transfer one of whose callers has the tag.
  void cancelTag(std::int64_t tag);
  bool isRunning(const std::string& key) const;
  const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

 private:
  friend class MeetingTransfer;
  void forget(const std::string& key, const MeetingTransfer* transfer);

  std::shared_ptr<platform::DispatchQueue> queue_;
  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<MeetingTransfer>> running_;
};

// The head's Content-Length, when it is a plain number.
std::optional<std::int64_t> contentLengthOf(const platform::HttpResponse& head);

}  // namespace meetings
