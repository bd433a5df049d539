/*
 * Wraps POSIX calls and std::filesystem for whole-file reads, appends, crash-safe replacement,
 * folder tree operations and the checking of names that come from outside. System errors pass
 * through errnoStatus or ecStatus, so callers see a small set of Status codes. The text and Data
 * overloads for writing and appending share one byte-level helper each. moveItem falls back to
 * copyItem and removeItem across file systems, and safeOutsideChild chains sanitizeOutsideName
 * into safeChild. No state is kept between calls.
 */
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Shared by atomicWriteBytes, which builds the temporary name, and removeLeftoverTempFiles, which
// recognises it; if the two disagreed, leftovers would stay behind.
constexpr std::string_view kTempMarker = ".tmp.";
constexpr size_t kTempRandomLength = 6;  // mkostemp's XXXXXX

// `err` is an errno value. ENOTDIR counts as not found because a path that runs through a plain
// file names nothing.
Status errnoStatus(int err, std::string_view op, const std::string& path) {
  std::string message = std::string(op) + " " + path + ": " + strerror(err);
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return Status::notFound(std::move(message));
    case EEXIST:
    case ENOTEMPTY:
      return Status::error(Status::Code::AlreadyExists, std::move(message));
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::error(Status::Code::PermissionDenied, std::move(message));
    case ENAMETOOLONG:
    case EINVAL:
      return Status::invalidArgument(std::move(message));
    default:
      return Status::ioError(std::move(message));
  }
}

// On POSIX the generic and system categories carry errno numbers; another category's value would
// be misread by the switch, so it keeps its own message as an IoError.
Status ecStatus(const std::error_code& ec, std::string_view op, const std::string& path) {
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
    return errnoStatus(ec.value(), op, path);
  }
  return Status::ioError(std::string(op) + " " + path + ": " + ec.message());
}

using ScopedFd = UniqueFd;

// Writes every byte, resuming after short writes and signals.
int writeAll(int fd, const char* p, size_t n) {
  // Returns 0 or an errno value. With `n` at 10 and a write of 4 bytes, `p` moves on by 4 and 6
  // remain.
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// "a/b.txt" gives {"a", "b.txt"}, "b.txt" gives {".", "b.txt"} and "/b.txt" gives {"/", "b.txt"}.
// A trailing slash gives an empty name, which atomicWriteBytes refuses.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool lstatOk(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st) == 0; }

Status syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno, "open folder", folder);
  ScopedFd guard(fd);
  // fsync answers EINVAL for a descriptor that cannot be synced, so a file system without folder
  // sync does not fail the write.
  if (::fsync(fd) != 0 && errno != EINVAL) return errnoStatus(errno, "sync folder", folder);
  return Status::ok();
}

Status walkInto(const std::string& root, const std::string& relative, std::vector<std::string>* out) {
  std::string folder = relative.empty() ? root : root + "/" + relative;
  Result<std::vector<std::string>> names = listFolder(folder);
  if (!names.ok()) return names.status();
  for (const std::string& name : *names) {
    std::string rel = relative.empty() ? name : relative + "/" + name;
    out->push_back(rel);
    struct stat st;
    // lstat reports a link as a link, so a linked folder is listed but not entered, and a link to
    // a parent cannot cause endless recursion.
    if (lstatOk(root + "/" + rel, &st) && S_ISDIR(st.st_mode)) {
      if (Status s = walkInto(root, rel, out); !s.isOk()) return s;
    }
  }
  return Status::ok();
}

// `mode` matters only when the file is created, and the umask narrows it. An error part-way leaves
// the bytes already appended in the file.
Status appendBytes(const std::string& path, const char* p, size_t n, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return errnoStatus(errno, "open for append", path);
  ScopedFd guard(fd);
  if (int err = writeAll(fd, p, n)) return errnoStatus(err, "append", path);
  if (guard.close() != 0) return errnoStatus(errno, "close", path);
  return Status::ok();
}

