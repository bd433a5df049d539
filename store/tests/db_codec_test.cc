/*
 * Tests a codec that sits beneath SQLite as a VFS and XORs database files, journals and
 * write-ahead logs with one byte folded from the key. Most tests write through a keyed connection,
 * then look at the raw bytes on disk or reopen the file to see that the content survives. The key
 * has to be given before the first read of an existing file, because SQLite checks the header at
 * that point. Further tests cover key changes, rollback, a process killed in mid-commit, memory
 * mapping and temporary files. For the kill a second VFS is stacked on the codec and a forked
 * child does the writing.
 */
#include "store/db_codec.h"

#include <signal.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/tests/store_test_env.h"

namespace store {
namespace {

using testing::beginsWithPlainHeader;
using testing::fileBytes;
using testing::kBuildKeyByte;
using testing::xorAll;

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// ---- key bytes ----

struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> key;
  // Tops up keys shorter than 16 bytes; for longer ones it has no effect.
  std::uint8_t fill;
  std::uint8_t keyByte;  // worked by hand in the comment
};

// The key is padded or cut to 16 bytes, which are summed as signed values, and 16 is added. While
// the result does not fit in one byte, its low byte is added to the remaining upper part.
// Signedness matters: files written with a key that has bytes above 127 could not be read if the
// sum were taken unsigned.
TEST(DbCodecKeyByte, FoldsThePaddedKey) {
  const std::vector<KeyCase> cases = {
      // 100+57+50+56 + 12*81 = 1235; +16 = 1251 = 0x4E3 -> 0x4+0xE3 = 0xE7
      {"4 characters padded", bytesOf("d928"), 'Q', 0xE7},
      // 97+98+99+100 + 12*35 = 814; +16 = 830 = 0x33E -> 0x3+0x3E = 0x41
      {"4 characters, other fill", bytesOf("abcd"), '#', 0x41},
      // 65..80 = 1160; +16 = 1176 = 0x498 -> 0x4+0x98 = 0x9C
      {"16 characters whole", bytesOf("ABCDEFGHIJKLMNOP"), 'Q', 0x9C},
      {"20 characters: first 16 only", bytesOf("ABCDEFGHIJKLMNOPQRST"), 'Q', 0x9C},
      // -1 + -128 + 14*0 = -129; +16 = -113 = 0xFFFFFF8F
      // -> 0xFFFFFF+0x8F = 0x100008E -> 0x10000+0x8E = 0x1008E
      // -> 0x100+0x8E = 0x18E -> 0x1+0x8E = 0x8F (read unsigned it would be 0x90)
      {"bytes above 127 count negative", {0xFF, 0x80}, 0x00, 0x8F},
      // 15*31 + 30 = 495; +16 = 0x1FF -> 0x1+0xFF = 0x100 -> 0x1+0x00 = 0x01
      {"0x1FF folds twice to 1", {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 30}, 'Q', 0x01},
      // 16*15 = 240; +16 = 256 = 0x100 -> 0x1+0x00 = 0x01
      {"a sum of 240 gives 1", std::vector<std::uint8_t>(16, 15), 'Q', 0x01},
  };
  for (const KeyCase& c : cases) {
    auto padded = dbCodecPadKey(c.key, c.fill);
    ASSERT_TRUE(padded) << c.name;
    EXPECT_EQ(codecKeyByte(*padded), c.keyByte) << c.name;
  }
}

TEST(DbCodecKeyByte, PadsShortKeysAndRefusesEmptyOnes) {
  auto padded = dbCodecPadKey(bytesOf("abc"), 'Q');
  ASSERT_TRUE(padded);
  EXPECT_EQ(std::string(padded->begin(), padded->end()), "abcQQQQQQQQQQQQQ");
  auto cut = dbCodecPadKey(bytesOf("ABCDEFGHIJKLMNOPQRST"), 'Q');
  EXPECT_EQ(std::string(cut->begin(), cut->end()), "ABCDEFGHIJKLMNOP");
  // An empty key gives no padded key, not 16 fill bytes, so that it can stand for a plain file.
  EXPECT_FALSE(dbCodecPadKey({}, 'Q'));
}

// ---- files ----

// A connection through the codec VFS, driven with plain SQLite calls.
class CodecDb {
 public:
  // Without a vfs name the codec is used; the kill test passes its own VFS, stacked on the codec.
  // A failed open may still leave a handle in db_, which close() then releases.
  explicit CodecDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                   const char* vfs = nullptr) {
    rc_ = sqlite3_open_v2(path.c_str(), &db_, flags, vfs ? vfs : dbCodecVfsName());
  }
  // Takes over a handle that is already open, such as one from dbCodecOpen; the destructor closes
  // it.
  explicit CodecDb(sqlite3* opened) : db_(opened), rc_(SQLITE_OK) {}
  ~CodecDb() { close(); }
  CodecDb(const CodecDb&) = delete;
  CodecDb& operator=(const CodecDb&) = delete;
  // sqlite3_close refuses while a statement is unfinalized, so the check also catches a leaked
  // statement. Clearing db_ lets a test close early without the destructor closing again.
  void close() {
    if (db_) {
      EXPECT_EQ(sqlite3_close(db_), SQLITE_OK);
    }
    db_ = nullptr;
  }
  sqlite3* get() const { return db_; }
  bool opened() const { return rc_ == SQLITE_OK; }

