// Helpers shared by the organisation store's .cc files (org_*.cc) only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "store/kvr_sqlite.h"

struct sqlite3_stmt;

namespace store {
class DbConnection;
}

namespace store::org_detail {

// A parameter bound where it lies: no copy of a text is made, so the text
// must outlive the run() that binds it.
class BoundValue {
 public:
  enum class Kind : std::uint8_t { Null, Int, Real, Text };
  BoundValue() = default;  // NULL
  BoundValue(std::int32_t value) : kind_(Kind::Int), int_(value) {}  // NOLINT(google-explicit-constructor)
  BoundValue(std::string_view text) : kind_(Kind::Text), text_(text) {}  // NOLINT(google-explicit-constructor)
  BoundValue(const std::string& text) : kind_(Kind::Text), text_(text) {}  // NOLINT(google-explicit-constructor)
  // A record value as bindValues binds it: texts and numbers as they are,
  // anything else as NULL. A text stays the record's own.
  static BoundValue of(const platform::Value& value);

  Kind kind() const { return kind_; }
  std::int64_t intValue() const { return int_; }
  double realValue() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_ = Kind::Null;
  std::int64_t int_ = 0;
  double real_ = 0;
  std::string_view text_;
};

// Statements run in one transaction of the calling thread, each text
// prepared once for the whole batch (a sync writes 100,000 rows with two
// texts). A statement that fails is logged as "<op> sql 操作失败" and the
// batch goes on. Rolled back unless committed.
class StatementBatch {
 public:
  StatementBatch(const std::shared_ptr<DbConnection>& db, const char* op);
  ~StatementBatch();
  StatementBatch(const StatementBatch&) = delete;
  StatementBatch& operator=(const StatementBatch&) = delete;

  // False when the transaction could not be begun (or there is no
  // connection): nothing runs then.
  bool isOpen() const;
  bool run(std::string_view sql, const std::vector<platform::Value>& values);
  // The same with the parameters bound in place (bulk loads: no value or
  // text copies per row).
  bool runBound(std::string_view sql, std::initializer_list<BoundValue> values);
  bool commit();

 private:
  struct Impl;
  // The statement of `sql`, prepared on first use; null when it cannot be.
  sqlite3_stmt* statement(std::string_view sql);
  // Steps `stmt` when it was bound, then resets and unbinds it.
  bool step(sqlite3_stmt* stmt, bool bound);
  std::unique_ptr<Impl> impl_;
};

// One result row of eachRow, read as the row dictionaries read it:
// integers by their low 32 bits (NULL 0), texts of any value ("" for NULL
// or a text that is not UTF-8).
class RowView {
 public:
  explicit RowView(sqlite3_stmt* stmt) : stmt_(stmt) {}
  std::int32_t intAt(int column) const;
  std::string_view textAt(int column) const;
  bool isNumberAt(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

// Steps `sql` on the connection, handing each row to `row` without
// building a dictionary for it (the sync's whole-table reads). False when
// the text cannot be run.
bool eachRow(const std::shared_ptr<DbConnection>& db, std::string_view sql,
             const std::function<void(const RowView&)>& row);

using store::textOf;
// The ids of a comma-separated list, empty parts skipped.
std::vector<std::string> splitIds(std::string_view list);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Whole seconds of the wall clock, for the duration log lines.
std::int64_t nowSeconds();
// A decimal id text as an integer for binding (ids compare as integers).
std::int32_t idOf(const std::string& text);
// One line of the app log.
void log(const std::string& line);
// For a derived column the build does not compute: logs `line` and answers
// true when `needed` is off.
bool skipped(bool needed, const std::string& line);

// A sync batch split into the records to keep (add or change) and those to
// delete, both in the batch's order; logs "<op>,addorupdate N ,delete M".
template <typename Record>
struct SplitBatch {
  std::vector<Record> keep;
  std::vector<Record> remove;
};
// The records to delete alone (they are few; the bulk loads skip them in
// place rather than copy the rest), logged as splitBatch logs.
template <typename Record, typename IsDelete>
std::vector<Record> deletionsOf(const std::vector<Record>& batch, IsDelete isDelete, const char* op) {
  std::vector<Record> remove;
  for (const auto& record : batch) {
    if (isDelete(record)) remove.push_back(record);
  }
  log(std::string(op) + ",addorupdate " + std::to_string(batch.size() - remove.size()) + " ,delete " +
      std::to_string(remove.size()));
  return remove;
}
template <typename Record, typename IsDelete>
SplitBatch<Record> splitBatch(const std::vector<Record>& batch, IsDelete isDelete, const char* op) {
  SplitBatch<Record> split;
  split.remove = deletionsOf(batch, isDelete, op);
  split.keep.reserve(batch.size() - split.remove.size());
  for (const auto& record : batch) {
    if (!isDelete(record)) split.keep.push_back(record);
  }
  return split;
}

}  // namespace store::org_detail
