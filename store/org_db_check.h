// The layout check of an organisation database received from the server,
// before it becomes the user's live file. Names alone prove nothing: a
// table of the right name can carry a CHECK that refuses every insert, a
// default that allocates a gigabyte per row, a foreign key that cascades, a
// collation the build lacks, or miss the index a screen relies on. So every
// table of the received file must be laid out exactly as the same table of
// the store's own schema, read from both with SQLite's pragmas:
//   - columns: name, declared type (letter case aside), NOT NULL, default,
//     key position, hidden (generated) flag;
//   - the table's kind, WITHOUT ROWID and STRICT;
//   - indexes: name, uniqueness, origin, partial flag, and each key column
//     with its order and collation;
//   - no foreign keys, and no CHECK, REFERENCES, GENERATED/AS, COLLATE or ON
//     CONFLICT clause beyond what the own table declares.
// Tables the file does not hold are made at open by the schema steps.
#pragma once

#include <memory>

#include "platform/status.h"

namespace store {

class DbConnection;

// Ok when every table of `received` (other than SQLite's own) is laid out
// as the table of the same name in `own`; Corrupt naming the first
// difference otherwise. Both connections are only read.
platform::Status compareWithOwnSchema(const std::shared_ptr<DbConnection>& received,
                                      const std::shared_ptr<DbConnection>& own);

}  // namespace store
