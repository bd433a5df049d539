/*
 * Exercises the per-user settings table user_info and the automatic replies through uVarloUser,
 * against a SQLite file under the home directory. The tests open the database themselves instead
 * of in SetUp, because some first place an old-schema file there for initDatabase to upgrade.
 * saveCurUser creates the row of user 1001, the id given to loginAs, and the calls that take no
 * user id work on that row. Results are read back with row(), with uVarloUser's own getters, or
 * with RawDb, a separate connection that shows the stored password text.
 */
#include "store/uvarlo_user.h"

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "store/password_verifier.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

using testing::RawDb;

// Logs user 1001 in before each test but leaves db_ unopened, so that a test can put its own file
// at file() first.
class UVarloUserTest : public testing::StoreTest {
 protected:
  void SetUp() override { loginAs("1001"); }
  // Must be the path that initDatabase opens. If the two differed, a seeded old file would be
  // ignored and its row would be missing after open().
  std::string file() { return foundation::StringUtil::getHomeDir() + "/uvarlo_user.sqlite"; }
  // A failed ASSERT inside a helper returns from the helper alone: the failure is reported, but
  // the calling test carries on.
  void open() { ASSERT_TRUE(db_.initDatabase()); }
  // A missing row comes back as an empty Dictionary, and a NULL column is absent from its row, so
  // contains() is false in both cases. A test that must tell them apart queries for emptiness
  // instead.
  platform::Dictionary row(const std::string& userId) {
    auto rows = db_.querySql("SELECT * FROM user_info WHERE user_id = ?", {userId});
    return rows.empty() ? platform::Dictionary{} : rows[0];
  }
  // Reads past uVarloUser, whose user lookups leave user_passwd out of their results.
  std::string storedPassword(const std::string& userId) {
    RawDb raw(file());
    return raw.one("SELECT user_passwd FROM user_info WHERE user_id = " + userId);
  }

  uVarloUser db_;
};

TEST_F(UVarloUserTest, AnOldFileGetsTheNewColumns) {
  {
    // The inner scope ends the raw handle's life before open() works on the same file.
    RawDb raw(file());
    ASSERT_EQ(raw.exec(testing::fixtureText("uvarlo_user_old.sql")), "");
  }
  open();
  auto names = db_.querySql("SELECT name FROM pragma_table_info('user_info')");
  EXPECT_EQ(names.size(), 26u);
  const auto old = row("1001");
  EXPECT_EQ(old.stringForKey("dept_updatetime"), "1500000000");
  EXPECT_FALSE(old.contains("rank_updatetime"));  // added without a default
  // These two read as the integer 0 in a row written before the columns existed, so their default
  // reaches old rows too.
  EXPECT_EQ(old["robot_updatetime"], platform::Value(0));
  EXPECT_EQ(old["user_receiver_mode_flag"], platform::Value(0));
}

// 1420934400 is dropped with a log line and the column stays unset, while 1420934401 is written.
// The department display stamp refuses the same value.
TEST_F(UVarloUserTest, TheServersInitialStampIsNeverStored) {
  open();
  db_.saveCurUser("alice", "pw");
  foundation::testing::LogCapture log;
  db_.saveRankUpdateTime(1420934400);
  EXPECT_EQ(row("1001").intForKey("rank_updatetime"), 0);
  EXPECT_TRUE(log.contains("时间戳是服务器初始时间戳 不要保存"));
  db_.saveRankUpdateTime(1420934401);
  EXPECT_EQ(row("1001").intForKey("rank_updatetime"), 1420934401);
  db_.saveDeptShowConfigUpdateTime(1420934400);
  EXPECT_EQ(row("1001").intForKey("dept_show_config_updatetime"), 0);
}

// The stamp savers update and do not insert. Before saveCurUser there is no row, so the first two
// calls must leave the table empty rather than create a user without an account.
TEST_F(UVarloUserTest, StampsChangeOnlyAnExistingRow) {
  open();
  db_.saveDeptUpdateTime("1600000000");
  db_.saveRobotUpdateTime(1600000000);
  EXPECT_TRUE(db_.querySql("SELECT * FROM user_info").empty());
  db_.saveCurUser("alice", "pw");
  db_.saveDeptUpdateTime("1600000000");
  // This stamp is text holding two numbers joined by a comma, so it has to be kept whole and not
  // parsed as one number.
  db_.saveBlacklistUpdateTime("1600000000,1600000001");
  EXPECT_EQ(row("1001").stringForKey("dept_updatetime"), "1600000000");
  EXPECT_EQ(row("1001").stringForKey("black_list_updatetime"), "1600000000,1600000001");
}