  // Runs one statement; answers its rows' first column, or "error: ..." .
  std::vector<std::string> run(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    // Compiles the first statement of the text and ignores what follows it; scripts of several
    // statements go through exec.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      return {"error: " + std::string(sqlite3_errmsg(db_))};
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      // An SQL NULL comes back as the text NULL, so it cannot be told from a string with that
      // content.
      out.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    // An error in mid-result throws away the rows read so far, so a caller never takes a partial
    // result for a whole one.
    if (rc != SQLITE_DONE) out = {"error: " + std::string(sqlite3_errmsg(db_))};
    sqlite3_finalize(stmt);
    return out;
  }
  std::string one(const std::string& sql) {
    auto rows = run(sql);
    // The placeholder separates a statement without rows from one whose first column is an empty
    // string.
    return rows.empty() ? "<none>" : rows[0];
  }
  // Runs a whole script and returns the error text, or an empty string on success. SQLite
  // allocates the message, so it is copied before sqlite3_free releases it.
  std::string exec(const std::string& sql) {
    char* error = nullptr;
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    std::string text = error ? error : "";
    sqlite3_free(error);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// The same content every time, in several pages.
void fill(CodecDb& db, int rows = 300) {
  // The index stores the body texts a second time, which makes the file grow by more pages. A
  // failed ASSERT here leaves this helper but not the calling test.
  ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT); CREATE INDEX t_body ON t(body);"), "");
  // One transaction for the whole loop; otherwise each insert would be a commit of its own, with
  // its own journal and syncs.
  ASSERT_EQ(db.exec("BEGIN"), "");
  for (int i = 0; i < rows; ++i) {
    // The tail varies between 0 and 49 characters. Ids start at 1 while i starts at 0, so id 123
    // is row 122 and ends in 122 % 50 = 22 x's.
    ASSERT_EQ(db.exec("INSERT INTO t(body) VALUES('marker-text row " + std::to_string(i) + " " +
                      std::string(static_cast<std::size_t>(i % 50), 'x') + "')"),
              "");
  }
  ASSERT_EQ(db.exec("COMMIT"), "");
}

class DbCodecTest : public testing::StoreTest {};

TEST_F(DbCodecTest, KeyPragmasAnswerARow) {
  CodecDb db(path("a.sqlite"));
  ASSERT_TRUE(db.opened());
  EXPECT_EQ(db.run("PRAGMA key='d928'"), std::vector<std::string>{"ok"});
  EXPECT_TRUE(dbCodecIsKeyed(db.get()));
  // Not through the codec: the pragma is unknown and answers nothing, which
  // is how a caller tells a silently plain open.
  testing::RawDb plain(path("b.sqlite"));
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(plain.get(), "PRAGMA key='d928'", -1, &stmt, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  std::string error;
  EXPECT_NE(dbCodecKey(plain.get(), bytesOf("d928"), &error), SQLITE_OK);
  EXPECT_EQ(error, "the database was not opened through the codec");
}

TEST_F(DbCodecTest, EveryByteOfTheFileIsXoredWithTheKeyByte) {
  CodecDb plain(path("plain.sqlite"));
  CodecDb keyed(path("keyed.sqlite"));
  ASSERT_EQ(keyed.one("PRAGMA key='d928'"), "ok");
  fill(plain);
  fill(keyed);
  // Both are closed before the files are read, so the comparison sees finished files.
  plain.close();
  keyed.close();
  const auto plainBytes = fileBytes(path("plain.sqlite"));
  const auto keyedBytes = fileBytes(path("keyed.sqlite"));
  ASSERT_GT(plainBytes.size(), 4096u * 4);
  ASSERT_TRUE(beginsWithPlainHeader(plainBytes));
  EXPECT_FALSE(beginsWithPlainHeader(keyedBytes));
  ASSERT_EQ(keyedBytes.size(), plainBytes.size());
  // The same byte is applied at every offset. A key byte of 0xE7, for example, stores the header's
  // first letter 'S', 0x53, as 0xB4. Comparing inside EXPECT_TRUE keeps a failure from printing
  // both files in full.
  EXPECT_TRUE(xorAll(keyedBytes, kBuildKeyByte) == plainBytes);
  // XOR with a nonzero byte changes its operand without exception, so a single equal position
  // means that a byte went to disk without passing the codec.
  std::size_t same = 0;
  for (std::size_t i = 0; i < plainBytes.size(); ++i) same += plainBytes[i] == keyedBytes[i];
  EXPECT_EQ(same, 0u);
}

TEST_F(DbCodecTest, RoundTripsAtEachPageSize) {
  for (int pageSize : {1024, 4096}) {
    const std::string file = path("p" + std::to_string(pageSize) + ".sqlite");
    {
      CodecDb db(file);
      ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
      // The page size has to be set before the first table is created, since SQLite fixes it when
      // it writes the first page.
      ASSERT_EQ(db.exec("PRAGMA page_size=" + std::to_string(pageSize)), "");
      fill(db, 500);
    }
    // Keyed at the open, so the header SQLite reads then is deciphered too.
    sqlite3* opened = nullptr;
    ASSERT_EQ(dbCodecOpen(file, SQLITE_OPEN_READWRITE, bytesOf("d928"), &opened), SQLITE_OK);
    CodecDb db(opened);
    EXPECT_EQ(db.one("PRAGMA page_size"), std::to_string(pageSize));
    EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.one("SELECT count(*) FROM t WHERE body LIKE 'marker-text%'"), "500");
    EXPECT_EQ(db.one("SELECT body FROM t WHERE id = 123"), "marker-text row 122 " + std::string(22, 'x'));
    const auto raw = fileBytes(file);
    // The codec adds no bytes of its own: the file remains a whole number of pages.
    EXPECT_EQ(raw.size() % static_cast<std::size_t>(pageSize), 0u);
    EXPECT_TRUE(beginsWithPlainHeader(xorAll(raw, kBuildKeyByte)));
  }
}

TEST_F(DbCodecTest, ARolledBackTransactionRestoresSpilledPagesFromTheKeyedJournal) {
  const std::string file = path("r.sqlite");
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  fill(db, 50);
  // A tiny cache makes the transaction write pages into the file before the
  // end, so the rollback has to read them back from the journal.
  ASSERT_EQ(db.exec("PRAGMA cache_size=2"), "");
  ASSERT_EQ(db.exec("BEGIN"), "");
  // 400 rows of 212 characters come to about 85 KB before the index is counted, far more than a
  // cache of two pages can hold.
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(db.exec("INSERT INTO t(body) VALUES('rolled back " + std::string(200, 'y') + "')"), "");
  }
  // Changes the original rows too, so the rollback has to restore old content and not merely cut
  // off the new pages.
  ASSERT_EQ(db.exec("UPDATE t SET body = 'changed' WHERE id <= 50"), "");
  ASSERT_EQ(db.exec("ROLLBACK"), "");
  EXPECT_EQ(db.one("SELECT count(*) FROM t"), "50");
  EXPECT_EQ(db.one("SELECT count(*) FROM t WHERE body LIKE 'marker-text%'"), "50");
  EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
  db.close();
  // A fresh connection has no cached pages, so this count comes from the file itself.
  CodecDb again(file);
  ASSERT_EQ(again.one("PRAGMA key='d928'"), "ok");
  EXPECT_EQ(again.one("SELECT count(*) FROM t"), "50");
}

