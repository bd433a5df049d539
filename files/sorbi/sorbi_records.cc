/*
 * Builds and parses the names that tie a photo's files to its event, and converts dates between
 * the stored slash form and the dash form. The index put into a local name by sorbiImageName is
 * the one sorbiImageIndex reads back.
 */
#include "files/sorbi/sorbi_records.h"

#include <algorithm>

#include "platform/format.h"

namespace files {

std::string sorbiImageName(std::string_view uploadId, int index) {
  return platform::format("%@_%d.jpg", {std::string(uploadId), index});
}

std::string sorbiThumbnailName(std::string_view uploadId, int index) {
  return platform::format("%@_icon_%d.jpg", {std::string(uploadId), index});
}

std::string sorbiServiceFileName(std::string_view empCode, int index) {
  return platform::format("%@_%d.jpg", {std::string(empCode), index});
}

std::optional<int> sorbiImageIndex(std::string_view imageName) {
  constexpr std::string_view kJpg = ".jpg";
  if (imageName.size() <= kJpg.size() || !imageName.ends_with(kJpg)) return std::nullopt;
  imageName.remove_suffix(kJpg.size());
  // The last underscore is used, so an upload id may hold underscores itself; "U_icon_3.jpg" also
  // yields 3.
  const std::size_t underscore = imageName.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view digits = imageName.substr(underscore + 1);
  // Two digits at most keep the sum below from overflowing; an index such as 12 passes, so callers
  // check the range.
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + (c - '0');
  }
  return index;
}

std::string sorbiDashDate(std::string_view slashDate) {
  std::string out(slashDate);
  std::replace(out.begin(), out.end(), '/', '-');
  return out;
}

std::string sorbiSlashDate(std::string_view dashDate) {
  std::string out(dashDate);
  std::replace(out.begin(), out.end(), '-', '/');
  return out;
}

std::string sorbiShowStr(const sorbiUploadEventObject& event) {
  return platform::format("%@/%@/%@/%@", {sorbiDashDate(event.selected_date), event.flight_num, event.start_airport,
                                          event.boarding_num});
}

}  // namespace files
