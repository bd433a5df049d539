#include "files/cloud_file_util.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "connection/conn.h"
#include "files/cloud_file_doa.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "foundation/folder_layout.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/url.h"
#include "store/conv_record.h"

namespace files {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kCloudOauthPath[] = "/cloud/oauth";
constexpr char kCloudCallbackPath[] = "/cloud/callback";
constexpr char kCloudUploading[] = "上传中";
constexpr char kCloudSaved[] = "上传成功";
constexpr char kCloudSaveFailed[] = "上传失败，请重试";
constexpr char kCloudPleaseWait[] = "请稍后";
constexpr char kCloudNullToken[] = "null";
constexpr char kCloudFilePart[] = "file";
constexpr int kCloudUploadMethod = 2;

struct CloudGatewaySlot {
  std::mutex mu;
  std::function<CloudGateway()> source;
};

CloudGatewaySlot& cloudGatewaySlot() {
  static auto* slot = new CloudGatewaySlot();
  return *slot;
}

void cloudLog(const std::string& line) { foundation::LogUtil::debug("CloudFileUtil::" + line); }

std::string cloudTrimmedAddress(const std::string& address) {
  std::string a = address;
  while (!a.empty() && a.back() == '/') a.pop_back();
  return a;
}

// The answer as it may be logged: a token other than "null" is hidden.
std::string cloudRedactedAnswer(Dictionary answer) {
  if (answer.contains("token") && answer.stringForKey("token") != kCloudNullToken) answer.set("token", "***");
  auto text = platform::writeJson(Value(std::move(answer)));
  return text.ok() ? *text : std::string("(unprintable)");
}

void cloudSaveFailed() {
  foundation::UserTipsUtil::hideLoadingView();
  foundation::UserTipsUtil::showAlert(kCloudSaveFailed);
}

// The gateway's answer to a save.
void cloudSaveAnswered(const platform::HttpResponse& response, const std::string& fileToken) {
  std::optional<Dictionary> answer;
  if (response.ok() && response.status == 200) {
    auto json = platform::parseJson(response.bodyText());
    if (json.ok() && json->isDictionary()) answer = json->dictionary();
  }
  const std::string fileId = answer ? (*answer)["file_id"].stringValue() : std::string();
  if (!answer || (*answer)["errcode"].stringValue() != "0" || fileId.empty()) {
    cloudLog(platform::format("startUpFileRequestWithUrl the save failed: status %d %@",
                              {response.status, response.ok() ? std::string("answered") : response.errorMessage}));
    cloudSaveFailed();
    return;
  }
  if (!CloudFileDOA::getDatabase().addCloudFile(Dictionary{{"file_token", fileToken}, {"file_id", fileId}})) {
    cloudLog("startUpFileRequestWithUrl the saved file could not be recorded");
  }
  foundation::UserTipsUtil::hideLoadingView();
  foundation::UserTipsUtil::showAlert(kCloudSaved);
}

}  // namespace

// ---- settings ----

bool CloudGateway::configured() const {
  if (signingKey.empty()) return false;
  auto url = platform::parseUrl(address);
  if (!url.ok() || url->host.empty() || url->query || (url->path != "" && url->path != "/")) return false;
  return url->scheme == "http" || url->scheme == "https";
}

std::string CloudGateway::oauthAddress() const { return cloudTrimmedAddress(address) + kCloudOauthPath; }
std::string CloudGateway::callbackAddress() const { return cloudTrimmedAddress(address) + kCloudCallbackPath; }

void CloudFileUtil::setGatewaySource(std::function<CloudGateway()> source) {
  CloudGatewaySlot& slot = cloudGatewaySlot();
  std::lock_guard<std::mutex> lock(slot.mu);
  slot.source = std::move(source);
}

CloudGateway CloudFileUtil::gateway() {
  std::function<CloudGateway()> source;
  {
    CloudGatewaySlot& slot = cloudGatewaySlot();
    std::lock_guard<std::mutex> lock(slot.mu);
    source = slot.source;
  }
  return source ? source() : CloudGateway{};
}

// ---- requests ----

CloudStamp CloudFileUtil::freshStamp() {
  return {foundation::StringUtil::getRandomString(),
          platform::DateFormatter("yyyyMMddHHmmss", "en_US_POSIX").format(platform::wallNow())};
}