// A VFS over the codec that kills the process at the Nth write to a main
// database file once armed, to leave a half-written commit behind.
std::atomic<int> gWritesUntilKill{-1};
// Set when killVfs() first runs; killOpen depends on it.
sqlite3_vfs* gCodecVfs = nullptr;

// The head of one block of memory that SQLite allocates per open file; the codec's own file object
// lies directly behind it, where inner() points. base has to stay the first member, because SQLite
// passes a sqlite3_file pointer that kf() casts back.
struct KillFile {
  sqlite3_file base;
  int flags;
  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
KillFile* kf(sqlite3_file* f) { return reinterpret_cast<KillFile*>(f); }

int killClose(sqlite3_file* f) { return kf(f)->inner()->pMethods->xClose(kf(f)->inner()); }
int killRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return kf(f)->inner()->pMethods->xRead(kf(f)->inner(), b, n, o);
}
// Counts down before the write is passed on. Armed with 3, the first two writes reach the file and
// the third ends the process without being made. Values of 0 or below mean not armed, and writes
// to the journal do not count.
int killWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if ((kf(f)->flags & SQLITE_OPEN_MAIN_DB) && gWritesUntilKill.load() > 0 && --gWritesUntilKill == 0) {
    ::kill(::getpid(), SIGKILL);
  }
  return kf(f)->inner()->pMethods->xWrite(kf(f)->inner(), b, n, o);
}
// This and the methods below hand the call on unchanged, each with the inner file, since the codec
// expects its own object and not the wrapper.
int killTruncate(sqlite3_file* f, sqlite3_int64 s) { return kf(f)->inner()->pMethods->xTruncate(kf(f)->inner(), s); }
int killSync(sqlite3_file* f, int fl) { return kf(f)->inner()->pMethods->xSync(kf(f)->inner(), fl); }
int killSize(sqlite3_file* f, sqlite3_int64* s) { return kf(f)->inner()->pMethods->xFileSize(kf(f)->inner(), s); }
int killLock(sqlite3_file* f, int l) { return kf(f)->inner()->pMethods->xLock(kf(f)->inner(), l); }
int killUnlock(sqlite3_file* f, int l) { return kf(f)->inner()->pMethods->xUnlock(kf(f)->inner(), l); }
int killReserved(sqlite3_file* f, int* r) {
  return kf(f)->inner()->pMethods->xCheckReservedLock(kf(f)->inner(), r);
}
int killControl(sqlite3_file* f, int op, void* a) {
  return kf(f)->inner()->pMethods->xFileControl(kf(f)->inner(), op, a);
}
int killSector(sqlite3_file* f) { return kf(f)->inner()->pMethods->xSectorSize(kf(f)->inner()); }
int killDevice(sqlite3_file* f) { return kf(f)->inner()->pMethods->xDeviceCharacteristics(kf(f)->inner()); }

