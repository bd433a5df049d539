// The private chats on the test clock: naming and bodies, the countdowns the
// read notices start, deletion with the files at 0 through the store, the
// one 1 s timer and the open chat screen's rows.
#include "chat/ra_zevu_util.h"

#include <gtest/gtest.h>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/notification_util.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "store/private_chat_store.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

using platform::Dictionary;
using platform::VirtualTime;
using store::testing::ConvStoreTest;

constexpr int kPartner = 2002;
constexpr int kSelf = 1001;

TEST(RaZevuNamingTest, PrivateIdsAndTheirPartners) {
  struct Case {
    std::string convId;
    bool isPrivate;
    std::string empId;
  };
  for (const Case& c : std::vector<Case>{
           {"m_1234", true, "1234"}, {"m_", true, ""}, {"1234", false, "1234"}, {"mx1234", false, "mx1234"}}) {
    EXPECT_EQ(RaZevuUtilArc::isRaZevuConv(c.convId), c.isPrivate) << c.convId;
    EXPECT_EQ(RaZevuUtilArc::getEmpIdWithRaZevuConvId(c.convId), c.empId) << c.convId;
  }
  EXPECT_EQ(RaZevuUtilArc::getRaZevuConvIdWithEmpId(1234), "m_1234");
}

TEST(RaZevuNamingTest, BodiesCarryTheContentUnderTheTag) {
  struct Case {
    std::string body;
    Dictionary parsed;
  };
  const Dictionary text{{"type", "razevu"}, {"contentType", 0}, {"data", "see you at 5"}};
  const std::vector<Case> cases = {
      {RaZevuUtilArc::formatRaZevuMsg("see you at 5"), text},
      // Type 0 through the file form: the reference is the text, name and size go.
      {RaZevuUtilArc::formatRaZevuMsg(0, "see you at 5", "a.txt", 9), text},
      {RaZevuUtilArc::formatRaZevuMsg(1, "pic-key", "p.png", 2048),
       Dictionary{{"type", "razevu"}, {"contentType", 1}, {"fileurl", "pic-key"}, {"filename", "p.png"},
                  {"filesize", 2048}}},
      // Voice: the size is its length in seconds.
      {RaZevuUtilArc::formatRaZevuMsg(2, "voice-key", "v.amr", 12),
       Dictionary{{"type", "razevu"}, {"contentType", 2}, {"fileurl", "voice-key"}, {"filename", "v.amr"},
                  {"filesize", 12}}},
      {RaZevuUtilArc::formatRaZevuMsg(4, "file-key", "report.pdf", 70000),
       Dictionary{{"type", "razevu"}, {"contentType", 4}, {"fileurl", "file-key"}, {"filename", "report.pdf"},
                  {"filesize", 70000}}},
  };
  for (const Case& c : cases) {
    auto parsed = platform::parseJson(c.body);
    ASSERT_TRUE(parsed.ok()) << c.body;
    EXPECT_EQ(*parsed, platform::Value(c.parsed)) << c.body;
  }
}

// Counts the table's reloads (each asks the rows again).
class RowCounter final : public platform::ui::TableViewDataSource {
 public:
  std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override {
    ++asked;
    return 0;
  }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override {
    return std::make_shared<platform::ui::TableViewCell>();
  }
  int asked = 0;
};

class RaZevuCountdownTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    installPrivateChat();
    util().initRaZevuMsgArray();
    screen()->resetForTesting();
    addConv("m_2002", store::kConvSingle);
    addConv("2002", store::kConvSingle);
  }
  void TearDown() override {
    dao().deleteAllConversation();  // empties the list: the timer stops
    EXPECT_EQ(util().pendingCount(), 0u);
    EXPECT_FALSE(util().isTimerRunning());
    screen()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static RaZevuUtilArc& util() { return RaZevuUtilArc::getUtil(); }
  static std::shared_ptr<chat::talkSessionViewController> screen() {
    return chat::talkSessionViewController::getTalkSession();
  }

  // A private record as the chat screen or the connection stores it, with
  // its files in the received-files folder.
  std::int32_t storePrivate(int sender, int type = store::kMsgTypeText, const std::string& size = "0") {
    const std::string origin = std::to_string(++origin_);
    const std::string body = type == store::kMsgTypeText ? "secret" : "key" + origin;
    Dictionary m = msg("m_2002", sender, origin, origin, body, type);
    m.set("file_size", size);
    m.set("file_name", type == store::kMsgTypeRecord ? "v" + origin + ".amr"
                       : type == store::kMsgTypeFile ? "report.pdf"
                                                     : "");
    m.set("receipt_msg_flag", store::kDavediMsgFlag);
    const auto stored = dao().addConvRecord_temp(m);
    EXPECT_TRUE(stored);
    const std::int32_t id = stored ? (*stored)["msg_id"].intValue() : 0;
    for (const std::string& name : filesOf(id)) {
      EXPECT_TRUE(platform::atomicWrite(folder() + "/" + name, "bytes").isOk());
    }
    return id;
  }
  std::vector<std::string> filesOf(std::int32_t id) {
    auto r = dao().getConvRecordByMsgId(std::to_string(id));
    if (!r) return {};
    if (r->msg_type == store::kMsgTypePic) return {r->msg_body + ".png", "small" + r->msg_body + ".png"};
    if (r->msg_type == store::kMsgTypeRecord) return {r->file_name};
    if (r->msg_type == store::kMsgTypeFile) return {chat::talkSessionUtil::getFileName(*r)};
    return {};
  }
  static std::string folder() { return foundation::StringUtil::newRcvFilePath(); }
  static void post(int cmd, std::int32_t id) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION,
        foundation::uVarloNotification::make(cmd, Dictionary{{foundation::kMsgIdKey, std::to_string(id)}}));
  }
  bool stored(std::int32_t id) { return q("SELECT count(*) FROM conv_records WHERE id=" + std::to_string(id)) == "1"; }

  int origin_ = 100;
};