std::string CloudFileUtil::signatureText(const Dictionary& fields, std::string_view key) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [name, value] : fields) {
    if (name != "sign") pairs.emplace_back(name, value.stringValue());
  }
  std::sort(pairs.begin(), pairs.end());
  std::string text;
  for (const auto& [name, value] : pairs) text += name + "=" + value + "&";
  return text + "key=" + std::string(key);
}

Dictionary CloudFileUtil::signedRequest(std::string_view action, const Dictionary& own, const CloudStamp& stamp,
                                        const std::string& userId, std::string_view key) {
  Dictionary fields{{"action", std::string(action)}};
  for (const auto& [name, value] : own) fields.set(name, value);
  fields.set("user_id", userId);
  fields.set("nonce_str", stamp.nonce);
  fields.set("timestamp", stamp.timestamp);
  fields.set("sign", md5(signatureText(fields, key)));
  return fields;
}

Dictionary CloudFileUtil::request(std::string_view action, const Dictionary& own, const CloudStamp& stamp) {
  return signedRequest(action, own, stamp, connection::conn::getConn().userId.get(), gateway().signingKey);
}

std::string CloudFileUtil::jsonTurnBase64(const Dictionary& fields) {
  auto json = platform::writeJson(Value(fields));
  if (!json.ok()) {
    cloudLog("jsonTurnBase64 " + json.status().message());
    return "";
  }
  return platform::base64Encode(platform::ByteView(*json));
}

std::string CloudFileUtil::md5(std::string_view text) { return foundation::StringUtil::getMD5Str(text); }

std::string CloudFileUtil::stateAddress(const std::string& address, const std::string& code) {
  return address + "?state=" + platform::percentEscape(code, platform::PercentSet::Component);
}

std::optional<Dictionary> CloudFileUtil::getHtmlText(const std::string& address) {
  platform::HttpRequest req;
  req.url = address;
  req.timeoutSeconds = FileAssistantConn::requestTimeout();
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(req);
  if (!response.ok() || response.status != 200) {
    cloudLog(platform::format("getHtmlText no answer: status %d %@", {response.status, response.errorMessage}));
    return std::nullopt;
  }
  auto json = platform::parseJson(response.bodyText());
  if (!json.ok() || !json->isDictionary()) return std::nullopt;
  return json->dictionary();
}

// ---- saving ----

void CloudFileUtil::savedTocloud(const std::shared_ptr<store::ConvRecord>& record, PageOpener openPage) {
  const CloudGateway gw = gateway();
  if (!gw.configured()) {
    cloudLog("savedTocloud no cloud gateway in this deployment");
    return;
  }
  const std::string loginToken = foundation::UserDefaults::getLoginToken();
  auto queue = platform::makeSerialQueue("Logic");
  queue->async([record, openPage = std::move(openPage), gw, loginToken] {
    const CloudStamp stamp = freshStamp();
    const std::string code = jsonTurnBase64(signedRequest(kCloudActionGetToken, {{"custom_token", loginToken}}, stamp,
                                                          connection::conn::getConn().userId.get(), gw.signingKey));
    const std::optional<Dictionary> answer = getHtmlText(stateAddress(gw.oauthAddress(), code));
    cloudLog(platform::format("%s 查询token返回== %@",
                              {"savedTocloud", answer ? cloudRedactedAnswer(*answer) : std::string("(null)")}));
    if (!answer || (*answer)["errcode"].stringValue() != "0") return;
    const bool authorised = (*answer)["token"].stringValue() != kCloudNullToken;
    platform::mainQueue().async([record, openPage, gw, loginToken, stamp, authorised] {
      if (!authorised) {
        const Dictionary oauth =
            request(kCloudActionOauth, {{"custom_token", loginToken}, {"backurl", gw.callbackAddress()}}, stamp);
        if (openPage) openPage(stateAddress(gw.oauthAddress(), jsonTurnBase64(oauth)));
        return;
      }
      foundation::UserTipsUtil::showLoadingView(kCloudUploading);
      if (record && record->msg_body == kCloudFromOtherAppBody) {
        cloudFileUpload(record);
      } else {
        internalCloudFileUpload(record);
      }
    });
  });
}

