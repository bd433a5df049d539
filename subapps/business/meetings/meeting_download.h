// What a meeting file download does with a server's answer, and its
// progress file (an XML property list {"downloadSize", "totalSize"}).
//
// A new download (offset 0) takes 200 or 206; a resume takes only a 206
// whose Content-Range starts at the offset and ends in the stored total (a
// 206 always with the range's Content-Length), and
// a 200 to a resume restarts the file from byte 0 (the server ignored the
// range). Any other answer fails before a file is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace meetings {

struct DownloadProgress {
  std::int64_t downloadSize = 0;
  std::int64_t totalSize = 0;
};

platform::Result<DownloadProgress> readDownloadProgress(const std::string& path);
platform::Status writeDownloadProgress(const std::string& path, const DownloadProgress& progress);

struct ResponseDecision {
  enum class Action { Write, Restart, Fail };
  Action action = Action::Fail;
  std::int64_t offset = 0;  // where the body's first byte goes
  std::int64_t total = 0;   // the file's whole length
};

// `storedTotal` is the progress file's total for a resume; `contentLength`
// the body's length when the server gives one.
ResponseDecision decideResponse(std::int64_t offset, std::int64_t storedTotal, int status,
                                std::string_view contentRange, std::optional<std::int64_t> contentLength);

// The answer to a call that names its offset itself (the meeting service's
// "range" field): a 200 or 206 whose body is the rest of a file of `total`
// bytes from `offset` (its Content-Length, when given, total − offset); any
// other answer fails before a byte is written.
ResponseDecision decideOffsetResponse(std::int64_t offset, std::int64_t total, int status,
                                      std::optional<std::int64_t> contentLength);

}  // namespace meetings