// Version 1 tells SQLite to use nothing beyond xDeviceCharacteristics. The slots for shared memory
// and mapped pages can therefore be null, and this VFS offers neither to a connection.
const sqlite3_io_methods kKillMethods = {1,          killClose,   killRead,      killWrite,  killTruncate,
                                         killSync,   killSize,    killLock,      killUnlock, killReserved,
                                         killControl, killSector, killDevice,    nullptr,    nullptr,
                                         nullptr,    nullptr,     nullptr,       nullptr};

int killOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  KillFile* k = kf(f);
  k->flags = flags;
  // SQLite calls xClose on a file whose pMethods is set, even after a failed open. It therefore
  // stays null until the inner file is really open.
  k->base.pMethods = nullptr;
  const int rc = gCodecVfs->xOpen(gCodecVfs, name, k->inner(), flags, out);
  if (rc == SQLITE_OK) k->base.pMethods = &kKillMethods;
  return rc;
}

const char* killVfs() {
  // Static because SQLite keeps the pointer it is given at registration. The copy inherits the
  // codec's other functions, such as those for deleting files and checking access; name, size,
  // version and xOpen are replaced.
  static sqlite3_vfs vfs = [] {
    gCodecVfs = sqlite3_vfs_find(dbCodecVfsName());
    sqlite3_vfs v = *gCodecVfs;
    v.iVersion = 1;
    v.zName = "codec-kill-test";
    // SQLite allocates this many bytes per file, so it must cover both the wrapper and the codec's
    // file object behind it.
    v.szOsFile = static_cast<int>(sizeof(KillFile)) + gCodecVfs->szOsFile;
    v.xOpen = killOpen;
    return v;
  }();
  // The 0 means not the default VFS: a connection uses it by naming it, and the other tests are
  // unaffected.
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  return registered ? vfs.zName : nullptr;
}

