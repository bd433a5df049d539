#include "store/db_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/secrets.h"
#include "platform/crypto.h"
#include "store/sqlite_internal.h"

namespace store {

std::optional<codec_format::PaddedKey> dbCodecPadKey(std::span<const std::uint8_t> key, std::uint8_t fill) {
  if (key.empty()) return std::nullopt;
  codec_format::PaddedKey padded;
  padded.fill(fill);
  std::copy_n(key.begin(), std::min(key.size(), padded.size()), padded.begin());
  return padded;
}

std::uint8_t codecKeyByte(const codec_format::PaddedKey& padded) {
  std::int32_t sum = codec_format::kKeySumBias;
  for (std::uint8_t b : padded) sum += static_cast<std::int8_t>(b);
  auto s = static_cast<std::uint32_t>(sum);
  while (s >= 256) s = (s >> 8) + (s & 0xFFu);
  return static_cast<std::uint8_t>(s);
}

void xorPageEncrypt(std::uint8_t* buffer, std::size_t length, std::uint8_t keyByte) {
  for (std::size_t i = 0; i < length; ++i) buffer[i] ^= keyByte;
}

std::optional<std::uint8_t> dbCodecFillCharacter() {
  const std::string fill = foundation::Secrets::get(foundation::secret::kDatabaseKeyFillCharacter);
  if (fill.size() != 1) return std::nullopt;
  return static_cast<std::uint8_t>(fill[0]);
}

namespace {

constexpr char kVfsName[] = "uvarlo-codec";

// File-control opcodes of the codec, far above SQLite's own.
constexpr int kFcntlKeyState = 0x55564B01;   // arg: std::shared_ptr<KeyState>*
constexpr int kFcntlSetKey = 0x55564B02;     // arg: KeyRequest*
constexpr int kFcntlRekey = 0x55564B03;      // arg: KeyRequest*

struct KeyRequest {
  std::span<const std::uint8_t> key;
  std::string error;
};

// The key of one database file, shared with its journal and log so that a
// change of key reaches them too. -1: plain.
struct KeyState {
  std::atomic<int> keyByte{-1};
};

enum class FileKind { Main, Journal, Plain };

// The key byte for the next main database this thread opens (dbCodecOpen);
// -2: none pending.
thread_local int tPendingKeyByte = -2;

// A file of the codec: our state, then the default VFS's file object.
struct CodecFile {
  sqlite3_file base;  // first: SQLite sees this
  FileKind kind = FileKind::Plain;
  const char* name = nullptr;  // SQLite's pointer, valid until xClose
  int openFlags = 0;
  int lockLevel = SQLITE_LOCK_NONE;
  std::shared_ptr<KeyState> key;
  std::vector<std::uint8_t> scratch;  // enciphered copy of a write; grows once
  sqlite3_file* real = nullptr;       // inside the same allocation

