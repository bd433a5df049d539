#include "store/uvarlo.h"

#include <atomic>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/thread.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

using testing::RawDb;

// The schema as the golden file writes it, read with SQLite's own pragmas.
std::string dumpSchema(RawDb& db) {
  std::ostringstream out;
  for (const std::string& table :
       db.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
    out << "table " << table << "\n";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.get(), ("PRAGMA table_info(" + table + ")").c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      out << "  " << sqlite3_column_text(stmt, 1) << " " << sqlite3_column_text(stmt, 2);
      if (sqlite3_column_type(stmt, 4) != SQLITE_NULL) out << " default=" << sqlite3_column_text(stmt, 4);
      if (sqlite3_column_int(stmt, 5) > 0) out << " pk=" << sqlite3_column_int(stmt, 5);
      out << "\n";
    }
    sqlite3_finalize(stmt);
  }
  for (const std::string& index :
       db.column("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")) {
    const std::string table = db.one("SELECT tbl_name FROM sqlite_master WHERE name = '" + index + "'");
    std::string columns;
    for (const std::string& c : db.column("SELECT name FROM pragma_index_info('" + index + "') ORDER BY seqno")) {
      columns += (columns.empty() ? "" : ", ") + c;
    }
    const bool unique = db.one("SELECT \"unique\" FROM pragma_index_list('" + table + "') WHERE name = '" + index + "'") == "1";
    out << "index " << index << " on " << table << " (" << columns << ")" << (unique ? " unique" : "") << "\n";
  }
  return out.str();
}

std::string withoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') out += line + "\n";
  }
  return out;
}

class UVarloTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    for (const char* user : {"1001", "1002"}) {
      ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/" + user).isOk());
    }
  }
  void TearDown() override {
    // The shared connection outlives the test's objects; the next test
    // starts with none, as a new process does.
    if (auto db = dao_.getDbHandle()) db->close();
    dao_.setDBHandleToNil();
    dao_.setLastUserId(std::nullopt);
  }
  std::string userFile(const std::string& user) {
    return foundation::StringUtil::getHomeDir() + "/" + user + "/uvarlo.sqlite";
  }
  void loadFixture(const std::string& user, const std::string& name) {
    RawDb db(userFile(user));
    ASSERT_EQ(db.exec(testing::fixtureText(name)), "");
  }
  int rows(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    return static_cast<int>(dao_.querySql(sql, values).size());
  }
  std::vector<std::string> columns(const std::string& table) {
    std::vector<std::string> names;
    for (const auto& row : dao_.querySql("PRAGMA table_info(" + table + ")")) names.push_back(row.stringForKey("name"));
    return names;
  }

  uVarlo dao_;
};

TEST_F(UVarloTest, ANewFileHasTheWholeSchema) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(dao_.getDbVersion(), std::optional<std::string>("2.7"));
  const auto groups = dao_.querySql("SELECT virgroup_id, virgroup_name FROM vir_group ORDER BY virgroup_id");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].stringForKey("virgroup_id"), "-1");
  EXPECT_EQ(groups[0].stringForKey("virgroup_name"), "常用联系人");
  EXPECT_EQ(groups[1].stringForKey("virgroup_name"), "常用群组");
  dao_.getDbHandle()->close();

  RawDb db(userFile("1001"));
  EXPECT_EQ(dumpSchema(db), withoutComments(testing::fixtureText("uvarlo_schema.golden")));
  EXPECT_NE(db.one("SELECT sql FROM sqlite_master WHERE name = 'virtual_groupmember'").find("CONSTRAINT pk_groupmember"),
            std::string::npos);
}

TEST_F(UVarloTest, OpeningAgainChangesNothing) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  const auto first = dao_.getDbHandle();
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(dao_.getDbHandle(), first);  // the same user keeps the connection
  EXPECT_EQ(rows("SELECT * FROM vir_group"), 2);
  EXPECT_EQ(rows("SELECT * FROM table_db_version"), 1);
  dao_.getDbHandle()->close();
  RawDb db(userFile("1001"));
  EXPECT_EQ(dumpSchema(db), withoutComments(testing::fixtureText("uvarlo_schema.golden")));
}

