// The service-account store on a real per-user database: ids, the shared
// and own conversation entries, refusals, accounts, unread counts, the crew
// group entry, the conversation list and unread total, concurrent saves,
// pages, picture files and menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "apps/public_service_dao.h"
#include "apps/service_account_services.h"
#include "foundation/localized_strings.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "store/service_account_hooks.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

using store::testing::cmds;

// Each test runs on the database set up by the base class, with the service-account hooks
// installed so that the conversation store can reach these accounts. The hooks are cleared before
// the base class tears down, so none remains in place for a store that is going away.
class PublicServiceDaoTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    installServiceAccountServices();
  }
  void TearDown() override {
    store::setServiceAccountHooks({});
    ConvStoreTest::TearDown();
  }
  static PublicServiceDAO& ps() { return *PublicServiceDAO::getDatabase(); }
  // A failed assertion here leaves only this helper. The test goes on without the account, so
  // later failures may just be its consequence.
  static void account(std::int32_t id, std::int32_t type, std::int32_t status = 0, const std::string& name = "") {
    ServiceModel s;
    s.serviceId = id;
    s.serviceName = name.empty() ? "acct" + std::to_string(id) : name;
    s.serviceType = type;
    s.serviceStatus = status;
    ASSERT_TRUE(ps().addOneService(s));
  }
  // readFlag 1 marks the message as unread: the unread counts below include these messages until a
  // read mark is set.
  static ServiceMessage text(std::int32_t service, std::int32_t time, const std::string& body = "b") {
    ServiceMessage m;
    m.serviceId = service;
    m.msgTime = time;
    m.msgType = kPSMsgText;
    m.msgFlag = 1;
    m.readFlag = 1;
    m.msgBody = body;
    return m;
  }
  // This mirrors what the JSON parser delivers: one article puts its description into the body,
  // while none or several leave the body empty.
  static ServiceMessage news(std::int32_t service, std::int32_t time, std::vector<std::string> titles) {
    ServiceMessage m = text(service, time, titles.size() == 1 ? "summary" : "");
    m.msgType = kPSMsgNews;
    for (auto& t : titles) m.detail.push_back(ServiceMessageDetail{.msgBody = t, .msgUrl = "p", .msgLink = "l"});
    return m;
  }
  // The columns are joined by "|" into one string. IFNULL is needed because in SQL a single NULL
  // would turn the whole joined result into NULL.
  std::string convRow(const std::string& id) {
    return q("SELECT conv_type||'|'||conv_title||'|'||IFNULL(last_msg_id,'')||'|'||IFNULL(last_msg_body,'') "
             "FROM conversation WHERE conv_id='" + id + "'");
  }
};

TEST_F(PublicServiceDaoTest, IdsStartAtOneAndNewsKeepsItsArticles) {
  account(11, kServiceTypeNormal);
  ServiceMessage first = news(11, 100, {"Only title"});
  ASSERT_TRUE(ps().saveServiceMessage(first));
  // Saving writes the new id back into the caller's message, and into its articles as well.
  EXPECT_EQ(first.msgId, 1);
  ServiceMessage second = news(11, 101, {"A", "B"});
  ASSERT_TRUE(ps().saveServiceMessage(second));
  EXPECT_EQ(second.msgId, 2);
  // Articles are numbered in a sequence of their own. The first news used article id 1, so the
  // second gets 2 and 3, while both point to message 2 through serviceMsgId.
  EXPECT_EQ(second.detail[0].msgId, 2);
  EXPECT_EQ(second.detail[1].msgId, 3);

  const ServiceMessage back = ps().getMessageByServiceMsgId(1);
  EXPECT_EQ(back.msgBody, "summary") << "a single article's description is the body";
  ASSERT_EQ(back.detail.size(), 1u);
  EXPECT_EQ(back.detail[0].msgBody, "Only title");
  const auto both = ps().getDetailMsgByMessage(second);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].row, 1);
  EXPECT_EQ(both[1].serviceMsgId, 2);
  EXPECT_EQ(ps().getLastPSMsg(11).detail.size(), 1u) << "the newest keeps its first article only";
  // The two lookups report a miss differently: the newest message of an account gives -1, a
  // message looked up by id gives 0.
  EXPECT_EQ(ps().getLastPSMsg(99).msgId, -1);
  EXPECT_EQ(ps().getMessageByServiceMsgId(42).msgId, 0);
}