  int keyByte() const { return key ? key->keyByte.load(std::memory_order_acquire) : -1; }
};

// A temporary file held in memory.
struct MemFile {
  sqlite3_file base;
  std::vector<std::uint8_t> bytes;
};

// The default VFS the codec stacks on; set once at registration.
std::atomic<sqlite3_vfs*> gRealVfs{nullptr};
sqlite3_vfs* realVfs() { return gRealVfs.load(std::memory_order_acquire); }

constexpr std::size_t alignUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

// Main database files open through the codec in this process, by SQLite's
// full path: a change of key must not replace a file another connection
// still reads.
std::mutex gOpenMu;
std::unordered_map<std::string, int>& openMainFiles() {
  static auto* files = new std::unordered_map<std::string, int>();
  return *files;
}
void noteMainOpen(const char* name, int delta) {
  std::lock_guard<std::mutex> lock(gOpenMu);
  auto& files = openMainFiles();
  if ((files[name] += delta) <= 0) files.erase(name);
}
int mainOpenCount(const std::string& name) {
  std::lock_guard<std::mutex> lock(gOpenMu);
  auto it = openMainFiles().find(name);
  return it == openMainFiles().end() ? 0 : it->second;
}

// A database file this program creates is readable by the user alone; its
// journal and log take the same permissions. The new name is made durable.
void createPrivateFile(const char* name) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;  // it exists (or cannot be made: the open says why)
  ::close(fd);
  syncFolderOf(name);
}

CodecFile* codec(sqlite3_file* f) { return reinterpret_cast<CodecFile*>(f); }
MemFile* mem(sqlite3_file* f) { return reinterpret_cast<MemFile*>(f); }

// A file whose underlying file could not be reopened after a change of key
// answers I/O errors instead of touching a closed file.
bool realOpen(CodecFile* f) { return f->real->pMethods != nullptr; }

// ---- memory files ----

int memClose(sqlite3_file* f) {
  mem(f)->~MemFile();
  return SQLITE_OK;
}
int memRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  const auto& b = mem(f)->bytes;
  const auto size = static_cast<sqlite3_int64>(b.size());
  const sqlite3_int64 have = std::clamp<sqlite3_int64>(size - off, 0, amt);
  if (have > 0) std::memcpy(buf, b.data() + off, static_cast<std::size_t>(have));
  if (have < amt) {
    std::memset(static_cast<char*>(buf) + have, 0, static_cast<std::size_t>(amt - have));
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}
int memWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  auto& b = mem(f)->bytes;
  const auto end = static_cast<std::size_t>(off) + static_cast<std::size_t>(amt);
  try {
    if (b.size() < end) b.resize(end);
  } catch (const std::bad_alloc&) {
    return SQLITE_IOERR_NOMEM;
  }
  std::memcpy(b.data() + off, buf, static_cast<std::size_t>(amt));
  return SQLITE_OK;
}
int memTruncate(sqlite3_file* f, sqlite3_int64 size) {
  auto& b = mem(f)->bytes;
  if (static_cast<std::size_t>(size) < b.size()) b.resize(static_cast<std::size_t>(size));
  return SQLITE_OK;
}
int memSync(sqlite3_file*, int) { return SQLITE_OK; }
int memFileSize(sqlite3_file* f, sqlite3_int64* size) {
  *size = static_cast<sqlite3_int64>(mem(f)->bytes.size());
  return SQLITE_OK;
}
int memLock(sqlite3_file*, int) { return SQLITE_OK; }
int memCheckReserved(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int memFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int memSectorSize(sqlite3_file*) { return 4096; }
int memDeviceCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods kMemMethods = {
    1,           memClose, memRead, memWrite,   memTruncate,   memSync,
    memFileSize, memLock,  memLock, memCheckReserved, memFileControl, memSectorSize,
    memDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// ---- codec files ----

int codecClose(sqlite3_file* f) {
  CodecFile* c = codec(f);
  int rc = SQLITE_OK;
  if (c->kind == FileKind::Main) noteMainOpen(c->name, -1);
  if (realOpen(c)) rc = c->real->pMethods->xClose(c->real);
  c->~CodecFile();
  return rc;
}

int codecRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  CodecFile* c = codec(f);
  if (!realOpen(c)) return SQLITE_IOERR_READ;
  const int rc = c->real->pMethods->xRead(c->real, buf, amt, off);
  const int kb = c->keyByte();
  if (kb <= 0) return rc;
  if (rc == SQLITE_OK) {
    xorPageDecrypt(static_cast<std::uint8_t*>(buf), static_cast<std::size_t>(amt), static_cast<std::uint8_t>(kb));
  } else if (rc == SQLITE_IOERR_SHORT_READ) {
    // Only the bytes that came from the file: the zero fill past its end
    // must stay zero (an empty log's header reads as zeros).
    sqlite3_int64 size = 0;
    if (c->real->pMethods->xFileSize(c->real, &size) == SQLITE_OK) {
      const sqlite3_int64 got = std::clamp<sqlite3_int64>(size - off, 0, amt);
      xorPageDecrypt(static_cast<std::uint8_t*>(buf), static_cast<std::size_t>(got), static_cast<std::uint8_t>(kb));
    }
  }
  return rc;
}

int codecWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  CodecFile* c = codec(f);
  if (!realOpen(c)) return SQLITE_IOERR_WRITE;
  const int kb = c->keyByte();
  if (kb <= 0) return c->real->pMethods->xWrite(c->real, buf, amt, off);
  // The caller's buffer is SQLite's cached page; it must stay plain.
  if (c->scratch.size() < static_cast<std::size_t>(amt)) {
    try {
      c->scratch.resize(static_cast<std::size_t>(amt));
    } catch (const std::bad_alloc&) {
      return SQLITE_IOERR_NOMEM;
    }
  }
  std::memcpy(c->scratch.data(), buf, static_cast<std::size_t>(amt));
  xorPageEncrypt(c->scratch.data(), static_cast<std::size_t>(amt), static_cast<std::uint8_t>(kb));
  return c->real->pMethods->xWrite(c->real, c->scratch.data(), amt, off);
}