// The download is needed while no stamp shows an earlier synchronisation. NULL and empty text
// count as no stamp, and so does 0 in the user's own column. The text "0" does count as one, so
// the two text columns cannot be judged by their numeric value.
TEST_F(UVarloUserTest, WhetherTheOrganisationDatabaseIsDownloaded) {
  open();
  // A nullptr stands for SQL NULL and "" for empty text; the cases keep the two apart.
  struct Case {
    const char* name;
    const char* dept;
    const char* empDept;
    int curUser;
    bool download;
  };
  const std::vector<Case> cases = {
      {"nothing synchronised", nullptr, nullptr, 0, true},
      {"empty stamps", "", "", 0, true},
      {"a department stamp, even \"0\"", "0", nullptr, 0, false},
      {"an employee-department stamp", nullptr, "1600000000", 0, false},
      {"the user's own stamp", nullptr, "", 5, false},
  };
  EXPECT_TRUE(db_.needDownloadOrgDb()) << "no row yet";
  db_.saveCurUser("alice", "pw");
  for (const Case& c : cases) {
    // No WHERE is needed, as saveCurUser made the table's single row. Setting all three columns
    // keeps a case from inheriting a stamp from the one before.
    db_.querySql("UPDATE user_info SET dept_updatetime = ?, emp_dept_updatetime = ?, cur_user_info_updatetime = ?",
                 {c.dept ? platform::Value(c.dept) : platform::Value::null(),
                  c.empDept ? platform::Value(c.empDept) : platform::Value::null(), c.curUser});
    EXPECT_EQ(db_.needDownloadOrgDb(), c.download) << c.name;
  }
  db_.querySql("UPDATE user_info SET dept_updatetime = NULL, emp_dept_updatetime = NULL");
  db_.initOrgUpdateTime();
  EXPECT_FALSE(db_.needDownloadOrgDb()) << "after a manual refresh";
  // Without session facts there is no user whose row could be looked up, so the answer is true
  // although the stamps are still in the table.
  foundation::setSessionFacts(nullptr);
  EXPECT_TRUE(db_.needDownloadOrgDb()) << "no user";
}

// Each verifier has its own salt, so one password gives different text every time it is made. A
// login therefore cannot compare user_passwd in SQL; the row is found by mail and the password is
// then checked against its verifier.
TEST_F(UVarloUserTest, PasswordsAreKeptAsSaltedVerifiers) {
  open();
  db_.saveCurUser("alice@vesk.example", "s3cret");
  const std::string stored = storedPassword("1001");
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  // rfind with position 0 looks at the start alone, so this tests for a prefix and not for text
  // somewhere inside.
  EXPECT_EQ(stored.rfind("pbkdf2-sha1$10000$", 0), 0u) << stored;
  EXPECT_NE(PasswordVerifier::make("s3cret"), PasswordVerifier::make("s3cret"));  // salted

  auto found = db_.searchUserByMail("alice@vesk.example", "s3cret");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->intForKey("user_id"), 1001);
  EXPECT_FALSE(found->contains("user_passwd"));
  EXPECT_FALSE(db_.searchUserByMail("alice@vesk.example", "wrong"));
  EXPECT_FALSE(db_.searchUserByMail("bob@vesk.example", "s3cret"));
  EXPECT_FALSE(db_.searchUserByUserid("1001")->contains("user_passwd"));

  // The change has to replace the verifier: the former password stops matching and the new one
  // starts.
  db_.updateUserPasswd("n3w", 1001);
  EXPECT_FALSE(db_.searchUserByMail("alice@vesk.example", "s3cret"));
  EXPECT_TRUE(db_.searchUserByMail("alice@vesk.example", "n3w"));
}

