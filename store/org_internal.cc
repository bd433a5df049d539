/*
 * Runs SQL for the store in two ways, as a batch of writes in one transaction and as a walk over
 * result rows, and adds small text, time and log helpers. A batch opens its transaction, takes the
 * connection lock and keeps each prepared statement for reuse until commit or destruction.
 * Statements, lock and transaction depend on each other, so they are let go in that order. Row
 * walks hold the lock too, and hand out views that read straight from the current row.
 */
#include "store/org_internal.h"

#include <map>
#include <optional>

#include "foundation/display_formats.h"
#include "foundation/log_util.h"
#include "platform/utf8.h"
#include "store/sqlite_internal.h"

namespace store::org_detail {

struct StatementBatch::Impl {
  Impl(DbConnection& db, const char* op) : transaction(db), op(op) {
    // Taken only with an open transaction, so once isOpen is true, statement may rely on the lock
    // being there.
    if (transaction.isOpen()) lock.emplace(db);
  }
  Transaction transaction;
  std::optional<DbConnection::Lock> lock;
  // Statements go before the lock, the lock before the transaction.
  std::map<std::string, std::unique_ptr<CachedStatement>, std::less<>> statements;
  const char* op;
};

StatementBatch::StatementBatch(const std::shared_ptr<DbConnection>& db, const char* op)
    : impl_(db ? std::make_unique<Impl>(*db, op) : nullptr) {}

// Without a commit the statements and the lock go first, and the transaction ends last, together
// with Impl.
StatementBatch::~StatementBatch() {
  if (!impl_) return;
  impl_->statements.clear();
  impl_->lock.reset();
}

bool StatementBatch::isOpen() const { return impl_ && impl_->transaction.isOpen(); }

BoundValue BoundValue::of(const platform::Value& value) {
  BoundValue out;
  switch (value.kind()) {
    case platform::Value::Kind::Bool:
    case platform::Value::Kind::Int:
      out.kind_ = Kind::Int;
      out.int_ = value.longLongValue();
      break;
    case platform::Value::Kind::Double:
      out.kind_ = Kind::Real;
      out.real_ = value.doubleValue();
      break;
    case platform::Value::Kind::String:
      out.kind_ = Kind::Text;
      out.text_ = value.string();
      break;
    // Other kinds keep the default, which stands for null.
    default:
      break;
  }
  return out;
}

// A statement is prepared once per batch and found again by its text. The transparent comparison
// looks up the view without building a string.
sqlite3_stmt* StatementBatch::statement(std::string_view sql) {
  auto it = impl_->statements.find(sql);
  if (it == impl_->statements.end()) {
    it = impl_->statements.emplace(std::string(sql), std::make_unique<CachedStatement>(*impl_->lock, sql)).first;
  }
  return it->second->get();
}

bool StatementBatch::step(sqlite3_stmt* stmt, bool bound) {
  bool ok = stmt && bound;
  if (ok) {
    const int rc = sqlite3_step(stmt);
    ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  // Done after failures too, so the next row starts without a half-finished run or values left
  // from this one.
  if (stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (!ok) log(std::string(impl_->op) + " sql 操作失败");
  return ok;
}

bool StatementBatch::run(std::string_view sql, const std::vector<platform::Value>& values) {
  if (!isOpen()) return false;
  sqlite3_stmt* stmt = statement(sql);
  return step(stmt, stmt && bindValues(stmt, values) == SQLITE_OK);
}

// SQLITE_STATIC means SQLite does not copy the text, so the caller's strings must live until this
// returns; step clears the bindings before that. Parameters count from 1.
bool StatementBatch::runBound(std::string_view sql, std::initializer_list<BoundValue> values) {
  if (!isOpen()) return false;
  sqlite3_stmt* stmt = statement(sql);
  bool bound = stmt != nullptr;
  int index = 0;
  for (const BoundValue& v : values) {
    if (!bound) break;
    ++index;
    switch (v.kind()) {
      case BoundValue::Kind::Null:
        bound = sqlite3_bind_null(stmt, index) == SQLITE_OK;
        break;
      case BoundValue::Kind::Int:
        bound = sqlite3_bind_int64(stmt, index, v.intValue()) == SQLITE_OK;
        break;
      case BoundValue::Kind::Real:
        bound = sqlite3_bind_double(stmt, index, v.realValue()) == SQLITE_OK;
        break;
      case BoundValue::Kind::Text:
        // An empty view may have no address; it is still an empty text.
        bound = sqlite3_bind_text(stmt, index, v.text().data() ? v.text().data() : "",
                                  static_cast<int>(v.text().size()), SQLITE_STATIC) == SQLITE_OK;
        break;
    }
  }
  return step(stmt, bound);
}

bool StatementBatch::commit() {
  if (!isOpen()) return false;
  // Open statements could block the commit, and they need the lock, so both go first.
  impl_->statements.clear();
  impl_->lock.reset();
  return impl_->transaction.commit();
}


std::int32_t RowView::intAt(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_INTEGER) {
    // Keeps the low 32 bits: a stored 4294967295 reads as -1. Other types take SQLite's own
    // conversion below, which gives 0 for NULL.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sqlite3_column_int64(stmt_, column)));
  }
  return sqlite3_column_int(stmt_, column);
}

// The view lasts only until the next step. NULL and invalid UTF-8 both come back empty.
std::string_view RowView::textAt(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  const std::string_view s(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  return platform::isValidUtf8(s) ? s : std::string_view();
}

bool RowView::isNumberAt(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// The lock is held for the whole walk. False can also come after some rows were handed over, if a
// later step fails.
bool eachRow(const std::shared_ptr<DbConnection>& db, std::string_view sql,
             const std::function<void(const RowView&)>& row) {
  if (!db) return false;
  DbConnection::Lock lock(*db);
  if (!lock.db()) return false;
  CachedStatement stmt(lock, sql);
  if (!stmt.get()) return false;
  const RowView view(stmt.get());
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) row(view);
  return rc == SQLITE_DONE;
}

std::vector<std::string> splitIds(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    // Empty parts are dropped: "3,,5," gives 3 and 5. Blanks around an id stay.
    if (comma > start) out.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// Whole seconds, so a quick save is logged as 0s.
std::int64_t nowSeconds() { return platform::longLongValueOf(foundation::StringUtil::currentTime()); }

std::int32_t idOf(const std::string& text) { return platform::intValueOf(text); }

void log(const std::string& line) { foundation::LogUtil::debug(line); }

// True means the work is to be left out, and the line is logged only then.
bool skipped(bool needed, const std::string& line) {
  if (!needed) log(line);
  return !needed;
}

}  // namespace store::org_detail