TEST_F(PublicServiceDaoTest, NormalAccountsShareOneEntryAndOwnAccountsHaveTheirs) {
  account(11, kServiceTypeNormal);
  account(12, kServiceTypeNormal);
  account(30, kServiceTypeOwnEntry, 0, "Own");
  EXPECT_EQ(convRow("30"), "2|Own|0|") << "made when the account is saved";
  // The recorder starts after the accounts are saved, so it sees only what the four messages post.
  platform::NotificationRecorder rec;
  ServiceMessage a = text(11, 100, "from 11");
  ServiceMessage b = news(12, 101, {"Headline"});
  ServiceMessage c = text(30, 102, "own");
  ServiceMessage pic = text(30, 103, "http://p");
  pic.msgType = kPSMsgPicture;
  // The ids follow this order: a is 1, b is 2, c is 3 and the picture is 4. That is why the shared
  // entry ends with 2 and the own entry with 4.
  for (ServiceMessage* m : {&a, &b, &c, &pic}) ASSERT_TRUE(ps().saveServiceMessage(*m));
  const std::string shared = foundation::StringUtil::getAppLocalizableString("public_service");
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_type=3"), "1");
  // The entry shows the article's headline, not the news body, which is "summary" here.
  EXPECT_EQ(convRow("11"), "3|" + shared + "|2|Headline") << "the second account's message moved the shared entry";
  EXPECT_EQ(convRow("30"), "2|Own|4|" + foundation::StringUtil::getAppLocalizableString("msg_type_pic"));
  // The message for account 12 is announced under "11", the id of the shared entry, because that
  // is the row the list has to refresh.
  EXPECT_EQ(cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION),
            (std::vector<std::pair<int, platform::Dictionary>>{{2, {{"conv_id", "11"}}},
                                                               {2, {{"conv_id", "11"}}},
                                                               {2, {{"conv_id", "30"}}},
                                                               {2, {{"conv_id", "30"}}}}));
}

