// StringUtil: the organisation database archive, a password-protected zip
// (password: the build's setting shared with the server that packs it) that
// holds "uvarlo.sqlite" and "uvarlo_user.sqlite".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

namespace foundation::StringUtil {

// A private folder "<prefix>.XXXXXX" under the app's temporary folder, made
// at construction and removed with everything in it at destruction. path()
// is empty when it could not be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The most bytes one extracted entry may hold; a larger entry fails the
// archive before anything of it is written.
inline constexpr std::uint64_t kMaxArchiveEntryBytes = 1ull << 30;

// The most bytes an organisation archive download may take (the database
// archive, or a file-mode archive of the department or link list). A
// company of 100,000 people in 5,000 departments makes a database of about
// 40 MB, an archive of a few tens of MB at most; the cap leaves ample room
// and still stops an answer that would fill the disk or the memory.
inline constexpr std::int64_t kMaxOrgArchiveBytes = std::int64_t{256} << 20;

// Extracts every entry of the password-protected archive at `archive` into
// the existing folder `folder`, making sub-folders as needed (entries ending
// in "/" only make their folder). An entry with an empty or absolute name or
// a ".." component, a wrong password or a damaged entry fails the whole
// archive (what was extracted so far stays in `folder`, which the caller
// owns). Answers the relative names of the files extracted.
platform::Result<std::vector<std::string>> unzipArchiveInto(const std::string& archive, const std::string& password,
                                                            const std::string& folder);

// Unpacks the archive at getZipDbFilePath() into the per-user folder. Only
// the two expected entries are extracted, into a private temporary folder
// first; an entry with an absolute name or a ".." component fails the whole
// archive. Files replace those in the per-user folder only when every
// expected entry was extracted and checked; then the archive is deleted and
// true answered. On any failure nothing is moved and the archive stays for a
// later attempt.
bool unzipDb();

// Packs the per-user database as "uvarlo.sqlite" and, only when that
// succeeded, the home folder's per-install database as "uvarlo_user.sqlite"
// into a new archive at getZipDbFilePath(). True when the archive holds the
// first entry and was closed without error.
bool zipDb();

}  // namespace foundation::StringUtil
