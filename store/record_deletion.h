// Work that hangs off message records in tables other layers own (transfer
// records, for instance) and must go with them. The store runs every
// installed hook inside the transaction that deletes the records, on the
// deleting thread, with the local ids of the records about to be deleted;
// statements a hook runs on the shared connection join that transaction, so
// the records and what hangs off them are deleted together or not at all.
//
// Thread-safe. A hook must not post notifications or wait for the main
// thread (a store lock is held).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace store {

// False rolls the whole deletion back.
using RecordDeletionHook = std::function<bool(const std::vector<std::int64_t>& recordIds)>;

// Installs (or, with an empty hook, removes) the hook of `owner`.
void setRecordDeletionHook(const std::string& owner, RecordDeletionHook hook);
// Runs every installed hook; false as soon as one fails.
bool runRecordDeletionHooks(const std::vector<std::int64_t>& recordIds);

}  // namespace store
