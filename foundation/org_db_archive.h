// StringUtil: the organisation database archive, a password-protected zip
// (password: the build's setting shared with the server that packs it) that
// holds "uvarlo.sqlite" and "uvarlo_user.sqlite".
#pragma once

namespace foundation::StringUtil {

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
