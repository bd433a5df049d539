/*
 * Compares the table layouts of one open SQLite database with those of another and reports the
 * first mismatch as text. The entry point wraps each connection in a reader, lists the received
 * tables and compares them one at a time: kind, columns, indexes, foreign keys, then the bare
 * clause words of the CREATE statement. Layouts are turned into strings, so comparing them is
 * plain string equality. The success of a read travels in a bool beside its result and has to be
 * tested before the next read overwrites it.
 */
#include "store/org_db_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "store/kvr_sqlite.h"

namespace store {
namespace {

using platform::Status;

// Clauses that run code or change what statements do, and that no pragma
// reports in full: a received table may hold each no more often than the
// own table declares it.
constexpr const char* kClauseWords[] = {"CHECK", "REFERENCES", "GENERATED", "AS", "COLLATE", "CONFLICT", "VIRTUAL"};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A declared type as SQLite reads it: letter case and runs of spaces aside.
std::string normalType(const std::string& type) {
  std::string out;
  for (char c : upper(type)) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A space is added only after a non-space, so leading spaces vanish and a run becomes one: "
      // varchar   (20) " gives "VARCHAR (20)" once the loop below has dropped the trailing space.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The bare words of a statement, upper case; literals, quoted names and
// comments are skipped, so a column named "check" is not a CHECK clause.
std::vector<std::string> wordsOf(const std::string& sql) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = sql.size();
  // Starts on the opening quote and leaves i just past the closing one; a literal that is never
  // closed leaves i at n, which ends the scan.
  auto skipTo = [&](char close) {
    ++i;
    while (i < n) {
      if (sql[i] == close) {
        // A doubled quote is the quote itself.
        if (close != ']' && i + 1 < n && sql[i + 1] == close) {
          // Steps over both quotes, so 'it''s CHECK' stays one literal and its CHECK is not
          // counted.
          i += 2;
          continue;
        }
        ++i;
        return;
      }
      ++i;
    }
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      skipTo(c);
    } else if (c == '[') {
      skipTo(']');
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$')) ++i;
      words.push_back(upper(sql.substr(start, i - start)));
    } else {
      ++i;
    }
  }
  return words;
}

// Reads the layout of one database. Table and index names are bound as parameters rather than
// joined into the SQL, so a quote in a received name cannot alter a query.
class Reader {
 public:
  Reader(const std::shared_ptr<DbConnection>& db) : db_(db) {}

  // False when the statement failed (the rows are then not to be trusted).
  bool rows(const char* sql, const std::vector<platform::Value>& values, Rows& out) {
    out.clear();
    return runner_.operateSql(sql, db_, &out, values);
  }

  std::vector<std::string> tables(bool& ok) {
    Rows rows;
    // The underscore is escaped because LIKE would otherwise take it for any one character and
    // also leave out a table named, say, sqliteX1.
    ok = this->rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                    "ORDER BY name",
                    {}, rows);
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row.stringForKey("name"));
    return names;
  }

  // Column name (lower case) -> its layout.
  std::map<std::string, std::string> columns(const std::string& table, bool& ok) {
    Rows rows;
    // table_xinfo is used because table_info leaves out hidden and generated columns.
    ok = this->rows("SELECT name, type, \"notnull\" AS nn, dflt_value, pk, hidden FROM pragma_table_xinfo(?)",
                    {table}, rows);
    std::map<std::string, std::string> out;
    for (const auto& row : rows) {
      // The parts are appended in a fixed order: an integer column that is not null, defaults to 0
      // and comes first in the key reads "INTEGER NOT NULL DEFAULT 0 KEY#1".
      std::string layout = normalType(row.stringForKey("type"));
      if (row.intForKey("nn")) layout += " NOT NULL";
      const platform::Value& dflt = row["dflt_value"];
      if (!dflt.isAbsent() && !dflt.isNull()) layout += " DEFAULT " + dflt.stringValue();
      if (row.intForKey("pk")) layout += " KEY#" + std::to_string(row.intForKey("pk"));
      if (row.intForKey("hidden")) layout += " HIDDEN#" + std::to_string(row.intForKey("hidden"));
      out[platform::toLowerAscii(row.stringForKey("name"))] = layout;
    }
    return out;
  }

  // One string for the table's kind, such as "table WITHOUT ROWID". A name that matches no row, or
  // a failed query, clears ok and gives an empty string.
  std::string tableKind(const std::string& table, bool& ok) {
    Rows rows;
    ok = this->rows("SELECT type, wr, strict FROM pragma_table_list WHERE schema = 'main' AND name = ?", {table},
                    rows) &&
         rows.size() == 1;
    if (!ok) return {};
    return rows[0].stringForKey("type") + (rows[0].intForKey("wr") ? " WITHOUT ROWID" : "") +
           (rows[0].intForKey("strict") ? " STRICT" : "");
  }

  // Index name -> its layout with its key columns.
  std::map<std::string, std::string> indexes(const std::string& table, bool& ok) {
    Rows list;
    ok = rows("SELECT name, \"unique\" AS uq, origin, partial FROM pragma_index_list(?)", {table}, list);
    std::map<std::string, std::string> out;
    for (const auto& index : list) {
      const std::string name = index.stringForKey("name");
      // A unique index made by CREATE INDEX on dept_id reads "unique c (dept_id BINARY, )"; the
      // trailing comma does no harm since both sides are built the same way.
      std::string layout = std::string(index.intForKey("uq") ? "unique" : "plain") + " " +
                           index.stringForKey("origin") + (index.intForKey("partial") ? " partial" : "") + " (";
      Rows keys;
      // The && keeps an earlier failure: once ok is false no further query runs, and the caller
      // rejects the result.
      ok = ok && rows("SELECT seqno, cid, name, \"desc\" AS ds, coll, key FROM pragma_index_xinfo(?) ORDER BY seqno",
                      {name}, keys);
      for (const auto& key : keys) {
        if (!key.intForKey("key")) continue;  // the row id every index carries
        const platform::Value& column = key["name"];
        layout += (column.isString() ? platform::toLowerAscii(column.stringValue()) : "<expression>") +
                  (key.intForKey("ds") ? " DESC" : "") + " " + upper(key.stringForKey("coll")) + ", ";
      }
      out[platform::toLowerAscii(name)] = layout + ")";
    }
    return out;
  }

  // A key over several columns gives one row per column, so the result is only fit for a test
  // against zero.
  int foreignKeys(const std::string& table, bool& ok) {
    Rows rows;
    ok = this->rows("SELECT id FROM pragma_foreign_key_list(?)", {table}, rows);
    return static_cast<int>(rows.size());
  }

  std::string createSql(const std::string& table, bool& ok) {
    Rows rows;
    ok = this->rows("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table}, rows) &&
         rows.size() == 1;
    return ok ? rows[0].stringForKey("sql") : std::string();
  }

 private:
  std::shared_ptr<DbConnection> db_;
  KVRSqlite runner_;
};