Status atomicWriteBytes(const std::string& path, const char* p, size_t n, mode_t mode) {
  auto [folder, name] = splitPath(path);
  if (name.empty() || name == "." || name == "..") return Status::invalidArgument("not a file path: " + path);
  // The temporary file shares the target's folder because rename cannot cross file systems. For
  // "docs/a.txt" the template is "docs/.a.txt.tmp.XXXXXX"; mkostemp overwrites the X's in place,
  // so `temp` then holds the real name.
  std::string temp = folder + "/." + name + std::string(kTempMarker) + std::string(kTempRandomLength, 'X');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno, "create temporary file for", path);
  ScopedFd guard(fd);
  // errno arrives as an argument, read before unlink runs, so a failing unlink cannot replace the
  // real cause.
  auto fail = [&](int err, std::string_view op) {
    ::unlink(temp.c_str());
    return errnoStatus(err, op, path);
  };
  // Set on the descriptor, so the umask does not narrow it, and before the rename, so the target
  // never appears with the temporary file's mode.
  if (::fchmod(fd, mode) != 0) return fail(errno, "set mode of");
  if (int err = writeAll(fd, p, n)) return fail(err, "write");
  // The data must be on disk before the rename makes it visible, or a crash
  // could leave the new name pointing at an empty file.
  if (::fsync(fd) != 0) return fail(errno, "sync");
  // Closed by hand rather than left to the guard, so that a write error reported only at close
  // stops the rename.
  if (guard.close() != 0) return fail(errno, "close");
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, "rename onto");
  // The rename is a change to the folder and needs its own sync to survive a crash. If this step
  // fails, the new contents are already in place although an error is returned.
  return syncFolder(folder);
}

}  // namespace

bool pathExists(const std::string& path) {
  struct stat st;
  return lstatOk(path, &st);
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status createFolder(const std::string& path, mode_t mode) {
  if (path.empty()) return Status::invalidArgument("empty folder path");
  // Walk down from the top, making each missing level; only the levels made
  // here get `mode` exactly (mkdir's bits are narrowed by the umask).
  size_t pos = 0;
  while (pos != std::string::npos) {
    // The search starts one past the last slash, so "/a/b" yields "/a" and then "/a/b". Doubled or
    // trailing slashes yield levels ending in "/", which are skipped.
    pos = path.find('/', pos + 1);
    std::string level = path.substr(0, pos);
    if (level.empty() || level.back() == '/') continue;
    if (::mkdir(level.c_str(), mode) == 0) {
      if (::chmod(level.c_str(), mode) != 0) return errnoStatus(errno, "set mode of", level);
      continue;
    }
    // mkdir is tried without looking first, so a level that another process makes at the same
    // moment is accepted like one that was there before. A link to a folder passes too, since
    // isFolder follows links.
    int err = errno;
    if (err != EEXIST) return errnoStatus(err, "create folder", level);
    if (!isFolder(level)) return Status::error(Status::Code::AlreadyExists, "not a folder: " + level);
  }
  return Status::ok();
}

Status setPermissions(const std::string& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) != 0) return errnoStatus(errno, "set mode of", path);
  return Status::ok();
}

Status removeItem(const std::string& path) {
  if (path.empty() || path.find_first_not_of('/') == std::string::npos) {
    return Status::invalidArgument("refused to remove \"" + path + "\"");
  }
  struct stat st;
  // remove_all treats a missing path as success, so this check is what produces NotFound. Using
  // lstat lets a dangling link be removed.
  if (!lstatOk(path, &st)) return errnoStatus(errno, "remove", path);
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);
  if (ec) return ecStatus(ec, "remove", path);
  return Status::ok();
}

Status moveItem(const std::string& from, const std::string& to, ExistingTarget existing) {
  struct stat src, dst;
  if (!lstatOk(from, &src)) return errnoStatus(errno, "move", from);
  if (lstatOk(to, &dst)) {
    if (existing == ExistingTarget::Fail) return Status::error(Status::Code::AlreadyExists, "move target exists: " + to);
    // Both paths lead to the same item, for instance through two spellings; removing the target
    // first would destroy the source.
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) return Status::ok();
    // rename() replaces a file atomically; a folder in the way must go first.
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) {
      if (Status s = removeItem(to); !s.isOk()) return s;
    }
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return Status::ok();
  int err = errno;
  if (err != EXDEV) return errnoStatus(err, "move " + from + " to", to);
  // The source is removed only after the whole copy succeeded, so a failed copy leaves it in
  // place.
  if (Status s = copyItem(from, to, existing); !s.isOk()) return s;
  return removeItem(from);
}