CloudFileUtil::PageOpener CloudFileUtil::pageOpenerOn(const std::shared_ptr<platform::ui::ViewController>& screen) {
  // The agent web screen: its page of the gateway's callback address closes it again.
  static constexpr char kCloudPageScreen[] = "AgentListViewController";
  return [weak = std::weak_ptr<platform::ui::ViewController>(screen)](const std::string& address) {
    auto owner = weak.lock();
    auto* nav = owner ? owner->navigationController() : nullptr;
    auto page = platform::ui::makeScreen(kCloudPageScreen);
    auto* receiver = dynamic_cast<platform::ui::OpenArgumentsReceiver*>(page.get());
    if (!nav || !receiver || !receiver->setOpenArguments(platform::Dictionary{{"urlstr", address}}).isOk()) {
      cloudLog("pageOpenerOn the authorisation page cannot be shown");
      return;
    }
    nav->pushViewController(page, true);
  };
}

void CloudFileUtil::internalCloudFileUpload(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record) {
    cloudSaveFailed();
    return;
  }
  const Dictionary fields =
      request(kCloudActionSaveAs, {{"filename", record->file_name}, {"token", record->msg_body}}, freshStamp());
  startUpFileRequestWithUrl(gateway().oauthAddress(), {{"state", jsonTurnBase64(fields)}}, "", "",
                            record->msg_body, record);
}

void CloudFileUtil::cloudFileUpload(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record) {
    cloudSaveFailed();
    return;
  }
  const Dictionary fields = request(kCloudActionUploadFile, {{"method", kCloudUploadMethod}}, freshStamp());
  // The file lies in the received-files folder under its stored name; a
  // name that would leave the folder is refused.
  auto name = FileAssistantConn::storedFileNameOf(record->file_name, record->msg_body);
  auto path = name.ok() ? platform::safeChild(foundation::StringUtil::newRcvFilePath(), *name)
                        : platform::Result<std::string>(name.status());
  if (!path.ok()) {
    cloudLog("cloudFileUpload " + path.status().message());
    cloudSaveFailed();
    return;
  }
  startUpFileRequestWithUrl(gateway().oauthAddress(), {{"state", jsonTurnBase64(fields)}}, record->file_name, *path,
                            record->msg_body, record);
}

void CloudFileUtil::startUpFileRequestWithUrl(const std::string& url, const Dictionary& parameters,
                                              const std::string& fileName, const std::string& filePath,
                                              const std::string& fileToken,
                                              const std::shared_ptr<store::ConvRecord>& record) {
  const std::string code = parameters.stringForKey("state");
  if (!record || code.empty()) {
    cloudSaveFailed();
    return;
  }
  platform::HttpRequest req;
  req.url = stateAddress(url, code);
  req.timeoutSeconds = FileAssistantConn::requestTimeout();
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  if (!filePath.empty()) {
    // The content, not the bytes at rest (an envelope while encryption is on).
    const std::optional<platform::Data> content = EncryptFileManege::getDataWithPath(filePath);
    if (!content) {
      cloudLog("startUpFileRequestWithUrl the file to upload cannot be read");
      cloudSaveFailed();
      return;
    }
    req.method = "POST";
    req.body = platform::HttpBody::multipart(
        {platform::FormPart{kCloudFilePart, fileName, "application/octet-stream", *content}});
  }
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [fileToken](const platform::HttpResponse& r) { cloudSaveAnswered(r, fileToken); };
  callbacks.onFailure = [fileToken](const platform::HttpResponse& r) { cloudSaveAnswered(r, fileToken); };
  platform::HttpClient::shared().start(std::move(req), std::move(callbacks));
}

// ---- opening ----

std::string CloudFileUtil::clounFilePreView(const store::ConvRecord& record) {
  foundation::UserTipsUtil::showLoadingView(kCloudPleaseWait);
  const std::string fileId = CloudFileDOA::getDatabase().isCloudFile(record.msg_body);
  const Dictionary fields = request(kCloudActionPreview, {{"file_id", fileId}}, freshStamp());
  return stateAddress(gateway().oauthAddress(), jsonTurnBase64(fields));
}

bool CloudFileUtil::isGatewayAddress(const std::string& url) {
  const CloudGateway gw = gateway();
  if (gw.address.empty()) return false;
  auto target = platform::parseUrl(url);
  auto own = platform::parseUrl(gw.address);
  if (!target.ok() || !own.ok() || own->host.empty()) return false;
  return target->scheme == own->scheme && target->host == own->host &&
         target->effectivePort() == own->effectivePort() && target->user.empty() && !target->password;
}

std::string CloudFileUtil::cloudFileAddress(const std::string& fileUrl) {
  if (!isGatewayAddress(fileUrl)) return fileUrl;
  return fileUrl + "&custom_token=" +
         platform::percentEscape(foundation::UserDefaults::getLoginToken(), platform::PercentSet::Component);
}

}  // namespace files