TEST_F(RaZevuCountdownTest, AReadMessageCountsDownAndGoesWithItsFiles) {
  struct Case {
    const char* what;
    int sender;
    int type;
    const char* size;
    int cmd;
    std::int32_t seconds;
  };
  const std::vector<Case> cases = {
      {"received text", kPartner, store::kMsgTypeText, "0", foundation::kReadNoticeResult, 30},
      {"received picture", kPartner, store::kMsgTypePic, "0", foundation::kReadNoticeResult, 30},
      {"received voice of 12 s", kPartner, store::kMsgTypeRecord, "12", foundation::kReadNoticeResult, 42},
      {"received file", kPartner, store::kMsgTypeFile, "70000", foundation::kReadNoticeResult, 30},
      {"received voice, length not a number", kPartner, store::kMsgTypeRecord, "abc", foundation::kReadNoticeResult,
       30},
      {"sent text", kSelf, store::kMsgTypeText, "0", foundation::kReadNoticeOfOther, 30},
      {"sent voice of 12 s", kSelf, store::kMsgTypeRecord, "12", foundation::kReadNoticeOfOther, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = storePrivate(c.sender, c.type, c.size);
    const auto files = filesOf(id);
    EXPECT_EQ(util().pendingCount(), 1u);
    EXPECT_TRUE(util().isTimerRunning());
    platform::NotificationRecorder rec;
    post(c.cmd, id);
    EXPECT_EQ(util().leftTimeOf(id), c.seconds);
    if (c.cmd == foundation::kReadNoticeOfOther) {
      EXPECT_EQ(store::testing::cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION),
                (std::vector<std::pair<int, Dictionary>>{{21, Dictionary{{"conv_id", "m_2002"}}}}));
    }
    VirtualTime::advance(c.seconds - 1);
    EXPECT_TRUE(stored(id));
    EXPECT_EQ(util().leftTimeOf(id), 1);
    VirtualTime::advance(1);
    EXPECT_FALSE(stored(id));
    for (const std::string& name : files) EXPECT_FALSE(platform::pathExists(folder() + "/" + name)) << name;
    EXPECT_EQ(util().pendingCount(), 0u);
    EXPECT_FALSE(util().isTimerRunning());
  }
}

TEST_F(RaZevuCountdownTest, ASecondAcknowledgementStartsTheFullTimeAgain) {
  const std::int32_t id = storePrivate(kPartner);
  post(foundation::kReadNoticeResult, id);
  VirtualTime::advance(10);
  EXPECT_EQ(util().leftTimeOf(id), 20);
  post(foundation::kReadNoticeResult, id);
  EXPECT_EQ(util().leftTimeOf(id), 30);
}

TEST_F(RaZevuCountdownTest, OneTimerOutlivesTheFirstOfTwoAndStopsAfterTheSecond) {
  const std::int32_t first = storePrivate(kPartner);
  const std::int32_t second = storePrivate(kSelf);
  post(foundation::kReadNoticeResult, first);
  VirtualTime::advance(5);
  post(foundation::kReadNoticeOfOther, second);
  VirtualTime::advance(25);
  EXPECT_FALSE(stored(first));
  EXPECT_TRUE(stored(second));
  EXPECT_EQ(util().pendingCount(), 1u);
  EXPECT_TRUE(util().isTimerRunning());
  VirtualTime::advance(5);
  EXPECT_FALSE(stored(second));
  EXPECT_FALSE(util().isTimerRunning());
}

