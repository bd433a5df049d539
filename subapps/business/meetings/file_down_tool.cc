#include "subapps/business/meetings/file_down_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "subapps/business/meetings/meeting_download.h"
#include "subapps/business/meetings/meeting_files.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

namespace {

platform::HttpClient* gClient = nullptr;

// How far the data may run ahead of the resume point on disk.
constexpr std::int64_t kProgressStep = 1 << 20;

platform::HttpClient& client() { return gClient ? *gClient : platform::HttpClient::shared(); }

std::optional<std::int64_t> headerNumber(const platform::HttpHeaders& headers, std::string_view name) {
  const auto text = headers.get(name);
  if (!text) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return n;
}

// The URL's data file name in the folder: its base name alone, or with an
// extension of letters and digits (never the progress file).
bool isDataFileName(const std::string& entry, const std::string& base) {
  if (entry == base) return true;
  if (entry.size() <= base.size() + 1 || entry.compare(0, base.size(), base) != 0 || entry[base.size()] != '.') {
    return false;
  }
  const std::string ext = entry.substr(base.size() + 1);
  return meetingFileExtension("." + ext) == ext;
}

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

struct FileDownTool::Transfer : std::enable_shared_from_this<Transfer> {
  struct Listener {
    std::int64_t tag;
    ProgressBlock progress;
    TagBlock complete;
    TagBlock failed;
  };

  std::string url;
  std::mutex mu;  // listeners and task
  std::vector<Listener> listeners;
  std::shared_ptr<platform::HttpTask> task;
  std::atomic<bool> cancelled{false};

  // Touched only by the transfer's events, one at a time on the queue.
  std::int64_t downSize = 0;
  std::int64_t totalSize = 0;
  platform::UniqueFd fd;
  std::string progressPath;
  std::int64_t savedSize = 0;  // the resume point on disk
  bool ended = false;

  // The resume point on disk never runs ahead of the data written; it is
  // kept within kProgressStep of it, and exact when the transfer stops.
  void saveProgress(bool now) {
    if (progressPath.empty() || (!now && downSize - savedSize < kProgressStep)) return;
    if (writeDownloadProgress(progressPath, {downSize, totalSize}).isOk()) savedSize = downSize;
  }

  std::vector<Listener> snapshot() {
    std::lock_guard<std::mutex> lock(mu);
    return listeners;
  }
  bool hasTag(std::int64_t tag) {
    std::lock_guard<std::mutex> lock(mu);
    for (const auto& l : listeners) {
      if (l.tag == tag) return true;
    }
    return false;
  }

