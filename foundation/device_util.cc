/*
 * Answers layout, device and rank questions from the device profile and the stored rank list, and
 * adds two helpers that do I/O: a blocking JSON fetch and a logging folder walk. The functions do
 * not call each other and keep no state here.
 */
#include "foundation/device_util.h"

#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/utf8.h"

namespace foundation::StringUtil {

std::int32_t getRequestTimeout(std::int32_t netType) { return netType == 1 ? 60 : 30; }

std::string machineName() { return platform::deviceProfile().machineName; }

double getStatusBarHeight() { return platform::deviceProfile().statusBarHeight; }

double getHeightWithItemCount(std::int32_t itemCount, bool isShowMoreEmp) {
  const std::int32_t perRow = platform::deviceProfile().longerSide() == 568 ? 5 : 6;
  // Integer division counts full rows only. At 6 per row, 13 items give 2 rows: 162 without "more"
  // (47 + 80 + 35), 342 with it (47 + 35 + 240 + 20). Five items give 0 rows and 127 either way.
  const std::int32_t rows = itemCount / perRow;
  if (!isShowMoreEmp || rows == 0) return 47 + 80 + (rows > 0 ? 35 : 0);
  return 47 + 35 + 80.0 * (rows + 1) + 10.0 * rows;
}

bool canShowPhoneNumber(std::int32_t rankId) {
  // An empty list answers false. Text must match exactly: "07" is not rank 7.
  for (const platform::Value& rank : UserDefaults::getRankArray()) {
    // The list comes from a server answer: numbers, or their decimal text.
    if (rank.isNumber() ? rank.intValue() == rankId : rank.stringValue() == std::to_string(rankId)) return true;
  }
  return false;
}

platform::Result<platform::Value> getHtmlText(const std::string& url) {
  platform::HttpRequest request;
  request.url = url;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  if (!response.ok()) return platform::Status::error(platform::Status::Code::IoError, response.errorMessage);
  const std::string body = response.bodyText();
  if (!platform::isValidUtf8(body)) return platform::Status::invalidArgument("the answer is not UTF-8");
  return platform::parseJson(body);
}

std::size_t displayPathList(const std::string& path) {
  LogUtil::debug(platform::format("%s root path is %@", {"displayPathList", path}));
  // A missing path and a failed walk both answer 0, just as an empty folder does.
  if (!platform::pathExists(path)) return 0;
  auto items = platform::walkFolder(path);
  if (!items) return 0;
  for (const std::string& item : *items) {
    LogUtil::debug(platform::format("%s path file is %@", {"displayPathList", path + "/" + item}));
  }
  return items->size();
}

}  // namespace foundation::StringUtil
