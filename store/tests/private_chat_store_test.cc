// Private-chat queries: pending records listed, read ones deleted, the
// unread count, and the "m_" prefix matched literally; the hooks every insert
// and delete path calls after its commit, and the "not yet opened" marks.
#include "store/private_chat_store.h"

#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

// Collects what the private-record hooks report. The inserted and deleted lists fill only once a
// test has called listen(), so records added before that call don't appear in them.
class PrivateChatStoreTest : public ConvStoreTest {
 protected:
  // Uses origin as both the origin id and the message time, so a record with a higher origin is
  // also newer. The read-notice flag is written afterwards through the raw connection, and the id
  // is returned for later lookups.
  std::int64_t add(const std::string& conv, int sender, const std::string& origin, int type = 0, int readNotice = 0) {
    auto stored = dao().addConvRecord_temp(msg(conv, sender, origin, origin, "secret " + origin, type));
    EXPECT_TRUE(stored);
    const std::int64_t id = stored ? (*stored)["msg_id"].longLongValue() : 0;
    EXPECT_EQ(raw->exec("UPDATE conv_records SET read_notice_flag=" + std::to_string(readNotice) +
                        " WHERE id=" + std::to_string(id)),
              "");
    return id;
  }
  static PrivateChatDAO& pc() { return PrivateChatDAO::getPrivateChatDatabase(); }

  // What the hooks heard, each checked to run after the commit.
  void listen() {
    // Both lambdas capture this, so the hooks must not outlive the test object; TearDown()
    // replaces them with empty ones before the base fixture closes down.
    setPrivateRecordHooks(PrivateRecordHooks{
        [this](std::shared_ptr<ConvRecord> r) {
          EXPECT_FALSE(dao().getDbHandle()->inTransaction());
          inserted.push_back(r->msgId);
        },
        [this](std::int32_t id) {
          EXPECT_FALSE(dao().getDbHandle()->inTransaction());
          // The row must already be gone when the hook names it, so a listener can't look the
          // record up any more and has only the id.
          EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id=" + std::to_string(id)), "0");
          deleted.push_back(id);
        }});
  }
  void TearDown() override {
    setPrivateRecordHooks({});
    ConvStoreTest::TearDown();
  }
  // group_concat over no rows gives NULL; ifnull turns that into empty text, so a test can compare
  // the result directly.
  std::string marks() { return q("SELECT ifnull(group_concat(encrypt_msg_id),'') FROM encrypt_msg"); }

  std::vector<std::int64_t> inserted;
  std::vector<std::int64_t> deleted;
};

TEST_F(PrivateChatStoreTest, EveryInsertPathHandsOverItsPrivateRecordsAndMarksReceivedOnesClosed) {
  addConv("m_2002", kConvSingle);
  addConv("2002", kConvSingle);
  listen();
  // Sent by 1001, the account's own user: the insert hook hears of it, but it gets no mark because
  // nobody here has to open it.
  const auto sent = add("m_2002", 1001, "301");
  add("2002", 2002, "302");  // not private
  // Each batch entry keeps its position in msgIds, so index 0 is the private record and the plain
  // chat's record is index 1.
  const auto batch = dao().saveReceivedMsgs({msg("m_2002", 2002, "303", "5"), msg("2002", 2002, "304", "6")});
  ASSERT_TRUE(batch.ok);
  const auto offline = dao().saveOfflineMsgs({msg("m_2002", 2002, "305", "7")});
  ASSERT_TRUE(offline.ok);
  const std::int64_t live = batch.msgIds[0];
  const std::int64_t late = offline.stored[0]["msg_id"].longLongValue();
  // Three of the five inserted records are expected, in insertion order. 302 and 304 belong to the
  // plain chat and must not be reported.
  EXPECT_EQ(inserted, (std::vector<std::int64_t>{sent, live, late}));
  EXPECT_EQ(marks(), std::to_string(live) + "," + std::to_string(late));

  // Reads the record afresh on each call, so the open flag shows the current marks and not an
  // earlier copy.
  auto record = [&](std::int64_t id) { return dao().getConvRecordByMsgId(std::to_string(id)); };
  EXPECT_FALSE(record(live)->isRaZevuMsgOpen);
  EXPECT_FALSE(record(sent)->isRaZevuMsgOpen);  // only a received one opens
  // Removes the mark and not the record: live can still be read on the next line, now as open,
  // while late stays closed.
  ASSERT_TRUE(pc().deleteRaZevuMsg(std::to_string(live)));
  EXPECT_TRUE(record(live)->isRaZevuMsgOpen);
  EXPECT_FALSE(record(late)->isRaZevuMsgOpen);
}

