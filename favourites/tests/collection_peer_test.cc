// Favourites against the peer, as one session goes: the sync fills the table
// and fetches the files, confirmed adds and deletes change it, refusals and
// stray answers change nothing, pushed batches save the stamp when complete,
// and the next sync carries the newest collect time.
#include <gtest/gtest.h>

#include "connection/presence.h"
#include "connection/tests/conn_peer_env.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "favourites/favourite_services.h"
#include "foundation/secrets.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/tests/peer_bare_client.h"

namespace favourites {
namespace {

using testpeer::CollectionItemSpec;

class Listener final : public CollectionConnDelegate {
 public:
  void deleteCollectionByArray(const std::vector<std::string>& ids) override { deleted.push_back(ids); }
  void addCollection() override { ++added; }
  void modifyRefused(int operation, const std::vector<std::string>& ids, std::uint32_t result) override {
    refused.push_back({operation, ids, result});
  }
  struct Refusal {
    int operation;
    std::vector<std::string> ids;
    std::uint32_t result;
  };
  std::vector<std::vector<std::string>> deleted;
  int added = 0;
  std::vector<Refusal> refused;
};

class CollectionPeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    files_.install(http_, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    // One server time for the IM and the file side, as the peer program runs them.
    files_.setClock([this] { return static_cast<std::int64_t>(im().serverTime()); });
    ASSERT_TRUE(http_.start().isOk());
    configure(platform::Dictionary{{"FileServerUrl", "127.0.0.1"}, {"FileServerPort", http_.port()}, {"FileServerPath", "/"}});
    testpeer::installCollectionService(im(), service_);
    installFavouriteServices(c());
    CollectionConn::getConn().setDelegate(listener_);
  }
  void TearDown() override {
    platform::VirtualTime::runUntil([] { return CollectionConn::getConn().fetchesInProgress() == 0; }, 300);
    CollectionConn::getConn().setDelegate({});
    ConnPeerTest::TearDown();
  }
  static store::Rows rows() {
    return CollectionDAO::shareDatabase().querySql("SELECT * FROM collection ORDER BY collection_origin_msg_id");
  }
  static std::uint32_t savedStamp() {
    auto user = store::uVarloUser::getDatabase()->searchUserByUserid("1001");
    return user ? static_cast<std::uint32_t>((*user)["collect_updatetime"].longLongValue()) : 0;
  }
  bool until(const std::function<bool()>& done) { return platform::VirtualTime::runUntil(done, 60); }
  void push(std::uint8_t op, std::uint16_t total, std::uint16_t current, const testpeer::Bytes& item,
            const std::vector<std::uint64_t>& ids = {}) {
    im().sendPacket(testpeer::cmd::kCollectionNotice, testpeer::buildCollectionNotice(7, 1001, op, total, current, item, ids));
  }
  static CollectionItemSpec textItem(std::uint64_t id, std::uint32_t time, const std::string& text) {
    return CollectionItemSpec{.collectTime = time, .sender = 1002, .kind = 0, .groupId = "", .originId = id,
                              .msgTime = 1700000000, .type = 0, .body = testpeer::collectionTextBody(text),
                              .length = std::nullopt};
  }

  // A received text of 1002 as the chat screen collects it.
  static void textRecord(store::ConvRecord& record, std::uint64_t id, const std::string& body) {
    record.msg_type = 0;
    record.msg_body = body;
    record.origin_msg_id = id;
    record.emp_id = 1002;
    record.msg_time = "1700000000";
  }