// A row from an old file holds its password as plain text. The first login that matches rewrites
// it as a verifier, and the same password must still be accepted afterwards.
TEST_F(UVarloUserTest, AnOldPlainPasswordBecomesAVerifierWhenItMatches) {
  {
    RawDb raw(file());
    ASSERT_EQ(raw.exec(testing::fixtureText("uvarlo_user_old.sql")), "");
  }
  open();
  EXPECT_FALSE(db_.searchUserByAccount("alice", "wrong"));
  // Converting after a mismatch would store a verifier of the wrong password and lock the user
  // out, so the text has to be unchanged here.
  EXPECT_EQ(storedPassword("1001"), "plain-secret");
  auto found = db_.searchUserByAccount("alice", "plain-secret");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->intForKey("user_id"), 1001);
  EXPECT_TRUE(PasswordVerifier::isVerifier(storedPassword("1001")));
  EXPECT_TRUE(db_.searchUserByMail("alice@vesk.example", "plain-secret"));
}

// Adding and updating a whole user both turn the plain user_passwd into a verifier before it is
// stored. User 7 is not the logged-in one, so the row is chosen by the user_id in the dictionary.
TEST_F(UVarloUserTest, AddedAndUpdatedUsersStoreVerifiers) {
  open();
  ASSERT_TRUE(db_.addCurrentUser({{"user_id", 7}, {"user_name", "Carol"}, {"user_passwd", "pw7"},
                                  {"user_mail", "carol@vesk.example"}, {"user_msg_voice_flag", 1},
                                  {"user_wPurview", 5}}));
  EXPECT_TRUE(PasswordVerifier::isVerifier(storedPassword("7")));
  EXPECT_TRUE(db_.searchUserByAccount("Carol", "pw7"));
  db_.updateCurrentUser({{"user_id", 7}, {"user_passwd", "pw8"}, {"user_mail", "c@vesk.example"}, {"user_wPurview", 6}});
  EXPECT_TRUE(db_.searchUserByMail("c@vesk.example", "pw8"));
  EXPECT_EQ(row("7").intForKey("user_wPurview"), 6);
}

// A lookup has to be unique: "bob" matches both 'bob' and 'BOB', so the answer is -1 and a log
// line rather than either id. An unknown name gives -1 as well.
TEST_F(UVarloUserTest, AccountLookupIgnoresCaseAndRefusesAmbiguity) {
  open();
  db_.querySql("INSERT INTO user_info(user_id, user_name) VALUES(1, 'alice'), (2, 'bob'), (3, 'BOB')");
  EXPECT_EQ(db_.getUserIdByUserAccount("Alice"), 1);
  foundation::testing::LogCapture log;
  EXPECT_EQ(db_.getUserIdByUserAccount("bob"), -1);
  EXPECT_TRUE(log.contains("getUserIdByUserAccount sql is"));
  EXPECT_EQ(db_.getUserIdByUserAccount("nobody"), -1);
}

TEST_F(UVarloUserTest, ThePreferencesOfAUser) {
  open();
  EXPECT_FALSE(db_.searchUserObjectByUserid(""));
  db_.saveCurUser("alice", "pw");
  // The new state comes first and the user id second; both are integers, so swapping them would
  // still compile.
  db_.updateVibrateRemindState(1, 1001);
  db_.updateReceiverModeState(1, 1001);
  auto info = db_.searchUserObjectByUserid("1001");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->userId, 1001);
  EXPECT_EQ(info->voiceFlag, 1);  // the column's default
  EXPECT_EQ(info->vibrateFlag, 1);
  EXPECT_EQ(info->receiver_model_Flag, 1);
  // Takes no id and follows the voice flag of the logged-in user: true from the column's default,
  // false once the flag is cleared.
  EXPECT_TRUE(db_.needVoiceAlert());
  db_.updateVoiceRemindState(0, 1001);
  EXPECT_FALSE(db_.needVoiceAlert());
}

// The rights number becomes binary text padded with zeros to 16 digits, so 5 reads
// 0000000000000101. The width is a minimum: 70000 is 65536 + 4464 and needs 17 digits, none of
// which may be cut. getPurviewValue is called after each save to bring purview_str() up to date.
TEST_F(UVarloUserTest, TheRightsAsBinaryDigits) {
  open();
  db_.saveCurUser("alice", "pw");
  db_.saveCurUserPurview("9999", "5");  // no row for that id: nothing
  db_.getPurviewValue();
  EXPECT_EQ(db_.purview_str(), "0000000000000000");
  db_.saveCurUserPurview("1001", "5");
  db_.getPurviewValue();
  EXPECT_EQ(db_.purview_str(), "0000000000000101");
  db_.saveCurUserPurview("1001", "70000");  // 17 digits stay whole
  db_.getPurviewValue();
  EXPECT_EQ(db_.purview_str(), "10001000101110000");
}

