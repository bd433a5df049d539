// The app store on a real per-user database: the merge over stored, absent
// and deleted apps, sections, pushes and their conversation row, the mailbox
// record, reminders and the app name in front of a reminder's title.
#include <gtest/gtest.h>

#include "apps/app_conn.h"
#include "apps/app_platform_dao.h"
#include "platform/user_defaults.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

using store::testing::cmds;

// Runs the app store on the database of the base fixture. Tests read it back with q() and change
// it with raw, past the store's own methods, to set up states directly.
class AppPlatformDaoTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // This flag lives in the user defaults and not in the database, so a value left by an earlier
    // test would otherwise be seen here.
    platform::UserDefaults::standard()->removeObjectForKey(kAppNewDefault);
  }
  void TearDown() override {
    // The lookup is set on the class and outlives a test. Without this reset, the app names would
    // also turn up in later tests that expect plain reminder titles.
    store::ConvDAO::setAppNameLookup({});
    ConvStoreTest::TearDown();
  }
  static APPPlatformDOA& apps() { return APPPlatformDOA::getDatabase(); }
  // An empty name becomes "app" and the id, so app(9, kAppDeleted) is named "app9".
  static APPListModel app(std::int32_t id, std::int32_t updatetype, const std::string& name = "",
                          std::int32_t sort = 0) {
    APPListModel m;
    m.appid = id;
    m.updatetype = updatetype;
    m.appname = name.empty() ? "app" + std::to_string(id) : name;
    m.sort = sort;
    return m;
  }
  // "updatetype|appname|isnew|appShowFlag|downloadFlag" of a row, "<none>" when none.
  std::string row(std::int32_t id) {
    return q("SELECT updatetype||'|'||appname||'|'||isnew||'|'||appShowFlag||'|'||downloadFlag FROM apps_list "
             "WHERE appid=" + std::to_string(id));
  }
};

