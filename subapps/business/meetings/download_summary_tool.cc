#include "subapps/business/meetings/download_summary_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/bundle.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/keychain.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "subapps/business/meetings/meeting_download.h"
#include "subapps/business/meetings/meeting_files.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

namespace {

platform::HttpClient* gSummaryClient = nullptr;
platform::HttpClient& summaryClient() { return gSummaryClient ? *gSummaryClient : platform::HttpClient::shared(); }

std::mutex& runningMutex() {
  static std::mutex mu;
  return mu;
}
std::map<DownloadSummaryTool*, std::weak_ptr<DownloadSummaryTool>>& running() {
  static std::map<DownloadSummaryTool*, std::weak_ptr<DownloadSummaryTool>> tools;
  return tools;
}

// A plain file name in the folder: no separator, no "." or "..".
std::optional<std::string> summaryPath(const std::string& name, const char* suffix = "") {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  auto path = platform::safeChild(meetingFilesFolder(), name + suffix);
  if (!path.ok()) return std::nullopt;
  return *path;
}

}  // namespace

std::shared_ptr<DownloadSummaryTool> DownloadSummaryTool::create() {
  return std::shared_ptr<DownloadSummaryTool>(new DownloadSummaryTool());
}

DownloadSummaryTool::~DownloadSummaryTool() {
  std::lock_guard<std::mutex> lock(runningMutex());
  running().erase(this);
}

void DownloadSummaryTool::setHttpClient(platform::HttpClient* client) { gSummaryClient = client; }

std::shared_ptr<platform::DispatchQueue> DownloadSummaryTool::sharedOperationQueue() {
  static std::shared_ptr<platform::DispatchQueue> queue = platform::makeSerialQueue("meetingSummaries");
  return queue;
}

std::optional<std::string> DownloadSummaryTool::getFilePath(const std::string& fileName) {
  return summaryPath(fileName);
}

Dictionary DownloadSummaryTool::getFileState(const std::string& fileName) {
  Dictionary state{{"state", Value("1")}, {"downloadSize", Value(0LL)}};
  const auto data = summaryPath(fileName);
  if (!data || !platform::pathExists(*data)) return state;
  const auto progress = summaryPath(fileName, ".tmp");
  if (progress && platform::pathExists(*progress)) {
    auto sizes = readDownloadProgress(*progress);
    state.set("state", Value("2"));
    state.set("downloadSize", Value(static_cast<long long>(sizes.ok() ? sizes->downloadSize : 0)));
    return state;
  }
  state.set("state", Value("0"));
  return state;
}

bool DownloadSummaryTool::deleteFileWithFileName(const std::string& fileName) {
  const auto path = summaryPath(fileName);
  if (!path || !platform::pathExists(*path)) return true;
  return platform::removeItem(*path).isOk();
}

void DownloadSummaryTool::cancelDownloadWithIndex(std::int64_t tag) {
  std::vector<std::shared_ptr<DownloadSummaryTool>> tools;
  {
    std::lock_guard<std::mutex> lock(runningMutex());
    for (const auto& [raw, weak] : running()) {
      if (auto tool = weak.lock(); tool && tool->tag == tag) tools.push_back(tool);
    }
  }
  for (const auto& tool : tools) tool->cancel();
}

std::optional<std::string> DownloadSummaryTool::dealWithData(const Dictionary& parameters) {
  return business::encodeParams(parameters, business::TransportCodec::standard());
}
std::string DownloadSummaryTool::exchangeDataToString(const platform::Data& data) {
  return business::exchangeDataToString(data);
}
platform::Data DownloadSummaryTool::dataAgain(const std::string& hex) { return business::dataAgain(hex); }
std::optional<platform::Data> DownloadSummaryTool::decodeAndUnpress(const std::string& text) {
  return business::decodeAndUnpress(text, business::TransportCodec::standard());
}
std::optional<platform::Data> DownloadSummaryTool::uncompressZippedData(const platform::Data& data) {
  return business::uncompressZippedData(data);
}
std::string DownloadSummaryTool::URLDecodedString(const std::string& text) {
  auto decoded = platform::percentDecode(text);
  return decoded.ok() ? *decoded : text;
}

platform::Status DownloadSummaryTool::extractIdentity(const platform::Data& pkcs12) {
  auto status = platform::checkPkcs12Identity(pkcs12, foundation::Secrets::get(kSummaryPassphraseSecret));
  if (!status.isOk()) foundation::LogUtil::debug("Failed with error code -25293 (" + status.message() + ")");
  return status;
}

