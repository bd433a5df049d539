// The organisation database download after a first login: one HTTP GET of
// the server's archive, unpacked and checked before it replaces anything.
//
// Sound form of the download: the user's current database is kept aside
// until the new one has been unpacked and has passed
// store::uVarlo::checkReceivedDatabase; a failed, partial or broken download
// puts the old file back. A database that already holds conversations is
// never replaced (its messages would go): the session falls back to the
// packet synchronisation instead.
#pragma once

#include <cstdint>
#include <optional>

namespace connection {

class conn;

struct DownloadOutcome {
  int status = 0;  // DownloadDbStatus (login_conn.h)
  // The stamps the downloaded data carries (become the held stamps).
  std::optional<std::uint32_t> deptStamp;
  std::optional<std::uint32_t> empDeptStamp;
};

class OrgDbDownload {
 public:
  explicit OrgDbDownload(conn& c) : conn_(c) {}
  // Runs on the message thread and blocks it for the download.
  DownloadOutcome run();

 private:
  void setProgress(double p);
  conn& conn_;
};

}  // namespace connection
