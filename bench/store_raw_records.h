// The reference of the record benchmarks: the same rows inserted with one
// prepared statement into a twin of conv_records (same keys and indexes) on
// the store's own connection, so codec, journal and sync level are the same.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/db_connection.h"

namespace benchsupport {

// What follows the name in a CREATE statement: "(columns ...)" onwards.
inline std::string rawTail(const std::string& sql) {
  const std::size_t open = sql.find('(');
  return open == std::string::npos ? std::string() : sql.substr(open);
}

// The CREATE statements of a twin of `table` named `twin`, read from the
// file: the table with the same columns, keys and defaults, and each of its
// indexes, named with the prefix "raw_".
struct RawTwin {
  std::string table;
  std::vector<std::string> indexes;
};
inline RawTwin rawTwinOf(sqlite3* db, const char* table, const std::string& twin) {
  RawTwin out;
  sqlite3_stmt* schema = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL", -1,
                     &schema, nullptr);
  sqlite3_bind_text(schema, 1, table, -1, SQLITE_STATIC);
  while (sqlite3_step(schema) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    const std::string object = reinterpret_cast<const char*>(sqlite3_column_text(schema, 1));
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(schema, 2));
    if (type == "table") {
      out.table = "CREATE TABLE " + twin + rawTail(sql);
    } else if (type == "index") {
      const bool unique = sql.rfind("CREATE UNIQUE", 0) == 0;
      out.indexes.push_back(std::string(unique ? "CREATE UNIQUE INDEX raw_" : "CREATE INDEX raw_") + object + " ON " +
                            twin + rawTail(sql));
    }
  }
  sqlite3_finalize(schema);
  return out;
}

inline void createRawRecords(store::DbConnection& connection) {
  store::DbConnection::Lock lock(connection);
  const RawTwin twin = rawTwinOf(lock.db(), "conv_records", "raw_records");
  sqlite3_exec(lock.db(), twin.table.c_str(), nullptr, nullptr, nullptr);
  for (const std::string& index : twin.indexes) sqlite3_exec(lock.db(), index.c_str(), nullptr, nullptr, nullptr);
}

// Inserts the message dictionaries, one transaction per `group` rows.
inline void insertRawRecords(store::DbConnection& connection, const platform::Array& msgs, std::size_t group) {
  store::DbConnection::Lock lock(connection);
  sqlite3* raw = lock.db();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO raw_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                     "send_flag,origin_msg_id,read_notice_flag) VALUES(?,?,0,?,?,1,1,1,?,0)",
                     -1, &stmt, nullptr);
  for (std::size_t at = 0; at < msgs.size(); at += group) {
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = at; i < std::min(msgs.size(), at + group); ++i) {
      const platform::Dictionary& m = msgs[i].dictionary();
      const std::string conv = m["conv_id"].stringValue();
      const std::string body = m["msg_body"].stringValue();
      const std::string time = m["msg_time"].stringValue();
      const std::string origin = m["origin_msg_id"].stringValue();
      sqlite3_bind_text(stmt, 1, conv.c_str(), static_cast<int>(conv.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(stmt, 2, m["emp_id"].intValue());
      sqlite3_bind_text(stmt, 3, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 4, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 5, origin.c_str(), static_cast<int>(origin.size()), SQLITE_TRANSIENT);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(stmt);
}

}  // namespace benchsupport

namespace benchsupport {

// The reference of the organisation sync benchmarks: the rows a sync stored
// in department, employee and emp_dept, read back into memory and inserted
// again into twins of the three tables (same columns, keys and defaults) on
// the store's own connection, so codec, journal and sync level are the same.
// One transaction, one prepared statement per table naming the columns that
// hold a value (a column NULL in every row without a default is left to be
// NULL), every value bound in place (no copy); the plain indexes are built
// after the rows, as the sync builds them after a full load.
struct RawOrgCell {
  int type = SQLITE_NULL;
  std::int64_t value = 0;  // an integer, or a text's offset in `text`
  std::size_t size = 0;    // a text's length
};

struct RawOrgTable {
  std::string twin;                     // CREATE TABLE of the twin
  std::vector<std::string> indexes;     // CREATE INDEX of the twin's plain indexes
  std::string insert;                   // INSERT INTO the twin
  int columns = 0;
  std::vector<int> bound;               // the columns the insert names
  std::vector<RawOrgCell> cells;        // row after row, in rowid order
  std::string text;
};

struct RawOrganisation {
  std::vector<RawOrgTable> tables;
  std::size_t rows(std::size_t table) const {
    const RawOrgTable& t = tables[table];
    return t.columns ? t.cells.size() / static_cast<std::size_t>(t.columns) : 0;
  }
};

inline const char* const kRawOrgTables[] = {"department", "employee", "emp_dept"};

// Reads the three tables as the sync left them.
inline RawOrganisation snapshotOrganisation(store::DbConnection& connection) {
  store::DbConnection::Lock lock(connection);
  sqlite3* db = lock.db();
  RawOrganisation out;
  for (const char* name : kRawOrgTables) {
    RawOrgTable t;
    const std::string twin = std::string("raw_") + name;
    RawTwin schema = rawTwinOf(db, name, twin);
    t.twin = std::move(schema.table);
    t.indexes = std::move(schema.indexes);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + name).c_str(), -1, &rows, nullptr);
    const std::int64_t count = sqlite3_step(rows) == SQLITE_ROW ? sqlite3_column_int64(rows, 0) : 0;
    sqlite3_finalize(rows);
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + name + " ORDER BY rowid").c_str(), -1, &rows, nullptr);
    t.columns = sqlite3_column_count(rows);
    t.cells.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(t.columns));
    std::vector<std::string> names;
    std::vector<bool> named(static_cast<std::size_t>(t.columns), false);
    for (int i = 0; i < t.columns; ++i) names.emplace_back(sqlite3_column_name(rows, i));
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int i = 0; i < t.columns; ++i) {
        RawOrgCell cell;
        cell.type = sqlite3_column_type(rows, i);
        if (cell.type == SQLITE_INTEGER) {
          cell.value = sqlite3_column_int64(rows, i);
        } else if (cell.type != SQLITE_NULL) {
          cell.type = SQLITE_TEXT;
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, i));
          cell.value = static_cast<std::int64_t>(t.text.size());
          cell.size = static_cast<std::size_t>(sqlite3_column_bytes(rows, i));
          t.text.append(text, cell.size);
        }
        if (cell.type != SQLITE_NULL) named[static_cast<std::size_t>(i)] = true;
        t.cells.push_back(cell);
      }
    }
    sqlite3_finalize(rows);
    sqlite3_prepare_v2(db, "SELECT cid FROM pragma_table_info(?) WHERE dflt_value IS NOT NULL", -1, &rows, nullptr);
    sqlite3_bind_text(rows, 1, name, -1, SQLITE_STATIC);
    while (sqlite3_step(rows) == SQLITE_ROW) named[static_cast<std::size_t>(sqlite3_column_int(rows, 0))] = true;
    sqlite3_finalize(rows);
    std::string columns;
    std::string marks;
    for (int i = 0; i < t.columns; ++i) {
      if (!named[static_cast<std::size_t>(i)]) continue;
      columns += (t.bound.empty() ? "" : ",") + names[static_cast<std::size_t>(i)];
      marks += t.bound.empty() ? "?" : ",?";
      t.bound.push_back(i);
    }
    t.insert = "INSERT INTO " + twin + "(" + columns + ") VALUES(" + marks + ")";
    out.tables.push_back(std::move(t));
  }
  return out;
}

