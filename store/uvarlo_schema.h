// The layout of the per-user database "uvarlo.sqlite": every table in its
// current form (columns in order with their declarations, table-level keys)
// and every index. Statements that create and upgrade the file are built
// from these definitions, so the layout is written once.
//
// Schema version: table_db_version holds one row whose dbversion is
// kDbVersion.
#pragma once

#include <string_view>
#include <vector>

namespace store::uvarlo_schema {

inline constexpr std::string_view kDbVersion = "2.7";
inline constexpr std::string_view kDbVersion26 = "2.6";

struct Column {
  std::string_view name;
  std::string_view declaration;  // type, key and default as declared
};

struct Table {
  std::string_view name;
  std::vector<Column> columns;
  std::string_view constraint;  // a table-level key, or empty
};

struct Index {
  std::string_view name;
  std::string_view table;
  std::string_view columns;  // comma-separated
  bool unique = false;
};

// Every table of the file, by name; nullptr for an unknown name.
const Table* table(std::string_view name);
const std::vector<Table>& tables();
const std::vector<Index>& indexes();

// Tables created by the schema steps, in step order (encrypt_msg, made by
// the private-chat set-up, is in tables() but not here).
const std::vector<std::string_view>& stepTables();

}  // namespace store::uvarlo_schema