TEST_F(RaZevuCountdownTest, AnUnreadMessageKeepsTheTimerAndNeverExpires) {
  const std::int32_t id = storePrivate(kPartner);
  // Notices that are not this message's start nothing.
  post(foundation::kReadNoticeResult, id + 1000);
  post(foundation::kGroupMembersChanged, id);
  VirtualTime::advance(120);
  EXPECT_TRUE(stored(id));
  EXPECT_EQ(util().leftTimeOf(id), 0);
  EXPECT_TRUE(util().isTimerRunning());
}

TEST_F(RaZevuCountdownTest, TheOpenPrivateChatsRowsTickAndLeaveWithTheStoreDeletion) {
  struct Case {
    const char* convId;
    bool rowsTick;
  };
  for (const Case& c : {Case{"m_2002", true}, Case{"2002", false}}) {
    SCOPED_TRACE(c.convId);
    const std::int32_t id = storePrivate(kPartner);
    auto row = dao().getConvRecordByMsgId(std::to_string(id));
    ASSERT_TRUE(row);
    // The chat screen sets the same time on its own record.
    row->raZevuMsgLeftTime = 30;
    row->readNoticeFlag = 1;
    auto counter = std::make_shared<RowCounter>();
    auto s = screen();
    s->talkType = chat::kTalkTypeSingle;
    s->convId = c.convId;
    s->convRecordArray = {row};
    // The shared screen keeps its own table for the tests after this one.
    const auto ownTable = s->chatTableView;
    s->chatTableView = std::make_shared<platform::ui::TableView>();
    s->chatTableView->setDataSource(counter);
    post(foundation::kReadNoticeResult, id);

    VirtualTime::advance(29);
    EXPECT_EQ(row->raZevuMsgLeftTime, c.rowsTick ? 1 : 30);
    const int reloads = counter->asked;
    EXPECT_EQ(reloads > 0, c.rowsTick);
    VirtualTime::advance(1);
    EXPECT_FALSE(stored(id));
    EXPECT_EQ(s->convRecordArray.empty(), c.rowsTick);
    EXPECT_EQ(counter->asked > reloads, c.rowsTick);
    s->chatTableView = ownTable;
    screen()->resetForTesting();
  }
}

TEST_F(RaZevuCountdownTest, AnExpiredRowLeavesTheChatTable) {
  const std::int32_t id = storePrivate(kPartner);
  auto row = dao().getConvRecordByMsgId(std::to_string(id));
  ASSERT_TRUE(row);
  row->raZevuMsgLeftTime = 30;
  row->readNoticeFlag = 1;
  auto s = screen();
  s->talkType = chat::kTalkTypeSingle;
  s->convId = "m_2002";
  // Loading the view starts the chat with no rows: the record comes after.
  s->view();
  s->convRecordArray = {row};
  s->reloadShownRows();
  platform::ui::TableView& table = *s->chatTableView;
  ASSERT_EQ(table.numberOfRowsInSection(0), 2u);  // the loading row and the record
  post(foundation::kReadNoticeResult, id);

  VirtualTime::advance(29);
  EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
  EXPECT_EQ(row->raZevuMsgLeftTime, 1);
  VirtualTime::advance(1);
  EXPECT_EQ(table.numberOfRowsInSection(0), 1u);
  screen()->resetForTesting();
}

TEST_F(RaZevuCountdownTest, RenderingCopiesOnlyARunningCountdown) {
  const std::int32_t id = storePrivate(kPartner);
  auto shown = dao().getConvRecordByMsgId(std::to_string(id));
  util().setRaZevuPropertyOfRecord(*shown);
  EXPECT_EQ(shown->raZevuMsgLeftTime, 0);
  post(foundation::kReadNoticeResult, id);
  VirtualTime::advance(3);
  util().setRaZevuPropertyOfRecord(*shown);
  EXPECT_EQ(shown->raZevuMsgLeftTime, 27);
}

TEST_F(RaZevuCountdownTest, ReopeningTheDatabaseDeletesWhatWasReadAndCountsNoneOfTheRest) {
  const std::int32_t read = storePrivate(kPartner);
  const std::int32_t unread = storePrivate(kPartner);
  const std::int32_t confirmed = storePrivate(kSelf);
  ASSERT_EQ(raw->exec("UPDATE conv_records SET read_notice_flag=1 WHERE id=" + std::to_string(read)), "");
  ASSERT_EQ(raw->exec("UPDATE msg_read_state SET read_flag=1 WHERE msg_id=" + std::to_string(confirmed)), "");
  dao().getDbHandle()->close();
  ASSERT_TRUE(dao().initDatabase("1001"));
  EXPECT_FALSE(stored(read));
  EXPECT_FALSE(stored(confirmed));
  EXPECT_TRUE(stored(unread));
  EXPECT_EQ(util().pendingCount(), 1u);
  VirtualTime::advance(60);
  EXPECT_TRUE(stored(unread));
  EXPECT_EQ(util().leftTimeOf(unread), 0);
}

}  // namespace
}  // namespace message