  void onHeaders(const platform::HttpResponse& head);
  void onData(const platform::Data& chunk);
  void onFinish(const platform::HttpResponse& response);
  void onFailure(const platform::HttpResponse& response);
  void fail(const std::string& why);
  void end();
  void stop();
};

namespace {

std::mutex& registryMutex() {
  static std::mutex mu;
  return mu;
}
std::map<std::string, std::shared_ptr<FileDownTool::Transfer>>& registry() {
  static std::map<std::string, std::shared_ptr<FileDownTool::Transfer>> transfers;
  return transfers;
}

}  // namespace

void FileDownTool::Transfer::end() {
  ended = true;
  if (fd.get() >= 0) saveProgress(true);
  fd.reset();
  std::lock_guard<std::mutex> lock(registryMutex());
  auto it = registry().find(url);
  if (it != registry().end() && it->second.get() == this) registry().erase(it);
}

void FileDownTool::Transfer::stop() {
  std::shared_ptr<platform::HttpTask> running;
  {
    std::lock_guard<std::mutex> lock(mu);
    running = task;
  }
  if (running) running->cancel();
}

void FileDownTool::Transfer::fail(const std::string& why) {
  foundation::LogUtil::debug("meeting file " + url + ": " + why);
  end();
  stop();
  if (cancelled) return;
  for (const auto& l : snapshot()) {
    if (l.failed) l.failed(l.tag);
  }
}

void FileDownTool::Transfer::onHeaders(const platform::HttpResponse& head) {
  if (ended) return;
  const auto length = headerNumber(head.headers, "Content-Length");
  const ResponseDecision decision =
      decideResponse(downSize, totalSize, head.status, head.headers.value("Content-Range"), length);
  const auto suggested = suggestedFileName(head.headers.value("Content-Disposition"), url);
  foundation::LogUtil::debug("responseFileName:" + suggested.value_or("(null)") + ",size:" +
                             std::to_string(length.value_or(-1)));
  if (decision.action == ResponseDecision::Action::Fail) return fail("answer " + std::to_string(head.status) + " refused");
  if (!suggested) return fail("no file name");
  const std::string folder = meetingFilesFolder();
  (void)platform::createFolder(folder);
  auto progress = meetingProgressFilePath(folder, url);
  if (!progress.ok()) return fail("no progress path");
  progressPath = *progress;
  if (decision.action == ResponseDecision::Action::Write && decision.offset > 0) {
    const auto existing = FileDownTool::getFilePath(url);
    if (!existing) return fail("the partial file is gone");
    fd = platform::UniqueFd(::open(existing->c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail("cannot open the partial file");
    savedSize = downSize;
    return;
  }
  // A new file, or a resume the server answered whole: from byte 0.
  if (const auto old = FileDownTool::getFilePath(url)) (void)platform::removeItem(*old);
  auto path = meetingDataFilePath(folder, url, meetingFileExtension(*suggested));
  if (!path.ok()) return fail("no data path");
  fd = platform::UniqueFd(::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0 || ::ftruncate(fd.get(), decision.total) != 0) return fail("cannot create the data file");
  downSize = 0;
  totalSize = decision.total;
  if (!writeDownloadProgress(progressPath, {0, totalSize}).isOk()) return fail("cannot write the progress file");
  savedSize = 0;
}

void FileDownTool::Transfer::onData(const platform::Data& chunk) {
  if (ended || fd.get() < 0 || chunk.empty()) return;
  if (downSize + static_cast<std::int64_t>(chunk.size()) > totalSize) return fail("more bytes than announced");
  if (!writeAll(fd.get(), chunk.data(), chunk.size(), downSize)) return fail("write failed");
  downSize += static_cast<std::int64_t>(chunk.size());
  saveProgress(false);
  for (const auto& l : snapshot()) {
    if (l.progress) l.progress(l.tag, downSize, totalSize);
  }
}

void FileDownTool::Transfer::onFinish(const platform::HttpResponse&) {
  if (ended) return;
  if (fd.get() < 0) return fail("finished without a file");
  if (downSize != totalSize) return fail("the answer ended early");
  end();
  (void)platform::removeItem(progressPath);
  foundation::LogUtil::debug(std::to_string(downSize) + "," + std::to_string(totalSize));
  if (cancelled) return;
  for (const auto& l : snapshot()) {
    if (l.complete) l.complete(l.tag);
  }
}

void FileDownTool::Transfer::onFailure(const platform::HttpResponse& response) {
  if (ended) return;
  fail(std::string("transfer failed: ") + platform::httpErrorName(response.error));
}

// ---- FileDownTool ----

std::shared_ptr<FileDownTool> FileDownTool::initWithUrl(std::string url, ProgressBlock updateProgressBlock,
                                                        TagBlock downloadCompleteBlock, TagBlock downloadFaildBlock) {
  std::shared_ptr<FileDownTool> tool(new FileDownTool());
  tool->fileUrl_ = std::move(url);
  tool->progress_ = std::move(updateProgressBlock);
  tool->complete_block_ = std::move(downloadCompleteBlock);
  tool->failed_ = std::move(downloadFaildBlock);
  (void)platform::createFolder(meetingFilesFolder());
  tool->fileName_ = getMD5Str(tool->fileUrl_);
  const Dictionary state = getFileState(tool->fileUrl_);
  if (state.stringForKey("state") == "2") {
    if (auto progress = meetingProgressFilePath(meetingFilesFolder(), tool->fileUrl_); progress.ok()) {
      if (auto sizes = readDownloadProgress(*progress); sizes.ok()) {
        tool->downSize_ = sizes->downloadSize;
        tool->totalSize_ = sizes->totalSize;
      }
    }
  }
  tool->complete_ = state.stringForKey("state") == "0";
  return tool;
}

FileDownTool::~FileDownTool() = default;

std::shared_ptr<platform::DispatchQueue> FileDownTool::sharedOperationQueue() {
  static std::shared_ptr<platform::DispatchQueue> queue = platform::makeSerialQueue("meetingFiles");
  return queue;
}

void FileDownTool::setHttpClient(platform::HttpClient* c) { gClient = c; }

void FileDownTool::startDownload() {
  if (complete_) return;
  Transfer::Listener listener{tag, progress_, complete_block_, failed_};
  if (!isDownloadableAddress(fileUrl_)) {
    foundation::LogUtil::debug("meeting file: not a web address: " + fileUrl_);
    sharedOperationQueue()->async([listener] {
      if (listener.failed) listener.failed(listener.tag);
    });
    return;
  }
  std::shared_ptr<Transfer> transfer;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& slot = registry()[fileUrl_];
    if (slot) {
      // The file is already on its way: this caller hears the same transfer.
      std::lock_guard<std::mutex> inner(slot->mu);
      slot->listeners.push_back(std::move(listener));
      return;
    }
    slot = std::make_shared<Transfer>();
    transfer = slot;
    transfer->url = fileUrl_;
    transfer->downSize = downSize_;
    transfer->totalSize = totalSize_;
    transfer->listeners.push_back(std::move(listener));
  }
  platform::HttpRequest request;
  request.url = fileUrl_;
  request.headers.set("Range", "bytes=" + std::to_string(downSize_) + "-");
  request.streamBody = true;
  platform::HttpCallbacks callbacks;
  callbacks.onResponseHeaders = [transfer](const platform::HttpResponse& head) { transfer->onHeaders(head); };
  callbacks.onData = [transfer](const platform::Data& chunk) { transfer->onData(chunk); };
  callbacks.onFinish = [transfer](const platform::HttpResponse& r) { transfer->onFinish(r); };
  callbacks.onFailure = [transfer](const platform::HttpResponse& r) { transfer->onFailure(r); };
  auto task = client().start(std::move(request), std::move(callbacks), sharedOperationQueue());
  std::lock_guard<std::mutex> lock(transfer->mu);
  transfer->task = std::move(task);
}

void FileDownTool::cancel() { cancelDownloadWithUrl(fileUrl_); }

void FileDownTool::cancelDownloadWithUrl(const std::string& url) {
  std::shared_ptr<Transfer> transfer;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto it = registry().find(url);
    if (it == registry().end()) return;
    transfer = it->second;
    registry().erase(it);
  }
  transfer->cancelled = true;
  transfer->stop();
  // An event already on the queue may still be writing: the file is closed
  // and the resume point made exact after it, on the queue the events use.
  sharedOperationQueue()->async([transfer] {
    if (!transfer->ended) transfer->end();
  });
}

void FileDownTool::cancelDownloadWithIndex(std::int64_t tag) {
  std::vector<std::string> urls;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto& [url, transfer] : registry()) {
      if (transfer->hasTag(tag)) urls.push_back(url);
    }
  }
  for (const auto& url : urls) cancelDownloadWithUrl(url);
}

