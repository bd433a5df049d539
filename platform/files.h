// File and folder operations on UTF-8 paths. Every failure comes back as a
// Status (NotFound, AlreadyExists, InvalidArgument, PermissionDenied or
// IoError with the path and the system's reason); nothing throws.
//
// Symbolic links are not followed by remove, walk, list of children or
// attributes, so a link inside a folder can never drag an operation outside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

// Default modes: the home is private to the install.
inline constexpr mode_t kDefaultFolderMode = 0700;
inline constexpr mode_t kDefaultFileMode = 0600;

bool pathExists(const std::string& path);  // a dangling link counts as existing
bool isFolder(const std::string& path);    // follows links

// Creates the folder and any missing parents with `mode`. Ok when it already
// exists as a folder; AlreadyExists when something else is in the way.
Status createFolder(const std::string& path, mode_t mode = kDefaultFolderMode);
Status setPermissions(const std::string& path, mode_t mode);

// Removes a file, link or whole folder tree. NotFound when nothing is there;
// InvalidArgument for "" and "/".
Status removeItem(const std::string& path);

enum class ExistingTarget { Fail, Replace };

// Renames `from` to `to` (copying and removing across file systems). An
// existing target fails with AlreadyExists unless Replace is asked, in which
// case it is removed first (a file is replaced atomically).
Status moveItem(const std::string& from, const std::string& to, ExistingTarget existing = ExistingTarget::Fail);
// Copies a file, or a folder recursively (links are copied as links).
Status copyItem(const std::string& from, const std::string& to, ExistingTarget existing = ExistingTarget::Fail);

// Top-level names of a folder, sorted, without "." and "..".
Result<std::vector<std::string>> listFolder(const std::string& folder);
// Every item under the folder (files, folders and links), as paths relative
// to it ("a", "a/b.txt"), depth first, names sorted within each folder.
// Linked folders are listed but not entered.
Result<std::vector<std::string>> walkFolder(const std::string& folder);

struct FileAttributes {
  enum class Type { File, Folder, Link, Other };
  Type type = Type::Other;
  std::uint64_t size = 0;  // bytes; the link text's length for a link
  Date created;            // birth time when the file system keeps one, else modification
  Date modified;
  mode_t permissions = 0;  // the 0777 bits
};
Result<FileAttributes> itemAttributes(const std::string& path);

// Replaces the file's contents so that a crash at any moment leaves either
// the old or the new contents, never a mix: the bytes go to a temporary file
// in the same folder (named ".<name>.tmp.<random>"), which is synced,
// renamed over the target, and the folder synced. The file gets `mode`.
Status atomicWrite(const std::string& path, std::string_view bytes, mode_t mode = kDefaultFileMode);
Status atomicWrite(const std::string& path, const Data& bytes, mode_t mode = kDefaultFileMode);
// Removes temporary files that an interrupted atomicWrite of `path` left.
void removeLeftoverTempFiles(const std::string& path);

// Appends to the file, creating it with `mode` when missing.
Status appendToFile(const std::string& path, std::string_view bytes, mode_t mode = kDefaultFileMode);
Status appendToFile(const std::string& path, const Data& bytes, mode_t mode = kDefaultFileMode);

Result<Data> readWholeFile(const std::string& path);
Result<std::string> readWholeText(const std::string& path);  // the bytes as they are

// `folder`/`name` for a name received from outside (a file name in a message).
// Refuses, with InvalidArgument, an empty name, one holding "/" or NUL, "."
// and "..", and a name whose existing item resolves outside the folder (a link
// pointing away).
Result<std::string> safeChild(const std::string& folder, std::string_view name);

// The one form a name from other users or the server takes before it names a
// local file (a received file, a picture, voice, video or long-text name, a
// robot's file): its last component (after the last "/" or "\\"), at most
// NAME_MAX (255) bytes, the stem cut at a UTF-8 character boundary so the
// extension stays. InvalidArgument for "", ".", "..", and a name holding NUL
// or another control character. Wire names stay as they came; only the
// local path uses this form.
Result<std::string> sanitizeOutsideName(std::string_view name);
// safeChild(folder, sanitizeOutsideName(name)): the path inside `folder` for
// an outside name, or InvalidArgument.
Result<std::string> safeOutsideChild(const std::string& folder, std::string_view name);

}  // namespace platform
