// Favourites' file fetches and the typing of pushed favourites: listings
// start each missing file's fetch once, keys from outside stay one query
// value and one file in the folder, and pushed texts become pictures, texts
// with pictures or texts.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "agent/received_bodies.h"
#include "favourites/collection_conn.h"
#include "favourites/tests/collection_test_support.h"
#include "foundation/file_query.h"
#include "foundation/msg_util.h"
#include "foundation/secrets.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace favourites {
namespace {

struct FetchSink final : agent::HostRecordSink {
  void put(const agent::HostRecord& r) override { records.push_back(r); }
  std::vector<agent::HostRecord> records;
};

// A peer notice as the agent hands it to the client (host order).
testpeer::Bytes hostNotice(const testpeer::CollectionItemSpec& item, std::uint16_t total = 1, std::uint16_t current = 1) {
  const auto body = testpeer::buildCollectionNotice(7, 1001, 1, total, current, testpeer::buildCollectionItem(item));
  agent::HostRecord scratch;
  FetchSink sink;
  agent::convertReceivedPacket(testpeer::makePacket(agent::CMD_COLLECTIONNOTICE, 1, body), 1001, scratch, sink);
  const auto b = sink.records.at(0).body().first(sink.records.at(0).bodyLength());
  return testpeer::Bytes(b.begin(), b.end());
}

constexpr std::int32_t kServerTime = 1700000000;

class CollectionFetchTest : public testing::CollectionStoreTest {
 protected:
  void SetUp() override {
    testing::CollectionStoreTest::SetUp();
    // The server time the client signs with ("t", from the connection's
    // facts or the fake session, whichever is installed) is the one the file
    // server checks it against.
    session_->serverTime = kServerTime;
    connection::conn::getConn().saveServerTime(kServerTime);
    files_.install(http_, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    files_.setClock([] { return std::int64_t{kServerTime}; });
    ASSERT_TRUE(http_.start().isOk());
    foundation::uVarloConfig::getConfig().parseConfig(platform::Dictionary{
        {"FileServerUrl", "127.0.0.1"}, {"FileServerPort", http_.port()}, {"FileServerPath", "/"}});
    folder_ = CollectionUtil::newCollectFilePath();
  }
  void TearDown() override {
    settle();
    connection::conn::getConn().saveServerTime(0);
    testing::CollectionStoreTest::TearDown();
  }
  static bool settle() {
    return platform::VirtualTime::runUntil([] { return CollectionConn::getConn().fetchesInProgress() == 0; }, 300);
  }
  void fileRow(const std::string& id, const std::string& key, const std::string& name) {
    row(id, 4, 4, key + kBodySeparator + name + kBodySeparator + "3", 1700000000 + std::stol(id));
  }

  // A robot's own address: the favourites' file form, signed as the robot service signs.
  std::string robotUrl() const {
    std::string url = "http://127.0.0.1:" + std::to_string(http_.port()) + "/FilesService/download/?token=robotpic" +
                      foundation::StringUtil::getResumeDownloadAddStr();
    return foundation::StringUtil::replaceAll(url, "&", "&amp;");  // inside the answer's XML
  }

  // A file held under its key (the name is the server's, unused here).
  void setFile(const std::string& key, std::string bytes) { files_.putFile(key, "f", std::move(bytes)); }
  // The favourites' fetches must pass the strict server: no refusal, no violation.
  void expectCleanRequests() const {
    EXPECT_TRUE(files_.refusals().empty());
    EXPECT_TRUE(files_.violations().empty());
  }

  testpeer::PeerHttp http_;
  testpeer::PeerFileServer files_;
  std::string folder_;
};

TEST_F(CollectionFetchTest, ListingsFetchEachMissingFileOnce) {
  setFile("fk_1", "file one");
  setFile("pic1", "png bytes");
  // "gone_1" is not held: 404.
  fileRow("1", "fk_1", "a.pdf");
  fileRow("2", "gone_1", "b.pdf");
  row("3", 1, 1, "[#pic1.jpg]", 1700000003);
  // Two listings before any fetch ends: one request per key.
  dao().getCollectionData(0);
  dao().getCollectionByType(kRealFile);
  ASSERT_TRUE(settle());
  EXPECT_EQ(files_.getsOf("fk_1"), 1u);
  EXPECT_EQ(files_.getsOf("pic1"), 1u);
  EXPECT_EQ(files_.getsOf("gone_1"), 1u);
  auto text = platform::readWholeText(folder_ + "/a_fk.pdf");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "file one");
  EXPECT_TRUE(platform::pathExists(folder_ + "/pic1.png"));
  // The next listing: files present fetch nothing, the failed one again.
  const auto models = dao().getCollectionData(0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(files_.getsOf("fk_1"), 1u);
  EXPECT_EQ(files_.getsOf("pic1"), 1u);
  EXPECT_EQ(files_.getsOf("gone_1"), 2u);
  EXPECT_EQ(models.front().picturePath, folder_ + "/pic1.png");
  expectCleanRequests();
}

TEST_F(CollectionFetchTest, ABodyCutShortWritesNothingAndIsFetchedAgain) {
  setFile("cut_1", std::string(4096, 'c'));
  files_.cutDownloadsOf("cut_1", 2048);
  fileRow("1", "cut_1", "c.bin");
  dao().getCollectionData(0);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(platform::pathExists(folder_ + "/c_cut.bin"));
  files_.cutDownloadsOf("cut_1", std::nullopt);
  dao().getCollectionData(0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(files_.getsOf("cut_1"), 2u);
  auto bytes = platform::readWholeText(folder_ + "/c_cut.bin");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->size(), 4096u);
}

// A listing made before a long message's text arrived shows it empty: the
// list is told when the text is stored, to fill the row in.
TEST_F(CollectionFetchTest, ALongMessageListedBeforeItsTextArrivedIsAnnouncedOnce) {
  struct Arrivals : CollectionConnDelegate {
    std::vector<std::string> keys;
    void longMessageTextArrived(const std::string& key) override { keys.push_back(key); }
  };
  auto arrivals = std::make_shared<Arrivals>();
  CollectionConn::getConn().setDelegate(arrivals);
  setFile("long_1", "the whole long text");
  row("1", 7, kRealLongMsg, "long_1", 1700000001);
  const auto before = dao().getCollectionData(0);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].body, "");
  ASSERT_TRUE(settle());
  EXPECT_EQ(arrivals->keys, std::vector<std::string>{"long_1"});
  EXPECT_EQ(CollectionDAO::longMessageText("long_1"), "the whole long text");
  EXPECT_EQ(dao().getCollectionData(0).at(0).body, "the whole long text");
  ASSERT_TRUE(settle());
  EXPECT_EQ(arrivals->keys.size(), 1u);  // present now: no second fetch, no second notice
  CollectionConn::getConn().setDelegate({});
}