TEST_F(PublicServiceDaoTest, RefusedMessagesStoreAndPostNothing) {
  account(11, kServiceTypeNormal);
  platform::NotificationRecorder rec;
  ServiceMessage emptyNews = news(11, 100, {});
  ServiceMessage stranger = text(77, 100);
  EXPECT_FALSE(ps().saveServiceMessage(emptyNews));
  EXPECT_FALSE(ps().saveServiceMessage(stranger));
  // The trigger makes the database itself refuse the insert. A message for a known account then
  // fails at the last step, which must also leave no entry behind and post nothing.
  ASSERT_EQ(raw->exec("CREATE TRIGGER refuse BEFORE INSERT ON public_service_message BEGIN SELECT RAISE(ABORT,'no'); END"),
            "");
  ServiceMessage failing = text(11, 100);
  EXPECT_FALSE(ps().saveServiceMessage(failing)) << "a failed insert is not reported as stored";
  EXPECT_EQ(q("SELECT count(*) FROM public_service_message"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_type=3"), "0");
  EXPECT_EQ(rec.count(foundation::NEW_CONVERSATION_NOTIFICATION), 0u);
  // Account 11 is known and the kind is valid, so this false comes from the trigger, which is
  // still in force.
  EXPECT_FALSE(savePSMsg(R"({"MsgType":"text","FromUserName":11,"content":"x"})"));
  EXPECT_FALSE(savePSMsg(R"({"MsgType":"video","FromUserName":11})"));
}

TEST_F(PublicServiceDaoTest, AccountsResyncKeepingTheDraftAndStatus) {
  account(11, kServiceTypeNormal);
  account(12, kServiceTypeNormal, 1);
  account(30, kServiceTypeOwnEntry);
  ps().saveLastInputMsgOfService(11, "half typed");
  // The synced model has an empty draft, as the server knows nothing of it. Writing the row as it
  // stands would wipe "half typed", so a save has to carry the stored draft over.
  ServiceModel renamed;
  renamed.serviceId = 11;
  renamed.serviceName = "renamed";
  renamed.serviceStatus = 1;
  ASSERT_TRUE(ps().savePublicService({renamed}));
  const auto back = ps().getServiceByServiceId(11);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serviceName, "renamed");
  EXPECT_EQ(back->lastInputMsg, "half typed");
  EXPECT_EQ(back->serviceStatus, 1) << "the disabled state reads back";
  EXPECT_FALSE(ps().getServiceByServiceId(5));
  struct Mode {
    std::int32_t mode;
    std::vector<std::int32_t> ids;
  };
  // By now 11 and 12 are both disabled, so modes 0 and 1 find nothing. Mode 2 lists 30, the
  // account with its own entry.
  for (const Mode& m : {Mode{0, {}}, Mode{1, {}}, Mode{2, {30}}}) {
    std::vector<std::int32_t> ids;
    for (const auto& s : ps().getAllService(m.mode)) ids.push_back(s.serviceId);
    EXPECT_EQ(ids, m.ids) << m.mode;
  }
  EXPECT_EQ(ps().getServiceCount(), 2);
}

TEST_F(PublicServiceDaoTest, NamesMatchLiterally) {
  const char* names[] = {"100% fresh", "a_b", "aXb", "it's", "News"};
  for (int i = 0; i < 5; ++i) account(i + 1, kServiceTypeNormal, 0, names[i]);
  struct Case {
    const char* text;
    std::int32_t id;
  };
  // "%" and "_" are wildcards in SQL LIKE. Taken as such, "_" would match the first name as well,
  // instead of only "a_b" with id 2. The quote must not end the SQL string, "NEWS" finds "News"
  // regardless of case, and -1 stands for no match.
  for (const Case c : {Case{"%", 1}, Case{"_", 2}, Case{"X", 3}, Case{"'", 4}, Case{"NEWS", 5}, Case{"zz", -1}}) {
    EXPECT_EQ(ps().getServiceIdByName(c.text), c.id) << c.text;
  }
}

TEST_F(PublicServiceDaoTest, UnreadSkipsDisabledAccountsAndReadMarksPost) {
  account(11, kServiceTypeNormal);
  account(12, kServiceTypeNormal, 1);
  account(30, kServiceTypeOwnEntry);
  // This gives two messages to 11 and one each to 12 and 30. Account 12 is disabled, so the active
  // total is 2 + 1 = 3 and the normal accounts alone give 2. Asked for by its own id, 12 still
  // reports its one.
  for (std::int32_t id : {11, 11, 12, 30}) {
    ServiceMessage m = text(id, 100);
    ASSERT_TRUE(ps().saveServiceMessage(m));
  }
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(12), 1);
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kUnreadOfActiveServices), 3);
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kUnreadOfActiveNormalServices), 2);

  platform::NotificationRecorder rec;
  // Message 1 belongs to account 11, which keeps one unread, and the next call clears 30
  // completely, so 1 remains of the 3. Marking one message posts command 12 and marking a whole
  // account posts 13, each with the id of the conversation entry.
  ps().updateReadFlagByServiceMsgId(1);
  ps().updateReadFlagOfPSMsg(30);
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kUnreadOfActiveServices), 1);
  EXPECT_EQ(cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION),
            (std::vector<std::pair<int, platform::Dictionary>>{{12, {{"conv_id", "11"}}}, {13, {{"conv_id", "30"}}}}));
  EXPECT_EQ(cmds(rec, foundation::CONVERSATION_NOTIFICATION),
            (std::vector<std::pair<int, platform::Dictionary>>{{38, {}}}));

  dao().setAllUnReadToReaded();
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(12), 0) << "the store's all-read reaches every account";
}

