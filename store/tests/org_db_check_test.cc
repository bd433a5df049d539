// The layout check of a received organisation database: a file the store
// made itself passes; each hostile change of one table is refused with the
// table named.
#include "store/org_db_check.h"

#include <functional>

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "store/tests/store_test_env.h"
#include "store/uvarlo.h"
#include "store/uvarlo_schema.h"

namespace store {
namespace {

using testing::RawDb;

// Lets the store create its own database for user 1001 and keeps that file as the pattern. Tests
// never change the pattern; they work on copies of it.
class OrgDbCheckTest : public testing::StoreTest {
 protected:
  // The user's folder has to exist before initDatabase can create the file in it. The connection
  // is closed again so that received() copies a finished file that nobody is writing to.
  void SetUp() override {
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(dao_.initDatabase("1001"));
    dao_.getDbHandle()->close();
    made_ = foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite";
  }
  void TearDown() override {
    dao_.setDBHandleToNil();
    dao_.setLastUserId(std::nullopt);
  }

  // A fresh copy of the store's own file.
  std::string received() {
    // Replace overwrites the copy left by the previous case, so one case's changes never reach the
    // next.
    const std::string path = foundation::StringUtil::getHomeDir() + "/received.sqlite";
    EXPECT_TRUE(platform::copyItem(made_, path, platform::ExistingTarget::Replace).isOk());
    return path;
  }