// The first difference between two maps of layouts, or "".
std::string firstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& own, const char* what) {
  // Own names are looked up first, so the second loop can only find extras. With own {a, b} and
  // got {a, c} the answer is the missing b, not the unexpected c.
  for (const auto& [name, layout] : own) {
    auto it = got.find(name);
    if (it == got.end()) return std::string("lacks the ") + what + " \"" + name + "\"";
    if (it->second != layout) {
      return std::string("has the ") + what + " \"" + name + "\" as " + it->second + " instead of " + layout;
    }
  }
  for (const auto& [name, layout] : got) {
    if (!own.count(name)) return std::string("has an unexpected ") + what + " \"" + name + "\"";
  }
  return {};
}

// Returns "" when the tables agree, otherwise the end of a sentence that the caller begins with
// the table name. The flags a and b hold the outcome of the last read on each side.
std::string compareTable(Reader& got, Reader& own, const std::string& table) {
  bool a = false;
  bool b = false;
  const std::string gotKind = got.tableKind(table, a);
  const std::string ownKind = own.tableKind(table, b);
  // The own side is tested first, so a received table that this schema does not have is reported
  // as unknown rather than unreadable.
  if (!b) return "is not a table of this schema";
  if (!a) return "cannot be read";
  if (gotKind != ownKind) return "is a " + gotKind + " instead of a " + ownKind;

  const auto gotColumns = got.columns(table, a);
  const auto ownColumns = own.columns(table, b);
  if (!a || !b) return "cannot be read";
  if (auto d = firstDifference(gotColumns, ownColumns, "column"); !d.empty()) return d;

  const auto gotIndexes = got.indexes(table, a);
  const auto ownIndexes = own.indexes(table, b);
  if (!a || !b) return "cannot be read";
  if (auto d = firstDifference(gotIndexes, ownIndexes, "index"); !d.empty()) return d;

  const int gotKeys = got.foreignKeys(table, a);
  if (!a) return "cannot be read";
  if (gotKeys > 0) return "holds a foreign key";

  const std::vector<std::string> gotWords = wordsOf(got.createSql(table, a));
  const std::vector<std::string> ownWords = wordsOf(own.createSql(table, b));
  if (!a || !b) return "cannot be read";
  for (const char* word : kClauseWords) {
    if (std::count(gotWords.begin(), gotWords.end(), word) > std::count(ownWords.begin(), ownWords.end(), word)) {
      return std::string("holds a ") + word + " clause";
    }
  }
  return {};
}

}  // namespace

// Stops at the first table that differs. The message joins up as, for example: the received table
// "department" lacks the column "dept_id". A file without tables of its own passes, since there is
// nothing to compare.
Status compareWithOwnSchema(const std::shared_ptr<DbConnection>& received, const std::shared_ptr<DbConnection>& own) {
  if (!received || !own) return Status::corrupt("no database to compare");
  Reader got(received);
  Reader ownReader(own);
  bool ok = false;
  const std::vector<std::string> tables = got.tables(ok);
  if (!ok) return Status::corrupt("the received schema cannot be read");
  for (const std::string& table : tables) {
    const std::string difference = compareTable(got, ownReader, table);
    if (!difference.empty()) return Status::corrupt("the received table \"" + table + "\" " + difference);
  }
  return Status::ok();
}

}  // namespace store