TEST_F(PublicServiceDaoTest, TheConversationListAndUnreadTotalIncludeServiceAccounts) {
  account(11, kServiceTypeNormal);
  account(12, kServiceTypeNormal);
  account(30, kServiceTypeOwnEntry);
  account(40, kServiceTypeOwnEntry);  // no message: not listed
  for (std::int32_t id : {11, 12, 12, 30}) {
    ServiceMessage m = text(id, 100);
    ASSERT_TRUE(ps().saveServiceMessage(m));
  }
  addConv("2002", 0);
  dao().addConvRecord_temp(msg("2002", 2002, "o1", "90"));
  std::map<std::string, std::int32_t> unread;
  for (const auto& c : dao().getRecentConversation()) unread[c->conv_id] = c->unread;
  // The shared entry sums its accounts: one message of 11 and two of 12 make 3. Account 40 has an
  // entry but no message, so it is missing from the list.
  EXPECT_EQ(unread, (std::map<std::string, std::int32_t>{{"11", 3}, {"30", 1}, {"2002", 1}}));
  const auto own = dao().getConversationByConvId("30");
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->serviceModel.object<ServiceModel>());
  EXPECT_EQ(own->serviceModel.object<ServiceModel>()->serviceName, "acct30");
  // 3 in the shared entry, 1 in the own entry and 1 in the ordinary conversation make 5. The
  // message for account 40 then raises the total to 6.
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 5);
  // A second account with an entry of its own is counted too.
  ServiceMessage second = text(40, 101);
  ASSERT_TRUE(ps().saveServiceMessage(second));
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 6);

  const auto list = ps().getAllPSMsgList();
  ASSERT_EQ(list.size(), 2u);
  // The two normal accounts hold 1 and 2 unread. Adding them up keeps the check independent of
  // their order.
  EXPECT_EQ(list[0]->unread + list[1]->unread, 3);
}

TEST_F(PublicServiceDaoTest, CrewGroupsShareOneEntry) {
  EXPECT_FALSE(ps().hasFLTGroup());
  // An ordinary id creates nothing while no crew group exists. The same call further down returns
  // "123", since the entry is there by then.
  EXPECT_FALSE(ps().createConvOfFltGroupType("2002")) << "only a crew group makes the entry";
  addConv("g123", 1);
  addConv("g456", 1);
  dao().addConvRecord_temp(msg("g123", 2002, "o1", "100", "first"));
  // The entry takes the first group's id without its leading "g". It keeps that id when g456 gets
  // messages later, so "123" stands for all crew groups here.
  EXPECT_EQ(convRow("123"), "9|" + foundation::StringUtil::getAppLocalizableString("flt_group") + "|" +
                                q("SELECT max(id) FROM conv_records") + "|first");
  dao().addConvRecord_temp(msg("g456", 3003, "o2", "101", "second"));
  // A late message counts as unread but must not replace the newest text. The total is 1 for g123
  // and 2 for g456, while the entry goes on showing "second".
  dao().addConvRecord_temp(msg("g456", 3003, "o3", "50", "late"));  // older than its group's newest
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_type=9"), "1");
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation WHERE conv_id='123'"), "second");
  EXPECT_TRUE(ps().hasFLTGroup());
  EXPECT_EQ(ps().getUnreadMsgCountOfFLT(), 3);
  const auto entry = dao().getConversationByConvId("123");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->unread, 3);
  EXPECT_EQ(ps().createConvOfFltGroupType("2002"), "123") << "the one entry answers for any id";
  const auto last = ps().getLastConvRecordOfFLT();
  EXPECT_EQ(last->msg_body, "second");
  EXPECT_EQ(last->emp_name(), "Cy");
  dao().addConvRecord_temp(msg("g123", 4242, "o4", "102", "stranger"));
  EXPECT_EQ(ps().getLastConvRecordOfFLT()->emp_name(), "4242") << "an unknown sender shows as its id";
}