TEST_F(UVarloTest, AnotherUserGetsTheirOwnFileAndEveryDaoFollows) {
  uVarlo otherDao;
  ASSERT_TRUE(dao_.initDatabase("1001"));
  const auto first = dao_.getDbHandle();
  EXPECT_EQ(otherDao.getDbHandle(), first);
  ASSERT_TRUE(dao_.initDatabase("1002"));
  EXPECT_FALSE(first->isOpen());
  EXPECT_EQ(dao_.getDbHandle()->path(), userFile("1002"));
  EXPECT_EQ(otherDao.getDbHandle(), dao_.getDbHandle());
  EXPECT_EQ(dao_.lastUserId(), std::optional<std::string>("1002"));
  dao_.setDBHandleToNil();
  EXPECT_EQ(otherDao.getDbHandle(), nullptr);
  EXPECT_EQ(dao_.getDbHandle(), nullptr);
}

TEST_F(UVarloTest, AUserIdThatIsNoFileNameIsRefused) {
  EXPECT_FALSE(dao_.initDatabase("../1001"));
  EXPECT_EQ(dao_.getDbHandle(), nullptr);
  EXPECT_FALSE(dao_.initDatabase("7777"));  // no user folder
  EXPECT_TRUE(dao_.querySql("SELECT 1").empty());
}

TEST_F(UVarloTest, AVersion26FileIsUpgraded) {
  loadFixture("1001", "uvarlo_2_6.sql");
  foundation::testing::LogCapture log;
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(dao_.getDbVersion(), std::optional<std::string>("2.7"));

  // msg_group_time and the rebuilt member table, every row kept once.
  EXPECT_EQ(rows("SELECT msg_group_time FROM conversation WHERE conv_id = '1002' AND msg_group_time IS NULL"), 1);
  const auto emps = dao_.querySql("SELECT virgroup_id, virgroup_emp_id, conv_title FROM vir_group_emps "
                                  "ORDER BY virgroup_id, virgroup_emp_id");
  ASSERT_EQ(emps.size(), 3u);
  EXPECT_EQ(emps[0].stringForKey("virgroup_emp_id"), "1002");
  EXPECT_EQ(emps[1].stringForKey("virgroup_emp_id"), "1003");
  EXPECT_EQ(emps[2].stringForKey("virgroup_emp_id"), "g1");
  for (const auto& e : emps) EXPECT_FALSE(e.contains("conv_title"));
  EXPECT_EQ(rows("SELECT * FROM sqlite_master WHERE name = 'vir_group_emps_backup'"), 0);

  // Added columns read their defaults on old rows.
  const auto dept = dao_.querySql("SELECT dept_name, display_flag, dept_permission FROM department");
  ASSERT_EQ(dept.size(), 1u);
  EXPECT_EQ(dept[0].stringForKey("dept_name"), "研发部");
  EXPECT_EQ(dept[0].intForKey("display_flag"), 2);
  EXPECT_EQ(dept[0]["dept_permission"], platform::Value(0));
  const auto link = dao_.querySql("SELECT permission, is_special, emp_sort, rank_id FROM emp_dept");
  EXPECT_EQ(link.at(0)["emp_sort"], platform::Value(0));
  EXPECT_FALSE(link.at(0).contains("rank_id"));
  EXPECT_EQ(dao_.querySql("SELECT is_set_top, group_type FROM conversation").at(0)["is_set_top"], platform::Value(0));
  EXPECT_EQ(dao_.querySql("SELECT is_valid FROM conv_emp").at(0)["is_valid"], platform::Value(0));
  const auto broadcast = dao_.querySql("SELECT read_flag, broadcast_type FROM system_broadcast");
  EXPECT_EQ(broadcast.at(0).intForKey("read_flag"), 1);
  EXPECT_EQ(broadcast.at(0)["broadcast_type"], platform::Value(0));
  EXPECT_EQ(dao_.querySql("SELECT robot_greetings FROM robot").at(0).stringForKey("robot_greetings"), "hello");
  for (const auto& [table, column] : std::vector<std::pair<std::string, std::string>>{
           {"conv_records", "receipt_msg_flag"}, {"msg_read_state", "read_time"}, {"public_service", "service_status"},
           {"robot", "robot_menu"}, {"employee", "emp_name_eng"}}) {
    const auto names = columns(table);
    EXPECT_NE(std::find(names.begin(), names.end(), column), names.end()) << table << "." << column;
  }

  // The empty app list and the old temporary employees take the current
  // form; favourites of the old form are dropped.
  EXPECT_EQ(columns("apps_list").size(), 25u);
  EXPECT_EQ(columns("temp_employee").size(), 25u);
  EXPECT_EQ(columns("collection").size(), 10u);
  EXPECT_EQ(rows("SELECT * FROM collection"), 0);
  EXPECT_TRUE(log.contains("收藏表已经存在"));

  // Duplicates went before the unique index was made: the first stored
  // stays, rows without an id stay.
  const auto records = dao_.querySql("SELECT id FROM conv_records ORDER BY id");
  std::vector<int> ids;
  for (const auto& r : records) ids.push_back(r.intForKey("id"));
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_TRUE(log.contains("removed 1 duplicate rows of conv_records"));
  EXPECT_EQ(rows("SELECT * FROM pragma_index_list('conv_records') WHERE name = 'conv_records_index_2' AND "
                 "\"unique\" = 1"),
            1);
  EXPECT_FALSE(dao_.operateSql("INSERT INTO conv_records(conv_id, emp_id, origin_msg_id) VALUES('1002', 1002, "
                               "'7000000000000000001')",
                               dao_.getDbHandle(), nullptr));

  EXPECT_EQ(rows("SELECT * FROM vir_group"), 2);
}

