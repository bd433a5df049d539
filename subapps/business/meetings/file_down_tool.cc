#include "subapps/business/meetings/file_down_tool.h"

#include "foundation/log_util.h"
#include "platform/files.h"
#include "subapps/business/meetings/meeting_download.h"
#include "subapps/business/meetings/meeting_files.h"
#include "subapps/business/meetings/meeting_transfer.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

namespace {

platform::HttpClient* gClient = nullptr;

platform::HttpClient& client() { return gClient ? *gClient : platform::HttpClient::shared(); }

// Leaked like the shared client: transfers may outlive statics.
MeetingTransfers& transfers() {
  static auto* running = new MeetingTransfers("meetingFiles");
  return *running;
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

// Where the answer to a ranged GET from `offset` (of a file of `storedTotal`
// bytes) goes, by decideResponse and the server's file name.
platform::Result<MeetingTransfers::Target> targetOf(const std::string& url, std::int64_t offset,
                                                    std::int64_t storedTotal, const platform::HttpResponse& head) {
  using Target = MeetingTransfers::Target;
  const auto length = contentLengthOf(head);
  const ResponseDecision decision =
      decideResponse(offset, storedTotal, head.status, head.headers.value("Content-Range"), length);
  const auto suggested = suggestedFileName(head.headers.value("Content-Disposition"), url);
  foundation::LogUtil::debug("responseFileName:" + suggested.value_or("(null)") + ",size:" +
                             std::to_string(length.value_or(-1)));
  if (decision.action == ResponseDecision::Action::Fail) {
    return platform::Status::invalidArgument("answer " + std::to_string(head.status) + " refused");
  }
  if (!suggested) return platform::Status::invalidArgument("no file name");
  const std::string folder = meetingFilesFolder();
  (void)platform::createFolder(folder);
  auto progress = meetingProgressFilePath(folder, url);
  if (!progress.ok()) return platform::Status::invalidArgument("no progress path");
  if (decision.action == ResponseDecision::Action::Write && decision.offset > 0) {
    const auto existing = FileDownTool::getFilePath(url);
    if (!existing) return platform::Status::notFound("the partial file is gone");
    return Target{*existing, *progress, decision.offset, decision.total, false};
  }
  // A new file, or a resume the server answered whole: from byte 0.
  if (const auto old = FileDownTool::getFilePath(url)) (void)platform::removeItem(*old);
  auto path = meetingDataFilePath(folder, url, meetingFileExtension(*suggested));
  if (!path.ok()) return platform::Status::invalidArgument("no data path");
  return Target{*path, *progress, 0, decision.total, true};
}

}  // namespace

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

std::shared_ptr<platform::DispatchQueue> FileDownTool::sharedOperationQueue() { return transfers().queue(); }

void FileDownTool::setHttpClient(platform::HttpClient* c) { gClient = c; }

void FileDownTool::startDownload() {
  if (complete_) return;
  MeetingTransfers::Listener listener{tag, progress_, complete_block_, failed_};
  if (!isDownloadableAddress(fileUrl_)) {
    foundation::LogUtil::debug("meeting file: not a web address: " + fileUrl_);
    sharedOperationQueue()->async([listener] {
      if (listener.failed) listener.failed(listener.tag);
    });
    return;
  }
  platform::HttpRequest request;
  request.url = fileUrl_;
  request.headers.set("Range", "bytes=" + std::to_string(downSize_) + "-");
  transfers().start(
      fileUrl_, std::move(request),
      [url = fileUrl_, offset = downSize_, total = totalSize_](const platform::HttpResponse& head) {
        return targetOf(url, offset, total, head);
      },
      std::move(listener), client());
}

void FileDownTool::cancel() { cancelDownloadWithUrl(fileUrl_); }

void FileDownTool::cancelDownloadWithUrl(const std::string& url) { transfers().cancel(url); }

void FileDownTool::cancelDownloadWithIndex(std::int64_t tag) { transfers().cancelTag(tag); }

bool FileDownTool::isDownloading(const std::string& url) { return transfers().isRunning(url); }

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