TEST_F(UVarloUserTest, TheApplicationVersion) {
  EXPECT_FALSE(uVarloUser::getVersion(2));
  // Compared with the bundle's own entry, so the test holds through a change of version.
  const auto& expected = platform::Bundle::main()->infoValue("CFBundleShortVersionString");
  ASSERT_TRUE(expected.isString());
  EXPECT_EQ(uVarloUser::getVersion(1), std::optional<std::string>(expected.string()));
}

// The copy's row belongs to user 1 while its stamp lands on 1001, so the stamps go to the
// logged-in user whatever id the copy holds.
TEST_F(UVarloUserTest, StampsOfADownloadedCopyAreTakenAndTheCopyDeleted) {
  open();
  db_.saveCurUser("alice", "pw");
  const std::string copy = foundation::StringUtil::getDownloaduvarloUserDbPath();
  // SQLite creates a missing file but not a missing folder.
  ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getFileDir()).isOk());
  {
    RawDb raw(copy);
    ASSERT_EQ(raw.exec("CREATE TABLE user_info(user_id INTEGER PRIMARY KEY, dept_updatetime TEXT, "
                       "emp_dept_updatetime TEXT); INSERT INTO user_info VALUES(1, '1700000000', NULL);"),
              "");
  }
  auto stamps = db_.saveUpdateTimeFromDownloadUserDb();
  ASSERT_TRUE(stamps);
  EXPECT_EQ(stamps->deptUpdateTime, "1700000000");
  // A NULL stamp is reported as "0" but not written, so the user's own column stays NULL.
  EXPECT_EQ(stamps->empDeptUpdateTime, "0");
  EXPECT_EQ(row("1001").stringForKey("dept_updatetime"), "1700000000");
  EXPECT_FALSE(row("1001").contains("emp_dept_updatetime"));
  EXPECT_FALSE(platform::pathExists(copy));
}

// A trigger would run along with a write to the copy, so a file holding more than the expected
// table is refused whole, and its stamps, plausible as they look, do not reach the user's row.
TEST_F(UVarloUserTest, ADownloadedCopyWithUnexpectedSchemaIsRefused) {
  open();
  db_.saveCurUser("alice", "pw");
  const std::string copy = foundation::StringUtil::getDownloaduvarloUserDbPath();
  ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getFileDir()).isOk());
  {
    RawDb raw(copy);
    ASSERT_EQ(raw.exec("CREATE TABLE user_info(user_id INTEGER, dept_updatetime TEXT, emp_dept_updatetime TEXT);"
                       "INSERT INTO user_info VALUES(1, '1700000000', '1700000000');"
                       "CREATE TRIGGER t AFTER UPDATE ON user_info BEGIN DELETE FROM user_info; END;"),
              "");
  }
  EXPECT_FALSE(db_.saveUpdateTimeFromDownloadUserDb());
  EXPECT_FALSE(row("1001").contains("dept_updatetime"));
}

// Replies are keyed by user id: a second save for 1001 replaces the first text and leaves the text
// of 1002 alone.
TEST_F(UVarloUserTest, TheAutomaticReplyIsKeptPerUserAndReadBack) {
  open();
  EXPECT_FALSE(db_.getAutoMsg(1001));
  // No user_info row is needed; a quote in the text is only text.
  ASSERT_TRUE(db_.updateAutoMsg("开会中'); DROP TABLE user_info;--", 1001));
  ASSERT_TRUE(db_.updateAutoMsg("在路上", 1002));
  EXPECT_EQ(db_.getAutoMsg(1001), "开会中'); DROP TABLE user_info;--");
  ASSERT_TRUE(db_.updateAutoMsg("稍后回复", 1001));
  EXPECT_EQ(db_.getAutoMsg(1001), "稍后回复");
  EXPECT_EQ(db_.getAutoMsg(1002), "在路上");
  // Kept across a reopening of the file.
  uVarloUser again;
  ASSERT_TRUE(again.initDatabase());
  EXPECT_EQ(again.getAutoMsg(1001), "稍后回复");
}

}  // namespace
}  // namespace store
