/*
 * Streams downloads into data files that can be resumed, with one transfer per key. start() adds
 * the caller to a running transfer, or makes a new one and gives the HTTP client four callbacks,
 * which keep the transfer alive and run on the serial queue. There onHeaders opens the file,
 * onData writes and reports, and onFinish or onFailure concludes. Success, failure and cancelling
 * all go through end(), which saves the resume point, closes the file and leaves the registry.
 * Where both locks are needed, the registry's is taken before the transfer's; listeners are called
 * with neither held.
 */
#include "subapps/business/meetings/meeting_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <vector>

#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "subapps/business/meetings/meeting_download.h"

namespace meetings {

namespace {

// How far the data may run ahead of the resume point on disk.
constexpr std::int64_t kProgressStep = 1 << 20;

}  // namespace

// The whole text must be a number that fits 64 bits: "1024" gives 1024, while "1024 bytes", an
// empty value or an overflowing one gives no length, as a missing header does.
std::optional<std::int64_t> contentLengthOf(const platform::HttpResponse& head) {
  const auto text = head.headers.get("Content-Length");
  if (!text) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return n;
}

namespace {

// pwrite may take less than asked, so the loop moves on by what was written: of 100 bytes at
// offset 500, a write of 60 leaves 40 for offset 560. An interrupted call is repeated; another
// error, or a write of nothing, gives false.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

class MeetingTransfer : public std::enable_shared_from_this<MeetingTransfer> {
 public:
  using Listener = MeetingTransfers::Listener;

  MeetingTransfer(MeetingTransfers& owner, std::string key, MeetingTransfers::Decide decide)
      : owner_(owner), key_(std::move(key)), decide_(std::move(decide)) {}

  void add(Listener listener) {
    std::lock_guard<std::mutex> lock(mu_);
    listeners_.push_back(std::move(listener));
  }
  bool hasTag(std::int64_t tag) {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& l : listeners_) {
      if (l.tag == tag) return true;
    }
    return false;
  }
  void setTask(std::shared_ptr<platform::HttpTask> task) {
    std::lock_guard<std::mutex> lock(mu_);
    task_ = std::move(task);
  }

  void onHeaders(const platform::HttpResponse& head);
  void onData(const platform::Data& chunk);
  void onFinish();
  void onFailure(const platform::HttpResponse& response);
  // From any thread: stops the exchange; the file is closed on the queue.
  void cancel();

 private:
  // A copy, so that callbacks run without mu_: one that joins or cancels this transfer would
  // otherwise lock the same mutex again.
  std::vector<Listener> snapshot() {
    std::lock_guard<std::mutex> lock(mu_);
    return listeners_;
  }
  // The resume point on disk never runs ahead of the data written; it is
  // kept within kProgressStep of it, and exact when the transfer stops.
  void saveProgress(bool now) {
    // From a save at 0, two chunks of 400,000 bytes are only counted; the third brings the lead to
    // 1,200,000, past 1,048,576, and is saved. A failed save leaves savedSize_ alone, so the next
    // chunk tries again.
    if (progressPath_.empty() || (!now && downSize_ - savedSize_ < kProgressStep)) return;
    if (writeDownloadProgress(progressPath_, {downSize_, totalSize_}).isOk()) savedSize_ = downSize_;
  }
  void stop();
  void end();
  void fail(const std::string& why);

  MeetingTransfers& owner_;
  const std::string key_;
  const MeetingTransfers::Decide decide_;
  std::mutex mu_;  // listeners and task
  std::vector<Listener> listeners_;
  std::shared_ptr<platform::HttpTask> task_;
  std::atomic<bool> cancelled_{false};

