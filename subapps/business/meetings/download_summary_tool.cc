#include "subapps/business/meetings/download_summary_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/bundle.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/keychain.h"
#include "platform/unique_fd.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "subapps/business/meetings/meeting_download.h"
#include "subapps/business/meetings/meeting_files.h"
#include "subapps/business/meetings/meeting_transfer.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

namespace {

platform::HttpClient* gSummaryClient = nullptr;
platform::HttpClient& summaryClient() { return gSummaryClient ? *gSummaryClient : platform::HttpClient::shared(); }

// Leaked like the shared client: transfers may outlive statics.
MeetingTransfers& summaryTransfers() {
  static auto* running = new MeetingTransfers("meetingSummaries");
  return *running;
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

DownloadSummaryTool::~DownloadSummaryTool() = default;

void DownloadSummaryTool::setHttpClient(platform::HttpClient* client) { gSummaryClient = client; }

std::shared_ptr<platform::DispatchQueue> DownloadSummaryTool::sharedOperationQueue() {
  return summaryTransfers().queue();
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

void DownloadSummaryTool::cancelDownloadWithIndex(std::int64_t tag) { summaryTransfers().cancelTag(tag); }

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
  isComplete_ = false;
  platform::UniqueFd file;
  if (platform::pathExists(dataPath_)) {
    if (!platform::pathExists(tempFilePath_)) {
      isComplete_ = true;
      return platform::Status();
    }
    auto sizes = readDownloadProgress(tempFilePath_);
    downSize_ = sizes.ok() ? sizes->downloadSize : 0;
    file = platform::UniqueFd(::open(dataPath_.c_str(), O_WRONLY | O_CLOEXEC));
  } else {
    file = platform::UniqueFd(::open(dataPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() >= 0 && ::ftruncate(file.get(), totalSize_) != 0) file.reset();
    downSize_ = 0;
    if (auto st = writeDownloadProgress(tempFilePath_, {0, totalSize_}); !st.isOk()) return st;
  }
  // The transfer opens the file again when the answer comes.
  if (file.get() < 0) return platform::Status::ioError("cannot open the data file");
  return platform::Status();
}

platform::Status DownloadSummaryTool::downloadWithParameters(const Dictionary& parameters, TagBlock complete,
                                                             ProgressBlock progress, TagBlock failed) {
  totalSize_ = parameters["totalSize"].longLongValue();
  fileName_ = parameters.stringForKey("fileName");
  if (totalSize_ < 1) return platform::Status::invalidArgument("totalSize below 1");
  if (auto st = initFile(); !st.isOk()) return st;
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
  MeetingTransfers::Listener listener{tag,
                                      [progress](std::int64_t t, std::int64_t downloaded, std::int64_t total) {
                                        if (progress) progress(t, total, downloaded);
                                      },
                                      std::move(complete), std::move(failed)};
  summaryTransfers().start(
      fileName_, std::move(request),
      [target = MeetingTransfers::Target{dataPath_, tempFilePath_, downSize_, totalSize_, false}](
          const platform::HttpResponse& head) -> platform::Result<MeetingTransfers::Target> {
        if (decideOffsetResponse(target.offset, target.total, head.status, contentLengthOf(head)).action ==
            ResponseDecision::Action::Fail) {
          return platform::Status::invalidArgument("answer " + std::to_string(head.status) + " refused");
        }
        return target;
      },
      std::move(listener), summaryClient());
  return platform::Status();
}

void DownloadSummaryTool::cancel() { summaryTransfers().cancel(fileName_); }

}  // namespace meetings