TEST_F(PrivateChatStoreTest, EveryDeletePathNamesItsPrivateRecordsAndTheirMarksGo) {
  struct Case {
    const char* path;
    std::function<void(std::int64_t first)> run;
    // Also the length of the expected prefix of {first, second}: 1 means only first is named, 2
    // means both, in that order.
    std::size_t gone;  // private records deleted of the two
  };
  const std::vector<Case> cases = {
      {"deleteOneMsg", [](std::int64_t first) { dao().deleteOneMsg(std::to_string(first)); }, 1},
      {"deleteConvRecordBy", [](std::int64_t) { dao().deleteConvRecordBy("m_2002"); }, 2},
      {"deleteConvAndConvRecordsBy", [](std::int64_t) { dao().deleteConvAndConvRecordsBy("m_2002"); }, 2},
      {"deleteAllConversation", [](std::int64_t) { dao().deleteAllConversation(); }, 2},
  };
  // Keeps counting across the cases, so each round has its own origin ids: 401 to 403, then 404 to
  // 406, and so on.
  int origin = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    addConv("m_2002", kConvSingle);
    addConv("2002", kConvSingle);
    const auto first = add("m_2002", 2002, std::to_string(++origin));
    const auto second = add("m_2002", 1001, std::to_string(++origin));
    add("2002", 2002, std::to_string(++origin));
    listen();
    // Must come after the previous round's final deleteAllConversation(), whose deletions the
    // hooks also heard. After deleteOneMsg, for example, that cleanup reports second.
    deleted.clear();
    c.run(first);
    const std::vector<std::int64_t> both{first, second};
    EXPECT_EQ(deleted, std::vector<std::int64_t>(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(c.gone)));
    // Only first had a mark to lose, since second was sent by the user.
    EXPECT_EQ(q("SELECT count(*) FROM encrypt_msg WHERE encrypt_msg_id=" + std::to_string(first)), "0");
    // Removes whatever the case left, such as the plain chat's record, so that the next round can
    // add the same conversations again.
    dao().deleteAllConversation();
  }
}

TEST_F(PrivateChatStoreTest, ADeletionThatRollsBackKeepsTheMarkAndNamesNothing) {
  addConv("m_2002", kConvSingle);
  const auto id = add("m_2002", 2002, "501");
  listen();
  // A deletion hook that returns false makes the whole deletion roll back, so the private-record
  // hook, which runs only after a commit, must stay silent.
  setRecordDeletionHook("failing", [](const std::vector<std::int64_t>&) { return false; });
  dao().deleteOneMsg(std::to_string(id));
  // Registration goes through a free function and not the fixture, so the failing hook is taken
  // out here by name before it can affect later deletions.
  setRecordDeletionHook("failing", {});
  EXPECT_EQ(deleted, std::vector<std::int64_t>{});
  EXPECT_EQ(marks(), std::to_string(id));
}

TEST_F(PrivateChatStoreTest, PendingRecordsAreListedAndReadOnesDeleted) {
  addConv("m_2002", kConvSingle);
  addConv("mx2002", kConvSingle);  // not private: "_" is not a wildcard here
  const auto pending = add("m_2002", 2002, "101");
  const auto noticed = add("m_2002", 2002, "102", 0, 1);  // read notice sent: goes
  const auto mine = add("m_2002", 1001, "103");
  const auto confirmed = add("m_2002", 1001, "104");
  add("m_2002", 1001, "105", kMsgTypeGroupInfo);
  add("mx2002", 2002, "106");
  dao().addMsgReadState(static_cast<std::int32_t>(mine), {2002});  // not read yet
  dao().addMsgReadState(static_cast<std::int32_t>(confirmed), {2002});
  // In msg_read_state a read_flag of 1 means the reader has read the message, the reverse of
  // conv_records, where 1 means unread.
  ASSERT_EQ(raw->exec("UPDATE msg_read_state SET read_flag=1 WHERE msg_id=" + std::to_string(confirmed)), "");

  std::vector<std::int64_t> listed;
  // The listing call also does the deleting, so the counts below have to be taken after it.
  for (const auto& r : pc().getAllRaZevuMsgs()) listed.push_back(r->msgId);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{pending, mine}));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id IN (" + std::to_string(noticed) + "," +
              std::to_string(confirmed) + ")"),
            "0");
  // The group-information record is neither listed nor deleted by the call.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='m_2002' AND msg_type=8"), "1");
}

TEST_F(PrivateChatStoreTest, UnreadCountOfListedPrivateChats) {
  addConv("m_2002", kConvSingle);
  addConv("m_3003", kConvSingle);
  addConv("mx2002", kConvSingle);
  add("m_2002", 2002, "201");
  add("m_2002", 2002, "202");
  add("m_2002", 1001, "203");
  add("m_3003", 3003, "204");
  add("mx2002", 2002, "205");
  dao().updateDisplayFlag("m_3003", 1);
  // Only 201 and 202 count: 203 is the user's own, 204 is in a hidden chat and 205 is in a chat
  // without the prefix.
  EXPECT_EQ(pc().getNewRaZevuMsgNum(), 2);
}

}  // namespace
}  // namespace store::testing
