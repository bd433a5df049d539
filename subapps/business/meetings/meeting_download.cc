/*
 * Decides from a response's status and headers where its body may be written, and keeps the two
 * sizes a resume depends on in a small property list. The decisions touch no file: an answer that
 * doesn't fit returns a default ResponseDecision, whose action is Fail.
 */
#include "subapps/business/meetings/meeting_download.h"

#include <charconv>

#include "platform/plist.h"
#include "platform/value.h"

namespace meetings {

namespace {

std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character it can't use, so the end check refuses "12x"; empty or
  // overflowing text sets ec, and "-5" parses but is refused as negative.
  if (ec != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
  return n;
}

struct ContentRange {
  std::int64_t first = 0, last = 0, total = 0;
};

// "bytes FIRST-LAST/TOTAL"; a "*" total is of no use for a sized file.
std::optional<ContentRange> parseContentRange(std::string_view text) {
  if (text.substr(0, 6) != "bytes ") return std::nullopt;
  text.remove_prefix(6);
  const std::size_t dash = text.find('-'), slash = text.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return std::nullopt;
  const auto first = number(text.substr(0, dash));
  const auto last = number(text.substr(dash + 1, slash - dash - 1));
  const auto total = number(text.substr(slash + 1));
  // LAST is inclusive, hence below TOTAL: "bytes 100-199/200" passes, "bytes 100-200/200" doesn't.
  if (!first || !last || !total || *first > *last || *last >= *total) return std::nullopt;
  return ContentRange{*first, *last, *total};
}

}  // namespace

platform::Result<DownloadProgress> readDownloadProgress(const std::string& path) {
  auto doc = platform::readPlistFile(path);
  if (!doc.ok()) return doc.status();
  const platform::Value& size = (*doc)["downloadSize"];
  const platform::Value& total = (*doc)["totalSize"];
  // downloadSize may equal totalSize, which is a finished file.
  if (!size.isNumber() || !total.isNumber() || size.longLongValue() < 0 || total.longLongValue() < 1 ||
      size.longLongValue() > total.longLongValue()) {
    return platform::Status::invalidArgument("progress file without sizes");
  }
  return DownloadProgress{size.longLongValue(), total.longLongValue()};
}

platform::Status writeDownloadProgress(const std::string& path, const DownloadProgress& progress) {
  return platform::writePlistFile(path,
                                  platform::Value(platform::Dictionary{
                                      {"downloadSize", platform::Value(static_cast<long long>(progress.downloadSize))},
                                      {"totalSize", platform::Value(static_cast<long long>(progress.totalSize))}}),
                                  platform::PlistFormat::Xml);
}

ResponseDecision decideResponse(std::int64_t offset, std::int64_t storedTotal, int status,
                                std::string_view contentRange, std::optional<std::int64_t> contentLength) {
  using Action = ResponseDecision::Action;
  const auto range = parseContentRange(contentRange);
  if (status == 200) {
    // The whole body: a new file, or a resume the server did not honour.
    if (!contentLength || *contentLength < 1) return {};
    // Restart carries offset 0 because the body begins at the file's first byte, whatever offset
    // was asked for.
    return {offset == 0 ? Action::Write : Action::Restart, 0, *contentLength};
  }
  if (status != 206 || !range || range->first != offset) return {};
  // The body's length must be the range's, so a cut answer is seen as one.
  if (!contentLength || *contentLength != range->last - range->first + 1) return {};
  // Only a resume has a stored total to compare. A different total means the file is no longer the
  // one begun, and joining the two parts would mix them.
  if (offset > 0 && range->total != storedTotal) return {};
  return {Action::Write, offset, range->total};
}

ResponseDecision decideOffsetResponse(std::int64_t offset, std::int64_t total, int status,
                                      std::optional<std::int64_t> contentLength) {
  if (status != 200 && status != 206) return {};
  // With offset equal to total no byte is left to fetch, so past this line total - offset is at
  // least 1.
  if (offset < 0 || total < 1 || offset >= total) return {};
  // Unlike decideResponse, a missing length is accepted here; a given one must match, so offset
  // 100 of 250 needs 150.
  if (contentLength && *contentLength != total - offset) return {};
  return {ResponseDecision::Action::Write, offset, total};
}

}  // namespace meetings