Status copyItem(const std::string& from, const std::string& to, ExistingTarget existing) {
  struct stat src, dst;
  if (!lstatOk(from, &src)) return errnoStatus(errno, "copy", from);
  if (lstatOk(to, &dst)) {
    if (existing == ExistingTarget::Fail) return Status::error(Status::Code::AlreadyExists, "copy target exists: " + to);
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) return Status::ok();
    // fs::copy would merge into an existing folder and keep entries the source lacks, so the old
    // target goes first.
    if (Status s = removeItem(to); !s.isOk()) return s;
  }
  std::error_code ec;
  fs::copy(fs::path(from), fs::path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return ecStatus(ec, "copy " + from + " to", to);
  return Status::ok();
}

Result<std::vector<std::string>> listFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errnoStatus(errno, "list", folder);
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; clearing errno beforehand tells the two
  // apart.
  errno = 0;
  while (struct dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  // Saved before closedir, which may change errno.
  int err = errno;
  ::closedir(dir);
  if (err != 0) return errnoStatus(err, "list", folder);
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::vector<std::string>> walkFolder(const std::string& folder) {
  std::vector<std::string> out;
  if (Status s = walkInto(folder, "", &out); !s.isOk()) return s;
  return out;
}

Result<FileAttributes> itemAttributes(const std::string& path) {
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    return errnoStatus(errno, "attributes of", path);
  }
  FileAttributes a;
  if (S_ISREG(sx.stx_mode)) {
    a.type = FileAttributes::Type::File;
  } else if (S_ISDIR(sx.stx_mode)) {
    a.type = FileAttributes::Type::Folder;
  } else if (S_ISLNK(sx.stx_mode)) {
    a.type = FileAttributes::Type::Link;
  }
  a.size = sx.stx_size;
  // Seconds and nanoseconds join into one number: 10 s and 500000000 ns become 10.5.
  auto toDate = [](const struct statx_timestamp& t) { return Date{static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9}; };
  a.modified = toDate(sx.stx_mtime);
  // The returned mask says whether the file system supplied a birth time; without that bit the
  // field holds no usable value.
  a.created = (sx.stx_mask & STATX_BTIME) ? toDate(sx.stx_btime) : a.modified;
  a.permissions = sx.stx_mode & 0777;
  return a;
}

Status atomicWrite(const std::string& path, std::string_view bytes, mode_t mode) {
  return atomicWriteBytes(path, bytes.data(), bytes.size(), mode);
}

Status atomicWrite(const std::string& path, const Data& bytes, mode_t mode) {
  return atomicWriteBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), mode);
}

// Must not run while an atomicWrite of the same path is under way, since it would unlink that
// write's live temporary file. A folder that cannot be listed is silently left alone.
void removeLeftoverTempFiles(const std::string& path) {
  auto [folder, name] = splitPath(path);
  Result<std::vector<std::string>> names = listFolder(folder);
  if (!names.ok()) return;
  std::string prefix = "." + name + std::string(kTempMarker);
  for (const std::string& n : *names) {
    // The exact length keeps similar names out: for "a.txt" the prefix is 11 bytes, so only
    // 17-byte names match.
    if (n.size() == prefix.size() + kTempRandomLength && n.compare(0, prefix.size(), prefix) == 0) {
      ::unlink((folder + "/" + n).c_str());
    }
  }
}

Status appendToFile(const std::string& path, std::string_view bytes, mode_t mode) {
  return appendBytes(path, bytes.data(), bytes.size(), mode);
}

Status appendToFile(const std::string& path, const Data& bytes, mode_t mode) {
  return appendBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), mode);
}

Result<Data> readWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoStatus(errno, "open", path);
  ScopedFd guard(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return errnoStatus(errno, "stat", path);
  // Opening a folder read-only succeeds, so it is turned away here, before any read.
  if (S_ISDIR(st.st_mode)) return errnoStatus(EISDIR, "read", path);
  Data out;
  // The size is only a hint for the allocation. The loop reads until end of file, so a file that
  // grew, or one reporting size 0, is still read to its end.
  if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  std::uint8_t buf[64 * 1024];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(errno, "read", path);
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return out;
}

