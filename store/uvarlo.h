// uVarlo: the per-user database "uvarlo.sqlite" in the user's folder (the
// folder named by the user id in the documents folder). It opens the file,
// creates and upgrades its schema (uvarlo_schema.h) and offers the
// transaction and query helpers every DAO uses.
//
// Every DAO of the per-user file derives from uVarlo. Each uVarlo object
// registers itself while it lives; initDatabase on any of them (the facade)
// hands the one connection to all of them, so the process works on one
// connection to the current user's file. A change of user closes the old
// connection first (after its running statement or transaction), so no DAO is
// left with a usable handle to another user's file: until the new connection
// is handed out, statements on the old one fail cleanly.
//
// Thread-safe: DAO statements may run on any thread; initDatabase runs on
// the login thread or at launch on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/kvr_sqlite.h"

namespace store {

class uVarlo : public KVRSqlite {
 public:
  uVarlo();
  ~uVarlo() override;

  // Opens the user's file unless this object already holds an open
  // connection for the same user (ids compared as integers), closing the
  // previous user's connection first; hands the connection to every uVarlo
  // object, records lastUserId and runs the schema steps. False when the
  // file could not be opened (every statement then fails); the reason is
  // logged. A user id that is not a plain file name is refused.
  bool initDatabase(const std::string& userId);

  // The user whose file the shared connection belongs to (shared by every
  // uVarlo object, like the connection).
  std::optional<std::string> lastUserId() const;
  void setLastUserId(std::optional<std::string> userId);

  // Checks a per-user file received from the server (the organisation
  // database) before it is used: opened as a file from the network, it must
  // pass SQLite's quick check, hold only tables and indexes of this schema,
  // no views or triggers, and lay out each table it holds exactly as this
  // build's schema does (org_db_check.h). Corrupt (with the reason)
  // otherwise.
  static platform::Status checkReceivedDatabase(const std::string& path);

  // Clears the connection of every uVarlo object; closes nothing.
  void setDBHandleToNil();

  // Transactions on the shared connection (see db_connection.h): whole
  // transactions are serialised across threads.
  bool beginTransaction();
  bool commitTransaction();
  bool rollbackTransaction();

  // Rows of a query on the shared connection; empty when nothing matched or
  // the statement failed.
  Rows querySql(std::string_view sql, const std::vector<platform::Value>& values = {});

  // Schema version: the dbversion of table_db_version when it holds exactly
  // one row.
  std::optional<std::string> getDbVersion();
  void insertDbVersion(const std::string& version);
  void updateDbVersion(const std::string& version);
  // No version row: inserts "2.7". "2.6": runs db_update_26, then "2.7".
  // Any other version text is left as it is.
  void checkDbVersion();
  // Adds conversation.msg_group_time and rebuilds vir_group_emps with
  // conv_title when they are missing (checked on the file, whatever the
  // version says). The rebuild runs in one transaction and keeps every row;
  // on failure nothing changes.
  void db_update_26();

  // One "replace into vir_group" per dictionary (keys virgroup_id,
  // virgroup_name, virgroup_updatetime, virgroup_usernum).
  void addVirGroup(const std::vector<platform::Dictionary>& groups);
  // The two built-in vir_group rows, "-2" first.
  void initContactItem();
  // Creates encrypt_msg and asks the private-chat layer to load its list.
  void initRaZevuData();
  // The private-chat layer's loader, run by initRaZevuData.
  static void setRaZevuDataLoader(std::function<void()> loader);
  // Voice-length repair: a trailing double quote is removed; a length over
  // 60 s (either sign) becomes "10".
  void updateRecordMsgSecond();

  // Schema steps (each idempotent; initDatabase runs them all, in order).
  void runSchemaSteps();
  void creatAPPPlatformTables();
  void createPSTable();
  void createReceiptTable();
  void createMassTable();
  void createAdvanceQueryTable();
  void addDeptNameContainParentToDeptTable();
  void addPermission();
  void addEmpLevel();
  void addTulveColumns();
  void creatFileAssistantTables();
  void createIndexs();

 protected:
  // One statement on the shared connection; a failure is logged as
  // "<op>,exe state is 0" when `op` is given.
  bool exec(std::string_view sql, const std::vector<platform::Value>& values = {}, const char* op = "");
  // The single value of a one-row, one-column query; 0 otherwise.
  std::int32_t countOf(std::string_view sql, const std::vector<platform::Value>& values);

 private:
  void createTables(std::initializer_list<std::string_view> names);
  void ensureTable(std::string_view name);
  void ensureIndexesOf(std::string_view table);
  void ensureUniqueIndex(std::string_view name);
  std::vector<std::string> columnsOf(std::string_view table);
};

}  // namespace store