int codecTruncate(sqlite3_file* f, sqlite3_int64 size) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xTruncate(c->real, size) : SQLITE_IOERR_TRUNCATE;
}
std::atomic<std::uint64_t> gSyncs{0};

int codecSync(sqlite3_file* f, int flags) {
  CodecFile* c = codec(f);
  gSyncs.fetch_add(1, std::memory_order_relaxed);
  return realOpen(c) ? c->real->pMethods->xSync(c->real, flags) : SQLITE_IOERR_FSYNC;
}
int codecFileSize(sqlite3_file* f, sqlite3_int64* size) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xFileSize(c->real, size) : SQLITE_IOERR_FSTAT;
}
int codecLock(sqlite3_file* f, int level) {
  CodecFile* c = codec(f);
  if (!realOpen(c)) return SQLITE_IOERR_LOCK;
  const int rc = c->real->pMethods->xLock(c->real, level);
  if (rc == SQLITE_OK) c->lockLevel = level;
  return rc;
}
int codecUnlock(sqlite3_file* f, int level) {
  CodecFile* c = codec(f);
  if (!realOpen(c)) return SQLITE_IOERR_UNLOCK;
  const int rc = c->real->pMethods->xUnlock(c->real, level);
  if (rc == SQLITE_OK) c->lockLevel = level;
  return rc;
}
int codecCheckReserved(sqlite3_file* f, int* out) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xCheckReservedLock(c->real, out) : SQLITE_IOERR_CHECKRESERVEDLOCK;
}
int codecSectorSize(sqlite3_file* f) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xSectorSize(c->real) : 4096;
}
int codecDeviceCharacteristics(sqlite3_file* f) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xDeviceCharacteristics(c->real) : 0;
}
int codecShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** pp) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xShmMap(c->real, region, size, extend, pp) : SQLITE_IOERR_SHMMAP;
}
int codecShmLock(sqlite3_file* f, int offset, int n, int flags) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xShmLock(c->real, offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void codecShmBarrier(sqlite3_file* f) {
  CodecFile* c = codec(f);
  if (realOpen(c)) c->real->pMethods->xShmBarrier(c->real);
}
int codecShmUnmap(sqlite3_file* f, int deleteFlag) {
  CodecFile* c = codec(f);
  return realOpen(c) ? c->real->pMethods->xShmUnmap(c->real, deleteFlag) : SQLITE_OK;
}

int codecFileControl(sqlite3_file* f, int op, void* arg);

// Version 2: the shared-memory calls of the write-ahead log, and no xFetch,
// so SQLite never maps the file and every page passes through codecRead.
const sqlite3_io_methods kCodecMethods = {
    2,
    codecClose,
    codecRead,
    codecWrite,
    codecTruncate,
    codecSync,
    codecFileSize,
    codecLock,
    codecUnlock,
    codecCheckReserved,
    codecFileControl,
    codecSectorSize,
    codecDeviceCharacteristics,
    codecShmMap,
    codecShmLock,
    codecShmBarrier,
    codecShmUnmap,
    nullptr,
    nullptr,
};

int keyByteOf(std::span<const std::uint8_t> key, std::string& error) {
  if (key.empty()) return -1;
  const auto fill = dbCodecFillCharacter();
  if (!fill) {
    error = "no key fill character is configured";
    return -2;
  }
  return codecKeyByte(*dbCodecPadKey(key, *fill));
}

bool setKey(CodecFile* c, std::span<const std::uint8_t> key, std::string& error) {
  if (c->lockLevel != SQLITE_LOCK_NONE) {
    error = "a key must be attached before the database is read";
    return false;
  }
  const int kb = keyByteOf(key, error);
  if (kb == -2) return false;
  c->key->keyByte.store(kb, std::memory_order_release);
  return true;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

int openKeyByte(const std::string& path, int flags, int keyByte, sqlite3** db) {
  tPendingKeyByte = keyByte;
  const int rc = sqlite3_open_v2(path.c_str(), db, flags, kVfsName);
  tPendingKeyByte = -2;  // also when the open failed before reaching the file
  return rc;
}

int openWithKeyByte(const std::string& path, int flags, int keyByte, DbPtr& out, std::string& error) {
  sqlite3* raw = nullptr;
  const int rc = openKeyByte(path, flags, keyByte, &raw);
  out.reset(raw);
  if (rc != SQLITE_OK) error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
  return rc;
}

// Copies the database into a new file enciphered with the new key, renames
// it over the database and reopens the connection's file on it.
int rekey(CodecFile* c, std::span<const std::uint8_t> key, std::string& error) {
  if (c->lockLevel != SQLITE_LOCK_NONE) {
    error = "the key cannot change while a statement or transaction is running";
    return SQLITE_BUSY;
  }
  const std::string path = c->name;
  if (mainOpenCount(path) > 1) {
    error = "the key cannot change while another connection has the file open";
    return SQLITE_BUSY;
  }
  if (exists(path + "-wal") || exists(path + "-journal")) {
    error = "the key can only change in rollback-journal mode \"delete\" with no journal left";
    return SQLITE_ERROR;
  }
  const int newByte = keyByteOf(key, error);
  if (newByte == -2) return SQLITE_ERROR;
  const int copied = copyDatabaseOver(path, c->keyByte(), newByte, error);
  if (copied != SQLITE_OK) return copied;

  // The connection's descriptor still points at the replaced file.
  c->real->pMethods->xClose(c->real);
  c->real->pMethods = nullptr;
  sqlite3_vfs* vfs = realVfs();
  int outFlags = 0;
  const int rc = vfs->xOpen(vfs, c->name, c->real, c->openFlags, &outFlags);
  c->key->keyByte.store(newByte, std::memory_order_release);
  if (rc != SQLITE_OK) {
    c->real->pMethods = nullptr;
    error = "the database file could not be reopened after the change of key";
    return rc;
  }
  return SQLITE_OK;
}

bool isPragma(const char* name, const char* wanted) { return name && ::strcasecmp(name, wanted) == 0; }

// PRAGMA key / hexkey / rekey / hexrekey: answers one row "ok", or fails
// with a message.
int handleKeyPragma(CodecFile* c, char** args, bool rekeyPragma, bool hex) {
  const char* value = args[2] ? args[2] : "";
  std::vector<std::uint8_t> bytes;
  if (hex) {
    auto decoded = platform::hexDecode(value);
    if (!decoded) {
      args[0] = sqlite3_mprintf("%s", "the key is not hexadecimal text");
      return SQLITE_ERROR;
    }
    bytes = std::move(*decoded);
  } else {
    bytes.assign(value, value + std::strlen(value));
  }
  std::string error;
  int rc = SQLITE_OK;
  if (rekeyPragma) {
    rc = rekey(c, bytes, error);
  } else if (!setKey(c, bytes, error)) {
    rc = SQLITE_ERROR;
  }
  platform::secureZero(bytes);
  if (rc != SQLITE_OK) {
    args[0] = sqlite3_mprintf("%s", error.c_str());
    return rc;
  }
  args[0] = sqlite3_mprintf("ok");
  return SQLITE_OK;
}

int codecFileControl(sqlite3_file* f, int op, void* arg) {
  CodecFile* c = codec(f);
  if (c->kind == FileKind::Main) {
    switch (op) {
      case SQLITE_FCNTL_PRAGMA: {
        char** args = static_cast<char**>(arg);
        const char* name = args[1];
        if (isPragma(name, "key")) return handleKeyPragma(c, args, false, false);
        if (isPragma(name, "hexkey")) return handleKeyPragma(c, args, false, true);
        if (isPragma(name, "rekey")) return handleKeyPragma(c, args, true, false);
        if (isPragma(name, "hexrekey")) return handleKeyPragma(c, args, true, true);
        break;
      }
      case kFcntlKeyState:
        *static_cast<std::shared_ptr<KeyState>*>(arg) = c->key;
        return SQLITE_OK;
      case kFcntlSetKey: {
        auto* request = static_cast<KeyRequest*>(arg);
        return setKey(c, request->key, request->error) ? SQLITE_OK : SQLITE_ERROR;
      }
      case kFcntlRekey: {
        auto* request = static_cast<KeyRequest*>(arg);
        return rekey(c, request->key, request->error);
      }
      default:
        break;
    }
  }
  return realOpen(c) ? c->real->pMethods->xFileControl(c->real, op, arg) : SQLITE_NOTFOUND;
}

// ---- the VFS ----

constexpr int kTempKinds =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB;

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (!name || (flags & kTempKinds)) {
    auto* m = new (file) MemFile();
    m->base.pMethods = &kMemMethods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
  }
  auto* c = new (file) CodecFile();
  c->base.pMethods = nullptr;
  c->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + alignUp(sizeof(CodecFile)));
  c->real->pMethods = nullptr;
  c->name = name;
  c->openFlags = flags;
  if (flags & SQLITE_OPEN_MAIN_DB) {
    c->kind = FileKind::Main;
    c->key = std::make_shared<KeyState>();
    if (tPendingKeyByte != -2) {
      c->key->keyByte.store(tPendingKeyByte, std::memory_order_release);
      tPendingKeyByte = -2;
    }
  } else if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) {
    c->kind = FileKind::Journal;
    // Through the main file's own file control, so a VFS stacked above this
    // one still finds it.
    sqlite3_file* main = sqlite3_database_file_object(name);
    if (main && main->pMethods) main->pMethods->xFileControl(main, kFcntlKeyState, &c->key);
  }
  if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_CREATE)) createPrivateFile(name);
  sqlite3_vfs* vfs = realVfs();
  const int rc = vfs->xOpen(vfs, name, c->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // SQLite calls no xClose on a file whose methods are unset.
    if (c->real->pMethods) c->real->pMethods->xClose(c->real);
    c->~CodecFile();
    file->pMethods = nullptr;
    return rc;
  }
  if (c->kind == FileKind::Main) noteMainOpen(name, 1);
  c->base.pMethods = &kCodecMethods;
  return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return realVfs()->xDelete(realVfs(), name, syncDir); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return realVfs()->xFullPathname(realVfs(), name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { realVfs()->xDlError(realVfs(), n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return realVfs()->xDlSym(realVfs(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { realVfs()->xDlClose(realVfs(), handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
int vfsSleep(sqlite3_vfs*, int micros) { return realVfs()->xSleep(realVfs(), micros); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) {
  return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), n, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

sqlite3_vfs* registerVfs() {
  sqlite3_initialize();
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  static sqlite3_vfs vfs{};
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(
      std::max(alignUp(sizeof(CodecFile)) + static_cast<std::size_t>(real->szOsFile), sizeof(MemFile)));
  vfs.mxPathname = real->mxPathname;
  vfs.zName = kVfsName;
  vfs.pAppData = real;
  gRealVfs.store(real, std::memory_order_release);
  vfs.xOpen = vfsOpen;
  vfs.xDelete = vfsDelete;
  vfs.xAccess = vfsAccess;
  vfs.xFullPathname = vfsFullPathname;
  vfs.xDlOpen = vfsDlOpen;
  vfs.xDlError = vfsDlError;
  vfs.xDlSym = vfsDlSym;
  vfs.xDlClose = vfsDlClose;
  vfs.xRandomness = vfsRandomness;
  vfs.xSleep = vfsSleep;
  vfs.xCurrentTime = vfsCurrentTime;
  vfs.xGetLastError = vfsGetLastError;
  vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
  sqlite3_vfs_register(&vfs, 0);
  return &vfs;
}

int fileControl(sqlite3* db, const char* schema, int op, void* arg, std::string* error) {
  const int rc = sqlite3_file_control(db, schema, op, arg);
  if (rc == SQLITE_NOTFOUND && error) *error = "the database was not opened through the codec";
  return rc;
}

}  // namespace

int dbCodecKeyByteOf(std::span<const std::uint8_t> key, std::string& error) {
  dbCodecVfsName();
  return keyByteOf(key, error);
}

int copyDatabaseOver(const std::string& path, int sourceKeyByte, int targetKeyByte, std::string& error) {
  dbCodecVfsName();
  const std::string temp = path + ".rewrite-" + platform::hexString(platform::secureRandomBytes(8));
  auto removeTemp = [&] {
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
  };
  {
    DbPtr source;
    DbPtr target;
    int rc = openWithKeyByte(path, SQLITE_OPEN_READWRITE, sourceKeyByte, source, error);
    if (rc == SQLITE_OK) {
      rc = openWithKeyByte(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, targetKeyByte, target, error);
    }
    if (rc == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
      if (!backup) {
        rc = sqlite3_errcode(target.get());
        error = sqlite3_errmsg(target.get());
      } else {
        rc = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = finish;
        if (rc != SQLITE_OK) error = sqlite3_errmsg(target.get());
      }
    }
    if (rc == SQLITE_OK) {
      // The copy has committed (and synced) through its own journal; closing
      // now leaves no handle on either file.
      source.reset();
      if (sqlite3_close(target.release()) != SQLITE_OK) {
        error = "the new database file could not be closed";
        rc = SQLITE_IOERR;
      }
    }
    if (rc != SQLITE_OK) {
      target.reset();
      removeTemp();
      return rc;
    }
  }
  if (!replaceDatabaseFile(temp, path)) {
    error = "the new database file could not replace the old one";
    removeTemp();
    return SQLITE_IOERR;
  }
  return SQLITE_OK;
}

const char* dbCodecVfsName() {
  static sqlite3_vfs* vfs = registerVfs();
  return vfs->zName;
}

int dbCodecOpen(const std::string& path, int flags, std::span<const std::uint8_t> key, sqlite3** db,
                std::string* error) {
  dbCodecVfsName();
  std::string why;
  const int keyByte = keyByteOf(key, why);
  if (keyByte == -2) {
    *db = nullptr;
    if (error) *error = why;
    return SQLITE_ERROR;
  }
  const int rc = openKeyByte(path, flags, keyByte, db);
  if (rc != SQLITE_OK && error) *error = *db ? sqlite3_errmsg(*db) : sqlite3_errstr(rc);
  return rc;
}

int dbCodecAttach(sqlite3* db, const char* schema, std::span<const std::uint8_t> key, std::string* error) {
  dbCodecVfsName();
  KeyRequest request{key, {}};
  const int rc = fileControl(db, schema, kFcntlSetKey, &request, error);
  if (rc != SQLITE_OK && rc != SQLITE_NOTFOUND && error) *error = request.error;
  return rc;
}

int dbCodecRekey(sqlite3* db, std::span<const std::uint8_t> key, std::string* error) {
  dbCodecVfsName();
  KeyRequest request{key, {}};
  const int rc = fileControl(db, "main", kFcntlRekey, &request, error);
  if (rc != SQLITE_OK && rc != SQLITE_NOTFOUND && error) *error = request.error;
  return rc;
}

std::uint64_t dbCodecSyncCount() { return gSyncs.load(std::memory_order_relaxed); }

bool dbCodecIsKeyed(sqlite3* db) {
  std::shared_ptr<KeyState> state;
  if (sqlite3_file_control(db, "main", kFcntlKeyState, &state) != SQLITE_OK || !state) return false;
  return state->keyByte.load(std::memory_order_acquire) >= 0;
}

}  // namespace store