  testpeer::CollectionService service_;
  testpeer::PeerHttp http_;
  testpeer::PeerFileServer files_;
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

TEST_F(CollectionPeerTest, OneSession) {
  service_.addStored(1001, textItem(11, 1700000100, "kept on the server"));
  service_.addStored(1001, CollectionItemSpec{.collectTime = 1700000200, .sender = 1002, .kind = 0, .groupId = "",
                                              .originId = 12, .msgTime = 1700000000, .type = 4,
                                              .body = testpeer::collectionFileBody(5, "a.pdf", "fk_1"),
                                              .length = std::nullopt});
  files_.putFile("fk_1", "a.pdf", "hello");
  loginReady();
  auto& conn = CollectionConn::getConn();
  platform::NotificationRecorder recorder;

  // Sync: both favourites arrive as one batch; the file is fetched; the stamp is the newest.
  conn.sendCollectionSync();
  ASSERT_TRUE(until([] { return rows().size() == 2 && CollectionConn::getConn().fetchesInProgress() == 0; }));
  EXPECT_EQ(service_.syncs().back().stamp, 0u);
  EXPECT_EQ(files_.getsOf("fk_1"), 1u);
  EXPECT_TRUE(files_.refusals().empty());
  EXPECT_TRUE(files_.violations().empty());
  EXPECT_TRUE(platform::pathExists(CollectionUtil::getTheFilePath("fk_1", "a.pdf")));
  EXPECT_EQ(savedStamp(), 1700000200u);
  EXPECT_EQ(conn.curCount(), 0);

  // Collect: the row comes with the answer.
  store::ConvRecord record;
  textRecord(record, 21, "collect me");
  EXPECT_EQ(conn.sendAddRequest(record, "1700000300"), 0u);
  ASSERT_TRUE(until([] { return rows().size() == 3; }));
  EXPECT_FALSE(conn.hasPendingAdd(21));
  EXPECT_EQ(savedStamp(), 1700000300u);

  // Refused: nothing changes, the refusal is reported.
  service_.setModifyResult(5);
  record.origin_msg_id = 22;
  EXPECT_EQ(conn.sendAddRequest(record, "1700000400"), 0u);
  ASSERT_TRUE(until([&] { return !listener_->refused.empty(); }));
  EXPECT_EQ(listener_->refused[0].operation, 1);
  EXPECT_EQ(listener_->refused[0].ids, (std::vector<std::string>{"22"}));
  EXPECT_EQ(listener_->refused[0].result, 5u);
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(savedStamp(), 1700000300u);
  service_.setModifyResult(0);

  // An answer for an id nobody asked for stores nothing.
  im().sendPacket(testpeer::cmd::kModiCollectionAck, testpeer::buildCollectionModiAck(0, 1, {999}));
  ASSERT_TRUE(waitIdle());
  platform::VirtualTime::advance(1);
  EXPECT_EQ(rows().size(), 3u);

  // Pushed batches of 3 and 1: the stamp is saved when each is complete.
  for (std::uint16_t i = 1; i <= 3; ++i) {
    push(1, 3, i, testpeer::buildCollectionItem(textItem(30 + i, 1700000500 + i, "pushed")));
  }
  ASSERT_TRUE(until([] { return rows().size() == 6; }));
  EXPECT_EQ(conn.curCount(), 0);
  EXPECT_EQ(savedStamp(), 1700000503u);
  push(1, 1, 1, testpeer::buildCollectionItem(textItem(40, 1700000600, "single")));
  ASSERT_TRUE(until([] { return rows().size() == 7; }));
  EXPECT_EQ(savedStamp(), 1700000600u);
  EXPECT_EQ(listener_->added, 6);  // the two of the sync as well

  // A delete batch in two notices reaches the delegate whole.
  push(3, 2, 1, {}, {31});
  push(3, 2, 2, {}, {32});
  ASSERT_TRUE(until([&] { return !listener_->deleted.empty(); }));
  EXPECT_EQ(listener_->deleted[0], (std::vector<std::string>{"31", "32"}));
  EXPECT_EQ(rows().size(), 5u);

  // A confirmed delete removes the rows and posts its notice.
  EXPECT_EQ(CollectionDAO::shareDatabase().deleteCollection({"21", "33"}), 0u);
  ASSERT_TRUE(until([] { return rows().size() == 3; }));
  EXPECT_EQ(recorder.count(kCollectDeletedSuccessfully), 1u);

  // The next sync carries the newest collect time.
  conn.sendCollectionSync();
  ASSERT_TRUE(until([&] { return service_.syncs().size() == 2; }));
  EXPECT_EQ(service_.syncs().back().stamp, 1700000600u);
}

// alice on a second device (a bare client) and on this client: a confirmed
// change reaches her other session as a 210, never the session that made it.
TEST_F(CollectionPeerTest, AChangeReachesTheUsersOtherSessionOnly) {
  loginReady();
  testpeer::baretest::BareClient other(im().port());
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.login("alice", "alice-pass-16byt"));
  auto nextNotice = [&] {
    std::optional<testpeer::CollectionModiSeen> seen;
    const auto p = other.next();
    EXPECT_TRUE(p);
    if (!p) return seen;
    EXPECT_EQ(p->command, testpeer::cmd::kCollectionNotice);
    std::string error;
    seen = testpeer::readCollectionModi(p->body, error);
    EXPECT_TRUE(seen) << error;
    return seen;
  };

  // The other device collects: it is answered with 209 only; this client stores the pushed row.
  other.send(testpeer::cmd::kModiCollection,
             testpeer::buildCollectionNotice(7, 1001, 1, 0, 0, testpeer::buildCollectionItem(textItem(51, 1700000100, "from the desk"))));
  const auto ack = other.next();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->command, testpeer::cmd::kModiCollectionAck);
  ASSERT_TRUE(until([] { return rows().size() == 1; }));
  EXPECT_EQ(listener_->added, 1);

  // This client collects: the other device's next packet is this add, so it
  // never had its own; this client gets no notice of its own add.
  store::ConvRecord record;
  textRecord(record, 21, "from the phone");
  EXPECT_EQ(CollectionConn::getConn().sendAddRequest(record, "1700000200"), 0u);
  const auto added = nextNotice();
  ASSERT_TRUE(added && added->item);
  EXPECT_EQ(added->operation, 1);
  EXPECT_EQ(added->item->originId, 21u);
  EXPECT_EQ(added->item->text, "from the phone");
  EXPECT_EQ((std::pair{added->total, added->current}), (std::pair<std::uint16_t, std::uint16_t>{1, 1}));
  ASSERT_TRUE(until([] { return rows().size() == 2; }));

  // A confirmed delete here reaches the other device with its ids.
  EXPECT_EQ(CollectionDAO::shareDatabase().deleteCollection({"51"}), 0u);
  const auto deleted = nextNotice();
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->operation, 3);
  EXPECT_EQ(deleted->ids, (std::vector<std::uint64_t>{51}));
  ASSERT_TRUE(until([] { return rows().size() == 1; }));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(listener_->added, 1);
  EXPECT_TRUE(listener_->deleted.empty());
  EXPECT_EQ(service_.storedIds(1001), (std::vector<std::uint64_t>{21}));
}

TEST_F(CollectionPeerTest, TheStepsAfterLoginEndWithTheFavouritesSync) {
  connection::installPresence(c());
  installFavouriteServices(c());
  loginReady();
  connection::presence()->executeAfterSaveUserStatus();
  ASSERT_TRUE(until([&] { return service_.syncs().size() == 1; }));
  EXPECT_EQ(service_.syncs()[0].user, 1001u);
  EXPECT_EQ(service_.syncs()[0].terminal, 2);
}

}  // namespace
}  // namespace favourites