  uVarlo dao_;
  std::string made_;
};

// The declaration of a column as the store writes it ("name TYPE ...").
std::string declared(std::string_view table, std::string_view column) {
  // Gives the text exactly as it stands in the CREATE statement, which lets rewrite find it by a
  // plain search. An unknown column fails the test and yields an empty string.
  for (const auto& c : uvarlo_schema::table(table)->columns) {
    if (c.name == column) return std::string(c.name) + " " + std::string(c.declaration);
  }
  ADD_FAILURE() << table << "." << column;
  return {};
}

// SQL that recreates `table` (keeping its indexes) with `from` replaced by
// `to` in its CREATE statement.
std::string rewrite(RawDb& db, const std::string& table, const std::string& from, const std::string& to) {
  // sqlite_master keeps the text of the CREATE statement. It is read before the returned SQL runs,
  // because DROP TABLE removes this entry and those of the table's indexes.
  std::string create = db.one("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
  // Only the first match is replaced, so from has to be specific enough to hit the intended
  // column.
  const auto at = create.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << from << " is not in " << create;
    return {};
  }
  create.replace(at, from.size(), to);
  std::string sql = "DROP TABLE " + table + "; " + create + ";";
  // Indexes without SQL text are the ones SQLite makes itself for UNIQUE and PRIMARY KEY
  // constraints. They come back with the new table and cannot be created by hand, so they are
  // skipped.
  for (const auto& index :
       db.column("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = '" + table +
                 "'")) {
    sql += index + ";";
  }
  return sql;
}

// A change that appends `clause` to the declaration of `table`.`column`.
std::function<std::string(RawDb&)> withClause(std::string table, std::string column, std::string clause) {
  // Captures copies, because the function is stored in the case table and runs long after the
  // arguments are gone.
  return [=](RawDb& db) {
    const std::string from = declared(table, column);
    return rewrite(db, table, from, from + clause);
  };
}

struct HostileCase {
  const char* what;
  std::function<std::string(RawDb&)> change;  // SQL run on the copy
  const char* named;                           // in the refusal; "" = accepted
};

// Each case alters a fresh copy and hands it to checkReceivedDatabase. The first four show what is
// tolerated: rows, a table left out and the letter case of a type. The others change one thing
// each, and the refusal has to name the table, trigger or view concerned.
TEST_F(OrgDbCheckTest, OnlyTheStoresOwnLayoutIsAccepted) {
  const HostileCase cases[] = {
      {"the store's own file", [](RawDb&) { return std::string(); }, ""},
      {"with rows", [](RawDb&) { return std::string("INSERT INTO department(dept_id, dept_name) VALUES(1, 'HQ')"); },
       ""},
      {"a table left out (made at open)", [](RawDb&) { return std::string("DROP TABLE robot"); }, ""},
      {"a type in lower case", [](RawDb& db) { return rewrite(db, "rank", "rank_name TEXT", "rank_name text"); }, ""},
      {"conv_records with CHECK(0)",
       [](RawDb& db) {
         // The last closing bracket ends the column list. Cutting there and adding the constraint
         // gives a valid statement whose columns are all unchanged, so comparing columns alone
         // would not notice it. With CHECK(0) every insert into the table would fail.
         const std::string create =
             db.one("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'conv_records'");
         return rewrite(db, "conv_records", create, create.substr(0, create.rfind(')')) + ", CHECK(0))");
       },
       "conv_records"},
      {"department with a gigabyte default",
       withClause("department", "dept_name", " DEFAULT (zeroblob(1000000000))"), "department"},
      {"a generated column", withClause("employee", "emp_name", " AS (zeroblob(100000000))"), "employee"},
      {"a foreign key that cascades",
       withClause("emp_dept", "dept_id", " REFERENCES department(dept_id) ON DELETE CASCADE"), "emp_dept"},
      {"a collation", withClause("conv_records", "conv_id", " COLLATE NOCASE"), "conv_records"},
      {"a key that ignores conflicts", withClause("department", "dept_id", " ON CONFLICT IGNORE"), "department"},
      {"a table without row ids",
       [](RawDb& db) {
         // The option follows the closing bracket, outside the column list, so the whole statement
         // is passed as the text to replace.
         const std::string create = db.one("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'rank'");
         return rewrite(db, "rank", create, create + " WITHOUT ROWID");
       },
       "rank"},
      {"a column type changed",
       [](RawDb& db) {
         return rewrite(db, "emp_dept", declared("emp_dept", "emp_sort"), "emp_sort TEXT");
       },
       "emp_dept"},
      {"a column missing",
       [](RawDb& db) { return rewrite(db, "employee", ", " + declared("employee", "emp_logo"), ""); }, "employee"},
      {"an extra column", [](RawDb&) { return std::string("ALTER TABLE employee ADD COLUMN spy TEXT"); }, "employee"},
      {"a missing index", [](RawDb&) { return std::string("DROP INDEX emp_dept_index_dept_id"); }, "emp_dept"},
      {"an index on other columns",
       [](RawDb&) {
         // The index keeps its name and only its column differs, so looking for the name is not
         // enough.
         return std::string("DROP INDEX department_index_dept_parent;"
                            "CREATE INDEX department_index_dept_parent ON department(dept_name)");
       },
       "department"},
      {"a partial index",
       [](RawDb&) {
         // Same name and same column, but with WHERE 0 the index would hold no row.
         return std::string("DROP INDEX department_index_dept_parent;"
                            "CREATE INDEX department_index_dept_parent ON department(dept_parent) WHERE 0");
       },
       "department"},
      {"a unique index made plain",
       [](RawDb&) {
         // Name and columns stay and only UNIQUE is gone. Without it the table would accept the
         // same sender and message id twice.
         return std::string("DROP INDEX conv_records_index_2;"
                            "CREATE INDEX conv_records_index_2 ON conv_records(emp_id, origin_msg_id)");
       },
       "conv_records"},
      {"an extra trigger",
       [](RawDb&) {
         // This trigger would empty the department table after any insert into it. The refusal
         // names the kind of object as well as its name, as it does for the view and the
         // additional table below.
         return std::string("CREATE TRIGGER spy AFTER INSERT ON department BEGIN DELETE FROM department; END");
       },
       "trigger \"spy\""},
      {"a view in place of a table",
       [](RawDb&) { return std::string("DROP TABLE company; CREATE VIEW company AS SELECT 1 AS comp_id"); },
       "view \"company\""},
      {"a table of another name", [](RawDb&) { return std::string("CREATE TABLE extra(x)"); }, "table \"extra\""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string path = received();
    {
      // db lives only in this block, so the change is complete and the connection gone before the
      // check opens the file.
      RawDb db(path);
      const std::string sql = k.change(db);
      if (!sql.empty()) {
        // An empty string means success. A case whose SQL does not run has to stop here; otherwise
        // an unchanged copy would be judged in its place.
        ASSERT_EQ(db.exec(sql), "");
      }
    }
    const platform::Status status = uVarlo::checkReceivedDatabase(path);
    if (*k.named == '\0') {
      EXPECT_TRUE(status.isOk()) << status.toString();
    } else {
      // The code alone would not show that the file was refused for the intended reason, so the
      // message has to contain the name too.
      EXPECT_EQ(status.code(), platform::Status::Code::Corrupt);
      EXPECT_NE(status.message().find(k.named), std::string::npos) << status.toString();
    }
  }
}

TEST_F(OrgDbCheckTest, AColumnNamedLikeAClauseIsNoClause) {
  // Quoted names and literals are not clauses; what they declare still
  // has to match, so the two sides are compared directly here.
  RawDb a(foundation::StringUtil::getHomeDir() + "/a.sqlite");
  RawDb b(foundation::StringUtil::getHomeDir() + "/b.sqlite");
  // check and references are column names here, and AS COLLATE is the content of a string. A
  // search for these words that ignored quotes and brackets would report four clauses where there
  // are none.
  const std::string create = "CREATE TABLE t(\"check\" TEXT DEFAULT 'AS COLLATE', [references] INTEGER)";
  ASSERT_EQ(a.exec(create), "");
  ASSERT_EQ(b.exec(create), "");
  // Opens the file read-only, as comparing two layouts needs no writing.
  auto conn = [](const std::string& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    return std::make_shared<DbConnection>(raw, path);
  };
  EXPECT_TRUE(compareWithOwnSchema(conn(foundation::StringUtil::getHomeDir() + "/a.sqlite"),
                                   conn(foundation::StringUtil::getHomeDir() + "/b.sqlite"))
                  .isOk());
}

}  // namespace
}  // namespace store