// Runs in the forked child, so it leaves through _exit and neither returns into the test framework
// nor runs its exit handlers. The codes 2, 3 and 4 tell the parent which step went wrong.
void commitAndGetKilled(const std::string& file) {
  CodecDb db(file, SQLITE_OPEN_READWRITE, killVfs());
  if (db.one("PRAGMA key='d928'") != "ok") _exit(2);
  if (db.exec("BEGIN") != "" || db.exec("UPDATE t SET body = 'new ' || body") != "") _exit(3);
  // Armed after the UPDATE, so that the count starts with the writes of the commit.
  gWritesUntilKill = 3;  // journal synced, two pages of the file rewritten
  db.exec("COMMIT");
  _exit(4);  // not reached
}

TEST_F(DbCodecTest, AProcessKilledMidCommitLeavesAnIntactFile) {
  const std::string file = path("crash.sqlite");
  {
    CodecDb db(file);
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    fill(db, 300);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) commitAndGetKilled(file);
  // The parent insists on death by SIGKILL. A normal exit would mean that the commit was never
  // interrupted and the checks below would prove nothing.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  // A hot journal is left, enciphered like its file.
  const auto journal = fileBytes(file + "-journal");
  ASSERT_FALSE(journal.empty());
  const std::string marker = "marker-text";
  // The journal holds the old content of the changed pages, where the marker would be readable if
  // the journal were written plain.
  EXPECT_EQ(std::search(journal.begin(), journal.end(), marker.begin(), marker.end()), journal.end());
  const auto raw = fileBytes(file);
  EXPECT_EQ(std::search(raw.begin(), raw.end(), marker.begin(), marker.end()), raw.end());

  // The first read finds the leftover journal and rolls it back, for which the key must be set
  // already. All 300 old rows and no new one show that the two rewritten pages were undone.
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(db.one("SELECT count(*) FROM t WHERE body LIKE 'marker-text%'"), "300");
  EXPECT_EQ(db.one("SELECT count(*) FROM t WHERE body LIKE 'new %'"), "0");
}

TEST_F(DbCodecTest, AWrongKeyIsNotADatabase) {
  {
    CodecDb db(path("k.sqlite"));
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    fill(db, 5);
  }
  CodecDb wrong(path("k.sqlite"));
  ASSERT_EQ(wrong.one("PRAGMA key='abcd'"), "ok");
  EXPECT_EQ(wrong.one("SELECT count(*) FROM t"), "error: file is not a database");
  CodecDb none(path("k.sqlite"));
  EXPECT_EQ(none.one("SELECT count(*) FROM t"), "error: file is not a database");
}

TEST_F(DbCodecTest, AnEmptyKeyStaysPlain) {
  {
    CodecDb db(path("e.sqlite"));
    // An empty key is accepted and answered like any other, so the answer alone does not show that
    // a file is keyed; dbCodecIsKeyed does.
    ASSERT_EQ(db.one("PRAGMA key=''"), "ok");
    EXPECT_FALSE(dbCodecIsKeyed(db.get()));
    fill(db, 5);
  }
  EXPECT_TRUE(beginsWithPlainHeader(fileBytes(path("e.sqlite"))));
  testing::RawDb raw(path("e.sqlite"));
  EXPECT_EQ(raw.one("SELECT count(*) FROM t"), "5");
}

TEST_F(DbCodecTest, AFileXoredOutsideSqliteOpensWithTheKey) {
  // As the server packs an organisation database: a plain file, XORed.
  {
    testing::RawDb plain(path("server.sqlite"));
    ASSERT_EQ(plain.exec("CREATE TABLE dept(id INTEGER, name TEXT); INSERT INTO dept VALUES(1, '总部'), (2, 'R&D');"),
              "");
  }
  // No salt, checksum or extra header is involved, so XORing a finished plain file is enough to
  // make one that the codec can open.
  testing::writeBytes(path("received.sqlite"), xorAll(fileBytes(path("server.sqlite")), kBuildKeyByte));
  CodecDb db(path("received.sqlite"));
  ASSERT_EQ(db.one("PRAGMA hexkey='64393238'"), "ok");  // "d928"
  EXPECT_EQ(db.run("SELECT name FROM dept ORDER BY id"), (std::vector<std::string>{"总部", "R&D"}));
}