Result<std::string> readWholeText(const std::string& path) {
  Result<Data> d = readWholeFile(path);
  if (!d.ok()) return d.status();
  return std::string(d->begin(), d->end());
}

Result<std::string> safeChild(const std::string& folder, std::string_view name) {
  if (name.empty() || name == "." || name == "..") {
    return Status::invalidArgument("refused file name \"" + std::string(name) + "\"");
  }
  // A string_view can carry a NUL, but c_str() paths stop at it, so the name checked and the name
  // opened would differ.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return Status::invalidArgument("refused file name holding \"/\" or NUL");
  }
  if (name.size() > NAME_MAX) return Status::invalidArgument("file name longer than " + std::to_string(NAME_MAX) + " bytes");
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The root is written as an empty base, so "/" with "x" gives "/x" and not "//x".
  std::string child = (base == "/" ? "" : base) + "/" + std::string(name);
  // A plain name is a direct child; only an existing link can point away.
  struct stat st;
  if (!lstatOk(child, &st) || !S_ISLNK(st.st_mode)) return child;
  char resolvedFolder[PATH_MAX], resolvedChild[PATH_MAX];
  if (!::realpath(base.c_str(), resolvedFolder)) return errnoStatus(errno, "resolve", base);
  if (!::realpath(child.c_str(), resolvedChild)) {
    return Status::invalidArgument("refused file name: a link that resolves nowhere");
  }
  // The closing slash makes the prefix test respect whole components: "/data/in/" does not match
  // "/data/inbox/x". A link to the folder itself is refused too, since its resolved path lacks the
  // slash.
  std::string inside = std::string(resolvedFolder) == "/" ? "/" : std::string(resolvedFolder) + "/";
  if (std::string_view(resolvedChild).substr(0, inside.size()) != inside) {
    return Status::invalidArgument("refused file name: a link resolving outside the folder");
  }
  return child;
}

namespace {

// C0 controls, DEL, and the C1 controls (UTF-8 C2 80 … C2 9F).
bool holdsControlCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // C2 also starts ordinary characters, such as C2 A9, so the byte after it decides.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

// The longest prefix of at most `limit` bytes that ends on a character
// boundary (never inside a UTF-8 sequence).
std::string_view cutAtCharacter(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s;
  // s[end] is the first byte dropped; while it is a continuation byte, the cut would split a
  // character. For "abc" followed by C3 A9 and a limit of 4, the cut moves back to 3 and leaves
  // "abc".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

}  // namespace

Result<std::string> sanitizeOutsideName(std::string_view name) {
  // Runs before the checks below, so that "x/.." is judged as ".." and "a/" as an empty name.
  if (const std::size_t sep = name.find_last_of("/\\"); sep != std::string_view::npos) name.remove_prefix(sep + 1);
  if (name.empty() || name == "." || name == "..") {
    return Status::invalidArgument("refused file name \"" + std::string(name) + "\"");
  }
  if (holdsControlCharacter(name)) return Status::invalidArgument("refused file name holding a control character");
  if (name.size() <= NAME_MAX) return std::string(name);
  // Too long: the stem gives way so the extension (what opens the file)
  // stays; an extension too long to keep is cut with the rest.
  const std::size_t dot = name.find_last_of('.');
  // A name whose only dot comes first, such as ".profile", counts as all stem.
  std::string_view ext = dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
  if (ext.size() > NAME_MAX / 2) ext = {};
  // A 300-byte name ending in ".jpeg" has a 295-byte stem, cut to at most 250 bytes, so the result
  // fits in 255.
  const std::string_view stem = name.substr(0, name.size() - ext.size());
  return std::string(cutAtCharacter(stem, NAME_MAX - ext.size())) + std::string(ext);
}

Result<std::string> safeOutsideChild(const std::string& folder, std::string_view name) {
  Result<std::string> clean = sanitizeOutsideName(name);
  if (!clean.ok()) return clean.status();
  // A clean name can still match an existing link that leads out of the folder, so safeChild has
  // the last word.
  return safeChild(folder, *clean);
}

}  // namespace platform