TEST_F(UVarloTest, AReceivedOrganisationFileMustHoldOnlyThisSchema) {
  // A file the store made itself is accepted (the layout check has its
  // own case table in org_db_check_test.cc).
  const std::string received = foundation::StringUtil::getHomeDir() + "/1001/received.sqlite";
  ASSERT_TRUE(dao_.initDatabase("1002"));
  dao_.getDbHandle()->close();
  ASSERT_TRUE(platform::copyItem(userFile("1002"), received).isOk());
  {
    RawDb db(received);
    ASSERT_EQ(db.exec("INSERT INTO department(dept_id, dept_name) VALUES(1, 'HQ');"), "");
  }
  EXPECT_TRUE(uVarlo::checkReceivedDatabase(received).isOk());
  {
    RawDb db(received);
    ASSERT_EQ(db.exec("CREATE TRIGGER spy AFTER INSERT ON department BEGIN DELETE FROM department; END;"), "");
  }
  const platform::Status refused = uVarlo::checkReceivedDatabase(received);
  EXPECT_EQ(refused.code(), platform::Status::Code::Corrupt);
  EXPECT_NE(refused.message().find("trigger \"spy\""), std::string::npos) << refused.toString();
}

TEST_F(UVarloTest, AFileWithTheOneTreeResultTableOpensAndIsAccepted) {
  // The result table as files made before the per-screen trees lay it out,
  // and as a server's organisation file carries it.
  const std::string former =
      "DROP TABLE temp_department; CREATE TABLE temp_department(dept_id INTEGER PRIMARY KEY, dept_name TEXT, "
      "dept_parent INTEGER, sub_dept TEXT, dept_sort INTEGER, emp_count INTEGER, online_emp_count INTEGER, "
      "dept_parent_dept TEXT); INSERT INTO temp_department(dept_id, dept_name) VALUES(7, 'old result');"
      "INSERT INTO department(dept_id, dept_name) VALUES(1, 'HQ'); INSERT INTO rank(rank_id, rank_name) "
      "VALUES(3, 'Lead');";
  ASSERT_TRUE(dao_.initDatabase("1002"));
  dao_.getDbHandle()->close();
  const std::string received = foundation::StringUtil::getHomeDir() + "/1001/received.sqlite";
  ASSERT_TRUE(platform::copyItem(userFile("1002"), received).isOk());
  {
    RawDb db(received);
    ASSERT_EQ(db.exec(former), "");
  }
  const platform::Status check = uVarlo::checkReceivedDatabase(received);
  EXPECT_TRUE(check.isOk()) << check.toString();

  dao_.setDBHandleToNil();
  dao_.setLastUserId(std::nullopt);
  {
    RawDb db(userFile("1002"));
    ASSERT_EQ(db.exec(former), "");
  }
  ASSERT_TRUE(dao_.initDatabase("1002"));
  const auto names = columns("temp_department");
  EXPECT_NE(std::find(names.begin(), names.end(), "tree_id"), names.end());
  EXPECT_EQ(rows("SELECT * FROM temp_department"), 0);
  EXPECT_EQ(rows("SELECT * FROM department WHERE dept_name = 'HQ'"), 1);
  EXPECT_EQ(rows("SELECT * FROM rank WHERE rank_name = 'Lead'"), 1);
  dao_.getDbHandle()->close();
  RawDb db(userFile("1002"));
  EXPECT_EQ(dumpSchema(db), withoutComments(testing::fixtureText("uvarlo_schema.golden")));
}