TEST_F(DbCodecTest, RekeyRewritesTheFileAndTheConnectionGoesOn) {
  const std::string file = path("rekey.sqlite");
  CodecDb db(file);
  fill(db, 40);
  ASSERT_TRUE(beginsWithPlainHeader(fileBytes(file)));

  // plain -> key
  ASSERT_EQ(db.one("PRAGMA rekey='d928'"), "ok");
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(fileBytes(file), kBuildKeyByte)));
  // A write after each change of key shows that the connection goes on with the new key byte; a
  // page written with the old one would spoil the file.
  ASSERT_EQ(db.exec("INSERT INTO t(body) VALUES('after plain to key')"), "");
  EXPECT_EQ(db.one("SELECT count(*) FROM t"), "41");

  // key -> key: "abcd" padded with 'Q': 97+98+99+100 + 12*81 = 1366; +16 =
  // 1382 = 0x566 -> 0x5+0x66 = 0x6B
  ASSERT_EQ(db.one("PRAGMA hexrekey='61626364'"), "ok");
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(fileBytes(file), 0x6B)));
  ASSERT_EQ(db.exec("INSERT INTO t(body) VALUES('after key to key')"), "");

  // key -> plain
  ASSERT_EQ(db.one("PRAGMA rekey=''"), "ok");
  EXPECT_FALSE(dbCodecIsKeyed(db.get()));
  ASSERT_EQ(db.exec("INSERT INTO t(body) VALUES('after key to plain')"), "");
  db.close();
  EXPECT_TRUE(beginsWithPlainHeader(fileBytes(file)));
  testing::RawDb raw(file);
  // The 40 rows of fill plus one insert after each of the three changes.
  EXPECT_EQ(raw.one("SELECT count(*) FROM t"), "43");
  EXPECT_EQ(raw.one("PRAGMA integrity_check"), "ok");
  // No copy is left beside the file.
  auto names = platform::listFolder(platform::AppHome::documents());
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, std::vector<std::string>{"rekey.sqlite"});
}

TEST_F(DbCodecTest, RekeyIsRefusedInsideATransactionAndChangesNothing) {
  const std::string file = path("busy.sqlite");
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  fill(db, 5);
  // Leaves the transaction open on purpose; the rekey below has to meet it unfinished.
  ASSERT_EQ(db.exec("BEGIN; INSERT INTO t(body) VALUES('pending');"), "");
  EXPECT_EQ(db.one("PRAGMA rekey='abcd'"),
            "error: the key cannot change while a statement or transaction is running");
  ASSERT_EQ(db.exec("COMMIT"), "");
  // The 5 filled rows and the pending one: the refusal neither ended the transaction nor lost its
  // insert.
  EXPECT_EQ(db.one("SELECT count(*) FROM t"), "6");
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(fileBytes(file), kBuildKeyByte)));
}

TEST_F(DbCodecTest, RekeyIsRefusedWhileAnotherConnectionHasTheFileOpen) {
  const std::string file = path("shared.sqlite");
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  fill(db, 5);
  {
    CodecDb other(file);
    ASSERT_EQ(other.one("PRAGMA key='d928'"), "ok");
    // The read makes sure that the second connection has really used the file before the rekey is
    // tried.
    ASSERT_EQ(other.one("SELECT count(*) FROM t"), "5");
    EXPECT_EQ(db.one("PRAGMA rekey='abcd'"), "error: the key cannot change while another connection has the file open");
    EXPECT_EQ(other.one("SELECT count(*) FROM t"), "5");
  }
  EXPECT_EQ(db.one("PRAGMA rekey='abcd'"), "ok");
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(fileBytes(file), 0x6B)));
}

TEST_F(DbCodecTest, ReadsPastTheEndOfAKeyedFileAreZeros) {
  // The last page ends with the first row's cell: a blob of zeros. Cutting
  // those bytes off the file leaves SQLite to read them past its end, where
  // the fill must come back as zeros, not as zeros run through the key.
  const std::string file = path("short.sqlite");
  {
    CodecDb db(file);
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    ASSERT_EQ(db.exec("CREATE TABLE z(id INTEGER PRIMARY KEY, b BLOB); INSERT INTO z VALUES(1, zeroblob(64));"), "");
  }
  const auto bytes = fileBytes(file);
  ASSERT_GT(bytes.size(), 64u);
  // A zero byte is stored as the key byte itself, since 0 ^ k = k. This confirms that the blob
  // lies at the very end before it is cut off.
  ASSERT_TRUE(std::all_of(bytes.end() - 64, bytes.end(), [](std::uint8_t b) { return b == kBuildKeyByte; }));
  std::filesystem::resize_file(file, bytes.size() - 64);

  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  // Had the fill been run through the key, the blob would consist of key bytes and the comparison
  // would give 0.
  EXPECT_EQ(db.one("SELECT b = zeroblob(64) FROM z WHERE id=1"), "1");
  EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
}

