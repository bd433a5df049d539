#include "foundation/file_query.h"

#include "foundation/folder_layout.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/session_facts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/url.h"

namespace foundation::StringUtil {
namespace {

// The values of one query, read once.
struct Signed {
  std::string userId;
  std::int32_t t = 0;
  std::string guid;
};

Signed readValues() {
  auto facts = sessionFacts();
  Signed v;
  v.userId = facts->userId().value_or("");
  v.t = facts->currentServerTime();
  v.guid = platform::format("%.0f", {platform::wallNow() * 1000});
  return v;
}

// md5(prefix + user + t + guid + signing key).
std::string mdkey(const Signed& v, std::string_view prefix = {}) {
  return getMD5Str(std::string(prefix) + v.userId + std::to_string(v.t) + v.guid +
                   Secrets::get(secret::kFileServerSigningKey));
}

std::string resumableQuery() {
  const Signed v = readValues();
  return platform::format("&userid=%@&t=%d&guid=%@&mdkey=%@", {v.userId, v.t, v.guid, mdkey(v)});
}

}  // namespace

std::string getUploadAddStr(std::string_view) {
  const Signed v = readValues();
  return platform::format("?uid=%@&t=%d&guid=%@&mdkey=%@", {v.userId, v.t, v.guid, mdkey(v)});
}

std::string getDownloadAddStr(std::string_view fileKey) {
  const Signed v = readValues();
  return platform::format("&uid=%@&t=%d&guid=%@&mdkey=%@", {v.userId, v.t, v.guid, mdkey(v, fileKey)});
}

std::string getResumeUploadAddStr() { return resumableQuery(); }
std::string getResumeDownloadAddStr() { return resumableQuery(); }

std::string getRobotUrlAddStr() { return resumableQuery().substr(1) + "&type=2"; }

std::string getUploadAudioTest(std::string_view fileName) {
  std::string fileMd5;
  std::uint64_t size = 0;
  if (auto path = platform::safeOutsideChild(newRcvFilePath(), fileName)) {
    if (auto attrs = platform::itemAttributes(*path); attrs && attrs->type == platform::FileAttributes::Type::File) {
      if (auto digest = getFileMD5WithPath(*path)) {
        fileMd5 = *digest;
        size = attrs->size;
      }
    }
  }
  const Signed v = readValues();
  // The name is escaped: a "&", "=" or "#" in it would otherwise end the
  // field early.
  return platform::format("?userid=%@&filemd5=%@&filename=%@&filesize=%d&type=3&t=%d&guid=%@&mdkey=%@",
                          {v.userId, fileMd5, platform::percentEscape(fileName, platform::PercentSet::Component), size,
                           v.t, v.guid, mdkey(v)});
}

std::string getKeyStrOfPicUrl(std::string_view url) {
  std::string key;
  const std::size_t token = url.find("&token=");
  const std::size_t userid = token == std::string_view::npos ? token : url.find("&userid=", token + 7);
  if (userid != std::string_view::npos) {
    key = url.substr(token + 7, userid - token - 7);
  } else if (const std::size_t uid = url.find("&uid="); uid != std::string_view::npos) {
    const std::size_t k = url.find("&key=");
    if (k != std::string_view::npos && k + 5 <= uid) key = url.substr(k + 5, uid - k - 5);
  } else {
    const std::size_t eq = url.rfind('=');
    key = eq == std::string_view::npos ? url : url.substr(eq + 1);
  }
  LogUtil::debug("StringUtil::getKeyStrOfPicUrl keyStr is " + key);
  return key;
}

std::string getPicMsgUrlByMsgBody(std::string_view body) {
  if (body.size() < 3 || body.substr(0, 2) != "[#" || body.back() != ']') return std::string(body);
  std::string_view rest = body.substr(2, body.size() - 3);
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) rest = rest.substr(0, dot);
  return std::string(rest);
}

std::string getPicNameByPicUrl(std::string_view fileKey) { return std::string(fileKey) + ".png"; }
std::string getSmallPicNameByPicUrl(std::string_view fileKey) { return "small" + getPicNameByPicUrl(fileKey); }

std::string getLongMsgNameByKey(std::string_view fileKey) {
  const std::string plain = std::string(fileKey) + ".txt";
  if (auto clean = platform::sanitizeOutsideName(plain); clean.ok() && *clean == plain) return plain;
  return getMD5Str(fileKey) + ".txt";
}
std::string getVideoNameByVideoUrl(std::string_view fileKey) { return std::string(fileKey) + ".mp4"; }
std::string getAudioNameByAudioUrl(std::string_view fileKey) { return std::string(fileKey) + ".amr"; }

}  // namespace foundation::StringUtil
