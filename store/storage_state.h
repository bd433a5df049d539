// Whether the device's storage takes the received messages. A record write
// that fails for the storage (the disk is full, or an I/O error) marks it
// failing; the next record write that commits marks it writable again. Each
// change, and only a change, goes to the status monitor (whose
// storageFull the conversation list's tip line and the connection layer
// watch), so a failure is told once however many writes fail. Thread-safe;
// never called with a store lock held. Kept with the record writes
// (msg_record_store.cc).
#pragma once

#include <memory>

namespace store {

class DbConnection;

// SQLITE_FULL, or SQLITE_IOERR in any of its extended forms.
bool isStorageErrorCode(int sqliteCode);
// SQLite's code of the last statement of `db` (taken under its lock).
int lastErrorCode(const std::shared_ptr<DbConnection>& db);

class StorageState {
 public:
  static bool failing();
  // A record write failed with `sqliteCode`; other failures than the
  // storage's change nothing.
  static void writeFailed(int sqliteCode);
  // A record write committed.
  static void writeCommitted();
};

}  // namespace store
