/*
 * Turns a message record into the local name, paths and server addresses of its file, and sends
 * the HTTP requests that move the file. Names taken from a record's file_name or token are checked
 * by localNameOf, and text values put into an address here are escaped by enc. For a resumable
 * upload the caller asks for a token first, then passes that token and the server's offset on with
 * the bytes; a download takes its address and both paths from placesOf. The token request and
 * status check block, while uploads and downloads return a task and report through the callbacks.
 */
#include "files/file_assistant_conn.h"

#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "foundation/device_util.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/url.h"

namespace files {
namespace {

using foundation::LogUtil::debug;
using platform::Result;
using platform::Status;

// Meant for one value at a time: a name such as "a&b" becomes "a%26b" and cannot end its parameter
// early. Applied to a joined address it would escape the separators as well.
std::string enc(std::string_view value) { return platform::percentEscape(value, platform::PercentSet::Component); }

foundation::ServerConfig& servers() { return foundation::ServerConfig::shareServerConfig(); }

std::string path(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// A string or number as text; "" for anything else.
std::string textOf(const platform::Value& v) {
  // Gives callers one text form to compare: a numeric token 123 becomes "123", and a null value
  // ends as "", which tokenOfAnswer reads as no token.
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return {};
}

}  // namespace

// Without a "_" find returns npos and substr takes the whole body. "abc_12" gives "abc"; a body
// that starts with "_" gives "", which localNameOf refuses.
std::string FileAssistantConn::tokenOfBody(std::string_view body) { return std::string(body.substr(0, body.find('_'))); }

Result<std::string> FileAssistantConn::localNameOf(std::string_view name) {
  // sanitizeOutsideName would keep a path's last component; a received name
  // with a separator is not a name at all.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return Status::invalidArgument("not one plain name");
  }
  return platform::sanitizeOutsideName(name);
}

Result<std::string> FileAssistantConn::storedFileNameOf(std::string_view fileName, std::string_view body) {
  // The token is checked on its own before it is joined into the name, because the joined name can
  // look plain when the token is not. A body "_7" has an empty token and is refused here.
  if (auto token = localNameOf(tokenOfBody(body)); !token.ok()) return token.status();
  // An empty file name has to stop here: the joined name would still contain the token and so
  // would not be empty when localNameOf sees it.
  if (fileName.empty()) return Status::invalidArgument("no file name");
  return localNameOf(store::receivedFileNameOf(fileName, body));
}

// Settles name and address by message type first, then derives both paths from the final name. A
// refused token, name or type returns an error, so callers never receive half-filled places.
Result<FilePlaces> FileAssistantConn::placesOf(const store::ConvRecord& r) {
  FilePlaces p;
  const std::string id = std::to_string(r.msgId);
  const std::string token = tokenOfBody(r.msg_body);
  // Applies to every type, even to pictures and long messages, whose addresses carry the whole
  // body instead of this token.
  if (auto t = localNameOf(token); !t.ok()) return t.status();
  const std::string resumable = servers().getFileDownloadUrl() + "?token=" + enc(token) + "&" +
                                foundation::StringUtil::getResumeDownloadAddStr();
  switch (r.msg_type) {
    case store::kMsgTypePic: {
      // A received picture is named after its body, so "abc" is stored as "abc.png".
      // uploadPlacesOf uses file_name instead, so the two paths for one record can differ.
      auto name = localNameOf(r.msg_body + ".png");
      if (!name.ok()) return name.status();
      p.finalName = *name;
      p.downloadUrl = useOlderAddresses() ? servers().getPicDownloadUrl() + enc(r.msg_body) +
                                                foundation::StringUtil::getDownloadAddStr(r.msg_body)
                                          : servers().getNewPicDownloadUrl() + enc(r.msg_body) +
                                                foundation::StringUtil::getResumeDownloadAddStr();
      p.uploadKind = kUploadKindPicture;
      break;
    }
    case store::kMsgTypeRecord:
    case store::kMsgTypeVideo: {
      auto name = localNameOf(r.file_name);
      if (!name.ok()) return name.status();
      p.finalName = *name;
      // Videos have no older address: always the resumable one.
      p.downloadUrl = useOlderAddresses() && r.msg_type == store::kMsgTypeRecord
                          ? servers().getAudioFileDownloadUrl() + enc(token) +
                                foundation::StringUtil::getDownloadAddStr(token)
                          : resumable;
      p.uploadKind = kUploadKindFile;
      break;
    }
    case store::kMsgTypeFile: {
      auto name = storedFileNameOf(r.file_name, r.msg_body);
      if (!name.ok()) return name.status();
      p.finalName = *name;
      p.downloadUrl = useOlderAddresses() ? servers().getAudioFileDownloadUrl() + enc(token) +
                                                foundation::StringUtil::getDownloadAddStr(token)
                                          : resumable;
      p.uploadKind = kUploadKindFile;
      break;
    }
    case store::kMsgTypeLongMsg: {
      p.finalName = foundation::StringUtil::getLongMsgNameByKey(r.msg_body);
      // Both addresses carry the whole body as the key: "ab_1" is sent complete, where recordings,
      // videos and files send only "ab".
      p.downloadUrl = useOlderAddresses() ? servers().getLongMsgDownloadUrl() + enc(r.msg_body) +
                                                foundation::StringUtil::getDownloadAddStr(r.msg_body)
                                          : servers().getFileDownloadUrl() + "?token=" + enc(r.msg_body) + "&" +
                                                foundation::StringUtil::getResumeDownloadAddStr();
      p.uploadKind = kUploadKindFile;
      break;
    }
    default:
      return Status::invalidArgument("no file for this message type");
  }
  p.finalPath = path(foundation::StringUtil::newRcvFilePath(), p.finalName);
  // The message id keeps partial downloads apart when records share a final name: messages 12 and
  // 13 with "a.pdf" use "12_a.pdf.zip" and "13_a.pdf.zip". The name is checked again because the
  // additions make it longer and it may need cutting to the length limit.
  auto temporary = localNameOf(id + "_" + p.finalName + ".zip");
  if (!temporary.ok()) return temporary.status();
  p.temporaryPath = path(foundation::StringUtil::newRcvFileTemPath(), *temporary);
  return p;
}

// Fills only the name, final path and upload kind; temporaryPath and downloadUrl stay empty, so
// the result cannot serve a download.
Result<FilePlaces> FileAssistantConn::uploadPlacesOf(const store::ConvRecord& r) {
  FilePlaces p;
  switch (r.msg_type) {
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeVideo: {
      auto name = localNameOf(r.file_name);
      if (!name.ok()) return name.status();
      p.finalName = *name;
      p.uploadKind = r.msg_type == store::kMsgTypePic ? kUploadKindPicture : kUploadKindFile;
      break;
    }
    case store::kMsgTypeFile: {
      auto name = storedFileNameOf(r.file_name, r.msg_body);
      if (!name.ok()) return name.status();
      p.finalName = *name;
      p.uploadKind = kUploadKindFile;
      break;
    }
    case store::kMsgTypeLongMsg:
      p.finalName = foundation::StringUtil::getLongMsgNameByKey(r.msg_body);
      p.uploadKind = kUploadKindFile;
      break;
    default:
      return Status::invalidArgument("no file for this message type");
  }
  p.finalPath = path(foundation::StringUtil::newRcvFilePath(), p.finalName);
  return p;
}

bool FileAssistantConn::useOlderAddresses() {
  // An equality test, not a threshold: limits of 19 and 21 both keep the resumable addresses.
  return foundation::UserDefaults::getMaxSendFileSize() == kOlderAddressesLimit;
}

std::string FileAssistantConn::tokenRequestUrl(const UploadFileModel& m) {
  return servers().getFileUploadTokenUrl() + "token/?filemd5=" + enc(m.filemd5) + "&filename=" + enc(m.filename) +
         "&filesize=" + std::to_string(m.filesize) + "&type=" + std::to_string(m.type) +
         foundation::StringUtil::getResumeUploadAddStr();
}

std::string FileAssistantConn::resumableUploadUrl(std::string_view token, std::int32_t kind) {
  return servers().getFileUploadUrl() + "?token=" + enc(token) + foundation::StringUtil::getResumeUploadAddStr() +
         "&type=" + std::to_string(kind);
}

std::string FileAssistantConn::existenceCheckUrl(std::string_view body) {
  // Drops every "_" but keeps the text on both sides: "ab_12" is looked up as "ab12", whereas
  // tokenOfBody would give "ab". The two forms are not interchangeable.
  std::string token;
  for (char c : body) {
    if (c != '_') token += c;
  }
  return servers().getFileDownloadUrl() + "?token=" + enc(token) + "&act=q" +
         foundation::StringUtil::getResumeDownloadAddStr();
}

std::string FileAssistantConn::olderUploadUrl(std::int32_t msgType) {
  std::string base;
  if (msgType == store::kMsgTypeRecord || msgType == store::kMsgTypeFile) {
    base = servers().getAudioFileUploadUrl();
  } else if (msgType == store::kMsgTypeLongMsg) {
    base = servers().getLongMsgUploadUrl();
  } else {
    base = servers().getPicUploadUrl();
  }
  return base + foundation::StringUtil::getUploadAddStr();
}

// Each turn copies the text up to and including a separator, then the pair behind it, masked if
// its name is listed. "f?token=ab&type=2" yields "f?" and "token=***" in the first turn, "&" and
// "type=2" in the second.
std::string FileAssistantConn::redacted(std::string_view url) {
  static constexpr std::string_view kSecret[] = {"mdkey", "guid", "token", "key"};
  std::string out;
  std::size_t i = 0;
  while (i < url.size()) {
    const std::size_t sep = url.find_first_of("?&", i);
    if (sep == std::string_view::npos) {
      out.append(url.substr(i));
      break;
    }
    out.append(url.substr(i, sep + 1 - i));
    i = sep + 1;
    // Only "&" ends a pair, so a "?" inside a value belongs to the value and is masked with it.
    // The last pair has no "&" after it, and min then turns npos into the end of the text.
    const std::size_t end = std::min(url.find('&', i), url.size());
    const std::string_view pair = url.substr(i, end - i);
    const std::size_t eq = pair.find('=');
    bool secret = false;
    if (eq != std::string_view::npos) {
      for (std::string_view k : kSecret) secret = secret || pair.substr(0, eq) == k;
    }
    out.append(secret ? std::string(pair.substr(0, eq + 1)) + "***" : std::string(pair));
    // Leaves i on the "&", not behind it, so the next turn finds and copies that separator.
    // Stepping over it would lose the "&" and copy the following pair without checking its name.
    i = end;
  }
  return out;
}

double FileAssistantConn::requestTimeout() {
  auto hooks = connection::conn::getConn().hooks();
  // When there are no connection hooks the network type counts as 0, so a request still gets a
  // timeout.
  return foundation::StringUtil::getRequestTimeout(hooks ? hooks->netType() : 0);
}

std::optional<platform::Dictionary> FileAssistantConn::getUploadFileToken(const UploadFileModel& model) {
  const std::string url = tokenRequestUrl(model);
  debug(platform::format("%s,获取token的URL:%@", {"getUploadFileToken", redacted(url)}));
  platform::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = requestTimeout();
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  const platform::HttpResponse resp = platform::HttpClient::shared().send(req);
  if (!resp.ok() || resp.body.empty()) return std::nullopt;
  auto parsed = platform::parseJson(resp.bodyText());
  if (!parsed.ok() || !parsed->isDictionary()) {
    debug(platform::format("%s,获取到的token:%@", {"getUploadFileToken", "(no JSON)"}));
    return std::nullopt;
  }
  platform::Dictionary answer = parsed->dictionary();
  // Logs two chosen fields rather than the whole answer, because the answer also carries the
  // upload token.
  debug(platform::format("%s,获取到的token:result=%@ uploadsize=%@",
                         {"getUploadFileToken", textOf(answer["result"]), textOf(answer["uploadsize"])}));
  // A returned dictionary means only that a JSON object came. "result" is logged but not judged
  // here, so the caller has to check it before using the token.
  return answer;
}

int FileAssistantConn::getStatusCodeOfValidatingFileWithURLString(const std::string& url) {
  platform::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = requestTimeout();
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  // The status is read without asking ok(), so an error status such as 404 reaches the caller as a
  // number.
  return platform::HttpClient::shared().send(req).status;
}

Result<std::shared_ptr<platform::HttpTask>> FileAssistantConn::startResumableUpload(
    platform::Data body, const std::string& token, std::int32_t kind, std::int64_t start, platform::Value userInfo,
    platform::HttpCallbacks callbacks) {
  if (start < 1) start = 0;
  // Must come before the erase, where an iterator past the end would be undefined behaviour. An
  // offset equal to the size passes: the body is then empty and the request is still sent.
  if (start > static_cast<std::int64_t>(body.size())) return Status::invalidArgument("offset past the file's end");
  // With 10 bytes and start 4, bytes 4 to 9 remain, and the Content-Offset header tells the server
  // where they belong. Cutting the buffer in place avoids holding a large file twice.
  body.erase(body.begin(), body.begin() + start);
  platform::HttpRequest req;
  req.method = "POST";
  req.url = resumableUploadUrl(token, kind);
  req.headers.set("Content-Offset", std::to_string(start));
  req.body = platform::HttpBody::bytes(std::move(body), "application/octet-stream");
  req.timeoutSeconds = requestTimeout();
  req.retriesOnTimeout = 1;
  req.userInfo = std::move(userInfo);
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  return platform::HttpClient::shared().start(std::move(req), std::move(callbacks));
}

Result<std::shared_ptr<platform::HttpTask>> FileAssistantConn::startOlderUpload(const std::string& filePath,
                                                                                std::int32_t msgType,
                                                                                platform::Value userInfo,
                                                                                platform::HttpCallbacks callbacks) {
  // Reading through the store hands the server plain bytes even when the file is an envelope on
  // disk. A missing file and an envelope that does not open both end as notFound.
  auto bytes = EncryptFileManege::getDataWithPath(filePath);
  if (!bytes) return Status::notFound("the file cannot be read");
  platform::FormPart part;
  part.name = "body";
  // Keeps the last path component. Without a "/" rfind returns npos, and adding 1 wraps to 0, so
  // the whole text becomes the name.
  part.fileName = filePath.substr(filePath.rfind('/') + 1);
  part.contentType = "multipart/form-data";
  part.data = std::move(*bytes);
  platform::HttpRequest req;
  req.method = "POST";
  req.url = olderUploadUrl(msgType);
  req.body = platform::HttpBody::multipart({part});
  req.timeoutSeconds = requestTimeout();
  req.retriesOnTimeout = 3;
  req.userInfo = std::move(userInfo);
  req.maxBodyBytes = platform::kMaxJsonBodyBytes;
  return platform::HttpClient::shared().start(std::move(req), std::move(callbacks));
}

std::shared_ptr<platform::HttpTask> FileAssistantConn::startDownload(const std::string& url,
                                                                     const std::string& destination,
                                                                     const std::string& temporary, bool chatHeader,
                                                                     platform::Value userInfo,
                                                                     platform::HttpCallbacks callbacks) {
  debug(platform::format("%s url is %@", {"startDownload", redacted(url)}));
  platform::HttpRequest req;
  req.url = url;
  if (chatHeader) req.headers.set("vovidezo", "vovidezo");
  // The answer is the file itself and goes to disk through the temporary path, so the body limit
  // used for JSON answers is not set here.
  req.download = platform::HttpDownload{destination, temporary, true};
  req.timeoutSeconds = requestTimeout();
  req.retriesOnTimeout = 3;
  req.userInfo = std::move(userInfo);
  return platform::HttpClient::shared().start(std::move(req), std::move(callbacks));
}

bool FileAssistantConn::answerSucceeded(std::string_view answerText) {
  auto parsed = platform::parseJson(answerText);
  // The order matters: dictionary() is reached only once the text has parsed and is an object. A
  // "result" that is no text or number becomes "" and counts as failure.
  return parsed.ok() && parsed->isDictionary() && textOf(parsed->dictionary()["result"]) == "success";
}

std::optional<std::string> FileAssistantConn::tokenOfAnswer(const platform::Dictionary& answer) {
  std::string token = textOf(answer["token"]);
  // An empty token counts as none, so no address is built with nothing behind "token=".
  if (token.empty()) return std::nullopt;
  return token;
}

}  // namespace files