TEST_F(DbCodecTest, NewDatabaseFilesAndTheirLogsAreTheUsersAlone) {
  const std::string file = path("private.sqlite");
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  ASSERT_EQ(db.one("PRAGMA journal_mode=WAL"), "wal");
  fill(db, 5);
  // Checked while the connection is open, since closing the last one normally removes the log and
  // its shared-memory file. The expected mode is 0600, read and write for the owner and nothing
  // for others.
  for (const std::string& name : {file, file + "-wal", file + "-shm"}) {
    EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << name;
  }
}

TEST_F(DbCodecTest, WriteAheadLogIsKeyedAndAnEmptyLogStaysEmpty) {
  const std::string file = path("wal.sqlite");
  {
    CodecDb db(file);
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    ASSERT_EQ(db.one("PRAGMA journal_mode=WAL"), "wal");
    fill(db, 100);
    // Read before the block ends, because the last close moves the log's content into the database
    // file and deletes the log.
    const auto wal = fileBytes(file + "-wal");
    ASSERT_FALSE(wal.empty());
    const std::string marker = "marker-text";
    EXPECT_EQ(std::search(wal.begin(), wal.end(), marker.begin(), marker.end()), wal.end());
    EXPECT_EQ(db.one("SELECT count(*) FROM t"), "100");
  }
  // The file is still marked for WAL but its old log is gone, so this connection starts with an
  // empty one. Those zero bytes must be taken as no log, and the rows must come from the database
  // file.
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  EXPECT_EQ(db.one("SELECT count(*) FROM t"), "100");
  EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
}

TEST_F(DbCodecTest, MemoryMappingNeverBypassesTheCodec) {
  const std::string file = path("mmap.sqlite");
  {
    CodecDb db(file);
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    fill(db, 200);
  }
  CodecDb db(file);
  ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
  db.exec("PRAGMA mmap_size=268435456");
  EXPECT_EQ(db.one("SELECT count(*) FROM t WHERE body LIKE 'marker-text%'"), "200");
  EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
}

// Descriptors of this process open on files inside `folder`.
int openFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(entry.path(), ec);
    // SQLite unlinks its temporary files right after opening them, so a listing of the folder
    // would miss them. The descriptor's link still begins with the old path, which this prefix
    // test matches.
    if (!ec && target.string().rfind(folder, 0) == 0) ++count;
  }
  return count;
}

TEST_F(DbCodecTest, TemporaryFilesStayInMemory) {
  const std::string tempFolder = path("tmp");
  ASSERT_TRUE(platform::createFolder(tempFolder).isOk());
  // The variable is global to the process, so the old value is kept and put back once the
  // connection is closed. The replacement comes from sqlite3_mprintf to match the sqlite3_free
  // below.
  char* previous = sqlite3_temp_directory;
  sqlite3_temp_directory = sqlite3_mprintf("%s", tempFolder.c_str());
  int inFolder = -1;
  {
    CodecDb db(path("temp.sqlite"));
    ASSERT_EQ(db.one("PRAGMA key='d928'"), "ok");
    // Asks for temporary files and leaves two pages of cache, so that 300 rows of over 300
    // characters would have to spill to disk if the codec allowed it.
    ASSERT_EQ(db.exec("PRAGMA temp_store=FILE; CREATE TEMP TABLE scratch(body TEXT); PRAGMA temp.cache_size=2"), "");
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(db.exec("INSERT INTO scratch VALUES('secret temp " + std::string(300, 's') + "')"), "");
    }
    // Sorting by random() cannot use an index, so it needs a sorter, a second possible source of
    // temporary files.
    EXPECT_EQ(db.one("SELECT count(*) FROM (SELECT body FROM scratch ORDER BY random())"), "300");
    // Counted while the connection is open, since its temporary files would vanish with it. The
    // starting value of -1 cannot pass for a count of none.
    inFolder = openFilesIn(tempFolder);
  }
  sqlite3_free(sqlite3_temp_directory);
  sqlite3_temp_directory = previous;
  EXPECT_EQ(inFolder, 0);
}

}  // namespace
}  // namespace store
