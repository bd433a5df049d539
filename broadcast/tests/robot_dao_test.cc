/*
 * Checks the robot table and what hangs on it against a real SQLite database: the saved list, the
 * cached id of the chat robot, the greeting records and the stored menu. A save replaces the rows
 * as a whole, and the greetings and the menu then work from those rows together with the employee
 * directory. The fixture fills the directory and fixes the clock, so record times can be compared
 * exactly. Tests change the data through the store's own connection as well as a second one,
 * because a cached answer must not hide such a change.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "broadcast/robot_dao.h"
#include "foundation/user_defaults.h"
#include "store/db_connection.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

using store::testing::ConvStoreTest;

class RobotDaoTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    conn->now = 1700000100;
    // Status 2 and login type 1 differ from the 0 and 3 that saving a robot writes, so the save's
    // effect on the directory can be seen. The codes are in mixed and upper case because the
    // lookup ignores case.
    ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_name_eng,emp_code,emp_status,emp_login_type) VALUES"
                        "(5005,'小优','Ivy','iRobot',2,1),(5006,'文件助手','Files','FILETRANSFER',2,1)"),
              "");
  }
  static RobotDAO& robots() { return RobotDAO::getDatabase(); }
  // conv_id|msg_body|read_flag|msg_time of the robot's records, oldest first.
  std::vector<std::string> records(int robotId) {
    return raw->column("SELECT conv_id||'|'||msg_body||'|'||read_flag||'|'||msg_time FROM conv_records WHERE "
                       "conv_id='" + std::to_string(robotId) + "' ORDER BY id");
  }
};

TEST_F(RobotDaoTest, ASaveReplacesTheListWholeOrNotAtAll) {
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 7, "你好"}, {5006, 2, 0, "Files here"}, {9, 0, 0, ""}}));
  // The list comes back ordered by id, not in the order it was saved.
  EXPECT_EQ(robots().robots(), (std::vector<RobotEntry>{{9, 0, 0, ""}, {5005, 1, 7, "你好"}, {5006, 2, 0, "Files here"}}));
  EXPECT_EQ(q("SELECT group_concat(emp_status||'/'||emp_login_type) FROM employee WHERE emp_id IN (5005,5006)"),
            "0/3,0/3");
  EXPECT_TRUE(robots().isRobotUser(5006));
  // A list the table cannot hold (a robot twice) changes nothing.
  EXPECT_FALSE(robots().saveRobotInfo({{7007, 0, 0, "a"}, {7007, 0, 0, "b"}}));
  EXPECT_EQ(robots().robots().size(), 3u);
  EXPECT_FALSE(robots().isRobotUser(7007));
  // An empty list is a valid one and clears the table, unlike the refused list above.
  ASSERT_TRUE(robots().saveRobotInfo({}));
  EXPECT_TRUE(robots().robots().empty());
}

TEST_F(RobotDaoTest, TheChatRobotIsLookedUpUntilFoundAndThenCached) {
  EXPECT_EQ(foundation::UserDefaults::getIRobotId(), -1);
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='someone' WHERE emp_id=5005"), "");
  // A miss gives 0 but leaves the stored id at -1, so the next call looks in the directory again.
  EXPECT_EQ(robots().getRobotId(), 0);
  EXPECT_EQ(foundation::UserDefaults::getIRobotId(), -1) << "asked again once the directory changes";
  // Changed through the store's own connection, then through another one.
  auto ownWrite = [&](const char* sql) {
    auto db = dao().getDbHandle();
    // The connection is shared, so its lock is held while the statement runs on the raw handle.
    store::DbConnection::Lock lock(*db);
    return sqlite3_exec(lock.db(), sql, nullptr, nullptr, nullptr);
  };
  // The whole code has to match: "ROBOT" is not enough, while "IROBOT" matches in spite of its
  // case.
  ASSERT_EQ(ownWrite("UPDATE employee SET emp_code='ROBOT' WHERE emp_id=5005"), SQLITE_OK);
  EXPECT_EQ(robots().getRobotId(), 0);
  ASSERT_EQ(ownWrite("UPDATE employee SET emp_code='IROBOT' WHERE emp_id=5005"), SQLITE_OK);
  EXPECT_EQ(robots().getRobotId(), 5005);
  // Storing -1 drops the cached id. Without it the checks below would get 5005 whatever the
  // directory says.
  foundation::UserDefaults::saveIRobotId(-1);
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='someone' WHERE emp_id=5005"), "");
  EXPECT_EQ(robots().getRobotId(), 0);
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='IROBOT' WHERE emp_id=5005"), "");
  EXPECT_EQ(robots().getRobotId(), 5005);
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='x' WHERE emp_id=5005"), "");
  EXPECT_EQ(robots().getRobotId(), 5005) << "cached";
  EXPECT_EQ(robots().getFileTransferId(), 5006);
}

TEST_F(RobotDaoTest, ABuildWithoutTheRobotHasNoChatRobotButTheFileAssistantGreets) {
  // The main bundle's name decides whether the build has the chat robot. The directory and the
  // robot table still hold 5005, so the empty results come from the build alone.
  useOwnMainBundle("PlaHuBundle");
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 0, "Hi"}, {5006, 1, 0, "Files here"}}));
  EXPECT_EQ(robots().getRobotId(), 0);
  EXPECT_EQ(foundation::UserDefaults::getIRobotId(), -1);
  robots().createOneNewMsgOfGreetingsOfIRobot();
  robots().createOneNewMsgOfGreetingsOfFileTransfer();
  EXPECT_TRUE(records(5005).empty());
  EXPECT_EQ(records(5006), std::vector<std::string>{"5006|Files here|1|1700000100"});
  // The menu is kept in the chat robot's row, so without a chat robot there is nowhere to save it.
  EXPECT_FALSE(robots().saveRobotMenu("<m/>"));
  EXPECT_EQ(robots().getRobotMenu(), std::nullopt);
}

TEST_F(RobotDaoTest, LoginGreetingsOnceAndMovedWhenTheChatOpens) {
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 0, "Hello, I am Ivy"}, {5006, 1, 0, ""}}));
  robots().createOneNewMsgOfGreetingsOfIRobot();
  robots().createOneNewMsgOfGreetingsOfIRobot();
  robots().createOneNewMsgOfGreetingsOfFileTransfer();  // no greeting: nothing
  EXPECT_EQ(records(5005), std::vector<std::string>{"5005|Hello, I am Ivy|1|1700000100"});
  EXPECT_TRUE(records(5006).empty());
  EXPECT_EQ(q("SELECT conv_type||'/'||conv_title FROM conversation WHERE conv_id='5005'"), "0/小优");

  conn->now = 1700000200;
  // Opening the chat finds the greeting's record and gives it the present time, 1700000200, so the
  // count stays at one.
  robots().initGreetingsWithRobotId(5005, "小优");
  EXPECT_EQ(records(5005), std::vector<std::string>{"5005|Hello, I am Ivy|1|1700000200"}) << "moved, not added";

  // The server changed the greeting: a new record next to the old one.
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 0, "Ask me anything"}}));
  // A record counts as the same greeting only if its text matches, so the new text gets its own.
  robots().createOneNewMsgOfGreetingsOfIRobot();
  EXPECT_EQ(records(5005).size(), 2u);
}

TEST_F(RobotDaoTest, OpeningARobotChatFirstAddsTheGreetingAsRead) {
  ASSERT_TRUE(robots().saveRobotInfo({{5006, 1, 0, "Files here"}}));
  robots().initGreetingsWithRobotId(5006, "Files");
  robots().initGreetingsWithRobotId(5006, "Files");
  // The read flag is 0 here and 1 for a greeting made at login, because the user is looking at the
  // chat as it is added.
  EXPECT_EQ(records(5006), std::vector<std::string>{"5006|Files here|0|1700000100"});
  EXPECT_EQ(q("SELECT conv_title FROM conversation WHERE conv_id='5006'"), "Files");
  // An id that is not in the robot table leaves no record.
  robots().initGreetingsWithRobotId(4242, "nobody");
  EXPECT_TRUE(records(4242).empty());
}

TEST_F(RobotDaoTest, TheMenuLivesInTheChatRobotsRow) {
  EXPECT_EQ(robots().getRobotMenu(), std::nullopt);
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 0, "Hi"}}));
  // The row now exists but holds no menu, which reads the same as having no row.
  EXPECT_EQ(robots().getRobotMenu(), std::nullopt);
  EXPECT_TRUE(robots().saveRobotMenu("<m update_time=\"1\"/>"));
  EXPECT_EQ(robots().getRobotMenu(), "<m update_time=\"1\"/>");
  // A completed sync replaces the rows, the menu with them.
  ASSERT_TRUE(robots().saveRobotInfo({{5005, 1, 0, "Hi"}}));
  EXPECT_EQ(robots().getRobotMenu(), std::nullopt);
}

}  // namespace
}  // namespace broadcast