// Creates the empty twins (dropping earlier ones).
inline void createRawOrganisation(store::DbConnection& connection, const RawOrganisation& org) {
  store::DbConnection::Lock lock(connection);
  for (std::size_t i = 0; i < org.tables.size(); ++i) {
    const std::string drop = std::string("DROP TABLE IF EXISTS raw_") + kRawOrgTables[i];
    sqlite3_exec(lock.db(), drop.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(lock.db(), org.tables[i].twin.c_str(), nullptr, nullptr, nullptr);
  }
}

inline void dropRawOrganisation(store::DbConnection& connection) {
  store::DbConnection::Lock lock(connection);
  for (const char* name : kRawOrgTables) {
    sqlite3_exec(lock.db(), (std::string("DROP TABLE IF EXISTS raw_") + name).c_str(), nullptr, nullptr, nullptr);
  }
}

// The timed part: every row into the twins, then their plain indexes, in
// one transaction. Answers the rows inserted.
inline std::size_t insertRawOrganisation(store::DbConnection& connection, const RawOrganisation& org) {
  store::DbConnection::Lock lock(connection);
  sqlite3* db = lock.db();
  std::size_t inserted = 0;
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const RawOrgTable& t : org.tables) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, t.insert.c_str(), -1, &stmt, nullptr);
    for (std::size_t at = 0; at < t.cells.size(); at += static_cast<std::size_t>(t.columns)) {
      for (std::size_t k = 0; k < t.bound.size(); ++k) {
        const RawOrgCell& cell = t.cells[at + static_cast<std::size_t>(t.bound[k])];
        const int index = static_cast<int>(k) + 1;
        if (cell.type == SQLITE_INTEGER) {
          sqlite3_bind_int64(stmt, index, cell.value);
        } else if (cell.type == SQLITE_TEXT) {
          sqlite3_bind_text(stmt, index, t.text.data() + cell.value, static_cast<int>(cell.size), SQLITE_STATIC);
        } else {
          sqlite3_bind_null(stmt, index);
        }
      }
      if (sqlite3_step(stmt) == SQLITE_DONE) ++inserted;
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  }
  for (const RawOrgTable& t : org.tables) {
    for (const std::string& index : t.indexes) sqlite3_exec(db, index.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return inserted;
}

}  // namespace benchsupport