  // Touched only by the transfer's events, one at a time on the queue.
  std::int64_t downSize_ = 0;
  std::int64_t totalSize_ = 0;
  platform::UniqueFd fd_;
  std::string progressPath_;
  std::int64_t savedSize_ = 0;
  bool ended_ = false;
};

void MeetingTransfer::end() {
  ended_ = true;
  // The descriptor test keeps a transfer that could not open its partial file from overwriting the
  // saved resume point with 0 of 0.
  if (fd_.get() >= 0) saveProgress(true);
  fd_.reset();
  owner_.forget(key_, this);
}

void MeetingTransfer::stop() {
  std::shared_ptr<platform::HttpTask> running;
  {
    std::lock_guard<std::mutex> lock(mu_);
    running = task_;
  }
  if (running) running->cancel();
}

// end() runs before stop(), so a failure event that the stopped exchange still delivers finds
// ended_ set and returns: listeners hear one failure, not two.
void MeetingTransfer::fail(const std::string& why) {
  foundation::LogUtil::debug("meeting file " + key_ + ": " + why);
  end();
  stop();
  if (cancelled_) return;
  for (const auto& l : snapshot()) {
    if (l.failed) l.failed(l.tag);
  }
}

void MeetingTransfer::cancel() {
  cancelled_ = true;
  stop();
  // An event already on the queue may still be writing: the file is closed
  // and the resume point made exact after it, on the queue the events use.
  auto self = shared_from_this();
  // The block holds its own reference, because MeetingTransfers::cancel has already dropped the
  // registry's. A transfer that ended in the meantime has ended_ set and is left alone.
  owner_.queue()->async([self] {
    if (!self->ended_) self->end();
  });
}

void MeetingTransfer::onHeaders(const platform::HttpResponse& head) {
  if (ended_) return;
  auto target = decide_(head);
  if (!target.ok()) return fail(target.status().message());
  progressPath_ = target->progressPath;
  if (!target->fresh) {
    fd_ = platform::UniqueFd(::open(target->dataPath.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd_.get() < 0) return fail("cannot open the partial file");
    // Without O_TRUNC the bytes already there survive, and both counters start at the offset:
    // resuming 1,000 bytes at 400 writes the next chunk at 400 and reports 400 plus its size.
    downSize_ = savedSize_ = target->offset;
    totalSize_ = target->total;
    return;
  }
  fd_ = platform::UniqueFd(::open(target->dataPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  // ftruncate gives the file its full length at once, so its size says nothing about how much has
  // arrived; the progress file has to.
  if (fd_.get() < 0 || ::ftruncate(fd_.get(), target->total) != 0) return fail("cannot create the data file");
  downSize_ = savedSize_ = 0;
  totalSize_ = target->total;
  if (!writeDownloadProgress(progressPath_, {0, totalSize_}).isOk()) return fail("cannot write the progress file");
}

void MeetingTransfer::onData(const platform::Data& chunk) {
  if (ended_ || fd_.get() < 0 || chunk.empty()) return;
  // Checked before writing, so nothing lands past the end: at 900 of 1,000, a chunk of 200 fails
  // as a whole and the resume point stays 900.
  if (downSize_ + static_cast<std::int64_t>(chunk.size()) > totalSize_) return fail("more bytes than announced");
  if (!writeAll(fd_.get(), chunk.data(), chunk.size(), downSize_)) return fail("write failed");
  downSize_ += static_cast<std::int64_t>(chunk.size());
  saveProgress(false);
  for (const auto& l : snapshot()) {
    if (l.progress) l.progress(l.tag, downSize_, totalSize_);
  }
}

void MeetingTransfer::onFinish() {
  if (ended_) return;
  if (fd_.get() < 0) return fail("finished without a file");
  if (downSize_ != totalSize_) return fail("the answer ended early");
  // end() must come before the removal, since it writes the progress file once more; the other way
  // round, a finished download would keep one.
  end();
  (void)platform::removeItem(progressPath_);
  foundation::LogUtil::debug(std::to_string(downSize_) + "," + std::to_string(totalSize_));
  if (cancelled_) return;
  for (const auto& l : snapshot()) {
    if (l.complete) l.complete(l.tag);
  }
}

void MeetingTransfer::onFailure(const platform::HttpResponse& response) {
  if (ended_) return;
  fail(std::string("transfer failed: ") + platform::httpErrorName(response.error));
}

// ---- MeetingTransfers ----

MeetingTransfers::MeetingTransfers(const char* queueName) : queue_(platform::makeSerialQueue(queueName)) {}

void MeetingTransfers::start(const std::string& key, platform::HttpRequest request, Decide decide, Listener listener,
                             platform::HttpClient& client) {
  std::shared_ptr<MeetingTransfer> transfer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto& slot = running_[key];
    if (slot) {
      // The file is already on its way: this caller hears the same transfer.
      slot->add(std::move(listener));
      return;
    }
    slot = std::make_shared<MeetingTransfer>(*this, key, std::move(decide));
    transfer = slot;
    transfer->add(std::move(listener));
  }
  request.streamBody = true;
  platform::HttpCallbacks callbacks;
  callbacks.onResponseHeaders = [transfer](const platform::HttpResponse& head) { transfer->onHeaders(head); };
  callbacks.onData = [transfer](const platform::Data& chunk) { transfer->onData(chunk); };
  callbacks.onFinish = [transfer](const platform::HttpResponse&) { transfer->onFinish(); };
  callbacks.onFailure = [transfer](const platform::HttpResponse& r) { transfer->onFailure(r); };
  transfer->setTask(client.start(std::move(request), std::move(callbacks), queue_));
}

// A cancelled key may have been started again before the old transfer's end() gets here; the
// pointer test keeps that late call from dropping the new transfer.
void MeetingTransfers::forget(const std::string& key, const MeetingTransfer* transfer) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = running_.find(key);
  if (it != running_.end() && it->second.get() == transfer) running_.erase(it);
}

void MeetingTransfers::cancel(const std::string& key) {
  std::shared_ptr<MeetingTransfer> transfer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = running_.find(key);
    if (it == running_.end()) return;
    transfer = it->second;
    running_.erase(it);
  }
  transfer->cancel();
}

void MeetingTransfers::cancelTag(std::int64_t tag) {
  // Keys are gathered first because cancel() locks mu_ itself, which isn't recursive, and erases
  // from the map being walked.
  std::vector<std::string> keys;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [key, transfer] : running_) {
      if (transfer->hasTag(tag)) keys.push_back(key);
    }
  }
  for (const auto& key : keys) cancel(key);
}

bool MeetingTransfers::isRunning(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_.count(key) > 0;
}

}  // namespace meetings