TEST_F(AppPlatformDaoTest, MergeOverAbsentPresentAndDeletedApps) {
  // Stored: 7 present (seen, shown by the user, logo fetched), 8 deleted
  // with the same flags.
  ASSERT_TRUE(apps().addOneAPPInfo(app(7, kAppAdded, "seven")));
  ASSERT_TRUE(apps().addOneAPPInfo(app(8, kAppAdded, "eight")));
  // These are the opposite of what a fresh insert gives (isnew 1, appShowFlag 1, downloadFlag 0),
  // so a merge that keeps the flags can be told from one that resets them.
  ASSERT_EQ(raw->exec("UPDATE apps_list SET isnew=0, appShowFlag=0, downloadFlag=1"), "");
  // Deleting an app leaves its row in place with updatetype 3; this puts 8 in that state directly.
  ASSERT_EQ(raw->exec("UPDATE apps_list SET updatetype=3 WHERE appid=8"), "");
  // Cleared again, so that a true value after the loop can come from nothing but the merges in it.
  platform::UserDefaults::standard()->removeObjectForKey(kAppNewDefault);

  struct Case {
    std::int32_t id;
    std::int32_t updatetype;
    std::string before;
    std::string after;
  };
  const std::string kNone = "<none>";
  // The cases build on each other and must stay in this order. App 7 is first renamed and then
  // deleted, and its second "before" is the "after" of the first; app 8 goes the same way.
  const std::vector<Case> cases{
      {30, 1, kNone, "1|new|1|1|0"},                  // absent, added: new and hidden
      {31, 2, kNone, "2|new|1|1|0"},                  // absent, changed: inserted as new
      {32, 3, kNone, kNone},                             // absent, deleted: nothing
      {33, 0, kNone, kNone},                             // ignored
      {7, 2, "1|seven|0|0|1", "2|new|0|0|1"},      // present: updated, flags kept
      {7, 3, "2|new|0|0|1", "3|new|0|0|1"},        // present: marked deleted
      {8, 1, "3|eight|0|0|1", "1|new|0|0|1"},      // deleted: revived with its flags
      {8, 0, "1|new|0|0|1", "1|new|0|0|1"},        // ignored
      {200, 1, kNone, "1|new|1|0|0"},                 // a default app is shown
      {202, 2, kNone, "2|new|1|0|0"},
      {203, 1, kNone, "1|new|1|1|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " updatetype " + std::to_string(c.updatetype));
    // Checks the starting state too, so a case that was moved or changed fails here and not with a
    // puzzling result after the merge.
    EXPECT_EQ(row(c.id), c.before);
    ASSERT_TRUE(apps().saveAPPListInfo({app(c.id, c.updatetype, "new")}));
    EXPECT_EQ(row(c.id), c.after);
  }
  EXPECT_TRUE(platform::UserDefaults::standard()->boolForKey(kAppNewDefault));
  // The five are 30, 31, 200, 202 and 203, the rows inserted by the merge. The revived 8 kept
  // isnew 0 and is not counted.
  EXPECT_EQ(apps().getAllNewAppsCount(), 5);
  std::vector<std::int32_t> listed;
  for (const auto& m : apps().getAPPList()) listed.push_back(m.appid);
  EXPECT_EQ(listed, (std::vector<std::int32_t>{8, 30, 31, 200, 202, 203})) << "deleted 7 is skipped";
  // A non-zero appid from getAPPModelByAppid does not mean that the app is present: for a deleted
  // one the two calls disagree.
  EXPECT_FALSE(apps().isExistAppByAppId(7));
  EXPECT_EQ(apps().getAPPModelByAppid(7).appid, 7) << "a deleted row can still be looked up";
}

TEST_F(AppPlatformDaoTest, UpdatingOnlyChangesAppsAlreadyThereAndNewDefaultStaysUnset) {
  ASSERT_TRUE(apps().addOneAPPInfo(app(7, kAppAdded, "seven")));
  // Covers three entries that insert nothing: a change to a stored app, a deletion of an absent
  // one and an app with id 0. As nothing is inserted, the flag for new apps stays unset.
  ASSERT_TRUE(apps().saveAPPListInfo({app(7, kAppChanged, "renamed"), app(9, kAppDeleted), app(0, kAppAdded)}));
  EXPECT_FALSE(platform::UserDefaults::standard()->boolForKey(kAppNewDefault));
  EXPECT_EQ(q("SELECT count(*) FROM apps_list"), "1") << "no row for an app without an id";
}

TEST_F(AppPlatformDaoTest, SectionsFollowTheSortCodes) {
  // Each case pairs the stored sort codes with the sections expected. After a 0, the codes 1, 1
  // and 2 join its section; without a 0, each 1 gets a section of its own. Code 3 starts a new
  // section, 5 and 6 share one, and an empty store gives no sections at all.
  const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::vector<std::int32_t>>>> cases{
      {{0, 1, 1, 2, 3, 5, 6}, {{0, 1, 1, 2}, {3}, {5, 6}}},
      {{1, 1, 3}, {{1}, {1}, {3}}},
      {{}, {}},
  };
  for (const auto& [sorts, expected] : cases) {
    ASSERT_EQ(raw->exec("DELETE FROM apps_list"), "");
    for (std::size_t i = 0; i < sorts.size(); ++i) {
      // Ids rise from 100 in step with the codes, so id order and code order agree.
      ASSERT_TRUE(apps().addOneAPPInfo(app(static_cast<std::int32_t>(100 + i), kAppAdded, "", sorts[i])));
    }
    // A deleted app with code 1 is added to every case. If it were not skipped it would show up as
    // one more 1, and in the empty case as a section where none is expected.
    ASSERT_TRUE(apps().addOneAPPInfo(app(99, kAppAdded, "", 1)));
    apps().deleteAPPModelUpdatetype(app(99, kAppDeleted));
    std::vector<std::vector<std::int32_t>> got;
    for (const auto& section : apps().getAPPListWithAppShowflag()) {
      got.emplace_back();
      for (const auto& m : section) got.back().push_back(m.sort);
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(AppPlatformDaoTest, FirstPushIsOneAndAListedAppShowsItInItsConversation) {
  APPListModel listed = app(40, kAppAdded, "Leave");
  // This flag is what gives the app a row of its own in the conversation list.
  listed.showflag = kAppListedAsConversation;
  ASSERT_TRUE(apps().addOneAPPInfo(listed));
  ASSERT_EQ(raw->exec("DELETE FROM conversation WHERE conv_id='40'"), "") << "the push makes it again";

  APPPushNotification push;
  push.appid = "40";
  push.title = "Approved";
  push.summary = "3 days";
  push.notitime = 1451606400;
  // Created after the setup, so it records the notices of the push and not those of storing the
  // app.
  platform::NotificationRecorder rec;
  ASSERT_TRUE(apps().saveAPPPushNotification(push));
  // The number given to the push is written back into the caller's object, and numbering starts at
  // 1.
  EXPECT_EQ(push.msgId, 1);
  EXPECT_EQ(cmds(rec, "NEW_CONVERSATION_NOTIFICATION"),
            (std::vector<std::pair<int, platform::Dictionary>>{{1, platform::Dictionary{{"conv_id", "40"}}}}))
      << "the conversation list reloads the row";
  // The row takes its title from the stored app and its body from the push, as title, colon, space
  // and summary.
  EXPECT_EQ(q("SELECT conv_type||'|'||conv_title||'|'||last_msg_id||'|'||last_msg_body||'|'||last_msg_time "
              "FROM conversation WHERE conv_id='40'"),
            "4|Leave|1|Approved: 3 days|1451606400");
  EXPECT_EQ(apps().getAllNewPushNotiCountWithAppid("40"), 1);
  EXPECT_EQ(apps().getAllNewPushCountOfAPPInContactList(), 1);

  APPPushNotification unknown;
  unknown.appid = "41";
  EXPECT_FALSE(apps().saveAPPPushNotification(unknown)) << "an app that is not stored is refused";
  // The refused push has used up no number.
  EXPECT_EQ(apps().getMaxMsgId(), 1);
}

TEST_F(AppPlatformDaoTest, MailboxIsNotLookedUp) {
  // Plants a row under the mailbox's id with another name. Getting the built-in name back shows
  // that the table was not asked.
  ASSERT_EQ(raw->exec("INSERT INTO apps_list(appid, appname, updatetype) VALUES(10000, 'stored', 1)"), "");
  const APPListModel mailbox = apps().getAPPModelByAppid(kMailboxAppId);
  EXPECT_EQ(mailbox.appid, kMailboxAppId);
  EXPECT_EQ(mailbox.appname, "邮箱");
  EXPECT_EQ(apps().getAPPModelByAppid(12).appid, 0) << "absent: id 0, never none";
}

TEST_F(AppPlatformDaoTest, ReadingRemindersAnnouncesTheAppAndTheRowOnlyWhenThere) {
  ASSERT_TRUE(dao().saveBroadcastToDB(platform::Dictionary{
      {"sender_id", "40"}, {"msg_id", "m1"}, {"sendtime", "100"}, {"asz_titile", "t"}, {"broadcast_type", 3}}));
  platform::NotificationRecorder rec;
  apps().setAppMsgReadOfApp("40");
  // The list is compared whole, so any further notice under this name would fail the test.
  EXPECT_EQ(cmds(rec, "NEW_CONVERSATION_NOTIFICATION"),
            (std::vector<std::pair<int, platform::Dictionary>>{{20, platform::Dictionary{{"app_id", "40"}}}}));
  EXPECT_EQ(apps().getUnreadAppMsgCount("40"), 0);
}

TEST_F(AppPlatformDaoTest, ReminderRowPutsTheAppNameBeforeTheTitle) {
  // Installs the lookup that turns a sender id into an app name; TearDown removes it again.
  installAppPlatformServices();
  ASSERT_TRUE(apps().addOneAPPInfo(app(40, kAppAdded, "Leave")));
  dao().saveBroadcast({platform::Dictionary{{"sender_id", "40"},
                                            {"msg_id", "m1"},
                                            {"sendtime", "100"},
                                            {"asz_titile", "Meeting"},
                                            {"broadcast_type", 3}}});
  // Name and title are joined by a bare colon here, while the body of a push has a space after it.
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation WHERE conv_type=11"), "Leave:Meeting");
  dao().saveBroadcast({platform::Dictionary{{"sender_id", "41"},
                                            {"msg_id", "m2"},
                                            {"sendtime", "101"},
                                            {"asz_titile", "Unknown"},
                                            {"broadcast_type", 3}}});
  // The later reminder, sent at 101 against 100, takes over the row. No app 41 is stored, so its
  // title stands without a name in front.
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation WHERE conv_type=11"), "Unknown");

  auto conv = apps().getLastAppMsg("41");
  ASSERT_TRUE(conv);
  EXPECT_EQ(conv->conv_title, "41") << "an app not stored is named by its id";
  EXPECT_EQ(conv->unread, 1);
  ASSERT_TRUE(conv->last_record);
  EXPECT_EQ(conv->last_record->msg_body, "Unknown");
  EXPECT_EQ(apps().getVESKAppMsgList().size(), 2u);
  // A sender without reminders gives a null pointer, unlike the app lookup, which gives a record
  // with id 0.
  EXPECT_EQ(apps().getLastAppMsg("x"), nullptr);
}

}  // namespace
}  // namespace apps