TEST_F(PublicServiceDaoTest, OldCrewGroupsArePurgedOldestFirst) {
  // The purge compares with the current day, so this title has to be built at run time. A fixed
  // date would fall out of the 7 days sooner or later.
  const std::string today = platform::DateFormatter("yyyy-MM-dd", "en_US_POSIX").format(platform::wallNow());
  struct Group {
    const char* id;
    std::string title;
    int created;
  };
  // The groups are visited by create_time. g1 has no date and goes, g2 is from 2000 and goes, and
  // g3 is from today and ends the run. g4 survives despite its older date, because the run does
  // not get that far.
  const Group groups[] = {{"g1", "crew without date", 1}, {"g2", "old [2000-01-01] trip", 2},
                          {"g3", "today [" + today + "]", 3}, {"g4", "older [1999-01-01]", 4}};
  for (const Group& g : groups) {
    addConv(g.id, 1);
    ASSERT_EQ(raw->exec("UPDATE conversation SET conv_title='" + g.title + "', create_time='" +
                        std::to_string(g.created) + "' WHERE conv_id='" + g.id + "'"),
              "");
  }
  dao().addConvRecord_temp(msg("g1", 2002, "o1", "100"));
  ps().deleteNotValidFltGroup();
  EXPECT_EQ(q("SELECT group_concat(conv_id) FROM (SELECT conv_id FROM conversation WHERE conv_type=1 ORDER BY conv_id)"),
            "g3,g4")
      << "stops at the first group within 7 days";
  // The records of a purged group go with it, so none is left without a conversation.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='g1'"), "0");
  // g3 is now the first group visited. Brackets around something that is no date end the run,
  // unlike a title with no brackets at all, which gets its group deleted.
  ASSERT_EQ(raw->exec("UPDATE conversation SET conv_title='x [soon]' WHERE conv_id='g3'"), "");
  ps().deleteNotValidFltGroup();
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_type=1"), "2") << "a text that is no date stops it";
}

TEST_F(PublicServiceDaoTest, ConcurrentSavesGetDistinctIds) {
  account(50, 7);  // a type without a conversation: nothing is posted from the threads
  // Taking the next id and inserting the row must act as one step. Otherwise both threads could
  // read the same highest id and store two messages under it.
  auto saveMany = [] {
    for (int i = 0; i < 1000; ++i) {
      ServiceMessage m = news(50, i, {"a", "b"});
      EXPECT_TRUE(ps().saveServiceMessage(m));
    }
  };
  std::thread one(saveMany);
  std::thread two(saveMany);
  one.join();
  two.join();
  // Two threads with 1000 messages each need 2000 different ids. A maximum of 2000 as well shows
  // that no number was skipped.
  EXPECT_EQ(q("SELECT count(DISTINCT msg_id)||'|'||max(msg_id) FROM public_service_message"), "2000|2000");
  // Two articles for each message make 4000 article ids, spread over 2000 parent messages.
  // Mixed-up parents would lower the second number.
  EXPECT_EQ(q("SELECT count(DISTINCT msg_id)||'|'||count(DISTINCT service_msg_id) FROM public_service_message_detail"),
            "4000|2000");
}