bool FileDownTool::isDownloading(const std::string& url) {
  std::lock_guard<std::mutex> lock(registryMutex());
  return registry().count(url) > 0;
}

std::string FileDownTool::getMD5Str(const std::string& text) { return meetingFileBaseName(text); }

bool FileDownTool::fileExistsWithFileName(const std::string& name) {
  auto entries = platform::listFolder(meetingFilesFolder());
  if (!entries.ok()) return false;
  for (const auto& entry : *entries) {
    if (entry.find(name) != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> FileDownTool::getFilePath(const std::string& url) {
  const std::string folder = meetingFilesFolder();
  auto entries = platform::listFolder(folder);
  if (!entries.ok()) return std::nullopt;
  const std::string base = meetingFileBaseName(url);
  for (const auto& entry : *entries) {
    if (!isDataFileName(entry, base)) continue;
    if (auto path = platform::safeChild(folder, entry); path.ok()) return *path;
  }
  return std::nullopt;
}

Dictionary FileDownTool::getFileState(const std::string& url) {
  Dictionary state{{"state", Value("1")}, {"downloadSize", Value(0LL)}};
  if (!getFilePath(url)) return state;
  auto progressPath = meetingProgressFilePath(meetingFilesFolder(), url);
  if (progressPath.ok() && platform::pathExists(*progressPath)) {
    auto sizes = readDownloadProgress(*progressPath);
    state.set("state", Value("2"));
    state.set("downloadSize", Value(static_cast<long long>(sizes.ok() ? sizes->downloadSize : 0)));
    return state;
  }
  state.set("state", Value("0"));
  return state;
}

bool FileDownTool::deleteFileWithUrl(const std::string& url) {
  const auto path = getFilePath(url);
  if (!path) return true;
  return platform::removeItem(*path).isOk();
}

}  // namespace meetings