TEST_F(UVarloTest, TheVersionTextIsLeftAloneUnlessItIs26) {
  for (const std::string version : {"3.0", "2.7", "2.65"}) {
    platform::removeItem(userFile("1001"));
    {
      RawDb db(userFile("1001"));
      ASSERT_EQ(db.exec("CREATE TABLE table_db_version(dbversion TEXT); INSERT INTO table_db_version VALUES('" +
                        version + "')"),
                "");
    }
    dao_.setLastUserId("1002");  // forces a fresh open of 1001
    ASSERT_TRUE(dao_.initDatabase("1001"));
    EXPECT_EQ(dao_.getDbVersion(), std::optional<std::string>(version));
  }
}

TEST_F(UVarloTest, AnAppListWithRowsKeepsItsForm) {
  {
    RawDb db(userFile("1001"));
    ASSERT_EQ(db.exec("CREATE TABLE apps_list(appid INTEGER PRIMARY KEY, appname TEXT);"
                      "INSERT INTO apps_list VALUES(1, 'mail');"),
              "");
  }
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(columns("apps_list"), (std::vector<std::string>{"appid", "appname"}));
  EXPECT_EQ(rows("SELECT * FROM apps_list"), 1);
}

TEST_F(UVarloTest, ASecondMessageOfTheSameSenderAndIdIsRefused) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  const std::string insert = "INSERT INTO conv_records(conv_id, emp_id, msg_body, origin_msg_id) VALUES(?, ?, ?, ?)";
  EXPECT_TRUE(dao_.operateInsert(insert, dao_.getDbHandle(), {"1002", 1002, "hi", "123"}));
  EXPECT_FALSE(dao_.operateInsert(insert, dao_.getDbHandle(), {"1002", 1002, "hi again", "123"}));
  EXPECT_TRUE(dao_.operateInsert(insert, dao_.getDbHandle(), {"1002", 1003, "other sender", "123"}));
  EXPECT_EQ(rows("SELECT * FROM conv_records"), 2);
}