TEST_F(PublicServiceDaoTest, PagesMixNewsAndRecordsAndDeletionRemovesPictures) {
  account(30, kServiceTypeOwnEntry);
  ServiceMessage t = text(30, 100, "hello");
  ServiceMessage n = news(30, 101, {"A", "B"});
  ServiceMessage p = text(30, 102, "http://pic");
  p.msgType = kPSMsgPicture;
  for (ServiceMessage* m : {&t, &n, &p}) ASSERT_TRUE(ps().saveServiceMessage(*m));
  // With a limit of 2 and an offset of 1, the page skips the text and holds message 2, then 3.
  // News comes back as a service message with its articles, the picture as a conversation record,
  // so callers have to check which of the two they got.
  const auto page = ps().getServiceMessageByServiceId(30, 2, 1);
  ASSERT_EQ(page.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<ServiceMessage>(page[0]));
  EXPECT_EQ(std::get<ServiceMessage>(page[0]).detail.size(), 2u);
  const auto& record = std::get<std::shared_ptr<store::ConvRecord>>(page[1]);
  EXPECT_EQ(record->msg_type, 1) << "a picture is record type 1";
  EXPECT_EQ(record->recordType, 1);
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(30), 3);
  EXPECT_EQ(ps().getPicConvRecordBy(30).size(), 1u);

  const auto picPath = PSMsgUtil::getPSPicMsgImagePath(*record);
  ASSERT_TRUE(picPath);
  // The file name carries the message id, and the picture was saved third.
  EXPECT_EQ(std::filesystem::path(*picPath).filename().string(), "ps_pic_3.png");
  const auto articlePath = PSMsgUtil::getDtlImgPath(n.detail[1]);
  ASSERT_TRUE(articlePath);
  // The news is message 2 and its second article also has article id 2, because the text saved
  // before it used up no article id.
  EXPECT_EQ(std::filesystem::path(*articlePath).filename().string(), "2_2.png");
  for (const auto& path : {*picPath, *articlePath}) {
    // No download runs here, so the files are made by hand to give the deletions something to
    // remove.
    ASSERT_TRUE(platform::createFolder(std::filesystem::path(path).parent_path().string()).isOk());
    ASSERT_TRUE(platform::atomicWrite(path, std::string_view("xy")).isOk());
  }
  // Deleting a single message removes its picture file, not just its row. Clearing the account
  // then does the same for the article pictures.
  ps().deleteServiceMessage(ps().getMessageByServiceMsgId(3));
  EXPECT_FALSE(platform::pathExists(*picPath));
  ps().removeAllRecordsOfService(30);
  EXPECT_FALSE(platform::pathExists(*articlePath));
  // The two counts are joined as text, so "00" means that both tables are empty.
  EXPECT_EQ(q("SELECT count(*) FROM public_service_message") + q("SELECT count(*) FROM public_service_message_detail"),
            "00");
  EXPECT_EQ(convRow("30").substr(0, 2), "2|") << "the conversation stays";
}

TEST_F(PublicServiceDaoTest, MenusAreReplacedPerAccount) {
  ServiceMenuModel m{.platformid = 9, .createtime = "t1", .button = platform::Array{platform::Dictionary{{"name", "A"}}}};
  ps().savePSMenuListInfo({m});
  m.createtime = "t2";
  m.button = platform::Array{platform::Dictionary{{"name", "B"}}, platform::Dictionary{{"name", "C"}}};
  // Account 9 is saved a second time and its old menu must go completely: "t2" with two buttons,
  // not three. The menu for 4 has no buttons and is stored all the same, which makes the total 2.
  ps().savePSMenuListInfo({m, ServiceMenuModel{.platformid = 4, .createtime = "t0", .button = {}}});
  const ServiceMenuModel back = ps().getPSMenuListByPlatformid(9);
  EXPECT_EQ(back.createtime, "t2");
  ASSERT_EQ(back.button.size(), 2u);
  EXPECT_EQ(back.button[1]["name"].stringValue(), "C");
  EXPECT_EQ(ps().getAllMenuList().size(), 2u);
  ps().deletePSMenuListByByPlatformid(9);
  // A missing menu comes back as a default model, so platformid 0 is the sign that none was found.
  EXPECT_EQ(ps().getPSMenuListByPlatformid(9).platformid, 0);
}

}  // namespace
}  // namespace apps