TEST_F(CollectionFetchTest, OutsideKeysStayOneValueAndOneFileInTheFolder) {
  foundation::testing::LogCapture log;
  setFile("../x", "dots");
  setFile("a&userid=9", "amp");
  fileRow("1", "../x", "n.txt");
  fileRow("2", "a&userid=9", "m.bin");
  dao().getCollectionData(0);
  ASSERT_TRUE(settle());
  std::set<std::string> tokens;
  for (const auto& g : files_.gets()) {
    tokens.insert(g.query.at("token"));
    EXPECT_EQ(g.query.at("userid"), "1001");
  }
  EXPECT_EQ(tokens, (std::set<std::string>{"../x", "a&userid=9"}));
  // Everything under the user's folder: both files, each directly in the favourites folder.
  const std::string user = folder_.substr(0, folder_.rfind('/'));
  auto listed = platform::walkFolder(user);
  ASSERT_TRUE(listed.ok());
  std::size_t written = 0;
  for (const std::string& p : *listed) {
    auto bytes = platform::readWholeText(user + "/" + p);
    if (bytes.ok() && (*bytes == "dots" || *bytes == "amp")) {
      ++written;
      EXPECT_EQ(p.find('/'), p.rfind('/')) << p;
      EXPECT_EQ(p.rfind("receiveFile/", 0), 0u) << p;
    }
  }
  EXPECT_EQ(written, 2u);
  EXPECT_TRUE(log.contains("key ../x"));
  EXPECT_FALSE(log.contains("mdkey"));
}

TEST_F(CollectionFetchTest, PushedItemsAreTypedBeforeTheyAreStored) {
  auto& conn = CollectionConn::getConn();
  auto text = [](std::uint64_t id, const std::string& t, std::uint16_t type = 0) {
    return testpeer::CollectionItemSpec{.collectTime = static_cast<std::uint32_t>(1700000000 + id), .sender = 1002,
                                        .kind = 0, .groupId = "", .originId = id, .msgTime = 1700000000, .type = type,
                                        .body = testpeer::collectionTextBody(t), .length = std::nullopt};
  };
  const std::string robot =
      "<soap:Body><robotResponse><commands><args>" + robotUrl() +
      "</args><args>1</args><args>r.jpg</args><args>2</args><args>3</args><name>imgmsg</name></commands>"
      "</robotResponse></soap:Body>";
  conn.collectNotice(hostNotice(text(1, "[#abc.jpg]")));
  conn.collectNotice(hostNotice(text(2, "look [#abc.jpg]")));
  conn.collectNotice(hostNotice(text(3, "plain")));
  conn.collectNotice(hostNotice(text(4, robot)));
  conn.collectNotice(hostNotice(text(5, "image text", 52)));
  ASSERT_TRUE(settle());
  struct Want {
    std::string id;
    int type, real;
    std::string body;
  };
  const std::vector<Want> want = {{"1", 1, 1, "abc"}, {"2", 54, 54, "look [#abc.jpg]"}, {"3", 0, 0, "plain"}, {"4", 0, 1, robot}};
  const auto rows = dao().querySql("SELECT * FROM collection ORDER BY collection_origin_msg_id");
  ASSERT_EQ(rows.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].stringForKey("collection_origin_msg_id"), want[i].id);
    EXPECT_EQ(rows[i].intForKey("collection_type"), want[i].type) << want[i].id;
    EXPECT_EQ(rows[i].intForKey("collect_real_type"), want[i].real) << want[i].id;
    EXPECT_EQ(rows[i].stringForKey("collection_body"), want[i].body) << want[i].id;
  }
  // The picture and the robot picture were fetched under their local names.
  EXPECT_EQ(files_.getsOf("abc"), 1u);
  EXPECT_EQ(files_.getsOf("robotpic"), 1u);
}

}  // namespace
}  // namespace favourites
