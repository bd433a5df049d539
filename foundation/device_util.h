// StringUtil: device, network and layout queries of the shared utilities:
// the HTTP request time-out by network type, the device's hardware name and
// status-bar height (from the device profile), the height of a member grid,
// whether a rank may see phone numbers, and a diagnostic folder listing.
// Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/status.h"
#include "platform/value.h"

namespace foundation::StringUtil {

// Seconds: 60 when the network type is 1 (the mobile data network), else 30.
std::int32_t getRequestTimeout(std::int32_t netType);
// The hardware identifier of the device ("iPhone7,2").
std::string machineName();
// The height of the status bar frame, in points.
double getStatusBarHeight();

// The height of a member grid of `itemCount` items, k per row (5 on a
// phone whose longer screen side is 568 points, 6 otherwise), r = n / k:
// without "more", or with r = 0: 47 + 80 (+ 35 when r > 0); with "more" and
// r >= 1: 47 + 35 + 80 (r + 1) + 10 r.
double getHeightWithItemCount(std::int32_t itemCount, bool isShowMoreEmp);

// True when `rankId` equals one of the numbers of the user's rank list
// (UserDefaults::getRankArray).
bool canShowPhoneNumber(std::int32_t rankId);

// Fetches the URL synchronously (GET) and parses its body, read as UTF-8,
// as JSON. Fails (as a value) when no answer arrived or the body is not
// UTF-8 JSON. Blocks: never on the main thread.
platform::Result<platform::Value> getHtmlText(const std::string& url);

// Diagnostic: logs "<op> root path is <path>" and, when it exists, every
// item below it as "<op> path file is <full path>". Answers how many items
// were logged.
std::size_t displayPathList(const std::string& path);

}  // namespace foundation::StringUtil
