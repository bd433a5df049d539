// The organisation database download of a first login, against the peer's
// HTTP side: a good archive replaces the database, a 404 or a broken archive
// keeps the old one, and a database holding conversations is never replaced.
#include <gtest/gtest.h>

#include "connection/login_conn.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/org_db_archive.h"
#include "testpeer/peer_http.h"

namespace connection::testing {
namespace {

// Runs logins with NeedDownloadOrgDB on and the file server address pointing at the peer, then
// checks the download status and which marker row the database holds: "downloaded" from the served
// archive or "old" from the device. The order of set-up counts. Where an archive is built,
// makeArchive comes first, because it deletes the database it was made from; makeUserDb then
// leaves the device's own database, the peer gets its answer, and only then does the login start.
class OrgDbDownloadTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    configure(platform::Dictionary{
        {"FileServerUrl", "127.0.0.1"},
        {"FileServerPort", http().port()},
        {"FileServerPath", "/"},
        {"NeedDownloadOrgDB", true},
    });
  }

  // alice's database holding the marker `marker` (and a conversation when
  // asked), closed again.
  void makeUserDb(const std::string& marker, bool withConversation = false) {
    // The user id is set before the folder and database are touched and emptied at the end, so the
    // login that follows starts without a user.
    c().userId.set("1001");
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getFileDir()).isOk());
    auto& dao = store::uVarloDAO::getDatabase();
    ASSERT_TRUE(dao.initDatabase("1001"));
    dao.addVirGroup({platform::Dictionary{{"virgroup_id", marker},
                                          {"virgroup_name", marker},
                                          {"virgroup_updatetime", "1"},
                                          {"virgroup_usernum", "0"}}});
    if (withConversation) {
      dao.addConversation({platform::Dictionary{{"conv_id", "1002"},
                                                {"conv_type", "0"},
                                                {"conv_title", "Bob"},
                                                {"recv_flag", "0"},
                                                {"create_emp_id", "1002"},
                                                {"create_time", "1"}}});
    }
    closeStores();
    c().userId.set("");
  }

  // An archive of a database holding the marker "downloaded", changed by
  // `change` when given.
  std::string makeArchive(const std::string& change = "") {
    makeUserDb("downloaded");
    // makeUserDb emptied the user id on its way out, so it is set again before the paths and the
    // database are used.
    c().userId.set("1001");
    if (!change.empty()) {
      auto& dao = store::uVarloDAO::getDatabase();
      EXPECT_TRUE(dao.initDatabase("1001"));
      dao.querySql(change);
      closeStores();
    }
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed read gives an empty string.
    EXPECT_TRUE(foundation::StringUtil::zipDb());
    auto bytes = platform::readWholeFile(foundation::StringUtil::getZipDbFilePath());
    EXPECT_TRUE(bytes.ok());
    // The bytes are in memory by now. Were the database left behind, a following makeUserDb("old")
    // would add its row to it and both markers would show up.
    platform::removeItem(foundation::StringUtil::getZipDbFilePath());
    platform::removeItem(foundation::StringUtil::getDataDbFilePath());
    c().userId.set("");
    return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  std::vector<std::string> markers() {
    std::vector<std::string> out;
    for (const auto& row : store::uVarloDAO::getDatabase().querySql("SELECT virgroup_id FROM vir_group")) {
      const std::string id = row["virgroup_id"].stringValue();
      // Other groups are left out, so a comparison with a one-element list shows both that one
      // marker is there and that the other is not.
      if (id == "downloaded" || id == "old") out.push_back(id);
    }
    return out;
  }

  testpeer::PeerHttp& http() { return peer_->http(); }
};

struct DownloadCase {
  const char* what;
  testpeer::PeerHttp::Serve serve;
  int status;
  const char* marker;
};

TEST_F(OrgDbDownloadTest, OnlyAGoodArchiveReplacesTheDatabase) {
  const DownloadCase cases[] = {
      {"archive", testpeer::PeerHttp::Serve::Archive, kDownloadDone, "downloaded"},
      {"404", testpeer::PeerHttp::Serve::NotFound, kDownloadFailed, "old"},
      {"broken archive", testpeer::PeerHttp::Serve::Broken, kDownloadFailed, "old"},
  };
  const std::string archive = makeArchive();
  ASSERT_FALSE(archive.empty());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    makeUserDb("old");
    http().serveOrgDb(foundation::StringUtil::getZipDbName(), archive, k.serve);
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(c().loginConn().downloadDbFileStatus(), k.status);
    EXPECT_EQ(markers(), std::vector<std::string>{k.marker});
    EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getDataDbFilePath() + ".kept"));
    // Session and stores are closed before their files go. The removal lets the next case begin as
    // a first login again, not from the database the archive case put in place.
    c().shutdown();
    closeStores();
    platform::removeItem(foundation::StringUtil::getHomeDir() + "/uvarlo_user.sqlite");
    platform::removeItem(foundation::StringUtil::getFileDir());
  }
}

TEST_F(OrgDbDownloadTest, AnArchiveWhoseTablesDifferFromTheSchemaKeepsTheDatabase) {
  // Built like the accepted archive except for one extra column in department.
  const std::string archive = makeArchive("ALTER TABLE department ADD COLUMN spy TEXT");
  ASSERT_FALSE(archive.empty());
  makeUserDb("old");
  http().serveOrgDb(foundation::StringUtil::getZipDbName(), archive);
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  EXPECT_EQ(c().loginConn().downloadDbFileStatus(), kDownloadFailed);
  EXPECT_EQ(markers(), std::vector<std::string>{"old"});
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getDataDbFilePath() + ".kept"));
}

TEST_F(OrgDbDownloadTest, AnAnswerLargerThanAnOrganisationArchiveKeepsTheDatabase) {
  makeUserDb("old");
  // Routed by hand because only the size matters here: one byte above the limit, with no archive
  // behind it.
  http().server().route("GET", "/download/" + foundation::StringUtil::getZipDbName(),
                        [](const platform::TestHttpRequest&) {
                          platform::TestHttpResponse r;
                          // Announced, so refused before any of it is written.
                          r.streamedBytes = foundation::StringUtil::kMaxOrgArchiveBytes + 1;
                          return r;
                        });
  // Must exist before the login, which does the download. The status alone would not do, as a
  // broken archive also ends in kDownloadFailed.
  foundation::testing::LogCapture log;
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  EXPECT_TRUE(log.contains("answer too large")) << "refused by the cap, not by the unpacking";
  EXPECT_EQ(c().loginConn().downloadDbFileStatus(), kDownloadFailed);
  EXPECT_EQ(markers(), std::vector<std::string>{"old"});
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getZipDbFilePath()));
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getDataDbFilePath() + ".kept"));
}

TEST_F(OrgDbDownloadTest, ADatabaseWithConversationsIsNeverReplaced) {
  const std::string archive = makeArchive();
  makeUserDb("old", /*withConversation=*/true);
  // A good archive is on offer, so the conversation is the only reason to keep the database.
  http().serveOrgDb(foundation::StringUtil::getZipDbName(), archive);
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  EXPECT_EQ(c().loginConn().downloadDbFileStatus(), kDownloadNotNeeded);
  EXPECT_EQ(markers(), std::vector<std::string>{"old"});
  EXPECT_TRUE(store::uVarloDAO::getDatabase().searchConversationBy("1002").has_value());
  // No request at all: the decision is taken before the peer is asked for anything over HTTP.
  EXPECT_EQ(http().requests().size(), 0u);
}

}  // namespace
}  // namespace connection::testing
