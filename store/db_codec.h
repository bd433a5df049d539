// The page codec: enciphers database files on disk in the layout of
// db_codec_format.h.
//
// The codec is a VFS ("uvarlo-codec") stacked on SQLite's default VFS. A
// connection opened through it reads and writes plain files until a key is
// attached to one of its databases; from then on every byte written to that
// database file, its rollback journal and its write-ahead log is XORed with
// the key byte, and every byte read is XORed back. Journals and logs take the
// key of their main file. Temporary files (temp databases, sort and statement
// journals) are kept in memory and never reach the disk. Memory-mapped reads
// are not offered, so no page bypasses the codec.
//
// Keys reach the codec in two ways, both answered with one result row "ok"
// so that a caller can tell a keyed open from one that silently stayed plain
// (a connection not opened through the codec answers no row):
//   PRAGMA key='text' / hexkey='hex'        attach a key (empty: stay plain)
//   PRAGMA rekey='text' / hexrekey='hex'    change the key of the file
// and through dbCodecKey / dbCodecRekey below, which keep the key out of SQL
// text. A key attached after the open must come before the first statement
// that reads the file; until then "PRAGMA page_size" may answer the default.
//
// A change of key writes a new file beside the database (a backup enciphered
// with the new key, or plain for an empty key), syncs it and renames it over
// the database, then reopens the connection's file. It needs the connection
// idle (no statement or transaction running), rollback-journal mode "delete"
// and no other connection of this process open on the file; otherwise it
// fails with a message and leaves the file as it was.
//
// Main database files the codec creates are made with mode 0600 (their
// journals and logs take the same mode) and their folder is synced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "store/db_codec_format.h"

struct sqlite3;

namespace store {

// The padded key: the first 16 bytes of `key`, or `key` followed by `fill`
// up to 16 bytes. None for an empty key.
std::optional<codec_format::PaddedKey> dbCodecPadKey(std::span<const std::uint8_t> key, std::uint8_t fill);
// The key byte of a padded key (the fold of db_codec_format.h).
std::uint8_t codecKeyByte(const codec_format::PaddedKey& padded);
// XORs `length` bytes in place with the key byte. Enciphering and
// deciphering are the same operation.
void xorPageEncrypt(std::uint8_t* buffer, std::size_t length, std::uint8_t keyByte);
inline void xorPageDecrypt(std::uint8_t* buffer, std::size_t length, std::uint8_t keyByte) {
  xorPageEncrypt(buffer, length, keyByte);
}

// The codec VFS's name, registering it on first use (not as the default VFS).
const char* dbCodecVfsName();

// The build's fill character (foundation Secrets "DatabaseKeyFillCharacter");
// none when the setting is missing or not one byte.
std::optional<std::uint8_t> dbCodecFillCharacter();

// Opens `path` through the codec with the key already attached when SQLite
// first reads the file (its header is read at open), so even a statement
// that needs no read, such as "PRAGMA page_size", sees the real file. An
// empty key opens it plain. Answers sqlite3_open_v2's result code; *db is
// set as sqlite3_open_v2 sets it.
int dbCodecOpen(const std::string& path, int flags, std::span<const std::uint8_t> key, sqlite3** db,
                std::string* error = nullptr);

// Attaches a key to the database `schema` ("main", or an attached name) of a
// connection opened through the codec VFS. An empty key leaves it plain.
// Answers an SQLite result code; on failure `error` (when given) says why.
int dbCodecAttach(sqlite3* db, const char* schema, std::span<const std::uint8_t> key, std::string* error = nullptr);
inline int dbCodecKey(sqlite3* db, std::span<const std::uint8_t> key, std::string* error = nullptr) {
  return dbCodecAttach(db, "main", key, error);
}
// Changes the key of the main database (see the header comment); an empty
// key makes it plain.
int dbCodecRekey(sqlite3* db, std::span<const std::uint8_t> key, std::string* error = nullptr);

// True when the main database of the connection has a key attached.
bool dbCodecIsKeyed(sqlite3* db);

// Syncs (fsync or fdatasync) of files opened through the codec since the
// process started, plain or keyed: what benchmarks report per message.
std::uint64_t dbCodecSyncCount();

}  // namespace store
