#include "connection/long_msg_summary.h"

#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/url.h"
#include "platform/utf8.h"

namespace connection {

using foundation::LogUtil::debug;

std::string longMsgUrl(std::string_view key) {
  return foundation::ServerConfig::shareServerConfig().getFileDownloadUrl() + "?token=" +
         platform::percentEscape(key, platform::PercentSet::Component) + "&" +
         foundation::StringUtil::getResumeDownloadAddStr();
}

std::string summaryOfLongText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  std::size_t chars = 0;
  while (i < text.size() && chars < kLongMsgSummaryChars) {
    platform::appendUtf8(out, platform::decodeUtf8(text, i));
    ++chars;
  }
  return i < text.size() ? out : std::string();
}

std::optional<std::string> fetchLongMsgSummary(platform::HttpClient& client, std::string_view key,
                                               double timeoutSeconds) {
  if (key.empty()) return std::nullopt;
  platform::HttpRequest request;
  request.url = longMsgUrl(key);
  request.timeoutSeconds = timeoutSeconds;
  const platform::HttpResponse response = client.send(request);
  if (!response.ok() || response.status != 200 || response.body.empty()) {
    debug("fetchLongMsgSummary no long text, status " + std::to_string(response.status) + " " +
          platform::httpErrorName(response.error));
    return std::nullopt;
  }
  // safeChild: a link planted under the name does not carry the write away.
  const auto path = platform::safeChild(foundation::StringUtil::newRcvFilePath(),
                                       foundation::StringUtil::getLongMsgNameByKey(key));
  if (!path.ok() || !platform::atomicWrite(*path, response.body).isOk()) {
    debug("fetchLongMsgSummary cannot keep the long text");
    return std::nullopt;
  }
  auto text = platform::readWholeText(*path);
  if (!text.ok()) return std::nullopt;
  return summaryOfLongText(platform::toValidUtf8(*text));
}

}  // namespace connection
