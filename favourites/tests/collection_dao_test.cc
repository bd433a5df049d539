// The favourites table: pages, filters, search, the collect-time text, local
// deletion and the old table's replacement.
#include <gtest/gtest.h>

#include "agent/result_codes.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "favourites/tests/collection_test_support.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/files.h"

namespace favourites {
namespace {

class CollectionDaoTest : public testing::CollectionStoreTest {};

// Keeps the order of the models, so comparing against a list checks the sorting as well as the
// selection.
std::vector<std::string> ids(const std::vector<MyCollectionModel>& models) {
  std::vector<std::string> out;
  for (const auto& m : models) out.push_back(m.originID);
  return out;
}

TEST_F(CollectionDaoTest, PagesOfTwentyEndWithNoMoreData) {
  // Ids run from 100 to 144 with rising collect times. Offsets 0 and 20 give full pages and offset
  // 40 leaves 5 rows.
  for (int i = 0; i < 45; ++i) row(std::to_string(100 + i), 0, 0, "t" + std::to_string(i), 1700000000 + i);
  struct Step {
    int offset;
    std::size_t rows;
    bool noMore;
  };
  for (const Step s : {Step{0, 20, false}, Step{20, 20, false}, Step{40, 5, true}}) {
    // The flag outlives a call, so it is cleared before each step; a "1" read afterwards comes
    // from this page alone.
    foundation::UserDefaults::setStringValueWithKey(kNoMoreDataKey, platform::Value());
    const auto page = dao().getCollectionData(s.offset);
    EXPECT_EQ(page.size(), s.rows) << s.offset;
    EXPECT_EQ(foundation::UserDefaults::getStringValueForKey(kNoMoreDataKey).stringValue() == "1", s.noMore) << s.offset;
  }
  // Newest collect time first.
  EXPECT_EQ(dao().getCollectionData(0).front().originID, "144");
}

TEST_F(CollectionDaoTest, FiltersTakeTheirTypeGroups) {
  const std::vector<std::pair<int, int>> rows = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {7, 7}, {0, 52}, {0, 54}};
  int n = 0;
  for (auto [type, real] : rows) {
    ++n;
    row(std::to_string(n), type, real, "b", 1700000000 + n);
  }
  // Ids are the 1-based positions in rows: real types 3 and 4 count as files, 52 and 54 as image
  // text. The last two rows have type 0 like the plain text, so only the real type keeps them out
  // of the text filter.
  EXPECT_EQ(ids(dao().getCollectionByType(kRealFile)), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(ids(dao().getCollectionByType(kRealImageText)), (std::vector<std::string>{"7", "6"}));
  EXPECT_EQ(ids(dao().getCollectionByType(kRealText)), (std::vector<std::string>{"1"}));
  EXPECT_EQ(dao().getCollectionData(0).size(), rows.size());  // the long message only here
}

TEST_F(CollectionDaoTest, SearchTakesTheWordLiterally) {
  row("1", 0, 0, "it's 100% done", 1700000001);
  row("2", 0, 0, "1000 done", 1700000002);
  row("3", 0, 0, "snake_case", 1700000003);
  row("4", 0, 0, "snakeXcase", 1700000004);
  row("5", 0, 0, "HELLO there", 1700000005);
  row("6", 0, 0, "plain", 1700000006, 1003);
  row("7", 0, 0, "it's from a stranger", 1700000007, 4242);  // sender not in the directory
  struct Case {
    std::string word;
    std::vector<std::string> found;
  };
  // As a wildcard, "0%" would also find row 2 and "_" would find every row. The last two words
  // match the name and code of employee 1003, who sent row 6, not its body. Row 7 has an
  // apostrophe too but stays out because its sender is unknown.
  const std::vector<Case> cases = {
      {"'", {"1"}}, {"0%", {"1"}}, {"_", {"3"}}, {"hello", {"5"}}, {"赵", {"6"}}, {"zoe", {"6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(dao().searchByType(kAllTypes, c.word)), c.found) << c.word;
  // Row 6 does contain the word, but its real type is text, so the type filter still applies to a
  // search.
  EXPECT_TRUE(dao().searchByType(kRealFile, "plain").empty());
}

TEST_F(CollectionDaoTest, CollectTimeShowsTheClockOnlyOnTheSameDay) {
  // Half-hour zone: hour arithmetic would misplace the day boundary here.
  auto profile = platform::deviceProfile();
  profile.timeZoneIdentifier = "Asia/Kolkata";
  platform::ScopedDeviceProfile zone(profile);
  auto& clock = clock_.clock();
  // The monotonic time already elapsed is subtracted so that the wall clock reads exactly the
  // given time.
  auto at = [&](double wall) { clock.setWallBase(wall - clock.monotonicNow()); };
  const double midnight = 1767205800;  // 2026-01-01 00:00 in Kolkata (UTC+5:30)
  struct Case {
    double collected, now;
    const char* shown;
  };
  // Elapsed time must not decide. The first pair is 59 minutes apart and falls on one UTC day
  // (18:00 and 18:59), yet crosses midnight in Kolkata; the second is almost 14 hours apart on one
  // day; the third is 23 hours apart over two days.
  const std::vector<Case> cases = {
      {midnight - 1800, midnight + 29 * 60, "25/12/31"},  // yesterday 23:30 seen at 00:29
      {midnight + 36000, midnight + 86340, "10:00"},       // 10:00 seen at 23:59
      {midnight + 36000, midnight + 86400 + 32400, "26/01/01"},
  };
  for (const Case& c : cases) {
    at(c.now);
    EXPECT_EQ(CollectionDAO::getTime(std::to_string(static_cast<long long>(c.collected))), c.shown);
  }
  // The clock still stands on 2 January here: getDate gives date and time whatever the current day
  // is.
  EXPECT_EQ(CollectionDAO::getDate(std::to_string(static_cast<long long>(midnight + 36000))), "2026/01/01 10:00");
}

TEST_F(CollectionDaoTest, LocalDeletionRemovesPictureAndLongTextFiles) {
  const std::string folder = CollectionUtil::newCollectFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  for (const char* name : {"key.png", "longkey.txt", "voicekey.amr"}) {
    ASSERT_TRUE(platform::atomicWrite(folder + "/" + name, "x").isOk());
  }
  // The body names key.jpg while the local copy is key.png, so deletion has to map the key to the
  // stored name.
  row("1", 1, 1, "[#key.jpg]", 1700000001);
  row("2", 7, 7, "longkey", 1700000002);
  row("3", 2, 2, "voicekey(~_<)12", 1700000003);
  // The last entry is not a plain id; it must not keep the three valid ones from being deleted.
  dao().deleteLocalCollection({"1", "2", "3", "1 OR 1=1"});
  EXPECT_TRUE(dao().getCollectionData(0).empty());
  EXPECT_FALSE(platform::pathExists(folder + "/key.png"));
  EXPECT_FALSE(platform::pathExists(folder + "/longkey.txt"));
  EXPECT_TRUE(platform::pathExists(folder + "/voicekey.amr"));
}

TEST_F(CollectionDaoTest, StampIsNewestCollectTimeOrServerTime) {
  // With an empty table there is no collect time to take, so the connection's current time is
  // returned.
  EXPECT_EQ(dao().getLastCollectTime(), connection::conn::getConn().getCurrentTime());
  row("1", 0, 0, "a", 1700000005);
  row("2", 0, 0, "b", 1700000009);
  EXPECT_EQ(dao().getLastCollectTime(), 1700000009);
}

TEST_F(CollectionDaoTest, OldTableIsReplacedAndTheStampReset) {
  store::uVarloUser::getDatabase()->saveCurUser("alice", "alice-pass-16byt");
  // A stamp other than 0 is saved first, so that the 0 read at the end shows a reset.
  store::uVarloUser::getDatabase()->saveCollectUpdateTime(1700000000);
  sql("DROP TABLE collection");
  sql("CREATE TABLE collection(collection_origin_msg_id text primary key, collection_body text)");
  sql("INSERT INTO collection VALUES ('1', 'old')");
  auto& d = store::uVarloDAO::getDatabase();
  d.runSchemaSteps();
  EXPECT_TRUE(dao().querySql("SELECT * FROM collection").empty());
  // row() inserts ten values, which the two-column table could not take, so finding this row
  // proves the new layout is in place.
  row("2", 0, 0, "new", 1700000001);
  EXPECT_EQ(dao().getCollectionData(0).size(), 1u);
  const auto user = store::uVarloUser::getDatabase()->searchUserByUserid("1001");
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)["collect_updatetime"].longLongValue(), 0);
}

TEST_F(CollectionDaoTest, AnAddThatCannotLeaveIsNotKept) {
  auto& conn = CollectionConn::getConn();
  store::ConvRecord r;
  r.msg_type = 0;
  r.msg_body = "text";
  r.origin_msg_id = 5;
  // A failed send must leave no pending add behind, or a later answer for that id could store a
  // row.
  EXPECT_EQ(conn.sendAddRequest(r, "1700000000"), agent::kAgentNoHandle);  // no connection
  EXPECT_FALSE(conn.hasPendingAdd(5));
  r.msg_body = std::string(1791, 'x');
  // There is still no connection, yet the length is what gets reported, so the body is measured
  // before the connection is checked.
  EXPECT_EQ(conn.sendAddRequest(r, "1700000000"), agent::kAgentBodyTooLong);
  EXPECT_FALSE(conn.hasPendingAdd(5));
  // One id that is not a number refuses the whole request, including the valid "7".
  EXPECT_EQ(dao().deleteCollection({"7", "seven"}), agent::kAgentBadArgument);
}

}  // namespace
}  // namespace favourites