std::string DownloadSummaryTool::deviceUUID() {
  const std::string id = platform::Bundle::main()->infoValue("CFBundleIdentifier").stringValue();
  auto keychain = platform::Keychain::shared();
  if (id.empty() || !keychain) return "";
  auto stored = keychain->copyGenericPassword(id, id);
  if (stored.ok() && !stored.value.empty()) return std::string(stored.value.begin(), stored.value.end());
  const platform::Data bytes = platform::secureRandomBytes(16);
  std::string uuid = platform::hexString(bytes);
  for (char& c : uuid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  uuid = uuid.substr(0, 8) + "-" + uuid.substr(8, 4) + "-" + uuid.substr(12, 4) + "-" + uuid.substr(16, 4) + "-" +
         uuid.substr(20, 12);
  (void)keychain->addGenericPassword(id, id, uuid);
  return uuid;
}

platform::Status DownloadSummaryTool::initFile() {
  (void)platform::createFolder(meetingFilesFolder());
  const auto data = summaryPath(fileName_);
  const auto progress = summaryPath(fileName_, ".tmp");
  if (!data || !progress) return platform::Status::invalidArgument("fileName is no plain file name");
  dataPath_ = *data;
  tempFilePath_ = *progress;
  if (platform::pathExists(dataPath_)) {
    if (platform::pathExists(tempFilePath_)) {
      auto sizes = readDownloadProgress(tempFilePath_);
      downSize_ = sizes.ok() ? sizes->downloadSize : 0;
      isComplete_ = false;
    } else {
      isComplete_ = true;
      return platform::Status();
    }
    fileHandle_ = platform::UniqueFd(::open(dataPath_.c_str(), O_WRONLY | O_CLOEXEC));
  } else {
    fileHandle_ = platform::UniqueFd(::open(dataPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fileHandle_.get() >= 0 && ::ftruncate(fileHandle_.get(), totalSize_) != 0) fileHandle_.reset();
    downSize_ = 0;
    isComplete_ = false;
    if (auto st = writeDownloadProgress(tempFilePath_, {0, totalSize_}); !st.isOk()) return st;
  }
  if (fileHandle_.get() < 0) return platform::Status::ioError("cannot open the data file");
  return platform::Status();
}

platform::Status DownloadSummaryTool::downloadWithParameters(const Dictionary& parameters, TagBlock complete,
                                                             ProgressBlock progress, TagBlock failed) {
  totalSize_ = parameters["totalSize"].longLongValue();
  fileName_ = parameters.stringForKey("fileName");
  if (totalSize_ < 1) return platform::Status::invalidArgument("totalSize below 1");
  if (auto st = initFile(); !st.isOk()) return st;
  complete_ = std::move(complete);
  progress_ = std::move(progress);
  failed_ = std::move(failed);
  if (isComplete_) return platform::Status();
  // The shipped certificate goes to no trust store.
  foundation::LogUtil::debug("meeting summary: the root certificate offer is skipped");
  const auto archivePath = platform::Bundle::main()->pathForResource(kSummaryIdentityResource, kSummaryIdentityType);
  auto archive = archivePath ? platform::readWholeFile(*archivePath) : platform::Result<platform::Data>(
                                                                          platform::Status::notFound("no httpscer.p12"));
  if (!archive.ok()) {
    foundation::LogUtil::debug("meeting summary: no client identity: " + archive.status().message());
    return archive.status();
  }
  if (auto st = extractIdentity(*archive); !st.isOk()) return st;
  // The identity travels over TLS only: the "MEETURL" host, by https.
  const std::string host = platform::UserDefaults::standard()->stringForKey(business::kMeetUrlKey);
  if (host.empty() || !business::isBareHostWithPort(host)) {
    return platform::Status::invalidArgument("no meeting host for a TLS address");
  }
  const auto param = dealWithData(parameters);
  if (!param) return platform::Status::invalidArgument("the parameters do not encode");
  platform::HttpRequest request;
  request.method = "POST";
  request.url = "https://" + host + "/webService/rs/uni/";
  request.timeoutSeconds = 30;
  request.headers.add("range", std::to_string(downSize_));
  request.headers.add("methodveskname", parameters.stringForKey("methodName"));
  request.headers.add("methodveskversion", "4");
  request.headers.add("dataveskparam", *param);
  request.headers.add("Content-Type", "text/html; charset=UTF-8");
  request.userInfo = Value(static_cast<long long>(tag));
  request.clientIdentity = platform::HttpRequest::ClientIdentity{*archive, foundation::Secrets::get(kSummaryPassphraseSecret)};
  auto self = shared_from_this();
  platform::HttpCallbacks callbacks;
  callbacks.onData = [self](const platform::Data& chunk) { self->onData(chunk); };
  callbacks.onFinish = [self](const platform::HttpResponse& r) { self->onEnd(r.status >= 200 && r.status < 300); };
  callbacks.onFailure = [self](const platform::HttpResponse&) { self->onEnd(false); };
  {
    std::lock_guard<std::mutex> lock(runningMutex());
    running()[this] = self;
  }
  task_ = summaryClient().start(std::move(request), std::move(callbacks), sharedOperationQueue());
  return platform::Status();
}

void DownloadSummaryTool::onData(const platform::Data& chunk) {
  if (ended_ || fileHandle_.get() < 0) return;
  if (downSize_ + static_cast<std::int64_t>(chunk.size()) > totalSize_) {
    foundation::LogUtil::debug("meeting summary: more bytes than the file has");
    onEnd(false);
    if (task_) task_->cancel();
    return;
  }
  std::size_t done = 0;
  while (done < chunk.size()) {
    const ssize_t n = ::pwrite(fileHandle_.get(), chunk.data() + done, chunk.size() - done, downSize_ + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      onEnd(false);
      if (task_) task_->cancel();
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  downSize_ += static_cast<std::int64_t>(chunk.size());
  if (progress_) progress_(tag, totalSize_, downSize_);
  foundation::LogUtil::debug(std::to_string(downSize_) + "," + std::to_string(totalSize_));
  (void)writeDownloadProgress(tempFilePath_, {downSize_, totalSize_});
}

void DownloadSummaryTool::onEnd(bool ok) {
  if (ended_) return;
  ended_ = true;
  fileHandle_.reset();
  {
    std::lock_guard<std::mutex> lock(runningMutex());
    running().erase(this);
  }
  if (cancelled_) return;
  if (ok && downSize_ == totalSize_) {
    if (complete_) complete_(tag);
    (void)platform::removeItem(tempFilePath_);
    return;
  }
  if (failed_) failed_(tag);
}

void DownloadSummaryTool::cancel() {
  cancelled_ = true;
  if (task_) task_->cancel();
}

}  // namespace meetings
