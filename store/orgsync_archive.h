// The file-mode fetch of one kind of organisation data: the archive at the
// server's URL, downloaded into the user's folder ("dept.zip" or
// "emp_dept.zip"), opened with the server's password and extracted into a
// fresh private temporary folder; the kind's text file is looked for only
// there. Received files live in the user's folder too, so a search there
// could pick up a file another user sent ("x_dept_y.txt"); extracting
// outside it also leaves nothing of the archive behind.
//
// The zip and the temporary folder are removed whatever the outcome. Runs
// on the calling thread (the connection's message thread) for the whole
// download. Neither the password nor the archive's contents are logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace store::orgsync {

struct OrgFileKind {
  std::string_view zipName;  // in the user's folder
  std::string_view marker;   // in the text file's relative path
};
inline constexpr OrgFileKind kDeptFileKind{"dept.zip", "_dept_"};
inline constexpr OrgFileKind kLinkFileKind{"emp_dept.zip", "_deptuser_"};

// Why a fetch gave no text; each is a packet-mode fallback for the caller.
enum class FetchStep { Download, Archive, NoFile };

// The first ".txt" file under `folder` (all depths, names in sorted order)
// whose path relative to `folder` contains `marker`; none when none does.
std::optional<std::string> findOrgFile(const std::string& folder, std::string_view marker);

// The archive's path in the user's folder.
std::string orgZipPath(const OrgFileKind& kind);

struct FetchOutcome {
  platform::Status status;     // ok: `text` holds the file
  FetchStep failedAt = FetchStep::Download;
  std::string text;
};

// Downloads `url`, unpacks it with `password` and reads the kind's text file.
// A download without bytes or one that cannot be written fails at Download;
// an archive that does not open or extract (wrong password, damaged, entry
// escaping its folder) at Archive; no matching file at NoFile.
FetchOutcome fetchOrgFile(const OrgFileKind& kind, const std::string& url, const std::string& password,
                          double timeoutSeconds = 60);

}  // namespace store::orgsync
