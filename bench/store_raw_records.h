// The reference of the record benchmarks: the same rows inserted with one
// prepared statement into a twin of conv_records (same indexes) on the
// store's own connection, so codec, journal and sync level are the same.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/value.h"
#include "store/db_connection.h"

namespace benchsupport {

inline void createRawRecords(store::DbConnection& connection) {
  store::DbConnection::Lock lock(connection);
  sqlite3_exec(lock.db(),
               "CREATE TABLE raw_records AS SELECT * FROM conv_records WHERE 0;"
               "CREATE INDEX raw_records_index_1 ON raw_records(conv_id);"
               "CREATE UNIQUE INDEX raw_records_index_2 ON raw_records(emp_id, origin_msg_id);"
               "CREATE INDEX raw_records_index_3 ON raw_records(conv_id, msg_time);"
               "CREATE INDEX raw_records_index_4 ON raw_records(conv_id, msg_flag, read_flag)",
               nullptr, nullptr, nullptr);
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