TEST_F(UVarloTest, VoiceLengthsAreRepaired) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  struct Case {
    int type;
    const char* before;
    const char* after;
  };
  const std::vector<Case> cases = {
      {2, "12\"", "12"}, {2, "75", "10"}, {2, "-70", "10"}, {2, "30", "30"}, {2, "60", "60"}, {4, "75", "75"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dao_.operateSql("INSERT INTO conv_records(msg_type, file_size) VALUES(?, ?)", dao_.getDbHandle(),
                                nullptr, {c.type, c.before}));
  }
  dao_.updateRecordMsgSecond();
  const auto sizes = dao_.querySql("SELECT file_size FROM conv_records ORDER BY id");
  ASSERT_EQ(sizes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(sizes[i].stringForKey("file_size"), cases[i].after) << cases[i].before;
  }
}

TEST_F(UVarloTest, EachOpeningOfTheFileRunsThePrivateChatSetUp) {
  int loaded = 0;
  uVarlo::setRaZevuDataLoader([&] { ++loaded; });
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(columns("encrypt_msg"), std::vector<std::string>{"encrypt_msg_id"});
  ASSERT_TRUE(dao_.initDatabase("1001"));  // already open: nothing to rebuild
  EXPECT_EQ(loaded, 1);
  dao_.getDbHandle()->close();
  ASSERT_TRUE(dao_.initDatabase("1001"));
  EXPECT_EQ(loaded, 2);
  uVarlo::setRaZevuDataLoader(nullptr);
}

TEST_F(UVarloTest, AUserSwitchDuringWritesLosesNothingAccepted) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  uVarlo writerDao;
  std::atomic<int> accepted{0};
  std::atomic<int> refused{0};
  std::atomic<bool> stop{false};
  platform::Thread writer("writer", [&] {
    for (int i = 0; !stop.load(); ++i) {
      const bool ok = writerDao.operateSql(
          "INSERT INTO conv_records(conv_id, emp_id, msg_body, origin_msg_id) VALUES('c', 1, 'w', ?)",
          writerDao.getDbHandle(), nullptr, {std::to_string(i)});
      ++(ok ? accepted : refused);
    }
  });
  while (accepted.load() < 50) std::this_thread::yield();
  ASSERT_TRUE(dao_.initDatabase("1002"));
  const int atSwitch = accepted.load();
  while (accepted.load() < atSwitch + 50) std::this_thread::yield();
  stop = true;
  writer.join();
  dao_.getDbHandle()->close();

  RawDb first(userFile("1001"));
  RawDb second(userFile("1002"));
  const int stored = std::stoi(first.one("SELECT count(*) FROM conv_records")) +
                     std::stoi(second.one("SELECT count(*) FROM conv_records"));
  EXPECT_EQ(stored, accepted.load());
  EXPECT_GT(std::stoi(second.one("SELECT count(*) FROM conv_records")), 0);
  EXPECT_EQ(first.one("PRAGMA integrity_check"), "ok");
}

TEST_F(UVarloTest, AUserSwitchWaitsForAQueryOnAnotherThread) {
  ASSERT_TRUE(dao_.initDatabase("1001"));
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(dao_.operateSql("INSERT INTO conv_records(conv_id, emp_id, origin_msg_id) VALUES('c', 1, ?)",
                                dao_.getDbHandle(), nullptr, {i}));
  }
  uVarlo readerDao;
  std::atomic<int> complete{0};
  std::atomic<bool> stop{false};
  platform::Thread reader("reader", [&] {
    while (!stop.load()) {
      Rows result;
      if (readerDao.operateSql("SELECT id, msg_body FROM conv_records", readerDao.getDbHandle(), &result) &&
          (result.size() == 200 || result.empty())) {
        ++complete;
      }
    }
  });
  while (complete.load() < 5) std::this_thread::yield();
  ASSERT_TRUE(dao_.initDatabase("1002"));
  ASSERT_TRUE(dao_.initDatabase("1001"));
  stop = true;
  reader.join();
  EXPECT_EQ(rows("SELECT * FROM conv_records"), 200);
}

}  // namespace
}  // namespace store
